// What a test reads of a window: its class name and its text; and the property sheet that
// the thread shows.
#pragma once

#include <windows.h>

#include <string>

inline std::wstring ClassOf(HWND window)
{
    WCHAR name[64] = L"";
    GetClassNameW(window, name, 64);
    return name;
}

inline std::wstring TextOf(HWND window)
{
    WCHAR text[1024] = L"";
    GetWindowTextW(window, text, 1024);
    return text;
}

// The first visible window of the calling thread that holds a tab control: the property
// sheet the thread shows (the module's or a host's); NULL when none shows.
inline BOOL CALLBACK MatchVisibleSheet(HWND window, LPARAM found)
{
    if (!IsWindowVisible(window) || !FindWindowExW(window, nullptr, L"SysTabControl32", nullptr))
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

inline HWND FindThreadSheet()
{
    HWND sheet = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), MatchVisibleSheet, reinterpret_cast<LPARAM>(&sheet));
    return sheet;
}
