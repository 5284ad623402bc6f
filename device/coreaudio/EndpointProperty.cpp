#include "device/coreaudio/EndpointProperty.h"

#include <mmdeviceapi.h>
#include <propsys.h>

#include "device/moxel/ComRef.h"

HRESULT ReadEndpointProperty(LPCWSTR id, const PROPERTYKEY& key, CPropVariant& value)
{
    value.Clear();
    CComRef<IMMDeviceEnumerator> enumerator;
    HRESULT hr = CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL, __uuidof(IMMDeviceEnumerator),
                                  reinterpret_cast<void**>(enumerator.put()));
    if (FAILED(hr))
        return hr;
    if (!enumerator)
        return E_POINTER;
    CComRef<IMMDevice> device;
    hr = enumerator->GetDevice(id, device.put());
    enumerator.Reset();
    if (FAILED(hr))
        return hr;
    if (!device)
        return E_POINTER;
    CComRef<IPropertyStore> store;
    hr = device->OpenPropertyStore(STGM_READ, store.put());
    device.Reset();
    if (FAILED(hr))
        return hr;
    if (!store)
        return E_POINTER;
    return store->GetValue(key, value.put());
}

HRESULT ReadEndpointDword(LPCWSTR id, const PROPERTYKEY& key, DWORD* value)
{
    if (!id || !value)
        return E_FAIL;
    CPropVariant property;
    HRESULT hr = ReadEndpointProperty(id, key, property);
    if (SUCCEEDED(hr) && property.get().vt == VT_UI4)
        *value = property.get().ulVal;
    return hr;
}
