#include "pages/PPEncodeDDL.h"

#include <new>

#include "device/coreaudio/EndpointProperty.h"
#include "device/moxel/MoxelEndpoint.h"
#include "device/moxel/MoxelIds.h"
#include "device/moxel/MoxelWalk.h"
#include "host/RegApi.h"
#include "pages/common/EncoderOutputList.h"
#include "pages/common/EncoderStatus.h"
#include "pages/common/EncodingOutputs.h"
#include "pages/common/Logo.h"
#include "pages/common/PageHelp.h"
#include "resources/resource.h"

namespace {

const EncoderStatusStrings kStatusStrings = {IDS_DDL_STATUS_ON, IDS_DDL_STATUS_OUTPUT, IDS_DDL_STATUS_DEVICE};

bool IsDigitalNodeType(const GUID& type)
{
    return IsEqualGUID(type, MOXEL_NODETYPE_SPDIF) || IsEqualGUID(type, MOXEL_NODETYPE_DIGITAL_AUDIO);
}

// The speaker backups of the page under "Software\Norvane Labs\Bitriver\DDLive\<key>".
const wchar_t kDDLiveKey[] = L"Software\\Norvane Labs\\Bitriver\\DDLive\\";
// Counts the whole path in characters, prefix included. The prefix takes 38, so 221 remain for the
// key; a key of 230 characters loses its last 9. Two keys that differ only beyond that point would
// share one path.
const int kDDLiveKeyLength = 259;
// Indexed by DDLiveBackup, so the order has to follow the enum: 0 is the mute, 1 the speaker mode.
const wchar_t* const kDDLiveValues[] = {L"BakSpkMute", L"BakSpkConfig"};
const DWORD kNoDwordBackup = 0xFFFFFFFF;

CString DDLiveKey(const CString& key)
{
    CString path = CString(kDDLiveKey) + key;
    return path.GetLength() > kDDLiveKeyLength ? CString(path.GetString(), kDDLiveKeyLength) : path;
}

} // namespace

BEGIN_MESSAGE_MAP(CPPEncodeDDL, CPropertyPage)
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_DDL_ENABLE, OnEnable)
    ON_CBN_SELCHANGE(IDC_DDL_OUTPUTS, OnOutputSelChange)
    ON_MESSAGE(WM_ENDPOINT_ADDED, OnEndpointChange)
    ON_MESSAGE(WM_ENDPOINT_REMOVED, OnEndpointChange)
    ON_MESSAGE(WM_ENDPOINT_STATE_CHANGED, OnEndpointChange)
    ON_MESSAGE(WM_ENDPOINT_PROPERTY_CHANGED, OnEndpointPropertyChange)
    ON_MESSAGE(WM_ENCODER_STATUS_TEXT, OnStatusText)
    ON_COMMAND(ID_DEFAULT_HELP, OnHelp)
    ON_COMMAND(ID_HELP, OnHelp)
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

CPPEncodeDDL::CPPEncodeDDL(int)
{
}

// The notifications were started with the enumerator, so they stop before it is released. The
// model goes last, after the hidden window that was created with a pointer to this page.
CPPEncodeDDL::~CPPEncodeDDL()
{
    m_notifications.Stop();
    m_enumerator.Reset();
    DestroyCallbackWnd(m_pCallbackWnd);
    m_hostDevice.Reset();
    m_digitalEndpoint.Reset();
    m_pEncoder.reset();
}

BOOL CPPEncodeDDL::Init(IUnknown* device, IUnknown* endpoint)
{
    if (!m_enumerator && SUCCEEDED(CreateDeviceEnumerator(m_enumerator.put())) && !endpoint)
        return FALSE;  // with Core Audio the page needs the host's endpoint
    if (device) {
        MoxelDeviceInfo info = {};
        info.size = sizeof(info);
        if (FAILED(static_cast<IMoxelDevice*>(device)->GetInfo(&info)) || MoxelTextEmpty(info.playbackName))
            return FALSE;
        device->AddRef();
        m_hostDevice = CComRef<IUnknown>(device);
        // One wide character for each byte of the record's name and one more for the terminator.
        wchar_t name[sizeof(info.playbackName) + 1];
        MoxelTextToWide(info.playbackName, name, int(sizeof(info.playbackName) + 1));
        m_deviceName = name;
    }
    // The nothrow form returns null instead of throwing, which is what makes the check below
    // meaningful.
    if (!m_pEncoder)
        m_pEncoder.reset(new (std::nothrow) CEncoder);
    if (!m_pEncoder)
        return FALSE;
    // The search already calls SetDevices on the model, so the model must exist by now. On success
    // it is bound to the endpoint found; only a failed search binds it to the host's objects here.
    if (!FindDigitalEndpoint(device)) {
        if (!m_pEncoder->SetDevices(device, endpoint)) {
            m_pEncoder.reset();
            return FALSE;
        }
        if (m_ddl.Attach(device, endpoint))
            m_ddl.Advise(&CPPEncodeDDL::OnDeviceEvent, this);
        m_bHostPath = TRUE;
    }
    return m_pEncoder->Init(ENCODER_DDL) != 0;
}

