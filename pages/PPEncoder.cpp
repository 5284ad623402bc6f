#include "pages/PPEncoder.h"

#include <initializer_list>
#include <new>

#include "device/coreaudio/EndpointProperty.h"
#include "pages/common/EncoderStatus.h"
#include "pages/common/EncodingOutputs.h"
#include "pages/common/Logo.h"
#include "pages/common/PageHelp.h"
#include "resources/resource.h"

namespace {

// Buffer of an output's display name, the terminator included.
const int kNameSize = 260;

// Works by control id, so one call can cover buttons and labels alike; an id without a control on
// the page is skipped.
void EnableControls(CWnd& page, std::initializer_list<int> ids, BOOL enable)
{
    for (int id : ids)
        if (CWnd* control = page.GetDlgItem(id))
            control->EnableWindow(enable);
}

// A string that cannot be loaded comes back empty.
CString Loaded(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

} // namespace

BEGIN_MESSAGE_MAP(CPPEncoder, CPropertyPage)
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_ENC_OFF, OnEncoderOff)
    ON_BN_CLICKED(IDC_ENC_DDL, OnDolbyDigitalLive)
    ON_BN_CLICKED(IDC_ENC_DTS, OnDTSInteractive)
    ON_BN_CLICKED(IDC_ENC_DDL_SETTINGS, OnDDLSettings)
    ON_BN_CLICKED(IDC_ENC_NEOPC_SETTINGS, OnNeoPCSettings)
    ON_BN_CLICKED(IDC_ENC_DTS_SETTINGS, OnDTSInteractiveSettings)
    ON_MESSAGE(WM_ENDPOINT_ADDED, OnEndpointChange)
    ON_MESSAGE(WM_ENDPOINT_REMOVED, OnEndpointChange)
    ON_MESSAGE(WM_ENDPOINT_STATE_CHANGED, OnEndpointChange)
    ON_COMMAND(ID_DEFAULT_HELP, OnHelp)
    ON_COMMAND(ID_HELP, OnHelp)
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

CPPEncoder::CPPEncoder()
{
}

// Notifications stop before the enumerator is released, and the dialogs go before the model they
// point to. The device events carry this page as context, so they must end here too.
CPPEncoder::~CPPEncoder()
{
    m_notifications.Stop();
    m_enumerator.Reset();
    DestroyCallbackWnd(m_pCallbackWnd);
    CloseDialogs();
    m_pDDLDlg.reset();
    m_pNeoPCDlg.reset();
    m_pDTSDlg.reset();
    m_hostDevice.Reset();
    m_events.Stop();
    m_hostEndpoint.Reset();
    m_pEncoder.reset();
}

// The host's objects are stored only on the way to returning 1; on the other returns the model is
// deleted and the page takes no reference to them.
DWORD CPPEncoder::Init(IUnknown* device, IUnknown* endpoint)
{
    if (!m_pEncoder)
        m_pEncoder.reset(new (std::nothrow) CEncoder);
    if (!m_pEncoder || !m_pEncoder->SetDevices(device, endpoint)) {
        m_pEncoder.reset();
        return 0;
    }
    // An answer other than 1 goes to the caller as it is: hardware with only the first encoder
    // gives 16, and this page then keeps no model.
    DWORD result = m_pEncoder->Init(ENCODER_BOTH);
    if (result != 1) {
        m_pEncoder.reset();
        return result;
    }
    // The endpoint is demanded only when the enumerator could be created; if that fails, the page
    // goes on with the device events started below.
    if (!m_enumerator && SUCCEEDED(CreateDeviceEnumerator(m_enumerator.put())) && !endpoint) {
        m_pEncoder.reset();
        return 0;  // with Core Audio the page needs the host's endpoint
    }
    if (!m_enumerator)
        m_events.Start(&CPPEncoder::OnDeviceEvent, this);
    // CComRef takes over a reference, so the page adds its own and leaves the host's count alone.
    if (endpoint) {
        endpoint->AddRef();
        m_hostEndpoint = CComRef<IUnknown>(endpoint);
    }
    if (device) {
        device->AddRef();
        m_hostDevice = CComRef<IUnknown>(device);
    }
    return 1;
}

