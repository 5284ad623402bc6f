// The built module's satellites beside the test program, as the tests read them: one
// culture's satellite loaded as the module loads it, and its templates made into windows.
#pragma once

#include <windows.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "host/UILanguage.h"

// The folder of the test program, which holds the built module and its satellites.
inline std::wstring BinFolder()
{
    WCHAR path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, n);
    return folder.substr(0, folder.find_last_of(L'\\'));
}

// One culture's satellite of those beside the test program, loaded as the module loads it
// itself (on any version); Module() is NULL when it cannot be loaded.
class Satellite {
public:
    explicit Satellite(LANGID language)
    {
        CUILanguage::LoadSatelliteFile(language, &m_module, BinFolder().c_str());
    }
    ~Satellite()
    {
        if (m_module)
            FreeLibrary(m_module);
    }
    Satellite(const Satellite&) = delete;
    Satellite& operator=(const Satellite&) = delete;
    HMODULE Module() const { return m_module; }

    std::vector<WORD> Ids(LPCWSTR type) const
    {
        std::vector<WORD> ids;
        EnumResourceNamesW(m_module, type, AddId, reinterpret_cast<LONG_PTR>(&ids));
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // Every string by id; a string block holds ids (block - 1) * 16 to (block - 1) * 16 + 15.
    std::map<UINT, std::wstring> Strings() const
    {
        std::map<UINT, std::wstring> strings;
        for (WORD block : Ids(RT_STRING))
            for (UINT id = (block - 1u) * 16; id < block * 16u; ++id) {
                LPCWSTR text = nullptr;
                int length = LoadStringW(m_module, id, reinterpret_cast<LPWSTR>(&text), 0);
                if (length > 0)
                    strings[id] = std::wstring(text, length);
            }
        return strings;
    }

    std::wstring String(UINT id) const
    {
        LPCWSTR text = nullptr;
        int length = LoadStringW(m_module, id, reinterpret_cast<LPWSTR>(&text), 0);
        return std::wstring(text ? text : L"", std::max(length, 0));
    }

private:
    static BOOL CALLBACK AddId(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR ids)
    {
        if (IS_INTRESOURCE(name))
            reinterpret_cast<std::vector<WORD>*>(ids)->push_back(LOWORD(name));
        return TRUE;
    }

    HMODULE m_module = nullptr;
};

// A template made into a window, hidden, under a hidden top-level owner (page templates are
// child windows).
class Dialog {
public:
    Dialog(HMODULE module, WORD id)
    {
        m_owner = CreateWindowExW(0, L"Static", L"", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600,
                                  nullptr, nullptr, nullptr, nullptr);
        HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), RT_DIALOG);
        HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
        if (loaded)
            m_window = CreateDialogIndirectParamW(
                GetModuleHandleW(nullptr), static_cast<LPCDLGTEMPLATEW>(LockResource(loaded)),
                m_owner, Ignore, 0);
    }
    ~Dialog()
    {
        if (m_window)
            DestroyWindow(m_window);
        DestroyWindow(m_owner);
    }
    HWND Window() const { return m_window; }

    std::vector<HWND> Controls() const
    {
        std::vector<HWND> controls;
        for (HWND child = GetWindow(m_window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            controls.push_back(child);
        return controls;
    }

private:
    static INT_PTR CALLBACK Ignore(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

    HWND m_owner = nullptr;
    HWND m_window = nullptr;
};
