/*
 * Stores user-given zone names in the registry under a key derived from the device's
 * identification record and T number, and tells other programs when a name changes. AttachZone
 * builds m_zoneKey and takes the zone interface; the single-name operations need just the key,
 * while counting and resetting zones need the interface. CMoxelZone_V2 attaches the first
 * interface, then adds a second one on top.
 */
#include "device/moxel/MoxelZone.h"

#include "device/moxel/MoxelWirelessCtrl.h"
#include "host/RegApi.h"

namespace {

const wchar_t kZoneNameKey[] = L"SOFTWARE\\NORVANE LABS\\Wireless\\ZoneName\\";

CString ZoneKeyPath(const CString& zoneKey)
{
    // The prefix ends in a backslash, so each zone key becomes a subkey of its own.
    return CString(kZoneNameKey) + zoneKey;
}

CString ZoneValueName(DWORD zone)
{
    CString name;
    name.Format(L"Zone%d", static_cast<int>(zone));
    return name;
}

} // namespace

// Windows gives the same message number to every program that registers this text, which is how
// receivers recognise the broadcast.
CMoxelZone::CMoxelZone() : m_message(RegisterWindowMessageW(L"CMoxelUserZoneName_Callback")) {}

CMoxelZone::~CMoxelZone()
{
    CMoxelZone::Detach();
}

BOOL CMoxelZone::AttachZone(IUnknown* zoneObject, MoxelDeviceIds ids, DWORD tNumber)
{
    if (!zoneObject)
        return FALSE;
    if (m_pZone)
        return TRUE;
    void* zone = nullptr;
    if (FAILED(zoneObject->QueryInterface(IID_IMoxelZone, &zone)) || !zone)
        return FALSE;
    // Owns the reference from QueryInterface, so the refusal below releases it; on success Detach
    // passes it to m_pZone.
    CComRef<IMoxelZone> held(static_cast<IMoxelZone*>(zone));
    CString deviceKey;
    // A refused bus also drops the key of an earlier zone, so later name operations cannot touch
    // that zone's names.
    if (!MoxelWirelessDeviceKey(ids, deviceKey)) {
        // Held without a key, the zone would take a later AttachZone for a success.
        m_zoneKey.Empty();
        return FALSE;
    }
    m_zoneKey = MoxelWirelessKeyWithT(deviceKey, tNumber);
    m_pZone = held.Detach();
    m_pUnknown = m_pZone;
    return CMoxelBase::Attach(nullptr, nullptr);
}

BOOL CMoxelZone::Detach()
{
    ReleaseAndClear(m_pZone);
    return CMoxelBase::Detach();
}

HRESULT CMoxelZone::GetZoneCount(DWORD* count)
{
    return m_pZone ? m_pZone->GetZoneCount(count) : E_FAIL;
}

HRESULT CMoxelZone::CallSlot4(DWORD a, DWORD b)
{
    return m_pZone ? m_pZone->Slot4(a, b) : E_FAIL;
}

HRESULT CMoxelZone::CallSlot5(DWORD a, DWORD b)
{
    return m_pZone ? m_pZone->Slot5(a, b) : E_FAIL;
}

HRESULT CMoxelZone::GetZoneName(DWORD zone, void* data, DWORD* size)
{
    if (m_zoneKey.IsEmpty())
        return E_FAIL;
    if (!data || !size)
        return E_INVALIDARG;
    CRegKeyHolder key(MoxelOpenUserKey(ZoneKeyPath(m_zoneKey), KEY_READ, TRUE));
    if (!key)
        return E_FAIL;
    // When the buffer is too small this gives E_FAIL, but *size then holds the number of bytes
    // needed.
    if (RegQueryValueExW(key.get(), ZoneValueName(zone), nullptr, nullptr, static_cast<BYTE*>(data), size) !=
        ERROR_SUCCESS)
        return E_FAIL;
    return S_OK;
}

