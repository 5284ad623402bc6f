#include "pages/DTSNeoPCDlg.h"

#include <mmreg.h>
#include <shellapi.h>

#include "device/coreaudio/EndpointProperty.h"
#include "device/moxel/MoxelEndpoint.h"
#include "device/moxel/MoxelIds.h"
#include "device/moxel/MoxelSpdif.h"
#include "device/moxel/MoxelTHX.h"
#include "host/Launchers.h"
#include "pages/common/Logo.h"
#include "pages/common/ModelessDialog.h"
#include "resources/resource.h"

namespace {

// The rates of the S/PDIF output's mode codes 0 to 9.
const DWORD kSpdifOutRates[] = {11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000, 96000, 192000};
// The rates of the S/PDIF input's rate codes 0 to 4.
const DWORD kSpdifInRates[] = {22050, 44100, 48000, 96000, 192000};
// Neo:PC lists no more codes than this.
const UINT kMaxNeoPCCodes = 128;
// What the engine's device format holds: a WAVEFORMATEXTENSIBLE.
const ULONG kDeviceFormatSize = 40;
// RateFromEndpoint accepts a blob of exactly 40 bytes and reads the rate through a cast, so both
// layout facts are checked at compile time. The rate sits at byte 4, after two 16-bit fields.
static_assert(sizeof(WAVEFORMATEXTENSIBLE) == kDeviceFormatSize, "the device format's size");
static_assert(offsetof(WAVEFORMATEX, nSamplesPerSec) == 4, "the rate's place in the device format");

const int kModeControls[] = {IDC_NEOPC_ENABLE, IDC_NEOPC_MODE1, IDC_NEOPC_MODE0, IDC_NEOPC_LEVEL};
const int kLevelLabels[] = {IDC_NEOPC_LEVEL_LOW, IDC_NEOPC_LEVEL_HIGH};
const int kAllControls[] = {IDC_NEOPC_ENABLE, IDC_NEOPC_MODE1,     IDC_NEOPC_MODE0,
                            IDC_NEOPC_LEVEL,  IDC_NEOPC_LEVEL_LOW, IDC_NEOPC_LEVEL_HIGH};
const int kModeAndLevel[] = {IDC_NEOPC_MODE1, IDC_NEOPC_MODE0, IDC_NEOPC_LEVEL, IDC_NEOPC_LEVEL_LOW,
                             IDC_NEOPC_LEVEL_HIGH};
const int kLevel[] = {IDC_NEOPC_LEVEL, IDC_NEOPC_LEVEL_HIGH, IDC_NEOPC_LEVEL_LOW};

// Takes the length from the array's type, so a list can grow without a second edit, and passing a
// plain pointer fails to compile.
template <size_t N>
constexpr int Count(const int (&)[N])
{
    return static_cast<int>(N);
}

bool SameKey(const PROPERTYKEY& a, const PROPERTYKEY& b)
{
    return IsEqualGUID(a.fmtid, b.fmtid) && a.pid == b.pid;
}

} // namespace

IMPLEMENT_DYNAMIC(CDTSNeoPCDlg, CDialog)

BEGIN_MESSAGE_MAP(CDTSNeoPCDlg, CDialog)
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_NEOPC_ENABLE, OnEnable)
    ON_BN_CLICKED(IDC_NEOPC_MODE1, OnSelectMode1)
    ON_BN_CLICKED(IDC_NEOPC_MODE0, OnSelectMode0)
    ON_BN_CLICKED(IDC_NEOPC_CONTROL_PANEL, OnSoundControlPanel)
    ON_BN_CLICKED(IDC_NEOPC_OK, OnOK)
    ON_WM_HSCROLL()
    ON_MESSAGE(WM_ENDPOINT_ADDED, OnEndpointChange)
    ON_MESSAGE(WM_ENDPOINT_REMOVED, OnEndpointChange)
    ON_MESSAGE(WM_ENDPOINT_STATE_CHANGED, OnEndpointChange)
    ON_MESSAGE(WM_ENDPOINT_PROPERTY_CHANGED, OnEndpointPropertyChange)
    ON_MESSAGE(WM_NEOPC_REFRESH, OnRefresh)
    ON_MESSAGE(WM_NEOPC_LEVEL_CHANGED, OnLevelChanged)
