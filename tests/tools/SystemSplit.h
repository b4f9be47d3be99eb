// How the system itself splits a command line: CommandLineToArgvW, as ffmpeg on Windows reads its own
// (made wide in the code page, as CreateProcessA hands it to the program), back in the code page.
#pragma once
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

inline std::vector<std::string> SystemSplit(const std::string& Line) {
  const std::string Program = "program.exe " + Line;  // the first word follows rules of its own
  std::wstring Wide(Program.size() + 1, L'\0');
  const int Length = MultiByteToWideChar(CP_ACP, 0, Program.c_str(), -1, &Wide[0], static_cast<int>(Wide.size()));
  Wide.resize(Length > 0 ? static_cast<size_t>(Length - 1) : 0);
  int Count = 0;
  LPWSTR* Words = CommandLineToArgvW(Wide.c_str(), &Count);
  std::vector<std::string> Args;
  for (int I = 1; Words && I < Count; ++I) {
    char Ansi[1024];
    const int Made = WideCharToMultiByte(CP_ACP, 0, Words[I], -1, Ansi, sizeof Ansi, nullptr, nullptr);
    Args.push_back(std::string(Ansi, Made > 0 ? static_cast<size_t>(Made - 1) : 0));
  }
  LocalFree(Words);
  return Args;
}
