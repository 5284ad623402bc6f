/*
 * Shows the HDMI switch, the input and output mode lists and the settings button, and writes each
 * user change straight to the device. UpdateControls reads the main switch into m_bHdmiOff, then
 * calls UpdateInput and UpdateOutput, which depend on that flag and create their wrappers on first
 * success. Device events enter through OnDeviceEvent on a foreign thread, travel as a posted
 * message and reach the matching update method through OnDeviceChanged. The page owns the wrappers
 * and the dialog object, and the destructor releases them.
 */
#include "pages/PPHDMI.h"

#include <utility>

#include "device/moxel/MoxelIds.h"
#include "pages/common/PageHelp.h"
#include "resources/resource.h"

namespace {

// List texts by mode code; codes without a text are left out of the lists.
const UINT kInputModeTexts[] = {IDS_HDMI_IN_MODE0, IDS_HDMI_IN_MODE1, IDS_HDMI_IN_MODE2, IDS_HDMI_IN_MODE3};
const UINT kOutputModeTexts[] = {IDS_HDMI_OUT_MODE0, IDS_HDMI_OUT_MODE1};

// Refills the list with the modes the device offers, each with its code as item data,
// and selects the current one (none when it is not listed or cannot be read).
template <class Wrapper, size_t N>
void FillModes(CComboBox& list, Wrapper& wrapper, const UINT (&texts)[N])
{
    list.ResetContent();
    DWORD code = 0;
    // The first failing index ends the enumeration; if index 0 fails, the list stays empty.
    for (DWORD index = 0; SUCCEEDED(wrapper.EnumMode(index, &code)); ++index) {
        // The code is also the index into texts. With the two output texts, codes 0 and 1 pass and
        // code 2 is skipped.
        if (code >= N)
            continue;
        CString text;
        text.LoadString(texts[code]);
        // An item's position need not equal its mode code: a device offering only modes 1 and 3
        // fills two items, so the code has to travel as item data.
        int item = list.AddString(text);
        if (item >= 0)
            list.SetItemData(item, code);
    }
    DWORD current = 0;
    if (FAILED(wrapper.GetMode(&current)))
        return;
    for (int item = 0; item < list.GetCount(); ++item)
        if (list.GetItemData(item) == current) {
            list.SetCurSel(item);
            return;
        }
    list.SetCurSel(-1);
}

// Makes the wrapper of the object the HDMI part gives (GetInput or GetOutput of index 0)
// and advises the page's callback on it; NULL when there is no such object.
template <class Wrapper>
Wrapper* MakePartWrapper(CMoxelHDMIDevice& hdmi, HRESULT (CMoxelHDMIDevice::*get)(DWORD, IUnknown**),
                         void* page, CComRef<IUnknown>* object)
{
    // Holds the reference for the length of the call. It is released on return unless the caller
    // asked for the object and it is moved out below.
    CComRef<IUnknown> found;
    if (FAILED((hdmi.*get)(0, found.put())))
        return nullptr;
    // Ownership passes to the caller, which has to delete the wrapper.
    Wrapper* wrapper = new Wrapper;
    if (!wrapper->Attach(found.get())) {
        delete wrapper;
        return nullptr;
    }
    wrapper->Advise(&CPPHDMI::OnDeviceEvent, page);
    if (object)
        *object = std::move(found);
    return wrapper;
}

} // namespace

BEGIN_MESSAGE_MAP(CPPHDMI, CPropertyPage)
    ON_BN_CLICKED(IDC_HDMI_OFF, OnHdmiSwitch)
    ON_BN_CLICKED(IDC_HDMI_IN_SWITCH, OnInputSwitch)
    ON_CBN_SELCHANGE(IDC_HDMI_OUT_MODES, OnOutputModeChange)
    ON_CBN_SELCHANGE(IDC_HDMI_IN_MODES, OnInputModeChange)
    ON_BN_CLICKED(IDC_HDMI_SETTINGS, OnSettings)
    ON_MESSAGE(WM_HDMI_DEVICE_CHANGED, OnDeviceChanged)
    ON_WM_DESTROY()
    ON_COMMAND(ID_HELP, OnHelp)
    ON_COMMAND(ID_DEFAULT_HELP, OnHelp)
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

CPPHDMI::CPPHDMI() = default;

CPPHDMI::~CPPHDMI()
{
    // The callback's context is this page, so it is withdrawn while both the page and the wrapper
    // exist. A zero cookie counts as not advised.
    if (m_pHdmi && m_cookie)
        m_pHdmi->Unadvise(m_cookie);
    delete m_pHdmi;
    m_pHdmi = nullptr;
    delete m_pOutput;
    m_pOutput = nullptr;
    delete m_pInput;
    m_pInput = nullptr;
    m_host.Reset();
    m_outputObject.Reset();
    if (m_pSettings) {
        // A dialog still on the screen goes with the page that opened it.
        m_pSettings->DestroyWindow();
        delete m_pSettings;
        m_pSettings = nullptr;
    }
}

