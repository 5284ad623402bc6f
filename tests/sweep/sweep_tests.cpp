// The fault sweep: the module tried as a host would, on the demo's device with every page,
// while the simulator fails its calls one after another (sim/MoxelSim.h, SimSetCallSwitch):
// once the K-th call alone, once every call from the K-th on (the device has gone away).
// For each K a pass must end without a crash or a hang, with no window of the module left,
// every simulated object, sink and handle released, and the user's settings as they were,
// or told of and kept in their backups (SweepWorker.cpp).
//
//   sweep_tests [--mode once|gone|both] [--every N | --seconds S] [--from K] [--to K]
//               [--total N]
//   sweep_tests --measure
//   sweep_tests --worker --mode once|gone|none --from K --to K --every N [--trace]
//
// The driver measures the calls of one pass (a pass in which nothing fails; --measure prints
// them and ends; --total gives them and skips the measure), then runs the
// passes of every N-th K (N from --every, or chosen so that both modes take about S
// seconds) in worker processes: several K in one worker while it survives, a new worker
// after a pass that failed, hung or crashed. It prints a "result <mode> <K> <outcome>" line
// per K and, per mode, "<survived> / <tried> survived" with the first K that was not and
// the call that failed there. Exit code 0 when every K was survived.
#include <windows.h>
#include <objbase.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <map>
#include <string>
#include <vector>

#include "SweepWorker.h"
#include "sim/MoxelSim.h"

namespace {

struct Options {
    bool worker = false;
    std::wstring mode = L"both";
    LONG every = 0;
    LONG seconds = 0;
    LONG from = 1;
    LONG to = LONG_MAX;
    LONG total = 0;
    bool trace = false;
    bool measure = false;
};

bool Parse(int argc, wchar_t** argv, Options* options)
{
    for (int i = 1; i < argc; ++i) {
        std::wstring arg = argv[i];
        bool value = i + 1 < argc;
        if (arg == L"--worker")
            options->worker = true;
        else if (arg == L"--trace")
            options->trace = true;
        else if (arg == L"--measure")
            options->measure = true;
        else if (arg == L"--mode" && value)
            options->mode = argv[++i];
        else if (arg == L"--every" && value)
            options->every = wcstol(argv[++i], nullptr, 10);
        else if (arg == L"--seconds" && value)
            options->seconds = wcstol(argv[++i], nullptr, 10);
        else if (arg == L"--from" && value)
            options->from = wcstol(argv[++i], nullptr, 10);
        else if (arg == L"--to" && value)
            options->to = wcstol(argv[++i], nullptr, 10);
        else if (arg == L"--total" && value)
            options->total = wcstol(argv[++i], nullptr, 10);
        else
            return false;
    }
    return true;
}

int ModeNumber(const std::wstring& mode)
{
    return mode == L"once" ? SIM_CALL_FAILS : mode == L"gone" ? SIM_CALLS_FAIL_FROM : SIM_CALLS_PASS;
}

// ---- Workers ----

// How long a worker may stay silent before the driver ends it (its own watchdog ends a
// step that overruns long before).
const DWORD kSilenceLimitMs = 120000;

struct WorkerEnd {
    DWORD exitCode = 0;
    bool silenced = false;  // ended by the driver
};

// Runs this program as a worker with the arguments, handing each line it writes to onLine
// as it comes.
template <class OnLine>
WorkerEnd RunWorker(const std::wstring& arguments, OnLine onLine)
{
    WorkerEnd result;
    wchar_t program[MAX_PATH];
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(program) + L"\" --worker " + arguments;
    SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0))
        return result;
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION process = {};
    std::vector<wchar_t> line(command.begin(), command.end());
    line.push_back(L'\0');
    BOOL started = CreateProcessW(program, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
    CloseHandle(writeEnd);
    if (!started) {
        CloseHandle(readEnd);
        result.exitCode = 2;
        return result;
    }
    CloseHandle(process.hThread);
    std::string pending;
    DWORD lastHeard = GetTickCount();
    for (;;) {
        DWORD available = 0;
        if (!PeekNamedPipe(readEnd, nullptr, 0, nullptr, &available, nullptr)) {
            break;  // the worker is gone and everything was read
        }
        if (available == 0) {
            if (GetTickCount() - lastHeard > kSilenceLimitMs) {
                TerminateProcess(process.hProcess, 5);
                result.silenced = true;
            }
            Sleep(20);
            continue;
        }
        char buffer[4096];
        DWORD read = 0;
        if (!ReadFile(readEnd, buffer, std::min<DWORD>(available, sizeof(buffer)), &read, nullptr) || read == 0)
            break;
        lastHeard = GetTickCount();
        pending.append(buffer, read);
        for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
            std::string text = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (!text.empty() && text.back() == '\r')
                text.pop_back();
            onLine(text);
        }
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &result.exitCode);
    CloseHandle(process.hProcess);
    CloseHandle(readEnd);
    return result;
}

bool Starts(const std::string& text, const char* prefix, std::string* rest)
{
    size_t length = strlen(prefix);
    if (text.compare(0, length, prefix) != 0)
        return false;
    *rest = text.substr(length);
    return true;
}

// The calls of one pass, how long the pass took and how long its worker took in all (its
// start-up and its first pass included).
bool MeasurePass(LONG* calls, DWORD* passMs, DWORD* workerMs)
{
    DWORD start = GetTickCount();
    bool ok = false;
    RunWorker(L"--mode none --from 0 --to 0 --every 1", [&](const std::string& text) {
        std::string rest;
        if (Starts(text, "calls 0 ", &rest)) {
            char* end = nullptr;
            *calls = strtol(rest.c_str(), &end, 10);
            *passMs = strtoul(end, nullptr, 10);
        } else if (text == "pass 0 ok") {
            ok = true;
        } else if (Starts(text, "pass 0 ", &rest)) {
            printf("the pass without a failure was not survived: %s\n", rest.c_str());
        }
    });
    *workerMs = GetTickCount() - start;
    return ok && *calls > 0;
}