BOOL CPPEncodeDDL::FindDigitalEndpoint(IUnknown* device)
{
    CMoxelEndpoint endpoints;
    if (!endpoints.Create())
        return FALSE;
    IUnknown* found = MoxelFind(endpoints, &CMoxelEndpoint::FindFirstRender, &CMoxelEndpoint::FindNextRender,
                                [&](IUnknown* endpoint) {
                                    GUID type = GUID_NULL;
                                    // The test has a side effect: SetDevices binds the model. It
                                    // stands last in the chain so that an endpoint with another
                                    // node type never reaches the model, and an endpoint the model
                                    // refuses does not count as found.
                                    return CMoxelEndpoint::GetEndpointNodeType(endpoint, &type) &&
                                           IsDigitalNodeType(type) && m_pEncoder->SetDevices(device, endpoint);
                                });
    if (!found)
        return FALSE;
    m_bHostPath = FALSE;
    m_digitalEndpoint = CComRef<IUnknown>(found);
    if (m_ddl.Attach(device, found))
        m_ddl.Advise(&CPPEncodeDDL::OnDeviceEvent, this);
    return TRUE;
}

void CPPEncodeDDL::DoDataExchange(CDataExchange* dx)
{
    CPropertyPage::DoDataExchange(dx);
    DDX_Control(dx, IDC_DDL_ENABLE, m_enable);
    DDX_Control(dx, IDC_DDL_OUTPUT_LABEL, m_label);
    DDX_Control(dx, IDC_DDL_OUTPUTS, m_outputs);
    DDX_Control(dx, IDC_DDL_STATUS, m_status);
    DDX_Control(dx, IDC_DDL_LOGO, m_logo);
}

BOOL CPPEncodeDDL::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    if (!m_enumerator)
        ShowLogo(&m_logo, m_logoBitmap, LogoModule(), IDB_DOLBY_LOGO);
    // A source of 0 can't equal the page's window, so this first fill is not mistaken for an echo.
    // When the fill fails, neither the notifications nor the hidden window is set up.
    if (UpdateControls(0, 0)) {
        m_notifications.Start(m_enumerator.get(), m_hWnd);
        CreateCallbackWnd(m_pCallbackWnd, this);
    }
    return TRUE;
}

void CPPEncodeDDL::OnDestroy()
{
    // The notification client goes with the window, however it goes (with the sheet too,
    // without DestroyWindow), so that the next window registers one of its own.
    m_notifications.Stop();
    // The logo goes with the window that shows it; the next window loads its own.
    m_logoBitmap.DeleteObject();
    CPropertyPage::OnDestroy();
}

void CPPEncodeDDL::OnOK()
{
    DestroyWindow();
}

void CPPEncodeDDL::OnCancel()
{
    DestroyWindow();
}

BOOL CPPEncodeDDL::UpdateControls(WPARAM source, LPARAM)
{
    if (!m_hWnd || reinterpret_cast<HWND>(source) == m_hWnd)
        return FALSE;
    bool encoding = false;
    EncoderOutputView view = {m_label, m_outputs, m_status, &CEncoder::GetDDLOutputName, ENCODER_DDL};
    // The callback runs for an output that encodes. It has to check the box before it asks for the
    // status text, because UpdateStatusText does nothing while the box is off. The refill also
    // writes the output it settles on into m_nOutput.
    if (!RefillEncoderOutputs(view, m_pEncoder.get(), &m_nOutput, [&](BOOL monitoring) {
            encoding = true;
            m_enable.SetCheck(BST_CHECKED);
            if (monitoring)
                UpdateStatusText();
        }))
        return FALSE;
    // The box shows whether an output encodes, whatever the outputs without a state say.
    if (!encoding)
        m_enable.SetCheck(BST_UNCHECKED);
    if (!m_bHostPath) {
        m_label.ShowWindow(SW_HIDE);
        m_status.ShowWindow(SW_HIDE);
        m_outputs.ShowWindow(SW_HIDE);
    }
    return TRUE;
}

BOOL CPPEncodeDDL::UpdateStatusText()
{
    if (m_enable.GetCheck() != BST_CHECKED)
        return FALSE;
    m_status.SetWindowText(
        EncoderStatusText(m_enumerator.get(), m_bHostPath ? nullptr : m_digitalEndpoint.get(), kStatusStrings));
    return TRUE;
}

