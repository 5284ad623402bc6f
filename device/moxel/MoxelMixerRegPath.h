// CMoxelMixerRegPath: the registry path of the device's mixer settings.
//
// Attach asks the endpoint's device, without falling back to the endpoint (pattern A2),
// and refuses a lookup that gives no interface; an attached wrapper refuses a second
// Attach.
#pragma once

#include <string>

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

    // What its users read of the path: GetRegPath into kPathBytes, then the text after the
    // first backslash into *below, or the whole path when it has none (*hasBackslash
    // false). The text ends at the path's NUL, or at the end of the buffer when the device
    // filled it without one. FALSE when GetRegPath fails.
    BOOL GetPathBelowRoot(std::string* below, bool* hasBackslash);

    static const UINT kPathBytes = 260;

private:
    IMoxelMixerRegPath* m_pRegPath = nullptr;
};
