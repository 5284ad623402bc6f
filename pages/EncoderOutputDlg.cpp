#include "pages/EncoderOutputDlg.h"

#include "device/coreaudio/EndpointProperty.h"
#include "pages/common/EncodingOutputs.h"
#include "pages/common/Logo.h"
#include "pages/common/ModelessDialog.h"

BEGIN_MESSAGE_MAP(CEncoderOutputDlg, CDialog)
    ON_WM_DESTROY()
    ON_MESSAGE(WM_ENDPOINT_ADDED, OnEndpointChange)
    ON_MESSAGE(WM_ENDPOINT_REMOVED, OnEndpointChange)
    ON_MESSAGE(WM_ENDPOINT_STATE_CHANGED, OnEndpointChange)
    ON_MESSAGE(WM_ENDPOINT_PROPERTY_CHANGED, OnEndpointPropertyChange)
    ON_MESSAGE(WM_ENCODER_STATUS_TEXT, OnStatusText)
END_MESSAGE_MAP()

CEncoderOutputDlg::CEncoderOutputDlg(const EncoderOutputDlgKind& kind, CWnd* parent)
    : CDialog(kind.templateId, parent), m_kind(kind)
{
}

CEncoderOutputDlg::~CEncoderOutputDlg()
{
    // The notification client was started on m_enumerator, so it stops before the enumerator is
    // released.
    m_notifications.Stop();
    DestroyCallbackWnd(m_pCallbackWnd);
    m_enumerator.Reset();
    delete m_pWrapper;
    m_pWrapper = nullptr;
    m_kept.Reset();
    m_nSelection = -1;
}

BOOL CEncoderOutputDlg::Init(IUnknown* device, IUnknown* endpoint, CEncoder* encoder)
{
    if ((!device && !endpoint) || !encoder)
        return FALSE;
    m_pEncoder = encoder;
    if (!m_pWrapper)
        m_pWrapper = m_kind.makeWrapper();
    if (m_pWrapper->Attach(device, endpoint)) {
        // One callback for the dialog's life: an owner that initialises the dialog again
        // for a new window of its own (the wrapper stays attached) advises nothing more.
        if (!m_bAdvised)
            m_pWrapper->Advise(&CEncoderOutputDlg::OnDeviceEvent, this);
        m_bAdvised = true;
    } else if (m_kind.needsWrapper) {
        return FALSE;
    }
    if (!m_enumerator)
        CreateDeviceEnumerator(m_enumerator.put());
    IUnknown* kept = endpoint ? endpoint : device;
    kept->AddRef();
    m_kept = CComRef<IUnknown>(kept);
    m_bKeptEndpoint = endpoint != nullptr;
    return TRUE;
}

BOOL CEncoderOutputDlg::Open(CWnd* parent)
{
    return OpenModeless(*this, m_kind.templateId, parent);
}

// With nothing selected, -1 comes out as 0xFFFFFFFF.
BOOL CEncoderOutputDlg::GetSelection(DWORD* selection)
{
    if (!selection)
        return FALSE;
    *selection = DWORD(m_hWnd ? m_list.GetCurSel() : m_nSelection);
    return TRUE;
}

void CEncoderOutputDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, m_kind.logo, m_logo);
    DDX_Control(dx, m_kind.list, m_list);
    DDX_Control(dx, m_kind.label, m_label);
    DDX_Control(dx, m_kind.status, m_status);
}

BOOL CEncoderOutputDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!m_enumerator)
        ShowLogo(&m_logo, m_logoBitmap, LogoModule(), m_kind.logoBitmap);
    // Source 0 cannot equal m_hWnd, so this refresh fails only when the refill does; the dialog
    // then stays up without notifications or hidden window.
    if (!UpdateControls(0, 0))
        return TRUE;
    m_notifications.Start(m_enumerator.get(), m_hWnd);
    if (!m_pCallbackWnd) {
        m_pCallbackWnd = m_kind.makeCallbackWnd(this);
        m_pCallbackWnd->CreateHidden();
    }
    return TRUE;
}

BOOL CEncoderOutputDlg::DestroyWindow()
{
    DestroyCallbackWnd(m_pCallbackWnd);
    return CDialog::DestroyWindow();
}

