// Dialogs, data exchange and the control wrappers, on the test program's own templates.
#include <gtest/gtest.h>

#include <functional>

#include "afxwin.h"
#include "test_resources.h"
#include "test_support.h"

namespace {

class CTestDialog : public CDialog {
public:
    CTestDialog() : CDialog(IDD_TEST_DIALOG) {}

    CButton m_check;
    CComboBox m_combo;
    CSliderCtrl m_slider;
    CStatic m_bitmap;

    int initCount = 0;
    int okCount = 0;
    int cancelCount = 0;
    HWND ownerAtInit = nullptr;
    UINT closeWith = 0;  // a command the dialog posts itself once it is initialised
    std::function<void(CTestDialog&)> onInit;

    BOOL OnInitDialog() override
    {
        BOOL result = CDialog::OnInitDialog();
        ++initCount;
        ownerAtInit = ::GetWindow(m_hWnd, GW_OWNER);
        if (closeWith)
            PostMessage(WM_COMMAND, closeWith);
        if (onInit)
            onInit(*this);
        return result;
    }
    void OnOK() override
    {
        ++okCount;
        CDialog::OnOK();
    }
    void OnCancel() override
    {
        ++cancelCount;
        CDialog::OnCancel();
    }

protected:
    void DoDataExchange(CDataExchange* dx) override
    {
        // Each line ties a member to the control with that id in the current window; a control
        // left out here would keep a null m_hWnd.
        DDX_Control(dx, IDC_TEST_CHECK, m_check);
        DDX_Control(dx, IDC_TEST_COMBO, m_combo);
        DDX_Control(dx, IDC_TEST_SLIDER, m_slider);
        DDX_Control(dx, IDC_TEST_BITMAP, m_bitmap);
    }
};

TEST(Dialog, DataExchangeBindsTheControlsOfEachNewWindow)
{
    CTestDialog dialog;
    HWND previousCheck = nullptr;
    // The same object is created twice, because the second round shows whether the wrappers let go
    // of the first window's controls and bind to the new ones.
    for (int round = 1; round <= 2; ++round) {
        ASSERT_TRUE(dialog.Create(IDD_TEST_DIALOG)) << "round " << round;
        EXPECT_EQ(round, dialog.initCount) << "round " << round;
        HWND check = ::GetDlgItem(dialog, IDC_TEST_CHECK);
        ASSERT_NE(nullptr, check);
        // In round 1 this compares with null; in round 2 it compares with the destroyed control's
        // handle, so a stale binding cannot pass for a new one.
        EXPECT_NE(previousCheck, check) << "round " << round;
        EXPECT_EQ(check, dialog.m_check.m_hWnd) << "round " << round;
        // The lookup must return the bound member itself, not some other wrapper for the same
        // handle.
        EXPECT_EQ(&dialog.m_check, dialog.GetDlgItem(IDC_TEST_CHECK)) << "round " << round;

        dialog.m_check.SetCheck(BST_CHECKED);
        EXPECT_EQ(UINT(BST_CHECKED), dialog.IsDlgButtonChecked(IDC_TEST_CHECK)) << "round " << round;

        previousCheck = check;
        EXPECT_TRUE(dialog.DestroyWindow());
        EXPECT_EQ(nullptr, dialog.m_hWnd) << "round " << round;
        // Destroying the dialog has to clear the members' handles too, or the next exchange would
        // meet wrappers that are still attached.
        EXPECT_EQ(nullptr, dialog.m_check.m_hWnd) << "round " << round;
        EXPECT_EQ(nullptr, dialog.m_slider.m_hWnd) << "round " << round;
    }
}

// A dialog stays with the resources of its template while the module's resource module
// changes (a change of language): what its handlers load comes from where its template came
// from.
TEST(Dialog, HandlesItsMessagesWithTheResourceModuleOfItsTemplate)
{
    struct CLoadingDialog : CDialog {
        CLoadingDialog() : CDialog(IDD_TEST_DIALOG) {}
        HINSTANCE resources = nullptr;
        CString title;
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == WM_APP) {
                resources = AfxGetResourceHandle();
                title.LoadString(IDS_TEST_PAGE_TITLE);
            }
            return CDialog::WindowProc(message, wParam, lParam);
        }
    } dialog;
    HINSTANCE own = AfxGetResourceHandle();
    ASSERT_TRUE(dialog.Create(IDD_TEST_DIALOG));
    HINSTANCE other = GetModuleHandleW(L"kernel32.dll");
    AfxSetResourceHandle(other);
    dialog.SendMessage(WM_APP);
    EXPECT_EQ(other, AfxGetResourceHandle()) << "outside the dialog's messages the module's own";
    AfxSetResourceHandle(own);
    EXPECT_EQ(own, dialog.resources);
    EXPECT_STREQ(L"Titled page", dialog.title.GetString());
    dialog.DestroyWindow();
}

