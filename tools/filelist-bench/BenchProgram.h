// The file list benchmarks' start: a program folder of their own in the temp folder (so that the
// build's program folder gets no options file) with the build's English language file, read as the
// program reads it at start-up.
#pragma once
#include <windows.h>

#include <string>

#include "Forms.h"
#include "MultiLanguages.h"
#include "globals.h"

// exeDir: the build's program folder, ending in a backslash. False when the language file is unusable.
inline bool StartBenchProgram(const std::string& exeDir, const std::string& folderName) {
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  const std::string home = std::string(temp) + folderName + "\\";
  CreateDirectoryA(home.c_str(), nullptr);
  CreateDirectoryA((home + "langs").c_str(), nullptr);
  CopyFileA((exeDir + "langs\\English.ini").c_str(), (home + "langs\\English.ini").c_str(), FALSE);
  Application->Initialize();
  InitGlobals(home);
  return ReadLanguageFile();
}