HRESULT CMoxelZone::SetZoneName(DWORD zone, const void* data, DWORD size)
{
    if (m_zoneKey.IsEmpty())
        return E_FAIL;
    if (!data)
        return E_INVALIDARG;
    {
        // The inner scope closes the key before the change is announced.
        CRegKeyHolder key(MoxelOpenUserKey(ZoneKeyPath(m_zoneKey), KEY_WRITE, TRUE));
        if (!key)
            return E_FAIL;
        // The size is in bytes and should count the terminator: a two-letter name is 6 bytes.
        if (RegSetValueExW(key.get(), ZoneValueName(zone), 0, REG_SZ, static_cast<const BYTE*>(data), size) !=
            ERROR_SUCCESS)
            return S_FALSE;
    }
    Announce(zone);
    return S_OK;
}

HRESULT CMoxelZone::DeleteZoneName(DWORD zone)
{
    if (m_zoneKey.IsEmpty())
        return E_FAIL;
    {
        CRegKeyHolder key(MoxelOpenUserKey(ZoneKeyPath(m_zoneKey), KEY_WRITE, FALSE));
        if (!key)
            return E_FAIL;
        if (RegDeleteValueW(key.get(), ZoneValueName(zone)) != ERROR_SUCCESS)
            return E_FAIL;
    }
    Announce(zone);
    return S_OK;
}

HRESULT CMoxelZone::DeleteAllZoneNames()
{
    if (m_zoneKey.IsEmpty())
        return E_FAIL;
    DWORD count = 0;
    // The count comes from the device, so after Detach this fails before any name is deleted,
    // unlike DeleteZoneName.
    if (FAILED(GetZoneCount(&count)))
        return E_FAIL;
    // Results are ignored because a zone without a stored name gives E_FAIL. With count 3, Zone0
    // to Zone2 are tried; values beyond that vanish with the key below, unannounced.
    for (DWORD zone = 0; zone < count; ++zone)
        DeleteZoneName(zone);
    CRegKeyHolder key(MoxelOpenUserKey(kZoneNameKey, KEY_WRITE, FALSE));
    if (!key)
        return E_FAIL;
    return RegDeleteKeyW(key.get(), m_zoneKey) == ERROR_SUCCESS ? S_OK : E_FAIL;
}

HRESULT CMoxelZone::ResetZones()
{
    if (!m_pZone)
        return E_FAIL;
    // Runs before the reset, so the zone count it uses is the one from before the device resets
    // its zones.
    DeleteAllZoneNames();
    return m_pZone->ResetZones();
}

void CMoxelZone::Announce(DWORD zone) const
{
    DWORD recipients = BSM_APPLICATIONS;
    // Posting avoids waiting for the receivers. The message carries the zone index but not the
    // zone key, so it does not say which device's zone changed.
    BroadcastSystemMessageW(BSF_IGNORECURRENTTASK | BSF_POSTMESSAGE, &recipients, m_message, zone, 0);
}

CMoxelZone_V2::~CMoxelZone_V2()
{
    CMoxelZone_V2::Detach();
}

BOOL CMoxelZone_V2::AttachZone(IUnknown* zoneObject, MoxelDeviceIds ids, DWORD tNumber)
{
    if (!zoneObject)
        return FALSE;
    if (m_pZone2)
        return TRUE;
    // This must come first: it makes the zone key and sets m_pUnknown, which is replaced below.
    if (!CMoxelZone::AttachZone(zoneObject, ids, tNumber))
        return FALSE;
    void* second = nullptr;
    if (FAILED(zoneObject->QueryInterface(IID_IMoxelZone2, &second)) || !second)
        return FALSE;
    m_pZone2 = static_cast<IMoxelZone2*>(second);
    // The second interface takes the first's place as the attached interface.
    ReleaseAndClear(m_pUnknown);
    m_pUnknown = m_pZone2;
    return CMoxelBase::Attach(nullptr, nullptr);
}

BOOL CMoxelZone_V2::Detach()
{
    ReleaseAndClear(m_pZone2);
    return CMoxelZone::Detach();
}

HRESULT CMoxelZone_V2::CallSlot7(DWORD a)
{
    // Also E_FAIL when just the first interface is attached, as after a failed query for
    // IID_IMoxelZone2.
    return m_pZone2 ? m_pZone2->Slot7(a) : E_FAIL;
}
