/*
 * Tells processes apart by id plus creation time and reads the system's process list.
 * RunningProcesses turns the raw list from SystemProcessList into TListedProcess entries;
 * StartedBy walks such a list breadth-first from one starter down to every descendant it finds;
 * EndProcesses terminates a list only after checking that each id still carries the same creation
 * time. ProcessIdentityText, ReadProcessIdentity and LifeOf let an identity be stored as text and
 * checked again later.
 */
#include "Processes.h"

#include <winternl.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Joins the two 32-bit halves into one 100 ns count, the high half shifted up 32 bits.
uint64_t FileTimeValue(const FILETIME& time) { return uint64_t(time.dwHighDateTime) << 32 | time.dwLowDateTime; }

// The system's list of running processes, each entry followed by its threads; empty when refused.
std::vector<char> SystemProcessList()
{
    std::vector<char> buffer(256 * 1024);
    for (int attempt = 0; attempt < 8; ++attempt) {
        ULONG needed = 0;
        const NTSTATUS status =
            NtQuerySystemInformation(SystemProcessInformation, buffer.data(), ULONG(buffer.size()), &needed);
        if (NT_SUCCESS(status)) return buffer;
        if (status != NTSTATUS(0xC0000004L)) return {};  // other than "the buffer is too small"
        // Grows to the larger of double the size and the reported need plus 64 KiB, since
        // processes may start between calls; after 8 refusals the list comes back empty.
        buffer.resize(std::max<size_t>(buffer.size() * 2, needed + 64 * 1024));
    }
    return {};
}

}  // namespace

TProcessIdentity OwnProcessIdentity() { return ProcessIdentityOf(GetCurrentProcess()); }

TProcessIdentity ProcessIdentityOf(HANDLE process)
{
    TProcessIdentity identity;
    identity.Id = GetProcessId(process);
    FILETIME created, exited, kernel, user;
    if (GetProcessTimes(process, &created, &exited, &kernel, &user)) identity.Created = FileTimeValue(created);
    return identity;
}

uint64_t ProcessEnded(HANDLE process)
{
    FILETIME created, exited, kernel, user;
    // A zero-timeout wait that does not signal means the process still runs, so 0 is returned
    // without reading the exit time.
    if (WaitForSingleObject(process, 0) != WAIT_OBJECT_0 || !GetProcessTimes(process, &created, &exited, &kernel, &user))
        return 0;
    return FileTimeValue(exited);
}

std::string ProcessIdentityText(const TProcessIdentity& identity)
{
    return std::to_string(identity.Id) + "-" + std::to_string(identity.Created);
}

bool ReadProcessIdentity(const char* text, TProcessIdentity& identity, const char** end)
{
    // Digits only: strtoul would also take signs and blanks.
    auto digits = [](const char* at) {
        const char* past = at;
        while (*past >= '0' && *past <= '9') ++past;
        return past - at;
    };
    const ptrdiff_t idDigits = digits(text);
    // At most 10 id digits and 19 time digits keep strtoull from overflowing. Example:
    // "1234-5678/x" gives Id 1234, Created 5678 and end at "/x".
    if (idDigits == 0 || idDigits > 10 || text[idDigits] != '-') return false;
    const char* created = text + idDigits + 1;
    const ptrdiff_t createdDigits = digits(created);
    if (createdDigits == 0 || createdDigits > 19) return false;
    const unsigned long long id = std::strtoull(text, nullptr, 10);
    const unsigned long long time = std::strtoull(created, nullptr, 10);
    // Ten digits can exceed 32 bits, so larger ids are refused here, as are zeros.
    if (id == 0 || id > 0xFFFFFFFFull || time == 0) return false;
    identity.Id = DWORD(id);
    identity.Created = time;
    if (end) *end = created + createdDigits;
    return true;
}

