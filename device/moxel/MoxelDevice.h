// CMoxelDevice: the device server's device enumerator and the walk over its devices.
//
// The enumerator is also the attached object (m_pUnknown, with its own reference), so a
// page can advise on it. A step counts only when the server answers exactly S_OK. The
// devices given out belong to the caller.
#pragma once

#include "device/moxel/MoxelBase.h"

class CMoxelDevice : public CMoxelBase {
public:
    CMoxelDevice() = default;
    ~CMoxelDevice() override;

    // Creates the device enumerator; TRUE only on S_OK.
    BOOL Create();
    BOOL FindFirst(IUnknown** device);
    BOOL FindNext(IUnknown** device);

    // Sets info's size to 516 and lets the device fill the record; TRUE only on S_OK.
    static BOOL GetDeviceInfo(IUnknown* device, MoxelDeviceInfo* info);
    // Asks the device-level query feature of a device object; TRUE when the query succeeds.
    static BOOL QueryDevice(IUnknown* device, DWORD* value);
    // Fills the extended information record of an object that answers IMoxelDeviceInfoEx;
    // TRUE only on S_OK.
    static BOOL GetDeviceInfoEx(IUnknown* object, MoxelDeviceInfoEx* info);

    // The same walk, keeping the entry as the current device instead of giving it out.
    BOOL FindFirstCurrent();
    BOOL FindNextCurrent();
    IUnknown* GetCurrentDevice() const { return m_pDevice; }

    BOOL Detach() override;

    // The walk on any device enumerator: reset, first entry, check, take it (first); next
    // entry, check, take it (next).
    static BOOL FirstOf(IMoxelDeviceEnum* enumerator, IUnknown** device);
    static BOOL NextOf(IMoxelDeviceEnum* enumerator, IUnknown** device);

private:
    IMoxelDeviceEnum* m_pEnum = nullptr;  // one reference, besides m_pUnknown's
    IUnknown* m_pDevice = nullptr;        // the current device, one reference
};

// A device enumerator with nothing of its own.
class CMoxelDeviceEX : public CMoxelDevice {
public:
    ~CMoxelDeviceEX() override;
    BOOL Create() { return CMoxelDevice::Create(); }
    BOOL Detach() override { return CMoxelDevice::Detach(); }
};

// CIProductEnum: the device enumerator seen as the product enumerator.
class CIProductEnum {
public:
    CIProductEnum() = default;
    CIProductEnum(const CIProductEnum&) = delete;
    CIProductEnum& operator=(const CIProductEnum&) = delete;
    virtual ~CIProductEnum();

    // Releases a held enumerator and creates a new one; TRUE only on S_OK.
    BOOL Create();
    // Releases the enumerator.
    void Release();
    BOOL GetFirst(IUnknown** product);
    BOOL GetNext(IUnknown** product);
    IMoxelDeviceEnum* GetEnumerator() const { return m_pEnum; }
    // TRUE when the enumerator's validity check does not fail.
    BOOL IsValid() const;
    static BOOL GetProductInfo(IUnknown* product, MoxelDeviceInfo* info);

private:
    IMoxelDeviceEnum* m_pEnum = nullptr;  // one reference
};
