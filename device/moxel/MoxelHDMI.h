// The HDMI part of a device (CMoxelHDMIDevice) and its output and input objects
// (CMoxelHDMIOut, CMoxelHDMIIn).
//
// CMoxelHDMIDevice attaches by pattern A1: the endpoint's device, else the endpoint
// itself; a device alone is asked directly. Attach on an attached wrapper reports TRUE.
// The output and input objects come from CMoxelHDMIDevice::GetOutput / GetInput and are
// attached with Attach(object); a second Attach(object) is refused (FALSE), and the
// caller keeps its own reference in every case. Operations are forwarders.
#pragma once

#include "device/moxel/MoxelBase.h"

class CMoxelHDMIDevice : public CMoxelBase {
public:
    CMoxelHDMIDevice() = default;
    ~CMoxelHDMIDevice() override;

    BOOL Attach(IUnknown* device, IUnknown* endpoint) override;
    BOOL Detach() override;

    // Slots 3 and 4: the output or input object at the index, one reference for the caller.
    HRESULT GetOutput(DWORD index, IUnknown** output);
    HRESULT GetInput(DWORD index, IUnknown** input);
    // Slots 5 and 6: HDMI audio on or off.
    HRESULT SetEnabled(BOOL on);
    HRESULT IsEnabled(BOOL* on);

private:
    IMoxelHdmiDevice* m_pHdmi = nullptr;
};

// What an HDMI output and an HDMI input have in common: the object handed out by the
// HDMI part, and its mode list in slots 3 to 5.
template <class I>
class CMoxelHDMIObjectT : public CMoxelBase {
public:
    ~CMoxelHDMIObjectT() override { CMoxelHDMIObjectT::Detach(); }

    using CMoxelBase::Attach;
    BOOL Attach(IUnknown* object)
    {
        if (m_pObject)
            return FALSE;
        return AttachHandedObject(object, m_pObject);
    }
    BOOL Detach() override
    {
        ReleaseAndClear(m_pObject);
        return CMoxelBase::Detach();
    }

    // Slot 3: the mode code at the index; fails past the last.
    HRESULT EnumMode(DWORD index, DWORD* mode) { return m_pObject ? m_pObject->EnumMode(index, mode) : E_FAIL; }
    HRESULT GetMode(DWORD* mode) { return m_pObject ? m_pObject->GetMode(mode) : E_FAIL; }  // 4
    HRESULT SetMode(DWORD mode) { return m_pObject ? m_pObject->SetMode(mode) : E_FAIL; }   // 5

protected:
    I* m_pObject = nullptr;
};

class CMoxelHDMIOut : public CMoxelHDMIObjectT<IMoxelHdmiOutput> {
public:
    HRESULT SetSetting1(BOOL on);                 // 6
    HRESULT GetSetting1(BOOL* on);                // 7
    // Slot 8: the speaker-position mask the output reports.
    HRESULT GetChannelMask(DWORD* mask);
    HRESULT SetSetting2(BOOL on);                 // 9
    HRESULT GetSetting2(BOOL* on);                // 10
};

class CMoxelHDMIIn : public CMoxelHDMIObjectT<IMoxelHdmiInput> {
public:
    HRESULT SetEnabled(BOOL on);                  // 6
    HRESULT IsEnabled(BOOL* on);                  // 7
};
