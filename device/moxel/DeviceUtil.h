// Free functions over the device server's objects and Windows Core Audio, and an ANSI
// string holder.
//
// Every function takes the server's objects as IUnknown pointers and reaches them only by
// the slots of their interface tables. A NULL object argument gives FALSE, NULL or an
// error HRESULT; a query that fails leaves the caller's outputs as they were. Objects
// handed back carry one reference that belongs to the caller. Nothing is kept between
// calls.
//
// CopyEndpointId is what the microphone pages use; the others are lookups, id texts,
// speaker modes and feature queries kept for callers to come.
#pragma once

#include <windows.h>
#include <unknwn.h>

#include <cstddef>

// An owned ANSI buffer filled from wide text in the system ANSI code page; the counterpart
// of CWideStrBuf.
class CCharStrBuf {
public:
    // An empty holder, then Assign(text).
    explicit CCharStrBuf(const wchar_t* text);
    ~CCharStrBuf();
    CCharStrBuf(const CCharStrBuf&) = delete;
    CCharStrBuf& operator=(const CCharStrBuf&) = delete;

    // Converts text, terminator included, into the buffer, which is replaced when too
    // small. Returns the bytes written, terminator included; 0 (holder unchanged) for NULL
    // or for text with no terminator within 260 characters, and 0 for a failed conversion
    // or allocation.
    int Assign(const wchar_t* text);
    // The buffer, NULL when there is none.
    char* Get() const { return m_data; }

    static const int kMaxTextChars = 260;

private:
    char* m_data = nullptr;
    int m_capacity = 0;  // bytes
};

// Copies the endpoint object's id (its Core Audio device id) into pszId of cchId wide
// characters, cut to cchId - 1 characters and terminated when it does not fit. FALSE for a
// NULL object or a failed query, the buffer then untouched.
BOOL CopyEndpointId(IUnknown* pEndpoint, LPWSTR pszId, size_t cchId);

// Whether Windows Core Audio's device enumerator can be created in-process.
BOOL IsCoreAudioPresent();

// Devices and endpoints of the device server.
IUnknown* GetDeviceByIndex(UINT index);
IUnknown* FindDeviceByName(LPCWSTR name);
IUnknown* GetRenderEndpointByIndex(UINT index);
IUnknown* FindEndpointById(LPCWSTR id, DWORD flow);
IUnknown* FindSiblingEndpoint(IUnknown* pEndpoint, GUID kind);

// Texts of a device or an endpoint's device.
BOOL GetEndpointDeviceString(IUnknown* pEndpoint, LPWSTR buf, size_t cch);
BOOL GetDeviceInfoText(IUnknown* pDevice, LPSTR buf, size_t cch);
BOOL GetDeviceName(IUnknown* pDevice, LPWSTR buf, size_t cch);
BOOL GetPciIdText(IUnknown* pDevice, LPSTR buf, size_t cch);
BOOL GetEndpointPciIdText(IUnknown* pEndpoint, LPSTR buf, size_t cch);

// Speaker modes by their small codes (0 stereo ... 9 6.1 side, 30 speakers).
HRESULT SpeakerModeCodeFromGuid(const GUID* mode, DWORD* code);
GUID SpeakerModeGuidFromCode(int code);
BOOL GetSpeakerModeCode(IUnknown* pDevice, DWORD* code);
BOOL SelectSpeakerModeByCode(IUnknown* pDevice, DWORD code);
BOOL SetSpeakerModeByCode(IUnknown* pDevice, DWORD code);

// Decoders, features and device modes.
BOOL IsDolbyDecodeOn(IUnknown* pDevice, BOOL* on);
BOOL IsDTSDecodeOn(IUnknown* pDevice, BOOL* on);
BOOL QueryDeviceFeature(IUnknown* pDevice, GUID feature, DWORD* status);
BOOL QueryEndpointFeature(IUnknown* pEndpoint, GUID feature, DWORD* status);
BOOL IsEitherFeaturePresent(IUnknown* pDevice, IUnknown* pEndpoint);
BOOL CountDeviceModes(IUnknown* pDevice, DWORD* count);
BOOL CountEndpointDeviceModes(IUnknown* pEndpoint, DWORD* count);

// Panora 3 upmix.
BOOL IsPanora3On(IUnknown* pDevice, DWORD* on);
BOOL SetPanora3(IUnknown* pDevice, BOOL on);
BOOL IsPanora3Available(IUnknown* pDevice, BOOL* active);

// Two auxiliary switches of the device.
BOOL GetAuxSwitch1(IUnknown* pDevice, DWORD* state);
BOOL SetAuxSwitch1(IUnknown* pDevice, BOOL on);
BOOL GetAuxSwitch2(IUnknown* pDevice, DWORD* state);
BOOL SetAuxSwitch2(IUnknown* pDevice, BOOL on);

// Single calls on a given interface's slot.
BOOL GetFlagSlot11(IUnknown* pInterface, BOOL* flag);
BOOL SetFlagSlot12(IUnknown* pInterface, BOOL flag);
BOOL GetFlagSlot13(IUnknown* pInterface, BOOL* flag);
BOOL SetFlagSlot14(IUnknown* pInterface, BOOL flag);
BOOL SetValueSlot8(IUnknown* pInterface, DWORD value);
