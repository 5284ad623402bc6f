#include "afxpropsheet.h"

#include <cstring>
#include <cwchar>
#include <mutex>
#include <set>

#include <uxtheme.h>

#include "afxapp.h"
#include "afximpl.h"

namespace {

// Pages that exist now: a description's lParam is honoured only while its page is alive,
// so a host that keeps a copy after deleting the page cannot reach freed memory.
struct LivePages {
    std::mutex lock;
    std::set<const CPropertyPage*> pages;
};

LivePages& Live()
{
    static LivePages* live = new LivePages;
    return *live;
}

// The sheet whose DoModal is running on this thread; its callback finds it here.
thread_local CPropertySheet* t_sheetInDoModal = nullptr;

// TRUE when a description names the page's own template. A host may keep a copy of a
// description after its page is gone; a new page, of another kind, may then live at the
// address that the copy's lParam names.
bool IsOwnTemplate(const PROPSHEETPAGEW& description, const PROPSHEETPAGEW_V4& own)
{
    const bool indirect = (description.dwFlags & PSP_DLGINDIRECT) != 0;
    if (indirect != ((own.dwFlags & PSP_DLGINDIRECT) != 0))
        return false;
    if (indirect)
        return description.pResource == own.pResource;
    LPCWSTR theirs = description.pszTemplate;
    LPCWSTR ours = own.pszTemplate;
    if (!theirs || !ours || IS_INTRESOURCE(theirs) || IS_INTRESOURCE(ours))
        return theirs == ours;
    return std::wcscmp(theirs, ours) == 0;
}

// The dialog procedure of every page description. A sheet (ours or a host's) creates the
// page window with the description it holds and passes that copy with WM_INITDIALOG; its
// lParam names the page object, which then takes the window over when the description's
// template is the page's own. Afterwards every message reaches the object through its
// window procedure, so nothing else is done here.
INT_PTR CALLBACK AfxPageDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_INITDIALOG)
        return FALSE;
    try {
        if (CWnd::FromHandlePermanent(hwnd))
            return FALSE;
        const PROPSHEETPAGEW* description = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
        CPropertyPage* page = description ? CPropertyPage::FromPageParam(description->lParam) : nullptr;
        if (!page || !IsOwnTemplate(*description, page->m_psp) || page->m_hWnd || !page->SubclassWindow(hwnd))
            return FALSE;
        // The page's own template module, which the copy the sheet holds names as well.
        page->m_hResourceModule = page->m_psp.hInstance;
        // Under a visual theme a sheet gives its pages the texture of a tab's body, but only
        // once they are made; given now, the dialogs a page embeds while it initialises take
        // the same texture (CDialog::Create).
        if (::IsAppThemed())
            ::EnableThemeDialogTexture(hwnd, ETDT_ENABLETAB);
        return AfxCallWndProc(page, hwnd, WM_INITDIALOG, wParam, lParam);
    } catch (...) {
        return FALSE;
    }
}

} // namespace

BOOL CopyPageDescription(const PROPSHEETPAGEW_V4& source, PROPSHEETPAGEW* target)
{
    if (!target || target->dwSize < kPropSheetPageV1Size)
        return FALSE;
    const DWORD size = target->dwSize;
    auto* to = reinterpret_cast<unsigned char*>(target);
    const auto* from = reinterpret_cast<const unsigned char*>(&source);
    auto copy = [&](size_t begin, size_t end) { std::memcpy(to + begin, from + begin, end - begin); };

    copy(offsetof(PROPSHEETPAGEW_V4, dwFlags), kPropSheetPageV1Size);
    if (size == kPropSheetPageV2Size || size == kPropSheetPageV3Size || size == kPropSheetPageV4Size)
        copy(kPropSheetPageV1Size, kPropSheetPageV2Size);
    if (size == kPropSheetPageV3Size || size == kPropSheetPageV4Size)
        copy(kPropSheetPageV2Size, kPropSheetPageV3Size);
    if (size == kPropSheetPageV4Size)
        copy(kPropSheetPageV3Size, kPropSheetPageV4Size);
    return TRUE;
}

