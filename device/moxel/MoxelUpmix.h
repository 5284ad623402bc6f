// The device's upmix (stereo material on more speakers) and its modes.
//
// CMoxelUpmix switches upmixing on and off and selects one of its modes by index; each
// mode is an object of its own (CMoxelUpmix::EnumMode, index 0, 1, ... until the call
// fails) whose type says which algorithm it is. CMoxelPanora attaches any mode object; the
// typed mode wrappers (CMoxelStWidening, CMoxelStSurround, CMoxelPanora1, CMoxelPanora2,
// CMoxelProLogic, CMoxelPanora3, CMoxelDTSNeoPC) attach only a mode object of their own
// type that also gives their mode interface. Of those, the module uses CMoxelDTSNeoPC;
// the others complete the family and pass their arguments through.
//
// Every forwarder returns the interface's HRESULT unchanged, E_FAIL when nothing is
// attached; CMoxelPanora1 and CMoxelPanora2 answer S_OK then instead.
#pragma once

#include "device/moxel/MoxelBase.h"
#include "device/moxel/MoxelLevelStep.h"

class CMoxelUpmix : public CMoxelBase {
public:
    CMoxelUpmix() = default;
    ~CMoxelUpmix() override;

    // The endpoint's upmix when an endpoint is given, else the device's (pattern B). TRUE at
    // once when attached already.
    BOOL Attach(IUnknown* device, IUnknown* endpoint) override;
    BOOL Detach() override;

    // Mode object number index, with one reference for the caller; fails past the last.
    HRESULT EnumMode(UINT index, IUnknown** mode);
    HRESULT GetCurrentMode(DWORD* index);
    HRESULT SetCurrentMode(DWORD index);
    // Slot 7 for a non-zero value, else slot 8.
    HRESULT SetEnabled(BOOL on);
    HRESULT IsEnabled(BOOL* on);
    // Slot 6; called by nothing in the module.
    HRESULT CallSlot6(DWORD value);

private:
    IMoxelUpmix* m_pUpmix = nullptr;  // one reference, besides m_pUnknown's
};

// A mode object of any type. After AttachMode the mode object is also m_pUnknown, so
// Advise reaches the mode's own notify source.
class CMoxelPanora : public CMoxelBase {
public:
    CMoxelPanora() = default;
    ~CMoxelPanora() override;

    BOOL Detach() override;

    // Attaches the mode object whatever its type: FALSE for NULL or when its type query
    // fails with anything but E_ACCESSDENIED. A wrapper that holds a mode already lets it
    // go first. The typed wrappers accept only their own type and interface.
    virtual BOOL AttachMode(IUnknown* mode);

    // Called by nothing in the module; complete for the family.
    // The mode object's type (slot 3).
    HRESULT GetModeType(DWORD* type);
    // S_OK with *state 2 when the type query answers S_FALSE, 1 for any other success or
    // E_ACCESSDENIED, 0 for any other failure; E_FAIL without a mode object.
    HRESULT GetState(DWORD* state);
    // S_OK when the mode reports the DTS Neo:PC type, else E_FAIL.
    HRESULT IsNeoPC();

protected:
    // The attach of a typed wrapper: the object must report `type` (a failed query other
    // than E_ACCESSDENIED refuses it; `preset` is what the type reads as when the object
    // writes none) and give the interface iid, which lands in typed.
    template <class I>
    BOOL AttachTyped(IUnknown* mode, DWORD type, DWORD preset, REFIID iid, I*& typed)
    {
        if (!mode)
            return FALSE;
        if (m_pMode)
            Detach();
        DWORD reported = preset;
        if (!AnswersType(mode, &reported) || reported != type)
            return FALSE;
        void* p = nullptr;
        if (FAILED(mode->QueryInterface(iid, &p)) || !p)
            return FALSE;
        typed = static_cast<I*>(p);
        if (!CMoxelPanora::AttachMode(mode)) {
            ReleaseAndClear(typed);
            return FALSE;
        }
        return TRUE;
    }

    // Asks the mode object's type; true when the query succeeded or answered
    // E_ACCESSDENIED.
    static bool AnswersType(IUnknown* mode, DWORD* type);

    IMoxelUpmixMode* m_pMode = nullptr;  // one reference, besides m_pUnknown's
};

// A typed mode wrapper: the mode object of type Type and its interface I (Iid).
template <class I, const IID& Iid, DWORD Type>
class CMoxelTypedModeT : public CMoxelPanora {
public:
    ~CMoxelTypedModeT() override { CMoxelTypedModeT::Detach(); }

    BOOL AttachMode(IUnknown* mode) override { return AttachTyped(mode, Type, kTypePreset, Iid, m_pTyped); }
    BOOL Detach() override
    {
        ReleaseAndClear(m_pTyped);
        return CMoxelPanora::Detach();
    }

protected:
    // What the type reads as when the mode object writes none: no type of the family.
    static constexpr DWORD kTypePreset = 0xFFFFFFFF;

