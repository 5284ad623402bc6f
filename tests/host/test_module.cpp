// The built module as a host loads it: start-up with and without its satellite, the exports
// before any request, and the host's objects released on every way out.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <shlwapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "CountedUnknown.h"
#include "SatelliteFiles.h"
#include "host/UILanguage.h"
#include "host/pagehost.h"
#include "resources/resource.h"
#include "sim/MoxelSim.h"
#include "tests/common/WindowText.h"
#include "tools/ProcAddress.h"

namespace {

// Removes folder with everything in it; false when it stays (a module loaded from it is
// still loaded).
bool RemoveTree(const std::wstring& folder)
{
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            const std::wstring path = folder + L"\\" + name;
            if (name == L"." || name == L"..")
                continue;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(path);
            else
                DeleteFileW(path.c_str());
        } while (FindNextFileW(find, &entry));
        FindClose(find);
    }
    return RemoveDirectoryW(folder.c_str()) != FALSE;
}

// Every folder the copies below made in this process.
std::vector<std::wstring>& CopyFolders()
{
    static std::vector<std::wstring> folders;
    return folders;
}

// At the end of the run, when every test has let its modules go: a copy whose module was
// still loaded when the copy went (a fixture frees it after the test's body) is removed
// now, and no copy is left in the temporary folder.
class NoCopyLeftBehind : public ::testing::Environment {
public:
    void TearDown() override
    {
        for (const std::wstring& folder : CopyFolders())
            EXPECT_TRUE(!PathFileExistsW(folder.c_str()) || RemoveTree(folder)) << "a copy of the module is left behind";
    }
};
::testing::Environment* const g_noCopyLeftBehind = ::testing::AddGlobalTestEnvironment(new NoCopyLeftBehind);

// A folder of the test's own holding a copy of the module and the satellites asked for.
class ModuleCopy {
public:
    explicit ModuleCopy(std::vector<std::wstring> cultures = {})
    {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        // A folder nobody used before: one that an earlier process of the same id left
        // behind (its module still loaded when it ended) may hold satellites already.
        std::wstring base = std::wstring(temp) + L"quennet-copy-" + std::to_wstring(GetCurrentProcessId());
        m_folder = base;
        for (int n = 1; !CreateDirectoryW(m_folder.c_str(), nullptr) && n < 1000; ++n)
            m_folder = base + L"-" + std::to_wstring(n);
        CopyFolders().push_back(m_folder);
        CopyFileW((BinFolder() + L"\\Quennet.dll").c_str(), Module().c_str(), FALSE);
        for (const std::wstring& culture : cultures)
            AddSatellite(culture);
    }
    // Removes the folder, unless a module loaded from it is still loaded (see
    // NoCopyLeftBehind).
    ~ModuleCopy() { RemoveTree(m_folder); }
    void AddSatellite(const std::wstring& culture)
    {
        CreateDirectoryW((m_folder + L"\\" + culture).c_str(), nullptr);
        CopyFileW((BinFolder() + L"\\" + culture + L"\\Quennet.dll.mui").c_str(), Satellite(culture).c_str(), FALSE);
    }
    std::wstring Module() const { return m_folder + L"\\Quennet.dll"; }
    std::wstring Satellite(const std::wstring& culture) const
    {
        return m_folder + L"\\" + culture + L"\\Quennet.dll.mui";
    }
    // The satellite of the culture as loaded in this process, NULL when it is not.
    HMODULE Loaded(const std::wstring& culture) const { return GetModuleHandleW(Satellite(culture).c_str()); }

private:
    std::wstring m_folder;
};

bool Version5() { return CUILanguage::GetOSMajorVersion() == 5; }

// The test programs run twice: as "winxp" programs (major version 5) and, as copies named
// *_osdefault.exe, under Wine's default version. Each must see the version of its name.
TEST(Module, RunsUnderTheWindowsVersionItIsRegisteredFor)
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (wcsstr(path, L"_osdefault.exe"))
        EXPECT_GE(CUILanguage::GetOSMajorVersion(), 6u) << path;
    else
        EXPECT_EQ(5u, CUILanguage::GetOSMajorVersion()) << path;
}

