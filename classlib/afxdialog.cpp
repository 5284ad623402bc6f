#include "afxdialog.h"

#include <uxtheme.h>

#include <algorithm>
#include <vector>

#include "afxapp.h"
#include "afximpl.h"

namespace {

// The dialog manager's callback for dialogs of the class library. Their windows are bound
// to their objects by the creation hook and subclassed, so every message reaches the
// object first; this procedure leaves whatever the object passes on to the dialog manager.
INT_PTR CALLBACK AfxDialogProc(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

// The keyboard of modeless dialogs. The dialog manager moves the focus (Tab, the arrow
// keys), presses the default button (Enter), cancels (Esc) and follows access keys only
// for dialogs whose message loop hands it their messages (IsDialogMessage). A modeless
// dialog of ours runs in a loop it does not own: the modal loop of a property sheet, which
// hands it the sheet's messages alone, or a host's. While a top-level modeless dialog of
// the library exists on a thread, a message hook of that thread hands every keyboard
// message of such a dialog to the dialog manager as it leaves the queue and leaves the
// loop a WM_NULL in its place. Messages of other windows (the sheet, modal dialogs,
// message boxes) pass untouched, so no window's keys are handled twice.
struct ModelessDialogs {
    HHOOK hook = nullptr;
    std::vector<HWND> windows;
};
// This thread's, NULL while it has none.
thread_local ModelessDialogs* t_modeless = nullptr;

LRESULT CALLBACK ModelessKeyboardHook(int code, WPARAM wParam, LPARAM lParam)
{
    MSG* msg = reinterpret_cast<MSG*>(lParam);
    if (code == HC_ACTION && wParam == PM_REMOVE && t_modeless && msg->hwnd && msg->message >= WM_KEYFIRST &&
        msg->message <= WM_KEYLAST) {
        HWND dialog = ::GetAncestor(msg->hwnd, GA_ROOT);
        const std::vector<HWND>& windows = t_modeless->windows;
        if (dialog && std::find(windows.begin(), windows.end(), dialog) != windows.end() &&
            ::IsDialogMessageW(dialog, msg)) {
            msg->message = WM_NULL;
            msg->wParam = 0;
            msg->lParam = 0;
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void AddModelessDialog(HWND hwnd)
{
    if (!t_modeless) {
        HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, ModelessKeyboardHook, nullptr, GetCurrentThreadId());
        if (!hook)
            return;
        t_modeless = new ModelessDialogs;
        t_modeless->hook = hook;
    }
    std::vector<HWND>& windows = t_modeless->windows;
    if (std::find(windows.begin(), windows.end(), hwnd) == windows.end())
        windows.push_back(hwnd);
}

void RemoveModelessDialog(HWND hwnd)
{
    if (!t_modeless || !hwnd)
        return;
    std::vector<HWND>& windows = t_modeless->windows;
    windows.erase(std::remove(windows.begin(), windows.end(), hwnd), windows.end());
    if (!windows.empty())
        return;
    UnhookWindowsHookEx(t_modeless->hook);
    delete t_modeless;
    t_modeless = nullptr;
}

} // namespace

BOOL CWnd::UpdateData(BOOL saveAndValidate)
{
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control)
{
    if (!dx || !dx->m_pDlgWnd || !dx->m_pDlgWnd->m_hWnd)
        return;
    HWND wanted = ::GetDlgItem(dx->m_pDlgWnd->m_hWnd, id);
    if (control.m_hWnd) {
        if (control.m_hWnd == wanted)
            return;
        // Still bound to a control of an earlier window: the new window's control wins.
        control.UnsubclassWindow();
    }
    if (wanted)
        control.SubclassWindow(wanted);
}

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog() = default;

CDialog::CDialog(UINT templateId, CWnd* parent) : m_pParentWnd(parent)
{
    SetTemplate(MAKEINTRESOURCEW(templateId));
}

CDialog::CDialog(LPCWSTR templateName, CWnd* parent) : m_pParentWnd(parent)
{
    SetTemplate(templateName);
}

CDialog::~CDialog()
{
    // A window that outlives its object leaves the keyboard handling with it.
    RemoveModelessDialog(m_hWnd);
}

void CDialog::SetTemplate(LPCWSTR templateName)
{
    if (templateName == m_lpszTemplateName)
        return;
    if (!templateName || IS_INTRESOURCE(templateName)) {
        m_lpszTemplateName = templateName;
    } else {
        m_strTemplateName = templateName;
        m_lpszTemplateName = m_strTemplateName.GetString();
    }
}

BOOL CDialog::Create(UINT templateId, CWnd* parent)
{
    return Create(MAKEINTRESOURCEW(templateId), parent);
}

BOOL CDialog::Create(LPCWSTR templateName, CWnd* parent)
{
    if (m_hWnd || !templateName)
        return FALSE;
    SetTemplate(templateName);
    if (!parent)
        parent = m_pParentWnd;
    afx_impl::InitCommonControlsOnce();
    m_bModal = FALSE;
    m_hResourceModule = AfxGetResourceHandle();
    HWND hwnd;
    {
        afx_impl::CreationHook hook(this);
        hwnd = CreateDialogParamW(m_hResourceModule, m_lpszTemplateName, parent ? parent->m_hWnd : nullptr,
                                  AfxDialogProc, 0);
    }
    if (!hwnd)
        return FALSE;
    if (m_hWnd != hwnd) {
        // Not bound to this object (cannot happen unless the hook was refused): a window
        // that nothing handles is of no use.
        ::DestroyWindow(hwnd);
        return FALSE;
    }
    const bool child = (::GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD) != 0;
    // A dialog embedded in a window that draws the theme's dialog texture (a property page
    // in a sheet) draws that texture too, instead of standing out in the plain dialog colour.
    if (child && parent && parent->m_hWnd && ::IsThemeDialogTextureEnabled(parent->m_hWnd))
        ::EnableThemeDialogTexture(hwnd, ETDT_ENABLETAB);
    // An embedded dialog's keys are its top-level window's; a top-level one gets its own.
    if (!child)
        AddModelessDialog(hwnd);
    return TRUE;
}

INT_PTR CDialog::DoModal()
{
    if (m_hWnd || !m_lpszTemplateName)
        return -1;
    HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : ::GetActiveWindow();
    if (owner)
        owner = ::GetAncestor(owner, GA_ROOT);
    afx_impl::InitCommonControlsOnce();
    m_bModal = TRUE;
    m_hResourceModule = AfxGetResourceHandle();
    INT_PTR result;
    {
        afx_impl::CreationHook hook(this);
        result = DialogBoxParamW(m_hResourceModule, m_lpszTemplateName, owner, AfxDialogProc, 0);
    }
    m_bModal = FALSE;
    return result;
}

BOOL CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_INITDIALOG) {
        *result = OnInitDialog();
        return TRUE;
    }
    if (message == WM_NCDESTROY)
        RemoveModelessDialog(m_hWnd);
    return CWnd::OnWndMsg(message, wParam, lParam, result);
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::EndDialog(int result)
{
    if (!m_hWnd)
        return;
    if (m_bModal)
        ::EndDialog(m_hWnd, result);
    else
        ::ShowWindow(m_hWnd, SW_HIDE);
}
