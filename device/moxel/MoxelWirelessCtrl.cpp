/*
 * Turns a device's identification record into a text key and uses it to keep one DWORD setting per
 * device in the user's registry. BuildDeviceKey fills m_deviceKey, SettingName appends the T
 * number the control reports at that moment, and ReadSetting and WriteSetting refuse to work while
 * the key is empty. The key and registry helpers outside the class hold no state. The
 * on-screen-display check is separate and needs no attached control.
 */
#include "device/moxel/MoxelWirelessCtrl.h"

#include <cwchar>
#include <cstdlib>

#include "host/RegApi.h"

namespace {

const wchar_t kSettingsKey[] = L"SOFTWARE\\NORVANE LABS\\DLL Module Loader\\Wireless\\";
const wchar_t kOnScreenDisplayKey[] = L"SOFTWARE\\NORVANE LABS\\Software Installed\\Norvane On Screen Display\\";

// The identification record of the endpoint's device, or of the device without an endpoint.
BOOL ReadDeviceIds(IUnknown* device, IUnknown* endpoint, MoxelDeviceIds* ids)
{
    memset(ids, 0, sizeof(*ids));
    ids->size = sizeof(MoxelDeviceIds);
    // An endpoint takes precedence: if its device cannot be had, the result is FALSE even when a
    // device was passed too. The casts ask nothing of the objects, so the pointers must already be
    // of these interface types.
    if (endpoint) {
        CComRef<IMoxelEndpointDevice> epDevice;
        if (FAILED(static_cast<IMoxelEndpoint*>(endpoint)->GetDevice(epDevice.put())) || !epDevice)
            return FALSE;
        return SUCCEEDED(epDevice->GetIds(ids));
    }
    if (!device)
        return FALSE;
    return SUCCEEDED(static_cast<IMoxelDevice*>(device)->GetIds(ids));
}

// The "Version" text of the on-screen-display software, always NUL-terminated: the machine
// hive may hold a value that fills the buffer without a terminator.
BOOL ReadOnScreenDisplayVersion(wchar_t (&version)[256])
{
    HKEY raw = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kOnScreenDisplayKey, 0, KEY_READ, &raw) != ERROR_SUCCESS)
        return FALSE;
    CRegKeyHolder key(raw);
    wchar_t name[256] = L"";
    // Index 0 takes whichever subkey is enumerated first; without a subkey the version counts as
    // unreadable.
    if (RegEnumKeyW(key.get(), 0, name, 256) != ERROR_SUCCESS)
        return FALSE;
    raw = nullptr;
    if (RegOpenKeyExW(key.get(), name, 0, KEY_READ, &raw) != ERROR_SUCCESS)
        return FALSE;
    CRegKeyHolder subkey(raw);
    wmemset(version, L'\0', 256);
    // One element is held back for the terminator, so the index size / 2 computed below is at most
    // 255. "2.20" stored with its terminator is 10 bytes and gives index 5; a value longer than
    // 510 bytes fails the query.
    DWORD size = 255 * sizeof(wchar_t);
    if (RegQueryValueExW(subkey.get(), L"Version", nullptr, nullptr, reinterpret_cast<BYTE*>(version), &size) !=
        ERROR_SUCCESS)
        return FALSE;
    version[size / sizeof(wchar_t)] = L'\0';
    return TRUE;
}

} // namespace

BOOL MoxelWirelessDeviceKey(const MoxelDeviceIds& ids, CString& key)
{
    key.Empty();
    switch (ids.bus) {
    case MOXEL_BUS_USB:
        key.Format(L"U %x %x", ids.vendorId, ids.productId);
        break;
    case MOXEL_BUS_PCI:
        // Only the low half of the revision enters the key: 0x000100A1 is written as A1.
        key.Format(L"P %x %x %x %x", ids.vendorId, ids.productId, ids.subsystemId, ids.revisionId & 0xFFFF);
        break;
    case MOXEL_BUS_HDAUDIO:
        key.Format(L"H %x %x %x", ids.vendorId, ids.productId, ids.subsystemId);
        break;
    default:
        return FALSE;
    }
    key.MakeUpper();
    return TRUE;
}

