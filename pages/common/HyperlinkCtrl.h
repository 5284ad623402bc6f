// CHyperlinkCtrl: a child window that shows a text as a link: in its own colour, with the
// hand cursor and an underline while the mouse is over the text, and a click on the text
// posting WM_COMMAND (command id, 0) to the parent. It knows no target; the parent acts on
// the command.
//
// The link is the text as measured with the control's draw format, edges included, not the
// whole control: empty space inside the control is no link. Every instance shares the window
// class "QZ_HYPERLINK_CTRL_U", which erases no background: the control draws itself over
// its parent's background. It takes its font from the parent unless one was set, and
// deletes only the underlined copy it made. It answers WM_GETFONT with the font it draws
// the text in.
//
// The object may make its window again (a page shown again makes its link again): a font
// borrowed from the parent is the parent window's and is forgotten with the window, so the
// next window borrows its own parent's; a font set by the caller stays set.
#pragma once

#include "afxwin.h"

class CHyperlinkCtrl : public CWnd {
public:
    // While the text is underlined a timer with this id checks, once a period, whether the
    // mouse left it without a further move reaching the control.
    static constexpr UINT_PTR kHoverTimerId = 1971;
    static constexpr UINT kHoverPeriodMs = 1000;
    static const wchar_t kClassName[];

    CHyperlinkCtrl();
    ~CHyperlinkCtrl() override;

    // Creates the visible child control with the text in rect (the parent's client
    // coordinates); id is both the control id and the command it posts. FALSE when the
    // window cannot be created.
    BOOL Create(LPCWSTR text, const RECT& rect, CWnd* parent, UINT id);

    // Setters for callers that want another look (the module's pages keep the defaults):
    // the text colour (default blue); the DrawTextW format (default DT_WORDBREAK; exactly
    // DT_CENTER centres the link area in the control); the text; the font the text is drawn
    // with (the caller keeps owning it). Text, format and font move the link area along.
    void SetTextColor(COLORREF color);
    void SetDrawFormat(UINT format);
    void SetLinkText(LPCWSTR text);
    void SetNormalFont(HFONT font);

    // Makes the control's class "QZ_HYPERLINK_CTRL_U" from the class the creation names,
    // without a background brush. FALSE when that class cannot be registered.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg LRESULT OnGetFont(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    BOOL OnLink(POINT point) const;
    void ComputeTextRect();
    void Draw();
    void BuildUnderlineFont();
    void DeleteUnderlineFont();
    void StartHoverTimer();
    void StopHoverTimer();

    RECT m_rcText = {};            // the link area, in client coordinates
    HCURSOR m_hHandCursor = nullptr;
    HFONT m_hUnderlineFont = nullptr;  // owned, unless it is the normal font itself
    HFONT m_hNormalFont = nullptr;     // not owned
    BOOL m_bFontBorrowed = FALSE;      // the normal font is the parent window's
    COLORREF m_crText = RGB(0, 0, 255);
    BOOL m_bPressed = FALSE;   // a press on the link waits for its release (mouse captured)
    BOOL m_bHovered = FALSE;   // the text is drawn underlined
    UINT m_nCommandId = 0;
    UINT_PTR m_nTimerId = 0;   // the running hover timer, 0 when none
    UINT m_uFormat = DT_WORDBREAK;
};
