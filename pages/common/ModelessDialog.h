// The modeless dialogs that pages open from their buttons.
#pragma once

#include "afxwin.h"

// Opens the dialog as its owner page does at each press of its button: destroys the window it
// has, creates it again from template templateId with parent as its parent and shows it.
// FALSE when the window cannot be created.
inline BOOL OpenModeless(CDialog& dialog, UINT templateId, CWnd* parent)
{
    if (dialog.GetSafeHwnd())
        dialog.DestroyWindow();
    if (!dialog.Create(templateId, parent))
        return FALSE;
    dialog.ShowWindow(SW_SHOW);
    return TRUE;
}
