#include "host/UILanguage.h"

#include <shlwapi.h>

#include <cwchar>
#include <string>

#include "host/ModuleValues.h"
#include "host/RegApi.h"

// CUILanguage has only static members, so this instance carries no state of its own.
const CUILanguage theUILanguage;
const wchar_t CUILanguage::kSatelliteFileName[] = L"Quennet.dll.mui";

namespace {

const wchar_t kLanguageKey[] = L"SOFTWARE\\Norvane Labs\\Norvane Language Selection\\";
const wchar_t kLanguageValue[] = L"Lang";

struct Culture {
    LANGID language;
    const wchar_t* name;
};

// The module's eleven languages, each with a satellite folder of that name.
const Culture kCultures[] = {
    {1028, L"zh-TW"}, {1031, L"de-DE"}, {1033, L"en-US"}, {1036, L"fr-FR"},
    {1040, L"it-IT"}, {1041, L"ja-JP"}, {1042, L"ko-KR"}, {1043, L"nl-NL"},
    {1046, L"pt-BR"}, {2052, L"zh-CN"}, {3082, L"es-ES"},
};

struct PrimaryLanguage {
    BYTE primary;
    LANGID language;
};

// Other sublanguages go by their primary language to the module's one of it.
const PrimaryLanguage kPrimaryLanguages[] = {
    {0x04, 2052}, {0x07, 1031}, {0x0A, 3082}, {0x0C, 1036}, {0x10, 1040},
    {0x11, 1041}, {0x12, 1042}, {0x13, 1043}, {0x16, 1046},
};

const LANGID kChineseHongKong = 3076;
const LANGID kChineseTraditional = 1028;
const LANGID kSpanishModern = 3082;
const LANGID kSpanishTraditional = 1034;
const DWORD kMuiLanguageName = 0x8;   // MUI_LANGUAGE_NAME

// Zero in this variable or the next one means that the system is asked instead.
DWORD g_versionOverride = 0;
LANGID g_userLanguageOverride = 0;
void (*g_threadLanguageHook)(LANGID) = nullptr;
std::wstring g_settingsKeyOverride;

LPCWSTR LanguageKey()
{
    // The returned pointer is good only until the override string changes, so it is used at once
    // and not kept.
    return g_settingsKeyOverride.empty() ? kLanguageKey : g_settingsKeyOverride.c_str();
}

const Culture* FindCulture(LANGID language)
{
    for (const Culture& c : kCultures)
        if (c.language == language) return &c;
    return nullptr;
}

LANGID ToModuleLanguage(LANGID language)
{
    if (FindCulture(language)) return language;
    if (language == kChineseHongKong) return kChineseTraditional;
    BYTE primary = static_cast<BYTE>(language & 0xFF);
    for (const PrimaryLanguage& p : kPrimaryLanguages)
        if (p.primary == primary) return p.language;
    return CUILanguage::kFallbackLanguage;
}

// "Lang" of an open language key; only a 4-byte value counts.
bool ReadLang(HKEY key, LANGID* language)
{
    // The caller's variable is written only on success, so a default placed there beforehand
    // survives a missing value or one of the wrong size.
    DWORD value = 0;
    DWORD size = sizeof(value);
    if (RegQueryValueExW(key, kLanguageValue, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size) !=
            ERROR_SUCCESS ||
        size != sizeof(value))
        return false;
    *language = static_cast<LANGID>(value);
    return true;
}

LANGID UserDefaultUILanguage()
{
    return g_userLanguageOverride ? g_userLanguageOverride : GetUserDefaultUILanguage();
}

bool IsVersion5() { return CUILanguage::GetOSMajorVersion() == 5; }

typedef HMODULE(WINAPI* PFN_LoadMUILibraryW)(LPCWSTR, DWORD, LANGID);
typedef BOOL(WINAPI* PFN_FreeMUILibrary)(HMODULE);
typedef LANGID(WINAPI* PFN_SetThreadUILanguage)(LANGID);

// Bound at run time: not every system the module runs on exports them.
template <typename Fn>
Fn Kernel32Proc(const char* name)
{
    // GetModuleHandleW adds no reference, and none is needed because kernel32 stays loaded for the
    // life of the process.
    HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
    FARPROC proc = kernel32 ? GetProcAddress(kernel32, name) : nullptr;
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(proc));
}

} // namespace

