// The environmental effect (CMoxelAmbrixEnvironment) and the microphone reverb built on it
// (CMoxelAmbrixMic).
//
// CMoxelAmbrixEnvironment finds its interface on the endpoint when given, else on the device
// (pattern B); a lookup without an interface refuses, and an attached wrapper answers a
// second Attach with TRUE and asks nothing. Its operations are forwarders.
//
// CMoxelAmbrixMic holds two interfaces of the same microphone: the mic-reverb parameters in
// its own pointer and the environment in its base part, so the environment is the object
// it advises and restores. Switching the reverb on writes the "Concert Hall" preset first.
// The level is offered as a percentage of the range the device reports; its arithmetic is
// done in 32-bit floats, as the device's own.
#pragma once

#include "afxcoll.h"
#include "device/moxel/MoxelBase.h"

class CMoxelAmbrixEnvironment : public CMoxelBase {
public:
    CMoxelAmbrixEnvironment() = default;
    ~CMoxelAmbrixEnvironment() override;

    BOOL Attach(IUnknown* device, IUnknown* endpoint) override;
    BOOL Detach() override;

    // Forwarders: the switch (slot 6 on, 7 off) and its state (8), the level's range (3;
    // the fourth value means nothing to the module), the level itself (4, 5).
    HRESULT SetEnabled(BOOL on);
    HRESULT IsEnabled(BOOL* on);
    HRESULT GetRange(float* minimum, float* maximum, float* step, float* fourth);
    HRESULT GetValue(float* value);
    HRESULT SetValue(float value);

    // The level in whole steps of the range (nothing in the module uses them yet).
    // GetStepRange reads the range, keeps its step and gives minimum and maximum in steps;
    // GetStepValue gives the level in the kept step; SetStepValue writes steps times the
    // kept step. A failed read is returned as it came, the out values left alone.
    HRESULT GetStepRange(int* minimum, int* maximum);
    HRESULT GetStepValue(int* steps);
    HRESULT SetStepValue(int steps);
    float GetStep() const { return m_fStep; }

protected:
    IMoxelAmbrixEnvironment* m_pEnvironment = nullptr;

private:
    float m_fStep = 0.0f;  // from the last GetStepRange
};

class CMoxelAmbrixMic : public CMoxelAmbrixEnvironment {
public:
    CMoxelAmbrixMic() = default;
    ~CMoxelAmbrixMic() override;

    // The mic reverb and the environment of the device when a device is given, else of the
    // endpoint (callers give one of the two); FALSE, holding neither, when either is
    // missing. An attached wrapper answers TRUE and asks nothing.
    BOOL Attach(IUnknown* device, IUnknown* endpoint) override;
    // Releases the mic reverb, then the environment part; TRUE.
    BOOL Detach() override;

    // Needs both interfaces. On: writes the "Concert Hall" preset (whatever each setter
    // answers), then switches the environment on. Off writes no preset. TRUE when the
    // switch succeeds.
    BOOL SetEnabled(BOOL on);
    // Needs both interfaces; TRUE when the environment's state could be read into *on.
    BOOL IsEnabled(BOOL* on);
    // The percentage scale, 0 to 100; needs the environment.
    BOOL GetLevelRange(int* minimum, int* maximum);
    // The level as a percentage of the device's range, rounded half away from zero. FALSE
    // when the range or the level cannot be read, or the range is empty.
    BOOL GetLevelPercent(int* percent);
    // Writes minimum + (maximum - minimum) * percent / 100; percentages outside 0 to 100
    // are written outside the range as they are.
    BOOL SetLevelPercent(int percent);
    // Appends the one environment the reverb offers, "Concert Hall"; needs the mic reverb.
    BOOL GetEnvironmentNames(CStringArray* names);

    // A 16-bit value kept with the wrapper for callers that need one (none do yet): 0, and
    // refused, while the mic reverb is not attached.
    WORD GetWordValue() const;
    BOOL SetWordValue(WORD value);

private:
    // Finds both interfaces on one object (the device or the endpoint).
    BOOL AttachTo(IUnknown* device, IUnknown* endpoint);

    IMoxelMicReverb* m_pMicReverb = nullptr;
    WORD m_wValue = 0;
};