TEST(Module, OnVersion5ItLoadsOnlyWithTheSatelliteOfItsCulture)
{
    {
        ModuleCopy copy;
        HMODULE module = LoadLibraryW(copy.Module().c_str());
        if (Version5())
            EXPECT_EQ(nullptr, module) << "no en-US satellite beside the module";
        else
            EXPECT_NE(nullptr, module) << "from version 6 on nothing at start-up can fail";
        if (module)
            FreeLibrary(module);
    }
    {
        ModuleCopy copy({L"en-US"});
        HMODULE module = LoadLibraryW(copy.Module().c_str());
        EXPECT_NE(nullptr, module) << "the en-US satellite is there";
        if (module)
            FreeLibrary(module);
    }
}

TEST(Module, ExportsAnswerBeforeAnyRequestAndReleaseTheHostsObjects)
{
    HMODULE module = LoadLibraryW((BinFolder() + L"\\Quennet.dll").c_str());
    ASSERT_NE(nullptr, module);
    auto doModal = ProcAddress<PFN_PPDoModal>(module, "PPDoModal");
    auto init = ProcAddress<PFN_PPInit>(module, "PPInit");
    auto unInit = ProcAddress<PFN_PPUnInit>(module, "PPUnInit");
    auto removeAll = ProcAddress<PFN_PPRemoveAll>(module, "PPRemoveAll");
    ASSERT_TRUE(doModal && init && unInit && removeAll);

    EXPECT_TRUE(doModal()) << "before PPInit: nothing is shown, the result is 1";

    CountedUnknown device, endpoint;
    init(nullptr, &device, &endpoint, 0);
    EXPECT_EQ(2, device.Refs());
    EXPECT_EQ(2, endpoint.Refs());
    EXPECT_TRUE(unInit());
    EXPECT_EQ(1, device.Refs()) << "PPUnInit releases the device object";
    EXPECT_EQ(1, endpoint.Refs());

    // These objects are no device server's, so no page may be asked for.
    init(nullptr, &device, &endpoint, 0);
    EXPECT_EQ(2, device.Refs());
    removeAll();
    FreeLibrary(module);
    EXPECT_EQ(1, device.Refs()) << "unloading releases what PPInit held";
    EXPECT_EQ(1, endpoint.Refs());
}

// The user's language setting ("Lang") that the copies of the module read, for the life of
// the object; what was there before is put back.
class LanguageSetting {
public:
    LanguageSetting()
    {
        RegCreateKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Norvane Labs\\Norvane Language Selection\\", 0, nullptr,
                        0, KEY_ALL_ACCESS, nullptr, &m_key, nullptr);
        DWORD size = sizeof(m_saved);
        m_hadValue = m_key && RegQueryValueExW(m_key, L"Lang", nullptr, &m_savedType, m_saved, &size) == ERROR_SUCCESS;
        m_savedSize = m_hadValue ? size : 0;
    }
    ~LanguageSetting()
    {
        if (!m_key)
            return;
        if (m_hadValue)
            RegSetValueExW(m_key, L"Lang", 0, m_savedType, m_saved, m_savedSize);
        else
            RegDeleteValueW(m_key, L"Lang");
        RegCloseKey(m_key);
    }
    bool Set(DWORD type, const std::vector<BYTE>& data)
    {
        return m_key && RegSetValueExW(m_key, L"Lang", 0, type, data.data(), DWORD(data.size())) == ERROR_SUCCESS;
    }
    bool Set(LANGID language) { return Set(REG_DWORD, {BYTE(language), BYTE(language >> 8), 0, 0}); }

private:
    HKEY m_key = nullptr;
    bool m_hadValue = false;
    BYTE m_saved[64];
    DWORD m_savedType = 0, m_savedSize = 0;
};

