// The system refusing this program's processes their jobs while the object lives, as Windows 7 does
// (through the program's import table: TImportPatch). Windows 8 nests jobs, and so does Wine; Windows 7
// gives a process that is in a job no second one, so a program inside a job (the Program Compatibility
// Assistant's, the runner's) cannot tie what it starts to a job of its own.
#pragma once
#include <windows.h>

#include "ImportPatch.h"

class TJobRefusal {
public:
    enum TRule {
        None,      // no refusal: nothing is replaced
        Every,     // every process refused, as to a program inside a job that takes no second one
        Windows7,  // a process already in a job refused
    };
    explicit TJobRefusal(TRule rule)
        : patch_("kernel32.dll", "AssignProcessToJobObject",
                 rule == Every ? reinterpret_cast<void*>(RefuseEvery)
                               : rule == Windows7 ? reinterpret_cast<void*>(RefuseNested) : nullptr)
    {
        Original() = patch_.Original();
        Joins() = 0;
    }
    TJobRefusal(const TJobRefusal&) = delete;
    TJobRefusal& operator=(const TJobRefusal&) = delete;

    bool Patched() const { return patch_.Patched(); }
    // The calls that asked for a job since the refusal began.
    static int& Joins()
    {
        static int joins = 0;
        return joins;
    }

private:
    static void*& Original()
    {
        static void* original = nullptr;
        return original;
    }
    static BOOL WINAPI RefuseEvery(HANDLE, HANDLE)
    {
        ++Joins();
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    static BOOL WINAPI RefuseNested(HANDLE job, HANDLE process)
    {
        BOOL inJob = FALSE;
        if (IsProcessInJob(process, nullptr, &inJob) && inJob) return RefuseEvery(job, process);
        ++Joins();
        return reinterpret_cast<BOOL(WINAPI*)(HANDLE, HANDLE)>(Original())(job, process);
    }

    TImportPatch patch_;
};