TEST(Dialog, ModalDialogEndsThroughOnOKOrOnCancel)
{
    struct Case {
        UINT command;
        INT_PTR result;
        int ok;
        int cancel;
    };
    // The first row reads: posting IDOK makes DoModal return IDOK after one OnOK call and no
    // OnCancel call.
    const Case cases[] = {{IDOK, IDOK, 1, 0}, {IDCANCEL, IDCANCEL, 0, 1}};
    for (const Case& c : cases) {
        // Has to exist before DoModal, which blocks until the dialog ends.
        classlib_test::ModalWatchdog watchdog;
        CTestDialog dialog;
        dialog.closeWith = c.command;
        EXPECT_EQ(c.result, dialog.DoModal()) << "command " << c.command;
        EXPECT_FALSE(watchdog.Fired()) << "command " << c.command;
        EXPECT_EQ(c.ok, dialog.okCount) << "command " << c.command;
        EXPECT_EQ(c.cancel, dialog.cancelCount) << "command " << c.command;
        EXPECT_EQ(nullptr, dialog.m_hWnd) << "command " << c.command;
    }
}

TEST(Dialog, ModalDialogWithoutParentIsOwnedByTheActiveWindow)
{
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200,
                               nullptr, nullptr));
    SetForegroundWindow(owner);
    SetActiveWindow(owner);
    // The dialog is given no parent, so its owner can be checked only if this window really is the
    // active one; otherwise the test stops here.
    ASSERT_EQ(owner.m_hWnd, GetActiveWindow());

    classlib_test::ModalWatchdog watchdog;
    CTestDialog dialog;
    dialog.closeWith = IDOK;
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ(owner.m_hWnd, dialog.ownerAtInit);
    owner.DestroyWindow();
}

TEST(Dialog, OKInAModelessDialogHidesIt)
{
    CTestDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_TEST_DIALOG));
    dialog.ShowWindow(SW_SHOW);
    // SendMessage returns after the handler has run, so the count and visibility can be checked at
    // once.
    dialog.SendMessage(WM_COMMAND, IDOK);
    EXPECT_EQ(1, dialog.okCount);
    EXPECT_TRUE(dialog.IsWindow()) << "the window stays for the next showing";
    EXPECT_FALSE(dialog.IsWindowVisible());
    // OK has only hidden the window, so the test destroys it itself.
    dialog.DestroyWindow();
}

// A key as the keyboard queues it for the window that has the focus: the key going down
// (for a character, the character the loop's translation makes of it) and coming up.
void PostKey(HWND focus, UINT down, WPARAM key)
{
    const LPARAM alt = down == WM_SYSCHAR ? LPARAM(1) << 29 : 0;
    PostMessageW(focus, down, key, 1 | alt);
    if (down == WM_KEYDOWN)
        PostMessageW(focus, WM_KEYUP, key, LPARAM(0xC0000001));
}

// A host's message loop (or a sheet's that knows nothing of the dialog) only translates and
// dispatches: the dialog keyboard works in a modeless dialog all the same.
TEST(Dialog, ModelessDialogTakesItsKeysInALoopThatDoesNotKnowIt)
{
    const struct {
        const char* name;
        UINT message;
        WPARAM key;
        std::function<bool(CTestDialog&)> done;
    } cases[] = {
        {"Tab moves to the next control", WM_KEYDOWN, VK_TAB,
         [](CTestDialog& d) { return ::GetFocus() == d.m_combo.m_hWnd; }},
        {"Esc cancels", WM_KEYDOWN, VK_ESCAPE,
         [](CTestDialog& d) { return d.cancelCount == 1 && !d.IsWindowVisible(); }},
        {"Enter presses the default button", WM_KEYDOWN, VK_RETURN,
         [](CTestDialog& d) { return d.okCount == 1 && !d.IsWindowVisible(); }},
        {"an access key presses its control", WM_SYSCHAR, 'c',
         [](CTestDialog& d) { return d.m_check.GetCheck() == BST_CHECKED; }},
    };
    for (const auto& c : cases) {
        CTestDialog dialog;
        ASSERT_TRUE(dialog.Create(IDD_TEST_DIALOG)) << c.name;
        dialog.ShowWindow(SW_SHOW);
        dialog.m_check.SetFocus();
        ASSERT_EQ(dialog.m_check.m_hWnd, ::GetFocus()) << c.name;
        PostKey(dialog.m_check, c.message, c.key);
        EXPECT_TRUE(classlib_test::PumpUntil([&] { return c.done(dialog); }, 1000)) << c.name;
        dialog.DestroyWindow();
    }
}

