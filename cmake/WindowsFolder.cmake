# Lays out the program folder a Windows user takes: the files of the build's program folder that make
# the program (Orvane.exe, the encoder bridge and the Windows encoder, the media library, languages,
# help, profiles' template, skins), without the Linux helpers the bridge uses under Wine, and without
# what a run of the program left there (options, profiles). Run by CMake as a script:
#   cmake -DFROM=<program folder> -DTO=<Windows folder> -P WindowsFolder.cmake
set(shipped
  Orvane.exe avcore.dll videoinfo.Dll
  langs/*.ini langs/*.chm langs/*_Profile/DirectShow.avs
  skins/*
  encoder/*)
file(REMOVE_RECURSE ${TO})
foreach(pattern ${shipped})
  file(GLOB files RELATIVE ${FROM} ${FROM}/${pattern})
  foreach(file ${files})
    get_filename_component(dir ${TO}/${file} DIRECTORY)
    file(COPY ${FROM}/${file} DESTINATION ${dir})
  endforeach()
endforeach()