// ---------------------------------------------------------------------------------------
// CPropertyPage

CPropertyPage::CPropertyPage() : CPropertyPage(0, 0)
{
}

CPropertyPage::CPropertyPage(UINT templateId, UINT captionId, DWORD size)
{
    std::memset(&m_psp, 0, sizeof(m_psp));
    if (size < kPropSheetPageV1Size || size > kPropSheetPageV4Size)
        size = kPropSheetPageV4Size;
    m_psp.dwSize = size;
    m_psp.pfnDlgProc = AfxPageDlgProc;
    m_psp.lParam = reinterpret_cast<LPARAM>(this);
    {
        LivePages& live = Live();
        std::lock_guard<std::mutex> guard(live.lock);
        live.pages.insert(this);
    }
    if (templateId)
        Construct(templateId, captionId);
}

CPropertyPage::~CPropertyPage()
{
    LivePages& live = Live();
    std::lock_guard<std::mutex> guard(live.lock);
    live.pages.erase(this);
}

void CPropertyPage::Construct(UINT templateId, UINT captionId)
{
    SetTemplate(MAKEINTRESOURCEW(templateId));
    m_psp.hInstance = AfxGetResourceHandle();
    m_psp.pszTemplate = MAKEINTRESOURCEW(templateId);
    m_psp.dwFlags &= ~(PSP_DLGINDIRECT | PSP_USETITLE);
    m_strCaption.Empty();
    if (captionId && m_strCaption.LoadString(captionId)) {
        m_psp.pszTitle = m_strCaption.GetString();
        m_psp.dwFlags |= PSP_USETITLE;
    } else {
        m_psp.pszTitle = nullptr;
    }
    afx_impl::InitCommonControlsOnce();
}

CPropertyPage* CPropertyPage::FromPageParam(LPARAM lParam)
{
    auto* page = reinterpret_cast<CPropertyPage*>(lParam);
    LivePages& live = Live();
    std::lock_guard<std::mutex> guard(live.lock);
    return live.pages.count(page) ? page : nullptr;
}

BOOL CPropertyPage::OnSetActive()
{
    return TRUE;
}

BOOL CPropertyPage::OnKillActive()
{
    return TRUE;
}

BOOL CPropertyPage::OnApply()
{
    OnOK();
    return TRUE;
}

void CPropertyPage::OnReset()
{
    OnCancel();
}

BOOL CPropertyPage::OnQueryCancel()
{
    return TRUE;
}

void CPropertyPage::OnOK()
{
}

void CPropertyPage::OnCancel()
{
}

BOOL CPropertyPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    if (!header)
        return FALSE;
    switch (header->code) {
    case PSN_SETACTIVE:
        *result = OnSetActive() ? 0 : -1;
        return TRUE;
    case PSN_KILLACTIVE:
        *result = OnKillActive() ? FALSE : TRUE;
        return TRUE;
    case PSN_APPLY:
        // OnOK may destroy this page's window; only the result is given back then.
        *result = OnApply() ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE;
        return TRUE;
    case PSN_RESET:
        OnReset();
        *result = 0;
        return TRUE;
    case PSN_QUERYCANCEL:
        *result = OnQueryCancel() ? FALSE : TRUE;
        return TRUE;
    case PSN_HELP:
        SendMessage(WM_COMMAND, ID_HELP);
        *result = 0;
        return TRUE;
    default:
        return CDialog::OnNotify(wParam, lParam, result);
    }
}

// ---------------------------------------------------------------------------------------
// CPropertySheet

BEGIN_MESSAGE_MAP(CPropertySheet, CWnd)
END_MESSAGE_MAP()

CPropertySheet::CPropertySheet()
{
    std::memset(&m_psh, 0, sizeof(m_psh));
    m_psh.dwSize = sizeof(m_psh);
}

CPropertySheet::~CPropertySheet() = default;

