// The module's UI language: the preferred language from the user's default and the
// language settings of both hives, the satellite files, and the version gates.
#include <gtest/gtest.h>

#include <string>

#include "host/Launchers.h"
#include "host/ModuleValues.h"
#include "host/RegApi.h"
#include "host/UILanguage.h"
#include "resources/resource.h"
#include "Cultures.h"
#include "ScratchKey.h"

namespace {

// CUILanguage's overrides are static and would carry over into the next test, so TearDown puts
// back the key, the version and the user default. The thread language hook is not among them; a
// test that sets it has to clear it itself.
class UILanguageTest : public ::testing::Test {
protected:
    void SetUp() override { CUILanguage::SetSettingsKeyForTest(langKey.c_str()); }
    void TearDown() override
    {
        CUILanguage::SetSettingsKeyForTest(nullptr);
        CUILanguage::SetVersionOverrideForTest(0);
        CUILanguage::SetUserDefaultUILanguageForTest(0);
    }

    // What one hive holds for the language setting.
    enum Setting { NoKey, KeyOnly, Lang, ShortLang };
    // NoKey writes nothing, so it means "no key" only if the scratch key was cleared beforehand. A
    // failing ASSERT leaves just this helper, and the calling test goes on.
    void Store(HKEY hive, Setting setting, DWORD lang)
    {
        CRegApi reg(hive);
        switch (setting) {
        case NoKey: break;
        // Opening and closing at once is meant to leave a key without a Lang value, which the
        // tests tell apart from no key at all.
        case KeyOnly: CRegApi::CloseKey(CRegApi::OpenKey(hive, langKey.c_str(), FALSE)); break;
        case Lang: ASSERT_TRUE(reg.WriteDword(langKey.c_str(), L"Lang", lang)); break;
        case ShortLang: {
            // The cast keeps the low 16 bits: 1041 (0x0411) is stored as the two bytes 11 04, too
            // short for the DWORD that the setting normally is.
            WORD half = static_cast<WORD>(lang);
            ASSERT_TRUE(reg.WriteBinary(langKey.c_str(), L"Lang", &half, sizeof(half)));
            break;
        }
        }
    }

    static std::wstring BinFolder()
    {
        WCHAR folder[MAX_PATH];
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
        // compile in a function that returns a string.
        EXPECT_TRUE(GetModuleDirectory(nullptr, folder, MAX_PATH));
        return folder;
    }

