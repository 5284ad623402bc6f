/*
 * Drives one check box from a switch on the device and keeps no copy of its state: Refresh reads
 * the switch afresh. A click goes to the device, whose event reaches OnDeviceEvent, is posted to
 * the window and ends in Refresh, which sets the box. Init comes before the window, since
 * OnInitDialog registers the callback on the switch that Init attached. An empty m_pSpeaker means
 * the page is out of work: clicks and refreshes then do nothing.
 */
#include "pages/PPDigital.h"

#include "device/moxel/ComRef.h"
#include "device/moxel/MoxelIds.h"
#include "device/moxel/MoxelSpdif.h"
#include "pages/common/PageHelp.h"
#include "resources/resource.h"

BEGIN_MESSAGE_MAP(CPPDigital, CPropertyPage)
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_DIGITAL_SPK, OnSpeakerClicked)
    ON_MESSAGE(WM_DIGITAL_DEVICE_CHANGED, OnDeviceChanged)
    ON_COMMAND(ID_HELP, OnHelp)
    ON_COMMAND(ID_DEFAULT_HELP, OnHelp)
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

CPPDigital::CPPDigital() = default;

CPPDigital::~CPPDigital() = default;

int CPPDigital::Init(IUnknown* device, IUnknown* endpoint)
{
    CMoxelSpdif spdif;
    if (!spdif.Attach(device, endpoint))
        return 0;
    // The output is released on every way out: the switch holds its own interface.
    CComRef<IUnknown> output;
    if (FAILED(spdif.GetOutput(0, output.put())))
        return 0;
    if (!m_pSpeaker)
        m_pSpeaker = std::make_unique<CMoxelSpkSPDIFOut>();
    if (!m_pSpeaker->Attach(output.get())) {
        m_pSpeaker.reset();
        return 0;
    }
    output.Reset();
    // A trial read: the value is dropped, and just whether the switch answers decides if the page
    // exists.
    BOOL on = FALSE;
    if (FAILED(m_pSpeaker->IsEnabled(&on))) {
        m_pSpeaker.reset();
        return 0;
    }
    return 1;
}

BOOL CPPDigital::Restore(DWORD, DWORD)
{
    return FALSE;
}

BOOL CPPDigital::DestroyWindow()
{
    return CPropertyPage::DestroyWindow();
}

void CPPDigital::DoDataExchange(CDataExchange* dx)
{
    CPropertyPage::DoDataExchange(dx);
    DDX_Control(dx, IDC_DIGITAL_SPK, m_speaker);
}

BOOL CPPDigital::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // Registered before the first read, so a change that falls between the two still posts a
    // refresh.
    if (m_pSpeaker)
        m_advises.Advise(*m_pSpeaker, &CPPDigital::OnDeviceEvent, this);
    Refresh();
    return TRUE;
}

void CPPDigital::OnDestroy()
{
    // The callback holds a raw pointer to this page, so it has to end before the page does.
    m_advises.UnadviseAll();
    CPropertyPage::OnDestroy();
}

void CPPDigital::OnOK()
{
}

BOOL CPPDigital::Refresh()
{
    if (!m_pSpeaker)
        return FALSE;
    BOOL on = FALSE;
    if (SUCCEEDED(m_pSpeaker->IsEnabled(&on))) {
        if (GetSafeHwnd()) {
            m_speaker.ShowWindow(SW_SHOW);
            // SetCheck sends no BN_CLICKED, so showing the device's state does not switch the
            // device again.
            m_speaker.SetCheck(on ? BST_CHECKED : BST_UNCHECKED);
        }
        return TRUE;
    }
    if (GetSafeHwnd())
        m_speaker.EnableWindow(FALSE);
    // Deleting the switch unadvises its callback.
    m_advises.Forget();
    // Emptied after Forget, so that UnadviseAll in OnDestroy has no entry left for a deleted
    // switch.
    m_pSpeaker.reset();
    return FALSE;
}

void CPPDigital::OnSpeakerClicked()
{
    if (!GetSafeHwnd() || !m_pSpeaker)
        return;
    // The device's event brings the box in line with what the device did.
    if (m_speaker.GetCheck() == BST_CHECKED)
        m_pSpeaker->Enable();
    else
        m_pSpeaker->Disable();
}

LRESULT CPPDigital::OnDeviceChanged(WPARAM, LPARAM)
{
    Refresh();
    return 0;
}

HRESULT WINAPI CPPDigital::OnDeviceEvent(DWORD eventId, DWORD, DWORD, void* context)
{
    // The device calls in from outside MFC's message dispatch, so this module's MFC state is set
    // first.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (!context)
        return E_FAIL;
    auto* page = static_cast<CPPDigital*>(context);
    HWND window = page->GetSafeHwnd();
    if (eventId == MOXEL_EVENT_SPDIF_OUT && window)
        ::PostMessageW(window, WM_DIGITAL_DEVICE_CHANGED, 0, 0);
    return S_OK;
}

void CPPDigital::OnHelp()
{
    ForwardHelpCommand(*this);
}

BOOL CPPDigital::OnHelpInfo(HELPINFO*)
{
    PostHelpToSheet(*this);
    return TRUE;
}
