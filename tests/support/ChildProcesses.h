// The processes that a process started, found by the system's process list, each opened to wait on and
// to end: how a test sees which encoder a bridge runs and whether it outlives the bridge.
#pragma once
#include <windows.h>
#include <tlhelp32.h>

#include <vector>

// The running processes of the program `exe` ("ffmpeg.exe") whose parent is the process `parent`.
inline std::vector<HANDLE> OpenChildProcesses(DWORD parent, const char* exe) {
  std::vector<HANDLE> children;
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return children;
  PROCESSENTRY32 entry = {};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
    if (entry.th32ParentProcessID == parent && entry.th32ProcessID != parent && lstrcmpiA(entry.szExeFile, exe) == 0)
      if (HANDLE child = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_QUERY_INFORMATION, FALSE, entry.th32ProcessID))
        children.push_back(child);
  CloseHandle(snapshot);
  return children;
}
