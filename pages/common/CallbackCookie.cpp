#include "pages/common/CallbackCookie.h"

#include <map>
#include <mutex>

#include "afxwin.h"

namespace {

struct LiveTargets {
    std::mutex lock;
    std::map<LONG, CWnd*> windows;
    ULONG last = 0;  // the cookie issued last
};

// Never destroyed: a library may call back while the process ends.
LiveTargets& Targets()
{
    static LiveTargets* targets = new LiveTargets;
    return *targets;
}

} // namespace

LONG CCallbackCookie::Issue(CWnd* window)
{
    Revoke();
    LiveTargets& targets = Targets();
    std::lock_guard<std::mutex> guard(targets.lock);
    // Only after 2^32 issues would the counter come round; a cookie still live is skipped.
    do
        ++targets.last;
    while (targets.last == 0 || targets.windows.count(LONG(targets.last)));
    m_cookie = LONG(targets.last);
    targets.windows[m_cookie] = window;
    return m_cookie;
}

void CCallbackCookie::Revoke()
{
    if (!m_cookie)
        return;
    LiveTargets& targets = Targets();
    std::lock_guard<std::mutex> guard(targets.lock);
    targets.windows.erase(m_cookie);
    m_cookie = 0;
}

BOOL CCallbackCookie::Post(LONG cookie, UINT message, WPARAM wParam, LPARAM lParam)
{
    LiveTargets& targets = Targets();
    std::lock_guard<std::mutex> guard(targets.lock);
    auto found = targets.windows.find(cookie);
    HWND window = found != targets.windows.end() ? found->second->GetSafeHwnd() : nullptr;
    return window && ::PostMessageW(window, message, wParam, lParam);
}
