// MoxelVoxmorphPreset: the microphone's voice-effect presets: their list, display names in a
// chosen language, the active preset and its selection.
//
// Attach asks the endpoint when given, else the device (pattern B); a lookup without an
// interface refuses, and an attached wrapper answers a second Attach with TRUE and asks
// nothing. The operations are forwarders. A preset is a MoxelVoxmorphPresetRecord that the
// device fills; callers keep copies and hand them back to select a preset.
#pragma once

#include "afxstr.h"
#include "device/moxel/MoxelBase.h"

class MoxelVoxmorphPreset : public CMoxelBase {
public:
    MoxelVoxmorphPreset() = default;
    ~MoxelVoxmorphPreset() override;

    BOOL Attach(IUnknown* device, IUnknown* endpoint) override;
    BOOL Detach() override;
    // Attaches the preset interface the caller already holds (the caller keeps its own
    // reference). FALSE for NULL or when an interface is attached already.
    BOOL AttachInterface(IUnknown* preset);
    BOOL IsAttached() const { return m_pPreset != nullptr; }

    // Slot 7: the record of preset index; S_OK for every index below the number of presets.
    HRESULT EnumPreset(DWORD index, DWORD* out, MoxelVoxmorphPresetRecord* record);
    // Slot 8: the active preset; slot 9: activates the preset of a record EnumPreset gave.
    HRESULT GetCurrentPreset(MoxelVoxmorphPresetRecord* record);
    HRESULT SetCurrentPreset(const MoxelVoxmorphPresetRecord* record);
    // Slot 13: six values of the device's (the effects page passes 1, 0, 0, 1, 0, 0).
    HRESULT SetParameters(DWORD a, DWORD b, DWORD c, DWORD d, DWORD e, DWORD f);
    // Slot 14: the preset's display name; name changes only when the device answers S_OK.
    HRESULT GetPresetName(const MoxelVoxmorphPresetRecord* record, CString& name);
    // Slot 15: the language of the display names.
    HRESULT SetLanguage(LANGID language);

    // Whether a preset's own name marks the user's own settings: exactly "<Custom>", letter
    // case counting. Touches no interface.
    static BOOL IsCustomName(LPCWSTR name);
    // Copies "<Custom>" into buffer (size characters, cut to fit) and returns buffer.
    static LPWSTR CopyCustomName(LPWSTR buffer, size_t size);

private:
    IMoxelVoxmorphPreset* m_pPreset = nullptr;
};
