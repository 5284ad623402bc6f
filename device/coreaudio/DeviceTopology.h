// The Windows Core Audio device-topology interfaces, as the module and the simulator use
// them: include this header instead of <devicetopology.h>.
//
// The toolchain's <devicetopology.h> declares IAudioAutoGainControl with its two methods
// under swapped names and with the wrong arguments. The system's interface has
// GetEnabled(BOOL*) in slot 3 and SetEnabled(BOOL, LPCGUID) in slot 4; this header keeps
// the toolchain's declaration out and declares the interface as the system implements it.
// Every other interface of the family is taken from the toolchain as it stands.
#pragma once

#include <windows.h>
#include <unknwn.h>

#ifdef __IAudioAutoGainControl_INTERFACE_DEFINED__
#error "<devicetopology.h> came before device/coreaudio/DeviceTopology.h"
#endif
#define __IAudioAutoGainControl_INTERFACE_DEFINED__
#include <devicetopology.h>

// {85401FD4-6DE4-4B9D-9869-2D6753A82F3C}
MIDL_INTERFACE("85401FD4-6DE4-4B9D-9869-2D6753A82F3C")
IAudioAutoGainControl : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE GetEnabled(BOOL* enabled) = 0;                      // 3
    virtual HRESULT STDMETHODCALLTYPE SetEnabled(BOOL enable, LPCGUID eventContext) = 0;  // 4
};
__CRT_UUID_DECL(IAudioAutoGainControl, 0x85401FD4, 0x6DE4, 0x4B9D, 0x98, 0x69, 0x2D, 0x67, 0x53, 0xA8, 0x2F, 0x3C)
