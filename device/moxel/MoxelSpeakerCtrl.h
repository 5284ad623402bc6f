// CMoxelSpeakerCtrl: the speaker control, reached by QueryInterface of the device's
// speaker-configuration interface. Nothing in the module makes one; its operations pass
// their arguments through.
//
// Attach takes the speaker configuration from the endpoint when given, else the device
// (slot 9), and asks it for the control; an attached wrapper refuses a second Attach.
#pragma once

#include "device/moxel/MoxelBase.h"

class CMoxelSpeakerCtrl : public CMoxelBase {
public:
    CMoxelSpeakerCtrl() = default;
    ~CMoxelSpeakerCtrl() override;

    BOOL Attach(IUnknown* device, IUnknown* endpoint) override;
    // The query on a speaker-configuration interface the caller has; FALSE for NULL, when
    // attached already or when the interface has no speaker control.
    BOOL AttachFromSpeakerConfig(IUnknown* speakerConfig);
    BOOL Detach() override;

    // Forwarder of slot 3; GetFirst asks index 0, GetNext the index after the last one asked.
    HRESULT Enum(DWORD index, DWORD* value);
    HRESULT GetFirst(DWORD* value);
    HRESULT GetNext(DWORD* value);
    // Forwarders of slots 4 and 5.
    HRESULT CallSlot4(DWORD a, DWORD b);
    HRESULT CallSlot5(DWORD a, DWORD b);

private:
    IMoxelSpeakerCtrl* m_pCtrl = nullptr;
    DWORD m_index = 0;
};
