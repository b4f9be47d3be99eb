// What this program keeps for a window (the control behind it, its subclass chain), found by the
// window's handle in the program's own memory. A window property would do the same, but the system
// answers each property look-up in its window server (under Wine a round trip to another process),
// and these look-ups happen for every message: a list control that reports thousands of changed
// entries to its parent would spend most of its time asking.
//
// An entry is set when the window is taken on and removed when it is destroyed (WM_NCDESTROY) or let
// go; windows of any thread may be looked up.
#pragma once

#include <windows.h>

#include <unordered_map>

template <class T>
class TWindowMap {
public:
  TWindowMap() = default;
  TWindowMap(const TWindowMap&) = delete;
  TWindowMap& operator=(const TWindowMap&) = delete;

  T* Find(HWND window) const {
    AcquireSRWLockShared(&FLock);
    const auto it = FEntries.find(window);
    T* found = it == FEntries.end() ? nullptr : it->second;
    ReleaseSRWLockShared(&FLock);
    return found;
  }

  void Set(HWND window, T* value) {
    AcquireSRWLockExclusive(&FLock);
    FEntries[window] = value;
    ReleaseSRWLockExclusive(&FLock);
  }

  // Forgets the window's entry when it is `value` (another object may have taken the window on since).
  void Remove(HWND window, const T* value) {
    AcquireSRWLockExclusive(&FLock);
    const auto it = FEntries.find(window);
    if (it != FEntries.end() && it->second == value) FEntries.erase(it);
    ReleaseSRWLockExclusive(&FLock);
  }

private:
  mutable SRWLOCK FLock = SRWLOCK_INIT;
  std::unordered_map<HWND, T*> FEntries;
};
