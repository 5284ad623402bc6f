// Demo host: does what the module's host application does, on the simulated device.
//
//   quennet_demo [--flags HEX] [--lang LANGID] [--screenshot DIR] [--noshow] [--dtsonly]
//
// Initialises COM, loads Quennet.dll from its own folder, prints the Windows version it runs
// under (as GetVersionExW reports it to the module), optionally switches the language,
// calls PPInit with a parent window, the simulated device and endpoint objects and the flags
// (default FFF: every page bit),
// shows the sheet with PPDoModal, then PPRemoveAll, PPUnInit
// and unloads the module. With --screenshot it shows each page in turn, saves DIR\page-N.png
// per page and closes the sheet by itself; then it shows the microphone effects page alone
// with each of its three microphone tests, on a device set up for each, and saves
// DIR\mic-effects-loopback.png, mic-effects-coreaudio.png and mic-effects-winmm.png. --noshow
// sets the machine's "NoShow" switch (the speaker list hidden) while the demo runs. --dtsonly
// gives the device DTS Interactive as its only real-time encoder, so that the DTS Interactive
// page takes the encoder's place.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <shlwapi.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "host/pagehost.h"
#include "tools/DemoDevice.h"
#include "tools/ProcAddress.h"
#include "tools/Screenshot.h"

namespace {

struct Exports {
    PFN_PPInit init = nullptr;
    PFN_PPDoModal doModal = nullptr;
    PFN_PPRemoveAll removeAll = nullptr;
    PFN_PPSetLanguage setLanguage = nullptr;
    PFN_PPUnInit unInit = nullptr;
};

// Every page bit. The encoder family shows the combined encoder page on the demo device, or
// the DTS Interactive page in its place with --dtsonly.
const DWORD kDefaultFlags = 0xFFF;

struct Options {
    DWORD flags = kDefaultFlags;
    LANGID language = 0;
    std::wstring screenshotDir;
    bool noShow = false;
    bool dtsOnly = false;
};

const UINT_PTR kShotTimer = 1;

struct ShotState {
    std::wstring dir;
    std::wstring name;  // of the one page's file; empty: page-N.png
    int page = 0;       // page to capture next
    int settle = 0;     // timer ticks to wait before capturing
    int saved = 0;
    bool failed = false;
} g_shots;

bool ParseOptions(int argc, wchar_t** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        std::wstring arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == L"--flags" && hasValue)
            options.flags = wcstoul(argv[++i], nullptr, 16);
        else if (arg == L"--lang" && hasValue)
            options.language = LANGID(wcstoul(argv[++i], nullptr, 0));
        else if (arg == L"--screenshot" && hasValue)
            options.screenshotDir = argv[++i];
        else if (arg == L"--noshow")
            options.noShow = true;
        else if (arg == L"--dtsonly")
            options.dtsOnly = true;
        else
            return false;
    }
    return true;
}

// The module's sheet is the visible dialog window owned by our parent window.
struct SheetSearch {
    HWND parent;
    HWND found;
};

BOOL CALLBACK MatchSheet(HWND wnd, LPARAM lp)
{
    auto* search = reinterpret_cast<SheetSearch*>(lp);
    wchar_t cls[16] = {};
    GetClassNameW(wnd, cls, 16);
    if (wcscmp(cls, L"#32770") == 0 && IsWindowVisible(wnd) && GetWindow(wnd, GW_OWNER) == search->parent) {
        search->found = wnd;
        return FALSE;
    }
    return TRUE;
}