    // scratch has to be declared before langKey: members are initialized in declaration order, and
    // langKey's initializer calls scratch.Path.
    ScratchKey scratch{L"Language"};
    std::wstring langKey = scratch.Path(L"Norvane Language Selection\\");
};

// The rows fix the order of precedence. A user key decides even when it has no usable Lang, and
// then the user default applies; the machine's Lang counts only when there is no user key.
// Whatever is chosen is then mapped to a language of the module.
TEST_F(UILanguageTest, PreferredLanguageFromUserDefaultAndBothHives)
{
    struct Case {
        const char* name;
        LANGID userDefault;
        Setting user; DWORD userLang;
        Setting machine; DWORD machineLang;
        LANGID expected;
    };
    // The primary language is the low ten bits of a LANGID: 2057 (0x0809) and 1033 (0x0409) both
    // give 9, so en-GB becomes 1033. 3076 and 5124 both give 4, yet the first must become 1028 and
    // the second 2052, so zh-HK needs a rule that comes before the primary language. 1049 matches
    // nothing and ends at 1033.
    const Case cases[] = {
        {"en-GB by its primary language", 2057, NoKey, 0, NoKey, 0, 1033},
        {"fr-CA", 3084, NoKey, 0, NoKey, 0, 1036},
        {"zh-HK to traditional Chinese", 3076, NoKey, 0, NoKey, 0, 1028},
        {"zh-MO by primary language", 5124, NoKey, 0, NoKey, 0, 2052},
        {"es traditional sort", 1034, NoKey, 0, NoKey, 0, 3082},
        {"es-MX", 2058, NoKey, 0, NoKey, 0, 3082},
        {"pt-PT", 2070, NoKey, 0, NoKey, 0, 1046},
        {"de-AT", 3079, NoKey, 0, NoKey, 0, 1031},
        {"it-CH", 2064, NoKey, 0, NoKey, 0, 1040},
        {"nl-BE", 2067, NoKey, 0, NoKey, 0, 1043},
        {"ru-RU has no culture", 1049, NoKey, 0, NoKey, 0, 1033},
        {"user's Lang wins", 1033, Lang, 1041, Lang, 1031, 1041},
        {"user's key without Lang ignores the machine", 1033, KeyOnly, 0, Lang, 1031, 1033},
        {"no user key: machine's Lang", 1033, NoKey, 0, Lang, 1031, 1031},
        {"no user key, machine key without Lang", 1036, NoKey, 0, KeyOnly, 0, 1036},
        {"a stored language is mapped too", 1031, Lang, 3076, NoKey, 0, 1028},
        {"a stored unknown language", 1031, Lang, 1049, NoKey, 0, 1033},
        {"a stored 0", 1031, Lang, 0, NoKey, 0, 1033},
        {"a Lang of 2 bytes is no language", 1031, ShortLang, 1041, NoKey, 0, 1031},
    };
    for (const Case& c : cases) {
        // Without this, a key stored by the row before would survive into rows that expect NoKey
        // or KeyOnly.
        scratch.Clear();
        CUILanguage::SetUserDefaultUILanguageForTest(c.userDefault);
        Store(HKEY_CURRENT_USER, c.user, c.userLang);
        Store(HKEY_LOCAL_MACHINE, c.machine, c.machineLang);
        EXPECT_EQ(c.expected, CUILanguage::GetPreferredLanguage()) << "case " << c.name;
    }

    // The last row left a user key behind. With it gone the user default alone decides, and each
    // language of the module must map to itself.
    scratch.Clear();
    for (const CultureRow& row : kModuleCultures) {
        CUILanguage::SetUserDefaultUILanguageForTest(row.language);
        EXPECT_EQ(row.language, CUILanguage::GetPreferredLanguage()) << "module language " << row.language;
    }
}

TEST_F(UILanguageTest, CultureNames)
{
    WCHAR name[16];
    for (const CultureRow& row : kModuleCultures) {
        EXPECT_TRUE(CUILanguage::GetCultureName(row.language, name, ARRAYSIZE(name)));
        EXPECT_STREQ(row.culture, name);
    }
    // Names have no fallback: 1049 is refused here, while GetPreferredLanguage turns it into 1033.
    EXPECT_FALSE(CUILanguage::GetCultureName(1049, name, ARRAYSIZE(name)));
    EXPECT_FALSE(CUILanguage::GetCultureName(1031, nullptr, 16));
    // The fill makes a write past the stated size visible. With a size of 5 the call may touch
    // name[0] to name[4]; the terminator of "de-DE" would land on name[5], which must still be
    // '#'.
    wmemset(name, L'#', 16);
    EXPECT_FALSE(CUILanguage::GetCultureName(1031, name, 5)) << "\"de-DE\" needs 6 characters";
    EXPECT_EQ(L'#', name[5]);
    EXPECT_TRUE(CUILanguage::GetCultureName(1031, name, 6));

    // The preferred language is mapped before it is named: 3084 becomes 1036, hence "fr-FR" and
    // not "fr-CA".
    CUILanguage::SetUserDefaultUILanguageForTest(3084);
    EXPECT_TRUE(CUILanguage::GetPreferredCultureName(name, ARRAYSIZE(name)));
    EXPECT_STREQ(L"fr-FR", name);
}

TEST_F(UILanguageTest, LanguageSettingRoundTrip)
{
    CUILanguage::SetUserDefaultUILanguageForTest(1036);
    // Both start with values other than the expected ones, so a call that succeeds without filling
    // them is caught.
    LANGID language = 1;
    BOOL isDefault = FALSE;

    ASSERT_TRUE(CUILanguage::ReadLanguageSetting(&language, &isDefault));
    EXPECT_EQ(1036, language) << "no user key: the preferred language";
    EXPECT_TRUE(isDefault);

    ASSERT_TRUE(CUILanguage::WriteLanguageSetting(1041, FALSE));
    ASSERT_TRUE(CUILanguage::ReadLanguageSetting(&language, &isDefault));
    EXPECT_EQ(1041, language);
    EXPECT_FALSE(isDefault);
    EXPECT_EQ(1041, CUILanguage::GetPreferredLanguage());

    // TRUE removes the user's key instead of storing the 0. A stored 0 would give 1033, as the
    // table above shows, so the 1036 below proves that the user default is back in force.
    ASSERT_TRUE(CUILanguage::WriteLanguageSetting(0, TRUE));
    EXPECT_FALSE(ScratchKey::Exists(HKEY_CURRENT_USER, langKey));
    EXPECT_EQ(1036, CUILanguage::GetPreferredLanguage());

    // With the key present but no Lang, the setting reads as 0; with no key it read as the
    // preferred language, 1036. Both count as default.
    Store(HKEY_CURRENT_USER, KeyOnly, 0);
    ASSERT_TRUE(CUILanguage::ReadLanguageSetting(&language, &isDefault));
    EXPECT_EQ(0, language) << "a user key without Lang";
    EXPECT_TRUE(isDefault);

    EXPECT_FALSE(CUILanguage::ReadLanguageSetting(nullptr, &isDefault));
    EXPECT_FALSE(CUILanguage::ReadLanguageSetting(&language, nullptr));
}

TEST_F(UILanguageTest, EveryCultureHasASatelliteWithTheSheetTexts)
{
    // Satellites are loaded by this class only below version 6; from 6 on LoadSatellite returns 3
    // and leaves the handle alone.
    CUILanguage::SetVersionOverrideForTest(5);
    const std::wstring folder = BinFolder();
    for (const CultureRow& row : kModuleCultures) {
        HMODULE satellite = nullptr;
        ASSERT_EQ(1, CUILanguage::LoadSatellite(row.language, &satellite, folder.c_str()))
            << "culture " << row.culture << " in " << folder;
        WCHAR path[MAX_PATH];
        GetModuleFileNameW(satellite, path, MAX_PATH);
        std::wstring expectedTail = std::wstring(L"\\") + row.culture + L"\\Quennet.dll.mui";
        std::wstring loaded = path;
        // The min keeps the subtraction from wrapping around when the path is shorter than the
        // tail; the whole path is then compared and the check fails normally.
        EXPECT_EQ(expectedTail, loaded.substr(loaded.size() - std::min(loaded.size(), expectedTail.size())));
        for (UINT id : {IDS_SHEET_CAPTION, IDS_SHEET_OK}) {
            LPCWSTR text = nullptr;
            // With a buffer size of 0, LoadStringW copies nothing: it stores a pointer into the
            // satellite's resource and returns the length, which is 0 for a missing string. The
            // pointer holds only until the satellite is freed.
            EXPECT_GT(LoadStringW(satellite, id, reinterpret_cast<LPWSTR>(&text), 0), 0)
                << "string " << id << " in culture " << row.culture;
        }
        EXPECT_EQ(1, CUILanguage::FreeSatellite(satellite));
    }
}

TEST_F(UILanguageTest, LoadSatelliteFallsBackToEnglishAndFailsCleanly)
{
    CUILanguage::SetVersionOverrideForTest(5);
    const std::wstring folder = BinFolder();

    HMODULE satellite = nullptr;
    ASSERT_EQ(1, CUILanguage::LoadSatellite(1049, &satellite, folder.c_str()));
    WCHAR path[MAX_PATH];
    GetModuleFileNameW(satellite, path, MAX_PATH);
    EXPECT_NE(nullptr, wcsstr(path, L"\\en-US\\Quennet.dll.mui")) << "a language without a culture";
    CUILanguage::FreeSatellite(satellite);

    // A handle that is not null beforehand shows that a failed load resets it to nullptr.
    satellite = reinterpret_cast<HMODULE>(1);
    const std::wstring missing = folder + L"\\no-such-folder";
    EXPECT_EQ(0, CUILanguage::LoadSatellite(1033, &satellite, missing.c_str()));
    EXPECT_EQ(nullptr, satellite);
    EXPECT_EQ(0, CUILanguage::LoadSatellite(1033, nullptr, folder.c_str()));
    EXPECT_EQ(0, CUILanguage::LoadSatellite(1033, &satellite, nullptr));
    EXPECT_EQ(0, CUILanguage::FreeSatellite(nullptr));
}

// The results used here are 1 for done, 0 for failed and 3 for not applicable to this Windows
// version.
TEST_F(UILanguageTest, VersionGates)
{
    // A marker, not a module. It can be passed to the free functions below because on version 6
    // they return 3 before using it.
    HMODULE untouched = reinterpret_cast<HMODULE>(0x1234);
    const std::wstring folder = BinFolder();

    // A lambda without captures can still use a static local. Being static it outlives a run of
    // the test, so it is set to 0 separately.
    static LANGID threadLanguage;
    threadLanguage = 0;
    CUILanguage::SetThreadLanguageHookForTest([](LANGID language) { threadLanguage = language; });
    CUILanguage::SetUserDefaultUILanguageForTest(1041);
    CUILanguage::SetVersionOverrideForTest(6);
    EXPECT_EQ(6u, CUILanguage::GetOSMajorVersion());
    EXPECT_EQ(1, CUILanguage::ApplyThreadUILanguage());
    EXPECT_EQ(1041, threadLanguage) << "the thread takes the preferred language";
    EXPECT_EQ(3, CUILanguage::LoadSatellite(1033, &untouched, folder.c_str()));
    EXPECT_EQ(reinterpret_cast<HMODULE>(0x1234), untouched) << "nothing is loaded on version 6";
    EXPECT_EQ(3, CUILanguage::FreeSatellite(untouched));
    EXPECT_EQ(3, CUILanguage::LoadSatelliteMUI(L"Quennet.dll", &untouched));
    EXPECT_EQ(3, CUILanguage::LoadSatelliteMUIForLanguage(L"Quennet.dll", 1031, &untouched));
    EXPECT_EQ(3, CUILanguage::FreeSatelliteMUI(untouched));

    CUILanguage::SetVersionOverrideForTest(5);
    threadLanguage = 0;
    EXPECT_EQ(3, CUILanguage::ApplyThreadUILanguage()) << "the thread language is set from version 6 on";
    EXPECT_EQ(0, threadLanguage);
    CUILanguage::SetThreadLanguageHookForTest(nullptr);
    // On version 5 the gate is open, so null arguments reach the argument checks and give 0
    // instead of 3.
    EXPECT_EQ(0, CUILanguage::FreeSatelliteMUI(nullptr));
    EXPECT_EQ(0, CUILanguage::LoadSatelliteMUIForLanguage(nullptr, 1031, &untouched));
}

TEST(ActiveLanguage, ReportsModernSpanishAsTraditional)
{
    // The language in effect outlives this test, so it is saved here and put back at the end. Only
    // 3082 is changed on the way out, to 1034; the other rows come back as they went in.
    const LANGID saved = GetLanguageInEffect();
    const LANGID cases[][2] = {{3082, 1034}, {1049, 1049}, {1031, 1031}, {1034, 1034}};
    for (const auto& c : cases) {
        SetLanguageInEffect(c[0]);
        EXPECT_EQ(c[1], GetActiveLanguage()) << "in effect " << c[0];
    }
    SetLanguageInEffect(saved);
}

} // namespace
