// Demo of the encoder output dialogs, on the simulated device:
//
//   quennet_dialogs [--screenshot DIR] [--noshow]
//
// The two dialogs open from the encoder pages' settings buttons; this program opens them the
// way those pages do, without the pages: it builds the module's code in, takes its dialogs and
// strings from the en-US satellite beside it, makes an encoder model of the demo device and
// its S/PDIF output (both encoders asked for) and opens the Dolby Digital Live output dialog and the DTS Interactive
// output dialog with the device, that output and the model. It waits until the user has
// closed both. With --screenshot it saves DIR\dialog-ddl.png and DIR\dialog-dtsi.png and
// closes them by itself. --noshow sets the machine's "NoShow" switch while it runs.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <shlwapi.h>

#include <cstdio>
#include <memory>
#include <string>

#include "afxwin.h"
#include "device/encoder/Encoder.h"
#include "pages/DDLDlg.h"
#include "pages/DTSInteractiveDlg.h"
#include "resources/resource.h"
#include "tools/DemoDevice.h"
#include "tools/Screenshot.h"

namespace {

struct Dialog {
    const wchar_t* name;  // of its screenshot
    UINT templateId;
    std::unique_ptr<CEncoderOutputDlg> dialog;
};

void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Lets the windows paint and the posted refreshes run.
void Settle()
{
    for (int i = 0; i < 5; ++i) {
        Pump();
        Sleep(60);
    }
}

bool Shown(const Dialog& dialog)
{
    HWND wnd = dialog.dialog->GetSafeHwnd();
    return wnd && IsWindowVisible(wnd);
}

int Run(const std::wstring& screenshotDir, bool noShow)
{
    wchar_t folder[MAX_PATH];
    GetModuleFileNameW(nullptr, folder, MAX_PATH);
    PathRemoveFileSpecW(folder);
    wchar_t path[MAX_PATH];
    PathCombineW(path, folder, L"en-US\\Quennet.dll.mui");
    HMODULE satellite = LoadLibraryW(path);
    if (!satellite) {
        wprintf(L"The en-US satellite could not be loaded from %ls.\n", path);
        return 2;
    }
    AfxSetResourceHandle(satellite);
    // The logos come from the application's instance: this program carries them.
    auto app = std::make_unique<CWinApp>(L"quennet_dialogs");
    app->m_hInstance = GetModuleHandleW(nullptr);

    int result = 0;
    {
        DemoDevice device;
        // The owner pages hand the dialogs the output that carries the encoded stream.
        if (!device.Open(folder, noShow, L"spdif")) {
            wprintf(L"The simulated device could not be set up.\n");
            result = 2;
        } else {
            CEncoder model;
            model.SetDevices(device.Device(), device.Endpoint());
            DWORD found = model.Init(ENCODER_BOTH);
            wprintf(L"Encoder model: %lu\n", found);
            Dialog dialogs[] = {
                {L"dialog-ddl.png", IDD_DDL_OUTPUT, std::make_unique<CDDLDlg>()},
                {L"dialog-dtsi.png", IDD_DTSI_OUTPUT, std::make_unique<CDTSInteractiveDlg>()},
            };
            int x = 40;
            for (Dialog& d : dialogs) {
                if (!d.dialog->Init(device.Device(), device.Endpoint(), &model) || !d.dialog->Create(d.templateId)) {
                    wprintf(L"%ls: the dialog could not be opened.\n", d.name);
                    result = 1;
                    continue;
                }
                d.dialog->SetWindowPos(nullptr, x, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
                d.dialog->ShowWindow(SW_SHOW);
                x += 420;
            }
            Settle();
            if (!screenshotDir.empty()) {
                CreateDirectoryW(screenshotDir.c_str(), nullptr);
                for (Dialog& d : dialogs) {
                    if (!Shown(d))
                        continue;
                    HWND wnd = d.dialog->GetSafeHwnd();
                    SetForegroundWindow(wnd);
                    SendMessageW(wnd, WM_NCACTIVATE, TRUE, 0);
                    RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
                    Settle();
                    PathCombineW(path, screenshotDir.c_str(), d.name);
                    if (CaptureWindow(wnd, path)) {
                        wprintf(L"saved %ls\n", path);
                    } else {
                        wprintf(L"could not save %ls\n", path);
                        result = 1;
                    }
                }
            } else {
                // Until the user has closed both.
                while (Shown(dialogs[0]) || Shown(dialogs[1])) {
                    MsgWaitForMultipleObjects(0, nullptr, FALSE, 200, QS_ALLINPUT);
                    Pump();
                }
            }
            for (Dialog& d : dialogs) {
                d.dialog->DestroyWindow();
                d.dialog.reset();
            }
        }
        Settle();
    }
    app.reset();
    AfxSetResourceHandle(GetModuleHandleW(nullptr));
    FreeLibrary(satellite);
    return result;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    setvbuf(stdout, nullptr, _IONBF, 0);
    std::wstring screenshotDir;
    bool noShow = false;
    for (int i = 1; i < argc; ++i) {
        std::wstring arg = argv[i];
        if (arg == L"--screenshot" && i + 1 < argc) {
            screenshotDir = argv[++i];
        } else if (arg == L"--noshow") {
            noShow = true;
        } else {
            wprintf(L"usage: quennet_dialogs [--screenshot DIR] [--noshow]\n");
            return 2;
        }
    }
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        wprintf(L"COM could not be initialised.\n");
        return 2;
    }
    int rc = Run(screenshotDir, noShow);
    CoUninitialize();
    return rc;
}