BOOL CUILanguage::GetCultureName(LANGID language, LPWSTR buffer, UINT size)
{
    if (!buffer) return FALSE;
    const Culture* culture = FindCulture(language);
    if (!culture) return FALSE;
    size_t length = wcslen(culture->name);
    // The terminator needs a place too: "de-DE" has 5 characters, so a size of 5 fails and leaves
    // an empty string, while 6 succeeds.
    if (size <= length) {
        if (size > 0) buffer[0] = L'\0';
        return FALSE;
    }
    wmemcpy(buffer, culture->name, length + 1);
    return TRUE;
}

LANGID CUILanguage::GetPreferredLanguage()
{
    LANGID language = UserDefaultUILanguage();
    // The machine's setting counts only for a user who has no language key at all.
    CRegKeyHolder user(CRegApi::OpenKey(HKEY_CURRENT_USER, LanguageKey(), TRUE));
    // A user key without a usable value keeps the default UI language fetched above; the machine's
    // key is not consulted then.
    if (user) {
        ReadLang(user.get(), &language);
    } else {
        CRegKeyHolder machine(CRegApi::OpenKey(HKEY_LOCAL_MACHINE, LanguageKey(), TRUE));
        if (machine) ReadLang(machine.get(), &language);
    }
    return ToModuleLanguage(language);
}

DWORD CUILanguage::GetOSMajorVersion()
{
    if (g_versionOverride) return g_versionOverride;
    OSVERSIONINFOW info = {};
    info.dwOSVersionInfoSize = sizeof(info);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // A result of 0 counts as neither version 5 nor version 6, so ApplyThreadUILanguage and the
    // version-5 functions all return 3 for it.
    if (!GetVersionExW(&info)) return 0;
#pragma GCC diagnostic pop
    return info.dwMajorVersion;
}

int CUILanguage::ApplyThreadUILanguage()
{
    if (GetOSMajorVersion() < 6) return 3;
    SetThreadLanguage(GetPreferredLanguage());
    return 1;
}

void CUILanguage::SetThreadLanguage(LANGID language)
{
    if (g_threadLanguageHook) {
        g_threadLanguageHook(language);
        return;
    }
    auto setThreadUILanguage = Kernel32Proc<PFN_SetThreadUILanguage>("SetThreadUILanguage");
    if (setThreadUILanguage) setThreadUILanguage(language);
}

int CUILanguage::LoadSatellite(LANGID language, HMODULE* out, LPCWSTR folder, LPCWSTR fileName)
{
    if (!IsVersion5()) return 3;
    return LoadSatelliteFile(language, out, folder, fileName);
}

int CUILanguage::LoadSatelliteFile(LANGID language, HMODULE* out, LPCWSTR folder, LPCWSTR fileName)
{
    if (!out || !folder) return 0;
    *out = nullptr;
    WCHAR culture[16];
    // Every culture name fits in 16 characters, so this fails only for a language that is not in
    // the table.
    if (!GetCultureName(language, culture, ARRAYSIZE(culture))) wcscpy(culture, L"en-US");
    WCHAR cultureFolder[MAX_PATH];
    WCHAR path[MAX_PATH];
    // PathCombineW returns NULL when the result would exceed MAX_PATH, which ends the load with 0.
    // For the folder C:\App and language 1031 the two calls build C:\App\de-DE\Quennet.dll.mui.
    if (!PathCombineW(cultureFolder, folder, culture)) return 0;
    if (!PathCombineW(path, cultureFolder, fileName ? fileName : kSatelliteFileName)) return 0;
    *out = LoadLibraryW(path);
    return *out ? 1 : 0;
}

int CUILanguage::FreeSatellite(HMODULE satellite)
{
    if (!IsVersion5()) return 3;
    if (!satellite) return 0;
    FreeLibrary(satellite);
    return 1;
}