END_MESSAGE_MAP()

CDTSNeoPCDlg::CDTSNeoPCDlg(CWnd* parent) : CDialog(IDD_DTS_NEOPC, parent)
{
}

// The notification client stops before the enumerator it was registered with is released, and the
// wrappers are deleted before the device and endpoint they were attached to. Objects that Init
// never made are NULL, which delete accepts.
CDTSNeoPCDlg::~CDTSNeoPCDlg()
{
    m_notifications.Stop();
    m_enumerator.Reset();
    delete m_pEncoder;
    m_pEncoder = nullptr;
    delete m_pNeoPC;
    m_pNeoPC = nullptr;
    delete m_pUpmix;
    m_pUpmix = nullptr;
    m_neoPCEndpoint.Reset();
    m_neoPCDevice.Reset();
    m_events.Stop();
}

BOOL CDTSNeoPCDlg::Init(IUnknown* device, IUnknown* endpoint)
{
    if (!device && !endpoint)
        return FALSE;

    if (!m_enumerator)
        CreateDeviceEnumerator(m_enumerator.put());
    // Without Core Audio the monitoring status arrives as an event of the maker's device
    // enumerator; one source serves every opening.
    if (!m_enumerator && !m_events.Started())
        m_events.Start(&CDTSNeoPCDlg::OnDeviceEvent, this);

    // The encoder model is made once and kept, but it gets the devices again at every opening, as
    // these may differ from the last ones.
    if (!m_pEncoder)
        m_pEncoder = new CEncoder;
    if (!m_pEncoder->SetDevices(device, endpoint) || m_pEncoder->Init(ENCODER_DTSI) == 0)
        return FALSE;

    IUnknown* neoPCDevice = nullptr;
    IUnknown* neoPCEndpoint = nullptr;
    if (!m_pEncoder->GetNeoPCDevices(&neoPCDevice, &neoPCEndpoint))
        return FALSE;
    // One reference each, whatever the openings before handed out.
    m_neoPCDevice = CComRef<IUnknown>(neoPCDevice);
    m_neoPCEndpoint = CComRef<IUnknown>(neoPCEndpoint);

    if (!m_pUpmix)
        m_pUpmix = new CMoxelUpmix;
    if (!m_pUpmix->Attach(m_neoPCDevice.get(), m_neoPCEndpoint.get()))
        return FALSE;

    // A mode found at an earlier opening stays, with its index and its subscriptions. Going on
    // would search again and advise the same events a second time.
    if (m_pNeoPC)
        return TRUE;

    CMoxelDTSNeoPC* candidate = new CMoxelDTSNeoPC;
    // Walks the upmix list until it ends or a mode accepts the candidate wrapper. If modes 0 and 1
    // are refused and mode 2 attaches, m_nNeoPCMode becomes 2, the number later given to
    // SetCurrentMode and compared with GetCurrentMode. GetType serves only as a test that the mode
    // answers; its value is not used.
    for (UINT index = 0;; ++index) {
        IUnknown* object = nullptr;
        if (FAILED(m_pUpmix->EnumMode(index, &object)) || !object)
            break;
        CComRef<IUnknown> mode(object);
        DWORD type = 0;
        if (FAILED(static_cast<IMoxelUpmixMode*>(mode.get())->GetType(&type)) || !candidate->AttachMode(mode.get()))
            continue;
        m_pNeoPC = candidate;
        m_pNeoPC->Advise(&CDTSNeoPCDlg::OnDeviceEvent, this);
        m_pUpmix->Advise(&CDTSNeoPCDlg::OnDeviceEvent, this);
        m_nNeoPCMode = static_cast<int>(index);
        return TRUE;
    }
    // m_pNeoPC stays NULL here, so the next Init searches the list again.
    delete candidate;
    return TRUE;
}

BOOL CDTSNeoPCDlg::Open(CWnd* parent)
{
    return OpenModeless(*this, IDD_DTS_NEOPC, parent);
}

void CDTSNeoPCDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_NEOPC_ENABLE, m_enable);
    DDX_Control(dx, IDC_NEOPC_MODE1, m_mode1);
    DDX_Control(dx, IDC_NEOPC_MODE0, m_mode0);
    DDX_Control(dx, IDC_NEOPC_LEVEL, m_level);
    DDX_Control(dx, IDC_NEOPC_NOTICE, m_notice);
    DDX_Control(dx, IDC_NEOPC_CONTROL_PANEL, m_controlPanel);
    DDX_Control(dx, IDC_NEOPC_LEVEL_LOW, m_levelLow);
    DDX_Control(dx, IDC_NEOPC_LEVEL_HIGH, m_levelHigh);
    DDX_Control(dx, IDC_NEOPC_LOGO, m_logo);
}

BOOL CDTSNeoPCDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!m_enumerator && LogoModule())
        ShowLogo(&m_logo, m_logoBitmap, LogoModule(), IDB_NEOPC_LOGO);
    // The zero source is not this window's handle, so the refresh is not skipped. Without a Neo:PC
    // mode the answer is 0 and no notifications are registered, as no change of rate could enable
    // anything.
    if (UpdateControls(0, 0) && m_enumerator)
        m_notifications.Start(m_enumerator.get(), m_hWnd);
    return TRUE;
}

BOOL CDTSNeoPCDlg::DestroyWindow()
{
    // Stopped while the window still exists, because the client was given its handle as the
    // target.
    m_notifications.Stop();
    return CDialog::DestroyWindow();
}

void CDTSNeoPCDlg::OnDestroy()
{
    // The window may also go with its owner, without DestroyWindow: its notification
    // client goes with it, so that the next window registers one of its own.
    m_notifications.Stop();
    // The logo goes with the window that shows it; the next window loads its own.
    m_logoBitmap.DeleteObject();
    CDialog::OnDestroy();
}

void CDTSNeoPCDlg::OnOK()
{
    // For a modeless dialog the CDialog handler only hides the window. It still exists afterwards
    // and takes messages until Open or DestroyWindow removes it.
    CDialog::OnOK();
}

void CDTSNeoPCDlg::EnableControls(const int* ids, int count, BOOL enable)
{
    for (int i = 0; i < count; ++i)
        if (CWnd* control = GetDlgItem(ids[i]))
            control->EnableWindow(enable);
}

// ---- The rate ----

DWORD CDTSNeoPCDlg::GetCurrentSampleRate()
{
    // A device takes precedence over the endpoint, and its answer is final: if its rate cannot be
    // read the result is 0, without a second try through Core Audio.
    if (m_neoPCDevice)
        return RateFromDevice();
    if (m_neoPCEndpoint)
        return RateFromEndpoint();
    return 0;
}

DWORD CDTSNeoPCDlg::RateFromDevice()
{
    CMoxelSpdif spdif;
    // Attaching decides the route. Once it succeeds the S/PDIF input is not consulted, even if the
    // output gives no rate. The wrapper can detach right after GetOutput, since the output is held
    // by a reference of its own.
    if (spdif.Attach(m_neoPCDevice.get(), nullptr)) {
        IUnknown* object = nullptr;
        HRESULT hr = spdif.GetOutput(0, &object);
        spdif.Detach();
        CComRef<IUnknown> output(object);
        if (FAILED(hr) || !output)
            return 0;
        // The rate of the last code listed. The list ends at the first answer other than
        // S_OK: the output answers S_FALSE past its last code.
        DWORD rate = 0;
        // With codes 6 and then 7 listed, rate goes from 44100 to 48000 and 48000 is returned. A
        // code of 10 or more has no table entry and leaves the rate as it was. The test is against
        // S_OK because S_FALSE counts as success, and FAILED would not see the end of the list.
        for (DWORD index = 0;; ++index) {
            DWORD code = 0;
            if (static_cast<IMoxelSpdifOut*>(output.get())->EnumMode(index, &code) != S_OK)
                break;
            if (code < ARRAYSIZE(kSpdifOutRates))
                rate = kSpdifOutRates[code];
        }
        return rate;
    }
    IUnknown* found = nullptr;
    if (!MoxelFindFeature(m_neoPCDevice.get(), nullptr, IID_IMoxelSpdifInRate, MoxelPattern::B, MoxelNullRule::Refuse,
                          &found))
        return 0;
    CComRef<IUnknown> input(found);
    DWORD code = 0;
    static_cast<IMoxelSpdifInRate*>(input.get())->GetRate(&code);
    // Code 2 gives 48000; a code of 5 or more lies past the table and gives 0.
    return code < ARRAYSIZE(kSpdifInRates) ? kSpdifInRates[code] : 0;
}

