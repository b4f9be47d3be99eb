// The threads of a test program that are in their first or last moments. Wine ends the other threads
// of a program that ends with a signal, and a thread that receives it before it has set itself up
// faults in the handler and brings the whole program down. Natively that moment lasts microseconds;
// under emulation a new thread's first code is translated first, and GoogleTest starts a thread of its
// own during a program's last test (the one that frees what ASSERT_NO_FATAL_FAILURE and SCOPED_TRACE
// keep per thread). So a test program ends only once none of its threads is starting or ending.
#pragma once
#include <windows.h>

#include <vector>

namespace threadstarts {

// This process's threads, the caller aside, that have not yet been announced to the program (the
// loader announces a thread once its set-up is done) or whose end has been announced and that still
// exist.
std::vector<DWORD> Unsettled();

// Waits until Unsettled() is empty, at most LimitMs; returns whether it is.
bool WaitUntilSettled(DWORD LimitMs);

}  // namespace threadstarts
