// The device's THX playback effects, one wrapper per effect interface.
//
// Each wrapper finds its effect on the endpoint when one is given, else on the device
// (slot 9 of either), and holds it as its typed pointer and as m_pUnknown. Attach gives
// FALSE for two NULL objects or a failed lookup, TRUE at once when attached already. The
// module itself only switches the multi-speaker surround effect (CMoxelTHXPanora) off; the
// other wrappers complete the family.
//
// Every other operation calls one slot of the effect interface with its arguments as they
// are and returns the interface's HRESULT unchanged; E_FAIL without calling while nothing
// is attached. CallSlotN calls slot N, whose meaning the server defines. SetEnabled calls
// the on slot for a non-zero value, else the off slot.
#pragma once

#include <windows.h>

#include "device/moxel/MoxelBase.h"
#include "device/moxel/MoxelLevelStep.h"

// The effects switched on and off (slots 3 and 4) with one group of settings (slots 5 to 8).
template <class I, const IID& Iid>
class CMoxelTHXGroupT : public CMoxelDirectT<I, Iid> {
public:
    HRESULT SetEnabled(BOOL on) { return this->Switch(&I::Enable, &I::Disable, on); }
    HRESULT CallSlot5(DWORD_PTR a) { return this->Forward(&I::Slot5, a); }
    HRESULT CallSlot6(DWORD_PTR a, DWORD_PTR b, DWORD_PTR c, DWORD_PTR d)
    {
        return this->Forward(&I::Slot6, a, b, c, d);
    }
    HRESULT CallSlot7(float value) { return this->Forward(&I::Slot7, value); }
    HRESULT CallSlot8(DWORD_PTR a) { return this->Forward(&I::Slot8, a); }
};

// The multi-speaker surround effect: what the DTS Neo:PC dialog switches off.
class CMoxelTHXPanora : public CMoxelTHXGroupT<IMoxelTHXEffect, IID_IMoxelTHXPanora> {};
class CMoxelTHXLevelo : public CMoxelTHXGroupT<IMoxelTHXEffect, IID_IMoxelTHXLevelo> {};
class CMoxelTHXSpeechlift : public CMoxelTHXGroupT<IMoxelTHXEffect, IID_IMoxelTHXSpeechlift> {};

class CMoxelTHXClarivo : public CMoxelTHXGroupT<IMoxelTHXClarivo, IID_IMoxelTHXClarivo> {
public:
    HRESULT CallSlot9(DWORD_PTR a, DWORD_PTR b, DWORD_PTR c, DWORD_PTR d);
    HRESULT CallSlot10(float value);
    HRESULT CallSlot11(DWORD_PTR a);
};

class CMoxelTHXSubtone : public CMoxelTHXGroupT<IMoxelTHXSubtone, IID_IMoxelTHXSubtone> {
public:
    HRESULT CallSlot9(DWORD_PTR a, DWORD_PTR b, DWORD_PTR c, DWORD_PTR d);
    // The second switch: slot 10 on, slot 11 off.
    HRESULT SetEnabled2(BOOL on);
    HRESULT CallSlot12(DWORD_PTR a);
    HRESULT CallSlot13(float value);
    HRESULT CallSlot14(DWORD_PTR a);
    HRESULT CallSlot15(DWORD_PTR a, DWORD_PTR b, DWORD_PTR c, DWORD_PTR d);
    HRESULT CallSlot16(float value);
    HRESULT CallSlot17(DWORD_PTR a);
    HRESULT CallSlot18(DWORD_PTR a);
    HRESULT CallSlot19(DWORD_PTR a);
};

class CMoxelTHXSpeakerEQ : public CMoxelDirectT<IMoxelTHXSpeakerEQ, IID_IMoxelTHXSpeakerEQ> {
public:
    HRESULT SetEnabled(BOOL on);
    HRESULT CallSlot5(DWORD_PTR a);
};

