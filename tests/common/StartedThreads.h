// Which threads of the test program have got through their start-up, and the wait for
// them with which every test program ends (StartedThreads.cpp, linked into each one).
//
// Under Wine, a process that ends while one of its threads is still being set up dies of a
// segmentation fault, after the program's own output: the end of the process kills that
// thread before it can take signals. The threads that come up last in a test are the ones
// that start on first use: GoogleTest's watcher of the test thread (its first SCOPED_TRACE
// or failure starts it) and the simulated device server's thread (its first event).
#pragma once

#include <windows.h>

// True when every other thread of the process has started: it has run the program's
// thread attach (a thread created suspended runs it once resumed).
bool AllThreadsStarted();

// Waits until AllThreadsStarted, at most timeoutMs; false when a thread has not started by
// then.
bool WaitForStartedThreads(DWORD timeoutMs);
