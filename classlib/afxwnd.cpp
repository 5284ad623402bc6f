#include "afxwnd.h"

#include <commctrl.h>
#include <prsht.h>

#include <cwchar>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "afxapp.h"
#include "afximpl.h"

namespace {

LRESULT CALLBACK AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The property in which a subclassed window keeps its own window procedure, so that a window
// whose object has let go of it while another subclass sits above ours still reaches that
// procedure. While a window carries it, our procedure is in the window's chain. The name
// holds the address of this module's procedure: another module built on the class library
// keeps a property of its own on the same window.
LPCWSTR SuperProcProp()
{
    static wchar_t name[48];
    static const bool made =
        std::swprintf(name, sizeof(name) / sizeof(name[0]), L"ClassLib.SuperProc.%p",
                      reinterpret_cast<void*>(&AfxWndProc)) > 0;
    (void)made;
    return name;
}

// Windows and their objects. Process-wide, since windows of any thread may be looked up;
// built on first use and never destroyed, so that objects destroyed during static
// destruction still find it.
struct WindowMaps {
    using Temporaries = std::unordered_map<HWND, std::unique_ptr<CWnd>>;

    std::mutex lock;
    std::unordered_map<HWND, CWnd*> permanent;
    // Temporary objects by the thread that asked for them: a thread makes and deletes only
    // its own, so that no thread deletes an object that another (a device server's callback
    // thread, the UI thread) is still using.
    std::unordered_map<DWORD, Temporaries> temporary;
};

WindowMaps& Maps()
{
    static WindowMaps* maps = new WindowMaps;
    return *maps;
}

// Deletes temporary objects; the maps' lock is held. Without a window the objects'
// destructors leave the maps alone.
void DeleteTemporaries(WindowMaps::Temporaries& temporaries)
{
    for (auto& entry : temporaries)
        entry.second->m_hWnd = nullptr;
    temporaries.clear();
}

struct ClassRegistry {
    std::mutex lock;
    // A set keeps its strings in place while others are added, so the pointers AfxRegisterWndClass
    // returns into it stay valid.
    std::set<std::wstring> generatedNames;                       // AfxRegisterWndClass names
    std::vector<std::pair<std::wstring, HINSTANCE>> registered;  // to unregister at unload
};

ClassRegistry& Classes()
{
    static ClassRegistry* classes = new ClassRegistry;
    return *classes;
}

// The message being dispatched on this thread, for Default().
thread_local MSG t_currentMsg = {};
// The object waiting for the window that the current creation call makes.
thread_local CWnd* t_pendingWnd = nullptr;
// TRUE once this thread has had a temporary object made, so that a thread that never had
// one does not take the window maps' lock when it ends.
thread_local bool t_hasTemporaries = false;

// What a message gives when its handler failed (threw), so that the failure turns neither
// into a success nor into a loop: a failed creation fails the creation; a failed paint
// validates the window, which would otherwise get WM_PAINT again at once and for ever; a
// failed apply keeps the sheet open on the page, as a page that refuses the apply does.
LRESULT ResultOfFailedMessage(HWND hwnd, UINT message, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        return -1;
    case WM_PAINT:
        ::ValidateRect(hwnd, nullptr);
        return 0;
    case WM_NOTIFY: {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        return header && header->code == UINT(PSN_APPLY) ? PSNRET_INVALID_NOCHANGEPAGE : 0;
    }
    default:
        return 0;
    }
}

LRESULT CALLBACK AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    try {
        if (CWnd* wnd = CWnd::FromHandlePermanent(hwnd))
            return AfxCallWndProc(wnd, hwnd, message, wParam, lParam);
        // A window whose object let go of it while our procedure stayed in its chain.
        WNDPROC super = reinterpret_cast<WNDPROC>(GetPropW(hwnd, SuperProcProp()));
        if (message == WM_NCDESTROY)
            RemovePropW(hwnd, SuperProcProp());
        return super ? CallWindowProcW(super, hwnd, message, wParam, lParam)
                     : DefWindowProcW(hwnd, message, wParam, lParam);
    } catch (...) {
        return 0;
    }
}