class CMoxelTHXSpeakerMode : public CMoxelDirectT<IMoxelTHXSpeakerMode, IID_IMoxelTHXSpeakerMode> {
public:
    HRESULT CallSlot3(DWORD_PTR a);
    HRESULT CallSlot4(DWORD_PTR a);
};

// The speaker mode's second version where the device has it, else the first. Attach asks
// for the second version and falls back to the first unless that lookup answers exactly
// S_OK; with the second version attached, slots 3 and 4 go to it too.
class CMoxelTHXSpeakerMode_V2 : public CMoxelTHXSpeakerMode {
public:
    CMoxelTHXSpeakerMode_V2() = default;
    ~CMoxelTHXSpeakerMode_V2() override;

    BOOL Attach(IUnknown* device, IUnknown* endpoint) override;
    BOOL Detach() override;

    // Slot 5 of the second version; E_FAIL when only the first was found.
    HRESULT CallSlot5(DWORD_PTR a, DWORD_PTR b);

private:
    IMoxelTHXSpeakerMode2* m_pSpeakerMode2 = nullptr;  // one reference of its own
};

// The graphic equalizer: bands 0 to 15 and a master level, each read and written either as
// the device's floats (the Raw calls) or as integer steps of the step its last range
// reported (the scaled calls, rounded half away from zero). A band's step is 1.0 and the
// master step 0.0 until a range reports one other than 0; the steps survive Detach. Every
// band operation refuses a band above 15 with E_FAIL.
class CMoxelTHXGraphicEqualizer : public CMoxelDirectT<IMoxelTHXGraphicEq, IID_IMoxelTHXGraphicEq> {
public:
    CMoxelTHXGraphicEqualizer();

    // Slot 10 on, slot 11 off; slot 12 the state.
    HRESULT SetEnabled(BOOL on);
    HRESULT IsEnabled(BOOL* on);

    // Preset number index into the two buffers (slot 3). A first buffer larger than 128
    // bytes or a second one larger than 64 is refused with E_FAIL before anything is
    // asked; the sizes stay with the wrapper.
    HRESULT GetPreset(DWORD index, void* first, DWORD firstSize, void* second, DWORD secondSize);
    // The walk over the presets: the first asks index 0, each next the index after the one
    // asked last. A refused call leaves the walk where it was.
    HRESULT GetFirstPreset(void* first, DWORD firstSize, void* second, DWORD secondSize);
    HRESULT GetNextPreset(void* first, DWORD firstSize, void* second, DWORD secondSize);

    // Slots 4 to 6, as the device gives them.
    HRESULT GetBandRangeRaw(DWORD band, float* minimum, float* maximum, float* step, float* extra);
    HRESULT GetBandLevelRaw(DWORD band, float* level);
    HRESULT SetBandLevelRaw(DWORD band, float level);
    // The same in steps. The range keeps the step it reports for that band; on failure the
    // outputs and the step stay as they were.
    HRESULT GetBandRange(DWORD band, int* minimum, int* maximum);
    HRESULT GetBandLevel(DWORD band, int* level);
    HRESULT SetBandLevel(DWORD band, int level);
    // The band's kept step; S_OK also while nothing is attached.
    HRESULT GetBandStep(DWORD band, float* step) const;

    // Slots 7 to 9, raw and in steps, the same way.
    HRESULT GetMasterRangeRaw(float* minimum, float* maximum, float* step, float* extra);
    HRESULT GetMasterLevelRaw(float* level);
    HRESULT SetMasterLevelRaw(float level);
    HRESULT GetMasterRange(int* minimum, int* maximum);
    HRESULT GetMasterLevel(int* level);
    HRESULT SetMasterLevel(int level);
    float GetMasterStep() const;

private:
    CMoxelLevelStep m_bandSteps[MOXEL_THX_EQ_BANDS];
    CMoxelLevelStep m_masterStep{false, 0.0f};
    DWORD m_preset = 0;  // the index the preset walk asked last
};
