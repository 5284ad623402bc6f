#include "tests/common/StartedThreads.h"

#include <gtest/gtest.h>

#include <tlhelp32.h>

#include <cstdio>

namespace {

// The threads that have run the program's thread attach and not yet its detach.
const int kMaxThreads = 1024;
SRWLOCK g_lock = SRWLOCK_INIT;
DWORD g_started[kMaxThreads];
int g_startedCount = 0;
// Set at every thread attach once a wait has made it.
HANDLE volatile g_attached = nullptr;

void NTAPI OnThread(PVOID, DWORD reason, PVOID)
{
    if (reason != DLL_THREAD_ATTACH && reason != DLL_THREAD_DETACH)
        return;
    DWORD self = GetCurrentThreadId();
    AcquireSRWLockExclusive(&g_lock);
    if (reason == DLL_THREAD_ATTACH) {
        if (g_startedCount < kMaxThreads)
            g_started[g_startedCount++] = self;
    } else {
        for (int i = 0; i < g_startedCount; ++i)
            if (g_started[i] == self) {
                g_started[i] = g_started[--g_startedCount];
                break;
            }
    }
    ReleaseSRWLockExclusive(&g_lock);
    if (reason == DLL_THREAD_ATTACH && g_attached)
        SetEvent(g_attached);
}

bool Started(DWORD thread)
{
    AcquireSRWLockShared(&g_lock);
    bool found = false;
    for (int i = 0; i < g_startedCount && !found; ++i)
        found = g_started[i] == thread;
    ReleaseSRWLockShared(&g_lock);
    return found;
}

struct Handle {
    explicit Handle(HANDLE h) : h(h) {}
    ~Handle()
    {
        if (h && h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE h;
};

// Another thread of the process that has not started yet; 0 for none.
DWORD FirstUnstarted()
{
    Handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    if (snapshot.h == INVALID_HANDLE_VALUE)
        return 0;
    DWORD process = GetCurrentProcessId();
    DWORD self = GetCurrentThreadId();
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Thread32First(snapshot.h, &entry); more; more = Thread32Next(snapshot.h, &entry)) {
        if (entry.th32OwnerProcessID == process && entry.th32ThreadID != self && !Started(entry.th32ThreadID))
            return entry.th32ThreadID;
        entry.dwSize = sizeof(entry);
    }
    return 0;
}

// Every test program ends with this wait, after the last test suite's tear-down.
class EndOnceThreadsStarted : public ::testing::Environment {
public:
    void TearDown() override
    {
        if (!WaitForStartedThreads(5000))
            std::fprintf(stderr, "A thread of the test program had not started when the program ended.\n");
    }
};

const bool g_endRegistered = (::testing::AddGlobalTestEnvironment(new EndOnceThreadsStarted), true);

} // namespace

// The loader calls the program's TLS callbacks in every thread it starts, before the
// thread's own function, and in every thread that ends by itself.
extern "C" __attribute__((section(".CRT$XLS"), used)) const PIMAGE_TLS_CALLBACK g_startedThreadsCallback = OnThread;

bool AllThreadsStarted()
{
    return FirstUnstarted() == 0;
}

bool WaitForStartedThreads(DWORD timeoutMs)
{
    if (!g_attached) {
        HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        if (InterlockedCompareExchangePointer(const_cast<PVOID*>(&g_attached), event, nullptr) != nullptr)
            CloseHandle(event);
    }
    DWORD start = GetTickCount();
    for (DWORD thread = FirstUnstarted(); thread; thread = FirstUnstarted()) {
        DWORD spent = GetTickCount() - start;
        if (spent >= timeoutMs)
            return false;
        // Until that thread starts or ends, or another thread starts.
        Handle waited(OpenThread(SYNCHRONIZE, FALSE, thread));
        if (!waited.h)
            continue;
        HANDLE events[] = {g_attached, waited.h};
        WaitForMultipleObjects(2, events, FALSE, timeoutMs - spent);
    }
    return true;
}
