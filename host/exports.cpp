// The twelve exported page-provider functions. Every export but PPUnInit and PPSetLanguage
// runs inside the module-state scope, so resources, window maps and the resource module are
// the module's whoever calls.
#include "host/pagehost.h"

#include "afxwin.h"
#include "host/PageRegistry.h"
#include "host/QuennetApp.h"
#include "host/SettingsPPS.h"
#include "resources/resource.h"

using namespace pages;

namespace {

// Orders in which the exports look at or delete the pages.
const DWORD kInitOrder[] = {kClock, kJack, kHeadphones, kExactbit, kDecoder, kSpdifIO, kMicEffect, kDigital};
const DWORD kDeleteOrderInit[] = {kClock, kJack, kDecoder, kSpdifIO, kMicEffect, kExactbit, kHeadphones,
                                  kDigital, kEncoder, kEncodeDDL, kEncodeDTS, kHdmi};
const DWORD kDeleteOrderUnInit[] = {kClock, kJack, kDecoder, kSpdifIO, kMicEffect, kExactbit, kHeadphones,
                                    kDigital, kEncoder, kEncodeDTS, kEncodeDDL, kHdmi};
const DWORD kGetPageOrder[] = {kClock, kJack, kHeadphones, kExactbit, kDecoder, kDigital, kEncoder,
                               kEncodeDTS, kEncodeDDL, kHdmi, kSpdifIO, kMicEffect};
const DWORD kGetPageMFCOrder[] = {kClock, kJack, kHeadphones, kExactbit, kDecoder, kSpdifIO, kMicEffect,
                                  kDigital, kEncoder, kEncodeDDL, kEncodeDTS, kHdmi};
const DWORD kRestoreOrder[] = {kClock, kJack, kHeadphones, kExactbit, kDecoder, kDigital, kEncoder,
                               kEncodeDDL, kEncodeDTS, kMicEffect, kHdmi};

template <size_t N> DWORD FirstBit(DWORD flags, const DWORD (&order)[N])
{
    for (DWORD bit : order)
        if (flags & bit)
            return bit;
    return 0;
}

// Flag 0x40 stands for whichever page of the encoder family exists, looked for in an order
// that differs between the exports. Returns that page's flag, 0 when there is none.
const DWORD kFamilyForGetPage[3] = {kEncoder, kEncodeDTS, kEncodeDDL};
const DWORD kFamilyForMFC[3] = {kEncoder, kEncodeDDL, kEncodeDTS};
DWORD PresentFamilyMember(const DWORD (&order)[3])
{
    for (DWORD bit : order)
        if (PageOf(bit))
            return bit;
    return 0;
}

bool Keeps(KeepRule rule, int result)
{
    return rule == KeepRule::ExactlyOne ? result == 1 : result != 0;
}

// Makes the page of a flag in its slot and adds it to the sheet when its Init accepts under
// the given rule; returns Init's result (0 when the flag has no page class). When the class
// library throws (out of memory), the page being made is gone, the registry and the sheet
// stay as they were before the call, and 0 is returned.
int AddPage(DWORD flag, KeepRule rule, IUnknown* device, IUnknown* endpoint, bool* added)
{
    CPropertyPage* page = nullptr;
    try {
        int result = 0;
        page = MakeAndInit(*FindKind(flag), device, endpoint, &result);
        if (!page)
            return 0;
        if (!Keeps(rule, result)) {
            DestroyPage(page);
            return result;
        }
        theApp.m_pSheet->AddPage(page);
        *Slot(flag) = page;
        *added = true;
        return result;
    } catch (...) {
        // MakeAndInit destroys a page it could not finish; one the sheet could not take is
        // destroyed here.
        DestroyPage(page);
        return 0;
    }
}

void AddEncoderFamily(DWORD flags, IUnknown* device, IUnknown* endpoint, bool* added)
{
    if (flags & kEncoder) {
        // The combined page stays only for 1; 16 and 32 name the single encoder this device
        // offers, whose own page then takes the family's place.
        bool combinedAdded = false;
        int result = AddPage(kEncoder, KeepRule::ExactlyOne, device, endpoint, &combinedAdded);
        *added = *added || combinedAdded;
        if (combinedAdded)
            return;
        if (result == 16)
            AddPage(kEncodeDDL, KeepRule::NonZero, device, endpoint, added);
        else if (result == 32)
            AddPage(kEncodeDTS, KeepRule::NonZero, device, endpoint, added);
    } else if (flags & kEncodeDDL) {
        AddPage(kEncodeDDL, KeepRule::ExactlyOne, device, endpoint, added);
    } else if (flags & kEncodeDTS) {
        AddPage(kEncodeDTS, KeepRule::ExactlyOne, device, endpoint, added);
    }
}

// The first page of the sheet whose template can be found, from the resource module and
// template its description names; NULL when there is none. The system's sheet leaves out a
// page without its template, and with every page left out it shows a frame that neither OK
// nor closing ends.
CPropertyPage* FirstPageWithTemplate(const CPropertySheet& sheet)
{
    for (int i = 0; i < sheet.GetPageCount(); ++i) {
        CPropertyPage* page = sheet.GetPage(i);
        const PROPSHEETPAGEW_V4& psp = page->GetPSP();
        bool found = (psp.dwFlags & PSP_DLGINDIRECT)
                         ? psp.pResource != nullptr
                         : FindResourceW(psp.hInstance, psp.pszTemplate, RT_DIALOG) != nullptr;
        if (found)
            return page;
    }
    return nullptr;
}

} // namespace

