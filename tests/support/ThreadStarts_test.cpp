// A test program ends only once none of its threads is starting or ending (ThreadStarts.h): a thread
// counts as settled from the moment the loader announces it until its end is announced.
#include "ThreadStarts.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

bool Listed(DWORD Id)
{
    std::vector<DWORD> ids = threadstarts::Unsettled();
    return std::find(ids.begin(), ids.end(), Id) != ids.end();
}

DWORD WINAPI WaitForRelease(void* Release)
{
    WaitForSingleObject(static_cast<HANDLE>(Release), INFINITE);
    return 0;
}

}  // namespace

TEST(ThreadStarts, AThreadIsUnsettledUntilItHasStartedAndOnceItEnds)
{
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, WaitForRelease, release, CREATE_SUSPENDED, &id);
    ASSERT_TRUE(thread);

    EXPECT_TRUE(Listed(id)) << "created, not yet started";
    EXPECT_FALSE(threadstarts::WaitUntilSettled(0));

    ResumeThread(thread);
    EXPECT_TRUE(threadstarts::WaitUntilSettled(60000));
    EXPECT_EQ(WaitForSingleObject(thread, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "it runs, waiting";
    EXPECT_FALSE(Listed(id)) << "started";

    SetEvent(release);
    ASSERT_EQ(WaitForSingleObject(thread, 60000), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_FALSE(Listed(id)) << "ended";
    EXPECT_TRUE(threadstarts::WaitUntilSettled(60000));
    CloseHandle(thread);
    CloseHandle(release);
}

// GoogleTest starts a thread of its own for each thread that uses ASSERT_NO_FATAL_FAILURE and the like,
// which frees what that thread kept once it ends; it is seen like any other.
static DWORD WINAPI UseFatalFailureCheck(void*)
{
    EXPECT_NO_FATAL_FAILURE(SUCCEED());
    return 0;
}

TEST(ThreadStarts, TheTestLibrarysOwnThreadsSettle)
{
    HANDLE thread = CreateThread(nullptr, 0, UseFatalFailureCheck, nullptr, 0, nullptr);
    ASSERT_TRUE(thread);
    ASSERT_EQ(WaitForSingleObject(thread, 60000), static_cast<DWORD>(WAIT_OBJECT_0));
    CloseHandle(thread);
    EXPECT_TRUE(threadstarts::WaitUntilSettled(60000));
    EXPECT_TRUE(threadstarts::Unsettled().empty());
}
