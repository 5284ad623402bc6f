// CPPgMixer: the jack page's on/off switch on a winmm mixer device, through the mixer
// library.
//
// Open loads a binding of its own and selects the mixer device that belongs to the page's
// sound device: the first whose name has the same key (its part from the last '[' to the
// end, or the whole name without '['), else device 0. GetOnOff finds the switch once (the
// first on/off control of that name, in any case, on the first playback line whose tag is
// 0, counting the destination itself), caches it until Reset and reads it; SetOnOff writes
// the cached switch. Errors are not shown; UI thread only.
#pragma once

#include <windows.h>

#include <memory>

#include "classlib/afxstr.h"
#include "device/mixer/MixerLibrary.h"

class CPPgMixer {
public:
    CPPgMixer();
    virtual ~CPPgMixer();
    CPPgMixer(const CPPgMixer&) = delete;
    CPPgMixer& operator=(const CPPgMixer&) = delete;

    // Closes what is open, then opens the library and selects a device; FALSE (closed)
    // when the library cannot be initialised or has no device, and FALSE with the library
    // open when even device 0 cannot be selected. Does not forget the cached switch.
    BOOL Open(CString deviceName);
    // The same with the parameter "SetDevice" is given (0 otherwise); nothing calls it.
    BOOL OpenWithParameter(CString deviceName, DWORD parameter);
    // Finds the switch when none is cached (later calls read the cached one whatever name
    // they give) and reads it into *on; FALSE when nothing is open, no switch was found,
    // the switch has no on/off state (MIXER_CTRL_FLAG_ONOFF) or the library fails.
    BOOL GetOnOff(CString controlName, BOOL* on);
    // Writes the cached switch: the library's result; MIXER_NOT_LOADED when nothing is open
    // and MIXER_NO_CONTROL when no switch is cached, writing nothing.
    DWORD SetOnOff(BOOL on);
    // Unloads the library; TRUE.
    BOOL Close();
    // Close, then forgets the parameter and the cached switch; TRUE.
    BOOL Reset();

private:
    // Searches the switch and caches it; nothing when the search fails.
    void FindSwitch(const CString& controlName);

    std::unique_ptr<CMixerLibrary> m_library;
    DWORD m_parameter = 0;
    MixerCtrlInfo m_control = {};  // controlId 0: no switch found yet
};
