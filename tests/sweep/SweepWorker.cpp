#include "SweepWorker.h"

#include <commctrl.h>
#include <objbase.h>
#include <shlwapi.h>

#include <cstdio>
#include <cwchar>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "device/libs/QZAudEpApi.h"
#include "device/libs/QZAudMonApi.h"
#include "device/mixer/WinmmApi.h"
#include "device/moxel/ComRef.h"
#include "device/moxel/MoxelIds.h"
#include "host/QuennetApp.h"
#include "host/RegApi.h"
#include "host/pagehost.h"
#include "pages/PPMicEffect.h"
#include "resources/resource.h"
#include "sim/CoreAudioSim.h"
#include "sim/LibrarySim.h"
#include "sim/MixerSim.h"
#include "sim/MoxelSim.h"
#include "sim/WinmmSim.h"
#include "tests/common/StartedThreads.h"
#include "tests/common/WindowText.h"
#include "tools/DemoDevice.h"

namespace {

// ---- Reporting, the watchdog and the crash handler ----

// How long one step of a pass may take before the worker counts it as hung.
const DWORD kStepLimitMs = 20000;

CRITICAL_SECTION g_stepLock;
wchar_t g_step[160] = L"start";
DWORD g_stepStart = 0;
bool g_stepRunning = false;
LONG g_k = 0;

void Say(const std::wstring& line)
{
    wprintf(L"%ls\n", line.c_str());
    fflush(stdout);
}

std::wstring SwitchedCall()
{
    wchar_t text[512] = L"";
    return SimSwitchedCall(text, 512) > 0 ? text : L"-";
}

// The same for the watchdog, which must not wait on the simulator's lock that a hung step
// may hold: "?" when the simulator does not answer within a second.
DWORD WINAPI AskSwitchedCall(void* text)
{
    *static_cast<std::wstring*>(text) = SwitchedCall();
    return 0;
}

std::wstring SwitchedCallOrUnknown()
{
    auto* text = new std::wstring(L"?");
    HANDLE thread = CreateThread(nullptr, 0, AskSwitchedCall, text, 0, nullptr);
    bool answered = thread && WaitForSingleObject(thread, 1000) == WAIT_OBJECT_0;
    if (thread)
        CloseHandle(thread);
    std::wstring answer = answered ? *text : L"?";
    if (answered)
        delete text;  // else the asking thread may still write it; the process ends anyway
    return answer;
}

std::wstring CurrentStep()
{
    EnterCriticalSection(&g_stepLock);
    std::wstring step = g_step;
    LeaveCriticalSection(&g_stepLock);
    return step;
}

bool g_trace = false;

// The step that runs now: the watchdog times it.
void Step(const std::wstring& name)
{
    if (g_trace)
        Say(L"step " + name + L" (call " + std::to_wstring(SimCallOrdinal()) + L")");
    EnterCriticalSection(&g_stepLock);
    wcsncpy(g_step, name.c_str(), 159);
    g_step[159] = L'\0';
    g_stepStart = GetTickCount();
    g_stepRunning = true;
    LeaveCriticalSection(&g_stepLock);
}

void EndSteps()
{
    EnterCriticalSection(&g_stepLock);
    g_stepRunning = false;
    LeaveCriticalSection(&g_stepLock);
}

DWORD WINAPI Watchdog(void*)
{
    for (;;) {
        Sleep(200);
        EnterCriticalSection(&g_stepLock);
        bool overran = g_stepRunning && GetTickCount() - g_stepStart > kStepLimitMs;
        std::wstring step = g_step;
        LeaveCriticalSection(&g_stepLock);
        if (overran) {
            wchar_t line[64];
            swprintf(line, 64, L"pass %ld hang ", static_cast<long>(g_k));
            Say(line + step + L" | " + SwitchedCallOrUnknown());
            TerminateProcess(GetCurrentProcess(), 3);
        }
    }
}

LONG WINAPI OnCrash(EXCEPTION_POINTERS* info)
{
    wchar_t line[96];
    swprintf(line, 96, L"pass %ld crash 0x%08lX ", static_cast<long>(g_k),
             static_cast<unsigned long>(info && info->ExceptionRecord ? info->ExceptionRecord->ExceptionCode : 0));
    Say(line + CurrentStep() + L" | " + SwitchedCall());
    TerminateProcess(GetCurrentProcess(), 4);
    return EXCEPTION_EXECUTE_HANDLER;
}

// ---- Windows ----

BOOL CALLBACK AddWindow(HWND wnd, LPARAM list)
{
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(wnd);
    return TRUE;
}

std::vector<HWND> ThreadWindows()
{
    std::vector<HWND> windows;
    EnumThreadWindows(GetCurrentThreadId(), AddWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

bool IsDialogWindow(HWND wnd)
{
    return ClassOf(wnd) == L"#32770";
}

// A message box: a dialog whose controls are only its text (0xFFFF), its icon and its
// buttons. Every dialog of the module has a control with an id of its own.
bool IsMessageBox(HWND wnd)
{
    if (!IsDialogWindow(wnd) || !IsWindowVisible(wnd))
        return false;
    bool text = false, other = false;
    for (HWND child = GetWindow(wnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        int id = GetDlgCtrlID(child);
        if (id == 0xFFFF)
            text = true;
        else if (!(id >= IDOK && id <= IDCONTINUE) && id != 0x14 && id != 0x440)
            other = true;
    }
    return text && !other;
}

HWND FindControlIn(HWND parent, int id)
{
    if (!parent)
        return nullptr;
    if (HWND direct = GetDlgItem(parent, id))
        return direct;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (HWND found = FindControlIn(child, id))
            return found;
    return nullptr;
}

bool Usable(HWND control)
{
    return control && IsWindowVisible(control) && IsWindowEnabled(control);
}

// The texts the encoder pages show for a failed switch: a status text that holds one of
// them tells the user that a change did not happen.
std::vector<std::wstring> FailureTexts()
{
    std::vector<std::wstring> texts;
    for (UINT id : {IDS_ENCODER_FAILED, IDS_ENCODER_BAD_REQUEST, IDS_ENCODER_NO_MEMORY, IDS_ENCODER_DEVICE_REFUSED,
                    IDS_ENCODER_NO_OUTPUT, IDS_ENCODER_BAD_SETTINGS, IDS_ENCODER_NO_RESPONSE,
                    IDS_ENCODER_SERVICE_MISSING, IDS_ENCODER_BUSY, IDS_ENCODER_IN_USE_DDL, IDS_ENCODER_IN_USE_DTS,
                    IDS_ENCODER_IN_USE_COMBINED}) {
        CString text;
        if (text.LoadString(id) && !text.IsEmpty())
            texts.push_back(text.GetString());
    }
    return texts;
}

// What the module told the user during a round: message boxes and failure texts.
// The user reads a message box or a status text; a PPRestore that answers otherwise than
// when nothing fails tells its host of the failure of that page's restore.
struct Said {
    std::vector<std::wstring> boxes;
    std::vector<std::wstring> statusTexts;
    DWORD restores = 0;  // the flags whose PPRestore answered otherwise
    // Whether the user or the host heard of a failure that concerns the pages of flags.
    bool About(DWORD flags) const { return !boxes.empty() || !statusTexts.empty() || (restores & flags) != 0; }
} g_said;

std::vector<std::wstring> g_failureTexts;

void NoteFailureTexts(HWND wnd)
{
    for (HWND child = GetWindow(wnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        std::wstring text = TextOf(child);
        for (const std::wstring& failure : g_failureTexts)
            if (!text.empty() && text.find(failure) != std::wstring::npos) {
                g_said.statusTexts.push_back(text);
                break;
            }
        NoteFailureTexts(child);
    }
}

// Closes every message box the module shows (with the button that says yes, or the only
// one), noting its text. Runs from a thread timer, so in whatever modal loop is running.
void CloseMessageBoxes()
{
    for (HWND wnd : ThreadWindows()) {
        if (!IsMessageBox(wnd) || GetPropW(wnd, L"SweepClosing"))
            continue;
        SetPropW(wnd, L"SweepClosing", reinterpret_cast<HANDLE>(1));
        wchar_t text[512] = L"";
        GetDlgItemTextW(wnd, 0xFFFF, text, 512);
        g_said.boxes.push_back(text);
        int button = GetDlgItem(wnd, IDOK) ? IDOK : GetDlgItem(wnd, IDYES) ? IDYES : IDCANCEL;
        PostMessageW(wnd, WM_COMMAND, button, 0);
    }
}

void CALLBACK OnBoxTimer(HWND, UINT, UINT_PTR, DWORD)
{
    CloseMessageBoxes();
}

// Delivers what waits for this thread and what the simulator still has to deliver.
bool Settle()
{
    bool idle = SimWaitIdle(5000) != FALSE;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return idle;
}

// ---- The script that runs inside the module's sheet ----

// A step returns true when it is done, false to be run again a moment later (it waits for a
// window to come up); it gives up after kRetries.
using StepAction = std::function<bool()>;
struct ScriptStep {
    std::wstring name;
    StepAction action;
};
const int kRetries = 60;
const UINT WM_SWEEP_NEXT = WM_APP + 1;
const UINT_PTR kRetryTimer = 1;

class Script {
public:
    void Add(const std::wstring& name, StepAction action) { m_steps.push_back({name, std::move(action)}); }
    void Start(HWND driver)
    {
        m_driver = driver;
        m_next = 0;
        m_tries = 0;
        PostMessageW(m_driver, WM_SWEEP_NEXT, 0, 0);
    }
    bool Finished() const { return m_next >= m_steps.size(); }
    // Runs the next step, unless one runs already (a modal loop it started delivers this).
    void RunNext()
    {
        if (m_busy || Finished())
            return;
        m_busy = true;
        Step(m_steps[m_next].name);
        bool done = m_steps[m_next].action() || ++m_tries >= kRetries;
        m_busy = false;
        if (!done) {
            SetTimer(m_driver, kRetryTimer, 10, nullptr);
            return;
        }
        ++m_next;
        m_tries = 0;
        PostMessageW(m_driver, WM_SWEEP_NEXT, 0, 0);
    }

private:
    std::vector<ScriptStep> m_steps;
    size_t m_next = 0;
    int m_tries = 0;
    bool m_busy = false;
    HWND m_driver = nullptr;
};

Script* g_script = nullptr;

LRESULT CALLBACK DriverProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SWEEP_NEXT || (message == WM_TIMER && wParam == kRetryTimer)) {
        if (message == WM_TIMER)
            KillTimer(wnd, kRetryTimer);
        if (g_script)
            g_script->RunNext();
        return 0;
    }
    return DefWindowProcW(wnd, message, wParam, lParam);
}

// ---- The device ----

// Mixers for winmm's view and the mixer library, by the demo device's names: the speakers'
// playback mixer with its microphone line, and the microphone's recording mixer with a
// selector over two microphones and a line input.
const wchar_t kMixers[] =
    L"mixer spk name=\"Speakers\"\n"
    L"mixerdest spk playback\n"
    L"mixersource spk playback name=\"Mic\" id=0x20 component=0x1003\n"
    L"mixerctrl spk 0x20 name=\"Mic Volume\" id=0x200 type=0 max=100 value=50\n"
    L"mixerctrl spk 0x20 name=\"Mic Mute\" id=0x201 type=5 value=0\n"
    L"mixersource spk playback name=\"Front Mic\" id=0x21 component=0x1003\n"
    L"mixerctrl spk 0x21 name=\"Front Mic Mute\" id=0x211 type=5 value=1\n"
    L"mixerctrl spk 0xFFFF0000 name=\"Master Mute\" id=0x001 type=5\n"
    L"mixer rec name=\"Microphone\"\n"
    L"mixerdest rec recording\n"
    L"mixersource rec recording name=\"Line\" id=0x31 component=0x1002 selected=1\n"
    L"mixersource rec recording name=\"Microphone\" id=0x32 component=0x1003\n"
    L"mixerctrl rec 0x32 name=\"Mic Volume\" id=0x320 type=0 max=200 value=100\n"
    L"mixersource rec recording name=\"Front Mic\" id=0x33 component=0x1003\n"
    L"mixerctrl rec 0x33 name=\"Front Volume\" id=0x330 type=0 max=200 value=150\n"
    L"mixerctrl rec 0xFFFF0001 name=\"Recording Source\" id=0x300 type=9 winmm=mux\n"
    L"waveout spk name=\"Speakers\"\n"
    L"wavein rec name=\"Microphone\"\n";

// One round of a pass: the demo device with one of its microphones, the host's objects and
// the pages asked for.
// A second card beside the demo's, without jacks, whose mixer settings name its digital
// switch (kDigitalSwitchKey): the jack page finds it as the gain control of a part of its
// speakers' device topology, or, with the host's device alone, as its mixer's on/off
// control. Its microphone's loop-back offers the voice effect, so that with the device
// alone the microphone test runs over its mixers.
const wchar_t kDigitalSwitchKey[] = L"SOFTWARE\\QuennetSweep\\Mixer";
const wchar_t kJackless[] =
    L"device jl playback=\"Line Out [Jackless]\" bus=1 vendor=0x1102 product=0x0022 subsys=0x4321\n"
    L"endpoint jlspk device=jl\n"
    L"feature jl mixerregpath path=\"HKLM\\SOFTWARE\\QuennetSweep\\Mixer\"\n"
    L"device jlmic playback=\"\" recording=\"Mic In [Jackless]\" bus=1 vendor=0x1102 product=0x0022 subsys=0x4321\n"
    L"feature jlmic efxloopback offers=pitchshift\n"
    L"feature jlmic pitchshift on=0\n"
    L"mixer jlout name=\"Line Out [Jackless]\"\n"
    L"mixerdest jlout playback\n"
    L"mixerctrl jlout 0xFFFF0000 name=DigitalSwitch id=7 type=7 flags=0x40 value=0\n"
    L"mixersource jlout playback name=\"Mic\" id=0x20 type=5 component=0x1003\n"
    L"mixerctrl jlout 0x20 name=\"Mic Volume\" id=0x200 type=0 extra=7 max=65535 value=32768\n"
    L"mixerctrl jlout 0x20 name=\"Mic Mute\" id=0x201 type=5 value=0\n"
    L"mixer jlrec name=\"Mic In [Jackless]\"\n"
    L"mixerdest jlrec recording\n"
    L"mixersource jlrec recording name=\"Line\" id=0x31 component=0x1002 selected=1\n"
    L"mixersource jlrec recording name=\"Microphone\" id=0x32 component=0x1003\n"
    L"mixerctrl jlrec 0xFFFF0001 name=\"Recording Source\" id=0x300 type=9 winmm=mux\n";
const wchar_t kJacklessTopology[] =
    L"topology {sim}.jlspk\n"
    L"part {sim}.jlspk 1 connector to=2\n"
    L"part {sim}.jlspk 2 subunit name=Gain agc=0 to=3\n"
    L"part {sim}.jlspk 3 connector name=DigitalSwitch\n";

// One round of a pass: the demo device with one of its microphones, the host's objects and
// the pages asked for; or the card without jacks beside it, when a round names its nodes.
struct Round {
    const wchar_t* name;
    DemoDevice::MicTest microphone;
    bool hostEndpoint;
    DWORD flags;
    const wchar_t* device = nullptr;  // a node of kJackless; NULL: the demo's device
    const wchar_t* endpoint = nullptr;
};
const Round kRounds[] = {
    {L"every page", DemoDevice::MicTest::CoreAudio, true, 0xFFF},
    {L"every page, host device only", DemoDevice::MicTest::Winmm, false, 0xFFF},
    {L"microphone effects on the device's own path", DemoDevice::MicTest::Loopback, true, 0x800},
    {L"a card without jacks", DemoDevice::MicTest::CoreAudio, true, 0x2, L"jl", L"jlspk"},
    {L"a card without jacks, host device only", DemoDevice::MicTest::Winmm, false, 0x802, L"jl", nullptr},
};

const wchar_t kNorvaneKey[] = L"Software\\Norvane Labs";
const wchar_t kBackupRoot[] = L"Software\\Norvane Labs\\Bitriver\\Encoder";
const wchar_t kMixerSettingsRoot[] = L"SOFTWARE\\Norvane Labs\\Norvane Leisurix\\Mixer";
const wchar_t kMic[] = L"{sim}.mic";

std::wstring ValueOf(const wchar_t* target, const wchar_t* key)
{
    wchar_t value[256] = L"";
    return SimGetValue(target, key, value, 256) ? value : L"<none>";
}

// The user's settings that the pages change for a while and must give back: the decoders'
// switches, the speaker modes, the microphone's mutes.
struct UserSettings {
    std::wstring dolby, dts, speakers, digitalSpeakers;
    float micMute = -1, micOutputMute = -1;
    DWORD mixerMutes[2] = {0xFFFF, 0xFFFF};
};

UserSettings ReadSettings()
{
    UserSettings s;
    s.dolby = ValueOf(L"dolby@dev", L"on");
    s.dts = ValueOf(L"dts@dev", L"on");
    s.speakers = ValueOf(L"speakersex@spk", L"current");
    s.digitalSpeakers = ValueOf(L"speakersex@spdif", L"current");
    SimGetEndpointAudio(kMic, L"mute", &s.micMute);
    SimGetEndpointAudio(kMic, L"outmute", &s.micOutputMute);
    MixSimGetControl(L"spk", 0x201, &s.mixerMutes[0]);
    MixSimGetControl(L"spk", 0x211, &s.mixerMutes[1]);
    return s;
}

// The registry values named name under the subkeys of root, as DWORDs (the backups live
// under a key per device or endpoint).
std::vector<DWORD> BackupsNamed(const wchar_t* root, const std::wstring& name, DWORD* bytes = nullptr)
{
    std::vector<DWORD> found;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, root, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return found;
    for (DWORD i = 0;; ++i) {
        wchar_t sub[260];
        DWORD chars = 260;
        if (RegEnumKeyExW(key, i, sub, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        BYTE data[64] = {};
        DWORD size = sizeof(data);
        if (RegGetValueW(key, sub, name.c_str(), RRF_RT_ANY, nullptr, data, &size) == ERROR_SUCCESS) {
            DWORD value = 0;
            memcpy(&value, data, sizeof(value));
            found.push_back(value);
            if (bytes)
                *bytes = size;
        }
    }
    RegCloseKey(key);
    return found;
}

bool HasBackup(const wchar_t* root, const std::wstring& name, DWORD value)
{
    for (DWORD stored : BackupsNamed(root, name))
        if (stored == value)
            return true;
    return false;
}

bool HasSpeakerBackup()
{
    DWORD bytes = 0;
    return !BackupsNamed(kBackupRoot, L"BakSpkConfig", &bytes).empty() && bytes == sizeof(GUID);
}

// What a round finds wrong with the settings: each that changed must have been told of and
// kept in a backup.
void CompareSettings(const UserSettings& before, const UserSettings& after, std::vector<std::wstring>* faults)
{
    // The encoder pages keep the decoders' and the speakers' backups, the microphone
    // effects page its test's mutes.
    const DWORD kEncoderPages = 0x40 | 0x80 | 0x100, kMicrophonePage = 0x800;
    auto check = [&](DWORD pages, bool same, const wchar_t* what, bool backedUp) {
        if (same)
            return;
        if (!g_said.About(pages))
            faults->push_back(std::wstring(what) + L" changed and the module said nothing");
        if (!backedUp)
            faults->push_back(std::wstring(what) + L" changed and its backup is gone");
    };
    check(kEncoderPages, before.dolby == after.dolby, L"the Dolby decoder's switch",
          HasBackup(kBackupRoot, L"BakDolbyDigitalDecode", _wtoi(before.dolby.c_str())));
    check(kEncoderPages, before.dts == after.dts, L"the DTS decoder's switch",
          HasBackup(kBackupRoot, L"BakDTSDecode", _wtoi(before.dts.c_str())));
    check(kEncoderPages, before.speakers == after.speakers, L"the speakers' mode", HasSpeakerBackup());
    check(kEncoderPages, before.digitalSpeakers == after.digitalSpeakers, L"the digital output's speaker mode",
          HasSpeakerBackup());
    check(kMicrophonePage, before.micMute == after.micMute, L"the microphone's mute", false);
    check(kMicrophonePage, before.micOutputMute == after.micOutputMute, L"the microphone's playback mute",
          HasBackup(kMixerSettingsRoot, std::wstring(L"MicPlaybackMute_") + kMic, before.micOutputMute != 0 ? 1 : 0));
    for (int i = 0; i < 2; ++i)
        check(kMicrophonePage, before.mixerMutes[i] == after.mixerMutes[i],
              i ? L"the second microphone line's mute" : L"the first microphone line's mute",
              HasBackup(kMixerSettingsRoot, i ? L"MicPlayback2" : L"MicPlayback1", before.mixerMutes[i]));
}

// What the simulator holds for the module: none of it may be left after PPUnInit.
struct Held {
    LONG objects, sinks, coreAudio, clients, handles, callbacks, mixerHandles, winmmHandles, presets;
};

Held ReadHeld()
{
    return Held{SimLiveObjects(),      SimLiveSinks(),       CaSimLiveObjects(),
                CaSimNotificationClients(), SimEndpointHandles(), SimEndpointCallbacks(),
                MixSimLiveHandles(),   WinmmSimOpenHandles(), CPPMicEffect::PresetRecordsHeld()};
}

// The call log of the device server and the libraries, one call a line.
std::wstring ServerCallLog()
{
    int length = SimGetCallLog(nullptr, 0);
    std::wstring log(size_t(length) + 1, L'\0');
    SimGetCallLog(&log[0], length + 1);
    log.resize(size_t(length));
    return log;
}

// The calls of the round's logs that the switch failed and that release: what a component
// keeps when its release was refused (an unadvise, a close, an unregister) is its own, not
// the module's.
using ReleaseCall = bool (*)(const std::wstring& line);
LONG RefusedReleases(ReleaseCall releases)
{
    std::wstring log = ServerCallLog() + CaSimCallLog();
    LONG refused = 0;
    for (size_t at = 0, end; at < log.size(); at = end + 1) {
        end = log.find(L'\n', at);
        if (end == std::wstring::npos)
            end = log.size();
        std::wstring line = log.substr(at, end - at);
        if (line.find(L": switched]") != std::wstring::npos && releases(line))
            ++refused;
    }
    return refused;
}

bool Holds(const std::wstring& line, const wchar_t* text)
{
    return line.find(text) != std::wstring::npos;
}

void CompareHeld(const Held& before, const Held& after, std::vector<std::wstring>* faults)
{
    const struct {
        LONG Held::*field;
        const wchar_t* what;
        bool fromZero;
        ReleaseCall releases;  // the calls that let go of one; NULL: none is refused
    } counts[] = {
        {&Held::objects, L"device-server objects", true, nullptr},
        {&Held::sinks, L"event sinks", true,
         [](const std::wstring& l) { return l.compare(0, 7, L"notify@") == 0 && Holds(l, L".5("); }},
        {&Held::coreAudio, L"Core Audio objects", true, nullptr},
        {&Held::clients, L"Core Audio notification clients", true,
         [](const std::wstring& l) { return Holds(l, L"UnregisterEndpointNotificationCallback("); }},
        {&Held::handles, L"endpoint-library handles", false, [](const std::wstring& l) { return Holds(l, L"QZClose"); }},
        {&Held::callbacks, L"endpoint-library callbacks", false,
         [](const std::wstring& l) { return Holds(l, L"QZUnregister"); }},
        {&Held::mixerHandles, L"mixer-library handles", false,
         [](const std::wstring& l) { return Holds(l, L"sndctlu.UnInitialize("); }},
        {&Held::winmmHandles, L"winmm mixer handles", false,
         [](const std::wstring& l) { return Holds(l, L"winmm.mixerClose("); }},
        {&Held::presets, L"preset records", false, nullptr},
    };
    for (const auto& count : counts) {
        LONG base = count.fromZero ? 0 : before.*count.field;
        LONG left = after.*count.field - base;
        LONG refused = count.releases ? RefusedReleases(count.releases) : 0;
        if (left < 0 || left > refused)
            faults->push_back(std::to_wstring(left) + L" " + count.what + L" left");
    }
}

// ---- A round ----

const UINT kMonitorStatus = RegisterWindowMessageW(QZAUDMON_STATUS_MESSAGE);

class RoundRun {
public:
    // restores: what PPRestore answers for each flag when nothing fails, which a pass in
    // which nothing fails records and the other passes compare with.
    RoundRun(const Round& round, DemoDevice& device, HWND parent, HWND driver, std::map<DWORD, BOOL>& restores,
             bool recordRestores)
        : m_round(round), m_device(device), m_parent(parent), m_driver(driver), m_restores(restores),
          m_recordRestores(recordRestores)
    {
    }

    // The round's faults; empty when it was survived.
    std::vector<std::wstring> Run();

private:
    HWND Sheet() const;
    HWND CurrentPage() const;
    void AddPageSteps(Script& script, int index);
    void AddEventSteps(Script& script);
    bool Click(int id) const;
    bool Choose(int id, int offset) const;
    bool Slide(int id, int position) const;
    // Clicks a button that opens a dialog; the next steps act in it and close it.
    void AddDialogSteps(Script& script, const std::wstring& name, int button, bool modal,
                        std::function<void(HWND)> inside, int closeButton);
    std::set<HWND> Dialogs() const;

    const Round& m_round;
    DemoDevice& m_device;
    HWND m_parent;
    HWND m_driver;
    std::map<DWORD, BOOL>& m_restores;
    bool m_recordRestores;
    std::set<HWND> m_before;  // the dialogs up before a dialog step's click
    HWND m_dialog = nullptr;
    bool m_expectDialog = false;
    bool m_noPage = false;    // the sheet has no page of the index whose steps run
};

HWND RoundRun::Sheet() const
{
    for (HWND wnd : ThreadWindows())
        if (IsDialogWindow(wnd) && IsWindowVisible(wnd) && GetWindow(wnd, GW_OWNER) == m_parent && !IsMessageBox(wnd))
            return wnd;
    return nullptr;
}

HWND RoundRun::CurrentPage() const
{
    HWND sheet = Sheet();
    return sheet ? PropSheet_GetCurrentPageHwnd(sheet) : nullptr;
}

bool RoundRun::Click(int id) const
{
    HWND control = FindControlIn(CurrentPage(), id);
    if (!Usable(control))
        return false;
    SendMessageW(control, BM_CLICK, 0, 0);
    return true;
}

// The user drags a slider: it moves and tells its parent as a trackbar does.
bool RoundRun::Slide(int id, int position) const
{
    HWND slider = FindControlIn(CurrentPage(), id);
    if (!Usable(slider))
        return false;
    LPARAM from = reinterpret_cast<LPARAM>(slider);
    SendMessageW(slider, TBM_SETPOS, TRUE, position);
    SendMessageW(GetParent(slider), WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, position), from);
    SendMessageW(GetParent(slider), WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), from);
    return true;
}

bool RoundRun::Choose(int id, int offset) const
{
    HWND list = FindControlIn(CurrentPage(), id);
    if (!Usable(list))
        return false;
    int count = int(SendMessageW(list, CB_GETCOUNT, 0, 0));
    if (count <= 0)
        return false;
    int current = int(SendMessageW(list, CB_GETCURSEL, 0, 0));
    int next = ((current < 0 ? 0 : current) + offset) % count;
    SendMessageW(list, CB_SETCURSEL, next, 0);
    SendMessageW(GetParent(list), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
    return true;
}

std::set<HWND> RoundRun::Dialogs() const
{
    std::set<HWND> dialogs;
    for (HWND wnd : ThreadWindows())
        if (IsDialogWindow(wnd) && IsWindowVisible(wnd) && !IsMessageBox(wnd))
            dialogs.insert(wnd);
    return dialogs;
}

void RoundRun::AddDialogSteps(Script& script, const std::wstring& name, int button, bool modal,
                              std::function<void(HWND)> inside, int closeButton)
{
    script.Add(L"open " + name, [=] {
        m_dialog = nullptr;
        m_expectDialog = false;
        if (m_noPage)
            return true;
        m_before = Dialogs();
        HWND control = FindControlIn(CurrentPage(), button);
        m_expectDialog = Usable(control);
        if (!m_expectDialog)
            return true;
        // A modal dialog runs its own loop: the click is posted, and the next steps run in
        // that loop. A logo is a static that tells its page of a click.
        if (ClassOf(control) == L"Static")
            PostMessageW(GetParent(control), WM_COMMAND, MAKEWPARAM(button, STN_CLICKED),
                         reinterpret_cast<LPARAM>(control));
        else if (modal)
            PostMessageW(control, BM_CLICK, 0, 0);
        else
            SendMessageW(control, BM_CLICK, 0, 0);
        return true;
    });
    script.Add(L"in " + name, [=] {
        if (!m_expectDialog)
            return true;
        for (HWND wnd : Dialogs())
            if (!m_before.count(wnd))
                m_dialog = wnd;
        if (!m_dialog)
            return false;
        if (g_trace)
            Say(L"dialog \"" + TextOf(m_dialog) + L"\"");
        if (inside)
            inside(m_dialog);
        Settle();
        return true;
    });
    script.Add(L"close " + name, [=] {
        if (!m_dialog || !IsWindow(m_dialog))
            return true;
        NoteFailureTexts(m_dialog);
        HWND close = closeButton ? GetDlgItem(m_dialog, closeButton) : nullptr;
        if (close && IsWindowEnabled(close))
            SendMessageW(close, BM_CLICK, 0, 0);
        else
            PostMessageW(m_dialog, WM_COMMAND, IDCANCEL, 0);
        return true;
    });
    script.Add(L"after " + name, [=] {
        // A modal dialog's loop ends once it took the close; the page's own work after it
        // runs before this step does.
        if (m_dialog && IsWindow(m_dialog) && IsWindowVisible(m_dialog))
            return false;
        Settle();
        return true;
    });
}

// The user's one action on each kind of page, found by a control of its own, and the
// dialogs it opens.
void RoundRun::AddPageSteps(Script& script, int index)
{
    std::wstring page = L"page " + std::to_wstring(index + 1);
    script.Add(L"show " + page, [=] {
        HWND sheet = Sheet();
        HWND tabs = sheet ? PropSheet_GetTabControl(sheet) : nullptr;
        m_noPage = !tabs || index >= int(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0));
        if (!m_noPage)
            SendMessageW(sheet, PSM_SETCURSEL, index, 0);
        Settle();
        return true;
    });
    script.Add(L"act on " + page, [=] {
        if (m_noPage)
            return true;
        HWND current = CurrentPage();
        if (g_trace)
            Say(L"page \"" + TextOf(current) + L"\"");
        auto has = [&](int id) { return FindControlIn(current, id) != nullptr; };
        if (has(IDC_CLOCK_RATES))
            Choose(IDC_CLOCK_RATES, 1);
        else if (has(IDC_JACK_ON))
            Click(SendMessageW(FindControlIn(current, IDC_JACK_ON), BM_GETCHECK, 0, 0) == BST_CHECKED ? IDC_JACK_OFF
                                                                                                    : IDC_JACK_ON);
        else if (has(IDC_HP_SETTING2))
            Click(IDC_HP_SETTING2);
        else if (has(IDC_EXACTBIT_PLAY))
            Click(IDC_EXACTBIT_PLAY);
        else if (has(IDC_SPDIF_OUTPUT))
            Choose(IDC_SPDIF_OUTPUT, 1);
        else if (has(IDC_MICFX_SILENCER)) {
            Click(IDC_MICFX_SILENCER);
            Settle();
            // The microphone test's own button (monitoring on), else its level: its mute is
            // the user's, which the test itself changes while it monitors.
            if (!Click(IDC_MICTEST_MONITOR))
                Slide(IDC_MICTEST_VOLUME, 30);
        } else if (has(IDC_DIGITAL_SPK))
            Click(IDC_DIGITAL_SPK);
        else if (has(IDC_ENC_DTS))
            Click(IDC_ENC_DTS);
        else if (has(IDC_DDL_ENABLE))
            Click(IDC_DDL_ENABLE);
        else if (has(IDC_DTS_ENABLE))
            Click(IDC_DTS_ENABLE);
        else if (has(IDC_HDMI_OFF))
            Click(IDC_HDMI_OFF);
        Settle();
        NoteFailureTexts(current);
        return true;
    });
    // The dialogs of every page that has them; a button the page does not have, or does not
    // offer now, opens nothing.
    auto check = [](int id) {
        return [id](HWND dialog) {
            if (HWND box = GetDlgItem(dialog, id))
                if (IsWindowEnabled(box))
                    SendMessageW(box, BM_CLICK, 0, 0);
        };
    };
    auto choose = [](int id) {
        return [id](HWND dialog) {
            HWND list = GetDlgItem(dialog, id);
            int count = list ? int(SendMessageW(list, CB_GETCOUNT, 0, 0)) : 0;
            if (count <= 0 || !IsWindowEnabled(list))
                return;
            SendMessageW(list, CB_SETCURSEL, count - 1, 0);
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
        };
    };
    AddDialogSteps(script, page + L" map-mode dialog", IDC_DECODER_SMAP, true, check(IDC_SMAP_MODE1), 0);
    AddDialogSteps(script, page + L" Dolby dialog", IDC_DECODER_DOLBY, true, check(IDC_DOLBY_BOOST), 0);
    AddDialogSteps(script, page + L" DTS dialog", IDC_DECODER_DTS, true, check(IDC_DTS_SETTING1_1), 0);
    AddDialogSteps(script, page + L" Dolby logo", IDC_DECODER_DOLBY_LOGO, true, nullptr, 0);
    AddDialogSteps(script, page + L" DTS logo", IDC_DECODER_DTS_LOGO, true, nullptr, 0);
    AddDialogSteps(script, page + L" DTS Interactive output dialog", IDC_ENC_DTS_SETTINGS, false,
                   choose(IDC_DTSIDLG_OUTPUTS), IDC_DTSIDLG_OK);
    AddDialogSteps(script, page + L" Neo:PC dialog", IDC_ENC_NEOPC_SETTINGS, false, check(IDC_NEOPC_ENABLE),
                   IDC_NEOPC_OK);
    AddDialogSteps(script, page + L" DTS page's output dialog", IDC_DTS_OUTPUT_SETTINGS, false,
                   choose(IDC_DTSIDLG_OUTPUTS), IDC_DTSIDLG_OK);
    AddDialogSteps(script, page + L" DTS page's Neo:PC dialog", IDC_DTS_NEOPC_SETTINGS, false, check(IDC_NEOPC_ENABLE),
                   IDC_NEOPC_OK);
    AddDialogSteps(script, page + L" HDMI settings", IDC_HDMI_SETTINGS, false, check(IDC_HDMI_SETTING1),
                   IDC_HDMI_CLOSE);
    // The combined page: Dolby Digital Live in DTS Interactive's place, and its dialog.
    script.Add(L"switch encoders on " + page, [=] {
        if (!m_noPage && Click(IDC_ENC_DDL))
            Settle();
        NoteFailureTexts(CurrentPage());
        return true;
    });
    AddDialogSteps(script, page + L" Dolby Digital Live output dialog", IDC_ENC_DDL_SETTINGS, false,
                   choose(IDC_DDLDLG_OUTPUTS), IDC_DDLDLG_OK);
}

// Every event the device, Core Audio, winmm and the monitoring libraries send the pages,
// changing nothing: while the pages are shown, and once more after they are gone (what a
// component that still holds a sink or callback of the module delivers then must reach
// nothing of the pages).
void FireDeviceEvents()
{
    const struct {
        const wchar_t* target;
        DWORD event, code, value;
    } events[] = {
        {L"exactbitplay@dev", MOXEL_EVENT_EXACTBIT_PLAY, 0, 0},
        {L"dolby@dev", MOXEL_EVENT_DOLBY, 0, 0},
        {L"dts@dev", MOXEL_EVENT_DTS, 0, 0},
        {L"spdifout@dev#0", MOXEL_EVENT_SPDIF_OUT, 0, 0},
        {L"spkspdifout@dev#0", MOXEL_EVENT_SPDIF_OUT, 0, 0},
        {L"spdifin@dev#0", MOXEL_EVENT_SPDIF_IN, 0, 0},
        {L"headphone@spk", MOXEL_EVENT_HEADPHONE, 1, 1},
        {L"speakersex@spk", MOXEL_EVENT_SPEAKERS, 0, 0},
        {L"speakersex@spdif", MOXEL_EVENT_SPEAKERS, 0, 0},
        {L"hdmi@dev", MOXEL_EVENT_HDMI, 0, 1},
        {L"hdmiout@dev#0", MOXEL_EVENT_HDMI_OUTPUT, 0, 0},
        {L"hdmiin@dev#0", MOXEL_EVENT_HDMI_INPUT, 0, 0},
        {L"jacks@dev", MOXEL_EVENT_JACK, 0, 0},
        {L"jack@dev#0", MOXEL_EVENT_JACK, 0, 0},
        {L"ddl@spdif", MOXEL_EVENT_DDL, 0, 0},
        {L"dtsi@spdif", MOXEL_EVENT_DTSI, 0, 0},
        {L"deviceenum", MOXEL_EVENT_MONITOR_STATUS, 0, 0},
        {L"upmix@spdif", MOXEL_EVENT_UPMIX, 0, 0},
        {L"silencer@mic", MOXEL_EVENT_SILENCER, 0, 0},
        {L"pitchshift@mic", MOXEL_EVENT_PITCHSHIFT, 0, 0},
        {L"voxmorph@mic", MOXEL_EVENT_VOXMORPH, MOXEL_CODE_VOXMORPH_CURRENT, 0},
        {L"ambrixenv@mic", MOXEL_EVENT_AMBRIX, 0, 0},
    };
    for (const auto& e : events)
        SimRaiseEvent(e.target, e.event, e.code, e.value);
    Settle();
}

void FireCoreAudioNotifications()
{
    CaSimNotify(CASIM_STATE_CHANGED, L"{sim}.spdif", DEVICE_STATE_ACTIVE, nullptr);
    CaSimNotify(CASIM_PROPERTY_CHANGED, L"{sim}.spdif", 0, nullptr);
    CaSimNotify(CASIM_DEFAULT_CHANGED, L"{sim}.spk", 0, nullptr);
    CaSimNotify(CASIM_DEVICE_ADDED, kMic, 0, nullptr);
    CaSimNotify(CASIM_STATE_CHANGED, kMic, DEVICE_STATE_ACTIVE, nullptr);
    Settle();
}

void FireMonitoringAndVolumes()
{
    PostMessageW(HWND_BROADCAST, kMonitorStatus, 0, 0);
    PostMessageW(HWND_BROADCAST, RegisterWindowMessageW(QZAUDEP_INPUT_MONITOR_MESSAGE), 0, 0);
    float level = 0;
    if (SimGetEndpointAudio(kMic, L"volume", &level))
        SimSetEndpointAudio(kMic, L"volume", level);
    if (SimGetEndpointAudio(kMic, L"outvolume", &level))
        SimSetEndpointAudio(kMic, L"outvolume", level);
    DWORD value = 0;
    if (MixSimGetControl(L"rec", 0x320, &value))
        MixSimSetControl(L"rec", 0x320, value);
    Settle();
}

// The events of a pass, fired while the sheet shows and again after PPUnInit.
const struct {
    const wchar_t* name;
    void (*fire)();
} kEvents[] = {
    {L"device events", FireDeviceEvents},
    {L"Core Audio notifications", FireCoreAudioNotifications},
    {L"monitoring status and volume changes", FireMonitoringAndVolumes},
};

void RoundRun::AddEventSteps(Script& script)
{
    for (const auto& events : kEvents)
        script.Add(events.name, [fire = events.fire] {
            fire();
            return true;
        });
}

std::vector<std::wstring> RoundRun::Run()
{
    std::vector<std::wstring> faults;
    Step(std::wstring(m_round.name) + L": set up");
    CRegApi(HKEY_CURRENT_USER).DeleteKeyTree(kNorvaneKey);
    if (!m_device.UseMicrophone(m_round.microphone) || !SimLoadScenario(kMixers) ||
        (m_round.device && (!SimLoadScenario(kJackless) || !CaSimLoadScenario(kJacklessTopology)))) {
        faults.push_back(L"the demo device could not be set up");
        return faults;
    }
    // The host's objects: the demo device's, or the card's (the host's own references).
    CComRef<IUnknown> cardDevice(m_round.device ? SimGetDevice(m_round.device) : nullptr);
    CComRef<IUnknown> cardEndpoint(m_round.endpoint ? SimGetEndpoint(m_round.endpoint) : nullptr);
    IUnknown* device = m_round.device ? cardDevice.get() : m_device.Device();
    IUnknown* endpoint = m_round.device ? cardEndpoint.get() : m_round.hostEndpoint ? m_device.Endpoint() : nullptr;
    UserSettings before = ReadSettings();
    Held held = ReadHeld();
    g_said = Said();

    Step(L"PPInit");
    BOOL added = PPInit(m_parent, device, endpoint, m_round.flags);
    if (added) {
        Script script;
        // The sheet shows at most one page per flag; the steps of an index it has no page
        // for do nothing.
        for (int i = 0; i < 12; ++i)
            AddPageSteps(script, i);
        AddEventSteps(script);
        script.Add(L"close the sheet", [this] {
            if (HWND sheet = Sheet())
                SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
            return true;
        });
        g_script = &script;
        script.Start(m_driver);
        Step(L"PPDoModal");
        PPDoModal();
        g_script = nullptr;
        // Steps the sheet did not live to run (it closed before) are not run.
    }
    Step(L"after the sheet");
    Settle();
    for (DWORD flag = 1; flag <= 0x800; flag <<= 1) {
        wchar_t name[32];
        swprintf(name, 32, L"PPRestore 0x%lX", static_cast<unsigned long>(flag));
        Step(name);
        BOOL answer = PPRestore(flag, 0, 0);
        if (m_recordRestores)
            m_restores[flag] = answer;
        else if (m_restores.count(flag) && m_restores[flag] != answer)
            g_said.restores |= flag;
        Settle();
    }
    Step(L"PPRemoveAll");
    PPRemoveAll();
    Step(L"PPUnInit");
    PPUnInit();
    Step(L"after PPUnInit");
    if (!Settle())
        faults.push_back(L"the simulator did not come to rest");
    Step(L"events after PPUnInit");
    for (const auto& events : kEvents)
        events.fire();
    CloseMessageBoxes();
    Settle();

    // The system's own window of the thread (its input method) is no window of the module.
    for (HWND wnd : ThreadWindows())
        if (wnd != m_parent && wnd != m_driver && ClassOf(wnd) != L"IME")
            faults.push_back(L"a window is left open: " + ClassOf(wnd) + L" \"" + TextOf(wnd) + L"\"");
    m_device.ReleaseHostObjects();
    cardDevice.Reset();
    cardEndpoint.Reset();
    Settle();
    if (g_trace)
        Say(L"log of the device server and the libraries:\n" + ServerCallLog() + L"log of Core Audio:\n" +
            CaSimCallLog());
    CompareHeld(held, ReadHeld(), &faults);
    CompareSettings(before, ReadSettings(), &faults);
    return faults;
}

// ---- The worker ----

std::wstring Joined(const std::vector<std::wstring>& faults)
{
    std::wstring text;
    for (const std::wstring& fault : faults)
        text += (text.empty() ? L"" : L"; ") + fault;
    return text;
}

} // namespace

int RunSweepWorker(const SweepRange& range)
{
    g_trace = range.trace;
    InitializeCriticalSection(&g_stepLock);
    SetUnhandledExceptionFilter(OnCrash);
    CreateThread(nullptr, 0, Watchdog, nullptr, 0, nullptr);
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
        return 2;

    // This program plays the module: its folder holds the satellites, and its resources the
    // module's logos.
    theApp.m_hInstance = GetModuleHandleW(nullptr);
    if (!theApp.InitInstance()) {
        Say(L"the module's start-up failed");
        return 2;
    }
    g_failureTexts = FailureTexts();
    // The mixer settings of the card without jacks, in the machine's hive.
    CRegApi(HKEY_LOCAL_MACHINE).WriteString(kDigitalSwitchKey, L"DigitalSwitch", L"Digital IO");
    WinmmApi winmm;
    WinmmSimGetApi(&winmm);
    SetWinmmApiForTests(&winmm);

    wchar_t folder[MAX_PATH];
    GetModuleFileNameW(nullptr, folder, MAX_PATH);
    PathRemoveFileSpecW(folder);
    DemoDevice device;
    if (!device.Open(folder)) {
        Say(L"the demo device could not be set up");
        return 2;
    }
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DriverProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"QuennetSweepDriver";
    RegisterClassW(&wc);
    HWND driver = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    HWND parent = CreateWindowExW(0, L"STATIC", L"Sweep host", WS_OVERLAPPED, 40, 40, 200, 80, nullptr, nullptr,
                                  wc.hInstance, nullptr);
    UINT_PTR boxTimer = SetTimer(nullptr, 0, 20, OnBoxTimer);

    std::map<DWORD, BOOL> restores[sizeof(kRounds) / sizeof(kRounds[0])];
    auto runPass = [&](bool first) {
        std::vector<std::wstring> faults;
        for (size_t i = 0; i < sizeof(kRounds) / sizeof(kRounds[0]); ++i)
            for (const std::wstring& fault : RoundRun(kRounds[i], device, parent, driver, restores[i], first).Run())
                faults.push_back(std::wstring(kRounds[i].name) + L": " + fault);
        EndSteps();
        return faults;
    };
    // A first pass in which nothing fails loads what the module loads once per process (the
    // Core Audio server, the monitoring library), so that every pass swept after it makes the
    // same calls whichever K a worker starts at; it also records what PPRestore answers.
    SimSetCallSwitch(SIM_CALLS_PASS, 0);
    g_trace = false;
    std::vector<std::wstring> first = runPass(true);
    g_trace = range.trace;
    if (!first.empty()) {
        Say(L"the pass without a failure was not survived: " + Joined(first));
        return 2;
    }
    int rc = 0;
    for (LONG k = range.first; k <= range.last; k += range.every) {
        g_k = k;
        Say(L"begin " + std::to_wstring(k));
        SimSetCallSwitch((k == 0 ? SIM_CALLS_PASS : range.mode) | (g_trace ? SIM_CALLS_NUMBERED : 0), k);
        DWORD started = GetTickCount();
        std::vector<std::wstring> faults = runPass(false);
        Say(L"calls " + std::to_wstring(k) + L" " + std::to_wstring(SimCallOrdinal()) + L" " +
            std::to_wstring(GetTickCount() - started));
        if (!faults.empty()) {
            Say(L"pass " + std::to_wstring(k) + L" fail " + Joined(faults) + L" | " + SwitchedCall());
            rc = 1;
            break;
        }
        Say(L"pass " + std::to_wstring(k) + L" ok");
        if (range.every <= 0)
            break;
    }
    SimSetCallSwitch(SIM_CALLS_PASS, 0);
    KillTimer(nullptr, boxTimer);
    DestroyWindow(parent);
    DestroyWindow(driver);
    SetWinmmApiForTests(nullptr);
    device.WaitIdle();
    device.Close();
    CRegApi(HKEY_CURRENT_USER).DeleteKeyTree(kNorvaneKey);
    CRegApi(HKEY_LOCAL_MACHINE).DeleteKeyTree(L"SOFTWARE\\QuennetSweep");
    WaitForStartedThreads(5000);
    return rc;
}
