// A registry key of the tests' own, unique to the test process, removed with everything
// below it from both hives when the test ends. Tests run in parallel processes, so no two
// share a key, and the module's real settings are never touched.
#pragma once

#include <windows.h>

#include <string>

#include "host/RegApi.h"

class ScratchKey {
public:
    explicit ScratchKey(const wchar_t* name)
        : m_path(L"Software\\QuennetTests\\" + std::wstring(name) + L"-" + std::to_wstring(GetCurrentProcessId()))
    {
        Clear();
    }
    ~ScratchKey()
    {
        Clear();
        // The common parent goes with the last scratch key (refused while others remain).
        RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\QuennetTests");
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"Software\\QuennetTests");
    }

    // The scratch key itself, or a path below it.
    std::wstring Path(const wchar_t* below = nullptr) const
    {
        return below ? m_path + L"\\" + below : m_path;
    }

    static bool Exists(HKEY root, const std::wstring& path)
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
        RegCloseKey(key);
        return true;
    }

    // Removes the scratch key and everything below it from both hives.
    void Clear()
    {
        if (Exists(HKEY_CURRENT_USER, m_path)) CRegApi(HKEY_CURRENT_USER).DeleteKeyTree(m_path.c_str());
        if (Exists(HKEY_LOCAL_MACHINE, m_path)) CRegApi(HKEY_LOCAL_MACHINE).DeleteKeyTree(m_path.c_str());
    }

private:
    std::wstring m_path;
};
