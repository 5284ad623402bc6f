// CMoxelMixerRegPath: the registry path of the device's mixer settings.
//
// Attach asks the endpoint's device, without falling back to the endpoint (pattern A2),
// and refuses a lookup that gives no interface; an attached wrapper refuses a second
// Attach.
#pragma once

#include "device/moxel/MoxelBase.h"

class CMoxelMixerRegPath : public CMoxelBase {
public:
    CMoxelMixerRegPath() = default;
    ~CMoxelMixerRegPath() override;

    BOOL Attach(IUnknown* device, IUnknown* endpoint) override;
    BOOL Detach() override;

    // Forwarder of slot 3: fills buffer (size bytes) with the ANSI path, whose part after
    // the first backslash names a key under HKEY_LOCAL_MACHINE. The interface takes the
    // size first.
    HRESULT GetRegPath(char* buffer, UINT size, DWORD* out);

private:
    IMoxelMixerRegPath* m_pRegPath = nullptr;
};
