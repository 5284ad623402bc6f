// CWnd: one object per window, with the window's messages dispatched through the object's
// message map.
//
// A window is attached to its object for its whole life when the object creates it
// (Create/CreateEx, and the dialog classes), or from the moment it is bound (DDX_Control,
// SubclassWindow) or built by a property sheet. Attached windows are subclassed: every
// message goes to WindowProc, which looks the message up in the message map and otherwise
// passes it on (Default). When the window is destroyed (WM_NCDESTROY) the object lets go of
// it, m_hWnd becomes NULL and PostNcDestroy runs; the object can then create or bind a new
// window. Deleting an object whose window still exists only detaches the window.
//
// Pointers returned for windows that have no object of their own (GetDlgItem, GetParent,
// FromHandle) point to temporary objects: use them at once, do not keep them.
#pragma once

#include <windows.h>

#include "afxmsgmap.h"
#include "afxstr.h"

class CDataExchange;
struct CCreateContext;

class CWnd : public CCmdTarget {
public:
    CWnd();
    ~CWnd() override;

    HWND m_hWnd = nullptr;
    // The module the window's template came from (set when a dialog or page window is made
    // from one), NULL for other windows. The window handles its messages inside a resource
    // scope of it: the strings it loads and the dialogs it opens come from where its
    // template came from, even once the module's resource module has changed.
    HINSTANCE m_hResourceModule = nullptr;

    // The window handle, NULL without a window. Test a CWnd pointer that may be NULL first:
    // this is a member like any other.
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return GetSafeHwnd(); }
    // TRUE when the object has a window and that window still exists.
    BOOL IsWindow() const { return m_hWnd && ::IsWindow(m_hWnd); }

    // The object of a window: its own object when it has one, else a temporary one; NULL
    // for a NULL handle.
    static CWnd* FromHandle(HWND hwnd);
    // The window's own object, or NULL.
    static CWnd* FromHandlePermanent(HWND hwnd);

    // Binds an existing window to this object and routes its messages through the message
    // map. FALSE when this object already has a window or the window has another object.
    BOOL SubclassWindow(HWND hwnd);
    // Binds the child `id` of `parent`.
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    // Gives the window back its own window procedure and lets go of it.
    HWND UnsubclassWindow();
    // Binds a window without routing its messages (the object only names it).
    BOOL Attach(HWND hwnd);
    HWND Detach();

    // Creation. Create makes a child window (WS_CHILD is added). With a NULL class name a
    // class of the class library is used. FALSE when PreCreateWindow refuses, the system
    // cannot create the window, or WM_CREATE returns -1; m_hWnd is then NULL.
    BOOL Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                CCreateContext* context = nullptr);
    BOOL CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menuOrId, LPVOID param = nullptr);
    BOOL CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect,
                  CWnd* parent, UINT id, LPVOID param = nullptr);

    // Called before a window is created by Create/CreateEx; may change the creation
    // parameters. FALSE cancels the creation.
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    // Destroys the window; FALSE (and nothing happens) when the object has none.
    virtual BOOL DestroyWindow();
    // Called after the window has received its last message (WM_NCDESTROY) and the object
    // has let go of it. Nothing by default; an object that owns itself may delete itself.
    virtual void PostNcDestroy();

    // Called for every message of the window; returns the message's result. Looks the
    // message up in the message map (OnWndMsg) and otherwise passes it to DefWindowProc.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Called by WindowProc: TRUE (with *result set) when the message was handled here.
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // Called for WM_COMMAND; TRUE when a message-map entry took the command.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    // Called for WM_NOTIFY; TRUE (with *result set) when the notification was handled.
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    // Called for messages nothing handled: the window's own window procedure (or the
    // system's default) processes them; returns its result.
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The default processing of the message being dispatched now.
    LRESULT Default();

    // Called by UpdateData to bind controls to members (DDX_Control); nothing by default.
    virtual void DoDataExchange(CDataExchange* dx);
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    // Related windows; NULL when there is none. GetDlgItem is NULL for a missing control.
    CWnd* GetDlgItem(int id) const;
    int GetDlgCtrlID() const;
    CWnd* GetParent() const;
    CWnd* GetWindow(UINT command) const;
    CWnd* SetFocus();
    static CWnd* GetFocus();

    DWORD GetStyle() const;
    DWORD GetExStyle() const;

    // Geometry.
    void GetWindowRect(LPRECT rect) const;
    void GetClientRect(LPRECT rect) const;
    void ScreenToClient(LPPOINT point) const;
    void ScreenToClient(LPRECT rect) const;
    void ClientToScreen(LPPOINT point) const;
    void ClientToScreen(LPRECT rect) const;
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
    // `insertAfter` may be one of wndTop, wndBottom, wndTopMost, wndNoTopMost or NULL.
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
    static const CWnd wndTop;
    static const CWnd wndBottom;
    static const CWnd wndTopMost;
    static const CWnd wndNoTopMost;

    // State.
    BOOL ShowWindow(int command);
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowVisible() const;
    BOOL IsWindowEnabled() const;

    // Text.
    void SetWindowText(LPCWSTR text);
    int GetWindowText(LPWSTR buffer, int maxCount) const;
    void GetWindowText(CString& text) const;
    int GetWindowTextLength() const;
    void SetDlgItemText(int id, LPCWSTR text);
    int GetDlgItemText(int id, CString& text) const;
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;

    // Messages.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    int MessageBox(LPCWSTR text, LPCWSTR caption = nullptr, UINT type = MB_OK);

    // Timers, capture, painting.
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc = nullptr);
    BOOL KillTimer(UINT_PTR id);
    CWnd* SetCapture();
    static CWnd* GetCapture();
    HDC GetDC();
    HDC GetWindowDC();
    int ReleaseDC(HDC dc);
    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(LPCRECT rect, BOOL erase = TRUE);
    void ValidateRect(LPCRECT rect);
    void UpdateWindow();

protected:
    // Default handlers of the message-map entries ON_WM_...: each passes the message on.
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg void OnDeleteItem(int controlId, LPDELETEITEMSTRUCT item);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg BOOL OnHelpInfo(HELPINFO* info);

    WNDPROC m_pfnSuper = nullptr;  // the window's own procedure, while subclassed

    DECLARE_MESSAGE_MAP()

private:
    explicit CWnd(HWND special) : m_hWnd(special) {}
    friend LRESULT AfxCallWndProc(CWnd* wnd, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void ReleaseWindow(HWND hwnd);
};

// Dispatches one message to a window's object (exceptions do not leave it). At the
// window's last message the object lets go of the window and PostNcDestroy runs.
LRESULT AfxCallWndProc(CWnd* wnd, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Registers (once) a window class of the calling module with DefWindowProc as its window
// procedure and returns its name, which stays valid until the module is unloaded; NULL when
// the class cannot be registered. The same arguments always give the same class.
LPCWSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr, HBRUSH background = nullptr,
                            HICON icon = nullptr);
// Registers a window class; a class already registered under that name and instance counts
// as success.
BOOL AfxRegisterClass(WNDCLASSW* wndClass);

// Shows the wait cursor for the life of the object and puts the previous cursor back.
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    // Shows the wait cursor again (after a message box, for example).
    void Restore();

private:
    HCURSOR m_previous;
};
