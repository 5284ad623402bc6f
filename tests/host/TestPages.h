// A page class of the tests' own, registered in place of a real page's row: its Init answers
// what the test says, and it counts what the registry does with it.
#pragma once

#include <windows.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "afxwin.h"
#include "host/PageRegistry.h"

#define IDD_TEST_PAGE 9001

struct TestPageScript {
    std::map<DWORD, int> initResult;       // per flag; absent: 1
    std::set<DWORD> initThrows;            // flags whose Init runs out of memory
    std::map<DWORD, BOOL> restoreResult;   // per flag; absent: TRUE
    int customiseResult = 1;
    std::vector<std::wstring> log;         // "init 0x40", "delete 0x40", "restore 0x2 5 6", ...
    int live = 0;
};
extern TestPageScript g_script;

class CTestPage : public CPropertyPage {
public:
    explicit CTestPage(DWORD flag) : m_flag(flag) { ++g_script.live; }
    ~CTestPage() override;
    int Init(IUnknown* device, IUnknown* endpoint);
    BOOL Restore(DWORD value1, DWORD value2);
    int Customise(int controlId, DWORD value);
    DWORD m_flag;
    IUnknown* m_device = nullptr;
    IUnknown* m_endpoint = nullptr;
};

// Puts the test page into the rows of the given flags for the life of the object, and puts
// the module's own rows back afterwards.
class TestPageRows {
public:
    explicit TestPageRows(DWORD flags);
    ~TestPageRows();

private:
    std::vector<pages::PageKind> m_saved;
};

std::wstring Hex(DWORD flag);
