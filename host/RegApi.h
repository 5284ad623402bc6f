// CRegApi: registry values under one root key (HKEY_CURRENT_USER for the module's own
// settings, HKEY_LOCAL_MACHINE for machine-wide ones).
//
// No key is held between calls: every operation opens its key, works and closes it, so an
// object may live on the stack wherever it is needed. Reads open the key read-only when
// asked (every caller does); writes and deletes open it for full access and create it
// when it is missing, so even DeleteValue under a missing key leaves the empty key behind.
// Sizes are in bytes. Failures are reported only as FALSE or as the caller's default.
#pragma once

#include <windows.h>

class CRegApi {
public:
    explicit CRegApi(HKEY root) : m_root(root) {}
    virtual ~CRegApi() {}

    // readOnly: KEY_READ, NULL when the key cannot be opened. Otherwise KEY_ALL_ACCESS,
    // creating the key when it is missing; NULL when that fails too.
    static HKEY OpenKey(HKEY root, LPCWSTR subkey, BOOL readOnly);
    static void CloseKey(HKEY key);

    // Reads up to `size` bytes of the value, whatever its type. With data NULL it only
    // tests that the value exists. A value larger than `size` fails.
    BOOL ReadValue(LPCWSTR subkey, LPCWSTR name, void* data, DWORD size, BOOL readOnly = TRUE) const;

    // Reads a string value into `buffer` (`size` bytes). The text in the buffer is always
    // NUL-terminated: a value that fills the buffer loses its last character to the NUL.
    // On failure the default text (NULL: empty) is copied, cut to what the buffer holds.
    // Returns whether the value was read.
    BOOL ReadString(LPCWSTR subkey, LPCWSTR name, LPCWSTR defaultText, LPWSTR buffer, DWORD size,
                    BOOL readOnly = TRUE) const;

    // The value when it is exactly 4 bytes long (of any type), else the default. Callers
    // use defaults such as 0xFFFFFFFF or 65535 to learn that the value is absent.
    DWORD ReadDword(LPCWSTR subkey, LPCWSTR name, DWORD defaultValue, BOOL readOnly = TRUE) const;

    BOOL WriteDword(LPCWSTR subkey, LPCWSTR name, DWORD value) const;
    // REG_SZ with its terminator; NULL text writes "".
    BOOL WriteString(LPCWSTR subkey, LPCWSTR name, LPCWSTR text) const;
    BOOL WriteBinary(LPCWSTR subkey, LPCWSTR name, const void* data, DWORD size) const;
    // FALSE when the value did not exist (the key is created all the same).
    BOOL DeleteValue(LPCWSTR subkey, LPCWSTR name) const;
    // Deletes the key with everything below it; TRUE when the key itself is gone.
    BOOL DeleteKeyTree(LPCWSTR subkey) const;

    HKEY GetRoot() const { return m_root; }

private:
    BOOL Query(LPCWSTR subkey, LPCWSTR name, void* data, DWORD* size, BOOL readOnly) const;
    BOOL Set(LPCWSTR subkey, LPCWSTR name, DWORD type, const void* data, DWORD size) const;

    HKEY m_root;
};

// Owner of an open key; closes it on every way out.
class CRegKeyHolder {
public:
    explicit CRegKeyHolder(HKEY key = nullptr) : m_key(key) {}
    ~CRegKeyHolder() { CRegApi::CloseKey(m_key); }
    CRegKeyHolder(const CRegKeyHolder&) = delete;
    CRegKeyHolder& operator=(const CRegKeyHolder&) = delete;
    HKEY get() const { return m_key; }
    explicit operator bool() const { return m_key != nullptr; }

private:
    HKEY m_key;
};
