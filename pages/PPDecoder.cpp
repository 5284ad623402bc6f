#include "pages/PPDecoder.h"

#include <windowsx.h>

#include "device/moxel/MoxelIds.h"
#include "device/moxel/MoxelSpdif.h"
#include "device/moxel/MoxelSpdifIn.h"
#include "pages/AboutDD.h"
#include "pages/AboutDTS.h"
#include "pages/common/Logo.h"
#include "pages/common/PageHelp.h"
#include "resources/resource.h"

namespace {

// Where the reduced form moves the map-mode button, and by how much the rest moves up,
// when the template lacks the switch or the button (pixels of the page's client area).
const int kDefaultSwitchTop = 24;
const int kDefaultShift = 55;

// Each device event the page follows, and the page message it posts. A switch event posts
// the on or the off message by its value, without the code.
const struct {
    DWORD eventId;
    DWORD code;
    UINT message;  // 0: a switch event
} kEventMessages[] = {
    {MOXEL_EVENT_DOLBY, MOXEL_CODE_DOLBY_SWITCH, 0},
    {MOXEL_EVENT_DOLBY, MOXEL_CODE_DOLBY_SETTING1, CPPDecoder::WM_DOLBY_SETTING_CHANGED},
    {MOXEL_EVENT_DOLBY, MOXEL_CODE_DOLBY_SETTING2, CPPDecoder::WM_DOLBY_SETTING_CHANGED},
    {MOXEL_EVENT_DOLBY, MOXEL_CODE_DOLBY_SETTING3, CPPDecoder::WM_DOLBY_SETTING_CHANGED},
    {MOXEL_EVENT_DOLBY, MOXEL_CODE_DOLBY_BOOST, CPPDecoder::WM_DOLBY_SETTING_CHANGED},
    {MOXEL_EVENT_DOLBY, MOXEL_CODE_DOLBY_MAP_MODE, CPPDecoder::WM_MAP_MODE_CHANGED},
    {MOXEL_EVENT_DTS, MOXEL_CODE_DTS_SWITCH, 0},
    {MOXEL_EVENT_DTS, MOXEL_CODE_DTS_SETTING1, CPPDecoder::WM_DTS_SETTING_CHANGED},
    {MOXEL_EVENT_DTS, MOXEL_CODE_DTS_MAP_MODE, CPPDecoder::WM_MAP_MODE_CHANGED},
};

// The callbacks' common part: posts the page message of a followed event of `decoderEvent`.
HRESULT PostDecoderEvent(DWORD decoderEvent, DWORD eventId, DWORD code, DWORD value, void* context)
{
    // The device calls in from outside MFC's own dispatch, so the module state must be set before
    // MFC objects are used.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (!context)
        return E_FAIL;
    HWND page = static_cast<CPPDecoder*>(context)->GetSafeHwnd();
    // Another decoder's event, or one that comes while the page has no window, is dropped as a
    // success.
    if (eventId != decoderEvent || !page)
        return S_OK;
    for (const auto& entry : kEventMessages) {
        if (entry.eventId != eventId || entry.code != code)
            continue;
        if (entry.message == 0) {
            ::PostMessageW(page, value ? CPPDecoder::WM_DECODER_SWITCHED_ON : CPPDecoder::WM_DECODER_SWITCHED_OFF,
                           0, 0);
            return S_OK;
        }
        // The code travels in lParam because one message can serve several codes:
        // WM_DOLBY_SETTING_CHANGED stands for four, and the handler picks the control to refresh
        // by it.
        return HRESULT(::PostMessageW(page, entry.message, 0, LPARAM(code)));
    }
    return S_OK;
}

// The buttons that open the three dialogs, enabled and disabled together; the on and off radios
// are not among them.
const int kSwitchButtons[] = {IDC_DECODER_SMAP, IDC_DECODER_DOLBY, IDC_DECODER_DTS};

} // namespace

IMPLEMENT_DYNCREATE(CPPDecoder, CPropertyPage)

BEGIN_MESSAGE_MAP(CPPDecoder, CPropertyPage)
    ON_BN_CLICKED(IDC_DECODER_ON, OnSwitchOn)
    ON_BN_CLICKED(IDC_DECODER_OFF, OnSwitchOff)
    ON_BN_CLICKED(IDC_DECODER_SMAP, OnMapMode)
    ON_BN_CLICKED(IDC_DECODER_DOLBY, OnDolbySettings)
    ON_BN_CLICKED(IDC_DECODER_DTS, OnDTSSettings)
    ON_WM_SETCURSOR()
    ON_MESSAGE(WM_DOLBY_SETTING_CHANGED, OnDolbySettingChanged)
    ON_MESSAGE(WM_DECODER_SWITCHED_ON, OnSwitchedOn)
    ON_MESSAGE(WM_DECODER_SWITCHED_OFF, OnSwitchedOff)
    ON_MESSAGE(WM_DTS_SETTING_CHANGED, OnDTSSettingChanged)
    ON_MESSAGE(WM_MAP_MODE_CHANGED, OnMapModeChanged)
    ON_COMMAND(ID_HELP, OnHelp)
    ON_COMMAND(ID_DEFAULT_HELP, OnHelp)
    ON_WM_HELPINFO()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CPPDecoder::CPPDecoder() = default;

