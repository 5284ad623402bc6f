#include "device/moxel/DeviceUtil.h"

CCharStrBuf::CCharStrBuf(const wchar_t* text) { Assign(text); }
CCharStrBuf::~CCharStrBuf() { delete[] m_data; }
int CCharStrBuf::Assign(const wchar_t*) { return 0; }

BOOL CopyEndpointId(IUnknown*,  LPWSTR,  size_t) { return FALSE; }
BOOL IsCoreAudioPresent() { return FALSE; }
IUnknown* GetDeviceByIndex(UINT) { return nullptr; }
IUnknown* FindDeviceByName(LPCWSTR) { return nullptr; }
IUnknown* GetRenderEndpointByIndex(UINT) { return nullptr; }
IUnknown* FindEndpointById(LPCWSTR,  DWORD) { return nullptr; }
IUnknown* FindSiblingEndpoint(IUnknown*,  GUID) { return nullptr; }
BOOL GetEndpointDeviceString(IUnknown*,  LPWSTR,  size_t) { return FALSE; }
BOOL GetDeviceInfoText(IUnknown*,  LPSTR,  size_t) { return FALSE; }
BOOL GetDeviceName(IUnknown*,  LPWSTR,  size_t) { return FALSE; }
BOOL GetPciIdText(IUnknown*,  LPSTR,  size_t) { return FALSE; }
BOOL GetEndpointPciIdText(IUnknown*,  LPSTR,  size_t) { return FALSE; }
HRESULT SpeakerModeCodeFromGuid(const GUID*,  DWORD*) { return E_FAIL; }
GUID SpeakerModeGuidFromCode(int) { return GUID_NULL; }
BOOL GetSpeakerModeCode(IUnknown*,  DWORD*) { return FALSE; }
BOOL SelectSpeakerModeByCode(IUnknown*,  DWORD) { return FALSE; }
BOOL SetSpeakerModeByCode(IUnknown*,  DWORD) { return FALSE; }
BOOL IsDolbyDecodeOn(IUnknown*,  BOOL*) { return FALSE; }
BOOL IsDTSDecodeOn(IUnknown*,  BOOL*) { return FALSE; }
BOOL QueryDeviceFeature(IUnknown*,  GUID,  DWORD*) { return FALSE; }
BOOL QueryEndpointFeature(IUnknown*,  GUID,  DWORD*) { return FALSE; }
BOOL IsEitherFeaturePresent(IUnknown*,  IUnknown*) { return FALSE; }
BOOL CountDeviceModes(IUnknown*,  DWORD*) { return FALSE; }
BOOL CountEndpointDeviceModes(IUnknown*,  DWORD*) { return FALSE; }
BOOL IsPanora3On(IUnknown*,  DWORD*) { return FALSE; }
BOOL SetPanora3(IUnknown*,  BOOL) { return FALSE; }
BOOL IsPanora3Available(IUnknown*,  BOOL*) { return FALSE; }
BOOL GetAuxSwitch1(IUnknown*,  DWORD*) { return FALSE; }
BOOL SetAuxSwitch1(IUnknown*,  BOOL) { return FALSE; }
BOOL GetAuxSwitch2(IUnknown*,  DWORD*) { return FALSE; }
BOOL SetAuxSwitch2(IUnknown*,  BOOL) { return FALSE; }
BOOL GetFlagSlot11(IUnknown*,  BOOL*) { return FALSE; }
BOOL SetFlagSlot12(IUnknown*,  BOOL) { return FALSE; }
BOOL GetFlagSlot13(IUnknown*,  BOOL*) { return FALSE; }
BOOL SetFlagSlot14(IUnknown*,  BOOL) { return FALSE; }
BOOL SetValueSlot8(IUnknown*,  DWORD) { return FALSE; }
