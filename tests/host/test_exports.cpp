// The exported page-provider functions, called in-process as a host would, with the test
// page class standing in for the module's pages.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "CountedUnknown.h"
#include "TestPages.h"
#include "host/ModuleValues.h"
#include "host/PageRegistry.h"
#include "host/QuennetApp.h"
#include "host/Satellite.h"
#include "host/SettingsPPS.h"
#include "host/UILanguage.h"
#include "host/pagehost.h"
#include "resources/resource.h"

namespace {

using pages::PageOf;

// The version (and, from version 6 on, whether the system's loader reaches the satellite)
// that the module sees for the life of the object.
class VersionForTest {
public:
    // The default of -1 is also what the destructor puts back, so an object made with a version
    // alone, such as version(5), leaves the loader's answer at its resting value.
    explicit VersionForTest(DWORD major, int loaderReachesSatellite = -1)
    {
        CUILanguage::SetVersionOverrideForTest(major);
        SetLoaderReachesSatelliteForTest(loaderReachesSatellite);
    }
    // Puts back the fixed values 0 and -1, not what was set before. Two of these objects must
    // therefore not overlap: the end of the inner one would also end the outer one's settings.
    // Tests that need several give each its own block.
    ~VersionForTest()
    {
        CUILanguage::SetVersionOverrideForTest(0);
        SetLoaderReachesSatelliteForTest(-1);
    }
};

// Filled by the hook below. The test that installs the hook clears it first, so its size tells how
// often a language was set and back() tells which one came last.
std::vector<LANGID> g_threadLanguages;
void RecordThreadLanguage(LANGID language) { g_threadLanguages.push_back(language); }

class Exports : public ::testing::Test {
protected:
    // Both language sources are fixed before InitInstance, because start-up chooses the satellite
    // from them. A language setting of the user running the tests could otherwise change the
    // satellite that the later checks expect.
    static void SetUpTestSuite()
    {
        // The test executable plays the module: its folder holds the satellites.
        CUILanguage::SetUserDefaultUILanguageForTest(1033);
        CUILanguage::SetSettingsKeyForTest(L"Software\\QuennetTests\\NoLanguageSetting");
        // GetModuleHandleW(nullptr) gives the running executable. The handle is set by hand
        // because InitInstance is called directly here.
        theApp.m_hInstance = GetModuleHandleW(nullptr);
        ASSERT_TRUE(theApp.InitInstance()) << "start-up with the en-US satellite beside the module";
    }
    static void TearDownTestSuite()
    {
        // The module is shut down while the test language and settings key are still in force;
        // they are reset afterwards.
        theApp.ExitInstance();
        CUILanguage::SetSettingsKeyForTest(nullptr);
        CUILanguage::SetUserDefaultUILanguageForTest(0);
    }
    // This also sets live back to 0, so no test page may exist at this point. TearDown removes the
    // pages of the test before and checks the count.
    void SetUp() override { g_script = TestPageScript(); }
    void TearDown() override
    {
        // A TestPageRows local to the test body is already destroyed here, so pages still left are
        // deleted with the module's own rows back in place. The count is read last, after both
        // calls have had their chance to delete.
        PPRemoveAll();
        PPUnInit();
        EXPECT_EQ(0, g_script.live) << "every page made by the registry is deleted again";
    }

    // The host's objects outlive every call that may release them, TearDown's included.
    CountedUnknown device, endpoint, device2;

