// The page registry: one row per page flag with everything the exports need to make, keep,
// restore and order that page, and the twelve slots holding the pages that PPInit made.
//
// A page class joins the module by filling its row in PageRegistry.cpp; until then the row
// has no factory and the flag offers no page.
#pragma once

#include <windows.h>
#include <unknwn.h>

class CPropertyPage;

namespace pages {

enum : DWORD {
    kClock = 0x1, kJack = 0x2, kHeadphones = 0x4, kExactbit = 0x8, kDecoder = 0x10,
    kDigital = 0x20, kEncoder = 0x40, kEncodeDDL = 0x80, kEncodeDTS = 0x100, kHdmi = 0x200,
    kSpdifIO = 0x400, kMicEffect = 0x800,
};

// When PPInit keeps a page, judged on what its Init returned.
enum class KeepRule { NonZero, ExactlyOne };

struct PageKind {
    DWORD flag;
    UINT templateId;
    int position;        // tab position in the module's sheet
    KeepRule keep;
    // Makes the page object and constructs its property page with the template; NULL while
    // the page class does not exist.
    CPropertyPage* (*create)(UINT templateId);
    int (*init)(CPropertyPage* page, IUnknown* device, IUnknown* endpoint);
    // The page's Restore; NULL for pages that have none.
    BOOL (*restore)(CPropertyPage* page, DWORD value1, DWORD value2);
    // The headphone page's run-time switch (PPCustomise); NULL for every other page.
    int (*customise)(CPropertyPage* page, int controlId, DWORD value) = nullptr;
};

// Row helpers for page classes: Page must have a constructor without arguments (see MakePage
// for exceptions), Init(IUnknown*, IUnknown*) -> int and, for WithRestore, Restore(DWORD, DWORD).
template <class Page> Page* MakePage() { return new Page; }

template <class Page> CPropertyPage* CreatePage(UINT templateId)
{
    Page* page = MakePage<Page>();
    page->Construct(templateId, 0);
    return page;
}
template <class Page> int InitPage(CPropertyPage* page, IUnknown* device, IUnknown* endpoint)
{
    return static_cast<Page*>(page)->Init(device, endpoint);
}
template <class Page> BOOL RestorePage(CPropertyPage* page, DWORD value1, DWORD value2)
{
    return static_cast<Page*>(page)->Restore(value1, value2);
}
template <class Page> PageKind Row(DWORD flag, UINT templateId, int position, KeepRule keep)
{
    return {flag, templateId, position, keep, &CreatePage<Page>, &InitPage<Page>, nullptr};
}
template <class Page> PageKind RowWithRestore(DWORD flag, UINT templateId, int position, KeepRule keep)
{
    return {flag, templateId, position, keep, &CreatePage<Page>, &InitPage<Page>, &RestorePage<Page>};
}
template <class Page> int CustomisePage(CPropertyPage* page, int controlId, DWORD value)
{
    return static_cast<Page*>(page)->Customise(controlId, value);
}
template <class Page> PageKind WithCustomise(PageKind row)
{
    row.customise = &CustomisePage<Page>;
    return row;
}
inline PageKind RowWithoutClass(DWORD flag, UINT templateId, int position, KeepRule keep)
{
    return {flag, templateId, position, keep, nullptr, nullptr, nullptr};
}

// The row of a flag bit (exactly one bit), NULL for anything else.
const PageKind* FindKind(DWORD flag);

// The slot of a flag bit; NULL for a flag that is not exactly one page bit.
CPropertyPage** Slot(DWORD flag);
CPropertyPage* PageOf(DWORD flag);
bool AnyPageExcept(DWORD flag);

// Makes a page of the kind, constructed with its template, and runs its Init; returns the
// page and Init's result through result, or NULL when the kind has no class. The page holds
// the satellite its template comes from until DestroyPage. When the class library throws
// (out of memory), the page being made is destroyed and the exception passed on.
CPropertyPage* MakeAndInit(const PageKind& kind, IUnknown* device, IUnknown* endpoint, int* result);

// The satellite that a page made by MakeAndInit holds (its template's); NULL when its
// resources are the module's own, or for a page made elsewhere.
HMODULE SatelliteOf(CPropertyPage* page);

// Deletes a page (through its virtual destructor) and lets go of the satellite that a page
// made by MakeAndInit holds. The page must be in no sheet. NULL does nothing.
void DestroyPage(CPropertyPage* page);

// Deletes the pages of the slots in the given order, taking each out of the module's sheet
// first when the sheet lists it, and clears the slots.
void DeletePages(const DWORD* order, int count);
// Takes one page out of the module's sheet (when listed), deletes it and clears its slot.
void DeletePage(DWORD flag);

// The host's device and endpoint objects, held with one reference each from PPInit until the
// next PPInit, PPUnInit or module exit. Hold releases what was held first.
void HoldHostObjects(IUnknown* device, IUnknown* endpoint);
void ReleaseHostObjects();
IUnknown* HeldDevice();
IUnknown* HeldEndpoint();

// Test hook: replaces the row of a flag (for example with a test page class). Returns the
// row it replaced so that the test can put it back.
PageKind ReplaceKindForTest(const PageKind& kind);

} // namespace pages