// A repeated call reuses the wrapper and the dialog object and replaces the kept host. If Attach
// fails, the wrapper stays in m_pHdmi until the destructor deletes it.
int CPPHDMI::Init(IUnknown* device, IUnknown* endpoint)
{
    if (!m_pHdmi)
        m_pHdmi = new CMoxelHDMIDevice;
    if (!m_pHdmi->Attach(device, endpoint))
        return FALSE;
    IUnknown* host = endpoint ? endpoint : device;
    // The page needs a reference of its own, because m_host is used long after this call, when
    // OnSettings runs.
    host->AddRef();
    m_host = CComRef<IUnknown>(host);
    m_bHostIsEndpoint = endpoint != nullptr;
    if (!m_pSettings)
        m_pSettings = new CHDMIZoltaSettingsDlg;
    return TRUE;
}

BOOL CPPHDMI::DestroyWindow()
{
    if (m_pSettings && m_pSettings->GetSafeHwnd())
        m_pSettings->DestroyWindow();
    return CPropertyPage::DestroyWindow();
}

void CPPHDMI::DoDataExchange(CDataExchange* dx)
{
    CPropertyPage::DoDataExchange(dx);
    DDX_Control(dx, IDC_HDMI_OFF, m_hdmiOff);
    DDX_Control(dx, IDC_HDMI_IN_SWITCH, m_inputSwitch);
    DDX_Control(dx, IDC_HDMI_IN_MODES, m_inputModes);
    DDX_Control(dx, IDC_HDMI_OUT_MODES, m_outputModes);
    DDX_Control(dx, IDC_HDMI_IN_CAPTION, m_inputCaption);
    DDX_Control(dx, IDC_HDMI_OUT_CAPTION, m_outputCaption);
    DDX_Control(dx, IDC_HDMI_SETTINGS, m_settings);
}

BOOL CPPHDMI::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    UpdateControls();
    return TRUE;
}

void CPPHDMI::OnOK()
{
}

// Sets m_bHdmiOff before the two partial updates read it. If the switch cannot be read, its box is
// hidden and HDMI is treated as on, so the lists stay usable.
BOOL CPPHDMI::UpdateControls()
{
    m_bHdmiOff = FALSE;
    if (!m_pHdmi) {
        m_hdmiOff.ShowWindow(SW_HIDE);
        return FALSE;
    }
    // Advised once per page object: a non-zero cookie stops later refreshes from registering
    // again. Doing it before the reading below means a change in between still posts a refresh.
    if (!m_cookie)
        m_cookie = m_pHdmi->Advise(&CPPHDMI::OnDeviceEvent, this);
    BOOL on = FALSE;
    bool read = SUCCEEDED(m_pHdmi->IsEnabled(&on));
    if (read) {
        // The box means "off", so the reading is inverted: on = 1 gives an unchecked box, on = 0 a
        // checked one.
        m_bHdmiOff = on == 0;
        m_hdmiOff.SetCheck(m_bHdmiOff ? BST_CHECKED : BST_UNCHECKED);
    }
    m_hdmiOff.ShowWindow(read ? SW_SHOW : SW_HIDE);
    // Both results are stored first; calling the methods inside the || would skip the output
    // whenever the input returned TRUE.
    BOOL input = UpdateInput();
    BOOL output = UpdateOutput();
    return input || output;
}

BOOL CPPHDMI::UpdateInput()
{
    if (!GetSafeHwnd() || !m_pHdmi)
        return FALSE;
    // While the device gives no input object this is tried again on every refresh; once made, the
    // wrapper is kept.
    if (!m_pInput)
        m_pInput = MakePartWrapper<CMoxelHDMIIn>(*m_pHdmi, &CMoxelHDMIDevice::GetInput, this, nullptr);
    if (!m_pInput) {
        m_inputCaption.ShowWindow(SW_HIDE);
        m_inputModes.ShowWindow(SW_HIDE);
        m_inputSwitch.ShowWindow(SW_HIDE);
        return FALSE;
    }
    m_inputCaption.ShowWindow(SW_SHOW);
    m_inputModes.ShowWindow(SW_SHOW);
    BOOL on = FALSE;
    bool read = SUCCEEDED(m_pInput->IsEnabled(&on));
    m_inputSwitch.ShowWindow(read ? SW_SHOW : SW_HIDE);
    m_inputSwitch.SetCheck(on ? BST_CHECKED : BST_UNCHECKED);
    // With HDMI off the mode list is greyed and not refilled; it is read afresh by the first
    // update after HDMI is back on.
    if (m_bHdmiOff) {
        // The switch keeps showing its value while it cannot be used.
        m_inputCaption.EnableWindow(FALSE);
        m_inputModes.EnableWindow(FALSE);
        m_inputSwitch.EnableWindow(FALSE);
        return FALSE;
    }
    m_inputCaption.EnableWindow(TRUE);
    m_inputModes.EnableWindow(TRUE);
    if (read)
        m_inputSwitch.EnableWindow(TRUE);
    FillModes(m_inputModes, *m_pInput, kInputModeTexts);
    return TRUE;
}