void CEncoderOutputDlg::OnDestroy()
{
    // The notification client goes with the window, however it goes (with the sheet too,
    // without DestroyWindow), so that the next window registers one of its own.
    m_notifications.Stop();
    // The logo goes with the window that shows it; the next window loads its own.
    m_logoBitmap.DeleteObject();
    CDialog::OnDestroy();
}

void CEncoderOutputDlg::OnOK()
{
    CDialog::OnOK();
}

LRESULT CEncoderOutputDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // 0 until a hidden window of the class has registered the message: WM_NULL is none.
    if (message == *m_kind.monitorStatusMsg && message != 0)
        UpdateControls(wParam, lParam);
    return CDialog::WindowProc(message, wParam, lParam);
}

EncoderOutputView CEncoderOutputDlg::View()
{
    return {m_label, m_list, m_status, m_kind.outputName, m_kind.encoder};
}

BOOL CEncoderOutputDlg::UpdateControls(WPARAM source, LPARAM)
{
    if (!m_hWnd || reinterpret_cast<HWND>(source) == m_hWnd)
        return FALSE;
    if (!RefillEncoderOutputs(View(), m_pEncoder, &m_nSelection, [this](BOOL monitoring) {
            if (monitoring)
                UpdateStatusText();
        }))
        return FALSE;
    OnRefreshed();
    return TRUE;
}

void CEncoderOutputDlg::UpdateStatusText()
{
    // Only an endpoint is passed on; a kept device goes in as null.
    m_status.SetWindowText(
        EncoderStatusText(m_enumerator.get(), m_bKeptEndpoint ? m_kept.get() : nullptr, m_kind.statusStrings));
}

LRESULT CEncoderOutputDlg::OnStatusText(WPARAM, LPARAM)
{
    UpdateStatusText();
    return 0;
}

LRESULT CEncoderOutputDlg::OnRefresh(WPARAM source, LPARAM value)
{
    return UpdateControls(source, value);
}

void CEncoderOutputDlg::OnSelChange()
{
    if (!m_pEncoder)
        return;
    // Where the dialog's encoder runs now, on whichever outputs.
    std::vector<int> encoding = EncodingOutputs(*m_pEncoder, m_kind.encoder);
    int selection = m_list.GetCurSel();
    if (encoding == std::vector<int>{selection})
        return;
    // The encoding moves: off where it runs first (in device mode nothing else switches it
    // off there), then on the output chosen. An output that does not go off keeps it.
    if (!encoding.empty() &&
        SwitchEncodingOff(*m_pEncoder, encoding.front(), m_kind.encoder, m_hWnd) != ENCODER_SWITCHED)
        return;
    if (m_pEncoder->SetEncoder(selection, m_kind.encoder, m_hWnd) == ENCODER_SWITCHED) {
        m_nSelection = selection;
        return;
    }
    // Refused: the output that was encoding takes the stream back.
    if (!encoding.empty()) {
        m_pEncoder->SetEncoder(encoding.front(), m_kind.encoder, m_hWnd);
        m_status.SetWindowText(L"");
    }
}

LRESULT CEncoderOutputDlg::OnEndpointChange(WPARAM id, LPARAM)
{
    // wParam carries a pointer to the endpoint's id string; a null or empty id is dropped.
    CString endpoint = id ? reinterpret_cast<LPCWSTR>(id) : L"";
    if (endpoint.IsEmpty())
        return 0;
    if (EndpointChangeConcernsEncoding(m_enumerator.get(), endpoint))
        UpdateControls(0, 0);
    return 1;
}

LRESULT CEncoderOutputDlg::OnEndpointPropertyChange(WPARAM, LPARAM)
{
    return 1;
}

HRESULT WINAPI CEncoderOutputDlg::OnDeviceEvent(DWORD eventId, DWORD, DWORD value, void* context)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (!context)
        return E_FAIL;
    auto* dialog = static_cast<CEncoderOutputDlg*>(context);
    HWND window = dialog->GetSafeHwnd();
    // Posted and not called directly, so that the refresh runs on the window's own thread,
    // whichever thread delivers the event.
    if (window && (IsMonitorStatusEvent(eventId, value) || eventId == dialog->m_kind.refreshEvent))
        ::PostMessageW(window, dialog->m_kind.refreshMessage, 0, 0);
    return S_OK;
}
