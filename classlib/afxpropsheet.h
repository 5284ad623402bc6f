// Property pages and property sheets.
//
// A CPropertyPage is a PROPSHEETPAGEW (m_psp), a dialog procedure and a few virtual hooks.
// Its description may be handed to any sheet: ours (CPropertySheet), or a host's own sheet
// that builds the page from a copy of the description. The description's lParam names the
// page object and its dialog procedure finds the object through it, so the page window
// reaches the object whichever copy the sheet used. A page may also be created as a plain
// child dialog (CDialog::Create). Either way the page handles its messages with the module
// of its template as the resource module (m_psp.hInstance in a sheet).
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <cstddef>
#include <vector>

#include "afxdialog.h"

// The full page description of comctl32 version 6 (56 bytes on 32-bit Windows). The
// platform headers we build with stop at hActCtx (52 bytes); hosts may hand us any of the
// 40-, 48-, 52- and 56-byte forms.
struct PROPSHEETPAGEW_V4 {
    DWORD dwSize;
    DWORD dwFlags;
    HINSTANCE hInstance;
    union {
        LPCWSTR pszTemplate;
        LPCDLGTEMPLATE pResource;
    };
    union {
        HICON hIcon;
        LPCWSTR pszIcon;
    };
    LPCWSTR pszTitle;
    DLGPROC pfnDlgProc;
    LPARAM lParam;
    LPFNPSPCALLBACKW pfnCallback;
    UINT* pcRefParent;
    LPCWSTR pszHeaderTitle;
    LPCWSTR pszHeaderSubTitle;
    HANDLE hActCtx;
    union {
        HBITMAP hbmHeader;
        LPCWSTR pszbmHeader;
    };

    // The same bytes as the platform's structure, for the system's page functions.
    PROPSHEETPAGEW* AsApi() { return reinterpret_cast<PROPSHEETPAGEW*>(this); }
    const PROPSHEETPAGEW* AsApi() const { return reinterpret_cast<const PROPSHEETPAGEW*>(this); }
};

// Sizes of the four forms, each up to and including its last field.
constexpr DWORD kPropSheetPageV1Size = offsetof(PROPSHEETPAGEW_V4, pszHeaderTitle);
constexpr DWORD kPropSheetPageV2Size = offsetof(PROPSHEETPAGEW_V4, hActCtx);
constexpr DWORD kPropSheetPageV3Size = offsetof(PROPSHEETPAGEW_V4, hbmHeader);
constexpr DWORD kPropSheetPageV4Size = sizeof(PROPSHEETPAGEW_V4);

// The leading fields are those of the platform's structure.
static_assert(offsetof(PROPSHEETPAGEW_V4, lParam) == offsetof(PROPSHEETPAGEW, lParam), "page layout");
static_assert(offsetof(PROPSHEETPAGEW_V4, pcRefParent) == offsetof(PROPSHEETPAGEW, pcRefParent), "page layout");
static_assert(offsetof(PROPSHEETPAGEW_V4, hActCtx) == offsetof(PROPSHEETPAGEW, hActCtx), "page layout");
static_assert(kPropSheetPageV3Size == sizeof(PROPSHEETPAGEW), "page layout");
#ifndef _WIN64
static_assert(offsetof(PROPSHEETPAGEW_V4, dwFlags) == 4, "page layout");
static_assert(offsetof(PROPSHEETPAGEW_V4, hInstance) == 8, "page layout");
static_assert(offsetof(PROPSHEETPAGEW_V4, pszTemplate) == 12, "page layout");
static_assert(offsetof(PROPSHEETPAGEW_V4, hIcon) == 16, "page layout");
static_assert(offsetof(PROPSHEETPAGEW_V4, pszTitle) == 20, "page layout");
static_assert(offsetof(PROPSHEETPAGEW_V4, pfnDlgProc) == 24, "page layout");
static_assert(offsetof(PROPSHEETPAGEW_V4, lParam) == 28, "page layout");
static_assert(offsetof(PROPSHEETPAGEW_V4, pfnCallback) == 32, "page layout");
static_assert(offsetof(PROPSHEETPAGEW_V4, pcRefParent) == 36, "page layout");
static_assert(offsetof(PROPSHEETPAGEW_V4, pszHeaderSubTitle) == 44, "page layout");
static_assert(kPropSheetPageV1Size == 40, "page layout");
static_assert(kPropSheetPageV2Size == 48, "page layout");
static_assert(kPropSheetPageV3Size == 52, "page layout");
static_assert(kPropSheetPageV4Size == 56, "page layout");
#endif