DWORD CDTSNeoPCDlg::RateFromEndpoint()
{
    CString id = NeoPCEndpointId();
    if (id.IsEmpty() || !m_enumerator)
        return 0;
    CComRef<IMMDevice> device;
    if (FAILED(m_enumerator->GetDevice(id, device.put())) || !device)
        return 0;
    CComRef<IPropertyStore> store;
    if (FAILED(device->OpenPropertyStore(STGM_READ, store.put())) || !store)
        return 0;
    CPropVariant value;
    if (FAILED(store->GetValue(kPKeyAudioEngineDeviceFormat, value.put())))
        return 0;
    const PROPVARIANT& format = value.get();
    // The type is tested before the blob fields of the union are read. A shorter format, such as a
    // bare WAVEFORMATEX of 18 bytes, is refused and the rate counts as unknown.
    if (format.vt != VT_BLOB || format.blob.cbSize != kDeviceFormatSize || !format.blob.pBlobData)
        return 0;
    return reinterpret_cast<const WAVEFORMATEX*>(format.blob.pBlobData)->nSamplesPerSec;
}

// Needs m_pNeoPC, which UpdateControls checks first. Only 44100 and 48000 can match, and only when
// the mode lists them, so an unknown rate of 0 or one of 96000 ends in the notice. The limit on
// the index stops the loop even if the device never reports the end of its list.
bool CDTSNeoPCDlg::RateSupported(DWORD rate)
{
    for (UINT index = 0; index < kMaxNeoPCCodes; ++index) {
        DWORD code = 2;
        if (FAILED(m_pNeoPC->EnumSampleRate(index, &code)))
            break;
        if ((code == MOXEL_NEOPC_RATE_44100 && rate == 44100) || (code == MOXEL_NEOPC_RATE_48000 && rate == 48000))
            return true;
    }
    return false;
}

// ---- The refresh ----

int CDTSNeoPCDlg::UpdateControls(WPARAM source, LPARAM)
{
    if (!m_hWnd || reinterpret_cast<HWND>(source) == m_hWnd)
        return 0;
    DWORD rate = GetCurrentSampleRate();
    if (!m_pNeoPC) {
        EnableControls(kModeControls, Count(kModeControls), FALSE);
        m_notice.ShowWindow(SW_HIDE);
        m_controlPanel.ShowWindow(SW_HIDE);
        EnableControls(kLevelLabels, Count(kLevelLabels), FALSE);
        return 0;
    }
    // Answers 1 although the controls are disabled: OnInitDialog then still registers for
    // notifications, and a later change of the endpoint's format can bring the controls back.
    if (!RateSupported(rate)) {
        CString notice;
        notice.LoadString(IDS_NEOPC_RATE_UNSUPPORTED);
        m_notice.SetWindowText(notice);
        m_notice.ShowWindow(SW_SHOW);
        m_controlPanel.ShowWindow(SW_SHOW);
        EnableControls(kAllControls, Count(kAllControls), FALSE);
        return 1;
    }

    // Neo:PC is for an output that encodes DTS Interactive.
    BOOL encoding = FALSE;
    DWORD flags = 0;
    BOOL monitoring = FALSE;
    // Outputs are asked in turn until the model has no more. The flags are a bit mask, so an
    // output counts when the DTS Interactive bit is set, whatever other bits are.
    for (int output = 0; m_pEncoder && m_pEncoder->GetEncoderState(output, &flags, &monitoring); ++output) {
        if (flags & ENCODER_DTSI) {
            encoding = TRUE;
            break;
        }
    }
    m_enable.EnableWindow(encoding);
    m_notice.ShowWindow(SW_HIDE);
    m_controlPanel.ShowWindow(SW_HIDE);
    // Everything below the check box starts disabled, and the steps that follow enable only what
    // the device reports as available.
    EnableControls(kModeAndLevel, Count(kModeAndLevel), FALSE);

    BOOL on = FALSE;
    if (SUCCEEDED(m_pUpmix->IsEnabled(&on))) {
        DWORD current = 0;
        // Upmixing may be on in some other mode. With Neo:PC at index 2 and current mode 1 the box
        // is unchecked, and it is checked only when both are 2. If IsEnabled fails, the box keeps
        // its state.
        bool neoPC = on && SUCCEEDED(m_pUpmix->GetCurrentMode(&current)) && current == DWORD(m_nNeoPCMode);
        m_enable.SetCheck(neoPC ? BST_CHECKED : BST_UNCHECKED);
    }
    if (m_enable.GetCheck() != BST_CHECKED)
        return 1;

    for (UINT index = 0; index < kMaxNeoPCCodes; ++index) {
        // Starts at 2, which is neither mode, so a call that succeeds without writing a code
        // enables no radio.
        DWORD code = 2;
        if (FAILED(m_pNeoPC->EnumMode(index, &code)))
            break;
        if (code == 0)
            m_mode0.EnableWindow(TRUE);
        else if (code == 1)
            m_mode1.EnableWindow(TRUE);
    }
    // A mode that cannot be read is shown like any mode other than 0: the mode 1 radio is checked
    // and the level disabled, since the level belongs to mode 0.
    DWORD mode = 0;
    if (SUCCEEDED(m_pNeoPC->GetMode(&mode)) && mode == 0) {
        m_mode1.SetCheck(BST_UNCHECKED);
        m_mode0.SetCheck(BST_CHECKED);
        UpdateLevelSlider();
    } else {
        m_mode1.SetCheck(BST_CHECKED);
        m_mode0.SetCheck(BST_UNCHECKED);
        EnableControls(kLevel, Count(kLevel), FALSE);
    }
    return 1;
}

