/*
 * Each wrapper call becomes a SendMessage to the bound window, with the LRESULT cast to the
 * declared type; items, ranges and positions live in the control, not in the C++ object. Error
 * codes such as CB_ERR pass through unchanged, so callers must test for them.
 */
#include "afxctrls.h"

CScrollBar* AfxScrollBarFromHandle(HWND hwnd)
{
    // The downcast is unchecked at run time; CScrollBar adds no members of its own to CWnd.
    return static_cast<CScrollBar*>(CWnd::FromHandle(hwnd));
}

int CButton::GetCheck() const
{
    return int(SendMessage(BM_GETCHECK));
}

void CButton::SetCheck(int check)
{
    SendMessage(BM_SETCHECK, WPARAM(check));
}

HBITMAP CStatic::SetBitmap(HBITMAP bitmap)
{
    return reinterpret_cast<HBITMAP>(SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
}

HBITMAP CStatic::GetBitmap() const
{
    return reinterpret_cast<HBITMAP>(SendMessage(STM_GETIMAGE, IMAGE_BITMAP));
}

int CComboBox::AddString(LPCWSTR text)
{
    return int(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
}

int CComboBox::InsertString(int index, LPCWSTR text)
{
    // Index -1 appends. Unlike CB_ADDSTRING, this message does not sort, even in a CBS_SORT list.
    return int(SendMessage(CB_INSERTSTRING, WPARAM(index), reinterpret_cast<LPARAM>(text)));
}

int CComboBox::DeleteString(int index)
{
    // Returns the number of items left. Later items move down by one, so a loop deleting several
    // should run from the end.
    return int(SendMessage(CB_DELETESTRING, WPARAM(index)));
}

void CComboBox::ResetContent()
{
    SendMessage(CB_RESETCONTENT);
}

void CComboBox::Clear()
{
    SendMessage(WM_CLEAR);
}

int CComboBox::GetCount() const
{
    return int(SendMessage(CB_GETCOUNT));
}

int CComboBox::GetCurSel() const
{
    return int(SendMessage(CB_GETCURSEL));
}

int CComboBox::SetCurSel(int index)
{
    // Selecting by message sends no CBN_SELCHANGE, so a handler mapped to it does not run.
    return int(SendMessage(CB_SETCURSEL, WPARAM(index)));
}

int CComboBox::SelectString(int startAfter, LPCWSTR text)
{
    return int(SendMessage(CB_SELECTSTRING, WPARAM(startAfter), reinterpret_cast<LPARAM>(text)));
}

int CComboBox::GetLBTextLen(int index) const
{
    return int(SendMessage(CB_GETLBTEXTLEN, WPARAM(index)));
}

int CComboBox::GetLBText(int index, CString& text) const
{
    text.Empty();
    int length = GetLBTextLen(index);
    if (length == CB_ERR)
        return CB_ERR;
    // The length excludes the terminator, which the control also writes: for "Line" it is 4, but 5
    // characters are stored.
    LPWSTR buffer = text.GetBuffer(length);
    int copied = int(SendMessage(CB_GETLBTEXT, WPARAM(index), reinterpret_cast<LPARAM>(buffer)));
    // CB_ERR is -1 and no valid length, so a failed copy releases the buffer as empty text while
    // the caller still gets CB_ERR.
    text.ReleaseBuffer(copied == CB_ERR ? 0 : copied);
    return copied;
}

DWORD_PTR CComboBox::GetItemData(int index) const
{
    // A stored value of -1 looks the same as CB_ERR; through GetItemDataPtr a failure is therefore
    // a non-NULL pointer.
    return DWORD_PTR(SendMessage(CB_GETITEMDATA, WPARAM(index)));
}

int CComboBox::SetItemData(int index, DWORD_PTR data)
{
    return int(SendMessage(CB_SETITEMDATA, WPARAM(index), LPARAM(data)));
}

void* CComboBox::GetItemDataPtr(int index) const
{
    return reinterpret_cast<void*>(GetItemData(index));
}

int CComboBox::SetItemDataPtr(int index, void* data)
{
    return SetItemData(index, reinterpret_cast<DWORD_PTR>(data));
}

// TBM_SETRANGE packs both ends into 16-bit halves; the separate messages keep full ints.
void CSliderCtrl::SetRange(int minimum, int maximum, BOOL redraw)
{
    // No redraw here, so the control repaints at most once, after both ends are set.
    SendMessage(TBM_SETRANGEMIN, FALSE, LPARAM(minimum));
    SendMessage(TBM_SETRANGEMAX, WPARAM(redraw), LPARAM(maximum));
}

void CSliderCtrl::GetRange(int& minimum, int& maximum) const
{
    minimum = GetRangeMin();
    maximum = GetRangeMax();
}

void CSliderCtrl::SetRangeMin(int minimum, BOOL redraw)
{
    SendMessage(TBM_SETRANGEMIN, WPARAM(redraw), LPARAM(minimum));
}

void CSliderCtrl::SetRangeMax(int maximum, BOOL redraw)
{
    SendMessage(TBM_SETRANGEMAX, WPARAM(redraw), LPARAM(maximum));
}

int CSliderCtrl::GetRangeMin() const
{
    return int(SendMessage(TBM_GETRANGEMIN));
}

int CSliderCtrl::GetRangeMax() const
{
    return int(SendMessage(TBM_GETRANGEMAX));
}

int CSliderCtrl::GetPos() const
{
    return int(SendMessage(TBM_GETPOS));
}

void CSliderCtrl::SetPos(int position)
{
    // The trackbar clamps to its range: with 0 to 100, position 150 becomes 100. Set the range
    // first.
    SendMessage(TBM_SETPOS, TRUE, LPARAM(position));
}

int CSliderCtrl::SetPageSize(int size)
{
    return int(SendMessage(TBM_SETPAGESIZE, 0, LPARAM(size)));
}

int CSliderCtrl::GetPageSize() const
{
    return int(SendMessage(TBM_GETPAGESIZE));
}

int CSliderCtrl::SetLineSize(int size)
{
    return int(SendMessage(TBM_SETLINESIZE, 0, LPARAM(size)));
}

int CSliderCtrl::GetLineSize() const
{
    return int(SendMessage(TBM_GETLINESIZE));
}
