// Reading the properties of a Windows Core Audio endpoint by its id string.
//
// Each read creates the system's device enumerator (MMDeviceEnumerator), opens the
// endpoint's property store read-only and asks for one value, releasing everything before
// it returns; nothing is cached. The calling thread must have COM initialised.
#pragma once

#include <windows.h>
#include <objbase.h>
#include <propidl.h>

// Keys of the endpoint properties the module reads (the platform's values).
// {F19F064D-082C-4E27-BC73-6882A1BB8E4C}, 0: the engine's device format, a
// WAVEFORMATEXTENSIBLE in a VT_BLOB.
inline constexpr PROPERTYKEY kPKeyAudioEngineDeviceFormat = {
    {0xF19F064D, 0x082C, 0x4E27, {0xBC, 0x73, 0x68, 0x82, 0xA1, 0xBB, 0x8E, 0x4C}}, 0};
// {1DA5D803-D492-4EDD-8C23-E0C0FFEE7F0E}, 3 and 6: speaker-position masks (VT_UI4).
inline constexpr PROPERTYKEY kPKeyAudioEndpointPhysicalSpeakers = {
    {0x1DA5D803, 0xD492, 0x4EDD, {0x8C, 0x23, 0xE0, 0xC0, 0xFF, 0xEE, 0x7F, 0x0E}}, 3};
inline constexpr PROPERTYKEY kPKeyAudioEndpointFullRangeSpeakers = {
    {0x1DA5D803, 0xD492, 0x4EDD, {0x8C, 0x23, 0xE0, 0xC0, 0xFF, 0xEE, 0x7F, 0x0E}}, 6};

// Owner of a PROPVARIANT: starts empty and is cleared (PropVariantClear) on every way out.
class CPropVariant {
public:
    CPropVariant() { PropVariantInit(&m_value); }
    ~CPropVariant() { Clear(); }
    CPropVariant(const CPropVariant&) = delete;
    CPropVariant& operator=(const CPropVariant&) = delete;

    void Clear() { PropVariantClear(&m_value); }
    PROPVARIANT* put()
    {
        Clear();
        return &m_value;
    }
    const PROPVARIANT& get() const { return m_value; }

private:
    PROPVARIANT m_value;
};

// Reads the property `key` of the endpoint `id` into value. Returns the HRESULT of the
// first step that fails (creating the enumerator, GetDevice, OpenPropertyStore, GetValue),
// else GetValue's. A property the endpoint does not have reads as VT_EMPTY with success.
HRESULT ReadEndpointProperty(LPCWSTR id, const PROPERTYKEY& key, CPropVariant& value);

// The 32-bit value of a VT_UI4 property into *value; on any other type the output is left
// alone and the read's result (a success) is returned, as for a missing property.
HRESULT ReadEndpointDword(LPCWSTR id, const PROPERTYKEY& key, DWORD* value);
