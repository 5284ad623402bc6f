// Thin wrappers of the standard controls a page binds with DDX_Control: each member is one
// message to the control and returns what the control answers.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "afxwnd.h"

class CButton : public CWnd {
public:
    // BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
    int GetCheck() const;
    void SetCheck(int check);
};

class CStatic : public CWnd {
public:
    // Shows `bitmap` in an SS_BITMAP control; returns the bitmap shown before (the caller
    // owns both).
    HBITMAP SetBitmap(HBITMAP bitmap);
    HBITMAP GetBitmap() const;
};

class CComboBox : public CWnd {
public:
    // Index of the new item, or CB_ERR / CB_ERRSPACE.
    int AddString(LPCWSTR text);
    int InsertString(int index, LPCWSTR text);
    int DeleteString(int index);
    void ResetContent();
    // Deletes the selected text of the edit field.
    void Clear();
    int GetCount() const;
    int GetCurSel() const;
    // CB_ERR when `index` is -1 (no selection) or out of range.
    int SetCurSel(int index);
    // Selects the first item after `startAfter` (-1: from the start) whose text begins with
    // `text`, letter case ignored; its index, or CB_ERR (the selection is then unchanged).
    int SelectString(int startAfter, LPCWSTR text);
    int GetLBText(int index, CString& text) const;
    int GetLBTextLen(int index) const;
    DWORD_PTR GetItemData(int index) const;
    int SetItemData(int index, DWORD_PTR data);
    void* GetItemDataPtr(int index) const;
    int SetItemDataPtr(int index, void* data);
};

// A trackbar. Positions are full ints: the range may be negative.
class CSliderCtrl : public CWnd {
public:
    void SetRange(int minimum, int maximum, BOOL redraw = FALSE);
    void GetRange(int& minimum, int& maximum) const;
    void SetRangeMin(int minimum, BOOL redraw = FALSE);
    void SetRangeMax(int maximum, BOOL redraw = FALSE);
    int GetRangeMin() const;
    int GetRangeMax() const;
    int GetPos() const;
    void SetPos(int position);
    // Each returns the previous size.
    int SetPageSize(int size);
    int GetPageSize() const;
    int SetLineSize(int size);
    int GetLineSize() const;
};

// The control a WM_HSCROLL handler receives. It names the sending control's window, which
// may be a slider as well as a scroll bar: use only CWnd members through it.
class CScrollBar : public CWnd {
};
