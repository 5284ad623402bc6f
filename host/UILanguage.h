// The module's UI language and its satellite resource files.
//
// Dialogs and strings live in "<culture>\Quennet.dll.mui" beside the module, one folder per
// culture of the table in UILanguage.cpp. On operating-system major version 6 and later the
// module sets the thread's UI language and the system's resource loader picks the
// satellite, unless it selects none: the module then loads the satellite itself, as it
// always does on major version 5 (Satellite.h).
#pragma once

#include <windows.h>

class CUILanguage {
public:
    // Copies the culture name of `language` ("de-DE" for 1031). FALSE for a NULL buffer,
    // a buffer too small for the name, or a language the module has no culture for.
    static BOOL GetCultureName(LANGID language, LPWSTR buffer, UINT size);

    // The UI language the module prefers: "Lang" from the user's language setting, else
    // (only when the user's key does not exist) the machine's, else the user's default UI
    // language; mapped to one of the module's eleven languages (by primary language,
    // 3076 to 1028, anything unknown to 1033).
    static LANGID GetPreferredLanguage();

    // The major version that GetVersionExW reports (5 for "winxp" programs under Wine).
    static DWORD GetOSMajorVersion();

    // Version 6 and later: sets the thread's UI language to the preferred language and
    // returns 1. Earlier versions: returns 3 and changes nothing.
    static int ApplyThreadUILanguage();
    // Sets the thread's UI language through SetThreadUILanguage, bound at run time (systems
    // before version 6 do not export it; there nothing happens).
    static void SetThreadLanguage(LANGID language);

    // Version 5 only: loads folder\<culture>\fileName ("en-US" for a language without a
    // culture) into *out. 1 when loaded, 0 for a NULL out or folder or a failed load
    // (*out is then NULL), 3 on any other version (nothing loaded, *out untouched).
    static int LoadSatellite(LANGID language, HMODULE* out, LPCWSTR folder, LPCWSTR fileName = kSatelliteFileName);
    // The same load on any version: for later versions whose resource loader does not
    // reach the satellite through the module. 1 when loaded, else 0.
    static int LoadSatelliteFile(LANGID language, HMODULE* out, LPCWSTR folder,
                                 LPCWSTR fileName = kSatelliteFileName);
    // Version 5 only: frees a satellite. 1 after freeing, 0 for NULL, 3 on other versions.
    static int FreeSatellite(HMODULE satellite);

    // The user's own setting: *language = its "Lang" and *isDefault = FALSE when the user's
    // key holds one; the preferred language and TRUE when the user's key does not exist;
    // 0 and TRUE when the key exists without "Lang". FALSE only for NULL pointers.
    static BOOL ReadLanguageSetting(LANGID* language, BOOL* isDefault);
    // Stores `language` as the user's "Lang", or with remove TRUE deletes the user's
    // language key (then always TRUE).
    static BOOL WriteLanguageSetting(LANGID language, BOOL remove);
    // The culture name of the preferred language.
    static BOOL GetPreferredCultureName(LPWSTR buffer, UINT size);

    // Version 5 only (else 3): the satellite of the module at `modulePath` through the
    // system's MUI loader, for the preferred or the given language; when the loader hands
    // back the module itself, once more for 1033. 1 with *out set, 2 when the module itself
    // came back again, 0 when nothing was loaded (also where the loader is unavailable).
    static int LoadSatelliteMUI(LPCWSTR modulePath, HMODULE* out);
    static int LoadSatelliteMUIForLanguage(LPCWSTR modulePath, LANGID language, HMODULE* out);
    static int FreeSatelliteMUI(HMODULE satellite);

    static const wchar_t kSatelliteFileName[];
    // English (en-US): the language of a language the module has no culture for, and the
    // ultimate fallback that the module's MUI record names.
    static const LANGID kFallbackLanguage = 1033;

    // Test seams: the tests run as version-5 programs and must not disturb the real
    // setting while other test processes load the module.
    // A non-zero major version replaces GetVersionExW's; 0 restores it.
    static void SetVersionOverrideForTest(DWORD major);
    // A non-zero language replaces GetUserDefaultUILanguage's; 0 restores it.
    static void SetUserDefaultUILanguageForTest(LANGID language);
    // Another key (same path under both hives) for the language setting; NULL restores it.
    static void SetSettingsKeyForTest(LPCWSTR subkey);
    // Receives the thread languages that would be set, in place of SetThreadUILanguage
    // (which Wine does not implement); NULL restores it.
    static void SetThreadLanguageHookForTest(void (*hook)(LANGID language));
};

// The module's one instance; every operation is also reachable through the class.
extern const CUILanguage theUILanguage;

// The language in effect as the module reports it to its pages: 3082 (Spanish, modern
// sort) is reported as 1034 (Spanish, traditional sort).
LANGID GetActiveLanguage();