LRESULT CPPEncodeDDL::OnStatusText(WPARAM, LPARAM)
{
    return UpdateStatusText();
}

void CPPEncodeDDL::ShowStatus(DWORD code)
{
    CString text;
    if (EncoderStatusText(code, EncoderStatusPage::DolbyDigitalLive, &text))
        m_status.SetWindowText(text);
}

void CPPEncodeDDL::ShowDefaultStatus()
{
    CString text;
    text.LoadString(IDS_DDL_STATUS_OFF);
    m_status.SetWindowText(text);
}

CString CPPEncodeDDL::BackupKey() const
{
    if (!m_enumerator)
        return m_deviceName;
    CTaskMem<WCHAR> id;
    if (m_bHostPath || !CMoxelEndpoint::GetEndpointId(m_digitalEndpoint.get(), id.put()) || !id.get())
        return CString();
    return CString(id.get());
}

void CPPEncodeDDL::SwapSpeakerConfig(CString key, BOOL enable)
{
    if (m_pEncoder)
        m_pEncoder->SwapSpeakerConfig(key, enable);
}

void CPPEncodeDDL::SwapDecoderStates(CString key, BOOL enable)
{
    if (m_pEncoder)
        m_pEncoder->SwapDecoderStates(key, enable);
}

void CPPEncodeDDL::OnEnable()
{
    if (!m_hWnd || !m_pEncoder)
        return;
    if (m_enable.GetCheck() == BST_CHECKED)
        SwitchOn();
    else
        SwitchOff();
}

void CPPEncodeDDL::SwitchOn()
{
    CString key = BackupKey();
    SwapSpeakerConfig(key, TRUE);
    SwapDecoderStates(key, TRUE);
    DWORD result = m_pEncoder->SetEncoder(m_nOutput, ENCODER_DDL, m_hWnd);
    m_pEncoder->DeselectNeoPCUpmix();
    if (result != ENCODER_SWITCHED) {
        RestoreSaved(key);
        ShowStatus(result);
        m_enable.SetCheck(BST_UNCHECKED);
    }
}

bool CPPEncodeDDL::SwitchOff()
{
    CString key = BackupKey();
    DWORD result = SwitchEncodingOff(*m_pEncoder, m_nOutput, ENCODER_DDL, m_hWnd);
    if (result != ENCODER_SWITCHED) {
        ShowStatus(result);
        m_enable.SetCheck(BST_CHECKED);
        return false;
    }
    m_status.SetWindowText(L"");
    RestoreSaved(key);
    return true;
}

void CPPEncodeDDL::RestoreSaved(const CString& key)
{
    // On a digital endpoint (and on a device alone without Core Audio) the page's backup key
    // is the encoder model's own, whose switch may have put everything back already; what is
    // no longer saved is left as it is.
    SwapSpeakerConfig(key, FALSE);
    SwapDecoderStates(key, FALSE);
}

void CPPEncodeDDL::OnOutputSelChange()
{
    if (!m_hWnd)
        return;
    // The output chosen is the one the box switches from now on. While encoding runs the
    // choice moves it there: off where it runs, which puts the user's settings back, then on
    // the output chosen, which saves them again. While it is off a choice only names the
    // output.
    int selection = m_outputs.GetCurSel();
    if (selection >= 0)
        m_nOutput = selection;
    if (!m_pEncoder || m_enable.GetCheck() != BST_CHECKED ||
        EncodingOutputs(*m_pEncoder, ENCODER_DDL) == std::vector<int>{m_nOutput})
        return;
    if (SwitchOff())
        SwitchOn();
}

LRESULT CPPEncodeDDL::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // 0 until a hidden window of the class has registered the message: WM_NULL is none.
    if (message == CCallbackWndDDL::s_uMonitorStatusMsg && message != 0)
        UpdateControls(wParam, lParam);
    else if (message == WM_LBUTTONUP && ClickOnControl(*this, m_logo, lParam))
        OnLogoClick();
    return CPropertyPage::WindowProc(message, wParam, lParam);
}

void CPPEncodeDDL::OnLogoClick()
{
    CString text, caption;
    text.LoadString(IDS_DOLBY_LOGO_INFO);
    caption.LoadString(IDS_DOLBY_LOGO_CAPTION);
    MessageBox(text, caption, MB_OK);
}

LRESULT CPPEncodeDDL::OnEndpointChange(WPARAM id, LPARAM)
{
    CString endpoint = id ? reinterpret_cast<LPCWSTR>(id) : L"";
    // The message is sent, not posted, so the refresh through WindowProc is done before this
    // returns. Its zero wParam keeps UpdateControls from taking it for an echo of the page's own
    // switch.
    if (EndpointChangeConcernsEncoding(m_enumerator.get(), endpoint))
        SendMessage(CCallbackWndDDL::s_uMonitorStatusMsg, 0, 0);
    return 1;
}

