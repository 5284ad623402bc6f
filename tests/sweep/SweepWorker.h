// One worker of the fault sweep: runs the host's pass over the module's every page on the
// demo's device, once for each ordinal K it is given, with the simulator's switch failing
// the K-th call (or every call from the K-th on), and checks after each pass what a host
// and its user would notice (sweep_tests.cpp drives the workers).
//
// A worker reports on its standard output, a line each, flushed at once:
//   begin <K>                         a pass starts (K 0: nothing fails)
//   calls <K> <count> <ms>            the calls the pass made, and how long it took
//   pass <K> ok
//   pass <K> fail <what> | <call>     a check failed; the worker ends after it
//   pass <K> hang <step> | <call>     a step overran its time: the worker ends itself
//   pass <K> crash <code> <step> | <call>
// where <call> is the call the switch failed first ("-" when none had come).
#pragma once

#include <windows.h>

struct SweepRange {
    int mode = 0;    // SIM_CALLS_PASS, SIM_CALL_FAILS, SIM_CALLS_FAIL_FROM
    LONG first = 0;  // K of the first pass
    LONG last = 0;   // K of the last pass
    LONG every = 1;  // K goes up by this much
    bool trace = false;  // also "step <name> (call <ordinal>)" as each step begins
};

// Runs the passes of the range in this process; the exit code is 0 when every pass was
// survived, 1 after the first that was not, 2 when the worker could not start.
int RunSweepWorker(const SweepRange& range);
