// CMoxelHeadphoneCtrl: the device's headphone settings, each addressed by an id.
//
// Attach asks the endpoint when given, else the device (slot 9), and is refused when that
// fails or gives nothing, and when the wrapper is attached already. Operations are
// forwarders.
#pragma once

#include "device/moxel/MoxelBase.h"

class CMoxelHeadphoneCtrl : public CMoxelBase {
public:
    CMoxelHeadphoneCtrl() = default;
    ~CMoxelHeadphoneCtrl() override;

    BOOL Attach(IUnknown* device, IUnknown* endpoint) override;
    BOOL Detach() override;

    // Slot 4: the id of the setting at the index; the first index that fails ends the list.
    HRESULT EnumSetting(DWORD index, DWORD* id);
    // Slots 5 and 6: the state of one setting.
    HRESULT GetSetting(DWORD id, BOOL* on);
    HRESULT SetSetting(DWORD id, BOOL on);

    // Called by nothing in the module; complete for the family.
    // Slot 3 with its argument.
    HRESULT CallSlot3(DWORD value);
    // Slot 4 at index 0, or at the index after the last one asked; the first argument is
    // not looked at.
    HRESULT GetFirstSetting(DWORD ignored, DWORD* id);
    HRESULT GetNextSetting(DWORD ignored, DWORD* id);

private:
    IMoxelHeadphone* m_pHeadphone = nullptr;
    DWORD m_index = 0;  // of GetFirstSetting / GetNextSetting
};
