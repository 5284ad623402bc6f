// The server thread: delivers events and the server's sink releases after the calls that
// caused them have returned.
#pragma once

#include <windows.h>

#include <functional>

namespace sim {

// Runs task on the server thread, not before delayMs have passed and not while a call
// into the server is in progress. Tasks without delay run in the order queued.
void QueueTask(std::function<void()> task, DWORD delayMs = 0);

// Waits until no task is queued or running, pumping the caller's messages.
bool WaitIdle(DWORD timeoutMs);
DWORD ServerThreadId();

// Stops the thread when nothing is pending; false when something still is.
bool StopWhenIdle();

// Calls that began while another thread's call was in progress; ResetOverlaps clears it.
LONG OverlappingCalls();
void ResetOverlaps();

// Marks a call into the server for its duration (see QueueTask).
class CallInProgress {
public:
    CallInProgress();
    ~CallInProgress();
    CallInProgress(const CallInProgress&) = delete;
    CallInProgress& operator=(const CallInProgress&) = delete;
};

} // namespace sim
