// Property pages in a host's own sheet (built from a copy of the page description), in our
// modal sheet, and as child dialogs.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <new>
#include <stdexcept>

#include "afxwin.h"
#include <uxtheme.h>
#include "test_resources.h"
#include "test_support.h"

namespace {

using classlib_test::ModalWatchdog;
using classlib_test::PumpUntil;

// Runs property pages in three settings: in a sheet that a host builds with PropertySheetW from a
// copied description, in CPropertySheet's modal loop, and as plain child dialogs. CTestPage and
// CTestSheet count the calls that reach them, and the tests compare the counts once the windows
// are gone. Since DoModal blocks, modal tests act from inside it, through the sheet's onInit or,
// once the sheet is up, its timer-driven onShown. A ModalWatchdog is created before each DoModal
// and must not have fired when it returns.
class CTestPage : public CPropertyPage {
public:
    CButton m_check;
    int initCount = 0;
    int okCount = 0;
    int cancelCount = 0;
    int helpCount = 0;
    int clickCount = 0;
    // Makes OnOK destroy the page's own window, so that the object must cope with losing it in the
    // middle of the sheet's notification.
    bool destroyOnOK = false;
    bool failOnOK = false;  // the apply throws, as a handler that runs out of memory does

    BOOL OnInitDialog() override
    {
        // The base call runs the data exchange, which binds m_check to the check box of the new
        // window.
        CPropertyPage::OnInitDialog();
        ++initCount;
        return TRUE;
    }
    void OnOK() override
    {
        // Counted before the throw or the destruction, so an apply that fails still counts as one
        // call.
        ++okCount;
        if (failOnOK)
            throw std::runtime_error("apply failed");
        if (destroyOnOK)
            DestroyWindow();
    }
    // Counts only and does not call the base class.
    void OnCancel() override { ++cancelCount; }

protected:
    void DoDataExchange(CDataExchange* dx) override { DDX_Control(dx, IDC_TEST_CHECK, m_check); }
    void OnHelpCommand() { ++helpCount; }
    void OnButton() { ++clickCount; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestPage, CPropertyPage)
    ON_COMMAND(ID_HELP, OnHelpCommand)
    ON_BN_CLICKED(IDC_TEST_BUTTON, OnButton)
END_MESSAGE_MAP()

class CTestSheet : public CPropertySheet {
public:
    int initCount = 0;
    int destroyCount = 0;
    // Runs inside OnInitDialog, while DoModal is still setting the sheet up.
    std::function<void(CTestSheet&)> onInit;
    std::function<void(CTestSheet&)> onShown;  // runs once, from a timer after the sheet is up

    BOOL OnInitDialog() override
    {
        // Comes first, so that the callbacks find a bound sheet with its first page.
        BOOL result = CPropertySheet::OnInitDialog();
        ++initCount;
        EXPECT_TRUE(IsWindow());
        EXPECT_NE(nullptr, GetDlgItem(IDOK));
        // The timer is set only if there is something to run. Its message is delivered by the
        // sheet's own loop, so onShown also proves that this loop is running.
        if (onShown)
            SetTimer(1, 50);
        if (onInit)
            onInit(*this);
        return result;
    }

