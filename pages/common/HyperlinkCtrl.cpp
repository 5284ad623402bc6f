/*
 * Draws a window's text as a link, keeps the rectangle that text covers, and turns a click inside
 * it into a command for the parent. Creation picks a font, builds its underlined copy and measures
 * the text; afterwards mouse moves and a timer switch the hover flag, from which Draw chooses the
 * font. The mouse and timer handlers test against the same rectangle, so a new text, format or
 * font has to be measured again.
 */
#include "pages/common/HyperlinkCtrl.h"

#include <uxtheme.h>

namespace {

// The most of the window text the link measures and draws.
const int kMaxTextChars = 260;

// Half of a length, rounded toward minus infinity (a text wider than the control starts
// left of it).
int FloorHalf(int length)
{
    // Plain division rounds toward zero, so negative lengths are corrected: -3 gives -((1 + 3) /
    // 2) = -2, where -3 / 2 would give -1.
    return length >= 0 ? length / 2 : -((1 - length) / 2);
}

} // namespace

const wchar_t CHyperlinkCtrl::kClassName[] = L"QZ_HYPERLINK_CTRL_U";

BEGIN_MESSAGE_MAP(CHyperlinkCtrl, CWnd)
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_PAINT()
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_MESSAGE(WM_GETFONT, OnGetFont)
END_MESSAGE_MAP()

CHyperlinkCtrl::CHyperlinkCtrl() = default;

CHyperlinkCtrl::~CHyperlinkCtrl()
{
    DeleteUnderlineFont();
}

BOOL CHyperlinkCtrl::Create(LPCWSTR text, const RECT& rect, CWnd* parent, UINT id)
{
    m_nCommandId = id;
    return CWnd::Create(AfxRegisterWndClass(0, nullptr, nullptr, nullptr), text, WS_VISIBLE, rect, parent, id);
}

BOOL CHyperlinkCtrl::PreCreateWindow(CREATESTRUCT& cs)
{
    WNDCLASSW wc = {};
    HINSTANCE instance = AfxGetInstanceHandle();
    if (!cs.lpszClass || !GetClassInfoW(instance, cs.lpszClass, &wc))
        return FALSE;
    wc.hInstance = instance;
    wc.hbrBackground = nullptr;
    wc.lpszClassName = kClassName;
    // This succeeds too when an earlier control has already registered the class.
    if (!AfxRegisterClass(&wc))
        return FALSE;
    cs.lpszClass = kClassName;
    return CWnd::PreCreateWindow(cs);
}

void CHyperlinkCtrl::SetTextColor(COLORREF color)
{
    m_crText = color;
    if (GetSafeHwnd())
        Draw();
}

void CHyperlinkCtrl::SetDrawFormat(UINT format)
{
    m_uFormat = format;
    if (GetSafeHwnd())
        ComputeTextRect();
}

void CHyperlinkCtrl::SetLinkText(LPCWSTR text)
{
    // The window itself holds the text, so without one there is nowhere to keep it and the call is
    // dropped.
    if (!GetSafeHwnd())
        return;
    SetWindowText(text);
    ComputeTextRect();
}

void CHyperlinkCtrl::SetNormalFont(HFONT font)
{
    // Has to run before the handle below changes: comparing with the old normal font tells whether
    // the underlined one is owned.
    DeleteUnderlineFont();
    m_hNormalFont = font;
    m_bFontBorrowed = FALSE;
    BuildUnderlineFont();
    if (GetSafeHwnd())
        ComputeTextRect();
}

int CHyperlinkCtrl::OnCreate(LPCREATESTRUCT cs)
{
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    SetRectEmpty(&m_rcText);
    m_hHandCursor = LoadCursorW(nullptr, IDC_HAND);
    // A font set before creation wins. If the parent answers null, both fonts stay null and the
    // text uses the device context's default font.
    if (!m_hNormalFont) {
        if (CWnd* parent = GetParent())
            m_hNormalFont = reinterpret_cast<HFONT>(parent->SendMessage(WM_GETFONT));
        m_bFontBorrowed = m_hNormalFont != nullptr;
    }
    if (!m_hUnderlineFont)
        BuildUnderlineFont();
    ComputeTextRect();
    return 0;
}

void CHyperlinkCtrl::OnDestroy()
{
    StopHoverTimer();
    // Comes before the normal font is forgotten; otherwise a handle shared by both would look
    // owned, and the parent's font would be deleted.
    DeleteUnderlineFont();
    // The parent's font may go with the parent's window (a dialog deletes the font it made
    // for its template): the next window borrows the font of its own parent.
    if (m_bFontBorrowed) {
        m_hNormalFont = nullptr;
        m_bFontBorrowed = FALSE;
    }
    m_bHovered = FALSE;
    m_bPressed = FALSE;
    CWnd::OnDestroy();
}

LRESULT CHyperlinkCtrl::OnGetFont(WPARAM, LPARAM)
{
    // As a standard control answers: the font the text is drawn with when not hovered.
    return reinterpret_cast<LRESULT>(m_hNormalFont);
}

void CHyperlinkCtrl::BuildUnderlineFont()
{
    LOGFONTW font = {};
    if (m_hNormalFont && GetObjectW(m_hNormalFont, sizeof(font), &font) == sizeof(font)) {
        font.lfUnderline = TRUE;
        m_hUnderlineFont = CreateFontIndirectW(&font);
    }
    // A font that cannot be described is drawn as it is, underlined or not.
    if (!m_hUnderlineFont)
        m_hUnderlineFont = m_hNormalFont;
}

