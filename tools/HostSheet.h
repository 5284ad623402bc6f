// A host's own property sheet over the module's pages: what a host builds instead of calling
// PPDoModal, from the page descriptions that PPGetPage copies. Each page's window is made by
// the module's page object the description leads back to, as often as a sheet shows it.
#pragma once

#include <windows.h>

#include <vector>

#include "host/pagehost.h"

struct HostSheet {
    HWND window = nullptr;     // NULL when no page was described or the sheet failed
    std::vector<DWORD> flags;  // the page flag of each tab, in tab order
};

// Makes a modeless sheet, without parent, of the pages the module describes for the bits
// of flags, asked for one bit at a time from the lowest; a description met before (the
// encoder family's one page answers three bits) is taken once. The sheet shows its first
// page; the others get their windows when they are selected. The caller destroys the
// window and delivers the sheet's messages (PropSheet_IsDialogMessage).
HostSheet ShowHostSheet(PFN_PPGetPage getPage, DWORD flags, const wchar_t* caption);

// Makes the page of flag current, which makes its window the first time, and returns that
// window; NULL when the sheet has no such page.
HWND SelectHostPage(const HostSheet& sheet, DWORD flag);

// The dialog a page of the sheet opened: a visible window of this thread, other than the
// sheet, with a control of that id; NULL for none.
HWND FindDialogWith(HWND sheet, int control);
