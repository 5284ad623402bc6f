#include "pages/PPJack.h"

#include <cwchar>
#include <string>

#include "device/coreaudio/DevTopoHelper.h"
#include "device/moxel/MoxelEndpoint.h"
#include "device/moxel/MoxelIds.h"
#include "device/moxel/MoxelMixerRegPath.h"
#include "host/RegApi.h"
#include "pages/common/PageHelp.h"
#include "resources/resource.h"

namespace {

// The maker's wireless USB device, which has no jack page.
const wchar_t kWirelessId[] = L"USB\\VID_9E5B&PID_6C1F";

// The value whose data names the digital I/O part and mixer control.
const wchar_t kDigitalIo[] = L"Digital IO";

// The radio labels of the jack function types the page knows.
const struct {
    // Compared with the type EnumFunction reports for a function.
    DWORD type;
    UINT text;
} kFunctionLabels[] = {
    {64, IDS_JACK_FUNCTION_64},
    {128, IDS_JACK_FUNCTION_128},
};

// The registry's name and data buffers as the search reads them.
const DWORD kValueNameChars = 260;
// Counted in bytes: 260 bytes make a buffer of 130 wide characters.
const DWORD kValueDataBytes = 260;

// Calls visit(object, jack) for the device's jacks in order, each attached to a wrapper of
// its own for the call, until visit returns true; whether it did.
template <class Visit>
bool ForEachJack(CMoxelJackEnum& jacks, Visit visit)
{
    for (DWORD index = 0;; ++index) {
        CComRef<IUnknown> object;
        if (FAILED(jacks.GetJack(index, object.put())))
            return false;
        // The wrapper ends with the pass, so a visitor that wants to keep a jack has to attach a
        // wrapper of its own to the object, as ReadJacks does.
        CMoxelJack jack;
        jack.Attach(object.get());
        if (visit(object.get(), jack))
            return true;
    }
}

} // namespace

BEGIN_MESSAGE_MAP(CPPJack, CPropertyPage)
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_JACK_ON, OnSwitchOn)
    ON_BN_CLICKED(IDC_JACK_OFF, OnSwitchOff)
    ON_MESSAGE(WM_JACK_CHANGED, OnJackChanged)
    ON_COMMAND(ID_DEFAULT_HELP, OnHelp)
    ON_COMMAND(ID_HELP, OnHelp)
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

CPPJack::CPPJack() = default;

CPPJack::~CPPJack()
{
    if (m_pMixer)
        m_pMixer->Close();
    m_pMixer.reset();
    m_agc.Reset();
    m_pJack.reset();
}

// The buffer must hold kHardwareIdChars characters. The hex digits are upper case and padded with
// zeros, so product 0x1F prints as 001F; IsWireless depends on this form, because its search is
// case-sensitive.
void CPPJack::FormatHardwareId(const MoxelDeviceIds& ids, wchar_t* buffer)
{
    switch (ids.bus) {
    case MOXEL_BUS_USB:
        swprintf(buffer, kHardwareIdChars, L"USB\\VID_%04X&PID_%04X", ids.vendorId, ids.productId);
        break;
    case MOXEL_BUS_PCI:
        swprintf(buffer, kHardwareIdChars, L"PCI\\VEN_%04X&DEV_%04X&SUBSYS_%08X", ids.vendorId, ids.productId,
                 ids.subsystemId);
        break;
    case MOXEL_BUS_HDAUDIO:
        swprintf(buffer, kHardwareIdChars, L"HDA\\VEN_%04X&DEV_%04X&SUBSYS_%08X", ids.vendorId, ids.productId,
                 ids.subsystemId);
        break;
    default:
        swprintf(buffer, kHardwareIdChars, L"DEV_DEFAULT");
        break;
    }
}

// The endpoint's device is asked first, and the device argument counts only without an endpoint.
// Ids that cannot be read give false, so the page is not ruled out by a failed query.
bool CPPJack::IsWireless(IUnknown* device, IUnknown* endpoint) const
{
    MoxelDeviceIds ids = {};
    // The structure carries its own size, which is filled in before the call.
    ids.size = sizeof(ids);
    bool read = false;
    if (endpoint) {
        CComRef<IMoxelEndpointDevice> epDevice;
        if (SUCCEEDED(static_cast<IMoxelEndpoint*>(endpoint)->GetDevice(epDevice.put())) && epDevice)
            read = epDevice->GetIds(&ids) == S_OK;
    } else if (device) {
        read = SUCCEEDED(static_cast<IMoxelDevice*>(device)->GetIds(&ids));
    }
    if (!read)
        return false;
    wchar_t hardwareId[kHardwareIdChars] = L"";
    FormatHardwareId(ids, hardwareId);
    return wcsstr(hardwareId, kWirelessId) != nullptr;
}

