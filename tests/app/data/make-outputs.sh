#!/bin/sh
# make-outputs.sh DIR: what an encoder may leave as its output, made by Debian's ffmpeg.
# Files that hold streams: clip.mp4 (half a second of picture and sound), tone.mp3 (sound alone), and
# clip.avi, clip.wmv, clip.swf, picture.wmv (no sound), tone.wav and tone.aac made from them, of which
# the library times some streams only through the file or measures them only by their bytes; wide.amr
# (wide-band AMR frames, which the library cannot time).
# What a time range of length 0 gives: nothing.mp4 and nothing.mov (the container without a stream),
# nothing.avi, nothing.wmv, nothing.swf and nothing.wav (streams declared, and nothing in them),
# nothing.rm (a file of length 0 whose stream headers claim an hour each); clip.rm is a whole one.
# cut.mp4 is the start of clip.mp4 (an output that ended before its index was written).
# For the length of what came out: long.wav (4 seconds of sound), minute.wav (a minute of it), and
# longpicture.mkv, a source whose picture lasts 4 seconds and whose sound half a second.
set -e
cd "$1"
gen="ffmpeg -nostdin -v error -y"
$gen -f lavfi -i testsrc=size=64x48:rate=25 -f lavfi -i sine=frequency=440 -t 0.5 -c:v mpeg4 -c:a aac clip.mp4
$gen -f lavfi -i sine=frequency=440 -t 0.5 -c:a libmp3lame tone.mp3
for ext in avi wmv swf; do $gen -i clip.mp4 -ar 22050 clip.$ext; done
$gen -i clip.mp4 -an picture.wmv
for ext in wav aac; do $gen -i tone.mp3 tone.$ext; done
for ext in mp4 mov avi wmv swf; do $gen -i clip.mp4 -ss 0:00:00.000 -t 0:00:00.000 -ar 22050 nothing.$ext; done
$gen -i tone.mp3 -ss 0:00:00.000 -t 0:00:00.000 nothing.wav
$gen -i clip.mp4 -ss 0:00:00.000 -t 0:00:00.000 -ar 48000 nothing.rm
$gen -i clip.mp4 -ar 48000 clip.rm
{ printf '#!AMR-WB\n'; i=0; while [ $i -lt 25 ]; do printf '\104'; head -c 60 /dev/zero; i=$((i + 1)); done; } > wide.amr
head -c 2000 clip.mp4 > cut.mp4
$gen -f lavfi -i sine=frequency=440:sample_rate=8000 -t 4 -c:a pcm_s16le long.wav
$gen -f lavfi -i sine=frequency=440:sample_rate=8000 -t 60 -c:a pcm_s16le minute.wav
$gen -f lavfi -i testsrc=size=64x48:rate=25 -f lavfi -i sine=frequency=440 -t 4 -filter_complex '[1]atrim=0:0.5' \
  -c:v mpeg4 -c:a libmp3lame longpicture.mkv