// By K: "ok" or what went wrong.
using Outcomes = std::map<LONG, std::string>;

// Keeps the outcome of K and prints its "result" line, which scripts/sweep counts: every K
// tried has one, also a K whose worker could not run it.
void Record(Outcomes* outcomes, const std::wstring& mode, LONG k, const std::string& outcome)
{
    (*outcomes)[k] = outcome;
    printf("result %ls %ld %s\n", mode.c_str(), static_cast<long>(k), outcome.c_str());
    fflush(stdout);
}

// Every K from first to last (step every) in workers, a new one after each that ends early.
Outcomes SweepMode(const std::wstring& mode, LONG first, LONG last, LONG every)
{
    Outcomes outcomes;
    LONG next = first;
    while (next <= last) {
        LONG begun = -1;
        wchar_t arguments[128];
        swprintf(arguments, 128, L"--mode %ls --from %ld --to %ld --every %ld", mode.c_str(), static_cast<long>(next),
                 static_cast<long>(last), static_cast<long>(every));
        WorkerEnd worker = RunWorker(arguments, [&](const std::string& text) {
            std::string rest;
            if (Starts(text, "begin ", &rest)) {
                begun = strtol(rest.c_str(), nullptr, 10);
            } else if (Starts(text, "pass ", &rest)) {
                char* end = nullptr;
                LONG k = strtol(rest.c_str(), &end, 10);
                Record(&outcomes, mode, k, end && *end == ' ' ? std::string(end + 1) : rest);
            }
        });
        if (begun < 0) {
            printf("a worker for K %ld did not start (exit code %lu)\n", static_cast<long>(next),
                   static_cast<unsigned long>(worker.exitCode));
            Record(&outcomes, mode, next, "the worker did not start");
            next += every;
            continue;
        }
        if (!outcomes.count(begun)) {
            char outcome[96];
            snprintf(outcome, sizeof(outcome), "%s (exit code 0x%08lX, no word from the worker)",
                     worker.silenced ? "hang" : "crash", static_cast<unsigned long>(worker.exitCode));
            Record(&outcomes, mode, begun, outcome);
        }
        next = begun + every;
    }
    return outcomes;
}

// "<survived> / <tried> survived", and the first K that was not.
bool Summarise(const std::wstring& mode, const Outcomes& outcomes)
{
    int survived = 0;
    const std::pair<const LONG, std::string>* firstFailure = nullptr;
    for (const auto& entry : outcomes) {
        if (entry.second == "ok")
            ++survived;
        else if (!firstFailure)
            firstFailure = &entry;
    }
    printf("%ls: %d / %d survived\n", mode.c_str(), survived, int(outcomes.size()));
    if (firstFailure)
        printf("%ls: first failing K %ld: %s\n", mode.c_str(), static_cast<long>(firstFailure->first),
               firstFailure->second.c_str());
    fflush(stdout);
    return firstFailure == nullptr;
}

int Drive(const Options& options)
{
    LONG total = options.total;
    DWORD passMs = 0, workerMs = 0;
    DWORD started = GetTickCount();
    if (total <= 0 && !MeasurePass(&total, &passMs, &workerMs))
        return 1;
    printf("calls of one pass: %ld (%lu ms)\n", static_cast<long>(total), static_cast<unsigned long>(passMs));
    if (options.measure)
        return 0;
    std::vector<std::wstring> modes;
    if (options.mode == L"both" || options.mode == L"once")
        modes.push_back(L"once");
    if (options.mode == L"both" || options.mode == L"gone")
        modes.push_back(L"gone");
    LONG every = options.every;
    if (every <= 0 && options.seconds > 0 && passMs > 0) {
        // Both modes within what is left of the budget: each mode starts a worker (as long as
        // the measure's, less its pass), and a tenth is kept for a worker started again after
        // a pass that failed.
        double left = double(options.seconds) * 1000.0 * 0.9 - double(GetTickCount() - started) -
                      double(modes.size()) * double(workerMs - passMs);
        double passes = left / double(passMs) / double(modes.size());
        every = std::max<LONG>(1, LONG(double(total) / std::max(1.0, passes)) + 1);
    }
    if (every <= 0)
        every = 1;
    LONG last = std::min(options.to, total);
    printf("every %ld-th K from %ld to %ld\n", static_cast<long>(every), static_cast<long>(options.from),
           static_cast<long>(last));
    fflush(stdout);
    bool all = true;
    for (const std::wstring& mode : modes)
        all = Summarise(mode, SweepMode(mode, options.from, last, every)) && all;
    return all ? 0 : 1;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    setvbuf(stdout, nullptr, _IONBF, 0);
    Options options;
    if (!Parse(argc, argv, &options)) {
        printf("usage: sweep_tests [--mode once|gone|both] [--every N | --seconds S] [--from K] [--to K] [--total N]\n"
               "       sweep_tests --measure\n"
               "       sweep_tests --worker --mode once|gone|none --from K --to K --every N [--trace]\n");
        return 2;
    }
    if (!options.worker)
        return Drive(options);
    SweepRange range;
    range.mode = ModeNumber(options.mode);
    range.first = options.from;
    range.last = options.to;
    range.every = options.every > 0 ? options.every : 1;
    range.trace = options.trace;
    int rc = RunSweepWorker(range);
    CoUninitialize();
    return rc;
}
