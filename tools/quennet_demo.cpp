// Demo host: does what the module's host application does, on the simulated device.
//
//   quennet_demo [--flags HEX] [--lang LANGID] [--screenshot DIR] [--noshow] [--dtsonly]
//                [--rounds N]
//
// Initialises COM, loads Quennet.dll from its own folder, prints the Windows version it runs
// under (as GetVersionExW reports it to the module), optionally switches the language,
// calls PPInit with a parent window, the simulated device and endpoint objects and the flags
// (default FFF: every page bit), shows the sheet with PPDoModal, then PPRemoveAll, PPUnInit
// and unloads the module. The module is known only through its exports.
//
// With --screenshot it shows each page in turn and saves DIR\page-N.png per page; then, as a
// user would, it presses the encoder page's buttons that open the Dolby Digital Live and DTS
// Interactive output dialogs and the DTS Neo:PC dialog (switching the encoder that each needs
// on first, and Neo:PC on in its dialog), saves DIR\dialog-ddl.png, dialog-dtsi.png and
// dialog-neopc.png, closes each with its OK button and closes the sheet by itself (PPRestore
// then switches the encoding off again). Then it shows the microphone effects page alone with
// each of its three microphone tests, on a device set up for each, and saves
// DIR\mic-effects-loopback.png, mic-effects-coreaudio.png and mic-effects-winmm.png. --noshow
// sets the machine's "NoShow" switch (the speaker list hidden) while the demo runs. --dtsonly
// gives the device DTS Interactive as its only real-time encoder, so that the DTS Interactive
// page takes the encoder's place (its output and Neo:PC dialogs are shot the same way).
//
// --rounds N shows nothing to the user: it does N times what a host does that shows the pages
// in a sheet of its own (PPInit, every page of the flags in a host sheet made from the
// PPGetPage descriptions, PPUnInit) and prints what the process holds after each round, GDI
// objects, heap blocks and private memory, and what one round adds on average after the
// second (the simulators' call logs are emptied after each round, so that only what the
// process keeps counts).
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <psapi.h>
#include <shlwapi.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "resources/resource.h"
#include "tools/DemoDevice.h"
#include "tools/GdiObjects.h"
#include "tools/HostSheet.h"
#include "tools/ModuleExports.h"
#include "tools/ProcessHeaps.h"
#include "tools/Screenshot.h"

namespace {

// Every page bit. The encoder family shows the combined encoder page on the demo device, or
// the DTS Interactive page in its place with --dtsonly.
const DWORD kDefaultFlags = 0xFFF;
const DWORD kEncoderFamily = 0x40;

struct Options {
    DWORD flags = kDefaultFlags;
    LANGID language = 0;
    std::wstring screenshotDir;
    bool noShow = false;
    bool dtsOnly = false;
    int rounds = 0;
};

const UINT_PTR kShotTimer = 1;

// A dialog the user opens from a page of the sheet: the page is the one with the button; the
// encoder the dialog needs is switched on first (a radio clicked, or a check box checked);
// inside, one control is clicked before the screenshot (0: none), then its OK button closes
// it. A page that the sheet lacks, or that hides the button, is passed over.
struct DialogShot {
    const wchar_t* file;
    int prepare;
    int button;
    int inside;
    int ok;
};

const DialogShot kDialogShots[] = {
    // The combined encoder page.
    {L"dialog-ddl.png", IDC_ENC_DDL, IDC_ENC_DDL_SETTINGS, 0, IDC_DDLDLG_OK},
    {L"dialog-dtsi.png", IDC_ENC_DTS, IDC_ENC_DTS_SETTINGS, 0, IDC_DTSIDLG_OK},
    {L"dialog-neopc.png", IDC_ENC_DTS, IDC_ENC_NEOPC_SETTINGS, IDC_NEOPC_ENABLE, IDC_NEOPC_OK},
    // The DTS Interactive page of DTS-only hardware.
    {L"dialog-dtsi.png", IDC_DTS_ENABLE, IDC_DTS_OUTPUT_SETTINGS, 0, IDC_DTSIDLG_OK},
    {L"dialog-neopc.png", IDC_DTS_ENABLE, IDC_DTS_NEOPC_SETTINGS, IDC_NEOPC_ENABLE, IDC_NEOPC_OK},
};

// What the screenshot timer does next, inside the sheet's modal loop.
enum class ShotStep { Pages, Prepare, Open, Inside, Capture, Close };

struct ShotState {
    std::wstring dir;
    std::wstring name;  // of the one page's file; empty: page-N.png
    bool dialogs = false;  // the dialogs are shot after the pages
    ShotStep step = ShotStep::Pages;
    int page = 0;       // page to capture next
    int shot = 0;       // dialog to shoot next (kDialogShots)
    HWND dialog = nullptr;
    int settle = 0;     // timer ticks to wait before the next step
    int waited = 0;     // ticks a dialog was looked for
    int saved = 0;
    bool failed = false;
} g_shots;

// Ticks a step waits for a dialog to come up before the shot is given up.
const int kDialogTicks = 10;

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
        else if (arg == L"--rounds" && hasValue && (options.rounds = _wtoi(argv[++i])) > 0)
            continue;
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

// The page of the sheet that holds the control, and its index; NULL when no page has it.
HWND PageWith(HWND sheet, int control, int pages, int* index)
{
    for (int i = 0; i < pages; ++i) {
        HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_INDEXTOHWND, i, 0));
        if (page && GetDlgItem(page, control)) {
            *index = i;
            return page;
        }
    }
    return nullptr;
}