CString CPPJack::FindMixerValueName(const CString& displayName, IUnknown* device, IUnknown* endpoint)
{
    if (displayName.IsEmpty())
        return CString();
    CMoxelMixerRegPath regPath;
    std::string below;
    bool hasBackslash = false;
    if (!regPath.Attach(device, endpoint) || !regPath.GetPathBelowRoot(&below, &hasBackslash))
        return CString();
    // The part after the root, or the whole path when it names none.
    CString keyPath(below.c_str());
    keyPath += L"\\";
    CRegKeyHolder key(CRegApi::OpenKey(HKEY_LOCAL_MACHINE, keyPath, TRUE));
    if (!key)
        return CString();
    for (DWORD index = 0;; ++index) {
        wchar_t name[kValueNameChars] = L"";
        wchar_t data[kValueDataBytes / sizeof(wchar_t)] = L"";
        DWORD nameChars = kValueNameChars;
        DWORD dataBytes = kValueDataBytes;
        DWORD type = 0;
        // A value whose name or data does not fit cannot be the one looked for (nor could
        // its name be handed on): it is passed over. Any other failure ends the search.
        LONG result = RegEnumValueW(key.get(), index, name, &nameChars, nullptr, &type, reinterpret_cast<BYTE*>(data),
                                    &dataBytes);
        if (result == ERROR_MORE_DATA)
            continue;
        if (result != ERROR_SUCCESS)
            return CString();
        // Registry data need not end in a NUL: it is read no further than the size returned.
        size_t dataChars = dataBytes / sizeof(wchar_t);
        std::wstring text(data, wcsnlen(data, dataChars));
        if (_wcsicmp(text.c_str(), displayName) == 0)
            return CString(name, int(nameChars));
    }
}

BOOL CPPJack::Init(IUnknown* device, IUnknown* endpoint)
{
    if (IsWireless(device, endpoint))
        return FALSE;

    // A jack that can take a function; which one the page keeps is found when it shows.
    if (m_jacks.Attach(device, endpoint) && ForEachJack(m_jacks, [](IUnknown*, CMoxelJack& jack) {
            GUID function = GUID_NULL;
            DWORD type = 0;
            return SUCCEEDED(jack.EnumFunction(0, &function, &type));
        }))
        return TRUE;

    // Reached only when no jack lists a function; the name found here is what the gain control and
    // mixer lookups below use.
    m_controlName = FindMixerValueName(kDigitalIo, device, endpoint);
    // This branch returns on each path, so the mixer is tried only for a device given without an
    // endpoint.
    if (endpoint) {
        CTaskMem<WCHAR> id;
        DWORD reserved = 0;
        if (FAILED(static_cast<IMoxelEndpoint*>(endpoint)->GetId(&reserved, id.put())) || !id.get())
            return FALSE;
        CString endpointId(id.get());
        id.Reset();
        CDevTopoHelper topology;
        // Success alone is not enough: the page needs a control it can call later.
        return topology.GetAutoGainControl(endpointId, m_controlName, m_agc.put()) && m_agc ? TRUE : FALSE;
    }
    if (device) {
        if (!m_pMixer) {
            m_pMixer = std::make_unique<CPPgMixer>();
            MoxelDeviceInfo info = {};
            info.size = sizeof(info);
            if (FAILED(static_cast<IMoxelDevice*>(device)->GetInfo(&info)))
                return FALSE;
            // Room for one wide character per byte of the name plus a terminator: a 32-byte field
            // gives 33 elements. The conversion is told this count in characters, not in bytes.
            wchar_t name[sizeof(info.playbackName) + 1] = L"";
            MoxelTextToWide(info.playbackName, name, int(sizeof(name) / sizeof(name[0])));
            m_pMixer->Open(name);
        }
        BOOL on = FALSE;
        // Whether the control can be read decides if the page exists; its value is read again when
        // the page shows.
        return m_pMixer->GetOnOff(m_controlName, &on);
    }
    return FALSE;
}

BOOL CPPJack::Restore(DWORD, DWORD)
{
    return FALSE;
}

BOOL CPPJack::DestroyWindow()
{
    return CPropertyPage::DestroyWindow();
}

void CPPJack::DoDataExchange(CDataExchange* dx)
{
    CPropertyPage::DoDataExchange(dx);
    DDX_Control(dx, IDC_JACK_ON, m_on);
    DDX_Control(dx, IDC_JACK_OFF, m_off);
    DDX_Control(dx, IDC_JACK_LABEL, m_label);
}

BOOL CPPJack::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    m_advises.Advise(m_jacks, &CPPJack::OnDeviceEvent, this);
    UpdateControls();
    return TRUE;
}

void CPPJack::OnOK()
{
}

