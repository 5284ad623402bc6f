/*
 * Switches DTS encoding from a check box and opens two dialogs, one for Neo:PC and one for the
 * output. Init looks for a matching output on the host's bus, hands the encoder model its objects
 * and makes the dialogs; later switching goes through that model. Device events, the monitoring
 * message and endpoint changes lead to UpdateControls, which reads the model again rather than
 * relying on the click. DestroyWindow deletes the dialogs and OnInitDialog makes them again, while
 * the model stays until the page is deleted.
 */
#include "pages/PPEncodeDTS.h"

#include <new>

#include "device/coreaudio/EndpointProperty.h"
#include "device/moxel/MoxelDevice.h"
#include "device/moxel/MoxelEndpoint.h"
#include "device/moxel/MoxelIds.h"
#include "device/moxel/MoxelWalk.h"
#include "pages/common/EncoderStatus.h"
#include "pages/common/EncodingOutputs.h"
#include "pages/common/Logo.h"
#include "pages/common/PageHelp.h"
#include "resources/resource.h"

namespace {

// Buffer of an output's display name, the terminator included.
const int kNameSize = 260;

bool IsDigitalNodeType(const GUID& type)
{
    return IsEqualGUID(type, MOXEL_NODETYPE_SPDIF) || IsEqualGUID(type, MOXEL_NODETYPE_DIGITAL_AUDIO);
}

// The size is filled in before the record goes to a call that fills the rest, which starts as
// zero.
MoxelDeviceIds EmptyIds()
{
    MoxelDeviceIds ids = {};
    ids.size = sizeof(ids);
    return ids;
}

// Stores a shared object. CComRef takes over a reference without adding one, so AddRef comes
// first; that order also keeps the object alive when the slot already holds it. The object must
// not be null.
void Keep(CComRef<IUnknown>& slot, IUnknown* object)
{
    object->AddRef();
    slot = CComRef<IUnknown>(object);
}

} // namespace

BEGIN_MESSAGE_MAP(CPPEncodeDTS, CPropertyPage)
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_DTS_ENABLE, OnEnable)
    ON_BN_CLICKED(IDC_DTS_NEOPC_SETTINGS, OnNeoPCSettings)
    ON_BN_CLICKED(IDC_DTS_OUTPUT_SETTINGS, OnDTSSettings)
    ON_MESSAGE(WM_ENDPOINT_ADDED, OnEndpointChange)
    ON_MESSAGE(WM_ENDPOINT_REMOVED, OnEndpointChange)
    ON_MESSAGE(WM_ENDPOINT_STATE_CHANGED, OnEndpointChange)
    ON_MESSAGE(WM_DTSI_OUTPUT_CHANGED, OnOutputChanged)
    ON_COMMAND(ID_DEFAULT_HELP, OnHelp)
    ON_COMMAND(ID_HELP, OnHelp)
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

CPPEncodeDTS::CPPEncodeDTS()
{
}

CPPEncodeDTS::~CPPEncodeDTS()
{
    // The notifications were started on the enumerator, so they stop before it is released.
    m_notifications.Stop();
    m_enumerator.Reset();
    DestroyCallbackWnd(m_pCallbackWnd);
    // The sheet can destroy the page's window without DestroyWindow, so the dialogs may still
    // exist here.
    for (CDialog* dialog : {static_cast<CDialog*>(m_pNeoPCDlg.get()), static_cast<CDialog*>(m_pChooser.get())})
        if (dialog && dialog->GetSafeHwnd())
            dialog->DestroyWindow();
    m_pNeoPCDlg.reset();
    // The chooser was given a raw pointer to the encoder model and therefore goes before it.
    m_pChooser.reset();
    m_dtsi.Detach();
    m_device.Reset();
    m_events.Stop();
    m_endpoint.Reset();
    m_pEncoder.reset();
}

BOOL CPPEncodeDTS::Init(IUnknown* device, IUnknown* endpoint)
{
    if (!m_pEncoder)
        m_pEncoder.reset(new (std::nothrow) CEncoder);
    if (!m_pEncoder)
        return FALSE;
    // Both objects are stored before the search, because FindDTSEndpoint reads the host's bus from
    // the members, not from the arguments.
    if (endpoint)
        Keep(m_endpoint, endpoint);
    if (device)
        Keep(m_device, device);
    m_bFoundOutput = FindDTSEndpoint();
    // When an endpoint was found, m_endpoint is that one and no longer the host's. When a device
    // was found, m_endpoint is still what was stored above.
    BOOL accepted = m_bFoundOutput ? m_pEncoder->SetDevices(device, m_endpoint.get())
                                   : m_pEncoder->SetDevices(device, endpoint);
    // Exactly 1 is required; another nonzero result turns the page down too. The model is then
    // dropped, which makes the later methods return early.
    if (!accepted || m_pEncoder->Init(ENCODER_DTSI) != 1) {
        m_pEncoder.reset();
        return FALSE;
    }
    if (!m_enumerator && SUCCEEDED(CreateDeviceEnumerator(m_enumerator.put())) && !endpoint) {
        m_pEncoder.reset();
        return FALSE;  // with Core Audio the page needs the host's endpoint
    }
    // Without an enumerator there are no endpoint notifications, so device events are requested
    // here instead.
    if (!m_enumerator)
        m_events.Start(&CPPEncodeDTS::OnDeviceEvent, this);
    MakeDialogs();
    return TRUE;
}

