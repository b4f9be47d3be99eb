#include "ProcessJob.h"

#include <algorithm>
#include <vector>

#include "Processes.h"

namespace {

// With killOnClose, closing the job's last handle ends every process in it.
bool SetKillOnClose(HANDLE job, bool killOnClose)
{
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    if (killOnClose) limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    return SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
}

// The identifiers of the processes in the job now (a list that cannot hold them all is asked again,
// larger, for processes that joined meanwhile).
std::vector<ULONG_PTR> ProcessIdsIn(HANDLE job)
{
    DWORD room = 16;
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::vector<char> buffer(sizeof(JOBOBJECT_BASIC_PROCESS_ID_LIST) + room * sizeof(ULONG_PTR));
        auto* list = reinterpret_cast<JOBOBJECT_BASIC_PROCESS_ID_LIST*>(buffer.data());
        if (!QueryInformationJobObject(job, JobObjectBasicProcessIdList, list, DWORD(buffer.size()), nullptr) &&
            GetLastError() != ERROR_MORE_DATA)
            return {};
        if (list->NumberOfProcessIdsInList >= list->NumberOfAssignedProcesses)
            return std::vector<ULONG_PTR>(list->ProcessIdList, list->ProcessIdList + list->NumberOfProcessIdsInList);
        room = list->NumberOfAssignedProcesses * 2;
    }
    return {};
}

}  // namespace

TProcessJob::TProcessJob() : job_(CreateJobObjectA(nullptr, nullptr))
{
    if (job_ && !SetKillOnClose(job_, true)) {
        CloseHandle(job_);
        job_ = nullptr;
    }
}

TProcessJob::~TProcessJob()
{
    if (job_) CloseHandle(job_);
}

bool TProcessJob::Tie(HANDLE process) const { return job_ && AssignProcessToJobObject(job_, process); }

void TProcessJob::LetGo()
{
    if (job_) SetKillOnClose(job_, false);
}

// Taken from the system's process list: the job's own accounting and GetProcessTimes would be the direct
// calls, but Wine leaves the one at zero and answers the other with the caller's own times.
uint64_t TProcessJob::ProcessorTime() const
{
    if (!job_) return 0;
    const std::vector<ULONG_PTR> ids = ProcessIdsIn(job_);
    if (ids.empty()) return 0;
    uint64_t time = 0;
    for (const TListedProcess& process : RunningProcesses())
        if (std::find(ids.begin(), ids.end(), ULONG_PTR(process.Identity.Id)) != ids.end()) time += process.ProcessorTime;
    return time;
}
