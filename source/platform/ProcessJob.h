// A job object that ends every process in it once its last handle closes. Only its owner holds that
// handle (it is not inheritable: a child holding it would keep its own job alive), so what runs in it
// ends with the owner however the owner ends: closed, killed or crashed, the system closes the handle.
#pragma once
#include <windows.h>

#include <cstdint>

class TProcessJob {
public:
    // Creates the job. Where the system refuses it, the job is not Valid and Tie refuses every process.
    TProcessJob();
    ~TProcessJob();
    TProcessJob(const TProcessJob&) = delete;
    TProcessJob& operator=(const TProcessJob&) = delete;

    bool Valid() const { return job_ != nullptr; }
    // Puts a process (best created suspended, so nothing of it runs untied) into the job. False where the
    // system refuses: before Windows 8, a process inside a job that allows no other job.
    bool Tie(HANDLE process) const;
    // How a program that this process starts comes into the job, as the starts so far found it
    // (TPipedProcess): plainly, breaking away from the job it would inherit, or not at all (that job
    // lets none break away).
    enum class TEntry { Plain, BreakingAway, None };
    TEntry Entry() const { return entry_; }
    void FoundEntry(TEntry entry) const { entry_ = entry; }
    // The processes in the job go on when its handle closes: the owner leaves them running.
    void LetGo();
    // The processor time (user and kernel, in 100 ns units) that the processes in the job now have used:
    // while it grows they work, though they say nothing. 0 where the system tells none.
    uint64_t ProcessorTime() const;

private:
    HANDLE job_ = nullptr;
    mutable TEntry entry_ = TEntry::Plain;
};
