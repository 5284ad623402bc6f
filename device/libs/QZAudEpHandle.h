// CQZAudEpHandle: the owner of one handle that QZAudEp.dll handed out (an open volume or
// mute, a callback registration), given back on every way out with the library function
// that belongs to it.
#pragma once

#include <windows.h>

#include "device/libs/QZAudEpApi.h"

class CQZAudEpHandle {
public:
    using GiveBack = tagQZAUDENDPOINTRESULT(WINAPI*)(void* handle);

    // giveBack: the close or unregister function of the handle's kind.
    explicit CQZAudEpHandle(GiveBack giveBack) : m_giveBack(giveBack) {}
    ~CQZAudEpHandle() { Reset(); }
    CQZAudEpHandle(const CQZAudEpHandle&) = delete;
    CQZAudEpHandle& operator=(const CQZAudEpHandle&) = delete;

    // For the open or register call: gives back what is held and hands out the slot.
    void** put()
    {
        Reset();
        return &m_handle;
    }
    void* get() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr; }

    // Gives the handle back (its result is not looked at); nothing when none is held.
    void Reset()
    {
        if (void* handle = m_handle) {
            m_handle = nullptr;
            m_giveBack(handle);
        }
    }

private:
    GiveBack m_giveBack;
    void* m_handle = nullptr;
};