// Where the focus went after the Tab of the modal dialog below: to its combo box (one step).
bool g_tabbedOnce = false;
void CALLBACK LookAfterTab(HWND dialog, UINT, UINT_PTR id, DWORD)
{
    KillTimer(dialog, id);
    g_tabbedOnce = ::GetFocus() == ::GetDlgItem(dialog, IDC_TEST_COMBO);
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
}

// A modal dialog's own loop hands its keys to the dialog manager; a modeless dialog on the
// same thread does not make them count twice.
TEST(Dialog, KeysOfAModalDialogBesideAModelessOneCountOnce)
{
    CTestDialog modeless;
    ASSERT_TRUE(modeless.Create(IDD_TEST_DIALOG));
    modeless.ShowWindow(SW_SHOW);

    g_tabbedOnce = false;
    CTestDialog modal;
    modal.onInit = [](CTestDialog& d) {
        // The dialog manager gives the check box the focus; the user presses Tab once.
        PostKey(d.m_check, WM_KEYDOWN, VK_TAB);
        ::SetTimer(d, 1, 200, LookAfterTab);
    };
    classlib_test::ModalWatchdog watchdog;
    EXPECT_EQ(IDCANCEL, modal.DoModal());
    EXPECT_FALSE(watchdog.Fired());
    EXPECT_TRUE(g_tabbedOnce) << "Tab moved the focus from the check box to the next control";
    modeless.DestroyWindow();
}

TEST(Controls, WrappersReachTheirControls)
{
    CTestDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_TEST_DIALOG));

    // A range below zero survives (it does not fit the packed 16-bit form of the range).
    dialog.m_slider.SetRange(-10, 70000, TRUE);
    EXPECT_EQ(-10, dialog.m_slider.GetRangeMin());
    EXPECT_EQ(70000, dialog.m_slider.GetRangeMax());
    dialog.m_slider.SetPos(-5);
    EXPECT_EQ(-5, dialog.m_slider.GetPos());
    dialog.m_slider.SetPageSize(3);
    // The call returns the size it replaces: 3 from the line above, while 1 becomes current.
    EXPECT_EQ(3, dialog.m_slider.SetPageSize(1)) << "the previous page size";
    dialog.m_slider.SetLineSize(2);
    EXPECT_EQ(2, dialog.m_slider.GetLineSize());

    CComboBox& combo = dialog.m_combo;
    EXPECT_EQ(0, combo.AddString(L"Alpha"));
    EXPECT_EQ(1, combo.AddString(L"Beta"));
    // Inserting at the front gives the order Gamma, Alpha, Beta, so item 1 below is Alpha and Beta
    // is found at 2.
    EXPECT_EQ(0, combo.InsertString(0, L"Gamma"));
    EXPECT_EQ(3, combo.GetCount());
    int record = 0;
    combo.SetItemDataPtr(1, &record);
    EXPECT_EQ(&record, combo.GetItemDataPtr(1));
    // A start of -1 searches the list from its first item.
    EXPECT_EQ(2, combo.SelectString(-1, L"be")) << "prefix, letter case ignored";
    EXPECT_EQ(CB_ERR, combo.SelectString(-1, L"Zeta"));
    EXPECT_EQ(2, combo.GetCurSel()) << "a failed search keeps the selection";
    CString text;
    combo.GetLBText(0, text);
    EXPECT_STREQ(L"Gamma", text.GetString());
    combo.ResetContent();
    EXPECT_EQ(0, combo.GetCount());
    EXPECT_EQ(CB_ERR, combo.GetCurSel());

    dialog.m_check.SetCheck(BST_CHECKED);
    EXPECT_EQ(BST_CHECKED, dialog.m_check.GetCheck());

    HBITMAP bitmap = CreateBitmap(8, 8, 1, 1, nullptr);
    dialog.m_bitmap.SetBitmap(bitmap);
    EXPECT_EQ(bitmap, dialog.m_bitmap.GetBitmap());
    // Takes the bitmap off the control before it is deleted, so the control is not left with a
    // dead handle.
    dialog.m_bitmap.SetBitmap(nullptr);
    DeleteObject(bitmap);

    dialog.DestroyWindow();
}

} // namespace