HWND FindSheet(HWND parent)
{
    SheetSearch search = {parent, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), MatchSheet, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Runs inside the sheet's modal loop: selects each page, lets it paint, saves it, then closes
// the sheet with its OK button.
void CALLBACK ShotTimer(HWND parent, UINT, UINT_PTR, DWORD)
{
    HWND sheet = FindSheet(parent);
    if (!sheet)
        return;
    if (g_shots.settle > 0) {
        --g_shots.settle;
        return;
    }
    HWND tabs = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
    int pages = tabs ? int(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0)) : 0;
    if (pages == 0) {
        // A sheet whose pages could not be made closes neither on OK nor on WM_CLOSE under
        // Wine: end it here, or the demo would never return.
        wprintf(L"The sheet shows no page.\n");
        g_shots.failed = true;
        KillTimer(parent, kShotTimer);
        DestroyWindow(sheet);
        return;
    }
    if (g_shots.page < pages) {
        if (SendMessageW(tabs, TCM_GETCURSEL, 0, 0) != g_shots.page) {
            SendMessageW(sheet, PSM_SETCURSEL, g_shots.page, 0);
            g_shots.settle = 2;
            return;
        }
        // Without a window manager Wine activates the sheet before it makes it the foreground
        // window and leaves the caption painted inactive; paint it as the active caption it is.
        if (GetForegroundWindow() == sheet)
            SendMessageW(sheet, WM_NCACTIVATE, TRUE, 0);
        RedrawWindow(sheet, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
        wchar_t name[64];
        if (g_shots.name.empty())
            swprintf(name, 64, L"page-%d.png", g_shots.page + 1);
        else
            swprintf(name, 64, L"%ls", g_shots.name.c_str());
        wchar_t path[MAX_PATH];
        PathCombineW(path, g_shots.dir.c_str(), name);
        if (CaptureWindow(sheet, path)) {
            ++g_shots.saved;
            wprintf(L"saved %ls\n", path);
        } else {
            g_shots.failed = true;
            wprintf(L"could not save %ls\n", path);
        }
        ++g_shots.page;
        g_shots.settle = 1;
        return;
    }
    KillTimer(parent, kShotTimer);
    SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
}

// The microphone effects page alone, once with each microphone test, one screenshot each.
bool ShootMicrophoneTests(const Exports& pp, HWND parent, DemoDevice& device)
{
    const struct {
        DemoDevice::MicTest test;
        const wchar_t* name;
    } rounds[] = {
        {DemoDevice::MicTest::Loopback, L"mic-effects-loopback.png"},
        {DemoDevice::MicTest::CoreAudio, L"mic-effects-coreaudio.png"},
        {DemoDevice::MicTest::Winmm, L"mic-effects-winmm.png"},
    };
    const DWORD kMicEffectsPage = 0x800;
    bool ok = true;
    for (const auto& round : rounds) {
        if (!device.UseMicrophone(round.test) || !pp.init(parent, device.Device(), device.Endpoint(), kMicEffectsPage)) {
            wprintf(L"The microphone effects page for %ls could not be made.\n", round.name);
            ok = false;
            continue;
        }
        std::wstring dir = g_shots.dir;
        int saved = g_shots.saved;
        g_shots = ShotState();
        g_shots.dir = dir;
        g_shots.name = round.name;
        SetTimer(parent, kShotTimer, 300, ShotTimer);
        pp.doModal();
        ok = ok && !g_shots.failed && g_shots.saved == 1;
        g_shots.saved += saved;
        pp.removeAll();
        pp.unInit();
    }
    return ok;
}

int Run(const Options& options)
{
    wchar_t folder[MAX_PATH];
    GetModuleFileNameW(nullptr, folder, MAX_PATH);
    PathRemoveFileSpecW(folder);
    wchar_t modulePath[MAX_PATH];
    PathCombineW(modulePath, folder, L"Quennet.dll");

    DemoDevice device;
    if (!device.Open(folder, options.noShow, L"spk", options.dtsOnly)) {
        wprintf(L"The simulated device could not be set up; the module gets no device objects.\n");
    }

    HMODULE module = LoadLibraryW(modulePath);
    if (!module) {
        wprintf(L"Quennet.dll could not be loaded from %ls (error %lu).\n", folder, GetLastError());
        return 2;
    }
    Exports pp;
    pp.init = ProcAddress<PFN_PPInit>(module, "PPInit");
    pp.doModal = ProcAddress<PFN_PPDoModal>(module, "PPDoModal");
    pp.removeAll = ProcAddress<PFN_PPRemoveAll>(module, "PPRemoveAll");
    pp.setLanguage = ProcAddress<PFN_PPSetLanguage>(module, "PPSetLanguage");
    pp.unInit = ProcAddress<PFN_PPUnInit>(module, "PPUnInit");
    if (!pp.init || !pp.doModal || !pp.removeAll || !pp.setLanguage || !pp.unInit) {
        wprintf(L"Quennet.dll lacks one of its exports.\n");
        FreeLibrary(module);
        return 2;
    }

    OSVERSIONINFOW version = {};
    version.dwOSVersionInfoSize = sizeof(version);
    if (GetVersionExW(&version))
        wprintf(L"Windows version %lu.%lu\n", version.dwMajorVersion, version.dwMinorVersion);

    if (options.language)
        pp.setLanguage(options.language);

    HWND parent = CreateWindowExW(0, L"STATIC", L"Quennet demo host", WS_OVERLAPPED, 40, 40, 200, 80,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    int result = 0;
    if (!pp.init(parent, device.Device(), device.Endpoint(), options.flags)) {
        wprintf(L"No page was added: the module offers no page for flags 0x%lX on this device.\n",
                options.flags);
    } else if (!options.screenshotDir.empty()) {
        CreateDirectoryW(options.screenshotDir.c_str(), nullptr);
        g_shots.dir = options.screenshotDir;
        SetTimer(parent, kShotTimer, 300, ShotTimer);
        pp.doModal();
        wprintf(L"%d screenshot(s) in %ls\n", g_shots.saved, options.screenshotDir.c_str());
        result = g_shots.failed || g_shots.saved == 0 ? 1 : 0;
    } else {
        pp.doModal();
    }
    pp.removeAll();
    pp.unInit();
    if (!options.screenshotDir.empty() && !ShootMicrophoneTests(pp, parent, device))
        result = 1;
    DestroyWindow(parent);
    // The server still holds the module's sinks for a moment after PPUnInit: unloading the
    // module before it lets go of them would leave it calling into freed code.
    device.WaitIdle();
    FreeLibrary(module);
    device.Close();
    return result;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    // Progress shows as it happens, also when the output goes to a pipe.
    setvbuf(stdout, nullptr, _IONBF, 0);
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        wprintf(L"usage: quennet_demo [--flags HEX] [--lang LANGID] [--screenshot DIR] [--noshow] [--dtsonly]\n");
        return 2;
    }
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    if (FAILED(CoInitialize(nullptr))) {
        wprintf(L"COM could not be initialised.\n");
        return 2;
    }
    int rc = Run(options);
    CoUninitialize();
    return rc;
}
