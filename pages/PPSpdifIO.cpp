/*
 * Runs a property page whose two drop-down lists mirror and set a device's S/PDIF input 0 and
 * output 0. Init comes first: it attaches the device wrappers and reports whether there is
 * anything to show. When the dialog opens, the lists are filled from the device and callbacks are
 * registered. A selection writes to the device without touching the list. The device's event comes
 * back through a static callback, is posted to the page's window, and the handler rereads the
 * device to refill the list concerned.
 */
#include "pages/PPSpdifIO.h"

#include "device/moxel/MoxelDolby.h"
#include "device/moxel/MoxelIds.h"
#include "pages/common/PageHelp.h"
#include "resources/resource.h"

namespace {

// Item data of the input list's entries.
enum : DWORD { kInputOff = 0, kInputSwitch1 = 1, kInputSwitch2 = 2 };

// Returns the position AddString chose, or its negative error value. Callers store the meaning in
// the item data, so they never have to derive a switch or mode from a position.
int AddEntry(CComboBox& list, UINT textId, DWORD_PTR data)
{
    CString text;
    text.LoadString(textId);
    int index = list.AddString(text);
    if (index >= 0)
        list.SetItemData(index, data);
    return index;
}

} // namespace

IMPLEMENT_DYNCREATE(CPPSpdifIO, CPropertyPage)

BEGIN_MESSAGE_MAP(CPPSpdifIO, CPropertyPage)
    ON_CBN_SELCHANGE(IDC_SPDIF_INPUT, OnInputSelChange)
    ON_CBN_SELCHANGE(IDC_SPDIF_OUTPUT, OnOutputSelChange)
    ON_MESSAGE(WM_SPDIF_CHANGED, OnSpdifChanged)
    ON_COMMAND(ID_HELP, OnHelp)
    ON_COMMAND(ID_DEFAULT_HELP, OnHelp)
    ON_WM_HELPINFO()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CPPSpdifIO::CPPSpdifIO() = default;

CPPSpdifIO::~CPPSpdifIO()
{
    ReleaseDevices();
}

void CPPSpdifIO::ReleaseDevices()
{
    m_spdif.Detach();
    m_output.Detach();
    m_inputs[0].Detach();
}

// Success here depends on GetInfo failing in one particular way: any result but E_NOTIMPL, S_OK
// included, answers FALSE before the status is queried. The values read are discarded.
BOOL CPPSpdifIO::ProbeInputStatus(CMoxelSpdifIn& input)
{
    DWORD first = 0, second = 0, state = 0;
    if (input.GetInfo(&first, &second) != E_NOTIMPL)
        return FALSE;
    HRESULT hr = input.GetState(&state);
    return hr == S_OK || hr == E_ACCESSDENIED;
}

BOOL CPPSpdifIO::Init(IUnknown* device, IUnknown* endpoint)
{
    BOOL result = FALSE;
    m_bDolbyDecoder = FALSE;
    if (!m_spdif.Attach(device, endpoint))
        return FALSE;

    CComRef<IUnknown> output, input;
    // Both results are kept and tested separately, so a device without an output can still qualify
    // through its inputs.
    HRESULT outputFound = m_spdif.GetOutput(0, output.put());
    HRESULT inputFound = m_spdif.GetInput(0, input.put());

    if (outputFound == S_OK && output) {
        // The speaker wrapper must attach before output.Detach() below, which gives the pointer
        // away and leaves nothing for get() to return.
        if (m_speaker.Attach(output.get()))
            result = TRUE;
        // The output wrapper takes the reference whether it keeps the object or not.
        m_output.Attach(output.Detach());
        DWORD code = 0;
        // Mode 0 serves as the test for having any mode at all. Without it the output wrapper is
        // let go, though a successful speaker attach still counts.
        if (m_output.EnumMode(0, &code) == S_OK)
            result = TRUE;
        else
            m_output.Detach();
    }

    // Inputs 1 and 2 are tried only if the query for input 0 returned S_OK; a null pointer with
    // S_OK skips just the block for input 0.
    if (inputFound != S_OK)
        return result;
    if (input) {
        CMoxelDolby dolby;
        DWORD setting = 0;
        // Only the success of the read matters; the setting's value is not used.
        if (dolby.Attach(device, endpoint) && dolby.GetSetting2(&setting) == S_OK)
            m_bDolbyDecoder = TRUE;
        m_inputs[0].Attach(input);
        BOOL on = FALSE;
        // The second switch is read only when the first does not answer, since one answer is
        // enough.
        if (m_inputs[0].GetSetting1(&on) == S_OK || m_inputs[0].GetSetting2(&on) == S_OK)
            result = TRUE;
        if (ProbeInputStatus(m_inputs[0]))
            result = TRUE;
    }
    for (DWORD index = 1; index <= 2; ++index) {
        CComRef<IUnknown> other;
        if (m_spdif.GetInput(index, other.put()) != S_OK || !other)
            continue;
        m_inputs[index].Attach(other);
        if (ProbeInputStatus(m_inputs[index]))
            result = TRUE;
    }
    return result;
}

void CPPSpdifIO::DoDataExchange(CDataExchange* dx)
{
    CPropertyPage::DoDataExchange(dx);
    DDX_Control(dx, IDC_SPDIF_OUTPUT, m_outputList);
    DDX_Control(dx, IDC_SPDIF_INPUT, m_inputList);
}

BOOL CPPSpdifIO::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // The base call above runs DoDataExchange, which binds the two list members to their controls.
    // Filling them earlier would find no windows.
    InitControls();
    return TRUE;
}

