// Logo bitmaps in bitmap statics. A static does not delete the images it is given, so the
// page or dialog that shows a logo owns it in a CBitmap for as long as it may be shown.
#pragma once

#include "afxwin.h"

// Loads bitmap `id` from the module `from` into the bitmap static `control`; `holder`
// takes it and deletes the logo it held before. FALSE, and nothing changes, when `from`
// has no such bitmap or the control is missing.
inline BOOL ShowLogo(CWnd* control, CBitmap& holder, HINSTANCE from, UINT id)
{
    if (!control || !control->GetSafeHwnd())
        return FALSE;
    CBitmap bitmap;
    if (!bitmap.Attach(::LoadBitmapW(from, MAKEINTRESOURCEW(id))))
        return FALSE;
    control->SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(static_cast<HBITMAP>(bitmap)));
    holder.Attach(bitmap.Detach());
    return TRUE;
}

// The module's own instance, where its logos live; NULL without an application object.
inline HINSTANCE LogoModule()
{
    CWinApp* app = AfxGetApp();
    return app ? app->m_hInstance : nullptr;
}
