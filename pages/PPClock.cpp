/*
 * Offers the rates of one device clock in a drop-down list and writes the chosen rate back to the
 * clock. Init runs before the window is created, collects the rates in m_rateList and keeps the
 * clock item. FillList adds the rates in the same order, so a list index is also an index into
 * m_rateList, which OnRateChanged relies on. After a failed change SelectCurrentRate returns the
 * list to the rate the clock reports.
 */
#include "pages/PPClock.h"

#include "device/moxel/ComRef.h"
#include "device/moxel/MoxelIds.h"
#include "pages/common/PageHelp.h"
#include "resources/resource.h"

BEGIN_MESSAGE_MAP(CPPClock, CPropertyPage)
    ON_WM_DESTROY()
    ON_CBN_SELCHANGE(IDC_CLOCK_RATES, OnRateChanged)
    ON_COMMAND(ID_HELP, OnHelp)
    ON_COMMAND(ID_DEFAULT_HELP, OnHelp)
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

CPPClock::CPPClock() = default;

CPPClock::~CPPClock()
{
    if (m_pClock)
        m_pClock->Release();
    m_pClock = nullptr;
    m_rateList.RemoveAll();
}

int CPPClock::Init(IUnknown* device, IUnknown* endpoint)
{
    if (!m_processing.Attach(device, endpoint) || !m_processing.GetAudioProcessing())
        return 0;
    IMoxelClockCollection* clocks = nullptr;
    if (FAILED(m_processing.GetAudioProcessing()->GetClocks(&clocks)) || !clocks)
        return 0;

    m_rateList.RemoveAll();
    // The collection is walked without a count: the first failed or null item ends it.
    for (DWORD i = 0;; ++i) {
        IMoxelClockItem* item = nullptr;
        if (FAILED(clocks->GetItem(i, &item)) || !item)
            break;
        DWORD flag = 0;
        // A clock whose flag cannot be read is passed over like one with a nonzero flag.
        if (FAILED(item->GetFlag(&flag)) || flag != 0) {
            item->Release();
            continue;
        }
        // The first clock whose flag is 0 is the page's clock.
        clocks->Select(i);
        DWORD rate = 0;
        // A failed read ends the rates; a MOXEL_CLOCK_NO_RATE entry is only a gap and is skipped.
        for (DWORD j = 0; SUCCEEDED(item->GetRate(j, &rate)); ++j)
            if (rate != MOXEL_CLOCK_NO_RATE)
                m_rateList.Add(rate);
        // The item's reference moves into m_pClock, so it is not released here; the one from an
        // earlier Init goes first.
        if (m_pClock)
            m_pClock->Release();
        m_pClock = item;
        break;
    }
    clocks->Release();
    return m_rateList.GetSize() > 0 ? 1 : 0;
}

BOOL CPPClock::DestroyWindow()
{
    return CPropertyPage::DestroyWindow();
}

void CPPClock::DoDataExchange(CDataExchange* dx)
{
    CPropertyPage::DoDataExchange(dx);
    DDX_Control(dx, IDC_CLOCK_RATES, m_rates);
}

BOOL CPPClock::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    FillList();
    return TRUE;
}

// Nothing is left to write on OK, since OnRateChanged has already set the rate.
void CPPClock::OnOK()
{
}

CString CPPClock::RateText(DWORD rate, const CString& unit)
{
    CString text;
    // 96000 gives "96 ", and 11025 gives "11.0 ": the text can lose digits, so a choice is looked
    // up by index and never read back from the text.
    if (rate % 1000 == 0)
        text.Format(L"%d ", int(rate / 1000));
    else
        text.Format(L"%.1f ", double(float(double(rate) / 1000.0)));
    return text + unit;
}

void CPPClock::FillList()
{
    if (m_rateList.GetSize() == 0) {
        m_rates.EnableWindow(FALSE);
        return;
    }
    CString unit;
    unit.LoadString(IDS_KHZ);
    // The combo box must not sort, or its indexes would no longer match m_rateList.
    for (int i = 0; i < int(m_rateList.GetSize()); ++i)
        m_rates.AddString(RateText(m_rateList[i], unit));
    SelectCurrentRate();
}

// Selects the first entry with the clock's current rate; none when the rate is not listed
// or cannot be read.
void CPPClock::SelectCurrentRate()
{
    DWORD current = 0;
    // When the clock cannot be read the selection stays as it is, which in a freshly filled list
    // is none.
    if (!m_pClock || FAILED(m_pClock->GetCurrentRate(&current)))
        return;
    for (int i = 0; i < int(m_rateList.GetSize()); ++i)
        if (m_rateList[i] == current) {
            m_rates.SetCurSel(i);
            return;
        }
    m_rates.SetCurSel(-1);
}

void CPPClock::OnRateChanged()
{
    int selection = m_rates.GetCurSel();
    // No valid selection sets nothing: a rate of 0 Hz is not the user's choice.
    if (selection < 0 || selection >= int(m_rateList.GetSize()))
        return;
    DWORD rate = m_rateList[selection];
    if (m_pClock && SUCCEEDED(m_pClock->SetRate(rate)))
        return;

    CString text, caption;
    text.LoadString(IDS_CLOCK_RATE_FAILED);
    GetWindowText(caption);
    if (caption.IsEmpty())
        caption.LoadString(IDS_SHEET_CAPTION);
    MessageBox(text, caption, MB_OK);
    SelectCurrentRate();
}

HRESULT WINAPI CPPClock::OnDeviceEvent(DWORD eventId, DWORD, DWORD, void* context)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (!context)
        return E_FAIL;
    auto* page = static_cast<CPPClock*>(context);
    if (eventId == MOXEL_EVENT_CLOCK && page->GetSafeHwnd()) {
        // Emptied first because FillList only appends. The rates come from m_rateList as Init left
        // it; the clock is asked only for its current rate.
        page->m_rates.ResetContent();
        page->FillList();
    }
    return S_OK;
}

void CPPClock::OnHelp()
{
    ForwardHelpCommand(*this);
}

BOOL CPPClock::OnHelpInfo(HELPINFO*)
{
    PostHelpToSheet(*this);
    return TRUE;
}
