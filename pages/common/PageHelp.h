// The help behaviour every top-level page shares: F1 always forwards ID_HELP to the sheet
// showing the page; the sheet's Help command is forwarded only by pages whose description
// carries PSP_HASHELP. A host sheet may act on ID_HELP; the module's own sheet ignores it.
#pragma once

#include "afxwin.h"

// Posts WM_COMMAND ID_HELP to the page's sheet (its parent window).
inline void PostHelpToSheet(CPropertyPage& page)
{
    if (CWnd* sheet = page.GetParent())
        sheet->PostMessage(WM_COMMAND, ID_HELP, 0);
}

// OnHelp: the sheet's ID_HELP / ID_DEFAULT_HELP reached the page.
inline void ForwardHelpCommand(CPropertyPage& page)
{
    if (page.GetPSP().dwFlags & PSP_HASHELP)
        PostHelpToSheet(page);
}
