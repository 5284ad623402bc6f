/*
 * Builds a modeless property sheet from the descriptions getPage fills in, and later leads from a
 * page flag back to its tab. ShowHostSheet keeps the flags in the same order as the page array, so
 * SelectHostPage can use a flag's position as the tab index. FindDialogWith sees only the calling
 * thread's windows.
 */
#include "tools/HostSheet.h"

#include <commctrl.h>
#include <prsht.h>

#include <algorithm>

HostSheet ShowHostSheet(PFN_PPGetPage getPage, DWORD flags, const wchar_t* caption)
{
    HostSheet sheet;
    std::vector<LPARAM> described;
    std::vector<HPROPSHEETPAGE> pages;
    // Shifting out the top bit leaves flag 0, which is still <= flags; without the test for it, a
    // mask with bit 31 set would loop forever.
    for (DWORD flag = 1; flag && flag <= flags; flag <<= 1) {
        PROPSHEETPAGEW psp = {};
        psp.dwSize = sizeof(psp);
        if (!(flags & flag) || !getPage(flag, &psp))
            continue;
        if (std::find(described.begin(), described.end(), psp.lParam) != described.end())
            continue;
        HPROPSHEETPAGE page = CreatePropertySheetPageW(&psp);
        if (!page)
            continue;
        // Noted only once the page exists, so after a failed creation a later bit with the same
        // lParam tries again.
        described.push_back(psp.lParam);
        pages.push_back(page);
        sheet.flags.push_back(flag);
    }
    if (pages.empty())
        return sheet;
    PROPSHEETHEADERW header = {};
    header.dwSize = sizeof(header);
    header.dwFlags = PSH_MODELESS | PSH_NOAPPLYNOW;
    header.hInstance = GetModuleHandleW(nullptr);
    header.pszCaption = caption;
    header.nPages = UINT(pages.size());
    header.phpage = pages.data();
    // The sheet takes the pages, also when it fails.
    sheet.window = reinterpret_cast<HWND>(PropertySheetW(&header));
    if (!sheet.window)
        sheet.flags.clear();
    return sheet;
}

namespace {

struct DialogSearch {
    HWND sheet;
    int control;
    HWND found;
};

BOOL CALLBACK MatchDialog(HWND wnd, LPARAM param)
{
    auto* search = reinterpret_cast<DialogSearch*>(param);
    // TRUE goes on to the next window; GetDlgItem looks only among wnd's direct children.
    if (wnd == search->sheet || !IsWindowVisible(wnd) || !GetDlgItem(wnd, search->control))
        return TRUE;
    search->found = wnd;
    return FALSE;
}

} // namespace

HWND FindDialogWith(HWND sheet, int control)
{
    DialogSearch search = {sheet, control, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), MatchDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND SelectHostPage(const HostSheet& sheet, DWORD flag)
{
    // With flags {1, 4}, flag 4 gives tab 1; a bit skipped as a duplicate is not found.
    auto at = std::find(sheet.flags.begin(), sheet.flags.end(), flag);
    if (!sheet.window || at == sheet.flags.end())
        return nullptr;
    PropSheet_SetCurSel(sheet.window, nullptr, int(at - sheet.flags.begin()));
    return PropSheet_GetCurrentPageHwnd(sheet.window);
}
