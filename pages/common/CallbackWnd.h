// The hidden monitoring-callback windows.
//
// A change of monitoring status is announced from outside the module by one of two
// registered window messages, sent or posted to every top-level window:
// "QZWINMSG_AudioMonitoringStatusChanged_ASIOLoopmixInputChannel" (the encoders' monitoring)
// and "QZWINMSG_AudioMonitoringStatusChanged_AudioInputEndpoint" (the microphone test's).
// Pages are child windows and never see them, so each page or dialog that reacts creates
// one hidden window of its own: an unowned WS_POPUP window, never shown, that receives the
// message like any top-level window and sends it on at once to its owner, unchanged or as a
// private message of the owner, with wParam and lParam as they came. The owner's handler
// has run before the hidden window returns; the sender then gets the default result.
//
// The six classes differ only in their message, their forward and their owner. Each keeps
// the registered id class-wide in s_uMonitorStatusMsg (0 until the first object of the
// class exists), which the owner reads to recognise the message in its own window.
#pragma once

#include "afxwin.h"

// The hidden windows, by class (the rows of the table in CallbackWnd.cpp).
enum class CallbackWndKind {
    DDLDlg,          // CCallbackWndDDLDlg: forwards WM_USER+3502 to CDDLDlg
    DTSInter,        // CCallbackWndDTSInter: WM_USER+3501 to CDTSInteractiveDlg
    MicTestVista,    // CCallbackWndMicTestVista: the input-endpoint message, as WM_USER+3600
    DDL,             // CCallbackWndDDL: unchanged, to CPPEncodeDDL
    DTS,             // CCallbackWndDTS: unchanged, to CPPEncodeDTS
    Encoder,         // CCallbackWnd: unchanged, to CPPEncoder
};

// What the dialogs' hidden windows forward.
enum : UINT {
    WM_DTSI_OUTPUT_REFRESH = WM_USER + 3501,
    WM_DDL_OUTPUT_REFRESH = WM_USER + 3502,
    WM_MICTEST_MONITOR_STATUS = WM_USER + 3600,
};

// A device event announcing a change of the encoders' monitoring status: event 2058 with
// the value 0 or 0x80000003 (other values announce nothing the pages show).
bool IsMonitorStatusEvent(DWORD eventId, DWORD value);

class CCallbackWndBase : public CWnd {
public:
    // The window's name ("MonCallback" or "MonCallbackMicTest") and the forward of the kind:
    // the id sent to the owner, 0 for the registered message itself.
    static LPCWSTR WindowName(CallbackWndKind kind);
    static UINT ForwardOf(CallbackWndKind kind);

    // Creates the hidden window: no extended style, a class of the class library with
    // nothing but DefWindowProc, the kind's name, WS_POPUP alone, at 0,0 with no size, no
    // parent, menu or id. A window that cannot be created is not an error: the object then
    // forwards nothing.
    void CreateHidden();

    // Forwards the registered message to the owner's window of this moment; every message
    // then gets the default processing.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    // Registers the kind's message (every construction registers; the system gives the same
    // id for the same text) into `registered`, the class's s_uMonitorStatusMsg.
    CCallbackWndBase(CWnd* owner, CallbackWndKind kind, UINT& registered);

    DECLARE_MESSAGE_MAP()

private:
    CWnd* m_pOwner;             // not owned; its window is looked up at every forward
    CallbackWndKind m_kind;
    const UINT& m_registered;
};

template <CallbackWndKind Kind>
class CCallbackWndT : public CCallbackWndBase {
public:
    explicit CCallbackWndT(CWnd* owner) : CCallbackWndBase(owner, Kind, s_uMonitorStatusMsg) {}

    static UINT s_uMonitorStatusMsg;
};

template <CallbackWndKind Kind> UINT CCallbackWndT<Kind>::s_uMonitorStatusMsg = 0;

class CCallbackWndDDLDlg : public CCallbackWndT<CallbackWndKind::DDLDlg> {
    using CCallbackWndT::CCallbackWndT;
};
class CCallbackWndDTSInter : public CCallbackWndT<CallbackWndKind::DTSInter> {
    using CCallbackWndT::CCallbackWndT;
};
class CCallbackWndMicTestVista : public CCallbackWndT<CallbackWndKind::MicTestVista> {
    using CCallbackWndT::CCallbackWndT;
};
class CCallbackWndDDL : public CCallbackWndT<CallbackWndKind::DDL> {
    using CCallbackWndT::CCallbackWndT;
};
class CCallbackWndDTS : public CCallbackWndT<CallbackWndKind::DTS> {
    using CCallbackWndT::CCallbackWndT;
};
class CCallbackWnd : public CCallbackWndT<CallbackWndKind::Encoder> {
    using CCallbackWndT::CCallbackWndT;
};

// How every owner makes and ends its hidden window. Create: only when the pointer is NULL,
// a new object of the class with the owner, and its window. Destroy: the window, then the
// object; the pointer becomes NULL (NULL does nothing).
template <class Wnd> void CreateCallbackWnd(Wnd*& wnd, CWnd* owner)
{
    if (wnd)
        return;
    wnd = new Wnd(owner);
    wnd->CreateHidden();
}
template <class Wnd> void DestroyCallbackWnd(Wnd*& wnd)
{
    if (!wnd)
        return;
    wnd->DestroyWindow();
    delete wnd;
    wnd = nullptr;
}
