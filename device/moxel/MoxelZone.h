// CMoxelZone and CMoxelZone_V2: the zones of a wireless device, and the names a user gives
// them, kept in the user's registry. Nothing in the module constructs them.
//
// A zone wrapper is attached to a zone object (AttachZone) together with the device's
// identification record and a T number, which make its zone key, e.g. "U 1234 ABCDT 1".
// Zone names live in HKEY_CURRENT_USER "SOFTWARE\NORVANE LABS\Wireless\ZoneName\<zone key>",
// one REG_SZ "Zone<index>" per zone. Every name written or deleted is announced to the
// other programs' top-level windows with the registered message
// "CMoxelUserZoneName_Callback" (posted; wParam the zone index, lParam 0); this program's
// own windows do not get it.
//
// The zone key outlives Detach: the name operations keep working on the registry after the
// zone object is gone. They give E_FAIL when no zone key was ever made.
#pragma once

#include "afxstr.h"
#include "device/moxel/MoxelBase.h"

class CMoxelZone : public CMoxelBase {
public:
    CMoxelZone();
    ~CMoxelZone() override;

    // FALSE for NULL; TRUE when a zone interface is held already. Asks the object for
    // IID_IMoxelZone (FALSE when it has none) and makes the zone key; a device on a bus
    // without a key format is refused, and the wrapper then holds nothing.
    BOOL AttachZone(IUnknown* zoneObject, MoxelDeviceIds ids, DWORD tNumber);
    // Releases the zone interface; the zone key stays.
    BOOL Detach() override;

    // Forwarders of slots 3 to 5.
    HRESULT GetZoneCount(DWORD* count);
    HRESULT CallSlot4(DWORD a, DWORD b);
    HRESULT CallSlot5(DWORD a, DWORD b);

    // The name of a zone, data and size as for RegQueryValueExW (size in bytes, in and out).
    // E_INVALIDARG for a NULL pointer; E_FAIL when the name is absent or does not fit.
    // Creates the zone's key when it is missing.
    HRESULT GetZoneName(DWORD zone, void* data, DWORD* size);
    // Writes size bytes of data as the zone's REG_SZ name (creating the key) and announces
    // it: S_OK. E_INVALIDARG for NULL data, E_FAIL when the key cannot be opened, S_FALSE
    // when the write fails.
    HRESULT SetZoneName(DWORD zone, const void* data, DWORD size);
    // Deletes the zone's name and announces it: S_OK. E_FAIL when the key or the name is
    // missing.
    HRESULT DeleteZoneName(DWORD zone);
    // Deletes the names of zones 0 to count-1 (the count from slot 3; E_FAIL when it cannot
    // be read) and then the zone key: S_OK, or E_FAIL when the key cannot be deleted.
    HRESULT DeleteAllZoneNames();
    // Deletes all names (whatever that gives) and resets the zones (slot 6): slot 6's
    // HRESULT; E_FAIL when detached.
    HRESULT ResetZones();

protected:
    IMoxelZone* m_pZone = nullptr;
    CString m_zoneKey;

private:
    void Announce(DWORD zone) const;

    UINT m_message;
};

// The second generation: the same zone object also answers IID_IMoxelZone2, which becomes
// the attached interface (m_pUnknown), so events are advised on it. The zone operations
// still go through the first interface.
class CMoxelZone_V2 : public CMoxelZone {
public:
    CMoxelZone_V2() = default;
    ~CMoxelZone_V2() override;

    // FALSE for NULL; TRUE when the second interface is held already. The first interface
    // must attach (CMoxelZone::AttachZone), then the object must answer IID_IMoxelZone2;
    // when it does not, the result is FALSE and the first interface stays attached.
    BOOL AttachZone(IUnknown* zoneObject, MoxelDeviceIds ids, DWORD tNumber);
    // Releases the second interface, then the first.
    BOOL Detach() override;

    // Forwarder of the second interface's slot 7.
    HRESULT CallSlot7(DWORD a);

private:
    IMoxelZone2* m_pZone2 = nullptr;
};