TProcessLife LifeOf(const TProcessIdentity& identity)
{
    const HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, identity.Id);
    // ERROR_INVALID_PARAMETER means no process holds the id; other failures, such as denied
    // access, leave it Unknown.
    if (!process) return GetLastError() == ERROR_INVALID_PARAMETER ? TProcessLife::Gone : TProcessLife::Unknown;
    TProcessLife life = TProcessLife::Running;
    if (WaitForSingleObject(process, 0) == WAIT_OBJECT_0) {
        life = TProcessLife::Gone;
    } else {
        const uint64_t created = ProcessIdentityOf(process).Created;
        if (created == 0)
            life = TProcessLife::Unknown;
        else if (created != identity.Created)
            life = TProcessLife::Gone;
    }
    CloseHandle(process);
    return life;
}

std::vector<TListedProcess> RunningProcesses()
{
    const std::vector<char> list = SystemProcessList();
    std::vector<TListedProcess> running;
    // Stops when the bytes left cannot hold a whole entry, or at the entry whose NextEntryOffset
    // is 0.
    for (size_t at = 0; at + sizeof(SYSTEM_PROCESS_INFORMATION) <= list.size();) {
        const auto& entry = *reinterpret_cast<const SYSTEM_PROCESS_INFORMATION*>(list.data() + at);
        TListedProcess process;
        process.Identity.Id = DWORD(ULONG_PTR(entry.UniqueProcessId));
        process.Identity.Created = uint64_t(entry.CreateTime.QuadPart);
        process.Parent = DWORD(ULONG_PTR(entry.InheritedFromUniqueProcessId));
        process.ProcessorTime = uint64_t(entry.UserTime.QuadPart) + uint64_t(entry.KernelTime.QuadPart);
        running.push_back(process);
        if (entry.NextEntryOffset == 0) break;
        at += entry.NextEntryOffset;
    }
    return running;
}

std::vector<TListedProcess> StartedBy(const TProcessIdentity& starter, uint64_t starterEnded,
                                      const std::vector<TListedProcess>& running)
{
    struct TStarter {
        TProcessIdentity Identity;
        uint64_t Ended;
    };
    std::vector<TStarter> starters{{starter, starterEnded}};
    std::vector<TListedProcess> started;
    // Index-based because starters grows while it is read: each process found becomes a starter
    // with Ended 0, as if still running.
    for (size_t next = 0; next < starters.size(); ++next) {
        const TStarter by = starters[next];
        for (const TListedProcess& process : running) {
            // Example: a starter created at 100 and ended at 200 owns a child created at 150
            // naming its id, but not one created at 250 under the reused id.
            const bool createdMeanwhile = process.Identity.Created >= by.Identity.Created &&
                                          (by.Ended == 0 || process.Identity.Created <= by.Ended);
            // Skipping the starter itself stops a process listed as its own parent from counting
            // as its child.
            if (process.Parent != by.Identity.Id || process.Identity == by.Identity || !createdMeanwhile) continue;
            const bool known = std::any_of(started.begin(), started.end(), [&](const TListedProcess& seen) {
                return seen.Identity == process.Identity;
            });
            // A process reached twice is kept once and searched once.
            if (known) continue;
            started.push_back(process);
            starters.push_back({process.Identity, 0});
        }
    }
    return started;
}

void EndProcesses(const std::vector<TListedProcess>& processes, UINT exitCode, DWORD waitMs)
{
    std::vector<HANDLE> ended;
    for (const TListedProcess& process : processes) {
        const HANDLE handle = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE,
                                          process.Identity.Id);
        if (!handle) continue;
        // The creation time is compared before terminating, so a process that took the id since
        // the list was read is left alone.
        if (ProcessIdentityOf(handle) == process.Identity && TerminateProcess(handle, exitCode))
            ended.push_back(handle);
        else
            CloseHandle(handle);
    }
    const DWORD start = GetTickCount();
    for (HANDLE handle : ended) {
        // All waits share one budget: each gets what is left of waitMs; unsigned subtraction stays
        // right when the tick count wraps.
        const DWORD spent = GetTickCount() - start;
        WaitForSingleObject(handle, spent < waitMs ? waitMs - spent : 0);
        CloseHandle(handle);
    }
}