void CPPEncoder::DoDataExchange(CDataExchange* dx)
{
    CPropertyPage::DoDataExchange(dx);
    DDX_Control(dx, IDC_ENC_OFF, m_off);
    DDX_Control(dx, IDC_ENC_DDL, m_ddl);
    DDX_Control(dx, IDC_ENC_DTS, m_dts);
    DDX_Control(dx, IDC_ENC_DDL_SETTINGS, m_ddlSettings);
    DDX_Control(dx, IDC_ENC_NEOPC_LABEL, m_neoPCLabel);
    DDX_Control(dx, IDC_ENC_NEOPC_SETTINGS, m_neoPCSettings);
    DDX_Control(dx, IDC_ENC_DTS_LABEL, m_dtsLabel);
    DDX_Control(dx, IDC_ENC_DTS_SETTINGS, m_dtsSettings);
    DDX_Control(dx, IDC_ENC_DDL_LOGO, m_ddlLogo);
    DDX_Control(dx, IDC_ENC_DTS_LOGO, m_dtsLogo);
    DDX_Control(dx, IDC_ENC_DTS_NOTE, m_dtsNote);
}

BOOL CPPEncoder::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // Dialogs left from a window that went without DestroyWindow are used again.
    if (!m_pDTSDlg)
        m_pDTSDlg.reset(new CDTSInteractiveDlg);
    if (!m_pDDLDlg)
        m_pDDLDlg.reset(new CDDLDlg);
    if (!m_pNeoPCDlg)
        m_pNeoPCDlg.reset(new CDTSNeoPCDlg);
    // Done for every new window, also for dialogs that are used again. The upmix dialog is left
    // out because OnNeoPCSettings gives it its objects each time it opens.
    m_pDDLDlg->Init(m_hostDevice.get(), m_hostEndpoint.get(), m_pEncoder.get());
    m_pDTSDlg->Init(m_hostDevice.get(), m_hostEndpoint.get(), m_pEncoder.get());
    if (!m_enumerator) {
        ShowLogo(&m_dtsLogo, m_dtsLogoBitmap, LogoModule(), IDB_DTS_LOGO);
        ShowLogo(&m_ddlLogo, m_ddlLogoBitmap, LogoModule(), IDB_DOLBY_LOGO);
    }
    // Without a model this returns FALSE, and the page then shows no state and listens for no
    // changes.
    if (UpdateControls(0, 0)) {
        m_notifications.Start(m_enumerator.get(), m_hWnd);
        CreateCallbackWnd(m_pCallbackWnd, this);
    }
    return TRUE;
}

// Closes only the windows. The dialog objects live on, so SwitchOn can still ask them for the
// output they keep.
void CPPEncoder::CloseDialogs()
{
    for (CDialog* dialog : {static_cast<CDialog*>(m_pDDLDlg.get()), static_cast<CDialog*>(m_pNeoPCDlg.get()),
                            static_cast<CDialog*>(m_pDTSDlg.get())})
        if (dialog && dialog->GetSafeHwnd())
            dialog->DestroyWindow();
}

BOOL CPPEncoder::DestroyWindow()
{
    CloseDialogs();
    m_pDDLDlg.reset();
    m_pNeoPCDlg.reset();
    m_pDTSDlg.reset();
    return CPropertyPage::DestroyWindow();
}

void CPPEncoder::OnDestroy()
{
    // The notification client goes with the window, however it goes (with the sheet too,
    // without DestroyWindow), so that the next window registers one of its own.
    m_notifications.Stop();
    // The logos go with the window that shows them; the next window loads its own.
    m_ddlLogoBitmap.DeleteObject();
    m_dtsLogoBitmap.DeleteObject();
    CPropertyPage::OnDestroy();
}

void CPPEncoder::OnOK()
{
    DestroyWindow();
}

void CPPEncoder::OnCancel()
{
    DestroyWindow();
}

