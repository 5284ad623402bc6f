/*
 * Makes property pages whose answers come from one global script and whose calls are written to
 * its log, and swaps them into the page registry. TestPageRows copies a registry row, replaces its
 * template and functions, and keeps the old row until its destructor puts it back. The registry
 * then creates and calls pages through those function pointers, which forward to CTestPage. Tests
 * set g_script before the call they examine and read its log and live count afterwards.
 */
#include "TestPages.h"

#include <cwchar>
#include <new>

TestPageScript g_script;

std::wstring Hex(DWORD flag)
{
    // Room enough: 0x, eight digits and the terminator make 11.
    wchar_t text[16];
    swprintf(text, 16, L"0x%lX", flag);
    return text;
}

CTestPage::~CTestPage()
{
    --g_script.live;
    g_script.log.push_back(L"delete " + Hex(m_flag));
}

int CTestPage::Init(IUnknown* device, IUnknown* endpoint)
{
    m_device = device;
    m_endpoint = endpoint;
    g_script.log.push_back(L"init " + Hex(m_flag));
    // Thrown after the log entry above, so a failed Init still leaves a trace.
    if (g_script.initThrows.count(m_flag))
        throw std::bad_alloc();
    auto it = g_script.initResult.find(m_flag);
    return it == g_script.initResult.end() ? 1 : it->second;
}

BOOL CTestPage::Restore(DWORD value1, DWORD value2)
{
    g_script.log.push_back(L"restore " + Hex(m_flag) + L" " + std::to_wstring(value1) + L" " +
                           std::to_wstring(value2));
    auto it = g_script.restoreResult.find(m_flag);
    return it == g_script.restoreResult.end() ? TRUE : it->second;
}

int CTestPage::Customise(int controlId, DWORD value)
{
    g_script.log.push_back(L"customise " + std::to_wstring(controlId) + L" " + std::to_wstring(value));
    return g_script.customiseResult;
}

namespace {

template <DWORD Flag> CPropertyPage* CreateTestPage(UINT templateId)
{
    auto* page = new CTestPage(Flag);
    page->Construct(templateId, 0);
    page->GetPSP().hInstance = GetModuleHandleW(nullptr);  // the template is the tests' own
    return page;
}

int InitTestPage(CPropertyPage* page, IUnknown* device, IUnknown* endpoint)
{
    return static_cast<CTestPage*>(page)->Init(device, endpoint);
}
BOOL RestoreTestPage(CPropertyPage* page, DWORD a, DWORD b)
{
    return static_cast<CTestPage*>(page)->Restore(a, b);
}
int CustomiseTestPage(CPropertyPage* page, int id, DWORD value)
{
    return static_cast<CTestPage*>(page)->Customise(id, value);
}

// Pages with a Restore, as in the module: jack, headphones, microphone, digital, encoders.
const DWORD kWithRestore = 0x2 | 0x4 | 0x800 | 0x20 | 0x40 | 0x80 | 0x100;

// A row's create function receives no flag, so the flag is built in as a template argument. For
// picks the matching function at run time, or null if there is none.
template <DWORD... Flags> struct Creators {
    static CPropertyPage* (*For(DWORD flag))(UINT)
    {
        CPropertyPage* (*result)(UINT) = nullptr;
        ((flag == Flags ? (result = &CreateTestPage<Flags>, 0) : 0), ...);
        return result;
    }
};
using AllCreators = Creators<0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x40, 0x80, 0x100, 0x200, 0x400, 0x800>;

} // namespace

// Position and keep rule stay as the module has them, so its own ordering and choice of pages are
// still what the tests exercise.
TestPageRows::TestPageRows(DWORD flags)
{
    for (DWORD bit = 1; bit <= 0x800; bit <<= 1) {
        if (!(flags & bit))
            continue;
        const pages::PageKind* own = pages::FindKind(bit);
        pages::PageKind kind = *own;
        kind.templateId = IDD_TEST_PAGE;
        kind.create = AllCreators::For(bit);
        kind.init = &InitTestPage;
        kind.restore = (kWithRestore & bit) ? &RestoreTestPage : nullptr;
        kind.customise = bit == 0x4 ? &CustomiseTestPage : nullptr;
        m_saved.push_back(pages::ReplaceKindForTest(kind));
    }
}

TestPageRows::~TestPageRows()
{
    for (const pages::PageKind& kind : m_saved)
        pages::ReplaceKindForTest(kind);
}
