#include "host/PageRegistry.h"

#include <map>

#include "afxwin.h"
#include "host/QuennetApp.h"
#include "host/Satellite.h"
#include "host/SettingsPPS.h"
#include "pages/PPClock.h"
#include "pages/PPDecoder.h"
#include "pages/PPDigital.h"
#include "pages/PPEncodeDDL.h"
#include "pages/PPEncodeDTS.h"
#include "pages/PPEncoder.h"
#include "pages/PPExactbit.h"
#include "pages/PPHDMI.h"
#include "pages/PPHP.h"
#include "pages/PPJack.h"
#include "pages/PPMicEffect.h"
#include "pages/PPSpdifIO.h"
#include "resources/resource.h"

namespace pages {

// The Dolby Digital Live page is made with one argument, which it does not use.
template <> CPPEncodeDDL* MakePage<CPPEncodeDDL>()
{
    return new CPPEncodeDDL(0);
}

namespace {

// One row per page flag, in tab order. A page class fills its row when it joins the module.
PageKind g_kinds[] = {
    Row<CPPClock>(kClock,        IDD_PP_CLOCK,      1,  KeepRule::NonZero),
    RowWithRestore<CPPJack>(kJack, IDD_PP_JACK,     2,  KeepRule::NonZero),
    WithCustomise<CPPHP>(RowWithRestore<CPPHP>(kHeadphones, IDD_PP_HEADPHONES, 3, KeepRule::NonZero)),
    Row<CPPExactbit>(kExactbit,  IDD_PP_EXACTBIT,   4,  KeepRule::NonZero),
    Row<CPPDecoder>(kDecoder,    IDD_PP_DECODER,    5,  KeepRule::NonZero),
    Row<CPPSpdifIO>(kSpdifIO,    IDD_PP_SPDIF_IO,   6,  KeepRule::NonZero),
    RowWithRestore<CPPMicEffect>(kMicEffect, IDD_PP_MIC_EFFECT, 7, KeepRule::NonZero),
    RowWithRestore<CPPDigital>(kDigital, IDD_PP_DIGITAL, 8, KeepRule::NonZero),
    RowWithRestore<CPPEncoder>(kEncoder, IDD_PP_ENCODER, 9, KeepRule::ExactlyOne),
    RowWithRestore<CPPEncodeDDL>(kEncodeDDL, IDD_PP_ENCODE_DDL, 9, KeepRule::ExactlyOne),
    RowWithRestore<CPPEncodeDTS>(kEncodeDTS, IDD_PP_ENCODE_DTS, 9, KeepRule::ExactlyOne),
    Row<CPPHDMI>(kHdmi,          IDD_PP_HDMI,       10, KeepRule::NonZero),
};
const int kKindCount = int(sizeof(g_kinds) / sizeof(g_kinds[0]));

CPropertyPage* g_slots[kKindCount] = {};
// Every page MakeAndInit made that is not yet destroyed (the registry's and the host's),
// with the satellite it holds (NULL when its resources are the module's own).
std::map<CPropertyPage*, HMODULE> g_heldSatellites;
IUnknown* g_device = nullptr;
IUnknown* g_endpoint = nullptr;

// Compares whole values, not bits: kClock | kJack (0x3) equals no row's flag and gives -1, as 0
// does.
int IndexOf(DWORD flag)
{
    for (int i = 0; i < kKindCount; ++i)
        if (g_kinds[i].flag == flag)
            return i;
    return -1;
}

} // namespace

const PageKind* FindKind(DWORD flag)
{
    int i = IndexOf(flag);
    return i < 0 ? nullptr : &g_kinds[i];
}

CPropertyPage** Slot(DWORD flag)
{
    int i = IndexOf(flag);
    return i < 0 ? nullptr : &g_slots[i];
}

// NULL means either an unknown flag or a slot that is still empty.
CPropertyPage* PageOf(DWORD flag)
{
    CPropertyPage** slot = Slot(flag);
    return slot ? *slot : nullptr;
}

// A flag that no row has excludes nothing, so 0 asks whether there is any page at all.
bool AnyPageExcept(DWORD flag)
{
    for (int i = 0; i < kKindCount; ++i)
        if (g_kinds[i].flag != flag && g_slots[i])
            return true;
    return false;
}

CPropertyPage* MakeAndInit(const PageKind& kind, IUnknown* device, IUnknown* endpoint, int* result)
{
    *result = 0;
    if (!kind.create)
        return nullptr;
    CPropertyPage* page = kind.create(kind.templateId);
    if (!page)
        return nullptr;
    try {
        // The entry is made before the satellite is taken. If emplace throws, nothing is held yet;
        // if a later step throws, DestroyPage finds in the map what has to be let go.
        auto entry = g_heldSatellites.emplace(page, nullptr).first;
        entry->second = HoldSatellite(page->GetPSP().hInstance);
        *result = kind.init(page, device, endpoint);
    } catch (...) {
        DestroyPage(page);
        throw;
    }
    return page;
}

HMODULE SatelliteOf(CPropertyPage* page)
{
    auto entry = g_heldSatellites.find(page);
    return entry == g_heldSatellites.end() ? nullptr : entry->second;
}

void DestroyPage(CPropertyPage* page)
{
    if (!page)
        return;
    HMODULE held = nullptr;
    auto entry = g_heldSatellites.find(page);
    if (entry != g_heldSatellites.end()) {
        // The entry goes before the page does, so a later page allocated at the same address can't
        // meet a stale one. The handle is saved first because the satellite must stay held while
        // the page's destructor runs.
        held = entry->second;
        g_heldSatellites.erase(entry);
    }
    delete page;
    LetGoSatellite(held);
}

void DeletePage(DWORD flag)
{
    CPropertyPage** slot = Slot(flag);
    if (!slot || !*slot)
        return;
    // There may be no sheet yet, and the sheet need not list the page. When it does, the page must
    // leave it before deletion, or the sheet would keep a dangling pointer.
    CSettingsPPS* sheet = theApp.m_pSheet;
    if (sheet && sheet->GetPageIndex(*slot) >= 0)
        sheet->RemovePage(*slot);
    // Emptying the slot first means that PageOf can't return a page whose destructor is already
    // running.
    CPropertyPage* page = *slot;
    *slot = nullptr;
    DestroyPage(page);
}

// Flags without a page are skipped, so a fixed order may name pages that were never made.
void DeletePages(const DWORD* order, int count)
{
    for (int i = 0; i < count; ++i)
        DeletePage(order[i]);
}

void HoldHostObjects(IUnknown* device, IUnknown* endpoint)
{
    ReleaseHostObjects();
    g_device = device;
    g_endpoint = endpoint;
    if (g_device)
        g_device->AddRef();
    if (g_endpoint)
        g_endpoint->AddRef();
}

void ReleaseHostObjects()
{
    // Each pointer is cleared after its release, so a second call releases nothing.
    if (g_device)
        g_device->Release();
    g_device = nullptr;
    if (g_endpoint)
        g_endpoint->Release();
    g_endpoint = nullptr;
}

// Both return the pointer without adding a reference; a caller that keeps it must AddRef it.
IUnknown* HeldDevice() { return g_device; }
IUnknown* HeldEndpoint() { return g_endpoint; }

PageKind ReplaceKindForTest(const PageKind& kind)
{
    // The flag inside the new row selects the row to replace. With an unknown flag the table stays
    // as it is and the argument comes back.
    int i = IndexOf(kind.flag);
    if (i < 0)
        return kind;
    PageKind old = g_kinds[i];
    g_kinds[i] = kind;
    return old;
}

} // namespace pages
