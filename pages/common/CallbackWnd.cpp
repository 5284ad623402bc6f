/*
 * Relays a registered window message from a hidden window to its owner. One table gives each kind
 * its window name, its message text and the id to forward. The constructor registers the text,
 * CreateHidden makes the window that receives it, and WindowProc compares incoming messages with
 * the registered id.
 */
#include "pages/common/CallbackWnd.h"

#include "device/libs/QZAudMonApi.h"
#include "device/moxel/MoxelIds.h"

namespace {

const struct {
    CallbackWndKind kind;
    LPCWSTR windowName;
    LPCWSTR message;
    UINT forward;  // 0: the registered message itself
} kKinds[] = {
    {CallbackWndKind::DDLDlg, L"MonCallback", QZAUDMON_STATUS_MESSAGE, WM_DDL_OUTPUT_REFRESH},
    {CallbackWndKind::DTSInter, L"MonCallback", QZAUDMON_STATUS_MESSAGE, WM_DTSI_OUTPUT_REFRESH},
    {CallbackWndKind::MicTestVista, L"MonCallbackMicTest", L"QZWINMSG_AudioMonitoringStatusChanged_AudioInputEndpoint",
     WM_MICTEST_MONITOR_STATUS},
    {CallbackWndKind::DDL, L"MonCallback", QZAUDMON_STATUS_MESSAGE, 0},
    {CallbackWndKind::DTS, L"MonCallback", QZAUDMON_STATUS_MESSAGE, 0},
    {CallbackWndKind::Encoder, L"MonCallback", QZAUDMON_STATUS_MESSAGE, 0},
};

const auto& Row(CallbackWndKind kind)
{
    for (const auto& row : kKinds)
        if (row.kind == kind)
            return row;
    // Reached only by a kind without a row; the six kinds of the enum each have one.
    return kKinds[0];
}

} // namespace

bool IsMonitorStatusEvent(DWORD eventId, DWORD value)
{
    return eventId == MOXEL_EVENT_MONITOR_STATUS && (value == 0 || value == MOXEL_MONITOR_STATUS_VALUE);
}

BEGIN_MESSAGE_MAP(CCallbackWndBase, CWnd)
END_MESSAGE_MAP()

CCallbackWndBase::CCallbackWndBase(CWnd* owner, CallbackWndKind kind, UINT& registered)
    : m_pOwner(owner), m_kind(kind), m_registered(registered)
{
    // Writes the same variable that m_registered refers to, so WindowProc sees the id set here.
    registered = ::RegisterWindowMessageW(Row(kind).message);
}

LPCWSTR CCallbackWndBase::WindowName(CallbackWndKind kind)
{
    return Row(kind).windowName;
}

UINT CCallbackWndBase::ForwardOf(CallbackWndKind kind)
{
    return Row(kind).forward;
}

void CCallbackWndBase::CreateHidden()
{
    CreateEx(0, AfxRegisterWndClass(0), WindowName(m_kind), WS_POPUP, 0, 0, 0, 0, nullptr, nullptr);
}

LRESULT CCallbackWndBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_hWnd || !::IsWindow(m_hWnd))
        return 0;
    if (message == m_registered && m_pOwner) {
        // For example, DDLDlg's owner gets WM_DDL_OUTPUT_REFRESH, while DDL has 0 in its row and
        // its owner gets the registered message.
        UINT forward = ForwardOf(m_kind);
        ::SendMessageW(m_pOwner->GetSafeHwnd(), forward ? forward : message, wParam, lParam);
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
