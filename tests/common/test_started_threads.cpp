// The wait with which every test program ends: for the threads that are still starting.
#include <gtest/gtest.h>

#include <windows.h>

#include "tests/common/StartedThreads.h"

namespace {

// The test takes one thread through suspended, started and ended, and checks at each stage what
// the two functions report. The thread's body can be empty because the thread attach, which runs
// before it, is what counts.
DWORD WINAPI ReturnAtOnce(void*)
{
    return 0;
}

TEST(StartedThreads, AThreadCountsOnceItHasStartedAndTheWaitEndsThen)
{
    // A thread still starting from earlier would spoil the last check below.
    ASSERT_TRUE(WaitForStartedThreads(5000)) << "whatever the program started before";
    HANDLE thread = CreateThread(nullptr, 0, ReturnAtOnce, nullptr, CREATE_SUSPENDED, nullptr);
    ASSERT_NE(nullptr, thread);
    EXPECT_FALSE(AllThreadsStarted()) << "a thread created suspended has not started";
    EXPECT_FALSE(WaitForStartedThreads(50)) << "nor does it while it stays suspended";

    ResumeThread(thread);
    EXPECT_TRUE(WaitForStartedThreads(5000)) << "the wait ends once it has started";
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 5000));
    CloseHandle(thread);
    EXPECT_TRUE(AllThreadsStarted()) << "a thread that has ended is none to wait for";
}

} // namespace