HKEY MoxelOpenUserKey(LPCWSTR path, REGSAM access, BOOL create)
{
    HKEY key = nullptr;
    // The returned handle is a bare one that the caller must close; the callers here put it
    // straight into a CRegKeyHolder.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, access, &key) == ERROR_SUCCESS)
        return key;
    key = nullptr;
    if (!create || RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr,
                                   &key, nullptr) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

CString MoxelWirelessKeyWithT(const CString& key, DWORD tNumber)
{
    CString name = key;
    // No space precedes the T: "U 1234 ABCD" with number 0x1F becomes "U 1234 ABCDT 1F". Stored
    // settings and zone names are found by this exact text, so changing the format would orphan
    // them.
    name.AppendFormat(L"T %x", tNumber);
    name.MakeUpper();
    return name;
}

BOOL CMoxelWirelessControl::Detach()
{
    // Without this, ReadSetting and WriteSetting would go on using the former device's key after
    // the interface is gone.
    m_deviceKey.Empty();
    return CMoxelBase::Detach();
}

BOOL CMoxelWirelessControl::BuildDeviceKey(IUnknown* device, IUnknown* endpoint)
{
    MoxelDeviceIds ids;
    if (!ReadDeviceIds(device, endpoint, &ids))
        return FALSE;
    return MoxelWirelessDeviceKey(ids, m_deviceKey);
}

BOOL CMoxelWirelessControl::IsAnyEntryState3()
{
    for (DWORD index = 0; index < 4; ++index) {
        DWORD state = 0, second = 0;
        // Order matters here: state 3 in entry 1 gives TRUE before entry 2 is asked, while a
        // failing entry 0 gives FALSE whatever the others hold.
        if (GetEntry(index, &state, &second) != S_OK)
            return FALSE;
        if (state == 3)
            return TRUE;
    }
    return FALSE;
}

CString CMoxelWirelessControl::SettingName()
{
    // The device's answer does not matter: without one the T number is 0.
    DWORD tNumber = 0;
    GetTNumber(&tNumber);
    return MoxelWirelessKeyWithT(m_deviceKey, tNumber);
}

HRESULT CMoxelWirelessControl::ReadSetting(DWORD* value)
{
    // Checked before the pointer, so a control without a key gives E_FAIL even for NULL.
    if (m_deviceKey.IsEmpty())
        return E_FAIL;
    if (!value)
        return E_INVALIDARG;
    *value = 1;
    CRegKeyHolder key(MoxelOpenUserKey(kSettingsKey, KEY_READ, TRUE));
    if (!key)
        return S_FALSE;
    DWORD data = 0, size = sizeof(data);
    // The data goes into a local first, so a value of the wrong length leaves the caller with the
    // default 1: a longer one fails the query, a shorter one fails the size test.
    if (RegQueryValueExW(key.get(), SettingName(), nullptr, nullptr,
                         reinterpret_cast<BYTE*>(&data), &size) != ERROR_SUCCESS ||
        size != sizeof(data))
        return S_FALSE;
    *value = data;
    return S_OK;
}

HRESULT CMoxelWirelessControl::WriteSetting(DWORD value)
{
    if (m_deviceKey.IsEmpty())
        return E_FAIL;
    // On a profile without the key this gives S_FALSE until a ReadSetting has created it.
    // SUCCEEDED accepts S_FALSE, so callers must compare with S_OK to know the value was stored.
    CRegKeyHolder key(MoxelOpenUserKey(kSettingsKey, KEY_WRITE, FALSE));
    if (!key)
        return S_FALSE;
    if (RegSetValueExW(key.get(), SettingName(), 0, REG_DWORD,
                       reinterpret_cast<const BYTE*>(&value), sizeof(value)) != ERROR_SUCCESS)
        return S_FALSE;
    return S_OK;
}

HRESULT CMoxelWirelessControl::IsOnScreenDisplayCurrent(DWORD* result)
{
    if (!result)
        return E_INVALIDARG;
    *result = 0;
    wchar_t version[256];
    if (!ReadOnScreenDisplayVersion(version))
        return E_FAIL;
    // major.minor[.more]: without a dot there is no major, without a second dot no minor.
    long major = 0, minor = 0;
    const wchar_t* dot = wcschr(version, L'.');
    if (dot) {
        major = _wtol(CString(version, static_cast<int>(dot - version)));
        const wchar_t* second = wcschr(dot + 1, L'.');
        if (second)
            minor = _wtol(CString(dot + 1, static_cast<int>(second - dot - 1)));
    }
    // The parts are compared as numbers, not as text: "2.9.5" gives 0 since 9 is below 20,
    // "2.20.1" gives 1, and major 3 or higher passes whatever its minor.
    if ((major == 2 && minor >= 20) || major >= 3)
        *result = 1;
    return S_OK;
}
