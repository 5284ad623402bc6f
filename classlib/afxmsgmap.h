// Message maps: per-class tables that bind window messages and commands to member handlers.
//
// A class declares its table with DECLARE_MESSAGE_MAP() and defines it in its source:
//
//     BEGIN_MESSAGE_MAP(CMyPage, CPropertyPage)
//         ON_BN_CLICKED(2104, OnCheckClicked)
//         ON_MESSAGE(WM_APP + 520, OnSilencerEvent)
//         ON_WM_DESTROY()
//     END_MESSAGE_MAP()
//
// Each table is chained to its base class's table: a message that no entry of the class
// handles is looked up in the base class's table, and so on up to CCmdTarget. The first
// matching entry wins, so a class can take a message or command away from its base.
//
// Handlers are type-checked: each entry converts the member to the exact signature that
// the entry documents, so a handler with the wrong parameters does not compile. WPARAM and
// LPARAM are unpacked once, in the entry.
#pragma once

#include <windows.h>

#include "afxbase.h"

class CCmdTarget;
class CWnd;
class CScrollBar;

// Help commands a property sheet or page sends; pages map them to their help handler.
#define ID_HELP         0xE146  // 57670
#define ID_DEFAULT_HELP 0xE147  // 57671

// Calls one handler: unpacks wParam/lParam for it and gives the message's result.
typedef LRESULT (*AFX_PMSG)(CCmdTarget* target, WPARAM wParam, LPARAM lParam);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;              // the window message (WM_COMMAND for command entries)
    UINT nCode;                 // command entries: the notification code (0 for commands)
    UINT nID;                   // command entries: the first and last control or command id
    UINT nLastID;
    const UINT* pnRegistered;   // ON_REGISTERED_MESSAGE: where the registered id is kept
    AFX_PMSG pfn;               // NULL ends the table
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();  // NULL for the root table
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Base of every class that has a message map (windows and the application object).
class CCmdTarget : public CObject {
public:
    // The entry of this object's tables (most derived first) that handles `message`
    // (not WM_COMMAND), or NULL. Registered-message entries compare against the id their
    // variable holds now; an id of 0 (not registered yet) matches nothing.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message) const;
    // The command entry for notification `code` from control or command `id`, or NULL.
    const AFX_MSGMAP_ENTRY* FindCommandEntry(UINT code, UINT id) const;

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    // Called for every lookup; returns the table of the object's most derived class.
    virtual const AFX_MSGMAP* GetMessageMap() const;
};

#define DECLARE_MESSAGE_MAP() \
protected: \
    static const AFX_MSGMAP* GetThisMessageMap(); \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass) \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap() \
    { \
        using ThisClass [[maybe_unused]] = theClass; \
        using TheBaseClass = baseClass; \
        static const AFX_MSGMAP_ENTRY afxEntries[] = {

#define END_MESSAGE_MAP() \
            {0, 0, 0, 0, nullptr, nullptr} \
        }; \
        static const AFX_MSGMAP afxMap = {&TheBaseClass::GetThisMessageMap, afxEntries}; \
        return &afxMap; \
    }

// One handler call. `signature` is the member-function type the handler must have; `call`
// is the statement that calls it (as `(self->*handler)(...)`) and returns the result.
#define AFX_MSG_THUNK(signature, memberFxn, call) \
    [](CCmdTarget* afxTarget, WPARAM wParam, LPARAM lParam) -> LRESULT { \
        (void)wParam; (void)lParam; \
        ThisClass* self = static_cast<ThisClass*>(afxTarget); \
        using AfxHandler = signature; \
        AfxHandler handler = &ThisClass::memberFxn; \
        call; \
    }

// Commands and control notifications. A command (menu, accelerator or a WM_COMMAND posted
// with lParam 0) has code 0, as BN_CLICKED has.
// void memberFxn()
#define ON_CONTROL(code, id, memberFxn) \
    {WM_COMMAND, UINT(code), UINT(id), UINT(id), nullptr, \
     AFX_MSG_THUNK(void (ThisClass::*)(), memberFxn, (self->*handler)(); return 0)},
#define ON_COMMAND(id, memberFxn)       ON_CONTROL(0, id, memberFxn)
#define ON_BN_CLICKED(id, memberFxn)    ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)

// void memberFxn(UINT id): notification `code` from any control id to lastId (a group of
// radio buttons, say); the handler gets the sender's id.
#define ON_CONTROL_RANGE(code, id, lastId, memberFxn) \
    {WM_COMMAND, UINT(code), UINT(id), UINT(lastId), nullptr, \
     AFX_MSG_THUNK(void (ThisClass::*)(UINT), memberFxn, (self->*handler)(LOWORD(wParam)); return 0)},

