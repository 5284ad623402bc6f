// CConsoleControl: the base of the console controls, which are attached to one object.
// Nothing in the module constructs one; CMixer (device/mixer/Mixer.h) is the only kind.
#pragma once

#include <windows.h>
#include <unknwn.h>

class CConsoleControl {
public:
    CConsoleControl() = default;
    virtual ~CConsoleControl() = default;
    CConsoleControl(const CConsoleControl&) = delete;
    CConsoleControl& operator=(const CConsoleControl&) = delete;

    // Keeps the object (without a reference); TRUE.
    virtual BOOL Attach(IUnknown* object)
    {
        m_object = object;
        return TRUE;
    }
    // Forgets the object; TRUE.
    virtual BOOL Detach()
    {
        m_object = nullptr;
        return TRUE;
    }
    // The kind of control; 0 for the base.
    virtual DWORD GetType() { return 0; }

    IUnknown* GetAttachedObject() const { return m_object; }

private:
    IUnknown* m_object = nullptr;
};
