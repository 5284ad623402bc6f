// Logo bitmaps in bitmap statics. A static does not delete the images it is given, so the
// page or dialog that shows a logo owns it in a CBitmap for as long as it may be shown.
// Nor does it delete an image it loaded itself, the one its template names: that one is
// given back when the logo takes its place, and deleted then.
#pragma once

#include "afxwin.h"

// Loads bitmap `id` from the module `from` into the bitmap static `control`; `holder`
// takes it and deletes the logo it held before. The image the static gives back is deleted
// too when it is not the holder's (the template's own, which nobody else owns). FALSE, and
// nothing changes, when `from` has no such bitmap or the control is missing.
inline BOOL ShowLogo(CWnd* control, CBitmap& holder, HINSTANCE from, UINT id)
{
    if (!control || !control->GetSafeHwnd())
        return FALSE;
    CBitmap bitmap;
    if (!bitmap.Attach(::LoadBitmapW(from, MAKEINTRESOURCEW(id))))
        return FALSE;
    HGDIOBJ previous = reinterpret_cast<HGDIOBJ>(
        control->SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(static_cast<HBITMAP>(bitmap))));
    if (previous && previous != holder.GetSafeHandle())
        ::DeleteObject(previous);
    holder.Attach(bitmap.Detach());
    return TRUE;
}

// The module's own instance, where its logos live; NULL without an application object.
inline HINSTANCE LogoModule()
{
    CWinApp* app = AfxGetApp();
    return app ? app->m_hInstance : nullptr;
}

// Whether a click at point (a mouse message's lParam: x in the low word, y in the high
// word, unsigned, in window's client coordinates) lies on control, its right and bottom
// edges included. A logo static without SS_NOTIFY lets its clicks reach the window under
// it, which answers them. false when the control is missing.
inline bool ClickOnControl(const CWnd& window, const CWnd& control, LPARAM point)
{
    if (!control.GetSafeHwnd())
        return false;
    CRect rect;
    control.GetWindowRect(rect);
    window.ScreenToClient(rect);
    int x = int(LOWORD(point));
    int y = int(HIWORD(point));
    return x >= rect.left && x <= rect.right && y >= rect.top && y <= rect.bottom;
}