void CPropertySheet::AddPage(CPropertyPage* page)
{
    if (!page)
        return;
    if (m_hWnd) {
        HPROPSHEETPAGE handle = CreatePropertySheetPageW(page->m_psp.AsApi());
        if (!handle)
            return;
        if (!PropSheet_AddPage(m_hWnd, handle)) {
            DestroyPropertySheetPage(handle);
            return;
        }
    }
    m_pages.push_back(page);
}

void CPropertySheet::RemovePage(int index)
{
    if (index < 0 || index >= GetPageCount())
        return;
    if (m_hWnd)
        PropSheet_RemovePage(m_hWnd, index, nullptr);
    m_pages.erase(m_pages.begin() + index);
}

void CPropertySheet::RemovePage(CPropertyPage* page)
{
    RemovePage(GetPageIndex(page));
}

int CPropertySheet::GetPageIndex(CPropertyPage* page) const
{
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i] == page)
            return int(i);
    return -1;
}

CPropertyPage* CPropertySheet::GetPage(int index) const
{
    return index >= 0 && index < GetPageCount() ? m_pages[size_t(index)] : nullptr;
}

INT_PTR CPropertySheet::DoModal()
{
    if (m_hWnd)
        return -1;
    afx_impl::InitCommonControlsOnce();

    std::vector<HPROPSHEETPAGE> handles;
    for (CPropertyPage* page : m_pages) {
        HPROPSHEETPAGE handle = CreatePropertySheetPageW(page->m_psp.AsApi());
        if (!handle) {
            for (HPROPSHEETPAGE made : handles)
                DestroyPropertySheetPage(made);
            return -1;
        }
        handles.push_back(handle);
    }

    PROPSHEETHEADERW header = m_psh;
    header.dwSize = sizeof(header);
    header.dwFlags &= ~(PSH_PROPSHEETPAGE | PSH_MODELESS);
    header.dwFlags |= PSH_USECALLBACK;
    header.pfnCallback = &CPropertySheet::SheetCallback;
    m_pfnHeaderCallback = (m_psh.dwFlags & PSH_USECALLBACK) ? m_psh.pfnCallback : nullptr;
    if (!header.hInstance)
        header.hInstance = AfxGetResourceHandle();
    if (!header.pszCaption && !m_strCaption.IsEmpty())
        header.pszCaption = m_strCaption.GetString();
    if (!header.hwndParent)
        header.hwndParent = m_pParentWnd ? m_pParentWnd->m_hWnd : ::GetActiveWindow();
    header.nPages = UINT(handles.size());
    header.phpage = handles.empty() ? nullptr : handles.data();
    if (header.nStartPage >= header.nPages)
        header.nStartPage = 0;

    // The sheet window is the first window PropertySheetW creates: the creation hook binds
    // it before WM_INITDIALOG, so OnInitDialog runs after the system's own initialisation.
    // The callback binds it should the hook have missed it.
    CPropertySheet* outer = t_sheetInDoModal;
    t_sheetInDoModal = this;
    INT_PTR result;
    {
        afx_impl::CreationHook hook(this);
        result = PropertySheetW(&header);
    }
    t_sheetInDoModal = outer;
    return result;
}

int CALLBACK CPropertySheet::SheetCallback(HWND hwnd, UINT message, LPARAM lParam)
{
    try {
        CPropertySheet* sheet = t_sheetInDoModal;
        if (!sheet)
            return 0;
        if (message == PSCB_INITIALIZED && !sheet->m_hWnd && sheet->SubclassWindow(hwnd))
            sheet->OnInitDialog();
        if (sheet->m_pfnHeaderCallback)
            return sheet->m_pfnHeaderCallback(hwnd, message, lParam);
    } catch (...) {
    }
    return 0;
}

BOOL CPropertySheet::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_INITDIALOG) {
        *result = Default();
        OnInitDialog();
        return TRUE;
    }
    return CWnd::OnWndMsg(message, wParam, lParam, result);
}

BOOL CPropertySheet::OnInitDialog()
{
    return TRUE;
}