void CPPSpdifIO::InitControls()
{
    if (!GetSafeHwnd())
        return;
    UpdateInputList();
    UpdateOutputList();
    // A wrapper without an interface registers nothing.
    m_advises.Advise(m_inputs[0], &CPPSpdifIO::OnSpdifEvent, this);
    m_advises.Advise(m_output, &CPPSpdifIO::OnSpdifEvent, this);
}

void CPPSpdifIO::OnDestroy()
{
    // Callbacks are withdrawn while the page's window still exists.
    m_advises.UnadviseAll();
    CPropertyPage::OnDestroy();
}

void CPPSpdifIO::UpdateInputList()
{
    m_inputList.ResetContent();
    // Off is the default selection, replaced below by a switch that reads 1. If both read 1, the
    // second wins because it is tested last. SetCurSel sends no CBN_SELCHANGE, so a refill never
    // writes back to the device.
    m_inputList.SetCurSel(AddEntry(m_inputList, IDS_SPDIF_IN_OFF, kInputOff));
    BOOL on = FALSE;
    if (m_inputs[0].GetSetting1(&on) == S_OK) {
        int index = AddEntry(m_inputList, IDS_SPDIF_IN_SWITCH1, kInputSwitch1);
        if (on == 1)
            m_inputList.SetCurSel(index);
    }
    if (m_inputs[0].GetSetting2(&on) == S_OK) {
        int index = AddEntry(m_inputList, m_bDolbyDecoder ? IDS_SPDIF_IN_DECODE : IDS_SPDIF_IN_SWITCH2,
                             kInputSwitch2);
        if (on == 1)
            m_inputList.SetCurSel(index);
    }
    // Off alone offers no choice, so the list needs at least one switch to be enabled.
    m_inputList.EnableWindow(m_inputList.GetCount() > 1);
}

void CPPSpdifIO::UpdateOutputList()
{
    m_outputList.ResetContent();
    DWORD current = 0;
    m_output.GetMode(&current);
    DWORD code = 0;
    for (DWORD i = 0; m_output.EnumMode(i, &code) == S_OK; ++i) {
        // A code that names no known rate has no text to show: it is left out.
        if (code >= MOXEL_SPDIF_MODE_COUNT)
            continue;
        // The text ids must run consecutively in code order: code 0 takes IDS_SPDIF_RATE_FIRST
        // itself, code 1 the next id. Skipped codes make i and the list position differ, hence the
        // code in the item data.
        int index = AddEntry(m_outputList, IDS_SPDIF_RATE_FIRST + code, code);
        if (code == current)
            m_outputList.SetCurSel(index);
    }
    m_outputList.EnableWindow(m_outputList.GetCount() > 0);
}

void CPPSpdifIO::OnInputSelChange()
{
    int selection = m_inputList.GetCurSel();
    if (selection < 0)
        return;
    // The other switch always goes off before the chosen one goes on; the device's event
    // refills the list.
    CMoxelSpdifIn& input = m_inputs[0];
    BOOL on = FALSE;
    switch (m_inputList.GetItemData(selection)) {
    case kInputOff:
        input.SetSetting1(FALSE);
        // The read only asks whether this switch exists; its value is ignored, and a switch that
        // does not answer is not written.
        if (input.GetSetting2(&on) == S_OK)
            input.SetSetting2(FALSE);
        break;
    case kInputSwitch1:
        if (input.GetSetting2(&on) == S_OK)
            input.SetSetting2(FALSE);
        input.SetSetting1(TRUE);
        break;
    case kInputSwitch2:
        if (input.GetSetting1(&on) == S_OK)
            input.SetSetting1(FALSE);
        input.SetSetting2(TRUE);
        break;
    default:
        break;
    }
}

void CPPSpdifIO::OnOutputSelChange()
{
    // GetCurSel gives -1 when nothing is selected, and then no mode is written.
    int selection = m_outputList.GetCurSel();
    if (selection >= 0)
        m_output.SetMode(DWORD(m_outputList.GetItemData(selection)));
}

LRESULT CPPSpdifIO::OnSpdifChanged(WPARAM eventId, LPARAM code)
{
    DWORD c = DWORD(code);
    if (eventId == MOXEL_EVENT_SPDIF_OUT && c == MOXEL_CODE_SPDIF_OUT_MODE)
        UpdateOutputList();
    else if (eventId == MOXEL_EVENT_SPDIF_IN && (c == MOXEL_CODE_SPDIF_IN_SWITCH1 ||
                                                 c == MOXEL_CODE_SPDIF_IN_SWITCH2 || c == MOXEL_CODE_SPDIF_IN_STATUS))
        UpdateInputList();
    return 0;
}

// Posting returns at once and leaves the refill to the thread that owns the window, whichever
// thread the call came on. The context is the page pointer given to Advise; without a window the
// event is dropped.
HRESULT WINAPI CPPSpdifIO::OnSpdifEvent(DWORD eventId, DWORD code, DWORD, void* context)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (!context)
        return E_FAIL;
    if (HWND page = static_cast<CPPSpdifIO*>(context)->GetSafeHwnd())
        ::PostMessageW(page, WM_SPDIF_CHANGED, WPARAM(eventId), LPARAM(code));
    return 0;
}

void CPPSpdifIO::OnHelp()
{
    ForwardHelpCommand(*this);
}

BOOL CPPSpdifIO::OnHelpInfo(HELPINFO*)
{
    PostHelpToSheet(*this);
    return TRUE;
}