LRESULT CPPEncodeDDL::OnEndpointPropertyChange(WPARAM, LPARAM)
{
    return 1;
}

DWORD CPPEncodeDDL::Restore(DWORD, DWORD)
{
    // As the page's own switch-off, through the page's model, which knows the monitoring
    // device: encoding goes off wherever it runs, which puts back what the model saved, then
    // what is saved under the page's key.
    if (!m_pEncoder)
        return 0;
    // In device mode an output that does not encode has nothing to switch off; in
    // monitoring mode a stop of every output also puts back what an earlier failed restore
    // left saved.
    DWORD flags = 0;
    BOOL monitoring = FALSE;
    m_pEncoder->GetEncoderState(0, &flags, &monitoring);
    if (!monitoring && m_nOutput < 0 && EncodingOutputs(*m_pEncoder, ENCODER_DDL).empty())
        return 0;
    CString key = BackupKey();
    DWORD result = SwitchEncodingOff(*m_pEncoder, m_nOutput, ENCODER_DDL, m_hWnd);
    if (result == ENCODER_SWITCHED)
        RestoreSaved(key);
    UpdateControls(0, 0);
    return result;
}

HRESULT WINAPI CPPEncodeDDL::OnDeviceEvent(DWORD eventId, DWORD, DWORD value, void* context)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (!context)
        return E_FAIL;
    HWND page = static_cast<CPPEncodeDDL*>(context)->GetSafeHwnd();
    if (!page)
        return S_OK;
    // Only posted, so the device's callback returns without waiting for the page. Encoder changes
    // cause a full refresh, a speaker change only a new status text.
    if (IsMonitorStatusEvent(eventId, value) || eventId == MOXEL_EVENT_DDL)
        ::PostMessageW(page, CCallbackWndDDL::s_uMonitorStatusMsg, 0, 0);
    else if (eventId == MOXEL_EVENT_SPEAKERS)
        ::PostMessageW(page, WM_ENCODER_STATUS_TEXT, 0, 0);
    return S_OK;
}

BOOL CPPEncodeDDL::IsDDLiveBackupMissing(DDLiveBackup kind, const CString& key)
{
    CRegApi registry(HKEY_CURRENT_USER);
    if (kind == DDLIVE_BACKUP_SPKCONFIG)
        return !registry.ReadValue(DDLiveKey(key), kDDLiveValues[kind], nullptr, 0, TRUE);
    // The marker doubles as the default for an absent value, so a stored 0xFFFFFFFF cannot be told
    // from no value.
    return registry.ReadDword(DDLiveKey(key), kDDLiveValues[kind], kNoDwordBackup, TRUE) == kNoDwordBackup;
}

BOOL CPPEncodeDDL::WriteDDLiveBackup(DDLiveBackup kind, const CString& key, const void* data, DWORD value)
{
    CRegApi registry(HKEY_CURRENT_USER);
    if (kind == DDLIVE_BACKUP_SPKCONFIG)
        return data && registry.WriteBinary(DDLiveKey(key), kDDLiveValues[kind], data, sizeof(GUID));
    return registry.WriteDword(DDLiveKey(key), kDDLiveValues[kind], value);
}

// The result means different things by kind: success for the speaker mode, the stored number for
// the mute. A mute result of 0 may be a stored 0 or no value at all; IsDDLiveBackupMissing tells
// them apart.
DWORD CPPEncodeDDL::ReadDDLiveBackup(DDLiveBackup kind, const CString& key, void* data, DWORD* value)
{
    CRegApi registry(HKEY_CURRENT_USER);
    if (kind == DDLIVE_BACKUP_SPKCONFIG)
        return data && registry.ReadValue(DDLiveKey(key), kDDLiveValues[kind], data, sizeof(GUID), TRUE);
    DWORD stored = registry.ReadDword(DDLiveKey(key), kDDLiveValues[kind], 0, TRUE);
    if (value)
        *value = stored;
    return stored;
}

BOOL CPPEncodeDDL::DeleteDDLiveBackup(DDLiveBackup kind, const CString& key)
{
    return CRegApi(HKEY_CURRENT_USER).DeleteValue(DDLiveKey(key), kDDLiveValues[kind]);
}

void CPPEncodeDDL::OnHelp()
{
    ForwardHelpCommand(*this);
}

BOOL CPPEncodeDDL::OnHelpInfo(HELPINFO*)
{
    PostHelpToSheet(*this);
    return TRUE;
}