// HCBT_CREATEWND comes before the window's first message, so subclassing here lets the object see
// WM_NCCREATE and WM_CREATE too.
LRESULT CALLBACK CbtProc(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND && t_pendingWnd) {
        CWnd* wnd = t_pendingWnd;
        // Cleared before subclassing so that the object is claimed once: windows created from
        // inside its own creation handlers must not be bound to it as well.
        t_pendingWnd = nullptr;
        try {
            wnd->SubclassWindow(reinterpret_cast<HWND>(wParam));
        } catch (...) {
        }
    }
    // The result of the next hook is returned even when subclassing failed, so a failure here does
    // not block the creation; CreateEx checks the binding afterwards.
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

namespace afx_impl {

// Saves the outer pending object, since a creation may start inside another one on the same
// thread. The hook covers the calling thread only, matching the thread-local pending pointer.
CreationHook::CreationHook(CWnd* wnd) : m_prevPending(t_pendingWnd)
{
    t_pendingWnd = wnd;
    m_prevHook = SetWindowsHookExW(WH_CBT, CbtProc, nullptr, GetCurrentThreadId());
}

// Restoring the previous value also drops a pending object that was never claimed, for instance
// when creation failed before the hook ran.
CreationHook::~CreationHook()
{
    if (m_prevHook)
        UnhookWindowsHookEx(m_prevHook);
    t_pendingWnd = m_prevPending;
}

// The list is swapped out under the lock and worked through without it. A second call finds it
// empty and does nothing.
void UnregisterWndClasses()
{
    ClassRegistry& classes = Classes();
    std::vector<std::pair<std::wstring, HINSTANCE>> registered;
    {
        std::lock_guard<std::mutex> guard(classes.lock);
        registered.swap(classes.registered);
    }
    for (const auto& entry : registered)
        UnregisterClassW(entry.first.c_str(), entry.second);
}

void DeleteTemporaryWindows()
{
    WindowMaps& maps = Maps();
    std::lock_guard<std::mutex> guard(maps.lock);
    for (auto& thread : maps.temporary)
        DeleteTemporaries(thread.second);
    maps.temporary.clear();
}

void DeleteThreadTemporaryWindows()
{
    if (!t_hasTemporaries)
        return;
    t_hasTemporaries = false;
    WindowMaps& maps = Maps();
    std::lock_guard<std::mutex> guard(maps.lock);
    auto own = maps.temporary.find(GetCurrentThreadId());
    if (own == maps.temporary.end())
        return;
    DeleteTemporaries(own->second);
    maps.temporary.erase(own);
}

void InitCommonControlsOnce()
{
    static LONG done = 0;
    // The exchange returns 0 only to the first caller, which does the initialisation; later calls
    // see 1 and skip it.
    if (InterlockedCompareExchange(&done, 1, 0) == 0) {
        INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES};
        InitCommonControlsEx(&icc);
    }
}

} // namespace afx_impl

LRESULT AfxCallWndProc(CWnd* wnd, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CResourceScope resources(wnd->m_hResourceModule);
    MSG saved = t_currentMsg;
    t_currentMsg.hwnd = hwnd;
    t_currentMsg.message = message;
    t_currentMsg.wParam = wParam;
    t_currentMsg.lParam = lParam;

    LRESULT result = 0;
    try {
        result = wnd->WindowProc(message, wParam, lParam);
    } catch (...) {
        result = ResultOfFailedMessage(hwnd, message, lParam);
    }
    if (message == WM_NCDESTROY) {
        try {
            wnd->ReleaseWindow(hwnd);
            wnd->PostNcDestroy();
        } catch (...) {
        }
    }
    t_currentMsg = saved;
    return result;
}

CWnd* AfxWndFromHandle(HWND hwnd)
{
    return CWnd::FromHandle(hwnd);
}

