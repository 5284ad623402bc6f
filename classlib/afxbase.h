// Small value types and markers shared by the whole class library: CObject, CPoint, CRect,
// the handler marker afx_msg and the run-time-class macros.
#pragma once

#include <windows.h>

// Marks message handlers in class declarations; it expands to nothing.
#define afx_msg

// Run-time class information is not kept: the macros exist so that classes can declare
// themselves dynamically creatable as their authors are used to, and expand to nothing.
#define DECLARE_DYNAMIC(class_name)
#define DECLARE_DYNCREATE(class_name)
#define IMPLEMENT_DYNAMIC(class_name, base_class_name)
#define IMPLEMENT_DYNCREATE(class_name, base_class_name)

// Root of the class hierarchy: objects of the class library are deleted through it.
class CObject {
public:
    CObject() = default;
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
    virtual ~CObject() = default;
};

// A point in client or screen coordinates (a POINT with constructors).
struct CPoint : POINT {
    CPoint() : POINT{0, 0} {}
    CPoint(int cx, int cy) : POINT{cx, cy} {}
    CPoint(POINT pt) : POINT(pt) {}
};

// A rectangle (a RECT with constructors and its size). Passes wherever a RECT* is taken.
struct CRect : RECT {
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    CRect(const RECT& rc) : RECT(rc) {}
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    // Edges included, as a caller hit-testing a text rectangle expects.
    bool Contains(POINT pt) const { return pt.x >= left && pt.x <= right && pt.y >= top && pt.y <= bottom; }
    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }
};