// Makes the dialogs that are missing, so it can be called both from Init and for each new window.
// The chooser object exists even when a digital output was found and its Init is skipped, because
// OnEnable does nothing without it.
void CPPEncodeDTS::MakeDialogs()
{
    if (!m_pNeoPCDlg)
        m_pNeoPCDlg.reset(new CDTSNeoPCDlg);
    if (m_pChooser)
        return;
    m_pChooser.reset(new CDTSInteractiveDlg);
    // On the digital output found the page has nothing to choose.
    m_bChooser = !m_bFoundOutput && m_pChooser->Init(m_device.get(), m_endpoint.get(), m_pEncoder.get());
}

// Searches the render endpoints first, then the devices, for one on the host's bus that m_dtsi can
// attach to. Attaching is the last test of each filter, so the accepted candidate is the one
// m_dtsi is left on. With the host on bus 3, a digital endpoint on bus 5 fails the bus test and is
// never attached; one on bus 3 is taken if the attach works.
BOOL CPPEncodeDTS::FindDTSEndpoint()
{
    MoxelDeviceIds host = EmptyIds();
    // The endpoint decides the bus when there is one, and the device is asked otherwise. With
    // neither, host stays zeroed and candidates are compared with bus 0.
    if (m_endpoint) {
        CMoxelEndpoint endpoint;
        if (!endpoint.SelectEndpoint(m_endpoint.get(), &host))
            return FALSE;
    } else if (m_device && FAILED(static_cast<IMoxelDevice*>(m_device.get())->GetIds(&host))) {
        return FALSE;
    }

    CMoxelEndpoint endpoints;
    if (endpoints.Create()) {
        IUnknown* found = MoxelFind(endpoints, &CMoxelEndpoint::FindFirstRender, &CMoxelEndpoint::FindNextRender,
                                    [&](IUnknown* candidate) {
                                        GUID type = GUID_NULL;
                                        // Rejects a type that was read and is not digital. A
                                        // candidate whose type cannot be read goes on to the bus
                                        // and attach tests.
                                        if (CMoxelEndpoint::GetEndpointNodeType(candidate, &type) &&
                                            !IsDigitalNodeType(type))
                                            return false;
                                        MoxelDeviceIds ids = EmptyIds();
                                        return endpoints.SelectEndpoint(candidate, &ids) && ids.bus == host.bus &&
                                               m_dtsi.Attach(nullptr, candidate);
                                    });
        if (found) {
            m_dtsi.Advise(&CPPEncodeDTS::OnDeviceEvent, this);
            // The search result already carries a reference, so there is no AddRef here; the
            // host's endpoint is released in exchange.
            m_endpoint = CComRef<IUnknown>(found);
            return TRUE;
        }
    }

    CMoxelDevice devices;
    if (!devices.Create())
        return FALSE;
    CComRef<IUnknown> found(MoxelFind(devices, &CMoxelDevice::FindFirst, &CMoxelDevice::FindNext,
                                      [&](IUnknown* candidate) {
                                          MoxelDeviceIds ids = EmptyIds();
                                          return static_cast<IMoxelDevice*>(candidate)->GetIds(&ids) == S_OK &&
                                                 ids.bus == host.bus && m_dtsi.Attach(candidate, nullptr);
                                      }));
    if (!found)
        return FALSE;
    // The device's reference is released on return and m_endpoint is left alone, so Init still
    // gives the model the host's objects.
    m_dtsi.Advise(&CPPEncodeDTS::OnDeviceEvent, this);
    return TRUE;
}

void CPPEncodeDTS::DoDataExchange(CDataExchange* dx)
{
    CPropertyPage::DoDataExchange(dx);
    DDX_Control(dx, IDC_DTS_LOGO, m_logo);
    DDX_Control(dx, IDC_DTS_ENABLE, m_enable);
    DDX_Control(dx, IDC_DTS_NEOPC_LABEL, m_neoPCLabel);
    DDX_Control(dx, IDC_DTS_NEOPC_SETTINGS, m_neoPCButton);
    DDX_Control(dx, IDC_DTS_OUTPUT_LABEL, m_outputLabel);
    DDX_Control(dx, IDC_DTS_OUTPUT_SETTINGS, m_outputButton);
}