// ---------------------------------------------------------------------------------------
// CWnd

const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd::CWnd() = default;

CWnd::~CWnd()
{
    // The placement objects (wndTop, ...) name no window and were never bound: they leave
    // the window maps alone, also when they go at the end of the process, whose lock a
    // thread that the end killed may hold.
    if (m_hWnd && this != &wndTop && this != &wndBottom && this != &wndTopMost && this != &wndNoTopMost)
        ReleaseWindow(m_hWnd);
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd)
{
    if (!hwnd)
        return nullptr;
    WindowMaps& maps = Maps();
    std::lock_guard<std::mutex> guard(maps.lock);
    auto found = maps.permanent.find(hwnd);
    return found == maps.permanent.end() ? nullptr : found->second;
}

CWnd* CWnd::FromHandle(HWND hwnd)
{
    if (!hwnd)
        return nullptr;
    WindowMaps& maps = Maps();
    std::lock_guard<std::mutex> guard(maps.lock);
    auto permanent = maps.permanent.find(hwnd);
    if (permanent != maps.permanent.end())
        return permanent->second;
    WindowMaps::Temporaries& own = maps.temporary[GetCurrentThreadId()];
    t_hasTemporaries = true;
    auto temporary = own.find(hwnd);
    if (temporary != own.end())
        return temporary->second.get();
    // This thread's temporary objects of windows that no longer exist go before a new one
    // is added.
    for (auto entry = own.begin(); entry != own.end();) {
        if (!::IsWindow(entry->first)) {
            entry->second->m_hWnd = nullptr;
            entry = own.erase(entry);
        } else {
            ++entry;
        }
    }
    auto wnd = std::make_unique<CWnd>();
    wnd->m_hWnd = hwnd;
    CWnd* result = wnd.get();
    own.emplace(hwnd, std::move(wnd));
    return result;
}

BOOL CWnd::SubclassWindow(HWND hwnd)
{
    if (!hwnd || m_hWnd || !::IsWindow(hwnd))
        return FALSE;
    {
        WindowMaps& maps = Maps();
        std::lock_guard<std::mutex> guard(maps.lock);
        if (!maps.permanent.emplace(hwnd, this).second)
            return FALSE;
    }
    m_hWnd = hwnd;
    WNDPROC current = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC));
    WNDPROC forwarded = reinterpret_cast<WNDPROC>(GetPropW(hwnd, SuperProcProp()));
    if (current == AfxWndProc || forwarded) {
        // Our procedure is in the window's chain already: on top, or below a subclass that
        // another component put there while an earlier object was bound. This object takes
        // that place; a second copy of our procedure on top would forward to the foreign
        // subclass, which forwards to ours again, round and round.
        m_pfnSuper = forwarded;
    } else {
        SetPropW(hwnd, SuperProcProp(), reinterpret_cast<HANDLE>(current));
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AfxWndProc));
        m_pfnSuper = current;
    }
    return TRUE;
}

// A null parent or a missing control gives FALSE.
BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    HWND control = parent ? ::GetDlgItem(parent->m_hWnd, int(id)) : nullptr;
    return control ? SubclassWindow(control) : FALSE;
}

HWND CWnd::UnsubclassWindow()
{
    HWND hwnd = m_hWnd;
    if (hwnd)
        ReleaseWindow(hwnd);
    return hwnd;
}

// Maps the handle without changing the window procedure, so unlike SubclassWindow it does not
// route messages to the object. The null m_pfnSuper also tells ReleaseWindow to leave the
// procedure alone.
BOOL CWnd::Attach(HWND hwnd)
{
    if (!hwnd || m_hWnd)
        return FALSE;
    WindowMaps& maps = Maps();
    std::lock_guard<std::mutex> guard(maps.lock);
    if (!maps.permanent.emplace(hwnd, this).second)
        return FALSE;
    m_hWnd = hwnd;
    m_pfnSuper = nullptr;
    return TRUE;
}