extern "C" {

BOOL WINAPI PPInit(HWND parent, IUnknown* device, IUnknown* endpoint, DWORD flags)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    try {
        CString caption;
        caption.LoadString(IDS_SHEET_CAPTION);
        if (!theApp.m_pSheet)
            theApp.m_pSheet = new CSettingsPPS(caption, nullptr, 0);
        CSettingsPPS* sheet = theApp.m_pSheet;
        sheet->m_psh.dwFlags |= PSH_NOAPPLYNOW;
        sheet->m_psh.dwFlags &= ~PSH_HASHELP;
        sheet->m_psh.pszCaption = MAKEINTRESOURCEW(IDS_SHEET_CAPTION);
        sheet->m_psh.hwndParent = parent;
    } catch (...) {
        return FALSE;
    }

    DeletePages(kDeleteOrderInit, int(sizeof(kDeleteOrderInit) / sizeof(kDeleteOrderInit[0])));
    ReleaseHostObjects();

    // A page that cannot be made (the class library ran out of memory) is left out; the
    // others are made all the same and the host's objects held as always.
    bool added = false;
    for (DWORD flag : kInitOrder)
        if (flags & flag)
            AddPage(flag, FindKind(flag)->keep, device, endpoint, &added);
    AddEncoderFamily(flags, device, endpoint, &added);
    if (flags & kHdmi)
        AddPage(kHdmi, KeepRule::NonZero, device, endpoint, &added);

    HoldHostObjects(device, endpoint);
    return added ? TRUE : FALSE;
}

int WINAPI PPCustomise(int pageFlag, int controlId, DWORD value)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (pageFlag != int(kHeadphones))
        return 0;
    const PageKind* kind = FindKind(kHeadphones);
    CPropertyPage* page = PageOf(kHeadphones);
    if (!page || !kind->customise)
        return 3;
    int result = kind->customise(page, controlId, value);
    if (result != 2)
        return result;
    // The switch went off on a headphone page with nothing else to show: it leaves the sheet
    // unless it is the only page there is.
    if (!AnyPageExcept(kHeadphones))
        return 2;
    DeletePage(kHeadphones);
    return 0;
}

BOOL WINAPI PPDoModal()
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    try {
        // Only a sheet with a page that can be shown is shown: without one it would be an
        // empty frame, or a modal loop that never ends (the pages of a PPInit made while the
        // module served its own resources have no templates).
        if (CPropertyPage* first = theApp.m_pSheet ? FirstPageWithTemplate(*theApp.m_pSheet) : nullptr) {
            // The sheet speaks the language of its pages, which keep the satellite they were
            // built from when PPSetLanguage has changed the module's since.
            CResourceScope resources(SatelliteOf(first));
            theApp.m_bActive = TRUE;
            theApp.m_pSheet->DoModal();
            theApp.m_bActive = FALSE;
        }
    } catch (...) {
        theApp.m_bActive = FALSE;
    }
    return TRUE;
}

BOOL WINAPI PPIsActive(BOOL* active)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (active)
        *active = theApp.m_bActive;
    return TRUE;
}

BOOL WINAPI PPRemoveAll()
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (CSettingsPPS* sheet = theApp.m_pSheet) {
        for (int i = sheet->GetPageCount() - 1; i >= 0; --i)
            sheet->RemovePage(i);
        theApp.m_bActive = FALSE;
    }
    return TRUE;
}

BOOL WINAPI PPGetPage(DWORD flag, PROPSHEETPAGEW* psp)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    DWORD bit = FirstBit(flag, kGetPageOrder);
    if (!bit)
        return FALSE;
    if (bit == kEncoder)
        bit = PresentFamilyMember(kFamilyForGetPage);
    CPropertyPage* page = bit ? PageOf(bit) : nullptr;
    if (!page || !psp)
        return FALSE;
    // A host structure too small for the fields every copy writes is refused rather than
    // overrun.
    return CopyPageDescription(page->GetPSP(), psp);
}

int WINAPI PPGetPageMFC(DWORD flag, CPropertyPage** out)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (!out)
        return 3;
    DWORD bit = FirstBit(flag, kGetPageMFCOrder);
    if (!bit)
        return 0;
    if (bit == kEncoder)
        bit = PresentFamilyMember(kFamilyForMFC);
    if (!bit || !PageOf(bit))
        return 0;
    try {
        int result = 0;
        CPropertyPage* page = MakeAndInit(*FindKind(bit), HeldDevice(), HeldEndpoint(), &result);
        if (!page)
            return 0;
        if (!result) {
            DestroyPage(page);
            return 0;
        }
        *out = page;
        return 1;
    } catch (...) {
        // The page being made is already gone.
        return 0;
    }
}

int WINAPI PPDelPageMFC(DWORD /*flag*/, CPropertyPage* page)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (!page)
        return 3;
    DestroyPage(page);
    return 1;
}

BOOL WINAPI PPGetValue(DWORD, DWORD, DWORD)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return TRUE;
}

BOOL WINAPI PPRestore(DWORD flag, DWORD value1, DWORD value2)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    DWORD bit = FirstBit(flag, kRestoreOrder);
    if (bit == kEncoder)
        bit = PresentFamilyMember(kFamilyForMFC);
    CPropertyPage* page = bit ? PageOf(bit) : nullptr;
    const PageKind* kind = bit ? FindKind(bit) : nullptr;
    if (!page || !kind->restore)
        return FALSE;
    return kind->restore(page, value1, value2) ? TRUE : FALSE;
}

BOOL WINAPI PPSetLanguage(LANGID language)
{
    return SetModuleLanguage(language);
}

BOOL WINAPI PPUnInit()
{
    DeletePages(kDeleteOrderUnInit, int(sizeof(kDeleteOrderUnInit) / sizeof(kDeleteOrderUnInit[0])));
    ReleaseHostObjects();
    return TRUE;
}

}