BOOL CPPEncoder::UpdateControls(WPARAM source, LPARAM)
{
    if (!m_hWnd || reinterpret_cast<HWND>(source) == m_hWnd || !m_pEncoder)
        return FALSE;
    DWORD found = RunningEncoders(*m_pEncoder);
    if (found & ENCODER_DDL) {
        m_ddl.SetCheck(BST_CHECKED);
        m_off.SetCheck(BST_UNCHECKED);
        m_dts.SetCheck(BST_UNCHECKED);
        EnableControls(*this, {IDC_ENC_DDL_SETTINGS}, TRUE);
        EnableControls(*this, {IDC_ENC_DTS_NOTE, IDC_ENC_NEOPC_SETTINGS, IDC_ENC_NEOPC_LABEL, IDC_ENC_DTS_SETTINGS,
                               IDC_ENC_DTS_LABEL},
                       FALSE);
    } else if (found & ENCODER_DTSI) {
        m_dts.SetCheck(BST_CHECKED);
        m_off.SetCheck(BST_UNCHECKED);
        m_ddl.SetCheck(BST_UNCHECKED);
        EnableControls(*this, {IDC_ENC_DDL_SETTINGS}, FALSE);
        EnableControls(*this, {IDC_ENC_DTS_SETTINGS, IDC_ENC_DTS_NOTE, IDC_ENC_DTS_LABEL}, TRUE);
    } else {
        m_off.SetCheck(BST_CHECKED);
        m_ddl.SetCheck(BST_UNCHECKED);
        m_dts.SetCheck(BST_UNCHECKED);
        EnableControls(*this, {IDC_ENC_DDL_SETTINGS, IDC_ENC_NEOPC_LABEL, IDC_ENC_NEOPC_SETTINGS, IDC_ENC_DTS_LABEL,
                               IDC_ENC_DTS_SETTINGS, IDC_ENC_DTS_NOTE},
                       FALSE);
        return TRUE;
    }
    if (m_dts.GetCheck() == BST_CHECKED) {
        IUnknown* endpoint = nullptr;
        BOOL neoPC = m_pEncoder->GetNeoPCDevices(nullptr, &endpoint);
        ReleaseAndClear(endpoint);
        EnableControls(*this, {IDC_ENC_NEOPC_SETTINGS, IDC_ENC_NEOPC_LABEL}, neoPC);
    }
    return TRUE;
}

void CPPEncoder::ShowStatus(DWORD code)
{
    CString text;
    if (!EncoderStatusText(code, EncoderStatusPage::Combined, &text))
        return;
    // The caption is built from the resource string each time, so repeated failures replace the
    // last text instead of adding to it. SwitchOn restores the plain caption when a switch
    // succeeds.
    m_off.SetWindowText(Loaded(IDS_ENCODER_OFF) + L" (" + text + L")");
}

void CPPEncoder::OnEncoderOff()
{
    if (!m_hWnd || !m_pEncoder)
        return;
    CWaitCursor wait;
    CloseDialogs();
    // What a failed switch-off would say is not shown: the radios show the state it left.
    SwitchEncodingOff(*m_pEncoder, -1, ENCODER_BOTH, m_hWnd);
    m_pEncoder->DeselectNeoPCUpmix();
    UpdateControls(0, 0);
}

void CPPEncoder::SwitchOn(CEncoderOutputDlg* dialog, DWORD encoder)
{
    // The radios are one choice: the other encoder goes off wherever it runs (in device mode
    // nothing else switches it off on another output).
    DWORD other = ENCODER_BOTH & ~encoder;
    std::vector<int> running = EncodingOutputs(*m_pEncoder, other);
    if (!running.empty())
        SwitchEncodingOff(*m_pEncoder, running.front(), other, m_hWnd);
    DWORD kept = 0;
    if (dialog)
        dialog->GetSelection(&kept);
    bool trial = false;
    DWORD result = SwitchEncodingOn(*m_pEncoder, int(kept), encoder, m_hWnd, &trial);
    if (result == ENCODER_SWITCHED)
        m_off.SetWindowText(Loaded(IDS_ENCODER_OFF));
    else if (!trial)
        ShowStatus(result);
}

void CPPEncoder::OnDolbyDigitalLive()
{
    if (!m_hWnd || !m_pEncoder)
        return;
    CWaitCursor wait;
    CloseDialogs();
    SwitchOn(m_pDDLDlg.get(), ENCODER_DDL);
    m_pEncoder->DeselectNeoPCUpmix();
    UpdateControls(0, 0);
}

void CPPEncoder::OnDTSInteractive()
{
    if (!m_hWnd || !m_pEncoder)
        return;
    CWaitCursor wait;
    CloseDialogs();
    SwitchOn(m_pDTSDlg.get(), ENCODER_DTSI);
    UpdateControls(0, 0);
}

void CPPEncoder::OnDDLSettings()
{
    if (m_hWnd && m_pDDLDlg)
        m_pDDLDlg->Open(this);
}

void CPPEncoder::OnDTSInteractiveSettings()
{
    if (m_hWnd && m_pDTSDlg)
        m_pDTSDlg->Open(this);
}