    I* m_pTyped = nullptr;  // one reference
};

// The modes whose interface has a range query, a read and a write of one value (slots 4
// to 6). Detached is what the forwarders answer while nothing is attached.
template <const IID& Iid, DWORD Type, HRESULT Detached>
class CMoxelSurroundModeT : public CMoxelTypedModeT<IMoxelSurroundMode, Iid, Type> {
public:
    HRESULT GetRange(float* minimum, float* maximum, float* step, float* extra)
    {
        return this->m_pTyped ? this->m_pTyped->GetRange(minimum, maximum, step, extra) : Detached;
    }
    HRESULT GetValue(float* value) { return this->m_pTyped ? this->m_pTyped->GetValue(value) : Detached; }
    HRESULT SetValue(float value) { return this->m_pTyped ? this->m_pTyped->SetValue(value) : Detached; }
};

class CMoxelStWidening : public CMoxelSurroundModeT<IID_IMoxelStWidening, MOXEL_UPMIX_STWIDENING, E_FAIL> {};
class CMoxelStSurround : public CMoxelSurroundModeT<IID_IMoxelStSurround, MOXEL_UPMIX_STSURROUND, E_FAIL> {};
class CMoxelPanora1 : public CMoxelSurroundModeT<IID_IMoxelPanora1, MOXEL_UPMIX_PANORA1, S_OK> {};
class CMoxelPanora2 : public CMoxelSurroundModeT<IID_IMoxelPanora2, MOXEL_UPMIX_PANORA2, S_OK> {};
class CMoxelProLogic : public CMoxelTypedModeT<IMoxelProLogic, IID_IMoxelProLogic, MOXEL_UPMIX_PROLOGIC> {};

// The Panora 3 mode: a scaled level (it keeps whatever step its range reports, 0 included,
// and a step of 0 reads every level as 0), two switches and one-value slots.
class CMoxelPanora3 : public CMoxelTypedModeT<IMoxelPanora3, IID_IMoxelPanora3, MOXEL_UPMIX_PANORA3> {
public:
    HRESULT GetLevelRangeRaw(float* minimum, float* maximum, float* step, float* extra);
    HRESULT GetLevelRaw(float* level);
    HRESULT SetLevelRaw(float level);
    // As CMoxelDTSNeoPC's scaled calls, on slots 4 to 6.
    HRESULT GetLevelRange(int* minimum, int* maximum);
    HRESULT GetLevel(int* level);
    HRESULT SetLevel(int level);
    HRESULT CallSlot(int slot, DWORD value);  // slots 7 to 10 and 15 to 19; E_INVALIDARG for others
    // Slot 12 (14) with 1 for any non-zero value, else 0.
    HRESULT SetSwitch1(BOOL on);
    HRESULT SetSwitch2(BOOL on);
    // Slot 11 (13): *on is TRUE exactly when the call answers S_OK with 1; on any other
    // result *on is left as it was.
    HRESULT IsSwitch1(BOOL* on);
    HRESULT IsSwitch2(BOOL* on);

private:
    static HRESULT ReadSwitch(HRESULT (STDMETHODCALLTYPE IMoxelPanora3::*get)(DWORD*), IMoxelPanora3* mode,
                              BOOL* on);

    CMoxelLevelStep m_step{true};
};

// The DTS Neo:PC mode. Levels are shown as integer steps: the device's float level
// divided by the step its range reported (1.0 until a range reports a step other than 0,
// and again after Detach), rounded half away from zero.
class CMoxelDTSNeoPC : public CMoxelTypedModeT<IMoxelDTSNeoPC, IID_IMoxelDTSNeoPC, MOXEL_UPMIX_NEOPC> {
public:
    // The type reads as 0 when the object writes none.
    BOOL AttachMode(IUnknown* mode) override { return AttachTyped(mode, MOXEL_UPMIX_NEOPC, 0, IID_IMoxelDTSNeoPC, m_pTyped); }
    BOOL Detach() override;

    HRESULT EnumMode(UINT index, DWORD* code);
    HRESULT EnumSampleRate(UINT index, DWORD* code);
    HRESULT GetMode(DWORD* code);
    HRESULT SetMode(DWORD code);
    // The range in steps. On failure the outputs and the kept step stay as they were. A
    // reported step of 0 keeps the step held before, and the range is counted in that.
    HRESULT GetLevelRange(int* minimum, int* maximum);
    // The level in steps; on failure the output stays as it was.
    HRESULT GetLevel(int* level);
    // Sends level steps times the kept step.
    HRESULT SetLevel(int level);

    // Called by nothing in the module: the device's own floats, passed through.
    HRESULT GetLevelRangeRaw(float* minimum, float* maximum, float* step, float* extra);
    HRESULT GetLevelRaw(float* level);
    HRESULT SetLevelRaw(float level);

private:
    CMoxelLevelStep m_step{false};
};