// Saves the window's picture as DIR\name.
void Save(HWND wnd, const wchar_t* name)
{
    wchar_t path[MAX_PATH];
    PathCombineW(path, g_shots.dir.c_str(), name);
    if (CaptureWindow(wnd, path)) {
        ++g_shots.saved;
        wprintf(L"saved %ls\n", path);
    } else {
        g_shots.failed = true;
        wprintf(L"could not save %ls\n", path);
    }
}

// Paints the window as the active window it is: without a window manager Wine activates a
// window before it makes it the foreground window and leaves its caption painted inactive.
void PaintActive(HWND wnd)
{
    SetForegroundWindow(wnd);
    if (GetForegroundWindow() == wnd)
        SendMessageW(wnd, WM_NCACTIVATE, TRUE, 0);
    RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void Click(HWND window, int control)
{
    SendMessageW(GetDlgItem(window, control), BM_CLICK, 0, 0);
}

// Goes on with the next dialog after settle ticks; true.
bool NextDialog(int settle)
{
    ++g_shots.shot;
    g_shots.step = ShotStep::Prepare;
    g_shots.dialog = nullptr;
    g_shots.settle = settle;
    return true;
}

// One step of the dialogs' shots; false once they are done.
bool ShootDialogs(HWND sheet, int pages)
{
    const int count = int(sizeof(kDialogShots) / sizeof(kDialogShots[0]));
    int index = 0;
    HWND page = nullptr;
    while (g_shots.shot < count && !(page = PageWith(sheet, kDialogShots[g_shots.shot].button, pages, &index)))
        ++g_shots.shot;
    if (g_shots.shot >= count)
        return false;
    const DialogShot& shot = kDialogShots[g_shots.shot];
    switch (g_shots.step) {
    case ShotStep::Pages:
    case ShotStep::Prepare:
        SendMessageW(sheet, PSM_SETCURSEL, index, 0);
        if (SendMessageW(GetDlgItem(page, shot.prepare), BM_GETCHECK, 0, 0) != BST_CHECKED)
            Click(page, shot.prepare);
        g_shots.step = ShotStep::Open;
        g_shots.settle = 2;
        return true;
    case ShotStep::Open:
        // A page that offers no such dialog on this device hides its button.
        if (!IsWindowVisible(GetDlgItem(page, shot.button)))
            return NextDialog(0);
        if (!IsWindowEnabled(GetDlgItem(page, shot.button))) {
            wprintf(L"%ls: the button that opens the dialog is disabled.\n", shot.file);
            g_shots.failed = true;
            return NextDialog(0);
        }
        Click(page, shot.button);
        g_shots.step = ShotStep::Inside;
        g_shots.waited = 0;
        g_shots.settle = 2;
        return true;
    case ShotStep::Inside:
        g_shots.dialog = FindDialogWith(sheet, shot.ok);
        if (!g_shots.dialog) {
            if (++g_shots.waited < kDialogTicks)
                return true;
            wprintf(L"%ls: the dialog did not come up.\n", shot.file);
            g_shots.failed = true;
            return NextDialog(0);
        }
        if (shot.inside)
            Click(g_shots.dialog, shot.inside);
        PaintActive(g_shots.dialog);
        g_shots.step = ShotStep::Capture;
        g_shots.settle = 2;
        return true;
    case ShotStep::Capture:
        Save(g_shots.dialog, shot.file);
        g_shots.step = ShotStep::Close;
        return true;
    case ShotStep::Close:
        if (IsWindow(g_shots.dialog))
            Click(g_shots.dialog, shot.ok);
        return NextDialog(1);
    }
    return false;
}

// Runs inside the sheet's modal loop: selects each page, lets it paint, saves it; then the
// dialogs; then closes the sheet with its OK button.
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
    if (g_shots.step == ShotStep::Pages && g_shots.page < pages) {
        if (SendMessageW(tabs, TCM_GETCURSEL, 0, 0) != g_shots.page) {
            SendMessageW(sheet, PSM_SETCURSEL, g_shots.page, 0);
            g_shots.settle = 2;
            return;
        }
        PaintActive(sheet);
        wchar_t name[64];
        if (g_shots.name.empty())
            swprintf(name, 64, L"page-%d.png", g_shots.page + 1);
        else
            swprintf(name, 64, L"%ls", g_shots.name.c_str());
        Save(sheet, name);
        ++g_shots.page;
        g_shots.settle = 1;
        return;
    }
    if (g_shots.dialogs && ShootDialogs(sheet, pages))
        return;
    KillTimer(parent, kShotTimer);
    SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
}

