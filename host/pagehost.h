// The module's exported page-provider interface: what a host application calls.
#pragma once

#include <windows.h>
#include <unknwn.h>
#include <prsht.h>

class CPropertyPage;

extern "C" {
// Deletes the pages of an earlier call before making those named in flags. The device and endpoint
// stay held afterwards, because PPGetPageMFC builds its pages from them.
BOOL WINAPI PPInit(HWND parent, IUnknown* device, IUnknown* endpoint, DWORD flags);
// A headphone page left with nothing to show is deleted and 0 returned, unless it is the only
// page, which gives 2.
int  WINAPI PPCustomise(int pageFlag, int controlId, DWORD value);
BOOL WINAPI PPDoModal();
BOOL WINAPI PPIsActive(BOOL* active);
// Empties the sheet but not the page slots.
BOOL WINAPI PPRemoveAll();
BOOL WINAPI PPGetPage(DWORD flag, PROPSHEETPAGEW* psp);
// Makes a further page of a kind that already exists and hands it to the caller, who gives it to
// PPDelPageMFC to destroy.
int  WINAPI PPGetPageMFC(DWORD flag, CPropertyPage** page);
int  WINAPI PPDelPageMFC(DWORD flag, CPropertyPage* page);
BOOL WINAPI PPGetValue(DWORD a, DWORD b, DWORD c);
BOOL WINAPI PPRestore(DWORD flag, DWORD value1, DWORD value2);
BOOL WINAPI PPSetLanguage(LANGID language);
BOOL WINAPI PPUnInit();
}

// Function-pointer types for hosts that bind the exports at run time.
typedef BOOL (WINAPI* PFN_PPInit)(HWND, IUnknown*, IUnknown*, DWORD);
typedef int  (WINAPI* PFN_PPCustomise)(int, int, DWORD);
typedef BOOL (WINAPI* PFN_PPDoModal)();
typedef BOOL (WINAPI* PFN_PPIsActive)(BOOL*);
typedef BOOL (WINAPI* PFN_PPRemoveAll)();
typedef BOOL (WINAPI* PFN_PPGetPage)(DWORD, PROPSHEETPAGEW*);
typedef int  (WINAPI* PFN_PPGetPageMFC)(DWORD, CPropertyPage**);
typedef int  (WINAPI* PFN_PPDelPageMFC)(DWORD, CPropertyPage*);
typedef BOOL (WINAPI* PFN_PPGetValue)(DWORD, DWORD, DWORD);
typedef BOOL (WINAPI* PFN_PPRestore)(DWORD, DWORD, DWORD);
typedef BOOL (WINAPI* PFN_PPSetLanguage)(LANGID);
typedef BOOL (WINAPI* PFN_PPUnInit)();
