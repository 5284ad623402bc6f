/*
 * Keeps one GDI handle in m_hObject and deletes it on replacement or destruction, unless Detach
 * has handed it out first.
 */
#include "afxgdi.h"

CGdiObject::~CGdiObject()
{
    DeleteObject();
}

BOOL CGdiObject::Attach(HGDIOBJ object)
{
    DeleteObject();
    m_hObject = object;
    return object != nullptr;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ object = m_hObject;
    m_hObject = nullptr;
    return object;
}

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    // Cleared before deletion, so a repeated call finds nothing to delete.
    HGDIOBJ object = Detach();
    return ::DeleteObject(object);
}

int CBitmap::GetBitmap(BITMAP* info) const
{
    return m_hObject ? ::GetObjectW(m_hObject, sizeof(BITMAP), info) : 0;
}