    // Joins two views of a page: the registry's slot for the flag and the sheet's tab index. An
    // empty slot gives -1 without touching the sheet, which may then be null.
    static int SheetIndex(DWORD flag)
    {
        CPropertyPage* page = PageOf(flag);
        return page ? theApp.m_pSheet->GetPageIndex(page) : -1;
    }
    // rfind with position 0 can match at the start of the line and nowhere else, so "init" picks
    // "init 0x40" but not a line that merely contains the word. The order of the log is kept,
    // which lets callers compare sequences.
    static std::vector<std::wstring> Filtered(const wchar_t* prefix)
    {
        std::vector<std::wstring> out;
        for (const std::wstring& line : g_script.log)
            if (line.rfind(prefix, 0) == 0)
                out.push_back(line);
        return out;
    }
};

// The same page is judged by different rules depending on how it was reached. Asked for directly,
// 0x80 or 0x100 stays only on an Init result of exactly 1, so 2 is refused. Reached through 0x40,
// whose Init answered 16 or 32, any tested non-zero result is enough: 16 followed by 5 keeps the
// 0x80 page.
TEST_F(Exports, EncoderFamilyFollowsTheCombinedPagesInitResult)
{
    // The three results are what Init of 0x40, 0x80 and 0x100 would answer. A row may script a
    // result for a page that is not reached; inits lists the pages that must really be tried, in
    // order.
    struct Case {
        const char* name;
        DWORD flags;
        int combined, ddl, dts;
        DWORD kept;          // the family's page flag that stays, 0 for none
        BOOL result;
        std::vector<std::wstring> inits;
    } cases[] = {
        {"combined accepts", 0x40, 1, 1, 1, 0x40, TRUE, {L"init 0x40"}},
        {"only DDL offered", 0x40, 16, 5, 1, 0x80, TRUE, {L"init 0x40", L"init 0x80"}},
        {"only DDL offered, DDL refuses", 0x40, 16, 0, 1, 0, FALSE, {L"init 0x40", L"init 0x80"}},
        {"only DTS offered", 0x40, 32, 1, 2, 0x100, TRUE, {L"init 0x40", L"init 0x100"}},
        {"other result", 0x40, 7, 1, 1, 0, FALSE, {L"init 0x40"}},
        {"0x40 decides alone", 0x1C0, 0, 1, 1, 0, FALSE, {L"init 0x40"}},
        {"DDL exactly 1", 0x80, 0, 1, 1, 0x80, TRUE, {L"init 0x80"}},
        {"DDL 2 refused", 0x80, 0, 2, 1, 0, FALSE, {L"init 0x80"}},
        {"DDL refused, DTS not tried", 0x180, 0, 0, 1, 0, FALSE, {L"init 0x80"}},
        {"DTS exactly 1", 0x100, 0, 1, 1, 0x100, TRUE, {L"init 0x100"}},
        {"DTS 5 refused", 0x100, 0, 1, 5, 0, FALSE, {L"init 0x100"}},
    };
    // 0x1C0 is 0x40 | 0x80 | 0x100. The whole family needs test pages even where a case asks for
    // 0x40 alone, since its answer can bring in one of the other two.
    TestPageRows rows(0x1C0);
    for (const Case& c : cases) {
        // Empties the log so that inits is compared with this case alone. Setting live to 0 is
        // right because the case before ended with its pages removed.
        g_script = TestPageScript();
        g_script.initResult = {{0x40, c.combined}, {0x80, c.ddl}, {0x100, c.dts}};
        EXPECT_EQ(c.result, PPInit(nullptr, nullptr, nullptr, c.flags)) << c.name;
        EXPECT_EQ(c.inits, Filtered(L"init")) << c.name;
        // Checks the full and the empty slots in one go. With kept at 0 no flag is equal to it, so
        // all three slots must be empty.
        for (DWORD flag : {0x40u, 0x80u, 0x100u})
            EXPECT_EQ(flag == c.kept, PageOf(flag) != nullptr) << c.name << " slot " << flag;
        EXPECT_EQ(c.kept ? 1 : 0, theApp.m_pSheet->GetPageCount()) << c.name;
        EXPECT_EQ(c.kept ? 1 : 0, g_script.live) << c.name << ": refused pages are deleted";
        PPRemoveAll();
        PPUnInit();
    }
}

// Twelve flags give ten pages: with no result scripted, the 0x40 page answers 1 and stays, and
// 0x80 and 0x100 get no page beside it.
TEST_F(Exports, PagesTakeTheirTabPositionsAndLeaveInTheirOrder)
{
    TestPageRows rows(0xFFF);
    ASSERT_TRUE(PPInit(nullptr, nullptr, nullptr, 0xFFF));
    // Ordered by position, not by bit value: 0x400 and 0x800 stand at positions 6 and 7, ahead of
    // 0x20 at 8. The sheet index is the position less one here because no page before it is
    // missing.
    const DWORD tabOrder[] = {0x1, 0x2, 0x4, 0x8, 0x10, 0x400, 0x800, 0x20, 0x40, 0x200};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(i, SheetIndex(tabOrder[i])) << "flag " << tabOrder[i];
    EXPECT_EQ(10, theApp.m_pSheet->GetPageCount());

    // The log now holds just what the second PPInit does, which clears the old pages away before
    // it looks at its own flags.
    g_script.log.clear();
    EXPECT_FALSE(PPInit(nullptr, nullptr, nullptr, 0)) << "flags 0 add no page";
    std::vector<std::wstring> deleted = Filtered(L"delete");
    // The order of deletion is a sequence of its own, neither by bit nor by tab: 0x10, 0x400 and
    // 0x800 go before 0x8, and 0x8 goes before 0x4.
    std::vector<std::wstring> expected = {L"delete 0x1", L"delete 0x2", L"delete 0x10", L"delete 0x400",
                                          L"delete 0x800", L"delete 0x8", L"delete 0x4", L"delete 0x20",
                                          L"delete 0x40", L"delete 0x200"};
    EXPECT_EQ(expected, deleted);
    EXPECT_EQ(0, theApp.m_pSheet->GetPageCount()) << "deleted pages leave the sheet";
    EXPECT_NE(nullptr, theApp.m_pSheet) << "the sheet stays";
}

// A count of 1 is the test's own reference and 2 means that the module holds one more. Reaching 3
// would show that an object was taken twice.
TEST_F(Exports, HostObjectsAreHeldOnceAndReleasedBeforeNewOnes)
{
    CountedUnknown& device1 = device;
    CountedUnknown& endpoint1 = endpoint;
    EXPECT_FALSE(PPInit(nullptr, &device1, &endpoint1, 0));
    EXPECT_EQ(2, device1.Refs());
    EXPECT_EQ(2, endpoint1.Refs());
    EXPECT_EQ(&device1, pages::HeldDevice());

    // The null endpoint matters: it must replace the held one, not leave the earlier endpoint in
    // use.
    EXPECT_FALSE(PPInit(nullptr, &device2, nullptr, 0));
    EXPECT_EQ(1, device1.Refs()) << "the earlier objects are released";
    EXPECT_EQ(1, endpoint1.Refs());
    EXPECT_EQ(2, device2.Refs());
    EXPECT_EQ(nullptr, pages::HeldEndpoint());

    PPUnInit();
    EXPECT_EQ(1, device2.Refs());
    EXPECT_EQ(nullptr, pages::HeldDevice());
}

// Two separate rules are tested: which page a mask with several bits selects, and how many fields
// are written for the dwSize that the host filled in.
TEST_F(Exports, GetPageChoosesByBitOrderAndCopiesByTheHostsSize)
{
    TestPageRows rows(0xFFF);
    // Only 0x40 is scripted. The 0x80 page that takes its place falls back on the default result
    // of 1 and stays.
    g_script.initResult = {{0x40, 16}};
    ASSERT_TRUE(PPInit(nullptr, nullptr, nullptr, 0x40 | 0x8));
    ASSERT_NE(nullptr, PageOf(0x80)) << "the DDL page stands in for the combined page";

    PROPSHEETPAGEW_V4 psp;
    std::memset(&psp, 0, sizeof(psp));
    // dwSize is input to PPGetPage, so it has to be set after the memset and before the call.
    psp.dwSize = sizeof(psp);
    EXPECT_TRUE(PPGetPage(0x40, reinterpret_cast<PROPSHEETPAGEW*>(&psp)));
    // lParam serves as the mark of the page here: equal values show that the description came from
    // that page.
    EXPECT_EQ(PageOf(0x80)->GetPSP().lParam, psp.lParam) << "0x40 describes the DDL page";
    EXPECT_TRUE(PPGetPage(0x80, reinterpret_cast<PROPSHEETPAGEW*>(&psp)));
    EXPECT_EQ(PageOf(0x80)->GetPSP().lParam, psp.lParam);
    // 0x48 is 0x40 | 0x8 and both have a page to offer, so the result shows which bit is looked at
    // first.
    EXPECT_TRUE(PPGetPage(0x48, reinterpret_cast<PROPSHEETPAGEW*>(&psp)));
    EXPECT_EQ(PageOf(0x8)->GetPSP().lParam, psp.lParam) << "0x8 comes before 0x40";
    // 0x41 is 0x40 | 0x1. The 0x1 bit is looked at first and has no page, and that ends the search
    // although 0x40 alone would succeed.
    EXPECT_FALSE(PPGetPage(0x41, reinterpret_cast<PROPSHEETPAGEW*>(&psp)))
        << "the clock page is chosen and absent; later bits are not tried";
    EXPECT_FALSE(PPGetPage(0x1000, reinterpret_cast<PROPSHEETPAGEW*>(&psp)));

    const PROPSHEETPAGEW_V4& own = PageOf(0x8)->GetPSP();
    // The sizes are those of the 32-bit structure: ten fields of four bytes make 40, two header
    // texts 48, hActCtx 52 and hbmHeader 56. The optional fields depend on an exact match, not on
    // what would fit: 44 and even 100 get the first 40 bytes' worth and no more.
    struct Case {
        DWORD size;
        bool header, actCtx, bitmap;
    } cases[] = {{40, false, false, false}, {48, true, false, false}, {52, true, true, false},
                 {56, true, true, true}, {44, false, false, false}, {100, false, false, false}};
    for (const Case& c : cases) {
        PROPSHEETPAGEW_V4 host;
        // The pattern makes a field that was not written recognisable. A field that was written
        // with null differs from it too, so the checks below do not depend on the page having a
        // header text or bitmap.
        std::memset(&host, 0xCC, sizeof(host));
        host.dwSize = c.size;
        ASSERT_TRUE(PPGetPage(0x8, reinterpret_cast<PROPSHEETPAGEW*>(&host))) << c.size;
        EXPECT_EQ(c.size, host.dwSize) << "the host's size stays";
        EXPECT_EQ(own.dwFlags, host.dwFlags) << c.size;
        EXPECT_EQ(own.hInstance, host.hInstance) << c.size;
        EXPECT_EQ(own.pszTemplate, host.pszTemplate) << c.size;
        EXPECT_EQ(own.pfnDlgProc, host.pfnDlgProc) << c.size;
        EXPECT_EQ(own.lParam, host.lParam) << c.size;
        EXPECT_EQ(own.pfnCallback, host.pfnCallback) << c.size;
        EXPECT_EQ(own.pcRefParent, host.pcRefParent) << c.size;
        // Four bytes of the 0xCC fill read as one pointer, which assumes the same 32-bit layout as
        // the sizes above.
        const void* untouched = reinterpret_cast<const void*>(0xCCCCCCCC);
        EXPECT_EQ(c.header, host.pszHeaderTitle != untouched) << c.size;
        EXPECT_EQ(c.header, host.pszHeaderSubTitle != untouched) << c.size;
        EXPECT_EQ(c.actCtx, reinterpret_cast<const void*>(host.hActCtx) != untouched) << c.size;
        EXPECT_EQ(c.bitmap, reinterpret_cast<const void*>(host.hbmHeader) != untouched) << c.size;
    }

    // A host structure smaller than the fields every copy writes is refused, untouched.
    unsigned char small[64];
    // The buffer of 64 bytes is larger than the full structure of 56, so even a copy that ignored
    // the size would stay inside it and be noticed by the check.
    std::memset(small, 0xCC, sizeof(small));
    DWORD twelve = 12;
    std::memcpy(small, &twelve, sizeof(twelve));
    EXPECT_FALSE(PPGetPage(0x8, reinterpret_cast<PROPSHEETPAGEW*>(small)));
    // Byte 12 is the first one beyond the size claimed, and pszTemplate would start there.
    EXPECT_EQ(0xCC, small[12]);
}

// The results are not uniform, and hosts see the difference: a missing pointer gives 3 from the
// MFC functions but FALSE from PPGetPage, while PPIsActive accepts it and returns TRUE.
TEST_F(Exports, MissingPointersAndAbsentPagesGiveTheirResults)
{
    TestPageRows rows(0x1);
    ASSERT_TRUE(PPInit(nullptr, nullptr, nullptr, 0x1));
    // A marker that is compared and not dereferenced. If out still holds it after a call, the call
    // wrote nothing, not even null.
    CPropertyPage* untouched = reinterpret_cast<CPropertyPage*>(0x1234);
    CPropertyPage* out = untouched;
    EXPECT_FALSE(PPGetPage(0x1, nullptr));
    // The 0x1 page exists, so the 3 can only be due to the missing pointer.
    EXPECT_EQ(3, PPGetPageMFC(0x1, nullptr));
    EXPECT_EQ(3, PPDelPageMFC(0, nullptr));
    EXPECT_TRUE(PPIsActive(nullptr));
    // Starts as TRUE so that the FALSE below must have been written by the call.
    BOOL active = TRUE;
    EXPECT_TRUE(PPIsActive(&active));
    EXPECT_FALSE(active);

    PROPSHEETPAGEW_V4 psp = {};
    psp.dwSize = sizeof(psp);
    EXPECT_FALSE(PPGetPage(0x2, reinterpret_cast<PROPSHEETPAGEW*>(&psp)));
    EXPECT_EQ(0, PPGetPageMFC(0x2, &out));
    EXPECT_EQ(untouched, out);
    EXPECT_FALSE(PPRestore(0x2, 1, 2));
    // 0x4 is the flag that can be customised but has no page here, which gives 3. A flag that
    // cannot be customised gives 0 whether or not it has a page.
    EXPECT_EQ(3, PPCustomise(0x4, 2204, 0));
    EXPECT_EQ(0, PPCustomise(0x2, 2204, 0)) << "only the headphone page is customised";
    EXPECT_TRUE(PPGetValue(1, 2, 3));
}

// A page from PPGetPageMFC is separate from the registry's own page of that kind. The host hands
// it back through PPDelPageMFC; the live count in TearDown would show one that was not deleted.
TEST_F(Exports, GetPageMFCMakesAFreshPageForTheHost)
{
    TestPageRows rows(0x1C0 | 0x2);
    g_script.initResult = {{0x40, 32}};
    ASSERT_TRUE(PPInit(nullptr, &device, nullptr, 0x40 | 0x2));

    CPropertyPage* page = nullptr;
    g_script.log.clear();
    ASSERT_EQ(1, PPGetPageMFC(0x40, &page)) << "0x40 makes a page of the kind present: DTS";
    ASSERT_NE(nullptr, page);
    EXPECT_NE(PageOf(0x100), page);
    // The cast is valid because the rows of the flags used here make CTestPage objects.
    EXPECT_EQ(0x100u, static_cast<CTestPage*>(page)->m_flag);
    EXPECT_EQ(&device, static_cast<CTestPage*>(page)->m_device) << "Init gets the held objects";
    EXPECT_EQ(1, PPDelPageMFC(0, page));

    // Changed after PPInit, so the registry's own 0x2 page stays and just the new one refuses.
    g_script.initResult[0x2] = 0;
    CPropertyPage* untouched = reinterpret_cast<CPropertyPage*>(0x1234);
    page = untouched;
    EXPECT_EQ(0, PPGetPageMFC(0x2, &page)) << "a page whose Init refuses";
    EXPECT_EQ(untouched, page);
    // The script would let an 0x80 page through with the default 1. The 0 comes from the registry,
    // which holds the DTS page for this family.
    EXPECT_EQ(0, PPGetPageMFC(0x80, &page)) << "no DDL page in the registry";
}

TEST_F(Exports, RestoreReachesThePageByItsBitOrder)
{
    TestPageRows rows(0xFFF);
    g_script.initResult = {{0x40, 16}};
    ASSERT_TRUE(PPInit(nullptr, nullptr, nullptr, 0xFFF));
    g_script.log.clear();
    EXPECT_TRUE(PPRestore(0x2, 5, 6));
    EXPECT_TRUE(PPRestore(0x40, 7, 8)) << "0x40 restores the DDL page in the family's place";
    EXPECT_FALSE(PPRestore(0x400, 1, 1)) << "0x400 is not in the restore order";
    // 0x600 is 0x200 | 0x400 and, below, 0x9 is 0x1 | 0x8. In the second case the 0x8 page exists
    // but is not restored, because 0x1 ends the walk first.
    EXPECT_FALSE(PPRestore(0x600, 1, 1)) << "0x200 gives 0 at once";
    EXPECT_FALSE(PPRestore(0x9, 1, 1)) << "0x1 gives 0 at once";
    // The two lines prove that the three refused calls reached no page. The check comes before the
    // 0x800 call, which does reach its page.
    EXPECT_EQ(std::vector<std::wstring>({L"restore 0x2 5 6", L"restore 0x80 7 8"}), Filtered(L"restore"));
    g_script.restoreResult[0x800] = FALSE;
    EXPECT_FALSE(PPRestore(0x800, 1, 1)) << "the page's own FALSE";
}

// A result of 2 from the page means that it has nothing to show. PPCustomise passes the 2 on when
// the page is alone, but removes the page and returns 0 when another page remains.
TEST_F(Exports, CustomiseRemovesAHeadphonePageWithNothingToShowOnlyBesideOthers)
{
    TestPageRows rows(0x4 | 0x200);
    ASSERT_TRUE(PPInit(nullptr, nullptr, nullptr, 0x4));
    g_script.customiseResult = 1;
    EXPECT_EQ(1, PPCustomise(0x4, 2204, 1));
    g_script.customiseResult = 2;
    EXPECT_EQ(2, PPCustomise(0x4, 2204, 0)) << "the only page stays";
    EXPECT_NE(nullptr, PageOf(0x4));

    // The new PPInit replaces the first page, while customiseResult is still 2. The number of
    // pages is thus what differs from the call before.
    ASSERT_TRUE(PPInit(nullptr, nullptr, nullptr, 0x4 | 0x200));
    EXPECT_EQ(0, PPCustomise(0x4, 2204, 0)) << "beside the HDMI page it leaves";
    EXPECT_EQ(nullptr, PageOf(0x4));
    EXPECT_EQ(1, theApp.m_pSheet->GetPageCount());
    PROPSHEETPAGEW_V4 psp = {};
    psp.dwSize = sizeof(psp);
    EXPECT_FALSE(PPGetPage(0x4, reinterpret_cast<PROPSHEETPAGEW*>(&psp)));
}

// Inside the modal loop: checks the sheet's buttons, then closes it with OK.
struct SheetLook {
    // cancelVisible and okVisible start as the opposite of what the test expects. The other flags
    // start as expected, so seen must be checked before them.
    bool seen = false;
    bool cancelVisible = true, okVisible = false, applyShown = false, helpShown = false;
    RECT okRect = {}, cancelRect = {};
    std::wstring okText, caption;
    BOOL activeInside = FALSE;
} g_look;

// #32770 is the window class of system dialogs. The close is posted, so no window is destroyed
// while the enumeration is running, and TRUE carries it on to the next window.
BOOL CALLBACK CloseDialog(HWND wnd, LPARAM)
{
    wchar_t cls[16] = {};
    GetClassNameW(wnd, cls, 16);
    if (wcscmp(cls, L"#32770") == 0)
        PostMessageW(wnd, WM_CLOSE, 0, 0);
    return TRUE;
}

// Runs on the test's own thread, called by the message loop inside PPDoModal. A tick before the
// sheet is visible returns and leaves the timer running; the first tick that finds it records
// everything and ends the dialog.
void CALLBACK LookAtSheet(HWND, UINT, UINT_PTR id, DWORD)
{
    static int ticks = 0;
    HWND sheet = theApp.m_pSheet ? theApp.m_pSheet->GetSafeHwnd() : nullptr;
    if (!sheet || !IsWindowVisible(sheet)) {
        // Never leave the test in a modal loop: whatever dialog came up instead is closed.
        if (++ticks > 30)
            EnumThreadWindows(GetCurrentThreadId(), CloseDialog, 0);
        return;
    }
    // Stopped first, so the sheet is examined once. The test's own KillTimer afterwards matters
    // when no sheet was found.
    KillTimer(nullptr, id);
    g_look.seen = true;
    PPIsActive(&g_look.activeInside);
    HWND ok = GetDlgItem(sheet, IDOK), cancel = GetDlgItem(sheet, IDCANCEL);
    HWND apply = GetDlgItem(sheet, 0x3021), help = GetDlgItem(sheet, IDHELP);
    g_look.cancelVisible = cancel && IsWindowVisible(cancel);
    g_look.okVisible = ok && IsWindowVisible(ok);
    g_look.applyShown = apply && IsWindowVisible(apply);
    g_look.helpShown = help && IsWindowVisible(help);
    if (ok)
        GetWindowRect(ok, &g_look.okRect);
    // A hidden window still has a rectangle, which is what makes the comparison of OK with the
    // invisible Cancel possible.
    if (cancel)
        GetWindowRect(cancel, &g_look.cancelRect);
    wchar_t text[128] = {};
    GetWindowTextW(ok, text, 128);
    g_look.okText = text;
    GetWindowTextW(sheet, text, 128);
    g_look.caption = text;
    // Posted as a click on OK would arrive, so this callback returns before the sheet begins to
    // close.
    PostMessageW(sheet, WM_COMMAND, IDOK, 0);
}

TEST_F(Exports, ModalSheetShowsOneButtonInCancelsPlace)
{
    TestPageRows rows(0x1);
    HWND parent = CreateWindowExW(0, L"STATIC", L"host", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_TRUE(PPInit(parent, nullptr, nullptr, 0x1));
    g_look = SheetLook();
    // PPDoModal does not return while the sheet is up, so the timer has to be set before it.
    // Without a window the system picks the id, and the returned value is the one to kill.
    UINT_PTR timer = SetTimer(nullptr, 0, 100, LookAtSheet);
    EXPECT_TRUE(PPDoModal());
    KillTimer(nullptr, timer);
    ASSERT_TRUE(g_look.seen) << "the sheet was shown";
    EXPECT_TRUE(g_look.activeInside) << "PPIsActive while the sheet runs";
    BOOL active = TRUE;
    PPIsActive(&active);
    EXPECT_FALSE(active);
    EXPECT_TRUE(g_look.okVisible);
    EXPECT_FALSE(g_look.cancelVisible);
    EXPECT_FALSE(g_look.applyShown);
    EXPECT_FALSE(g_look.helpShown);
    EXPECT_TRUE(EqualRect(&g_look.okRect, &g_look.cancelRect)) << "OK sits where Cancel was";
    EXPECT_EQ(L"OK", g_look.okText) << "string 125 of the en-US satellite";
    EXPECT_EQ(L"Audio Settings", g_look.caption) << "string 18 of the en-US satellite";
    DestroyWindow(parent);
}

// Three values move separately: the active language is what the host asked for, the language in
// effect is what it maps to, and the satellite is what was loaded. For 1034 they are 1034, 3082
// and es-ES.
TEST_F(Exports, SetLanguageSwapsTheSatelliteOnVersion5)
{
    VersionForTest version(5);
    EXPECT_FALSE(PPSetLanguage(0));
    HMODULE before = GetSatelliteModule();
    EXPECT_TRUE(PPSetLanguage(1033)) << "the language in effect";
    // An equal handle shows that the language in effect is recognised before any loading is done.
    EXPECT_EQ(before, GetSatelliteModule()) << "nothing reloaded";

    EXPECT_TRUE(PPSetLanguage(1049)) << "Russian has no culture: en-US serves";
    ASSERT_NE(nullptr, GetSatelliteModule());
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(GetSatelliteModule(), path, MAX_PATH);
    EXPECT_NE(nullptr, wcsstr(path, L"\\en-US\\Quennet.dll.mui")) << path;
    EXPECT_EQ(1049, GetActiveLanguage());
    EXPECT_EQ(GetSatelliteModule(), AfxGetResourceHandle());

    EXPECT_TRUE(PPSetLanguage(1034));
    EXPECT_EQ(3082, GetLanguageInEffect());
    EXPECT_EQ(1034, GetActiveLanguage());
    HMODULE spanish = GetSatelliteModule();
    GetModuleFileNameW(spanish, path, MAX_PATH);
    EXPECT_NE(nullptr, wcsstr(path, L"\\es-ES\\Quennet.dll.mui")) << path;
    EXPECT_TRUE(PPSetLanguage(3082));
    EXPECT_EQ(spanish, GetSatelliteModule()) << "1034 and 3082 are one language";

    // The satellite outlives the test, so English is put back for those that follow.
    EXPECT_TRUE(PPSetLanguage(1033));
}

// A null module would give the path of the executable, so callers check the handle first.
std::wstring PathOf(HMODULE module)
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(module, path, MAX_PATH);
    return path;
}

TEST_F(Exports, SetLanguageFromVersion6OnLeavesTheSatelliteToTheSystemsLoaderWhereItReachesOne)
{
    g_threadLanguages.clear();
    CUILanguage::SetThreadLanguageHookForTest(&RecordThreadLanguage);
    std::wstring french;
    {
        // A loader that selects no satellite: the module loads the satellite itself.
        VersionForTest version(6, 0);
        EXPECT_TRUE(PPSetLanguage(1036));
        EXPECT_EQ(std::vector<LANGID>{1036}, g_threadLanguages) << "the thread's UI language is set";
        ASSERT_NE(nullptr, GetSatelliteModule());
        // The path is kept because the handle is of no use once the satellite is freed. Looking
        // the path up later shows whether it is still loaded.
        french = PathOf(GetSatelliteModule());
        EXPECT_NE(std::wstring::npos, french.find(L"\\fr-FR\\Quennet.dll.mui")) << french;
        EXPECT_EQ(GetSatelliteModule(), AfxGetResourceHandle());
    }
    {
        // The loader reaches the satellite of the new language through the module: the
        // module's own satellite of the old one goes, and the module serves the resources.
        VersionForTest version(6, 1);
        EXPECT_TRUE(PPSetLanguage(1031));
        EXPECT_EQ(1031, g_threadLanguages.back());
        EXPECT_EQ(1031, GetLanguageInEffect());
        EXPECT_EQ(nullptr, GetSatelliteModule());
        EXPECT_EQ(GetModuleInstance(), AfxGetResourceHandle());
        EXPECT_EQ(nullptr, GetModuleHandleW(french.c_str())) << "the French satellite is freed";
        EXPECT_TRUE(PPSetLanguage(1031)) << "the language in effect";
        // The two entries are 1036 and 1031; the repeated request for 1031 added none.
        EXPECT_EQ(2u, g_threadLanguages.size()) << "is not set again";
    }
    {
        // The tests that follow expect the English satellite.
        VersionForTest version(6, 0);
        EXPECT_TRUE(PPSetLanguage(1033));
        EXPECT_NE(nullptr, GetSatelliteModule());
    }
    CUILanguage::SetThreadLanguageHookForTest(nullptr);
}

TEST_F(Exports, UnloadingWithPagesDeletesThemAndFreesTheSatellite)
{
    TestPageRows rows(0x1 | 0x8);
    ASSERT_TRUE(PPInit(nullptr, &device, &endpoint, 0x1 | 0x8));
    ASSERT_EQ(2, g_script.live);
    ASSERT_NE(nullptr, GetSatelliteModule());

    // Called with pages and host objects still present and without PPRemoveAll or PPUnInit, so
    // ExitInstance has to do their work itself.
    theApp.ExitInstance();
    EXPECT_EQ(0, g_script.live) << "the pages are deleted";
    EXPECT_EQ(nullptr, theApp.m_pSheet) << "and the sheet";
    EXPECT_EQ(1, device.Refs()) << "the host's objects are released";
    EXPECT_EQ(1, endpoint.Refs());
    EXPECT_EQ(nullptr, GetSatelliteModule()) << "the satellite is freed";
    EXPECT_EQ(GetModuleInstance(), AfxGetResourceHandle()) << "the module serves its resources again";

    // The suite starts the module once for all its tests, and TearDown calls into it right after
    // this.
    ASSERT_TRUE(theApp.InitInstance()) << "the module starts again for the tests that follow";
}

// 0x420 is 0x20 | 0x400 and both pages exist, so one mask gives two different pages depending on
// the function.
TEST_F(Exports, GetPageAndGetPageMFCLookAtTheBitsInTheirOwnOrders)
{
    TestPageRows rows(0x20 | 0x400);
    ASSERT_TRUE(PPInit(nullptr, nullptr, nullptr, 0x20 | 0x400));
    PROPSHEETPAGEW_V4 psp = {};
    psp.dwSize = sizeof(psp);
    ASSERT_TRUE(PPGetPage(0x420, reinterpret_cast<PROPSHEETPAGEW*>(&psp)));
    EXPECT_EQ(PageOf(0x20)->GetPSP().lParam, psp.lParam) << "PPGetPage looks at 0x20 before 0x400";

    CPropertyPage* page = nullptr;
    ASSERT_EQ(1, PPGetPageMFC(0x420, &page));
    EXPECT_EQ(0x400u, static_cast<CTestPage*>(page)->m_flag) << "PPGetPageMFC looks at 0x400 before 0x20";
    PPDelPageMFC(0, page);
}

// No TestPageRows here: the rows read are the module's own. The three encoder pages share position
// 9, as at most one of them stays, and they are the ones with the rule ExactlyOne.
TEST_F(Exports, RegistryRowsCarryThePagesTemplatesAndPositions)
{
    struct Row {
        DWORD flag;
        UINT templateId;
        int position;
        pages::KeepRule keep;
    } rows[] = {
        {0x1, 601, 1, pages::KeepRule::NonZero},     {0x2, 602, 2, pages::KeepRule::NonZero},
        {0x4, 605, 3, pages::KeepRule::NonZero},     {0x8, 604, 4, pages::KeepRule::NonZero},
        {0x10, 615, 5, pages::KeepRule::NonZero},    {0x400, 621, 6, pages::KeepRule::NonZero},
        {0x800, 622, 7, pages::KeepRule::NonZero},   {0x20, 606, 8, pages::KeepRule::NonZero},
        {0x40, 610, 9, pages::KeepRule::ExactlyOne}, {0x80, 607, 9, pages::KeepRule::ExactlyOne},
        {0x100, 611, 9, pages::KeepRule::ExactlyOne}, {0x200, 613, 10, pages::KeepRule::NonZero},
    };
    for (const Row& row : rows) {
        const pages::PageKind* kind = pages::FindKind(row.flag);
        ASSERT_NE(nullptr, kind) << "flag " << row.flag;
        EXPECT_EQ(row.templateId, kind->templateId) << "flag " << row.flag;
        EXPECT_EQ(row.position, kind->position) << "flag " << row.flag;
        EXPECT_EQ(row.keep, kind->keep) << "flag " << row.flag;
    }
    // 0x3 is two known flags together. FindKind looks for a row with exactly the value given and
    // does not split a mask.
    EXPECT_EQ(nullptr, pages::FindKind(0x3));
    EXPECT_EQ(nullptr, pages::FindKind(0x1000));
}

TEST_F(Exports, APageThatRunsOutOfMemoryIsLeftOutAndTheRestStays)
{
    TestPageRows rows(0x1 | 0x2 | 0x4);
    g_script.initThrows = {0x2};
    EXPECT_TRUE(PPInit(nullptr, &device, &endpoint, 0x1 | 0x2 | 0x4));
    EXPECT_NE(nullptr, PageOf(0x1));
    EXPECT_EQ(nullptr, PageOf(0x2)) << "the page being made is gone";
    EXPECT_NE(nullptr, PageOf(0x4)) << "the pages after it are made all the same";
    EXPECT_EQ(2, theApp.m_pSheet->GetPageCount());
    EXPECT_EQ(2, g_script.live) << "the page being made was deleted";
    EXPECT_EQ(2, device.Refs()) << "the host's objects are held as on success";
    EXPECT_EQ(2, endpoint.Refs());

    // The assignment replaces the set, so 0x2 no longer throws. The registry's 0x1 page was made
    // earlier and is not affected.
    g_script.initThrows = {0x1};
    CPropertyPage* untouched = reinterpret_cast<CPropertyPage*>(0x1234);
    CPropertyPage* page = untouched;
    EXPECT_EQ(0, PPGetPageMFC(0x1, &page));
    EXPECT_EQ(untouched, page);
    // The two are the registry's 0x1 and 0x4 pages.
    EXPECT_EQ(2, g_script.live) << "the host's page being made was deleted";
    EXPECT_EQ(2, theApp.m_pSheet->GetPageCount()) << "the registry's pages are untouched";
}

TEST_F(Exports, DoModalShowsNothingWhenNoPageWasAdded)
{
    TestPageRows rows(0x1);
    g_script.initResult = {{0x1, 0}};
    ASSERT_FALSE(PPInit(nullptr, &device, nullptr, 0x1));
    // The sheet object exists without any page, so the outcome below cannot be put down to a
    // missing sheet.
    ASSERT_NE(nullptr, theApp.m_pSheet);
    // Should a sheet come up after all, the timer closes it rather than leave the test waiting.
    g_look = SheetLook();
    UINT_PTR timer = SetTimer(nullptr, 0, 100, LookAtSheet);
    // TRUE does not mean that something was shown; g_look.seen is what tells.
    EXPECT_TRUE(PPDoModal());
    KillTimer(nullptr, timer);
    EXPECT_FALSE(g_look.seen) << "no sheet was shown";
    BOOL active = TRUE;
    PPIsActive(&active);
    EXPECT_FALSE(active);
}

} // namespace