BOOL CPPEncodeDTS::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    if (!m_enumerator)
        ShowLogo(&m_logo, m_logoBitmap, LogoModule(), IDB_DTS_LOGO);
    // A window made again after DestroyWindow (a sheet shown once more) needs its dialogs
    // again, or the check box and both buttons would do nothing.
    if (m_pEncoder)
        MakeDialogs();
    // Source 0 differs from the page's window, so this is not taken for an echo. Without a model
    // it returns FALSE, and neither the notifications nor the hidden window are started.
    if (UpdateControls(0, 0)) {
        m_notifications.Start(m_enumerator.get(), m_hWnd);
        CreateCallbackWnd(m_pCallbackWnd, this);
    }
    // The chooser can outlive a window that the sheet destroyed, so it gets the new handle each
    // time.
    if (m_pChooser)
        m_pChooser->m_hNotifyWnd = m_hWnd;
    if (!m_bChooser) {
        m_outputButton.ShowWindow(SW_HIDE);
        m_outputLabel.ShowWindow(SW_HIDE);
    }
    return TRUE;
}

BOOL CPPEncodeDTS::DestroyWindow()
{
    for (CDialog* dialog : {static_cast<CDialog*>(m_pNeoPCDlg.get()), static_cast<CDialog*>(m_pChooser.get())})
        if (dialog && dialog->GetSafeHwnd())
            dialog->DestroyWindow();
    m_pNeoPCDlg.reset();
    m_pChooser.reset();
    return CPropertyPage::DestroyWindow();
}

void CPPEncodeDTS::OnDestroy()
{
    // The notification client goes with the window, however it goes (with the sheet too,
    // without DestroyWindow), so that the next window registers one of its own.
    m_notifications.Stop();
    // The logo goes with the window that shows it; the next window loads its own.
    m_logoBitmap.DeleteObject();
    CPropertyPage::OnDestroy();
}

// Closes the window without touching the encoder: what the box switched stays as it is.
void CPPEncodeDTS::OnOK()
{
    DestroyWindow();
}

void CPPEncodeDTS::OnCancel()
{
    DestroyWindow();
}

BOOL CPPEncodeDTS::UpdateControls(WPARAM source, LPARAM)
{
    // The page passes its own window along with its switches, so a message naming that window is
    // the echo of its own action. OnEnable refreshes by itself afterwards with source 0.
    if (!m_hWnd || reinterpret_cast<HWND>(source) == m_hWnd || !m_pEncoder)
        return FALSE;
    // The result is a set of bits, so DTS counts as running beside another encoder too.
    if (RunningEncoders(*m_pEncoder) & ENCODER_DTSI) {
        m_enable.SetCheck(BST_CHECKED);
        m_outputLabel.EnableWindow(TRUE);
        m_outputButton.EnableWindow(TRUE);
    } else {
        m_enable.SetCheck(BST_UNCHECKED);
        for (CWnd* control : {static_cast<CWnd*>(&m_neoPCButton), static_cast<CWnd*>(&m_outputButton),
                              static_cast<CWnd*>(&m_outputLabel), static_cast<CWnd*>(&m_neoPCLabel)})
            control->EnableWindow(FALSE);
    }
    if (m_enable.GetCheck() == BST_CHECKED) {
        IUnknown* device = nullptr;
        IUnknown* endpoint = nullptr;
        // Just the answer is wanted here, but the objects come with references that have to be
        // given back.
        BOOL neoPC = m_pEncoder->GetNeoPCDevices(&device, &endpoint);
        ReleaseAndClear(device);
        ReleaseAndClear(endpoint);
        m_neoPCButton.EnableWindow(neoPC);
        m_neoPCLabel.EnableWindow(neoPC);
    }
    return TRUE;
}

LRESULT CPPEncodeDTS::OnOutputChanged(WPARAM source, LPARAM value)
{
    return UpdateControls(source, value);
}

void CPPEncodeDTS::OnEnable()
{
    if (!m_hWnd || !m_pEncoder || !m_pChooser)
        return;
    CWaitCursor wait;
    bool switched = true;
    if (m_enable.GetCheck() != BST_CHECKED) {
        DWORD result = SwitchEncodingOff(*m_pEncoder, 0, ENCODER_DTSI, m_hWnd);
        if (result != ENCODER_SWITCHED) {
            ShowStatus(result);
            switched = false;
        }
    } else {
        // Stands for no choice: if GetSelection leaves it alone, int(selection) passes -1 to
        // SwitchEncodingOn.
        DWORD selection = DWORD(-1);
        m_pChooser->GetSelection(&selection);
        bool trial = false;
        DWORD result = SwitchEncodingOn(*m_pEncoder, int(selection), ENCODER_DTSI, m_hWnd, &trial);
        // A switch on the output chosen tells the Neo:PC dialog whatever its result; a trial
        // over the outputs only when one took it, and shows no word when none did.
        if (trial)
            switched = result == ENCODER_SWITCHED;
        else if (result != ENCODER_SWITCHED)
            ShowStatus(result);
    }
    if (switched && m_pNeoPCDlg && m_pNeoPCDlg->GetSafeHwnd())
        m_pNeoPCDlg->PostMessage(WM_NEOPC_REFRESH, 0, 0);
    m_pEncoder->DeselectNeoPCUpmix();
    // Also corrects the box after a failure: if the user checks it and the switch fails with DTS
    // not running, the model's state unchecks it again.
    UpdateControls(0, 0);
}