// The user's language setting, whatever it holds, never keeps the module from loading: any
// value that is no language of the module's gives the English satellite.
TEST(Module, LoadsWhateverTheLanguageSettingHolds)
{
    LanguageSetting setting;
    struct Case {
        const char* name;
        DWORD type;
        std::vector<BYTE> data;
    } cases[] = {
        {"text", REG_SZ, {'a', 0, 'b', 0, 0, 0}},
        {"eight bytes", REG_BINARY, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"one byte", REG_BINARY, {7}},
        {"empty", REG_BINARY, {}},
        {"all bits", REG_DWORD, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"zero", REG_DWORD, {0, 0, 0, 0}},
        {"German", REG_DWORD, {0x07, 0x04, 0, 0}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(setting.Set(c.type, c.data)) << c.name;
        HMODULE module = LoadLibraryW((BinFolder() + L"\\Quennet.dll").c_str());
        EXPECT_NE(nullptr, module) << c.name;
        if (module)
            FreeLibrary(module);
    }
}

// The module as a host binds it, on a device of the simulated server with the clock, the
// bit-matched playback and the decoder pages.
class LoadedModule : public ::testing::Test {
protected:
    static void SetUpTestSuite() { CoInitialize(nullptr); }
    static void TearDownTestSuite() { CoUninitialize(); }
    void SetUp() override
    {
        ASSERT_TRUE(SimReset());
        ASSERT_TRUE(SimLoadScenario(L"device dev playback=\"Speakers\"\n"
                                    L"endpoint spk device=dev\n"
                                    L"device bare\n"
                                    L"feature dev exactbitplay on=0\n"
                                    L"feature dev audioprocessing rates=44100,48000 rate=48000\n"
                                    L"feature dev dolby on=0 s1=0 s2=0 s3=0 map=0\n"))
            << SimLastError();
        m_device = SimGetDevice(L"dev");
        m_endpoint = SimGetEndpoint(L"spk");
    }
    void TearDown() override
    {
        if (m_module)
            FreeLibrary(m_module);
        m_device->Release();
        m_endpoint->Release();
        SimWaitIdle(5000);
        EXPECT_EQ(0, SimLiveObjects()) << "the module released every device object";
    }

    void Load(const std::wstring& path)
    {
        m_module = LoadLibraryW(path.c_str());
        ASSERT_NE(nullptr, m_module);
        init = ProcAddress<PFN_PPInit>(m_module, "PPInit");
        doModal = ProcAddress<PFN_PPDoModal>(m_module, "PPDoModal");
        getPage = ProcAddress<PFN_PPGetPage>(m_module, "PPGetPage");
        setLanguage = ProcAddress<PFN_PPSetLanguage>(m_module, "PPSetLanguage");
        unInit = ProcAddress<PFN_PPUnInit>(m_module, "PPUnInit");
        ASSERT_TRUE(init && doModal && getPage && setLanguage && unInit);
    }
    void Unload()
    {
        // The server lets go of the module's event sinks on its own thread, after the pages
        // unadvised them: they must be gone before the module is.
        SimWaitIdle(5000);
        FreeLibrary(m_module);
        m_module = nullptr;
    }

    // The resource module and template of a page's description, as a host's sheet gets them.
    PROPSHEETPAGEW Description(DWORD flag)
    {
        PROPSHEETPAGEW psp = {};
        psp.dwSize = sizeof(psp);
        EXPECT_TRUE(getPage(flag, &psp)) << "flag " << flag;
        return psp;
    }

    HMODULE m_module = nullptr;
    IUnknown* m_device = nullptr;
    IUnknown* m_endpoint = nullptr;
    PFN_PPInit init = nullptr;
    PFN_PPDoModal doModal = nullptr;
    PFN_PPGetPage getPage = nullptr;
    PFN_PPSetLanguage setLanguage = nullptr;
    PFN_PPUnInit unInit = nullptr;
};

// What the user sees of the modal sheet, read by a timer inside its loop, which then closes
// it as the user would.
struct SheetSeen {
    UINT close = WM_COMMAND;   // WM_COMMAND (the OK button) or WM_CLOSE
    // What the user does on the sheet before closing it; a dialog that this opens is noted
    // and cancelled.
    void (*act)(HWND sheet) = nullptr;
    bool sheet = false;        // a sheet came up
    bool clockList = false;    // with the clock page's window and its rate list
    std::wstring okText;       // the text of its one button
    std::wstring opened;       // the caption of the dialog that the user's act opened
    bool acting = false;
    int ticks = 0;
} g_seen;

// A visible dialog of the thread other than the sheet.
struct OtherDialog {
    HWND sheet;
    HWND found;
};
BOOL CALLBACK FindOtherDialog(HWND wnd, LPARAM search)
{
    auto* other = reinterpret_cast<OtherDialog*>(search);
    if (wnd != other->sheet && IsWindowVisible(wnd) && ClassOf(wnd) == L"#32770") {
        other->found = wnd;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK CloseAnyDialog(HWND wnd, LPARAM)
{
    PostMessageW(wnd, WM_CLOSE, 0, 0);
    return TRUE;
}

// A modal loop that nothing ends would keep the test in it for good.
void EndTheTest(const char* what)
{
    std::fprintf(stderr, "%s; the test ends here.\n", what);
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 3);
}

void CALLBACK LookAndClose(HWND, UINT, UINT_PTR, DWORD)
{
    HWND sheet = FindThreadSheet();
    if (g_seen.acting) {
        OtherDialog other = {sheet, nullptr};
        EnumThreadWindows(GetCurrentThreadId(), FindOtherDialog, reinterpret_cast<LPARAM>(&other));
        if (other.found) {
            g_seen.opened = TextOf(other.found);
            PostMessageW(other.found, WM_COMMAND, IDCANCEL, 0);
        }
        return;
    }
    if (!sheet) {
        // Never leave the test in a modal loop: whatever came up instead is closed.
        if (++g_seen.ticks > 30)
            EnumThreadWindows(GetCurrentThreadId(), CloseAnyDialog, 0);
        if (g_seen.ticks > 60)
            EndTheTest("A window of the module's did not close");
        return;
    }
    if (g_seen.sheet) {
        if (++g_seen.ticks > 30)
            EndTheTest("The module's sheet did not close");
        return;
    }
    g_seen.sheet = true;
    g_seen.ticks = 0;
    HWND page = FindWindowExW(sheet, nullptr, L"#32770", nullptr);
    g_seen.clockList = page && GetDlgItem(page, IDC_CLOCK_RATES) && IsWindowVisible(page);
    g_seen.okText = TextOf(GetDlgItem(sheet, IDOK));
    if (g_seen.act) {
        g_seen.acting = true;
        g_seen.act(sheet);
        g_seen.acting = false;
    }
    if (g_seen.close == WM_CLOSE)
        PostMessageW(sheet, WM_CLOSE, 0, 0);
    else
        PostMessageW(sheet, WM_COMMAND, IDOK, 0);
}

// Runs PPDoModal; the timer looks at the sheet, lets the user act on it and closes it the
// given way.
SheetSeen RunSheet(PFN_PPDoModal doModal, UINT close, void (*act)(HWND sheet) = nullptr)
{
    g_seen = SheetSeen();
    g_seen.close = close;
    g_seen.act = act;
    UINT_PTR timer = SetTimer(nullptr, 0, 100, LookAndClose);
    EXPECT_TRUE(doModal());
    KillTimer(nullptr, timer);
    return g_seen;
}

TEST_F(LoadedModule, PagesKeepTheirLanguageUntilTheNextInitBuildsThemInTheNewOne)
{
    ModuleCopy copy({L"en-US", L"de-DE"});
    Load(copy.Module());
    ASSERT_TRUE(init(nullptr, m_device, m_endpoint, 0x1 | 0x8));
    HMODULE english = copy.Loaded(L"en-US");
    ASSERT_NE(nullptr, english);
    EXPECT_EQ(english, Description(0x1).hInstance);
    EXPECT_EQ(MAKEINTRESOURCEW(IDD_PP_CLOCK), Description(0x1).pszTemplate);
    EXPECT_EQ(MAKEINTRESOURCEW(IDD_PP_EXACTBIT), Description(0x8).pszTemplate);

    ASSERT_TRUE(setLanguage(1031));
    EXPECT_NE(nullptr, copy.Loaded(L"de-DE"));
    EXPECT_EQ(english, copy.Loaded(L"en-US")) << "the pages built in English still use it";
    EXPECT_EQ(english, Description(0x1).hInstance);

    for (UINT close : {UINT(WM_COMMAND), UINT(WM_CLOSE)}) {
        SheetSeen seen = RunSheet(doModal, close);
        EXPECT_TRUE(seen.sheet) << "close by " << close;
        EXPECT_TRUE(seen.clockList) << "the page window is there, close by " << close;
    }

    ASSERT_TRUE(init(nullptr, m_device, m_endpoint, 0x1 | 0x8));
    EXPECT_EQ(nullptr, copy.Loaded(L"en-US")) << "the last page built from it is gone";
    HMODULE german = copy.Loaded(L"de-DE");
    ASSERT_NE(nullptr, german);
    EXPECT_EQ(german, Description(0x1).hInstance) << "the new pages are German";
    EXPECT_TRUE(RunSheet(doModal, WM_COMMAND).clockList);

    // Unloaded while the pages exist: pages, host objects and satellite all go.
    Unload();
    EXPECT_EQ(nullptr, copy.Loaded(L"de-DE"));
}

// A change to a language whose satellite is missing: on version 5 the module serves its own
// resources; later versions fall back to English, as the system's resource loader does.
TEST_F(LoadedModule, WithoutTheNewSatelliteVersion5ServesItsOwnResourcesLaterOnesEnglish)
{
    ModuleCopy copy({L"en-US"});
    Load(copy.Module());
    ASSERT_TRUE(setLanguage(1031)) << "a failed load is no failure";
    ASSERT_TRUE(init(nullptr, m_device, m_endpoint, 0x1));
    HINSTANCE resources = Version5() ? m_module : copy.Loaded(L"en-US");
    ASSERT_NE(nullptr, resources);
    EXPECT_EQ(resources, Description(0x1).hInstance) << "resources come from the module or en-US";
    if (Version5()) {
        EXPECT_EQ(nullptr, copy.Loaded(L"en-US"));
    }

    copy.AddSatellite(L"de-DE");
    ASSERT_TRUE(setLanguage(1031)) << "German is the language in effect already";
    ASSERT_TRUE(init(nullptr, m_device, m_endpoint, 0x1));
    EXPECT_EQ(resources, Description(0x1).hInstance) << "so nothing is loaded";

    ASSERT_TRUE(setLanguage(1033));
    ASSERT_TRUE(init(nullptr, m_device, m_endpoint, 0x1));
    EXPECT_EQ(copy.Loaded(L"en-US"), Description(0x1).hInstance);
    EXPECT_NE(nullptr, Description(0x1).hInstance);
    unInit();
    Unload();
}

// "Lang" names German and only the English satellite is beside the module. Version 5 keeps to
// its rule: no satellite of its language, no module. Later versions fall back to English, as
// the system's resource loader does with the module's MUI record (en-US its ultimate
// fallback).
TEST_F(LoadedModule, WithoutTheSatelliteOfItsLanguageItStartsInEnglishFromVersion6On)
{
    LanguageSetting setting;
    ASSERT_TRUE(setting.Set(1031));
    ModuleCopy copy({L"en-US"});
    if (Version5()) {
        HMODULE module = LoadLibraryW(copy.Module().c_str());
        EXPECT_EQ(nullptr, module) << "no de-DE satellite beside the module";
        if (module)
            FreeLibrary(module);
        return;
    }
    Load(copy.Module());
    ASSERT_NE(nullptr, copy.Loaded(L"en-US")) << "the module took the English satellite";
    ASSERT_TRUE(init(nullptr, m_device, m_endpoint, 0x1));
    EXPECT_EQ(copy.Loaded(L"en-US"), Description(0x1).hInstance);
    EXPECT_TRUE(RunSheet(doModal, WM_COMMAND).clockList);
    unInit();
    Unload();
}

// On the sheet: the note of the bit-matched playback page (the first tab), then the decoder
// page's button that opens its map-mode dialog.
std::wstring g_note;
void ReadTheNoteAndOpenTheMapDialog(HWND sheet)
{
    g_note = TextOf(GetDlgItem(PropSheet_GetCurrentPageHwnd(sheet), IDC_EXACTBIT_NOTE));
    PropSheet_SetCurSel(sheet, nullptr, 1);
    HWND decoder = PropSheet_GetCurrentPageHwnd(sheet);
    SendMessageW(decoder, WM_COMMAND, MAKEWPARAM(IDC_DECODER_SMAP, BN_CLICKED),
                 LPARAM(GetDlgItem(decoder, IDC_DECODER_SMAP)));
}

// Pages built in English stay English after a change to German until the next PPInit: the
// strings they load as they show and the dialogs they open, and the sheet around them. So
// also after a change whose satellite is missing (version 5 then serves the module's own
// resources, which hold no texts).
TEST_F(LoadedModule, LivePagesStayInTheLanguageTheyWereBuiltIn)
{
    // What pages built in English show.
    Satellite english(1033);
    ASSERT_NE(nullptr, english.Module());
    std::wstring mapCaption;
    {
        const Dialog map(english.Module(), IDD_DECODER_SMAP);
        ASSERT_NE(nullptr, map.Window()) << "the English template of the map-mode dialog";
        mapCaption = TextOf(map.Window());
    }
    struct Case {
        const char* name;
        std::vector<std::wstring> cultures;
    } cases[] = {{"German satellite there", {L"en-US", L"de-DE"}}, {"German satellite missing", {L"en-US"}}};
    for (const Case& c : cases) {
        ModuleCopy copy(c.cultures);
        Load(copy.Module());
        // Without the endpoint the bit-matched playback page shows its note.
        ASSERT_TRUE(init(nullptr, m_device, nullptr, 0x8 | 0x10)) << c.name;
        ASSERT_TRUE(setLanguage(1031)) << c.name;
        g_note.clear();
        SheetSeen seen = RunSheet(doModal, WM_COMMAND, ReadTheNoteAndOpenTheMapDialog);
        EXPECT_TRUE(seen.sheet) << c.name;
        EXPECT_EQ(english.String(IDS_SHEET_OK), seen.okText) << c.name;
        EXPECT_EQ(english.String(IDS_EXACTBIT_DEVICE), g_note) << c.name;
        EXPECT_EQ(mapCaption, seen.opened) << c.name << ": the page's own dialog";
        unInit();
        Unload();
    }
}

TEST_F(LoadedModule, DoModalWithoutAnyPageShowsNothing)
{
    Load(BinFolder() + L"\\Quennet.dll");
    IUnknown* bare = SimGetDevice(L"bare");
    EXPECT_FALSE(init(nullptr, bare, nullptr, 0x1 | 0x8)) << "the device offers neither page";
    SheetSeen seen = RunSheet(doModal, WM_COMMAND);
    EXPECT_FALSE(seen.sheet);
    unInit();
    bare->Release();
}

// Pages whose templates cannot be found (the module its own resource module) are not shown:
// the system's sheet would come up as a frame without pages that no button closes.
TEST_F(LoadedModule, DoModalShowsNothingWhenNoPageTemplateCanBeFound)
{
    // Version 5 loads only with a satellite, and then changes to one that is missing; later
    // versions load without any.
    ModuleCopy copy(Version5() ? std::vector<std::wstring>{L"en-US"} : std::vector<std::wstring>{});
    Load(copy.Module());
    if (Version5()) {
        ASSERT_TRUE(setLanguage(1031));
    }
    ASSERT_TRUE(init(nullptr, m_device, m_endpoint, 0x1 | 0x8)) << "the pages exist all the same";
    EXPECT_EQ(m_module, Description(0x1).hInstance);
    EXPECT_FALSE(RunSheet(doModal, WM_COMMAND).sheet);
    unInit();
    Unload();
}

} // namespace
