/*
 * Walks the device server's devices through one enumerator and reads information records from the
 * objects found. Create must succeed before a walk, and a first-entry call comes before the
 * next-entry calls, since the position lives in the enumerator and not here. CMoxelDevice and
 * CIProductEnum each hold an enumerator of their own but share the static walk functions, which
 * answer FALSE for a null enumerator.
 */
#include "device/moxel/MoxelDevice.h"

#include "device/moxel/ComRef.h"

namespace {

// Creates a device enumerator; NULL unless the server answers S_OK.
IMoxelDeviceEnum* CreateDeviceEnum()
{
    void* p = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_MoxelDeviceEnum, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IMoxelDeviceEnum, &p);
    if (hr != S_OK) {
        // Another success code, such as S_FALSE, is refused too, but an object that came with it
        // carries a reference that must be released.
        if (SUCCEEDED(hr) && p)
            static_cast<IUnknown*>(p)->Release();
        return nullptr;
    }
    return static_cast<IMoxelDeviceEnum*>(p);
}

} // namespace

CMoxelDevice::~CMoxelDevice()
{
    CMoxelDevice::Detach();
}

BOOL CMoxelDevice::Create()
{
    if (m_pEnum)
        CMoxelDevice::Detach();
    m_pEnum = CreateDeviceEnum();
    if (!m_pEnum)
        return FALSE;
    // m_pUnknown can hold an object from AttachObject even while m_pEnum was null; its reference
    // is dropped before the pointer is overwritten.
    ReleaseAndClear(m_pUnknown);
    m_pUnknown = m_pEnum;
    CMoxelBase::Attach(nullptr, nullptr);
    return TRUE;
}

BOOL CMoxelDevice::FirstOf(IMoxelDeviceEnum* enumerator, IUnknown** device)
{
    if (!enumerator)
        return FALSE;
    enumerator->Reset();
    if (enumerator->First() != S_OK || FAILED(enumerator->Check()))
        return FALSE;
    return enumerator->GetCurrent(device) == S_OK;
}

BOOL CMoxelDevice::NextOf(IMoxelDeviceEnum* enumerator, IUnknown** device)
{
    if (!enumerator)
        return FALSE;
    // There is no reset here, so the step goes on from wherever the last walk on this enumerator
    // stopped; FindNext and FindNextCurrent move the same position.
    if (enumerator->Next() != S_OK || FAILED(enumerator->Check()))
        return FALSE;
    return enumerator->GetCurrent(device) == S_OK;
}

BOOL CMoxelDevice::FindFirst(IUnknown** device)
{
    return FirstOf(m_pEnum, device);
}

BOOL CMoxelDevice::FindNext(IUnknown** device)
{
    return NextOf(m_pEnum, device);
}

BOOL CMoxelDevice::FindFirstCurrent()
{
    // The walk writes over the pointer without releasing it, so the old device has to go first.
    ReleaseAndClear(m_pDevice);
    return FirstOf(m_pEnum, &m_pDevice);
}

BOOL CMoxelDevice::FindNextCurrent()
{
    ReleaseAndClear(m_pDevice);
    return NextOf(m_pEnum, &m_pDevice);
}

BOOL CMoxelDevice::GetDeviceInfo(IUnknown* device, MoxelDeviceInfo* info)
{
    // The size is written before the device check, so info must not be null even when device is.
    info->size = sizeof(MoxelDeviceInfo);
    if (!device)
        return FALSE;
    return static_cast<IMoxelDevice*>(device)->GetInfo(info) == S_OK;
}

BOOL CMoxelDevice::QueryDevice(IUnknown* device, DWORD* value)
{
    if (!device)
        return FALSE;
    IUnknown* p = nullptr;
    if (FAILED(static_cast<IMoxelDevice*>(device)->GetFeature(IID_IMoxelDeviceQuery, &p)) || !p)
        return FALSE;
    CComRef<IMoxelDeviceQuery> query(static_cast<IMoxelDeviceQuery*>(p));
    return SUCCEEDED(query->Query(value));
}

BOOL CMoxelDevice::GetDeviceInfoEx(IUnknown* object, MoxelDeviceInfoEx* info)
{
    if (!object || !info)
        return FALSE;
    void* p = nullptr;
    if (FAILED(object->QueryInterface(IID_IMoxelDeviceInfoEx, &p)) || !p)
        return FALSE;
    CComRef<IMoxelDeviceInfoEx> infoEx(static_cast<IMoxelDeviceInfoEx*>(p));
    info->size = sizeof(MoxelDeviceInfoEx);
    return infoEx->GetInfoEx(sizeof(MoxelDeviceInfoEx), info) == S_OK;
}

BOOL CMoxelDevice::Detach()
{
    ReleaseAndClear(m_pDevice);
    ReleaseAndClear(m_pEnum);
    return CMoxelBase::Detach();
}

CMoxelDeviceEX::~CMoxelDeviceEX()
{
    CMoxelDeviceEX::Detach();
}

CIProductEnum::~CIProductEnum()
{
    Release();
}

BOOL CIProductEnum::Create()
{
    // The old enumerator goes first, so a failed creation leaves this object empty rather than on
    // the earlier walk.
    Release();
    m_pEnum = CreateDeviceEnum();
    return m_pEnum != nullptr;
}

void CIProductEnum::Release()
{
    ReleaseAndClear(m_pEnum);
}

BOOL CIProductEnum::GetFirst(IUnknown** product)
{
    return CMoxelDevice::FirstOf(m_pEnum, product);
}

BOOL CIProductEnum::GetNext(IUnknown** product)
{
    return CMoxelDevice::NextOf(m_pEnum, product);
}

BOOL CIProductEnum::IsValid() const
{
    return m_pEnum && SUCCEEDED(m_pEnum->IsValid());
}

BOOL CIProductEnum::GetProductInfo(IUnknown* product, MoxelDeviceInfo* info)
{
    return CMoxelDevice::GetDeviceInfo(product, info);
}
