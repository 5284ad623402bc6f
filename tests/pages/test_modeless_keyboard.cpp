// The keyboard in the module's modeless dialogs while the module's own sheet runs: its modal
// loop hands the dialog manager the sheet's messages alone, yet Tab and Esc work in every
// dialog that the pages open.
#include "EncoderPageTest.h"

#include <commctrl.h>

#include "host/PageRegistry.h"
#include "host/QuennetApp.h"
#include "host/SettingsPPS.h"
#include "host/pagehost.h"
#include "resources/resource.h"
#include "tests/common/WindowText.h"

namespace {

struct DialogCase {
    const char* name;
    DWORD flag;      // the page that opens the dialog
    int button;      // the page's button that opens it
    int dialogItem;  // a control by which the dialog is known
};

// What the timer inside the sheet's loop did and saw.
struct KeyboardRun {
    const DialogCase* dialogCase = nullptr;
    int step = 0;
    int ticks = 0;
    HWND sheet = nullptr;
    HWND dialog = nullptr;
    HWND tabTarget = nullptr;  // where Tab should take the focus
    bool opened = false;
    bool tabbed = false;
    bool cancelled = false;
} g_run;

BOOL CALLBACK FindOpenedDialog(HWND wnd, LPARAM)
{
    if (!IsWindowVisible(wnd) || !GetDlgItem(wnd, g_run.dialogCase->dialogItem))
        return TRUE;
    g_run.dialog = wnd;
    return FALSE;
}

// A key queued for the window with the focus, as the keyboard sends it.
void PressKey(UINT key)
{
    HWND focus = GetFocus();
    PostMessageW(focus, WM_KEYDOWN, key, 1);
    PostMessageW(focus, WM_KEYUP, key, LPARAM(0xC0000001));
}

// One step a tick: open the dialog from its page and press Tab; see where the focus went and
// press Esc; see whether the dialog went, and close the sheet. A sheet that has not closed
// after many ticks is closed all the same.
void CALLBACK DriveTheSheet(HWND, UINT, UINT_PTR, DWORD)
{
    KeyboardRun& run = g_run;
    if (++run.ticks > 60) {
        if (run.dialog)
            PostMessageW(run.dialog, WM_CLOSE, 0, 0);
        if (run.sheet)
            PostMessageW(run.sheet, WM_COMMAND, IDOK, 0);
        return;
    }
    switch (run.step) {
    case 0: {
        run.sheet = FindThreadSheet();
        if (!run.sheet)
            return;
        CPropertyPage* page = pages::PageOf(run.dialogCase->flag);
        if (!page)
            return;
        PropSheet_SetCurSel(run.sheet, nullptr, theApp.m_pSheet->GetPageIndex(page));
        HWND pageWindow = PropSheet_GetCurrentPageHwnd(run.sheet);
        HWND button = GetDlgItem(pageWindow, run.dialogCase->button);
        SendMessageW(pageWindow, WM_COMMAND, MAKEWPARAM(run.dialogCase->button, BN_CLICKED), LPARAM(button));
        EnumThreadWindows(GetCurrentThreadId(), FindOpenedDialog, 0);
        run.opened = run.dialog != nullptr;
        if (!run.opened) {
            run.step = 3;
            return;
        }
        HWND first = GetNextDlgTabItem(run.dialog, nullptr, FALSE);
        SetFocus(first);
        run.tabTarget = GetNextDlgTabItem(run.dialog, GetFocus(), FALSE);
        PressKey(VK_TAB);
        run.step = 1;
        return;
    }
    case 1:
        run.tabbed = run.tabTarget && GetFocus() == run.tabTarget;
        PressKey(VK_ESCAPE);
        run.step = 2;
        return;
    case 2:
        run.cancelled = !IsWindowVisible(run.dialog);
        run.step = 3;
        return;
    default:
        PostMessageW(run.sheet, WM_COMMAND, IDOK, 0);
        return;
    }
}

class ModelessKeyboard : public EncoderPageTest {};

TEST_F(ModelessKeyboard, TabAndEscWorkInEachDialogOverTheModulesSheet)
{
    const DialogCase cases[] = {
        {"Dolby Digital Live output", 0x40, IDC_ENC_DDL_SETTINGS, IDC_DDLDLG_OUTPUTS},
        {"DTS Interactive output", 0x40, IDC_ENC_DTS_SETTINGS, IDC_DTSIDLG_OUTPUTS},
        {"DTS Neo:PC", 0x40, IDC_ENC_NEOPC_SETTINGS, IDC_NEOPC_ENABLE},
        {"HDMI settings", 0x200, IDC_HDMI_SETTINGS, IDC_HDMI_APPLY_SPEAKERS},
    };
    for (const DialogCase& c : cases) {
        // Both encoders, DTS Interactive on the S/PDIF output (so that Neo:PC is offered), and
        // an HDMI output.
        EncoderScenario scenario;
        scenario.digitalNodeTypes = false;
        scenario.monitoring = false;
        scenario.more = L"feature dev hdmi out0.modes=0,1 out0.mode=1 out0.setting1=1 out0.setting2=0\n";
        Load(scenario);
        ASSERT_TRUE(SimSetValue(L"dtsi@spdif", L"on", L"1"));
        ASSERT_TRUE(PPInit(nullptr, m_device, m_endpoint, 0x40 | 0x200)) << c.name;
        ASSERT_NE(nullptr, pages::PageOf(c.flag)) << c.name;

        g_run = KeyboardRun();
        g_run.dialogCase = &c;
        UINT_PTR timer = SetTimer(nullptr, 0, 50, DriveTheSheet);
        EXPECT_TRUE(PPDoModal());
        KillTimer(nullptr, timer);
        EXPECT_TRUE(g_run.opened) << c.name;
        EXPECT_TRUE(g_run.tabbed) << c.name << ": Tab moves the focus to the next control";
        EXPECT_TRUE(g_run.cancelled) << c.name << ": Esc closes the dialog";
        EXPECT_LE(g_run.ticks, 60) << c.name << ": the sheet closed when asked";

        PPUnInit();
        EndScenario();
    }
    delete theApp.m_pSheet;
    theApp.m_pSheet = nullptr;
}

} // namespace
