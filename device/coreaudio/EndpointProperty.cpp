/*
 * Reads endpoint properties in two ways: by endpoint id, opening the device and its store on each
 * call and returning an HRESULT, or from a store the caller already holds, returning bool. Each
 * reader checks the variant's type before it touches the value, and the display name is built from
 * two text reads.
 */
#include "device/coreaudio/EndpointProperty.h"

#include <mmdeviceapi.h>
#include <propsys.h>

#include <cwchar>
#include <string>
#include <vector>

#include "device/moxel/ComRef.h"

HRESULT ReadEndpointProperty(LPCWSTR id, const PROPERTYKEY& key, CPropVariant& value)
{
    // Emptied before anything can fail, so an error never leaves the result of an earlier read
    // behind.
    value.Clear();
    CComRef<IMMDeviceEnumerator> enumerator;
    HRESULT hr = CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL, __uuidof(IMMDeviceEnumerator),
                                  reinterpret_cast<void**>(enumerator.put()));
    if (FAILED(hr))
        return hr;
    // Success with a null pointer becomes an error, so callers can rely on the HRESULT alone.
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
    // A value of another type leaves *value untouched while hr still reports success, so a caller
    // must preset *value to notice.
    if (SUCCEEDED(hr) && property.get().vt == VT_UI4)
        *value = property.get().ulVal;
    return hr;
}

// The argument must not be NULL, as it is written first. A success code guarantees a usable
// pointer.
HRESULT CreateDeviceEnumerator(IMMDeviceEnumerator** enumerator)
{
    *enumerator = nullptr;
    HRESULT hr = CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL, __uuidof(IMMDeviceEnumerator),
                                  reinterpret_cast<void**>(enumerator));
    if (SUCCEEDED(hr) && !*enumerator)
        hr = E_POINTER;
    return hr;
}

bool ReadStoreText(IPropertyStore* store, const PROPERTYKEY& key, wchar_t* text, size_t size)
{
    if (!store || !text || size == 0)
        return false;
    CPropVariant value;
    if (FAILED(store->GetValue(key, value.put())) || value.get().vt != VT_LPWSTR || !value.get().pwszVal)
        return false;
    // wcsncpy adds no terminator when it cuts the text, hence the next line: with size 4,
    // "Speakers" becomes "Spe".
    wcsncpy(text, value.get().pwszVal, size - 1);
    text[size - 1] = L'\0';
    return true;
}

bool ReadStoreDword(IPropertyStore* store, const PROPERTYKEY& key, DWORD* value)
{
    if (!store || !value)
        return false;
    CPropVariant property;
    // Unlike ReadEndpointDword, a value of another type counts as failure here.
    if (FAILED(store->GetValue(key, property.put())) || property.get().vt != VT_UI4)
        return false;
    *value = property.get().ulVal;
    return true;
}

bool ReadStoreDisplayName(IPropertyStore* store, wchar_t* name, size_t size)
{
    if (!name || size == 0)
        return false;
    std::vector<wchar_t> part(size);
    if (!ReadStoreText(store, kPKeyDeviceDeviceDesc, part.data(), size))
        return false;
    std::wstring text = part.data();
    // The interface name is optional: "Speakers" and "USB Audio" give "Speakers (USB Audio)", and
    // without the second the description stands alone. text holds its own copy, so the buffer can
    // be reused.
    if (ReadStoreText(store, kPKeyDeviceInterfaceFriendlyName, part.data(), size))
        text += std::wstring(L" (") + part.data() + L")";
    // The parts are each within the buffer; together they are cut to it as well.
    if (text.size() > size - 1)
        text.resize(size - 1);
    // The extra character is the terminator; with size 16 the text was cut to 15 characters, so
    // both fit.
    wmemcpy(name, text.c_str(), text.size() + 1);
    return true;
}
