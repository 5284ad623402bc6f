/*
 * Runs queued functions one at a time on a single worker thread, which the first QueueTask starts
 * and StopWhenIdle ends. Callers put tasks into one of two queues and signal an event; the worker
 * waits until no CallInProgress object is alive, takes a task under the lock and runs it outside
 * the lock. WaitIdle watches the same queues and the running flag from other threads. A separate
 * lock and map track which threads are inside calls, so that overlapping calls can be counted.
 */
#include "sim/MoxelSvc/SimThread.h"

#include <deque>
#include <map>

namespace sim {
namespace {

struct Task {
    // Wraps around with the tick counter, so compare it only by signed difference, as TakeNext
    // does.
    DWORD due;  // GetTickCount value
    std::function<void()> run;
};

// Everything of the thread, guarded by its own lock (never held while a task runs, and
// never taken while the model lock is needed by a task).
struct ThreadState {
    ThreadState()
    {
        InitializeCriticalSection(&lock);
        // Auto-reset: a signal set just before the worker starts to wait is kept and ends that
        // wait at once, so a task queued in between isn't missed.
        wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        // Manual-reset and set from the start, since nothing is queued yet; it stays set for every
        // waiter until QueueTask resets it.
        idle = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    }
    CRITICAL_SECTION lock;
    HANDLE wake;
    HANDLE idle;  // set while nothing is queued or running
    HANDLE thread = nullptr;
    DWORD threadId = 0;
    bool quit = false;
    bool running = false;
    std::deque<Task> now;      // in the order queued
    std::deque<Task> delayed;  // each when due
    bool Empty() const { return now.empty() && delayed.empty(); }
};

ThreadState& State()
{
    static ThreadState state;
    return state;
}

LONG g_callsInProgress = 0;

// The threads in a call and how deep, for OverlappingCalls.
struct CallThreads {
    CallThreads() { InitializeCriticalSection(&lock); }
    CRITICAL_SECTION lock;
    // Threads without a call have no entry; nested calls on one thread raise its depth above 1.
    std::map<DWORD, LONG> depth;
    LONG overlaps = 0;
};

CallThreads& Calls()
{
    static CallThreads calls;
    return calls;
}

// Takes the next task that may run: the oldest undelayed one, else a delayed one that is
// due. Otherwise tells how long to wait.
bool TakeNext(ThreadState& s, std::function<void()>* run, DWORD* wait)
{
    if (!s.now.empty()) {
        *run = std::move(s.now.front().run);
        s.now.pop_front();
        return true;
    }
    DWORD now = GetTickCount();
    *wait = INFINITE;
    for (auto it = s.delayed.begin(); it != s.delayed.end(); ++it) {
        // The signed difference survives the wrap of the tick counter: due 0x10 at now 0xFFFFFFF0
        // leaves 32 ms, and a time already past comes out negative. This holds for delays below
        // 2^31 ms. Of several due tasks the one queued first is taken, even if another was due
        // earlier.
        LONG left = static_cast<LONG>(it->due - now);
        if (left <= 0) {
            *run = std::move(it->run);
            s.delayed.erase(it);
            return true;
        }
        if (static_cast<DWORD>(left) < *wait)
            *wait = static_cast<DWORD>(left);
    }
    return false;
}

DWORD WINAPI ThreadMain(void*)
{
    ThreadState& s = State();
    for (;;) {
        EnterCriticalSection(&s.lock);
        if (s.quit) {
            LeaveCriticalSection(&s.lock);
            return 0;
        }
        bool pending = !s.Empty();
        LeaveCriticalSection(&s.lock);
        if (!pending) {
            // Waits outside the lock, which QueueTask and StopWhenIdle need in order to signal.
            // The loop then starts over, so quit is looked at before any task.
            WaitForSingleObject(s.wake, INFINITE);
            continue;
        }

        // Deliver only after the calls that queued the task have returned to their callers.
        while (InterlockedCompareExchange(&g_callsInProgress, 0, 0) != 0)
            Sleep(1);

        std::function<void()> run;
        DWORD wait = INFINITE;
        EnterCriticalSection(&s.lock);
        bool taken = TakeNext(s, &run, &wait);
        // Set in the same lock hold that removes the task. Otherwise WaitIdle could find empty
        // queues and no running task just before the task starts.
        s.running = taken;
        LeaveCriticalSection(&s.lock);
        if (!taken) {
            // Sleeps until the nearest delayed task is due; a newly queued task or a stop request
            // cuts the wait short.
            WaitForSingleObject(s.wake, wait);
            continue;
        }

        // The lock is free here, so a task may itself call QueueTask.
        run();

        EnterCriticalSection(&s.lock);
        s.running = false;
        // A task may have queued another one while it ran; idle is then left unset.
        if (s.Empty())
            SetEvent(s.idle);
        LeaveCriticalSection(&s.lock);
    }
}

} // namespace

void QueueTask(std::function<void()> task, DWORD delayMs)
{
    ThreadState& s = State();
    EnterCriticalSection(&s.lock);
    // The thread is created with the lock held, so it can't look at the queues before the first
    // task is in them. Clearing quit lets a new thread run after an earlier StopWhenIdle.
    if (!s.thread) {
        s.quit = false;
        s.thread = CreateThread(nullptr, 0, ThreadMain, nullptr, 0, &s.threadId);
    }
    Task entry{GetTickCount() + delayMs, std::move(task)};
    if (delayMs == 0)
        s.now.push_back(std::move(entry));
    else
        s.delayed.push_back(std::move(entry));
    ResetEvent(s.idle);
    SetEvent(s.wake);
    LeaveCriticalSection(&s.lock);
}

bool WaitIdle(DWORD timeoutMs)
{
    ThreadState& s = State();
    // A task that waited here would wait for its own end, because running stays true until it
    // returns.
    if (GetCurrentThreadId() == s.threadId)
        return false;
    DWORD start = GetTickCount();
    for (;;) {
        EnterCriticalSection(&s.lock);
        bool idle = s.Empty() && !s.running;
        LeaveCriticalSection(&s.lock);
        if (idle)
            return true;
        DWORD spent = GetTickCount() - start;
        if (spent >= timeoutMs)
            return false;
        // Waits only for what is left: with a timeout of 100 and 30 ms spent, 70. The result is
        // just a hint, as the loop checks the queues again under the lock.
        DWORD r = MsgWaitForMultipleObjects(1, &s.idle, FALSE, timeoutMs - spent, QS_ALLINPUT);
        if (r == WAIT_OBJECT_0 + 1) {
            MSG msg;
            // Empties the whole message queue, because the wait wakes only for input that is new
            // since the last look.
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
    }
}

DWORD ServerThreadId()
{
    ThreadState& s = State();
    EnterCriticalSection(&s.lock);
    DWORD id = s.threadId;
    LeaveCriticalSection(&s.lock);
    return id;
}

// Called from within a task it returns false, since running is true, so the thread never waits for
// itself. Without a thread it returns true.
bool StopWhenIdle()
{
    ThreadState& s = State();
    EnterCriticalSection(&s.lock);
    if (!s.Empty() || s.running) {
        LeaveCriticalSection(&s.lock);
        return false;
    }
    HANDLE thread = s.thread;
    s.thread = nullptr;
    s.threadId = 0;
    s.quit = true;
    SetEvent(s.wake);
    LeaveCriticalSection(&s.lock);
    if (thread) {
        // The lock must be released by now: the worker needs it to see quit, and waiting with it
        // held would deadlock.
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
    return true;
}

CallInProgress::CallInProgress()
{
    // Raised first here and lowered last in the destructor, so the worker holds back for the whole
    // life of the object. It is interlocked because the worker reads it without a lock.
    InterlockedIncrement(&g_callsInProgress);
    CallThreads& calls = Calls();
    DWORD self = GetCurrentThreadId();
    EnterCriticalSection(&calls.lock);
    // Counts once per beginning call, however many other threads are inside: with two threads in
    // calls, a third adds 1. The thread's own outer calls don't count.
    for (const auto& entry : calls.depth)
        if (entry.first != self && entry.second > 0) {
            ++calls.overlaps;
            break;
        }
    ++calls.depth[self];
    LeaveCriticalSection(&calls.lock);
}

CallInProgress::~CallInProgress()
{
    CallThreads& calls = Calls();
    DWORD self = GetCurrentThreadId();
    EnterCriticalSection(&calls.lock);
    if (--calls.depth[self] <= 0)
        calls.depth.erase(self);
    LeaveCriticalSection(&calls.lock);
    InterlockedDecrement(&g_callsInProgress);
}

LONG OverlappingCalls()
{
    CallThreads& calls = Calls();
    EnterCriticalSection(&calls.lock);
    LONG overlaps = calls.overlaps;
    LeaveCriticalSection(&calls.lock);
    return overlaps;
}

void ResetOverlaps()
{
    CallThreads& calls = Calls();
    EnterCriticalSection(&calls.lock);
    calls.overlaps = 0;
    LeaveCriticalSection(&calls.lock);
}

} // namespace sim
