// Dialogs, data exchange and the control wrappers, on the test program's own templates.
#include <gtest/gtest.h>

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

    BOOL OnInitDialog() override
    {
        BOOL result = CDialog::OnInitDialog();
        ++initCount;
        ownerAtInit = ::GetWindow(m_hWnd, GW_OWNER);
        if (closeWith)
            PostMessage(WM_COMMAND, closeWith);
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
    for (int round = 1; round <= 2; ++round) {
        ASSERT_TRUE(dialog.Create(IDD_TEST_DIALOG)) << "round " << round;
        EXPECT_EQ(round, dialog.initCount) << "round " << round;
        HWND check = ::GetDlgItem(dialog, IDC_TEST_CHECK);
        ASSERT_NE(nullptr, check);
        EXPECT_NE(previousCheck, check) << "round " << round;
        EXPECT_EQ(check, dialog.m_check.m_hWnd) << "round " << round;
        EXPECT_EQ(&dialog.m_check, dialog.GetDlgItem(IDC_TEST_CHECK)) << "round " << round;

        dialog.m_check.SetCheck(BST_CHECKED);
        EXPECT_EQ(UINT(BST_CHECKED), dialog.IsDlgButtonChecked(IDC_TEST_CHECK)) << "round " << round;

        previousCheck = check;
        EXPECT_TRUE(dialog.DestroyWindow());
        EXPECT_EQ(nullptr, dialog.m_hWnd) << "round " << round;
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
    const Case cases[] = {{IDOK, IDOK, 1, 0}, {IDCANCEL, IDCANCEL, 0, 1}};
    for (const Case& c : cases) {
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
    dialog.SendMessage(WM_COMMAND, IDOK);
    EXPECT_EQ(1, dialog.okCount);
    EXPECT_TRUE(dialog.IsWindow()) << "the window stays for the next showing";
    EXPECT_FALSE(dialog.IsWindowVisible());
    dialog.DestroyWindow();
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
    EXPECT_EQ(3, dialog.m_slider.SetPageSize(1)) << "the previous page size";
    dialog.m_slider.SetLineSize(2);
    EXPECT_EQ(2, dialog.m_slider.GetLineSize());

    CComboBox& combo = dialog.m_combo;
    EXPECT_EQ(0, combo.AddString(L"Alpha"));
    EXPECT_EQ(1, combo.AddString(L"Beta"));
    EXPECT_EQ(0, combo.InsertString(0, L"Gamma"));
    EXPECT_EQ(3, combo.GetCount());
    int record = 0;
    combo.SetItemDataPtr(1, &record);
    EXPECT_EQ(&record, combo.GetItemDataPtr(1));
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
    dialog.m_bitmap.SetBitmap(nullptr);
    DeleteObject(bitmap);

    dialog.DestroyWindow();
}

} // namespace