void CPPEncodeDTS::OnNeoPCSettings()
{
    if (!m_hWnd || !m_pEncoder || !m_pNeoPCDlg)
        return;
    IUnknown* device = nullptr;
    IUnknown* endpoint = nullptr;
    if (!m_pEncoder->GetNeoPCDevices(&device, &endpoint))
        return;
    // These take over the references from GetNeoPCDevices and keep both objects alive through Init
    // and Open, whichever way the method ends.
    CComRef<IUnknown> heldDevice(device);
    CComRef<IUnknown> heldEndpoint(endpoint);
    if (m_pNeoPCDlg->Init(device, endpoint))
        m_pNeoPCDlg->Open(this);
}

void CPPEncodeDTS::OnDTSSettings()
{
    if (m_hWnd && m_pChooser)
        m_pChooser->Open(this);
}

void CPPEncodeDTS::ShowStatus(DWORD code)
{
    CString text;
    // A result that has no text for this page shows no message box.
    if (!EncoderStatusText(code, EncoderStatusPage::DTS, &text))
        return;
    CString caption;
    GetWindowText(caption);
    if (caption.IsEmpty())
        caption.LoadString(IDS_SHEET_CAPTION);
    MessageBox(text, caption, MB_OK);
}

LRESULT CPPEncodeDTS::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The message number is 0 until it is registered, and WM_NULL is 0 as well; without the second
    // test a WM_NULL would refresh the page.
    if (message == CCallbackWndDTS::s_uMonitorStatusMsg && message != 0)
        UpdateControls(wParam, lParam);
    else if (message == WM_LBUTTONUP && ClickOnControl(*this, m_logo, lParam))
        OnLogoClick();
    return CPropertyPage::WindowProc(message, wParam, lParam);
}

void CPPEncodeDTS::OnLogoClick()
{
    CString text, caption;
    text.LoadString(IDS_DTS_LOGO_INFO);
    caption.LoadString(IDS_DTS_LOGO_CAPTION);
    MessageBox(text, caption, MB_OK);
}

LRESULT CPPEncodeDTS::OnEndpointChange(WPARAM id, LPARAM)
{
    CString endpoint = id ? reinterpret_cast<LPCWSTR>(id) : L"";
    if (!EndpointChangeConcernsEncoding(m_enumerator.get(), endpoint))
        return 1;
    if (m_pEncoder) {
        WCHAR name[kNameSize] = L"";
        m_pEncoder->GetDTSOutputName(0, name, TRUE);
    }
    // Sent, not posted: WindowProc refreshes the controls before this handler returns.
    SendMessage(CCallbackWndDTS::s_uMonitorStatusMsg, 0, 0);
    return 1;
}

DWORD CPPEncodeDTS::Restore(DWORD, DWORD)
{
    if (!m_pEncoder)
        return 0;
    return SwitchEncodingOff(*m_pEncoder, 0, ENCODER_DTSI, m_hWnd);
}

// Both kinds of event are posted with source 0 and end in UpdateControls, the first through
// WindowProc, the second through OnOutputChanged. An event before the window exists is dropped,
// since OnInitDialog reads the state anyway.
HRESULT WINAPI CPPEncodeDTS::OnDeviceEvent(DWORD eventId, DWORD, DWORD value, void* context)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (!context)
        return E_FAIL;
    HWND page = static_cast<CPPEncodeDTS*>(context)->GetSafeHwnd();
    if (!page)
        return S_OK;
    if (IsMonitorStatusEvent(eventId, value))
        ::PostMessageW(page, CCallbackWndDTS::s_uMonitorStatusMsg, 0, 0);
    else if (eventId == MOXEL_EVENT_DTSI)
        ::PostMessageW(page, WM_DTSI_OUTPUT_CHANGED, 0, 0);
    return S_OK;
}

void CPPEncodeDTS::OnHelp()
{
    ForwardHelpCommand(*this);
}

BOOL CPPEncodeDTS::OnHelpInfo(HELPINFO*)
{
    PostHelpToSheet(*this);
    return TRUE;
}
