// The benchmarks' clocks: milliseconds of the performance counter (one clock across the processes a
// benchmark starts), and the system clock, on which the system records when processes start and end.
#pragma once
#include <windows.h>

#include <cstdint>

inline double NowMs() {
  static const LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return double(t.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

// The system clock in 100 ns units since 1601 (a FILETIME), as finely as the system tells it. The
// finest reading came with Windows 8 and is looked up, so that a program that notes moments (the
// encoder bridge) still starts on Windows 7, where the clock moves by the timer's tick.
inline uint64_t SystemClock() {
  using TPreciseTime = void(WINAPI*)(FILETIME*);
  static const auto Precise = reinterpret_cast<TPreciseTime>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetSystemTimePreciseAsFileTime"));
  FILETIME Now;
  if (Precise)
    Precise(&Now);
  else
    GetSystemTimeAsFileTime(&Now);
  return uint64_t(Now.dwHighDateTime) << 32 | Now.dwLowDateTime;
}
