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

// ---- Texts and the form factor of an endpoint, read from an open property store ----
struct IMMDeviceEnumerator;
struct IPropertyStore;

// {A45C254E-DF1C-4EFD-8020-67D146A850E0}, 2: the endpoint's description (VT_LPWSTR).
inline constexpr PROPERTYKEY kPKeyDeviceDeviceDesc = {
    {0xA45C254E, 0xDF1C, 0x4EFD, {0x80, 0x20, 0x67, 0xD1, 0x46, 0xA8, 0x50, 0xE0}}, 2};
// {026E516E-B814-414B-83CD-856D6FEF4822}, 2: the name of the device interface that the
// endpoint belongs to (VT_LPWSTR).
inline constexpr PROPERTYKEY kPKeyDeviceInterfaceFriendlyName = {
    {0x026E516E, 0xB814, 0x414B, {0x83, 0xCD, 0x85, 0x6D, 0x6F, 0xEF, 0x48, 0x22}}, 2};
// {1DA5D803-D492-4EDD-8C23-E0C0FFEE7F0E}, 0: the endpoint's form factor (VT_UI4).
inline constexpr PROPERTYKEY kPKeyAudioEndpointFormFactor = {
    {0x1DA5D803, 0xD492, 0x4EDD, {0x8C, 0x23, 0xE0, 0xC0, 0xFF, 0xEE, 0x7F, 0x0E}}, 0};

// Form factors of digital outputs (the platform's EndpointFormFactor values).
enum : DWORD {
    kFormFactorDigitalPassthrough = 7,
    kFormFactorSpdif = 8,
    kFormFactorDigitalDisplay = 9,
};
inline bool IsDigitalFormFactor(DWORD formFactor)
{
    return formFactor == kFormFactorDigitalPassthrough || formFactor == kFormFactorSpdif ||
           formFactor == kFormFactorDigitalDisplay;
}

// The system's device enumerator (MMDeviceEnumerator, CLSCTX_ALL) into *enumerator, one
// reference; the failure of CoCreateInstance when the system has no Core Audio.
HRESULT CreateDeviceEnumerator(IMMDeviceEnumerator** enumerator);

// A text property of the store into text (size characters, cut to fit and always
// NUL-terminated); false, with text untouched, when the value cannot be read or is no text.
bool ReadStoreText(IPropertyStore* store, const PROPERTYKEY& key, wchar_t* text, size_t size);
// A VT_UI4 property of the store; false when it cannot be read or has another type.
bool ReadStoreDword(IPropertyStore* store, const PROPERTYKEY& key, DWORD* value);

// The display name of an endpoint into name (size characters): its description, then " (",
// its interface name and ")" when it has both, cut to fit. False, with name untouched,
// when the description cannot be read.
bool ReadStoreDisplayName(IPropertyStore* store, wchar_t* name, size_t size);