HWND CWnd::Detach()
{
    return UnsubclassWindow();
}

void CWnd::ReleaseWindow(HWND hwnd)
{
    {
        WindowMaps& maps = Maps();
        std::lock_guard<std::mutex> guard(maps.lock);
        auto found = maps.permanent.find(hwnd);
        if (found == maps.permanent.end() || found->second != this)
            return;
        maps.permanent.erase(found);
    }
    // Our procedure leaves the chain only when it is on top; otherwise it stays and
    // forwards to the window's own procedure through the property.
    if (m_pfnSuper && ::IsWindow(hwnd) &&
        GetWindowLongPtrW(hwnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(AfxWndProc)) {
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
        RemovePropW(hwnd, SuperProcProp());
    }
    if (m_hWnd == hwnd)
        m_hWnd = nullptr;
    m_pfnSuper = nullptr;
}

// WS_CHILD is added whatever style is given, and the context reaches the window as its creation
// parameter.
BOOL CWnd::Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                  CCreateContext* context)
{
    return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id, context);
}

// Turns the rectangle's corners into position and size: {10, 20, 110, 70} gives x 10, y 20, width
// 100 and height 50. The id travels in the menu parameter, which the system reads as a child id
// for WS_CHILD windows and as a menu handle for others.
BOOL CWnd::CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id, LPVOID param)
{
    return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), param);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menuOrId, LPVOID param)
{
    if (m_hWnd)
        return FALSE;
    CREATESTRUCTW cs = {};
    cs.dwExStyle = exStyle;
    cs.lpszClass = className;
    cs.lpszName = windowName;
    cs.style = style;
    cs.x = x;
    cs.y = y;
    cs.cx = width;
    cs.cy = height;
    cs.hwndParent = parent;
    cs.hMenu = menuOrId;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = param;
    // An override may change any field or refuse the creation; the call below uses what it leaves
    // in cs.
    if (!PreCreateWindow(cs))
        return FALSE;

    HWND hwnd;
    {
        // The inner scope limits the hook to this single creation call.
        afx_impl::CreationHook hook(this);
        hwnd = ::CreateWindowExW(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx, cs.cy,
                                 cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    }
    // A failed creation may already have gone through WM_NCDESTROY and PostNcDestroy, which can
    // delete the object, so this path touches no member.
    if (!hwnd)
        return FALSE;
    // Covers the case where the hook was not installed or did not bind the window; messages sent
    // during creation have then already gone by.
    if (!m_hWnd)
        SubclassWindow(hwnd);
    return m_hWnd == hwnd;
}

// A null class name gets a generated class with an arrow cursor, double-click messages and no
// background brush. FALSE, when no class could be registered, stops CreateEx.
BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, LoadCursorW(nullptr, IDC_ARROW));
    return cs.lpszClass != nullptr;
}

BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    HWND hwnd = m_hWnd;
    // A routed window lets go of its object at WM_NCDESTROY, after which PostNcDestroy
    // may have deleted the object: do not touch it then.
    bool routed = GetWindowLongPtrW(hwnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(AfxWndProc) &&
                  FromHandlePermanent(hwnd) == this;
    BOOL destroyed = ::DestroyWindow(hwnd);
    // With an unrouted window, such as one given to Attach, no WM_NCDESTROY reaches the object, so
    // the binding is undone here once the window is really gone. If destruction failed, the
    // binding stays.
    if (!routed && !::IsWindow(hwnd))
        ReleaseWindow(hwnd);
    return destroyed;
}