// LRESULT memberFxn(WPARAM, LPARAM): any message by its fixed id (WM_USER/WM_APP based,
// MM_MIXM_CONTROL_CHANGE, ...).
#define ON_MESSAGE(message, memberFxn) \
    {UINT(message), 0, 0, 0, nullptr, \
     AFX_MSG_THUNK(LRESULT (ThisClass::*)(WPARAM, LPARAM), memberFxn, return (self->*handler)(wParam, lParam))},

// LRESULT memberFxn(WPARAM, LPARAM): a registered message whose id is kept in the UINT
// variable `idVariable` (static storage). The id is read at each dispatch, so it may be
// registered after the table is built, even after the window exists.
#define ON_REGISTERED_MESSAGE(idVariable, memberFxn) \
    {0, 0, 0, 0, &(idVariable), \
     AFX_MSG_THUNK(LRESULT (ThisClass::*)(WPARAM, LPARAM), memberFxn, return (self->*handler)(wParam, lParam))},

// void OnDestroy()
#define ON_WM_DESTROY() \
    {WM_DESTROY, 0, 0, 0, nullptr, \
     AFX_MSG_THUNK(void (ThisClass::*)(), OnDestroy, (self->*handler)(); return 0)},

// int OnCreate(LPCREATESTRUCT): -1 makes the creation fail.
#define ON_WM_CREATE() \
    {WM_CREATE, 0, 0, 0, nullptr, \
     AFX_MSG_THUNK(int (ThisClass::*)(LPCREATESTRUCT), OnCreate, \
                   return (self->*handler)(reinterpret_cast<LPCREATESTRUCT>(lParam)))},

// void OnPaint()
#define ON_WM_PAINT() \
    {WM_PAINT, 0, 0, 0, nullptr, \
     AFX_MSG_THUNK(void (ThisClass::*)(), OnPaint, (self->*handler)(); return 0)},

// void OnHScroll(UINT code, UINT pos, CScrollBar* bar): `bar` names the sending control's
// window (a slider as well as a scroll bar), NULL for the window's own scroll bar.
#define ON_WM_HSCROLL() \
    {WM_HSCROLL, 0, 0, 0, nullptr, \
     AFX_MSG_THUNK(void (ThisClass::*)(UINT, UINT, CScrollBar*), OnHScroll, \
                   (self->*handler)(LOWORD(wParam), HIWORD(wParam), AfxScrollBarFromHandle(reinterpret_cast<HWND>(lParam))); \
                   return 0)},

// BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message): TRUE when the cursor was set.
#define ON_WM_SETCURSOR() \
    {WM_SETCURSOR, 0, 0, 0, nullptr, \
     AFX_MSG_THUNK(BOOL (ThisClass::*)(CWnd*, UINT, UINT), OnSetCursor, \
                   return (self->*handler)(AfxWndFromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(lParam), HIWORD(lParam)))},

// void OnDeleteItem(int controlId, LPDELETEITEMSTRUCT item)
#define ON_WM_DELETEITEM() \
    {WM_DELETEITEM, 0, 0, 0, nullptr, \
     AFX_MSG_THUNK(void (ThisClass::*)(int, LPDELETEITEMSTRUCT), OnDeleteItem, \
                   (self->*handler)(int(wParam), reinterpret_cast<LPDELETEITEMSTRUCT>(lParam)); return TRUE)},

// void OnLButtonDown / OnLButtonUp / OnMouseMove(UINT keyFlags, CPoint clientPoint)
#define AFX_ON_MOUSE(message, memberFxn) \
    {message, 0, 0, 0, nullptr, \
     AFX_MSG_THUNK(void (ThisClass::*)(UINT, CPoint), memberFxn, \
                   (self->*handler)(UINT(wParam), CPoint(short(LOWORD(lParam)), short(HIWORD(lParam)))); return 0)},
#define ON_WM_LBUTTONDOWN() AFX_ON_MOUSE(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP()   AFX_ON_MOUSE(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_MOUSEMOVE()   AFX_ON_MOUSE(WM_MOUSEMOVE, OnMouseMove)

// void OnTimer(UINT_PTR timerId)
#define ON_WM_TIMER() \
    {WM_TIMER, 0, 0, 0, nullptr, \
     AFX_MSG_THUNK(void (ThisClass::*)(UINT_PTR), OnTimer, (self->*handler)(UINT_PTR(wParam)); return 0)},

// BOOL OnHelpInfo(HELPINFO*): WM_HELP (F1).
#define ON_WM_HELPINFO() \
    {WM_HELP, 0, 0, 0, nullptr, \
     AFX_MSG_THUNK(BOOL (ThisClass::*)(HELPINFO*), OnHelpInfo, \
                   return (self->*handler)(reinterpret_cast<HELPINFO*>(lParam)))},

// Window lookups the entries above use (defined with CWnd).
CWnd* AfxWndFromHandle(HWND hwnd);
CScrollBar* AfxScrollBarFromHandle(HWND hwnd);