void CDTSNeoPCDlg::UpdateLevelSlider()
{
    if (!m_pNeoPC)
        return;
    int minimum = 0, maximum = 0, level = 0;
    if (SUCCEEDED(m_pNeoPC->GetLevelRange(&minimum, &maximum)) && SUCCEEDED(m_pNeoPC->GetLevel(&level))) {
        m_level.EnableWindow(TRUE);
        // The range must be set before the position, because the slider clamps a position to the
        // range it has at that moment. With an old range of 0 to 10, a level of 50 would end up at
        // 10.
        m_level.SetRange(minimum, maximum, FALSE);
        m_level.SetPos(level);
        EnableControls(kLevelLabels, Count(kLevelLabels), TRUE);
    } else {
        EnableControls(kLevel, Count(kLevel), FALSE);
    }
}

LRESULT CDTSNeoPCDlg::OnRefresh(WPARAM source, LPARAM value)
{
    return UpdateControls(source, value);
}

LRESULT CDTSNeoPCDlg::OnLevelChanged(WPARAM, LPARAM)
{
    UpdateLevelSlider();
    return 0;
}

// ---- The user's changes ----

void CDTSNeoPCDlg::OnEnable()
{
    if (!m_pUpmix)
        return;
    // The controls follow from the device event that the change brings.
    if (m_enable.GetCheck() == BST_CHECKED) {
        // The mode is selected before upmixing is switched on, so that it does not start in
        // whatever mode was current before.
        m_pUpmix->SetCurrentMode(DWORD(m_nNeoPCMode));
        m_pUpmix->SetEnabled(TRUE);
        // Neo:PC and the THX surround effect do not play together.
        CMoxelTHXPanora panora;
        if (panora.Attach(m_neoPCDevice.get(), m_neoPCEndpoint.get()))
            panora.SetEnabled(FALSE);
    } else {
        // Only the upmix is switched off: the selected mode stays, and the THX effect is not
        // switched back on.
        m_pUpmix->SetEnabled(FALSE);
    }
}

void CDTSNeoPCDlg::OnSelectMode1()
{
    // The device is written first, and the radios follow only if it accepts, so a refused change
    // does not alter them here.
    if (!m_pNeoPC || FAILED(m_pNeoPC->SetMode(1)))
        return;
    m_mode1.SetCheck(BST_CHECKED);
    m_mode0.SetCheck(BST_UNCHECKED);
    m_level.EnableWindow(FALSE);
}

