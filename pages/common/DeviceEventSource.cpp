/*
 * Keeps a device enumerator object alive together with the wrapper that registers a callback on
 * it, and takes both down in reverse order.
 */
#include "pages/common/DeviceEventSource.h"

#include <utility>

#include "device/moxel/MoxelBase.h"
#include "device/moxel/MoxelIds.h"

CDeviceEventSource::~CDeviceEventSource()
{
    Stop();
}

BOOL CDeviceEventSource::Start(MoxelEventCallback callback, void* context)
{
    Stop();
    IUnknown* object = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_MoxelDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_IMoxelDeviceEnum,
                                  reinterpret_cast<void**>(&object));
    CComRef<IUnknown> created(object);
    if (hr != S_OK || !created)
        return FALSE;
    m_object = std::move(created);
    // The carrier's Attach takes a reference of its own on what it is given to carry.
    m_pCarrier = new CMoxelBase;
    // Set before Attach, which gets no device or endpoint here and has only this object to work
    // on.
    m_pCarrier->m_pUnknown = m_object.get();
    m_pCarrier->CMoxelBase::Attach(nullptr, nullptr);
    m_cookie = m_pCarrier->Advise(callback, context);
    return TRUE;
}

void CDeviceEventSource::Stop()
{
    if (m_pCarrier) {
        // Unadvise needs the carrier still attached, so it comes before Detach.
        m_pCarrier->Unadvise(m_cookie);
        m_pCarrier->Detach();
        delete m_pCarrier;
        m_pCarrier = nullptr;
    }
    m_cookie = 0;
    m_object.Reset();
}