BOOL CUILanguage::ReadLanguageSetting(LANGID* language, BOOL* isDefault)
{
    if (!language || !isDefault) return FALSE;
    *language = 0;
    *isDefault = TRUE;
    // A stored value is handed back as it is, without ToModuleLanguage, so it can be a language
    // outside the table; only the branch for an absent key returns a mapped one.
    CRegKeyHolder user(CRegApi::OpenKey(HKEY_CURRENT_USER, LanguageKey(), TRUE));
    if (!user) {
        *language = GetPreferredLanguage();
    } else if (ReadLang(user.get(), language)) {
        *isDefault = FALSE;
    }
    return TRUE;
}

BOOL CUILanguage::WriteLanguageSetting(LANGID language, BOOL remove)
{
    if (remove) {
        // The key constant ends in a backslash, which is cut off so that the path ends in the name
        // of the key to delete. RegDeleteKeyW removes the key's values with it but refuses a key
        // that has subkeys.
        std::wstring key = LanguageKey();
        while (!key.empty() && key.back() == L'\\') key.pop_back();
        RegDeleteKeyW(HKEY_CURRENT_USER, key.c_str());
        return TRUE;
    }
    return CRegApi(HKEY_CURRENT_USER).WriteDword(LanguageKey(), kLanguageValue, language);
}

BOOL CUILanguage::GetPreferredCultureName(LPWSTR buffer, UINT size)
{
    return GetCultureName(GetPreferredLanguage(), buffer, size);
}

int CUILanguage::LoadSatelliteMUI(LPCWSTR modulePath, HMODULE* out)
{
    if (!IsVersion5()) return 3;
    return LoadSatelliteMUIForLanguage(modulePath, GetPreferredLanguage(), out);
}

int CUILanguage::LoadSatelliteMUIForLanguage(LPCWSTR modulePath, LANGID language, HMODULE* out)
{
    if (!IsVersion5()) return 3;
    if (!modulePath || !out) return 0;
    *out = nullptr;
    auto loadMui = Kernel32Proc<PFN_LoadMUILibraryW>("LoadMUILibraryW");
    auto freeMui = Kernel32Proc<PFN_FreeMUILibrary>("FreeMUILibrary");
    if (!loadMui || !freeMui) return 0;

    HMODULE self = GetModuleHandleW(modulePath);
    HMODULE satellite = loadMui(modulePath, kMuiLanguageName, language);
    if (satellite && satellite == self) {
        freeMui(satellite);
        satellite = loadMui(modulePath, kMuiLanguageName, CUILanguage::kFallbackLanguage);
        if (satellite && satellite == self) {
            freeMui(satellite);
            return 2;
        }
    }
    *out = satellite;
    return satellite ? 1 : 0;
}

int CUILanguage::FreeSatelliteMUI(HMODULE satellite)
{
    if (!IsVersion5()) return 3;
    if (!satellite) return 0;
    auto freeMui = Kernel32Proc<PFN_FreeMUILibrary>("FreeMUILibrary");
    if (freeMui)
        freeMui(satellite);
    else
        FreeLibrary(satellite);
    return 1;
}

void CUILanguage::SetVersionOverrideForTest(DWORD major) { g_versionOverride = major; }

void CUILanguage::SetUserDefaultUILanguageForTest(LANGID language) { g_userLanguageOverride = language; }

// The text is copied, so the caller's string need not outlive this call.
void CUILanguage::SetSettingsKeyForTest(LPCWSTR subkey) { g_settingsKeyOverride = subkey ? subkey : L""; }

void CUILanguage::SetThreadLanguageHookForTest(void (*hook)(LANGID)) { g_threadLanguageHook = hook; }

LANGID GetActiveLanguage()
{
    LANGID language = GetLanguageInEffect();
    // Only the reported value changes. ToModuleLanguage leads back the other way: 1034 is 0x040A,
    // and its low byte 0x0A maps to 3082.
    return language == kSpanishModern ? kSpanishTraditional : language;
}