BOOL CPPJack::ReadJacks(DWORD* value)
{
    BOOL found = FALSE;
    CString label;
    // Later jacks and functions overwrite the labels and the value of earlier ones.
    ForEachJack(m_jacks, [&](IUnknown* object, CMoxelJack& jack) {
        GUID function = GUID_NULL;
        DWORD type = 0;
        for (DWORD index = 0; SUCCEEDED(jack.EnumFunction(index, &function, &type)); ++index) {
            for (const auto& entry : kFunctionLabels)
                if (entry.type == type)
                    label.LoadString(entry.text);
            // Function 0 names the off button and function 1 the on button, matching the values 0
            // and 1 that WriteSwitch sends. If function 0 has type 64 and function 1 has type 128,
            // off shows the text for 64 and on the text for 128.
            if (index == 0)
                m_off.SetWindowText(label);
            else if (index == 1)
                m_on.SetWindowText(label);
            DWORD current = 0;
            if (FAILED(jack.GetFunction(&current)))
                continue;
            *value = current;
            found = TRUE;
            // The first jack whose function can be read is kept for later reads and writes.
            // UpdateControls then asks it directly and does not come back here.
            if (!m_pJack) {
                m_pJack = std::make_unique<CMoxelJack>();
                m_pJack->Attach(object);
                m_pJack->Advise(&CPPJack::OnDeviceEvent, this);
            }
        }
        // Returning false keeps ForEachJack going through all the jacks.
        return false;
    });
    return found;
}

BOOL CPPJack::UpdateControls()
{
    DWORD value = 0;
    BOOL found = FALSE;
    // With a gain control ReadJacks is not reached, so after a single Init m_agc and m_pJack are
    // not both set. WriteSwitch, which tests them the other way round, therefore picks the same
    // one.
    if (m_agc) {
        // A control that cannot be read still counts: the switch shows off.
        BOOL enabled = FALSE;
        m_agc->GetEnabled(&enabled);
        value = DWORD(enabled);
        found = TRUE;
    } else if (m_pJack) {
        m_pJack->GetFunction(&value);
        found = TRUE;
    } else {
        found = ReadJacks(&value);
    }
    // The mixer is the last resort, asked when neither a gain control nor a jack gave a value.
    if (!found && m_pMixer) {
        BOOL on = FALSE;
        found = m_pMixer->GetOnOff(m_controlName, &on);
        value = DWORD(on);
    }
    if (found) {
        // SetCheck on one radio button does not clear its neighbour, so both are set. Any value
        // but 0 counts as on.
        m_on.SetCheck(value ? BST_CHECKED : BST_UNCHECKED);
        m_off.SetCheck(value ? BST_UNCHECKED : BST_CHECKED);
    }
    m_label.EnableWindow(found);
    m_on.EnableWindow(found);
    m_off.EnableWindow(found);
    return found;
}

LRESULT CPPJack::OnJackChanged(WPARAM, LPARAM)
{
    return UpdateControls();
}

void CPPJack::OnDestroy()
{
    // The window's callbacks go with it. The jack is found again by the next window, which
    // labels its radios from it and advises on it anew.
    m_advises.UnadviseAll();
    m_pJack.reset();
    CPropertyPage::OnDestroy();
}

void CPPJack::WriteSwitch()
{
    DWORD value = m_on.GetCheck() == BST_CHECKED ? 1 : 0;
    if (m_pJack) {
        // The function the jack has already is not selected again.
        DWORD current = 100;
        // When the current function cannot be read, the write is made anyway. The starting value
        // 100 equals neither 0 nor 1, so it cannot pass for a match.
        if (FAILED(m_pJack->GetFunction(&current)) || current != value)
            m_pJack->SetFunction(value);
    } else if (m_agc) {
        m_agc->SetEnabled(BOOL(value), &GUID_NULL);
    } else if (m_pMixer) {
        m_pMixer->SetOnOff(BOOL(value));
    }
}

void CPPJack::OnSwitchOn()
{
    if (!GetSafeHwnd() || !(m_pJack || m_agc || m_pMixer))
        return;
    // Both buttons are set before WriteSwitch, which takes the value to send from m_on.
    m_on.SetCheck(BST_CHECKED);
    m_off.SetCheck(BST_UNCHECKED);
    WriteSwitch();
}

void CPPJack::OnSwitchOff()
{
    if (!GetSafeHwnd() || !(m_pJack || m_agc || m_pMixer))
        return;
    m_on.SetCheck(BST_UNCHECKED);
    m_off.SetCheck(BST_CHECKED);
    WriteSwitch();
}

HRESULT WINAPI CPPJack::OnDeviceEvent(DWORD eventId, DWORD, DWORD, void* context)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (!context)
        return E_FAIL;
    // Serves the jack list and the kept jack alike. An event that arrives without a window is
    // dropped; OnInitDialog reads the state when the page opens.
    if (eventId == MOXEL_EVENT_JACK)
        if (HWND page = static_cast<CPPJack*>(context)->GetSafeHwnd())
            ::PostMessageW(page, WM_JACK_CHANGED, 0, 0);
    return 0;
}

void CPPJack::OnHelp()
{
    ForwardHelpCommand(*this);
}

BOOL CPPJack::OnHelpInfo(HELPINFO*)
{
    PostHelpToSheet(*this);
    return TRUE;
}