CPPDecoder::~CPPDecoder()
{
    ReleaseDevices();
}

void CPPDecoder::ReleaseDevices()
{
    m_dolby.Detach();
    m_dts.Detach();
}

BOOL CPPDecoder::Init(IUnknown* device, IUnknown* endpoint)
{
    m_bSpdifInOnly = FALSE;
    // Used here only as a test for null: it decides whether OnInitDialog loads the logos and what
    // the about boxes are told.
    m_pDevice = device;
    BOOL dolby = m_dolby.Attach(device, endpoint);
    BOOL dts = m_dts.Attach(device, endpoint);
    BOOL on = FALSE;
    // What counts is that the decoder answers, not whether it is on. The answer must be exactly
    // S_OK; another success code passes the question on to DTS and then to the S/PDIF input.
    if (dolby && m_dolby.IsEnabled(&on) == S_OK)
        return TRUE;
    if (dts && m_dts.IsEnabled(&on) == S_OK)
        return TRUE;

    // No decoder answers: the page still serves a device with a usable S/PDIF input, for
    // which any successful read of the input's second switch counts.
    CMoxelSpdif spdif;
    CComRef<IUnknown> input;
    if (spdif.Attach(device, endpoint) && SUCCEEDED(spdif.GetInput(0, input.put())) && input) {
        CMoxelSpdifIn in;
        BOOL second = FALSE;
        if (in.Attach(input) && SUCCEEDED(in.GetSetting2(&second)))
            m_bSpdifInOnly = TRUE;
    }
    return m_bSpdifInOnly;
}

void CPPDecoder::DoDataExchange(CDataExchange* dx)
{
    CPropertyPage::DoDataExchange(dx);
    DDX_Control(dx, IDC_DECODER_DOLBY_LOGO, m_dolbyLogo);
    DDX_Control(dx, IDC_DECODER_DTS_LOGO, m_dtsLogo);
}

BOOL CPPDecoder::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    HINSTANCE module = LogoModule();
    if (module && m_pDevice) {
        ShowLogo(&m_dtsLogo, m_dtsBitmap, module, IDB_DTS_ES_LOGO);
        ShowLogo(&m_dolbyLogo, m_dolbyBitmap, module, IDB_DOLBY_EX_LOGO);
    }
    if (m_bSpdifInOnly)
        ShowReducedForm();
    UpdateControls();
    return TRUE;
}

// Turns the full page into the S/PDIF form: the switch disappears, the map-mode button takes its
// place and the logos and their buttons move up by the same distance.
void CPPDecoder::ShowReducedForm()
{
    for (int id : {IDC_DECODER_ON, IDC_DECODER_OFF, IDC_DECODER_LABEL})
        if (CWnd* control = GetDlgItem(id))
            control->ShowWindow(SW_HIDE);
    CString note;
    note.LoadString(IDS_DECODER_SPDIF_ONLY);
    SetDlgItemText(IDC_DECODER_NOTE, note);

    // GetWindowRect answers in screen coordinates, while MoveWindow expects those of the page's
    // client area.
    auto placeOf = [this](CWnd* control) {
        CRect rect;
        control->GetWindowRect(rect);
        ScreenToClient(rect);
        return rect;
    };
    // The switch is hidden by now, but a hidden window still reports its place.
    CWnd* switchOn = GetDlgItem(IDC_DECODER_ON);
    int top = switchOn ? placeOf(switchOn).top : kDefaultSwitchTop;
    int shift = kDefaultShift;
    if (CWnd* mapMode = GetDlgItem(IDC_DECODER_SMAP)) {
        CRect rect = placeOf(mapMode);
        // With the switch at 24 and the button at 79, shift is 55: the button lands at 24 and a
        // logo at 110 moves to 55, so the spacing between them is kept.
        shift = rect.top - top;
        mapMode->MoveWindow(rect.left, top, rect.Width(), rect.Height(), TRUE);
    }
    for (int id : {IDC_DECODER_DOLBY_LOGO, IDC_DECODER_DOLBY, IDC_DECODER_DTS_LOGO, IDC_DECODER_DTS}) {
        if (CWnd* control = GetDlgItem(id)) {
            CRect rect = placeOf(control);
            control->MoveWindow(rect.left, rect.top - shift, rect.Width(), rect.Height(), TRUE);
        }
    }
}