// An override may delete the object here, since neither AfxCallWndProc nor DestroyWindow uses a
// routed object afterwards.
void CWnd::PostNcDestroy()
{
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

// FALSE means not handled, and makes WindowProc pass the message to DefWindowProc. Commands and
// notifications take their own virtual functions; the rest is looked up by message number.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        *result = 0;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        LRESULT notifyResult = 0;
        if (!OnNotify(wParam, lParam, &notifyResult))
            return FALSE;
        *result = notifyResult;
        return TRUE;
    }
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(message);
    if (!entry)
        return FALSE;
    *result = entry->pfn(this, wParam, lParam);
    return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Menus, accelerators and posted commands (no control window) count as code 0.
    UINT id = LOWORD(wParam);
    // An accelerator with wParam 0x000103E8 and no control gives id 1000 and code 0, like a menu
    // item, although its high word is 1. An edit control sending 0x030003E8 with its handle gives
    // id 1000 and code 0x300.
    UINT code = lParam ? HIWORD(wParam) : 0;
    const AFX_MSGMAP_ENTRY* entry = FindCommandEntry(code, id);
    if (!entry)
        return FALSE;
    entry->pfn(this, wParam, lParam);
    return TRUE;
}

// Handles nothing by default, so WM_NOTIFY continues to the previous window procedure.
BOOL CWnd::OnNotify(WPARAM, LPARAM, LRESULT*)
{
    return FALSE;
}

// A subclassed window continues with the procedure it had before, which is what keeps a standard
// control working. Without one the system default is used, and an object without a window gives 0.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pfnSuper)
        return CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return m_hWnd ? ::DefWindowProcW(m_hWnd, message, wParam, lParam) : 0;
}

// Forwards the message as it arrived, so changes a handler made to its own arguments have no
// effect. It is meaningful only while a message is being dispatched on this thread.
LRESULT CWnd::Default()
{
    return DefWindowProc(t_currentMsg.message, t_currentMsg.wParam, t_currentMsg.lParam);
}

void CWnd::DoDataExchange(CDataExchange*)
{
}

// The result may be a temporary wrapper, so use it at once rather than storing it; the same goes
// for the other members that return FromHandle.
CWnd* CWnd::GetDlgItem(int id) const
{
    return m_hWnd ? FromHandle(::GetDlgItem(m_hWnd, id)) : nullptr;
}

int CWnd::GetDlgCtrlID() const
{
    return ::GetDlgCtrlID(m_hWnd);
}

CWnd* CWnd::GetParent() const
{
    return m_hWnd ? FromHandle(::GetParent(m_hWnd)) : nullptr;
}

CWnd* CWnd::GetWindow(UINT command) const
{
    return m_hWnd ? FromHandle(::GetWindow(m_hWnd, command)) : nullptr;
}

// Returns the window that had the focus before, or null if there was none.
CWnd* CWnd::SetFocus()
{
    return FromHandle(::SetFocus(m_hWnd));
}

CWnd* CWnd::GetFocus()
{
    return FromHandle(::GetFocus());
}

DWORD CWnd::GetStyle() const
{
    return DWORD(GetWindowLongPtrW(m_hWnd, GWL_STYLE));
}

DWORD CWnd::GetExStyle() const
{
    return DWORD(GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE));
}

void CWnd::GetWindowRect(LPRECT rect) const
{
    ::GetWindowRect(m_hWnd, rect);
}

void CWnd::GetClientRect(LPRECT rect) const
{
    ::GetClientRect(m_hWnd, rect);
}

void CWnd::ScreenToClient(LPPOINT point) const
{
    ::ScreenToClient(m_hWnd, point);
}

// A RECT is laid out as two points, hence the count of 2, and a null window stands for the screen.
// With the client origin at screen (100, 50), {110, 60, 150, 90} becomes {10, 10, 50, 40}.
void CWnd::ScreenToClient(LPRECT rect) const
{
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(rect), 2);
}

void CWnd::ClientToScreen(LPPOINT point) const
{
    ::ClientToScreen(m_hWnd, point);
}

void CWnd::ClientToScreen(LPRECT rect) const
{
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<LPPOINT>(rect), 2);
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint)
{
    ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}