// Copies a page description into a host's structure by the host's dwSize, which stays as
// it is: always dwFlags to pcRefParent; for 48, 52 and 56 bytes also the header title and
// subtitle; for 52 and 56 also hActCtx; for 56 also hbmHeader. Nothing beyond the host's
// size is written. FALSE (nothing copied) for a NULL target or one smaller than 40 bytes.
BOOL CopyPageDescription(const PROPSHEETPAGEW_V4& source, PROPSHEETPAGEW* target);

class CPropertyPage : public CDialog {
public:
    CPropertyPage();
    // `size` is the size of the page's own description (40 to 56 bytes).
    explicit CPropertyPage(UINT templateId, UINT captionId = 0, DWORD size = sizeof(PROPSHEETPAGEW_V4));
    ~CPropertyPage() override;

    // Binds the page to its template (and, when captionId is not 0, its tab text); the
    // template is looked up in the resource module current at this call.
    void Construct(UINT templateId, UINT captionId = 0);

    PROPSHEETPAGEW_V4& GetPSP() { return m_psp; }
    const PROPSHEETPAGEW_V4& GetPSP() const { return m_psp; }

    // Called when the sheet is about to show the page; FALSE keeps the page from being shown.
    virtual BOOL OnSetActive();
    // Called when the page is about to lose the activation; FALSE keeps it active.
    virtual BOOL OnKillActive();
    // Called when the sheet applies (its OK or Apply button); calls OnOK. FALSE keeps the
    // sheet open on this page.
    virtual BOOL OnApply();
    // Called when the sheet is cancelled; calls OnCancel.
    virtual void OnReset();
    // Called when the user asks to cancel the sheet; FALSE keeps the sheet open.
    virtual BOOL OnQueryCancel();
    // Called by OnApply. Nothing by default; the page may destroy its own window here.
    void OnOK() override;
    // Called by OnReset. Nothing by default.
    void OnCancel() override;

    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    PROPSHEETPAGEW_V4 m_psp;

    // The page that a description's lParam names, while that page exists; else NULL.
    static CPropertyPage* FromPageParam(LPARAM lParam);

private:
    CString m_strCaption;  // backs m_psp.pszTitle
};

class CPropertySheet : public CWnd {
public:
    CPropertySheet();
    ~CPropertySheet() override;

    // The sheet's header: flags, caption (text or string id), parent window, start page.
    // DoModal adds the pages and what it needs to find the sheet window; the rest is used
    // as set. A NULL caption takes m_strCaption; a NULL parent takes m_pParentWnd, else the
    // active window.
    PROPSHEETHEADERW m_psh;
    CString m_strCaption;
    CWnd* m_pParentWnd = nullptr;

    // Adds or removes a page, also while the sheet is shown (a removed page's window is
    // destroyed). The sheet does not own its pages.
    void AddPage(CPropertyPage* page);
    void RemovePage(int index);
    void RemovePage(CPropertyPage* page);
    int GetPageCount() const { return int(m_pages.size()); }
    // The page's position, or -1 when the sheet does not list it.
    int GetPageIndex(CPropertyPage* page) const;
    CPropertyPage* GetPage(int index) const;

    // Shows the sheet modally. Returns the system's result: a positive value after OK, 0
    // after Cancel, -1 when the sheet could not be shown.
    virtual INT_PTR DoModal();
    // Called once the sheet window exists and the system has initialised it (its buttons
    // and its first page exist), before it is shown. The result is not used; TRUE by default.
    virtual BOOL OnInitDialog();

    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

protected:
    DECLARE_MESSAGE_MAP()

private:
    static int CALLBACK SheetCallback(HWND hwnd, UINT message, LPARAM lParam);

    std::vector<CPropertyPage*> m_pages;
    PFNPROPSHEETCALLBACK m_pfnHeaderCallback = nullptr;  // a callback the header asked for
};