void CPPDecoder::UpdateControls()
{
    if (!GetSafeHwnd())
        return;
    auto hide = [this](int id) {
        if (CWnd* control = GetDlgItem(id))
            control->ShowWindow(SW_HIDE);
    };

    // With neither decoder answering, the switch shows off.
    BOOL on = FALSE;
    if (m_bSpdifInOnly) {
        on = TRUE;
    } else if (m_dolby.IsEnabled(&on) != S_OK) {
        on = FALSE;
        if (m_dts.IsEnabled(&on) != S_OK)
            on = FALSE;
    }
    if (!m_bSpdifInOnly)
        CheckDlgButton(on ? IDC_DECODER_ON : IDC_DECODER_OFF, BST_CHECKED);
    EnableButtons(!on || m_bSpdifInOnly);

    DWORD value = 0;
    if (m_dts.GetSetting1(&value) != S_OK) {
        hide(IDC_DECODER_DTS);
        hide(IDC_DECODER_DTS_LOGO);
    }
    if (m_dolby.GetSetting2(&value) != S_OK) {
        hide(IDC_DECODER_DOLBY);
        ShowLogo(&m_dolbyLogo, m_dolbyBitmap, AfxGetResourceHandle(), IDB_DOLBY_DIGITAL_LOGO);
        BOOL dolbyOn = FALSE;
        if (m_dolby.IsEnabled(&dolbyOn) != S_OK)
            hide(IDC_DECODER_DOLBY_LOGO);
    }
    if (m_dolby.GetSMapMode(&value) != S_OK)
        hide(IDC_DECODER_SMAP);

    m_mapDlg.SetDecoders(&m_dolby, &m_dts);
    m_dolbyDlg.SetDolby(&m_dolby);
    m_dtsDlg.SetDTS(&m_dts);
    m_advises.Advise(m_dolby, &CPPDecoder::OnDolbyEvent, this);
    m_advises.Advise(m_dts, &CPPDecoder::OnDTSEvent, this);
}

void CPPDecoder::OnDestroy()
{
    m_advises.UnadviseAll();
    CPropertyPage::OnDestroy();
}

void CPPDecoder::EnableButtons(BOOL enable)
{
    for (int id : kSwitchButtons)
        if (CWnd* button = GetDlgItem(id))
            button->EnableWindow(enable);
}

// DTS is written only when Dolby does not take the value, the same preference as in Init and
// UpdateControls.
void CPPDecoder::WriteSwitch(BOOL on)
{
    // The device's event updates the page.
    if (m_dolby.SetEnabled(on) != S_OK)
        m_dts.SetEnabled(on);
}

void CPPDecoder::OnSwitchOn()
{
    WriteSwitch(IsDlgButtonChecked(IDC_DECODER_ON) == BST_CHECKED);
}

void CPPDecoder::OnSwitchOff()
{
    // The test is reversed here: with Off checked it yields FALSE, which switches the decoder off.
    WriteSwitch(IsDlgButtonChecked(IDC_DECODER_OFF) != BST_CHECKED);
}

// The modal loop goes on dispatching the page's posted messages, so while the dialog is open
// OnMapModeChanged can refresh it and OnSwitchedOn can close it.
void CPPDecoder::OnMapMode()
{
    m_mapDlg.DoModal();
}

void CPPDecoder::OnDolbySettings()
{
    m_dolbyDlg.DoModal();
}

void CPPDecoder::OnDTSSettings()
{
    m_dtsDlg.DoModal();
}

BOOL CPPDecoder::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT id = LOWORD(wParam);
    // A click on a static control arrives with notification code 0 (STN_CLICKED) in the high word,
    // provided the control has the SS_NOTIFY style.
    if (HIWORD(wParam) == 0 && id == IDC_DECODER_DOLBY_LOGO) {
        CAboutDD about(this);
        DWORD value = 0;
        // The same test as in UpdateControls, so the about box and the page agree on which logo to
        // show.
        about.SetPlainLogo(m_dolby.GetSetting2(&value) != S_OK);
        about.SetDevicePresent(m_pDevice != nullptr);
        about.DoModal();
    } else if (HIWORD(wParam) == 0 && id == IDC_DECODER_DTS_LOGO) {
        CAboutDTS about(this);
        about.SetDevicePresent(m_pDevice != nullptr);
        about.DoModal();
    }
    // Passed on in every case, since the base class dispatches the message map's button and help
    // commands from here.
    return CPropertyPage::OnCommand(wParam, lParam);
}

