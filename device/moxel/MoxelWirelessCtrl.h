// The wireless controls: CMoxelWirelessCtrl, CMoxelWirelessCtrl_v2 and
// CMoxelWirelessControlEndpointCentricApp_v2, three generations of one feature. Nothing in
// the module constructs them; their forwarders pass their arguments through.
//
// Attach finds the interface on the endpoint's device, falling back to the endpoint itself
// (pattern A1); an attached wrapper answers a second Attach with TRUE and asks nothing.
// Attaching also names the device: the device key, built from the device's identification
// record, names the control's setting in the user's registry. A device on a bus without a
// key format cannot be attached: Attach then returns FALSE and holds nothing.
#pragma once

#include "afxstr.h"
#include "device/moxel/MoxelBase.h"

// The device key of an identification record: "U %x %x" (vendor, product) for USB,
// "P %x %x %x %x" (vendor, device, subsystem, low 16 bits of the revision) for PCI,
// "H %x %x %x" (vendor, device, subsystem) for HD Audio; hexadecimal without leading zeros,
// in upper case. FALSE and an empty key for any other bus. Shared with the zone wrappers.
BOOL MoxelWirelessDeviceKey(const MoxelDeviceIds& ids, CString& key);

// "T %x" of a T number appended to a key, the whole in upper case.
CString MoxelWirelessKeyWithT(const CString& key, DWORD tNumber);

// Opens a key of the user's hive with the access asked; with create, a key that does not
// open is created. NULL when that fails. The caller closes the key.
HKEY MoxelOpenUserKey(LPCWSTR path, REGSAM access, BOOL create);

// What the three generations share; the generation's interface is CMoxelWirelessCtrlT's.
class CMoxelWirelessControl : public CMoxelBase {
public:
    // Releases the interface and empties the device key.
    BOOL Detach() override;

    // Sets the device key from the identification record of the endpoint's device (endpoint
    // slot 10, then that device's slot 7) or, without an endpoint, of the device (slot 8).
    // FALSE when the record cannot be read (the key stays as it was) or names a bus without
    // a key format (the key is then empty).
    BOOL BuildDeviceKey(IUnknown* device, IUnknown* endpoint);

    // TRUE when one of entries 0 to 3 (slot 3), asked in turn, answers S_OK with state 3; the
    // walk stops with FALSE at the first answer other than S_OK. FALSE when detached.
    BOOL IsAnyEntryState3();

    // The per-device setting, a REG_DWORD in HKEY_CURRENT_USER "SOFTWARE\NORVANE LABS\DLL
    // Module Loader\Wireless\" named by the device key and the control's T number, e.g.
    // "U 1234 ABCDT 1". E_FAIL without a device key. ReadSetting: E_INVALIDARG for NULL;
    // *value is 1 unless the value is read (S_OK), S_FALSE when it is absent or the key
    // cannot be opened (a missing key is created). WriteSetting never creates the key:
    // S_FALSE when it is missing or the write fails, else S_OK.
    HRESULT ReadSetting(DWORD* value);
    HRESULT WriteSetting(DWORD value);

    // *result = 1 when version 2.20 or later of the on-screen-display software is installed
    // (HKEY_LOCAL_MACHINE "SOFTWARE\NORVANE LABS\Software Installed\Norvane On Screen
    // Display\", "Version" of its first subkey: major.minor[.more]; a version without a
    // second dot counts as minor 0), else 0; S_OK. E_INVALIDARG for NULL, E_FAIL (result
    // 0) when the version cannot be read.
    static HRESULT IsOnScreenDisplayCurrent(DWORD* result);

    // Forwarders of the generation's slots: entry (slot 3), T number, enable pair.
    virtual HRESULT GetEntry(DWORD index, DWORD* state, DWORD* second) = 0;
    virtual HRESULT GetTNumber(DWORD* tNumber) = 0;
    virtual HRESULT SetEnabled(BOOL on) = 0;

protected:
    CString m_deviceKey;

private:
    // The setting's value name: the device key and the T number the control reports.
    CString SettingName();
};

template <class I, const IID& Iid>
class CMoxelWirelessCtrlT : public CMoxelWirelessControl {
public:
    ~CMoxelWirelessCtrlT() override { CMoxelWirelessCtrlT::Detach(); }

    BOOL Attach(IUnknown* device, IUnknown* endpoint) override
    {
        if (!device && !endpoint)
            return FALSE;
        if (m_pCtrl)
            return TRUE;
        if (!AttachFeature(device, endpoint, Iid, MoxelPattern::A1, MoxelNullRule::Accept, m_pCtrl))
            return FALSE;
        if (BuildDeviceKey(device, endpoint))
            return TRUE;
        // Held without a key, the control would take a later Attach for a success.
        Detach();
        return FALSE;
    }

    BOOL Detach() override
    {
        ReleaseAndClear(m_pCtrl);
        return CMoxelWirelessControl::Detach();
    }

    HRESULT GetEntry(DWORD index, DWORD* state, DWORD* second) override
    {
        return m_pCtrl ? m_pCtrl->GetEntry(index, state, second) : E_FAIL;
    }
    HRESULT GetTNumber(DWORD* tNumber) override { return m_pCtrl ? m_pCtrl->GetTNumber(tNumber) : E_FAIL; }
    HRESULT SetEnabled(BOOL on) override
    {
        if (!m_pCtrl)
            return E_FAIL;
        return on ? m_pCtrl->Enable() : m_pCtrl->Disable();
    }

protected:
    I* m_pCtrl = nullptr;
};

// The first generation: T number in slot 6, enable pair on 8 and off 9.
class CMoxelWirelessCtrl : public CMoxelWirelessCtrlT<IMoxelWirelessCtrl, IID_IMoxelWirelessCtrl> {
public:
    // Forwarders of slots 4, 5 and 7.
    HRESULT CallSlot4(DWORD a) { return m_pCtrl ? m_pCtrl->Slot4(a) : E_FAIL; }
    HRESULT CallSlot5(DWORD a) { return m_pCtrl ? m_pCtrl->Slot5(a) : E_FAIL; }
    HRESULT CallSlot7(DWORD a) { return m_pCtrl ? m_pCtrl->Slot7(a) : E_FAIL; }
};

// The later generations: T number in slot 7, enable pair on 9 and off 10.
template <const IID& Iid>
class CMoxelWirelessCtrl2T : public CMoxelWirelessCtrlT<IMoxelWirelessCtrl2, Iid> {
    using Base = CMoxelWirelessCtrlT<IMoxelWirelessCtrl2, Iid>;

public:
    // Forwarders of slots 4, 5, 6 and 8.
    HRESULT CallSlot4(DWORD a, DWORD b, DWORD c) { return Base::m_pCtrl ? Base::m_pCtrl->Slot4(a, b, c) : E_FAIL; }
    HRESULT CallSlot5(DWORD a, DWORD b) { return Base::m_pCtrl ? Base::m_pCtrl->Slot5(a, b) : E_FAIL; }
    HRESULT CallSlot6(DWORD a, DWORD b) { return Base::m_pCtrl ? Base::m_pCtrl->Slot6(a, b) : E_FAIL; }
    HRESULT CallSlot8(DWORD a) { return Base::m_pCtrl ? Base::m_pCtrl->Slot8(a) : E_FAIL; }
};

class CMoxelWirelessCtrl_v2 : public CMoxelWirelessCtrl2T<IID_IMoxelWirelessCtrl2> {};
class CMoxelWirelessControlEndpointCentricApp_v2
    : public CMoxelWirelessCtrl2T<IID_IMoxelWirelessCtrlEndpointCentricApp2> {};