void CDTSNeoPCDlg::OnSelectMode0()
{
    if (!m_pNeoPC || FAILED(m_pNeoPC->SetMode(0)))
        return;
    m_mode1.SetCheck(BST_UNCHECKED);
    m_mode0.SetCheck(BST_CHECKED);
    UpdateLevelSlider();
}

void CDTSNeoPCDlg::OnHScroll(UINT code, UINT pos, CScrollBar* bar)
{
    if (!m_pNeoPC)
        return;
    // Reads the slider itself, since pos carries a position only for the thumb messages and not
    // for arrow keys or clicks on the track. The level is written at every step of a drag, not
    // just at its end.
    m_pNeoPC->SetLevel(m_level.GetPos());
    CDialog::OnHScroll(code, pos, bar);
}

void CDTSNeoPCDlg::OnSoundControlPanel()
{
    INT_PTR result = reinterpret_cast<INT_PTR>(
        ShellStart(m_hWnd, L"Rundll32.exe", L"shell32.dll,Control_RunDLL mmsys.cpl,,0", nullptr));
    // Follows the ShellExecute convention, where values above 32 mean success. Error 2, file not
    // found, gets the general text; 0 and SE_ERR_OOM get the memory text, and SE_ERR_DLLNOTFOUND,
    // which is 32 itself, the library text.
    if (result > 32)
        return;
    UINT text = IDS_ENCODER_FAILED;
    if (result == 0 || result == SE_ERR_OOM)
        text = IDS_ENCODER_NO_MEMORY;
    else if (result == SE_ERR_DLLNOTFOUND)
        text = IDS_ENCODER_NO_LIBRARY;
    CString message, caption;
    message.LoadString(text);
    caption.LoadString(IDS_NEOPC_PANEL_CAPTION);
    MessageBox(message, caption, MB_ICONEXCLAMATION);
}

// ---- What the device and Core Audio report ----

HRESULT WINAPI CDTSNeoPCDlg::OnDeviceEvent(DWORD eventId, DWORD code, DWORD, void* context)
{
    // The call comes from outside MFC, so the module's own state must be set before MFC is used.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (!context)
        return E_FAIL;
    // The handle is read once and may be NULL between openings, since the subscriptions outlast
    // the window. Posting returns at once, so the device's thread does not wait for the controls.
    HWND window = static_cast<CDTSNeoPCDlg*>(context)->GetSafeHwnd();
    if (eventId == MOXEL_EVENT_UPMIX && code == MOXEL_CODE_NEOPC_LEVEL) {
        if (window)
            ::PostMessageW(window, WM_NEOPC_LEVEL_CHANGED, 0, 0);
        return S_OK;
    }
    if (!window)
        return E_FAIL;
    ::PostMessageW(window, WM_NEOPC_REFRESH, 0, 0);
    return S_OK;
}

CString CDTSNeoPCDlg::NeoPCEndpointId() const
{
    CTaskMem<WCHAR> id;
    if (!CMoxelEndpoint::GetEndpointId(m_neoPCEndpoint.get(), id.put()) || !id.get())
        return CString();
    return CString(id.get());
}

LRESULT CDTSNeoPCDlg::OnEndpointChange(WPARAM id, LPARAM)
{
    LPCWSTR changed = reinterpret_cast<LPCWSTR>(id);
    // An empty id has to be dropped here: NeoPCEndpointId also answers with an empty string on
    // failure, and the two would compare equal and cause a refresh.
    if (!changed || !*changed || !m_neoPCEndpoint)
        return 0;
    if (NeoPCEndpointId().CompareNoCase(changed) == 0)
        UpdateControls(0, 0);
    return 1;
}

LRESULT CDTSNeoPCDlg::OnEndpointPropertyChange(WPARAM id, LPARAM key)
{
    LPCWSTR changed = reinterpret_cast<LPCWSTR>(id);
    const auto* property = reinterpret_cast<const PROPERTYKEY*>(key);
    // Of the endpoint's properties only the device format matters, as RateFromEndpoint takes the
    // rate from it. Other keys are dropped before the id is fetched.
    if (!changed || !*changed || !property || !m_neoPCEndpoint || !SameKey(*property, kPKeyAudioEngineDeviceFormat))
        return 0;
    if (NeoPCEndpointId().CompareNoCase(changed) == 0)
        UpdateControls(0, 0);
    return 1;
}