void CWnd::MoveWindow(LPCRECT rect, BOOL repaint)
{
    ::MoveWindow(m_hWnd, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

// A null insertAfter has the same value as HWND_TOP, so it places the window at the top unless
// flags holds SWP_NOZORDER.
BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    return ::SetWindowPos(m_hWnd, insertAfter ? insertAfter->m_hWnd : nullptr, x, y, cx, cy, flags);
}

BOOL CWnd::ShowWindow(int command)
{
    return ::ShowWindow(m_hWnd, command);
}

BOOL CWnd::EnableWindow(BOOL enable)
{
    return ::EnableWindow(m_hWnd, enable);
}

BOOL CWnd::IsWindowVisible() const
{
    return ::IsWindowVisible(m_hWnd);
}

BOOL CWnd::IsWindowEnabled() const
{
    return ::IsWindowEnabled(m_hWnd);
}

void CWnd::SetWindowText(LPCWSTR text)
{
    ::SetWindowTextW(m_hWnd, text);
}

int CWnd::GetWindowText(LPWSTR buffer, int maxCount) const
{
    return ::GetWindowTextW(m_hWnd, buffer, maxCount);
}

// The count passed includes the terminating NUL, hence length + 1. The reported length may exceed
// the real text, so ReleaseBuffer cuts at the first NUL instead of trusting it.
void CWnd::GetWindowText(CString& text) const
{
    int length = ::GetWindowTextLengthW(m_hWnd);
    LPWSTR buffer = text.GetBuffer(length);
    ::GetWindowTextW(m_hWnd, buffer, length + 1);
    text.ReleaseBuffer();
}

int CWnd::GetWindowTextLength() const
{
    return ::GetWindowTextLengthW(m_hWnd);
}

void CWnd::SetDlgItemText(int id, LPCWSTR text)
{
    ::SetDlgItemTextW(m_hWnd, id, text);
}

int CWnd::GetDlgItemText(int id, CString& text) const
{
    // Emptied first, so a missing control leaves empty text and not the caller's old value.
    text.Empty();
    HWND control = ::GetDlgItem(m_hWnd, id);
    if (!control)
        return 0;
    int length = ::GetWindowTextLengthW(control);
    LPWSTR buffer = text.GetBuffer(length);
    ::GetWindowTextW(control, buffer, length + 1);
    text.ReleaseBuffer();
    return text.GetLength();
}

void CWnd::CheckDlgButton(int id, UINT check)
{
    ::CheckDlgButton(m_hWnd, id, check);
}

UINT CWnd::IsDlgButtonChecked(int id) const
{
    return ::IsDlgButtonChecked(m_hWnd, id);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendMessageW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::PostMessageW(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendDlgItemMessageW(m_hWnd, id, message, wParam, lParam);
}

int CWnd::MessageBox(LPCWSTR text, LPCWSTR caption, UINT type)
{
    return ::MessageBoxW(m_hWnd, text, caption, type);
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc)
{
    return ::SetTimer(m_hWnd, id, elapse, proc);
}

BOOL CWnd::KillTimer(UINT_PTR id)
{
    return ::KillTimer(m_hWnd, id);
}

CWnd* CWnd::SetCapture()
{
    return FromHandle(::SetCapture(m_hWnd));
}

CWnd* CWnd::GetCapture()
{
    return FromHandle(::GetCapture());
}

// Returns a plain handle that nothing here frees; the caller must hand it back through ReleaseDC.
HDC CWnd::GetDC()
{
    return ::GetDC(m_hWnd);
}

HDC CWnd::GetWindowDC()
{
    return ::GetWindowDC(m_hWnd);
}

int CWnd::ReleaseDC(HDC dc)
{
    return ::ReleaseDC(m_hWnd, dc);
}

void CWnd::Invalidate(BOOL erase)
{
    ::InvalidateRect(m_hWnd, nullptr, erase);
}

void CWnd::InvalidateRect(LPCRECT rect, BOOL erase)
{
    ::InvalidateRect(m_hWnd, rect, erase);
}

void CWnd::ValidateRect(LPCRECT rect)
{
    ::ValidateRect(m_hWnd, rect);
}

void CWnd::UpdateWindow()
{
    ::UpdateWindow(m_hWnd);
}

// This and the handlers below ignore their parameters and forward the current message through
// Default(), so an override that calls its base gets the standard behaviour. A result of -1 makes
// the creation fail.
int CWnd::OnCreate(LPCREATESTRUCT)
{
    return int(Default());
}

void CWnd::OnDestroy()
{
    Default();
}

void CWnd::OnPaint()
{
    Default();
}

void CWnd::OnHScroll(UINT, UINT, CScrollBar*)
{
    Default();
}

BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT)
{
    return BOOL(Default());
}

void CWnd::OnDeleteItem(int, LPDELETEITEMSTRUCT)
{
    Default();
}

void CWnd::OnLButtonDown(UINT, CPoint)
{
    Default();
}

void CWnd::OnLButtonUp(UINT, CPoint)
{
    Default();
}

void CWnd::OnMouseMove(UINT, CPoint)
{
    Default();
}

void CWnd::OnTimer(UINT_PTR)
{
    Default();
}

BOOL CWnd::OnHelpInfo(HELPINFO*)
{
    return BOOL(Default());
}

// ---------------------------------------------------------------------------------------
// Window classes

LPCWSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon)
{
    // The name is built from the instance and all the arguments, so equal requests share one class
    // and different ones cannot collide.
    HINSTANCE instance = AfxGetInstanceHandle();
    wchar_t name[96];
    // With 64-bit pointers printed as 16 digits, the name takes at most 4 * 16 + 8 for the style +
    // 8 for prefix and colons = 80 characters, which fits the 96.
    std::swprintf(name, sizeof(name) / sizeof(name[0]), L"Afx:%p:%x:%p:%p:%p", static_cast<void*>(instance),
                  classStyle, static_cast<void*>(cursor), static_cast<void*>(background), static_cast<void*>(icon));
    WNDCLASSW wc = {};
    wc.style = classStyle;
    // The class has no behaviour of its own; once the window is subclassed, this becomes the
    // procedure that unhandled messages fall through to.
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = instance;
    wc.hIcon = icon;
    wc.hCursor = cursor;
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    if (!AfxRegisterClass(&wc))
        return nullptr;
    ClassRegistry& classes = Classes();
    std::lock_guard<std::mutex> guard(classes.lock);
    // A repeated name yields the stored copy. The caller gets that string's address, not the local
    // buffer's, which ends with this call.
    return classes.generatedNames.insert(name).first->c_str();
}