void CHyperlinkCtrl::DeleteUnderlineFont()
{
    if (m_hUnderlineFont && m_hUnderlineFont != m_hNormalFont)
        DeleteObject(m_hUnderlineFont);
    m_hUnderlineFont = nullptr;
}

void CHyperlinkCtrl::ComputeTextRect()
{
    RECT window;
    GetWindowRect(&window);
    ScreenToClient(&window);
    wchar_t text[kMaxTextChars + 1] = {};
    GetWindowText(text, kMaxTextChars + 1);

    RECT measured = window;
    HDC dc = GetDC();
    if (!dc)
        return;
    HGDIOBJ oldFont = m_hNormalFont ? SelectObject(dc, m_hNormalFont) : nullptr;
    // DT_CALCRECT draws nothing and fits the rectangle to the text; with DT_WORDBREAK the
    // control's width bounds the lines and their number sets the height.
    DrawTextW(dc, text, -1, &measured, m_uFormat | DT_CALCRECT);
    if (oldFont)
        SelectObject(dc, oldFont);
    ReleaseDC(dc);

    // Measuring leaves the text at the left edge, so the centred area is worked out here: a text
    // 41 wide in a control 100 wide gets left = 59 / 2 = 29 and right = 70. DT_CENTER joined with
    // other flags fails this test and keeps the measured rectangle.
    if (m_uFormat == DT_CENTER) {
        int width = measured.right - measured.left;
        int height = measured.bottom - measured.top;
        m_rcText.left = FloorHalf((window.right - window.left) - width);
        m_rcText.top = FloorHalf((window.bottom - window.top) - height);
        m_rcText.right = m_rcText.left + width;
        m_rcText.bottom = m_rcText.top + height;
    } else {
        m_rcText = measured;
    }
}

BOOL CHyperlinkCtrl::OnLink(POINT point) const
{
    return point.x >= m_rcText.left && point.x <= m_rcText.right && point.y >= m_rcText.top &&
           point.y <= m_rcText.bottom;
}

void CHyperlinkCtrl::Draw()
{
    HDC dc = GetDC();
    if (!dc)
        return;
    HFONT font = m_bHovered ? m_hUnderlineFont : m_hNormalFont;
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    COLORREF oldText = ::SetTextColor(dc, m_crText);
    RECT client;
    GetClientRect(&client);
    // The link lies on its parent's background (a themed page's texture, else the dialog
    // colour), drawn anew each time so that an underline goes with the hover.
    DrawThemeParentBackground(m_hWnd, dc, &client);
    int oldMode = ::SetBkMode(dc, TRANSPARENT);
    wchar_t text[kMaxTextChars + 1] = {};
    GetWindowText(text, kMaxTextChars + 1);
    DrawTextW(dc, text, -1, &client, m_uFormat);
    ::SetBkMode(dc, oldMode);
    ::SetTextColor(dc, oldText);
    if (oldFont)
        SelectObject(dc, oldFont);
    ReleaseDC(dc);
    // Painting through GetDC does not clear the update region as BeginPaint would; without this
    // call WM_PAINT would keep coming.
    ValidateRect(nullptr);
}

void CHyperlinkCtrl::OnPaint()
{
    Draw();
}

void CHyperlinkCtrl::StartHoverTimer()
{
    // Every move over the text starts the period afresh, and one timer at most is running.
    StopHoverTimer();
    m_nTimerId = SetTimer(kHoverTimerId, kHoverPeriodMs);
}

void CHyperlinkCtrl::StopHoverTimer()
{
    if (m_nTimerId) {
        KillTimer(m_nTimerId);
        m_nTimerId = 0;
    }
}

void CHyperlinkCtrl::OnMouseMove(UINT flags, CPoint point)
{
    if (OnLink(point)) {
        ::SetCursor(m_hHandCursor);
        if (!m_bHovered) {
            m_bHovered = TRUE;
            Draw();
        }
        StartHoverTimer();
    } else {
        StopHoverTimer();
        if (m_bHovered) {
            m_bHovered = FALSE;
            ::SetCursor(LoadCursorW(nullptr, IDC_ARROW));
            Draw();
        }
    }
    CWnd::OnMouseMove(flags, point);
}

void CHyperlinkCtrl::OnTimer(UINT_PTR id)
{
    // KillTimer leaves an already queued WM_TIMER in place, so a late tick can arrive when no
    // timer runs; it goes to the base class.
    if (!m_nTimerId || id != m_nTimerId) {
        CWnd::OnTimer(id);
        return;
    }
    // Each tick counts once: the timer starts again only if the cursor, read from the screen, is
    // still over the text.
    StopHoverTimer();
    if (!m_bHovered)
        return;
    POINT cursor;
    GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    if (OnLink(cursor)) {
        StartHoverTimer();
    } else {
        m_bHovered = FALSE;
        Draw();
    }
}

void CHyperlinkCtrl::OnLButtonDown(UINT flags, CPoint point)
{
    if (OnLink(point)) {
        m_bPressed = TRUE;
        // With the capture, the release arrives here even when the button comes up outside the
        // control.
        SetCapture();
    }
    CWnd::OnLButtonDown(flags, point);
}

void CHyperlinkCtrl::OnLButtonUp(UINT flags, CPoint point)
{
    if (m_bPressed) {
        m_bPressed = FALSE;
        ReleaseCapture();
        // A release off the text cancels the click. Posting lets this handler finish before the
        // parent acts on the command.
        if (OnLink(point)) {
            if (CWnd* parent = GetParent())
                parent->PostMessage(WM_COMMAND, MAKEWPARAM(m_nCommandId, 0), 0);
        }
    }
    CWnd::OnLButtonUp(flags, point);
}
