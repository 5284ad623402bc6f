// Internals shared by the class library's sources; not part of its interface.
#pragma once

#include <windows.h>

class CWnd;

namespace afx_impl {

// Window classes registered through AfxRegisterWndClass / AfxRegisterClass are unregistered
// and temporary window objects deleted when the module is unloaded.
void UnregisterWndClasses();
void DeleteTemporaryWindows();
// Deletes the calling thread's temporary window objects; the DLL start-up calls it when a
// thread ends.
void DeleteThreadTemporaryWindows();

// Loads the common controls (sliders, property sheets) once, before the first dialog or
// page is created.
void InitCommonControlsOnce();

// While alive, the next window created on this thread is attached to `wnd` and subclassed
// before it receives its first message (WM_NCCREATE), so its whole life reaches the
// object's message map. Nests.
class CreationHook {
public:
    explicit CreationHook(CWnd* wnd);
    ~CreationHook();
    CreationHook(const CreationHook&) = delete;
    CreationHook& operator=(const CreationHook&) = delete;

private:
    CWnd* m_prevPending;
    HHOOK m_prevHook;
};

} // namespace afx_impl