void CPPEncoder::OnNeoPCSettings()
{
    if (!m_hWnd || !m_pEncoder || !m_pNeoPCDlg)
        return;
    IUnknown* device = nullptr;
    IUnknown* endpoint = nullptr;
    if (!m_pEncoder->GetNeoPCDevices(&device, &endpoint))
        return;
    // From here on both references are released on every way out, whether or not the dialog takes
    // the objects.
    CComRef<IUnknown> heldDevice(device);
    CComRef<IUnknown> heldEndpoint(endpoint);
    // The device too: a Neo:PC output known only as a device (a host without an endpoint)
    // opens as well, as the button the refresh enabled promises.
    if (m_pNeoPCDlg->Init(device, endpoint))
        m_pNeoPCDlg->Open(this);
}

// The id is a pointer to a wide string, with null read as an empty id. The return value is 1
// whether or not the change matters to the page.
LRESULT CPPEncoder::OnEndpointChange(WPARAM id, LPARAM)
{
    CString endpoint = id ? reinterpret_cast<LPCWSTR>(id) : L"";
    if (!EndpointChangeConcernsEncoding(m_enumerator.get(), endpoint))
        return 1;
    if (m_pEncoder) {
        WCHAR name[kNameSize] = L"";
        // The names are not used afterwards; one buffer serves both calls and is overwritten.
        m_pEncoder->GetDDLOutputName(0, name, TRUE);
        m_pEncoder->GetDTSOutputName(0, name, TRUE);
        // The outputs may have moved: the next switch tries them from the first.
        if (m_pDDLDlg)
            m_pDDLDlg->m_nSelection = -1;
        if (m_pDTSDlg)
            m_pDTSDlg->m_nSelection = -1;
    }
    // SendMessage refreshes the controls before this handler returns, and the 0 as source keeps
    // UpdateControls from ignoring it.
    SendMessage(CCallbackWnd::s_uMonitorStatusMsg, 0, 0);
    return 1;
}

DWORD CPPEncoder::Restore(DWORD, DWORD)
{
    if (!m_pEncoder)
        return 0;
    DWORD result = SwitchEncodingOff(*m_pEncoder, -1, ENCODER_BOTH, m_hWnd);
    // The radios show what the host switched off: no device event tells the page of it, and
    // the monitoring library's word of it names the page's window, which the page takes for
    // the echo of its own switch.
    UpdateControls(0, 0);
    return result;
}

LRESULT CPPEncoder::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // An id of 0 would match WM_NULL, so it is ruled out. The base class still gets the message
    // afterwards, whatever was done with it here.
    if (message == CCallbackWnd::s_uMonitorStatusMsg && message != 0) {
        UpdateControls(wParam, lParam);
    } else if (message == WM_LBUTTONUP) {
        if (ClickOnControl(*this, m_ddlLogo, lParam))
            ShowDolbyLogoInfo();
        else if (ClickOnControl(*this, m_dtsLogo, lParam))
            ShowDTSLogoInfo();
    }
    return CPropertyPage::WindowProc(message, wParam, lParam);
}

void CPPEncoder::ShowDolbyLogoInfo()
{
    MessageBox(Loaded(IDS_DOLBY_LOGO_INFO), Loaded(IDS_DOLBY_LOGO_CAPTION), MB_OK);
}

void CPPEncoder::ShowDTSLogoInfo()
{
    MessageBox(Loaded(IDS_DTS_LOGO_INFO), Loaded(IDS_DTS_LOGO_CAPTION), MB_OK);
}

HRESULT WINAPI CPPEncoder::OnDeviceEvent(DWORD eventId, DWORD, DWORD value, void* context)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (!context)
        return E_FAIL;
    // Events can come in from Init on, so there may be no window yet; the event is then dropped
    // and still answered with S_OK. With a window the refresh is posted, so it runs on the
    // window's own thread.
    HWND page = static_cast<CPPEncoder*>(context)->GetSafeHwnd();
    if (page && IsMonitorStatusEvent(eventId, value))
        ::PostMessageW(page, CCallbackWnd::s_uMonitorStatusMsg, 0, 0);
    return S_OK;
}

void CPPEncoder::OnHelp()
{
    ForwardHelpCommand(*this);
}

BOOL CPPEncoder::OnHelpInfo(HELPINFO*)
{
    PostHelpToSheet(*this);
    return TRUE;
}
