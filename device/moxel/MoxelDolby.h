// CMoxelDolby: the device's Dolby decoder (the decoder switch, three three-way settings and
// the map mode), with the Dolby Digital boost switch in an embedded CMoxelDolbyDigitalBoost.
//
// Attach finds the decoder on the endpoint's device, falling back to the endpoint itself
// (pattern A1); an attached wrapper answers a second Attach with TRUE and asks nothing.
// The boost comes from QueryInterface of the decoder's interface; a decoder without one
// still attaches, and the boost then answers E_FAIL.
//
// The boost belongs to the Dolby wrapper, not to one attachment: Detach leaves it, a later
// Attach keeps using it, and it goes only with the Dolby wrapper.
#pragma once

#include "device/moxel/MoxelBase.h"

class CMoxelDolbyDigitalBoost : public CMoxelBase {
public:
    CMoxelDolbyDigitalBoost() = default;
    ~CMoxelDolbyDigitalBoost() override;

    // Takes the boost interface from the Dolby interface (QueryInterface; that reference is
    // the only one kept). FALSE for NULL, when a boost is held already, or when the
    // decoder has no boost. m_pUnknown stays NULL: the boost is never advised.
    BOOL AttachFromDolby(IUnknown* dolby);
    BOOL Detach() override;

    // Forwarders of slots 3 and 4.
    HRESULT IsEnabled(BOOL* on);
    HRESULT SetEnabled(BOOL on);

private:
    IMoxelDolbyDigitalBoost* m_pBoost = nullptr;
};

class CMoxelDolby : public CMoxelBase {
public:
    CMoxelDolby() = default;
    ~CMoxelDolby() override;

    BOOL Attach(IUnknown* device, IUnknown* endpoint) override;
    // Releases the decoder's interface; the boost stays.
    BOOL Detach() override;

    // Forwarders of slots 3 to 12. Settings and the map mode take 0, 1 or 2.
    HRESULT IsEnabled(BOOL* on);
    HRESULT SetEnabled(BOOL on);
    HRESULT GetSetting1(DWORD* value);
    HRESULT SetSetting1(DWORD value);
    HRESULT GetSetting2(DWORD* value);
    HRESULT SetSetting2(DWORD value);
    HRESULT GetSetting3(DWORD* value);
    HRESULT SetSetting3(DWORD value);
    HRESULT GetSMapMode(DWORD* mode);
    HRESULT SetSMapMode(DWORD mode);

    HRESULT IsBoostEnabled(BOOL* on) { return m_boost.IsEnabled(on); }
    HRESULT SetBoostEnabled(BOOL on) { return m_boost.SetEnabled(on); }

private:
    IMoxelDolby* m_pDolby = nullptr;
    CMoxelDolbyDigitalBoost m_boost;
};