BOOL CPPDecoder::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message)
{
    DWORD pos = GetMessagePos();
    // The position is in screen coordinates and must be read as signed: left of the primary
    // monitor, a low word of 0xFFF6 means -10, not 65526.
    POINT point = {GET_X_LPARAM(pos), GET_Y_LPARAM(pos)};
    for (int id : {IDC_DECODER_DOLBY_LOGO, IDC_DECODER_DTS_LOGO}) {
        CWnd* logo = GetDlgItem(id);
        // A logo that UpdateControls has hidden must not show the hand.
        if (!logo || !logo->IsWindowVisible())
            continue;
        CRect rect;
        logo->GetClientRect(rect);
        logo->ClientToScreen(rect);
        if (PtInRect(rect, point)) {
            ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
            // TRUE ends the handling; the default would set the cursor again.
            return TRUE;
        }
    }
    return CPropertyPage::OnSetCursor(wnd, hitTest, message);
}

LRESULT CPPDecoder::OnDolbySettingChanged(WPARAM, LPARAM code)
{
    // A closed dialog has no controls to refresh, so the event is dropped.
    if (!GetSafeHwnd() || !m_dolbyDlg.GetSafeHwnd())
        return 0;
    switch (DWORD(code)) {
    case MOXEL_CODE_DOLBY_SETTING1: m_dolbyDlg.UpdateSetting1(); break;
    case MOXEL_CODE_DOLBY_SETTING2: m_dolbyDlg.UpdateSetting2(); break;
    case MOXEL_CODE_DOLBY_SETTING3: m_dolbyDlg.UpdateSetting3(); break;
    case MOXEL_CODE_DOLBY_BOOST: m_dolbyDlg.UpdateBoost(); break;
    default: break;
    }
    return 0;
}

LRESULT CPPDecoder::OnSwitchedOn(WPARAM, LPARAM)
{
    if (!GetSafeHwnd())
        return 0;
    // CheckDlgButton changes only the button it names, so both radios are set to keep exactly one
    // checked.
    CheckDlgButton(IDC_DECODER_OFF, BST_UNCHECKED);
    CheckDlgButton(IDC_DECODER_ON, BST_CHECKED);
    EnableButtons(FALSE);
    // A dialog opened before the switch went on must not stay usable while the button that opens
    // it is disabled.
    CloseSubDialogs();
    return 0;
}

LRESULT CPPDecoder::OnSwitchedOff(WPARAM, LPARAM)
{
    if (!GetSafeHwnd())
        return 0;
    CheckDlgButton(IDC_DECODER_ON, BST_UNCHECKED);
    CheckDlgButton(IDC_DECODER_OFF, BST_CHECKED);
    EnableButtons(TRUE);
    return 0;
}

LRESULT CPPDecoder::OnDTSSettingChanged(WPARAM, LPARAM code)
{
    if (GetSafeHwnd() && m_dtsDlg.GetSafeHwnd() && DWORD(code) == MOXEL_CODE_DTS_SETTING1)
        m_dtsDlg.UpdateSetting1();
    return 0;
}

LRESULT CPPDecoder::OnMapModeChanged(WPARAM, LPARAM code)
{
    // Both decoders' map-mode codes lead to the one dialog, which was given both wrappers.
    if (GetSafeHwnd() && m_mapDlg.GetSafeHwnd() &&
        (DWORD(code) == MOXEL_CODE_DOLBY_MAP_MODE || DWORD(code) == MOXEL_CODE_DTS_MAP_MODE))
        m_mapDlg.UpdateRadios();
    return 0;
}

// Posting WM_CLOSE lets each dialog end its own modal loop by the normal cancel path, after the
// current handler has returned. Dialogs that are not open are skipped.
void CPPDecoder::CloseSubDialogs()
{
    for (CDialog* dialog : {static_cast<CDialog*>(&m_mapDlg), static_cast<CDialog*>(&m_dolbyDlg),
                            static_cast<CDialog*>(&m_dtsDlg)})
        if (dialog->GetSafeHwnd())
            dialog->PostMessage(WM_CLOSE);
}

// Each callback names its own event, so PostDecoderEvent ignores the other decoder's.
HRESULT WINAPI CPPDecoder::OnDolbyEvent(DWORD eventId, DWORD code, DWORD value, void* context)
{
    return PostDecoderEvent(MOXEL_EVENT_DOLBY, eventId, code, value, context);
}

HRESULT WINAPI CPPDecoder::OnDTSEvent(DWORD eventId, DWORD code, DWORD value, void* context)
{
    return PostDecoderEvent(MOXEL_EVENT_DTS, eventId, code, value, context);
}

void CPPDecoder::OnHelp()
{
    ForwardHelpCommand(*this);
}

BOOL CPPDecoder::OnHelpInfo(HELPINFO*)
{
    PostHelpToSheet(*this);
    return TRUE;
}