// Shows the sheet and shoots it; whether every shot was saved. The counts of earlier shots
// are kept.
bool ShootSheet(const ModuleExports& pp, HWND parent, const wchar_t* name, bool dialogs)
{
    ShotState shots;
    shots.dir = g_shots.dir;
    shots.saved = g_shots.saved;
    shots.name = name ? name : L"";
    shots.dialogs = dialogs;
    int before = shots.saved;
    g_shots = shots;
    SetTimer(parent, kShotTimer, 300, ShotTimer);
    pp.doModal();
    return !g_shots.failed && g_shots.saved > before;
}

// The microphone effects page alone, once with each microphone test, one screenshot each.
bool ShootMicrophoneTests(const ModuleExports& pp, HWND parent, DemoDevice& device)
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
        ok = ShootSheet(pp, parent, round.name, false) && ok;
        pp.removeAll();
        pp.unInit();
    }
    return ok;
}

void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// The memory committed to the process alone (what Windows calls its private bytes; Wine
// reports it as the page-file usage).
SIZE_T PrivateBytes()
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
    return counters.PagefileUsage;
}

// Rounds of a host that shows the pages in its own sheet; what stays behind after each. The
// first two rounds make what a process makes once (window classes, cached fonts and brushes,
// the heaps' first growth): what a round adds is measured from the second round on.
int RunRounds(const ModuleExports& pp, HWND parent, DemoDevice& device, DWORD flags, int rounds)
{
    const int kBaseRound = 2;
    DWORD baseGdi = 0;
    HeapUse baseHeap;
    SIZE_T baseBytes = 0;
    for (int round = 1; round <= rounds; ++round) {
        if (!pp.init(parent, device.Device(), device.Endpoint(), flags)) {
            wprintf(L"No page was added: the module offers no page for flags 0x%lX on this device.\n", flags);
            return 1;
        }
        {
            HostSheet sheet = ShowHostSheet(pp.getPage, flags, L"Quennet demo host sheet");
            for (DWORD flag : sheet.flags) {
                SelectHostPage(sheet, flag);
                Pump();
            }
            if (sheet.window)
                DestroyWindow(sheet.window);
        }
        pp.removeAll();
        pp.unInit();
        device.WaitIdle();
        device.ForgetCalls();
        Pump();
        DWORD gdi = GdiObjectCount();
        HeapUse heap = ProcessHeapUse();
        SIZE_T bytes = PrivateBytes();
        wprintf(L"round %d: %lu GDI objects, %lu heap blocks of %lu bytes, %lu KiB private\n", round, gdi,
                heap.blocks, static_cast<unsigned long>(heap.bytes), static_cast<unsigned long>(bytes / 1024));
        if (round == kBaseRound) {
            baseGdi = gdi;
            baseHeap = heap;
            baseBytes = bytes;
        }
    }
    if (rounds > kBaseRound) {
        const double after = rounds - kBaseRound;
        HeapUse heap = ProcessHeapUse();
        wprintf(L"each round after the second: %+.2f GDI objects, %+.1f heap blocks of %+.1f bytes, %+.1f KiB "
                L"private\n",
                (double(GdiObjectCount()) - double(baseGdi)) / after, (double(heap.blocks) - double(baseHeap.blocks)) / after,
                (double(heap.bytes) - double(baseHeap.bytes)) / after,
                (double(PrivateBytes()) - double(baseBytes)) / 1024.0 / after);
    }
    return 0;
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
    ModuleExports pp;
    if (!pp.Bind(module)) {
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
    if (options.rounds > 0) {
        result = RunRounds(pp, parent, device, options.flags, options.rounds);
    } else if (!pp.init(parent, device.Device(), device.Endpoint(), options.flags)) {
        wprintf(L"No page was added: the module offers no page for flags 0x%lX on this device.\n",
                options.flags);
    } else if (!options.screenshotDir.empty()) {
        CreateDirectoryW(options.screenshotDir.c_str(), nullptr);
        g_shots = ShotState();
        g_shots.dir = options.screenshotDir;
        if (!ShootSheet(pp, parent, nullptr, true))
            result = 1;
        // The dialogs switched an encoder on; the host puts the device's settings back.
        pp.restore(kEncoderFamily, 0, 0);
    } else {
        pp.doModal();
    }
    if (options.rounds == 0) {
        pp.removeAll();
        pp.unInit();
    }
    if (options.rounds == 0 && !options.screenshotDir.empty()) {
        if (!ShootMicrophoneTests(pp, parent, device))
            result = 1;
        wprintf(L"%d screenshot(s) in %ls\n", g_shots.saved, options.screenshotDir.c_str());
    }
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
        wprintf(L"usage: quennet_demo [--flags HEX] [--lang LANGID] [--screenshot DIR] [--noshow] [--dtsonly]"
                L" [--rounds N]\n");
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
