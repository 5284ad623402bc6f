/*
 * Opens the key under the stored root for each operation and lets CRegKeyHolder close it on the
 * way out. Reads pass through Query and value writes through Set, while the public methods add the
 * handling of types, sizes and terminators. Error codes end here: a caller sees FALSE or its
 * default and can't tell a missing value from a denied access.
 */
#include "host/RegApi.h"

#include <cwchar>
#include <string>

HKEY CRegApi::OpenKey(HKEY root, LPCWSTR subkey, BOOL readOnly)
{
    HKEY key = nullptr;
    if (readOnly) {
        if (RegOpenKeyExW(root, subkey, 0, KEY_READ, &key) != ERROR_SUCCESS) return nullptr;
        return key;
    }
    // Any failure to open leads to the create call, which also makes missing parent keys on the
    // path.
    if (RegOpenKeyExW(root, subkey, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) return key;
    key = nullptr;
    WCHAR emptyClass[1] = {0};
    if (RegCreateKeyExW(root, subkey, 0, emptyClass, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

void CRegApi::CloseKey(HKEY key)
{
    if (key) RegCloseKey(key);
}

// On entry *size is the room in bytes, on success the stored length; ReadString and ReadDword
// depend on that. The type is not asked for, so a value of any type is accepted.
BOOL CRegApi::Query(LPCWSTR subkey, LPCWSTR name, void* data, DWORD* size, BOOL readOnly) const
{
    CRegKeyHolder key(OpenKey(m_root, subkey, readOnly));
    if (!key) return FALSE;
    return RegQueryValueExW(key.get(), name, nullptr, nullptr, static_cast<BYTE*>(data), size) ==
           ERROR_SUCCESS;
}

BOOL CRegApi::Set(LPCWSTR subkey, LPCWSTR name, DWORD type, const void* data, DWORD size) const
{
    CRegKeyHolder key(OpenKey(m_root, subkey, FALSE));
    if (!key) return FALSE;
    return RegSetValueExW(key.get(), name, 0, type, static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
}

// The stored length stays in the local copy of size, so a caller is not told when the value was
// shorter than its buffer.
BOOL CRegApi::ReadValue(LPCWSTR subkey, LPCWSTR name, void* data, DWORD size, BOOL readOnly) const
{
    return Query(subkey, name, data, &size, readOnly);
}

BOOL CRegApi::ReadString(LPCWSTR subkey, LPCWSTR name, LPCWSTR defaultText, LPWSTR buffer, DWORD size,
                         BOOL readOnly) const
{
    DWORD capacity = size / sizeof(WCHAR);
    if (!buffer) return ReadValue(subkey, name, nullptr, size, readOnly);   // existence test
    // Without room for even the NUL, capacity - 1 below would wrap around.
    if (capacity == 0) return FALSE;

    // Rounds an odd size down: 7 bytes make 3 characters, so 6 bytes are offered.
    DWORD got = capacity * sizeof(WCHAR);
    if (Query(subkey, name, buffer, &got, readOnly)) {
        // The registry hands back what was stored, terminated or not.
        DWORD chars = got / sizeof(WCHAR);
        // With a capacity of 4, an unterminated "ab" gets its NUL at index 2, while "abcd" fills
        // the buffer and becomes "abc".
        if (wmemchr(buffer, L'\0', chars) == nullptr) buffer[chars < capacity ? chars : capacity - 1] = L'\0';
        return TRUE;
    }
    // A default longer than the buffer is cut, never written past its end.
    std::wstring fallback = defaultText ? defaultText : L"";
    size_t n = fallback.size() < capacity ? fallback.size() : capacity - 1;
    wmemcpy(buffer, fallback.c_str(), n);
    buffer[n] = L'\0';
    return FALSE;
}

DWORD CRegApi::ReadDword(LPCWSTR subkey, LPCWSTR name, DWORD defaultValue, BOOL readOnly) const
{
    DWORD value = 0;
    DWORD size = sizeof(value);
    // A shorter value (a 2-byte binary, an empty string) is no DWORD; taking its bytes
    // would hand callers a made-up 0 instead of their "absent" default.
    if (Query(subkey, name, &value, &size, readOnly) && size == sizeof(value)) return value;
    return defaultValue;
}

BOOL CRegApi::WriteDword(LPCWSTR subkey, LPCWSTR name, DWORD value) const
{
    return Set(subkey, name, REG_DWORD, &value, sizeof(value));
}

BOOL CRegApi::WriteString(LPCWSTR subkey, LPCWSTR name, LPCWSTR text) const
{
    if (!text) text = L"";
    // The terminator counts: "ab" is stored as (2 + 1) * 2 = 6 bytes.
    DWORD bytes = static_cast<DWORD>((wcslen(text) + 1) * sizeof(WCHAR));
    return Set(subkey, name, REG_SZ, text, bytes);
}

BOOL CRegApi::WriteBinary(LPCWSTR subkey, LPCWSTR name, const void* data, DWORD size) const
{
    return Set(subkey, name, REG_BINARY, data, size);
}

BOOL CRegApi::DeleteValue(LPCWSTR subkey, LPCWSTR name) const
{
    CRegKeyHolder key(OpenKey(m_root, subkey, FALSE));
    if (!key) return FALSE;
    return RegDeleteValueW(key.get(), name) == ERROR_SUCCESS;
}

namespace {

// Deletes every key below `key`, deepest first: RegDeleteKeyW refuses a key that still
// has subkeys.
void DeleteSubkeys(HKEY key)
{
    // Holds the longest key name the registry allows, 255 characters, and its NUL.
    WCHAR name[256];
    for (;;) {
        // RegEnumKeyExW overwrites the length with that of the name found, so it is reset on each
        // pass.
        DWORD length = ARRAYSIZE(name);
        // The index stays 0 because each pass deletes the key it found and the next one takes its
        // place.
        if (RegEnumKeyExW(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        HKEY child = nullptr;
        if (RegOpenKeyExW(key, name, 0, KEY_ALL_ACCESS, &child) == ERROR_SUCCESS) {
            DeleteSubkeys(child);
            RegCloseKey(child);
        }
        if (RegDeleteKeyW(key, name) != ERROR_SUCCESS) break;   // stop rather than spin
    }
}

} // namespace

BOOL CRegApi::DeleteKeyTree(LPCWSTR subkey) const
{
    if (!subkey || !*subkey) return FALSE;   // never the root itself
    {
        // The inner scope closes the handle before the key itself is deleted. As OpenKey creates a
        // missing key, deleting an absent tree makes it briefly and then returns TRUE.
        CRegKeyHolder key(OpenKey(m_root, subkey, FALSE));
        if (!key) return FALSE;
        DeleteSubkeys(key.get());
    }
    return RegDeleteKeyW(m_root, subkey) == ERROR_SUCCESS;
}
