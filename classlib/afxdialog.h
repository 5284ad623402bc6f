// Dialogs and data exchange.
//
// CDialog shows a dialog template of the resource module, modeless (Create) or modal
// (DoModal), and handles its messages with that module as the resource module
// (CWnd::m_hResourceModule). When the window is created, OnInitDialog runs data exchange: DoDataExchange
// binds control members to the new window's controls (DDX_Control). Since each binding
// ends when its control is destroyed, a dialog whose window is destroyed and created again
// gets its members bound to the new controls.
#pragma once

#include <windows.h>

#include "afxwnd.h"

class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

    BOOL m_bSaveAndValidate;  // TRUE: controls to members; FALSE: members to controls
    CWnd* m_pDlgWnd;
};

// Binds `control` to the dialog's control `id` (unless it is bound to a live window
// already); the binding lasts until that control is destroyed. A missing control leaves
// `control` without a window.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);

class CDialog : public CWnd {
public:
    CDialog();
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    explicit CDialog(LPCWSTR templateName, CWnd* parent = nullptr);
    ~CDialog() override;

    // Modeless: creates the window from the template as a child or pop-up of `parent`
    // (the constructor's parent when NULL). FALSE when the template cannot be loaded. A
    // child of a window with the theme's dialog texture gets that texture as well. A pop-up
    // gets the dialog keyboard (Tab, arrow keys, Enter, Esc, access keys) in whatever
    // message loop runs on its thread (a property sheet's, a host's) until it is destroyed.
    BOOL Create(UINT templateId, CWnd* parent = nullptr);
    BOOL Create(LPCWSTR templateName, CWnd* parent = nullptr);

    // Modal: runs the dialog until EndDialog and returns its result; -1 when it cannot be
    // shown. Without a parent the active window becomes the owner.
    virtual INT_PTR DoModal();

    // Called when the window has been created, before it is shown; runs data exchange.
    // TRUE lets the system set the focus to the first control.
    virtual BOOL OnInitDialog();
    // Called for IDOK: exchanges data and ends the dialog with IDOK.
    virtual void OnOK();
    // Called for IDCANCEL: ends the dialog with IDCANCEL.
    virtual void OnCancel();

    // Ends a modal dialog with `result`; a modeless dialog is hidden (its window stays).
    void EndDialog(int result);

    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    CWnd* m_pParentWnd = nullptr;

protected:
    void SetTemplate(LPCWSTR templateName);
    LPCWSTR m_lpszTemplateName = nullptr;

    DECLARE_MESSAGE_MAP()

private:
    CString m_strTemplateName;  // backs a template given by name
    BOOL m_bModal = FALSE;
};
