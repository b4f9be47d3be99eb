#include "ThreadStarts.h"

#include <tlhelp32.h>

#include <algorithm>

namespace {

// The threads between their start and end announcements; 0 marks a free place. Plain data, as the
// loader calls NoteThread before the program's constructors run.
SRWLOCK RunningLock = SRWLOCK_INIT;
DWORD Running[1024];
HANDLE Changed;  // set at each announcement

void Replace(DWORD From, DWORD To)
{
    AcquireSRWLockExclusive(&RunningLock);
    DWORD* place = std::find(std::begin(Running), std::end(Running), From);
    if (place != std::end(Running)) *place = To;
    ReleaseSRWLockExclusive(&RunningLock);
}

bool IsRunning(DWORD Id)
{
    AcquireSRWLockShared(&RunningLock);
    bool found = std::find(std::begin(Running), std::end(Running), Id) != std::end(Running);
    ReleaseSRWLockShared(&RunningLock);
    return found;
}

// The loader calls the program's thread callbacks in each new thread once the thread is set up, and
// again as it ends.
void NTAPI NoteThread(PVOID, DWORD Reason, PVOID)
{
    if (Reason == DLL_PROCESS_ATTACH) Changed = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (Reason == DLL_PROCESS_ATTACH || Reason == DLL_THREAD_ATTACH) Replace(0, GetCurrentThreadId());
    if (Reason == DLL_THREAD_DETACH) Replace(GetCurrentThreadId(), 0);
    if (Changed) SetEvent(Changed);
}

}  // namespace

// The program's thread callbacks are the pointers in the sections .CRT$XLA to .CRT$XLZ.
extern "C" __attribute__((section(".CRT$XLY"), used)) const PIMAGE_TLS_CALLBACK OrvNoteThread = NoteThread;

namespace threadstarts {

std::vector<DWORD> Unsettled()
{
    std::vector<DWORD> ids;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return ids;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID == GetCurrentProcessId() && entry.th32ThreadID != GetCurrentThreadId() &&
            !IsRunning(entry.th32ThreadID))
            ids.push_back(entry.th32ThreadID);
    }
    CloseHandle(snapshot);
    return ids;
}

bool WaitUntilSettled(DWORD LimitMs)
{
    const DWORD start = GetTickCount();
    for (;;) {
        std::vector<DWORD> ids = Unsettled();
        if (ids.empty()) return true;
        DWORD waited = GetTickCount() - start;
        if (waited >= LimitMs) return false;
        // The first of them announces itself or ends; either is seen here.
        HANDLE thread = OpenThread(SYNCHRONIZE, FALSE, ids.front());
        if (!thread) continue;  // it has just ended
        HANDLE events[] = {Changed, thread};
        WaitForMultipleObjects(2, events, FALSE, LimitMs - waited);
        CloseHandle(thread);
    }
}

}  // namespace threadstarts
