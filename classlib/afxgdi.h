// GDI objects: CGdiObject owns one GDI handle and deletes it with itself; CBitmap is a
// bitmap so owned, for example the image a bitmap static shows (the static does not delete
// images it is given).
#pragma once

#include <windows.h>

#include "afxbase.h"

class CGdiObject : public CObject {
public:
    CGdiObject() = default;
    ~CGdiObject() override;

    HGDIOBJ m_hObject = nullptr;

    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    // Takes ownership of `object`; the object held before is deleted first. FALSE (and
    // nothing held) for NULL.
    BOOL Attach(HGDIOBJ object);
    // Gives up ownership; the caller deletes the object.
    HGDIOBJ Detach();
    // Deletes the object held; FALSE when there is none.
    BOOL DeleteObject();
};

class CBitmap : public CGdiObject {
public:
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
    // Fills `info` (GetObject); 0 without a bitmap.
    int GetBitmap(BITMAP* info) const;
};