BOOL CPPHDMI::UpdateOutput()
{
    if (!GetSafeHwnd() || !m_pHdmi)
        return FALSE;
    // The wrapper and the kept object are obtained together, so the settings dialog is later given
    // the same output this page controls.
    if (!m_pOutput) {
        m_outputObject.Reset();
        m_pOutput = MakePartWrapper<CMoxelHDMIOut>(*m_pHdmi, &CMoxelHDMIDevice::GetOutput, this, &m_outputObject);
    }
    if (!m_pOutput) {
        m_outputCaption.ShowWindow(SW_HIDE);
        m_outputModes.ShowWindow(SW_HIDE);
        m_settings.ShowWindow(SW_HIDE);
        return FALSE;
    }
    m_outputCaption.ShowWindow(SW_SHOW);
    m_outputModes.ShowWindow(SW_SHOW);
    m_settings.ShowWindow(SW_SHOW);
    m_outputCaption.EnableWindow(!m_bHdmiOff);
    m_outputModes.EnableWindow(!m_bHdmiOff);
    if (!m_bHdmiOff)
        FillModes(m_outputModes, *m_pOutput, kOutputModeTexts);
    // The button works even with HDMI off; the dialog is told the state instead, here and again in
    // OnSettings.
    m_settings.EnableWindow(TRUE);
    if (m_pSettings)
        m_pSettings->Update(m_bHdmiOff);
    return !m_bHdmiOff;
}

// Only the main HDMI event rereads the main switch. Input and output events work with the
// m_bHdmiOff left by the last UpdateControls.
LRESULT CPPHDMI::OnDeviceChanged(WPARAM eventId, LPARAM)
{
    if (eventId == MOXEL_EVENT_HDMI)
        UpdateControls();
    else if (eventId == MOXEL_EVENT_HDMI_INPUT)
        UpdateInput();
    else if (eventId == MOXEL_EVENT_HDMI_OUTPUT)
        UpdateOutput();
    return 0;
}

void CPPHDMI::OnHdmiSwitch()
{
    // Inverted like the display: an unchecked "off" box enables HDMI.
    if (m_pHdmi)
        m_pHdmi->SetEnabled(m_hdmiOff.GetCheck() == BST_UNCHECKED ? TRUE : FALSE);
}

void CPPHDMI::OnInputSwitch()
{
    if (m_pInput)
        m_pInput->SetEnabled(m_inputSwitch.GetCheck());
}

void CPPHDMI::OnOutputModeChange()
{
    // GetCurSel gives -1 when nothing is selected, which the test below keeps away from
    // GetItemData. The value sent is the mode code stored by FillModes, not the position.
    int item = m_outputModes.GetCurSel();
    if (m_pOutput && item >= 0)
        m_pOutput->SetMode(DWORD(m_outputModes.GetItemData(item)));
}

void CPPHDMI::OnInputModeChange()
{
    int item = m_inputModes.GetCurSel();
    if (m_pInput && item >= 0)
        m_pInput->SetMode(DWORD(m_inputModes.GetItemData(item)));
}

void CPPHDMI::OnSettings()
{
    if (!GetSafeHwnd() || !m_pOutput || !m_pSettings)
        return;
    // Each press builds the dialog's wrappers and window anew.
    m_pSettings->DestroyWindow();
    // m_host holds whichever object Init chose; the flag turns it back into a pair in which just
    // one side is set.
    IUnknown* device = m_bHostIsEndpoint ? nullptr : m_host.get();
    IUnknown* endpoint = m_bHostIsEndpoint ? m_host.get() : nullptr;
    if (m_pSettings->SetDevice(device, endpoint, m_outputObject.get(), m_bHdmiOff) &&
        m_pSettings->Create(IDD_HDMI_SETTINGS, this))
        m_pSettings->ShowWindow(SW_SHOW);
}

HRESULT WINAPI CPPHDMI::OnDeviceEvent(DWORD eventId, DWORD, DWORD, void* context)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (!context)
        return E_FAIL;
    // One callback serves the main, input and output wrappers, so the event id goes along in
    // wParam for OnDeviceChanged to choose by. Apart from the window handle, no page state is
    // touched on this thread.
    auto* page = static_cast<CPPHDMI*>(context);
    if (eventId != MOXEL_EVENT_HDMI && eventId != MOXEL_EVENT_HDMI_INPUT && eventId != MOXEL_EVENT_HDMI_OUTPUT)
        return S_OK;
    // Posted, not sent: a server that waits for its callbacks while the UI thread is inside
    // a call to it (an unadvise, say) must not wait for the UI thread in turn. A window that
    // is gone takes nothing.
    if (HWND window = page->GetSafeHwnd())
        ::PostMessageW(window, WM_HDMI_DEVICE_CHANGED, eventId, 0);
    return S_OK;
}

void CPPHDMI::OnHelp()
{
    ForwardHelpCommand(*this);
}

BOOL CPPHDMI::OnHelpInfo(HELPINFO*)
{
    PostHelpToSheet(*this);
    return TRUE;
}