    // Asks the tab control itself, so the tests can compare the tabs on screen with the object's
    // own page list.
    int TabCount() { return int(::SendMessageW(PropSheet_GetTabControl(m_hWnd), TCM_GETITEMCOUNT, 0, 0)); }
    // The system answers NULL here once a modeless sheet has been closed by a button and is ready
    // to be destroyed.
    HWND CurrentPage() { return PropSheet_GetCurrentPageHwnd(m_hWnd); }

protected:
    void OnTimer(UINT_PTR id)
    {
        // A window timer repeats until killed. Killing it before the callback lets the callback
        // set the same id again for a second run; killing it afterwards would cancel that new
        // timer.
        KillTimer(id);
        if (onShown)
            onShown(*this);
    }
    void OnDestroy()
    {
        ++destroyCount;
        CPropertySheet::OnDestroy();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestSheet, CPropertySheet)
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

TEST(PropertyPage, DescriptionNamesTheTemplateInTheResourceModuleOfItsConstruction)
{
    CTestPage page;
    HINSTANCE own = AfxGetResourceHandle();
    // Serves only as a loaded module that differs from the program's own.
    HINSTANCE other = GetModuleHandleW(L"comctl32.dll");
    ASSERT_NE(nullptr, other);
    AfxSetResourceHandle(other);
    page.Construct(IDD_TEST_PAGE, 0);
    // Put back before the checks, so hInstance can equal the other module only if Construct stored
    // it.
    AfxSetResourceHandle(own);

    const PROPSHEETPAGEW_V4& psp = page.GetPSP();
    EXPECT_EQ(kPropSheetPageV4Size, psp.dwSize);
    EXPECT_EQ(other, psp.hInstance);
    // MAKEINTRESOURCEW packs the id into the pointer value, so this compares numbers and reads no
    // string.
    EXPECT_EQ(MAKEINTRESOURCEW(IDD_TEST_PAGE), psp.pszTemplate);
    EXPECT_EQ(0u, psp.dwFlags & (PSP_HASHELP | PSP_USETITLE));
    EXPECT_EQ(&page, CPropertyPage::FromPageParam(psp.lParam));

    // The third argument picks the structure size the description reports, here the one for
    // version 2.
    CPropertyPage titled(IDD_TEST_PAGE, IDS_TEST_PAGE_TITLE, kPropSheetPageV2Size);
    EXPECT_EQ(kPropSheetPageV2Size, titled.GetPSP().dwSize);
    EXPECT_TRUE(titled.GetPSP().dwFlags & PSP_USETITLE);
    EXPECT_STREQ(L"Titled page", titled.GetPSP().pszTitle);
}

TEST(PropertyPage, CopyIntoAHostStructureFollowsTheHostSize)
{
    PROPSHEETPAGEW_V4 source;
    auto* sourceBytes = reinterpret_cast<unsigned char*>(&source);
    // Each byte holds its offset plus one, so data copied to a wrong place does not match; byte 4,
    // for instance, is 5. The values stay well below the filler 0xEE.
    for (size_t i = 0; i < sizeof(source); ++i)
        sourceBytes[i] = static_cast<unsigned char>(i + 1);

    // The flags say which optional tail fields a host structure of this size has room for.
    struct Case {
        DWORD size;
        bool headerTitles;
        bool actCtx;
        bool headerBitmap;
    };
    // The offsets assume 4-byte pointers. At size 44 only half of the pair at 40 to 48 would fit,
    // so neither title is copied; from 48 on both are.
    const Case cases[] = {
        {40, false, false, false}, {44, false, false, false}, {48, true, false, false},
        {52, true, true, false},   {56, true, true, true},
    };
    for (const Case& c : cases) {
        // Larger than the largest case, so that writing past the host's size would change filler
        // bytes.
        unsigned char target[64];
        std::memset(target, 0xEE, sizeof(target));
        // The size is input: the copy function reads it to learn how much the host can take.
        reinterpret_cast<PROPSHEETPAGEW*>(target)->dwSize = c.size;
        ASSERT_TRUE(CopyPageDescription(source, reinterpret_cast<PROPSHEETPAGEW*>(target))) << "size " << c.size;
        EXPECT_EQ(c.size, reinterpret_cast<PROPSHEETPAGEW*>(target)->dwSize) << "size " << c.size;
        // Both helpers take half-open ranges: (40, 48) covers bytes 40 to 47.
        auto copied = [&](size_t begin, size_t end) {
            return std::memcmp(target + begin, sourceBytes + begin, end - begin) == 0;
        };
        auto untouched = [&](size_t begin, size_t end) {
            for (size_t i = begin; i < end; ++i)
                if (target[i] != 0xEE)
                    return false;
            return true;
        };
        // Starts at 4 because the first four bytes are dwSize, which must remain the host's value
        // and not become the source's.
        EXPECT_TRUE(copied(4, 40)) << "size " << c.size;
        EXPECT_TRUE(c.headerTitles ? copied(40, 48) : untouched(40, 48)) << "size " << c.size;
        EXPECT_TRUE(c.actCtx ? copied(48, 52) : untouched(48, 52)) << "size " << c.size;
        EXPECT_TRUE(c.headerBitmap ? copied(52, 56) : untouched(52, 56)) << "size " << c.size;
        EXPECT_TRUE(untouched(56, 64)) << "size " << c.size;
    }

    unsigned char tooSmall[40];
    std::memset(tooSmall, 0xEE, sizeof(tooSmall));
    // 36 is below the smallest accepted size, 40. The call must refuse and leave even the first
    // byte after dwSize alone.
    reinterpret_cast<PROPSHEETPAGEW*>(tooSmall)->dwSize = 36;
    EXPECT_FALSE(CopyPageDescription(source, reinterpret_cast<PROPSHEETPAGEW*>(tooSmall)));
    EXPECT_EQ(0xEE, tooSmall[4]);
}

// A host's own modeless sheet, built from a copy of the page description of each size a
// host may use; the copy is gone before the page window is created.
TEST(PropertyPage, HostSheetBuiltFromACopyReachesThePageObject)
{
    // Each case pairs a structure size with the button pressed and the OnOK and OnCancel counts it
    // must cause.
    struct Case {
        DWORD size;
        int button;
        bool destroyOnOK;
        int ok;
        int cancel;
    };
    const Case cases[] = {
        {40, PSBTN_OK, false, 1, 0},
        {48, PSBTN_CANCEL, false, 0, 1},
        {52, PSBTN_OK, true, 1, 0},
        {56, PSBTN_OK, false, 1, 0},
    };
    for (const Case& c : cases) {
        CTestPage page;
        page.Construct(IDD_TEST_PAGE, 0);
        page.destroyOnOK = c.destroyOnOK;

        HPROPSHEETPAGE handle;
        {
            alignas(8) unsigned char copy[64] = {};
            auto* description = reinterpret_cast<PROPSHEETPAGEW*>(copy);
            description->dwSize = c.size;
            ASSERT_TRUE(CopyPageDescription(page.GetPSP(), description));
            handle = CreatePropertySheetPageW(description);
            // CreatePropertySheetPageW has made its own copy by now. Wiping the host's buffer
            // shows that nothing reads it later, when the page window is created.
            std::memset(copy, 0, sizeof(copy));
        }
        ASSERT_NE(nullptr, handle) << "size " << c.size;

        PROPSHEETHEADERW header = {};
        header.dwSize = sizeof(header);
        // With PSH_MODELESS the call returns the sheet's window at once instead of running a loop;
        // PSH_NOAPPLYNOW leaves out the Apply button.
        header.dwFlags = PSH_MODELESS | PSH_NOAPPLYNOW;
        header.pszCaption = L"Host sheet";
        header.nPages = 1;
        // The sheet takes over the page handle and frees it, so the test does not destroy it.
        header.phpage = &handle;
        HWND sheet = reinterpret_cast<HWND>(PropertySheetW(&header));
        ASSERT_NE(nullptr, sheet) << "size " << c.size;

        HWND pageWindow = PropSheet_GetCurrentPageHwnd(sheet);
        ASSERT_NE(nullptr, pageWindow) << "size " << c.size;
        EXPECT_EQ(pageWindow, page.m_hWnd) << "size " << c.size;
        EXPECT_EQ(1, page.initCount) << "size " << c.size;
        EXPECT_EQ(::GetDlgItem(pageWindow, IDC_TEST_CHECK), page.m_check.m_hWnd) << "size " << c.size;
        // The host's sheet was not made by the class library, so both sides can meet only in the
        // object the library keeps for that handle.
        EXPECT_EQ(CWnd::FromHandle(sheet), page.GetParent()) << "size " << c.size;

        HWND button = ::GetDlgItem(pageWindow, IDC_TEST_BUTTON);
        SendMessageW(pageWindow, WM_COMMAND, MAKEWPARAM(IDC_TEST_BUTTON, BN_CLICKED), LPARAM(button));
        EXPECT_EQ(1, page.clickCount) << "size " << c.size;

        // The press is posted, so its effect appears only while messages are pumped.
        PropSheet_PressButton(sheet, c.button);
        // A modeless sheet does not destroy itself on OK or Cancel. The missing current page is
        // its sign that the host may now call DestroyWindow.
        EXPECT_TRUE(PumpUntil([&] { return PropSheet_GetCurrentPageHwnd(sheet) == nullptr; }))
            << "size " << c.size;
        DestroyWindow(sheet);

        EXPECT_EQ(c.ok, page.okCount) << "size " << c.size;
        EXPECT_EQ(c.cancel, page.cancelCount) << "size " << c.size;
        EXPECT_EQ(nullptr, page.m_hWnd) << "size " << c.size;
        EXPECT_EQ(nullptr, page.m_check.m_hWnd) << "size " << c.size;
    }
}

// Shows one page in a host's own modeless sheet, built from the description the host
// holds, the sheet with sheetFlags; the sheet's window, NULL when it could not be made.
HWND ShowInHostSheet(const PROPSHEETPAGEW& description, DWORD sheetFlags)
{
    HPROPSHEETPAGE handle = CreatePropertySheetPageW(&description);
    // No sheet exists yet to own a page, so there is nothing to release.
    if (!handle)
        return nullptr;
    PROPSHEETHEADERW header = {};
    header.dwSize = sizeof(header);
    header.dwFlags = PSH_MODELESS | sheetFlags;
    header.pszCaption = L"Host sheet";
    header.nPages = 1;
    header.phpage = &handle;
    return reinterpret_cast<HWND>(PropertySheetW(&header));
}

// The same for a copy of the page's description with pageFlags added.
HWND ShowInHostSheet(CPropertyPage& page, DWORD pageFlags, DWORD sheetFlags)
{
    PROPSHEETPAGEW description = {};
    // Must be set before the copy, which goes by this size.
    description.dwSize = sizeof(description);
    CopyPageDescription(page.GetPSP(), &description);
    // Changes the copy only; the page's own description keeps its flags.
    description.dwFlags |= pageFlags;
    return ShowInHostSheet(description, sheetFlags);
}

// A host kept a copy of a page's description; the page went, and a page of another
// template now lives at the same address. The copy does not make that page take a window
// of the old template.
TEST(PropertyPage, AStaleDescriptionDoesNotReachANewPageAtTheSameAddress)
{
    // Both pages are built in this one buffer, which guarantees the same address; two heap
    // allocations could not promise that.
    alignas(CTestPage) unsigned char storage[sizeof(CTestPage)];
    CTestPage* old = new (storage) CTestPage;
    old->Construct(IDD_TEST_PAGE, 0);
    PROPSHEETPAGEW stale = {};
    stale.dwSize = sizeof(stale);
    ASSERT_TRUE(CopyPageDescription(old->GetPSP(), &stale));
    // Ends the object without freeing the buffer, as placement new requires.
    old->~CTestPage();

    CTestPage* page = new (storage) CTestPage;
    page->Construct(IDD_TEST_CHILD, 0);
    // The stale lParam is valid again as an address, so lParam alone cannot tell the two pages
    // apart. The differing template has to.
    ASSERT_EQ(stale.lParam, page->GetPSP().lParam) << "the new page lives where the old one did";
    HWND sheet = ShowInHostSheet(stale, PSH_NOAPPLYNOW);
    ASSERT_NE(nullptr, sheet);
    EXPECT_NE(nullptr, PropSheet_GetCurrentPageHwnd(sheet)) << "the sheet shows the old template";
    // The old template's window exists, but the new object neither initialised with it nor bound
    // to it.
    EXPECT_EQ(0, page->initCount);
    EXPECT_EQ(nullptr, page->m_hWnd);
    DestroyWindow(sheet);

    HWND own = ShowInHostSheet(*page, 0, PSH_NOAPPLYNOW);
    ASSERT_NE(nullptr, own);
    EXPECT_EQ(PropSheet_GetCurrentPageHwnd(own), page->m_hWnd) << "its own description reaches it";
    DestroyWindow(own);
    // Placement new has no automatic destruction, so the second page is ended by hand as well.
    page->~CTestPage();
}

TEST(PropertyPage, SheetHelpReachesThePageAsIdHelp)
{
    CTestPage page;
    page.Construct(IDD_TEST_PAGE, 0);
    // A host may ask for its Help button.
    HWND sheet = ShowInHostSheet(page, PSP_HASHELP, PSH_HASHELP);
    ASSERT_NE(nullptr, sheet);

    // The page's description lacks PSP_HASHELP, so the host added it to its copy: that flag
    // enables the button for this page, PSH_HASHELP puts it on the sheet.
    PropSheet_PressButton(sheet, PSBTN_HELP);
    EXPECT_TRUE(PumpUntil([&] { return page.helpCount > 0; }));
    EXPECT_EQ(1, page.helpCount);
    DestroyWindow(sheet);
}

TEST(ModalSheet, ModalSheetInitialisesOnceAndAppliesItsShownPagesOnOK)
{
    CTestPage shown;
    // A sheet creates a page's window when the page is first shown. This one never is, so OK must
    // not apply it.
    CTestPage neverShown;
    shown.Construct(IDD_TEST_PAGE, 0);
    neverShown.Construct(IDD_TEST_PAGE, 0);
    CTestSheet sheet;
    sheet.m_strCaption = L"Test sheet";
    sheet.AddPage(&shown);
    sheet.AddPage(&neverShown);
    EXPECT_EQ(2, sheet.GetPageCount());

    CString captionAtInit;
    sheet.onInit = [&](CTestSheet& s) {
        s.GetWindowText(captionAtInit);
        EXPECT_EQ(s.CurrentPage(), shown.m_hWnd);
        EXPECT_EQ(&s, shown.GetParent());
        // Posted, so OK takes effect only after initialisation has finished and the loop runs.
        PropSheet_PressButton(s.m_hWnd, PSBTN_OK);
    };
    ModalWatchdog watchdog;
    // -1 would mean that the sheet could not be made.
    EXPECT_NE(-1, sheet.DoModal());
    EXPECT_FALSE(watchdog.Fired());

    EXPECT_NE(-1, captionAtInit.Find(L"Test sheet")) << "caption taken from m_strCaption";
    EXPECT_EQ(1, sheet.initCount);
    EXPECT_EQ(1, sheet.destroyCount);
    EXPECT_EQ(nullptr, sheet.m_hWnd);
    EXPECT_EQ(1, shown.initCount);
    EXPECT_EQ(1, shown.okCount);
    EXPECT_EQ(nullptr, shown.m_hWnd);
    EXPECT_EQ(0, neverShown.initCount);
    EXPECT_EQ(0, neverShown.okCount);
    EXPECT_EQ(2, sheet.GetPageCount()) << "closing the sheet keeps its pages listed";
}

TEST(ModalSheet, AnApplyThatFailsKeepsTheSheetOpen)
{
    CTestPage page;
    page.Construct(IDD_TEST_PAGE, 0);
    page.failOnOK = true;
    CTestSheet sheet;
    sheet.AddPage(&page);

    // Tells the two runs of onShown apart: run 0 presses OK and sets the timer again, run 1 looks
    // at the result and cancels.
    int ticks = 0;
    bool openAfterOK = false;
    sheet.onShown = [&](CTestSheet& s) {
        if (ticks++ == 0) {
            PropSheet_PressButton(s.m_hWnd, PSBTN_OK);
            s.SetTimer(1, 100);  // runs only while the sheet's loop does
            return;
        }
        // If OK had closed the sheet, the second run would not come and this would stay false.
        openAfterOK = page.m_hWnd && s.CurrentPage() == page.m_hWnd;
        PropSheet_PressButton(s.m_hWnd, PSBTN_CANCEL);
    };
    ModalWatchdog watchdog;
    // OK would give a positive result; 0 shows that the failed apply did not end the sheet and the
    // later Cancel did.
    EXPECT_EQ(0, sheet.DoModal()) << "closed by Cancel";
    EXPECT_FALSE(watchdog.Fired());
    EXPECT_EQ(1, page.okCount);
    EXPECT_TRUE(openAfterOK) << "the page whose apply failed stayed on screen";
    EXPECT_EQ(1, page.cancelCount);
}

TEST(ModalSheet, RemovePageWhileShownByIndexAndByPage)
{
    CTestPage first, second, third;
    for (CTestPage* page : {&first, &second, &third})
        page->Construct(IDD_TEST_PAGE, 0);
    CTestSheet sheet;
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    sheet.AddPage(&third);

    bool ran = false;
    // Uses onShown rather than onInit, since the first removal must hit a page that is already on
    // screen.
    sheet.onShown = [&](CTestSheet& s) {
        ran = true;
        // A failed ASSERT leaves only this lambda, not the test.
        ASSERT_NE(nullptr, first.m_hWnd);
        s.RemovePage(0);  // the page on screen
        EXPECT_EQ(nullptr, first.m_hWnd) << "its window is destroyed";
        EXPECT_EQ(2, s.GetPageCount());
        EXPECT_EQ(2, s.TabCount());
        EXPECT_EQ(-1, s.GetPageIndex(&first));
        // The pages behind a removed one move up: the third goes from index 2 to 1, and the second
        // is at 0.
        EXPECT_EQ(1, s.GetPageIndex(&third));

        s.RemovePage(&third);  // never shown
        EXPECT_EQ(1, s.GetPageCount());
        EXPECT_EQ(1, s.TabCount());
        EXPECT_EQ(0, s.GetPageIndex(&second));
        // After the page on screen was removed, the sheet has moved on to the second page and
        // created its window.
        EXPECT_EQ(s.CurrentPage(), second.m_hWnd);
        PropSheet_PressButton(s.m_hWnd, PSBTN_OK);
    };
    ModalWatchdog watchdog;
    sheet.DoModal();
    EXPECT_FALSE(watchdog.Fired());
    EXPECT_TRUE(ran);
    EXPECT_EQ(0, first.okCount) << "a removed page is not applied";
    EXPECT_EQ(1, second.okCount);
    EXPECT_EQ(0, third.initCount);
}

TEST(ModalSheet, RemovePageBeforeShowing)
{
    CTestPage removed, kept;
    removed.Construct(IDD_TEST_PAGE, 0);
    kept.Construct(IDD_TEST_PAGE, 0);
    CTestSheet sheet;
    sheet.AddPage(&removed);
    sheet.AddPage(&kept);
    // No sheet window exists yet, so this changes only the list from which DoModal later builds
    // the sheet.
    sheet.RemovePage(&removed);
    sheet.RemovePage(5);  // no such page: nothing happens
    EXPECT_EQ(1, sheet.GetPageCount());
    EXPECT_EQ(0, sheet.GetPageIndex(&kept));

    sheet.onInit = [&](CTestSheet& s) {
        // The sheet's own tabs confirm that the page removed earlier was not passed to the system.
        EXPECT_EQ(1, s.TabCount());
        EXPECT_EQ(s.CurrentPage(), kept.m_hWnd);
        PropSheet_PressButton(s.m_hWnd, PSBTN_CANCEL);
    };
    ModalWatchdog watchdog;
    sheet.DoModal();
    EXPECT_FALSE(watchdog.Fired());
    EXPECT_EQ(0, removed.initCount);
    EXPECT_EQ(1, kept.cancelCount) << "Cancel reaches OnCancel through OnReset";
}

// A page that embeds a child dialog while it initialises, as pages with sub-pages do.
class CEmbeddingPage : public CTestPage {
public:
    CDialog child{IDD_TEST_CHILD};