// An existing class of that name counts as success, whatever its other settings, and is not
// recorded, so UnregisterWndClasses removes only classes registered here.
BOOL AfxRegisterClass(WNDCLASSW* wndClass)
{
    if (!wndClass || !wndClass->lpszClassName)
        return FALSE;
    WNDCLASSW existing;
    if (GetClassInfoW(wndClass->hInstance, wndClass->lpszClassName, &existing))
        return TRUE;
    // Another thread may register the name between the check and this call; that also counts as
    // success.
    if (!RegisterClassW(wndClass))
        return GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    // A class named by an atom has no string to copy into the list, so it is not recorded.
    if (!IS_INTRESOURCE(wndClass->lpszClassName)) {
        ClassRegistry& classes = Classes();
        std::lock_guard<std::mutex> guard(classes.lock);
        classes.registered.emplace_back(wndClass->lpszClassName, wndClass->hInstance);
    }
    return TRUE;
}

// ---------------------------------------------------------------------------------------
// CWaitCursor

CWaitCursor::CWaitCursor() : m_previous(::SetCursor(LoadCursorW(nullptr, IDC_WAIT)))
{
}

CWaitCursor::~CWaitCursor()
{
    ::SetCursor(m_previous);
}

// Shows the wait cursor again after something else has changed it. m_previous is left alone, so
// the destructor still brings back the cursor from before construction.
void CWaitCursor::Restore()
{
    ::SetCursor(LoadCursorW(nullptr, IDC_WAIT));
}
