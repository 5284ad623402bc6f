/*
 * Reads and writes the engine's values under HKEY_CURRENT_USER through a short-lived CRegApi in
 * each call. EngineKey chooses the key, so a test override reaches the string values, StartUp and
 * the sessions alike. The session functions first build the full key and touch the registry only
 * when it fits.
 */
#include "host/Rerouta.h"

#include <cstdio>
#include <cwchar>
#include <string>

#include "host/RegApi.h"

namespace {

const wchar_t kEngineKey[] = L"SOFTWARE\\Norvane Labs\\Norvane Rerouta Engine";
const wchar_t kSessionSubkey[] = L"\\Session\\";
const wchar_t kConfigValue[] = L"Config";
const DWORD kNoConfig = 0xFFFFFFFF;
// The engine's own key takes 44 characters and the session part 9, which leaves 206 for a session
// name beside the NUL.
const UINT kKeyChars = 260;

std::wstring g_engineKeyOverride;

// An override's pointer is valid only until ReroutaSetEngineKeyForTest changes the string.
LPCWSTR EngineKey()
{
    return g_engineKeyOverride.empty() ? kEngineKey : g_engineKeyOverride.c_str();
}

BOOL SetValue(LPCWSTR name, LPCWSTR text)
{
    return CRegApi(HKEY_CURRENT_USER).WriteString(EngineKey(), name, text);
}

BOOL GetValue(LPCWSTR name, LPWSTR buffer, UINT size)
{
    // ReadString counts bytes, so 260 characters are passed as 520.
    return CRegApi(HKEY_CURRENT_USER).ReadString(EngineKey(), name, L"", buffer, size * sizeof(WCHAR), TRUE);
}

} // namespace

BOOL ReroutaSetHostDevice(LPCWSTR text) { return SetValue(L"HostDevice", text); }
BOOL ReroutaGetHostDevice(LPWSTR buffer, UINT size) { return GetValue(L"HostDevice", buffer, size); }
BOOL ReroutaSetOutputDevice(LPCWSTR text) { return SetValue(L"OutputDevice", text); }
BOOL ReroutaGetOutputDevice(LPWSTR buffer, UINT size) { return GetValue(L"OutputDevice", buffer, size); }
BOOL ReroutaSetRenderEp(LPCWSTR text) { return SetValue(L"RenderEp", text); }
BOOL ReroutaGetRenderEp(LPWSTR buffer, UINT size) { return GetValue(L"RenderEp", buffer, size); }
BOOL ReroutaSetRender(LPCWSTR text) { return SetValue(L"Render", text); }
BOOL ReroutaGetRender(LPWSTR buffer, UINT size) { return GetValue(L"Render", buffer, size); }

DWORD ReroutaGetStartUp()
{
    return CRegApi(HKEY_CURRENT_USER).ReadDword(EngineKey(), L"StartUp", 65535, TRUE);
}

BOOL ReroutaGetSessionKey(LPCWSTR session, LPWSTR buffer, UINT size)
{
    if (!session || !*session || !buffer || size == 0) return FALSE;
    // A key cut short would name another session; refuse it instead.
    std::wstring key = std::wstring(EngineKey()) + kSessionSubkey + session;
    // An equal length is refused too, since the NUL needs a place: 259 characters fit a buffer of
    // 260.
    if (key.size() >= size) {
        buffer[0] = L'\0';
        return FALSE;
    }
    wmemcpy(buffer, key.c_str(), key.size() + 1);
    return TRUE;
}

BOOL ReroutaGetSessionConfig(LPCWSTR session, DWORD* value)
{
    WCHAR key[kKeyChars];
    if (!ReroutaGetSessionKey(session, key, kKeyChars)) return FALSE;
    DWORD config = CRegApi(HKEY_CURRENT_USER).ReadDword(key, kConfigValue, kNoConfig, TRUE);
    // An absent value still stores 0xFFFFFFFF here, although the function returns FALSE.
    if (value) *value = config;
    return config != kNoConfig;
}

BOOL ReroutaSetSessionConfig(LPCWSTR session, DWORD value)
{
    WCHAR key[kKeyChars];
    if (!ReroutaGetSessionKey(session, key, kKeyChars)) return FALSE;
    return CRegApi(HKEY_CURRENT_USER).WriteDword(key, kConfigValue, value);
}

void ReroutaSetEngineKeyForTest(LPCWSTR key) { g_engineKeyOverride = key ? key : L""; }
