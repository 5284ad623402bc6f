/*
 * Reads and writes one named on/off control of a mixer device by its control id. The calls build
 * on each other: Open selects the device, GetOnOff searches for the control, and SetOnOff works
 * only once that search has succeeded. Close drops the library but keeps the control found; Reset
 * drops both.
 */
#include "pages/PPgMixer.h"

#include <string>

namespace {

// The part of a device name that identifies the sound device: from its last '[' to the
// end, or the whole name when it has none.
std::wstring NameKey(const std::wstring& name)
{
    // "Line [Card]" and "Mic [Card]" both give "[Card]", so different endpoints of one device
    // match.
    size_t bracket = name.rfind(L'[');
    return bracket == std::wstring::npos ? name : name.substr(bracket);
}

} // namespace

CPPgMixer::CPPgMixer() = default;

CPPgMixer::~CPPgMixer()
{
    Reset();
}

BOOL CPPgMixer::Open(CString deviceName)
{
    if (m_library)
        Close();
    m_library = std::make_unique<CMixerLibrary>();
    int count = 0;
    if (m_library->Initialize() != MIXER_OK || m_library->GetNumMixerDevice(&count) != MIXER_OK || count < 1) {
        Close();
        return FALSE;
    }
    if (!deviceName.IsEmpty()) {
        const std::wstring key = NameKey(deviceName.str());
        for (int i = 0; i < count; ++i) {
            wchar_t name[kMixerDeviceNameChars] = {};
            if (m_library->GetMixerDeviceName(i, name) != MIXER_OK)
                continue;
            // A matching device that cannot be selected does not end the search; a later match, or
            // finally device 0, is still tried.
            if (NameKey(std::wstring(name, MixerNameLength(name))) == key &&
                m_library->SetDevice(i, m_parameter) == MIXER_OK)
                return TRUE;
        }
    }
    return m_library->SetDevice(0, m_parameter) == MIXER_OK;
}

BOOL CPPgMixer::OpenWithParameter(CString deviceName, DWORD parameter)
{
    m_parameter = parameter;
    return Open(deviceName);
}

void CPPgMixer::FindSwitch(const CString& controlName)
{
    MixerSourceInfo line = {};
    if (m_library->GetFirstSourceInfoEx(0, &line) != MIXER_OK)
        return;
    while (line.tag != 0)
        if (m_library->GetNextSourceInfoEx(&line) != MIXER_OK)
            return;
    MixerCtrlInfo control = {};
    if (m_library->GetFirstCtrlInfo(&control) != MIXER_OK)
        return;
    // The name is compared only for on/off controls, so a control of another type with the same
    // name is passed over.
    while (control.type != MIXER_CTRL_ONOFF ||
           _wcsicmp(std::wstring(control.name, MixerNameLength(control.name)).c_str(), controlName) != 0)
        if (m_library->GetNextCtrlInfo(&control) != MIXER_OK)
            return;
    // Stored only after a full match: a failed search leaves the id at 0, and the next GetOnOff
    // searches again.
    m_control = control;
}

BOOL CPPgMixer::GetOnOff(CString controlName, BOOL* on)
{
    if (!m_library)
        return FALSE;
    if (m_control.controlId == 0)
        FindSwitch(controlName);
    // This also catches a failed search, which leaves the flags at 0.
    if (!(m_control.flags & MIXER_CTRL_FLAG_ONOFF))
        return FALSE;
    return m_library->GetOnOffByCtrlID(m_control.controlId, on) == MIXER_OK;
}

DWORD CPPgMixer::SetOnOff(BOOL on)
{
    if (!m_library)
        return MIXER_NOT_LOADED;
    if (m_control.controlId == 0)
        return MIXER_NO_CONTROL;
    return m_library->SetOnOffByCtrlID(m_control.controlId, on);
}

BOOL CPPgMixer::Close()
{
    if (m_library) {
        m_library->UnInitialize();
        m_library.reset();
    }
    return TRUE;
}

BOOL CPPgMixer::Reset()
{
    Close();
    m_parameter = 0;
    m_control = MixerCtrlInfo{};
    return TRUE;
}