    BOOL OnInitDialog() override
    {
        // Initialises the page itself first; only then does it become the parent of another
        // dialog.
        CTestPage::OnInitDialog();
        // The child is moved and shown only if it was created. SWP_NOSIZE keeps its template size,
        // and y = 40 places it further down the page.
        if (child.Create(IDD_TEST_CHILD, this))
            child.SetWindowPos(nullptr, 0, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
        return TRUE;
    }
};

// The colour of a window's client pixel at (dx, dy) from its bottom-right corner, where the
// test templates have no control.
COLORREF CornerPixel(HWND window, int dx = 4, int dy = 4)
{
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT client;
    ::GetClientRect(window, &client);
    HDC dc = ::GetDC(window);
    // The client rectangle's right and bottom lie just outside the window, so in one 100 wide, dx
    // = 4 reads column 96. The redraw above has already run, so the pixel is current.
    COLORREF pixel = ::GetPixel(dc, client.right - dx, client.bottom - dy);
    ::ReleaseDC(window, dc);
    return pixel;
}

TEST(PropertyPage, AnEmbeddedDialogDrawsTheBackgroundOfTheWindowItSitsOn)
{
    // Adds the theme state to any failure message, because the expected background depends on it.
    SCOPED_TRACE(::IsAppThemed() ? "with a visual theme" : "without a visual theme");
    {
        // In a sheet, whose pages draw the theme's tab texture.
        CEmbeddingPage page;
        page.Construct(IDD_TEST_PAGE, 0);
        HWND sheet = ShowInHostSheet(page, 0, PSH_NOAPPLYNOW);
        ASSERT_NE(nullptr, sheet);
        // Lets the sheet and its pages handle their waiting messages before any pixel is read.
        classlib_test::PumpPending();
        ASSERT_NE(nullptr, page.child.m_hWnd);
        // Compares the two windows with each other instead of a fixed colour, since the tab
        // background depends on the theme.
        EXPECT_EQ(CornerPixel(page.m_hWnd), CornerPixel(page.child.m_hWnd)) << "on a page";
        DestroyWindow(sheet);
    }
    {
        // In a plain dialog, which draws the dialog colour.
        CDialog parent(IDD_TEST_DIALOG);
        ASSERT_TRUE(parent.Create(IDD_TEST_DIALOG));
        parent.ShowWindow(SW_SHOW);
        CDialog child(IDD_TEST_CHILD);
        ASSERT_TRUE(child.Create(IDD_TEST_CHILD, &parent));
        child.SetWindowPos(nullptr, 0, 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
        classlib_test::PumpPending();
        EXPECT_EQ(CornerPixel(parent.m_hWnd), CornerPixel(child.m_hWnd)) << "on a dialog";
        // Without a tab texture the colour is known, so it is checked directly; a match between
        // parent and child alone would also pass if both were wrong.
        EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), CornerPixel(child.m_hWnd));
        parent.DestroyWindow();
    }
}

TEST(PropertyPage, PageServesAsAChildDialog)
{
    CDialog parent(IDD_TEST_DIALOG);
    ASSERT_TRUE(parent.Create(IDD_TEST_DIALOG));
    CTestPage child;
    child.Construct(IDD_TEST_CHILD, 0);
    // Create is called without any sheet, so the page has to initialise and bind its controls
    // through the dialog path alone.
    ASSERT_TRUE(child.Create(IDD_TEST_CHILD, &parent));
    EXPECT_EQ(1, child.initCount);
    EXPECT_EQ(&parent, child.GetParent());
    EXPECT_TRUE(child.GetStyle() & WS_CHILD);
    EXPECT_EQ(::GetDlgItem(child, IDC_TEST_CHECK), child.m_check.m_hWnd);
    // Windows destroys the child along with its parent; the page and its check box must both let
    // go, though neither was destroyed directly.
    parent.DestroyWindow();
    EXPECT_EQ(nullptr, child.m_hWnd);
    EXPECT_EQ(nullptr, child.m_check.m_hWnd);
}

} // namespace
