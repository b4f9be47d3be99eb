// Processes told apart, and the system's list of the running ones. A process id alone tells nothing
// once its process has ended: the system gives it to the next process (Wine soon). Its id with its
// creation time names one process for good.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

struct TProcessIdentity {
    DWORD Id = 0;
    uint64_t Created = 0;  // the system clock at its creation, in 100 ns units since 1601 (a FILETIME)

    bool operator==(const TProcessIdentity& other) const { return Id == other.Id && Created == other.Created; }
};

TProcessIdentity OwnProcessIdentity();
// Of the process behind `process` (a handle with query rights); Created 0 where the system tells none.
TProcessIdentity ProcessIdentityOf(HANDLE process);
// When the process behind `process` ended, on the scale of Created; 0 while it runs.
uint64_t ProcessEnded(HANDLE process);

// "<id>-<creation time>", both decimal: how a name (a work folder's) says which process made it.
std::string ProcessIdentityText(const TProcessIdentity& identity);
// Reads that text at the start of `text`; false where it does not start with one. `end` (optional)
// gets what follows it.
bool ReadProcessIdentity(const char* text, TProcessIdentity& identity, const char** end = nullptr);

enum class TProcessLife {
    Running,
    Gone,     // ended, or its id now belongs to another process (created at another time) or to none
    Unknown,  // the system does not say (a process of another user may hold the id)
};
TProcessLife LifeOf(const TProcessIdentity& identity);

// A running process as the system's list shows it.
struct TListedProcess {
    TProcessIdentity Identity;
    DWORD Parent = 0;            // the id of the process that created it (which may have ended since)
    uint64_t ProcessorTime = 0;  // user and kernel time so far, in 100 ns units
};
// The running processes now; empty where the system refuses the list.
std::vector<TListedProcess> RunningProcesses();

// Of `running`, those that `starter` created and those that they created, and so on down: a process
// counts as created by another when it names that one's id as its creator and was created while
// that one ran (from its creation to `starterEnded`, 0 while it still runs), so that a later process
// under a reused id is never taken for it. A chain is followed through running processes only.
std::vector<TListedProcess> StartedBy(const TProcessIdentity& starter, uint64_t starterEnded,
                                      const std::vector<TListedProcess>& running);

// Ends each of `processes` that still is that process (the same creation time behind its id) and
// waits, at most `waitMs` in all, for them to be gone.
void EndProcesses(const std::vector<TListedProcess>& processes, UINT exitCode, DWORD waitMs);
