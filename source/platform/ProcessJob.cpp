#include "ProcessJob.h"

namespace {

// With killOnClose, closing the job's last handle ends every process in it.
bool SetKillOnClose(HANDLE job, bool killOnClose)
{
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    if (killOnClose) limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    return SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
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
