// The link control in a real window, driven by the mouse messages a user's mouse sends.
#include "PageHarness.h"

#include <vector>

#include "pages/common/HyperlinkCtrl.h"

namespace {

const UINT kLinkId = 1234;
// Compared for equality with what GetPixel returns, so a blended shade of blue does not count as
// link.
const COLORREF kLinkBlue = RGB(0, 0, 255);

// The parent: a window of the test's own at a known place on the screen, with a font to
// give (WM_GETFONT), keeping every command that reaches it.
struct Parent {
    // Static, because the window procedure has no object to reach them through. They outlive a
    // test, and SetUp therefore sets each of them anew.
    static HFONT font;
    static std::vector<std::pair<WPARAM, LPARAM>> commands;
    // A background of the parent's own (as a themed page has), CLR_INVALID for its class's.
    static COLORREF background;

    static LRESULT CALLBACK Proc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // A null font is passed on as 0, which is how a window says that it draws in the system
        // font. One test below relies on this.
        if (message == WM_GETFONT)
            return reinterpret_cast<LRESULT>(font);
        // For this message wParam is the device context to paint in. Returning 1 says that the
        // background is done; with CLR_INVALID the message falls through to the default, which
        // uses the class brush.
        if (message == WM_ERASEBKGND && background != CLR_INVALID) {
            RECT client;
            GetClientRect(wnd, &client);
            HBRUSH brush = CreateSolidBrush(background);
            FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
            DeleteObject(brush);
            return 1;
        }
        // Only recorded here: the message still goes on to DefWindowProcW.
        if (message == WM_COMMAND)
            commands.emplace_back(wParam, lParam);
        return DefWindowProcW(wnd, message, wParam, lParam);
    }
};
HFONT Parent::font = nullptr;
std::vector<std::pair<WPARAM, LPARAM>> Parent::commands;
COLORREF Parent::background = CLR_INVALID;

// Gives each test a fresh parent window and font. A test makes its link with MakeLink, sends mouse
// messages straight to the link's window, and judges the result by the pixels on the screen, the
// cursor and the commands the parent has kept.
class HyperlinkTest : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        WNDCLASSW wc = {};
        wc.lpfnWndProc = Parent::Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        wc.lpszClassName = L"HyperlinkTestParent";
        // The class stays registered for the life of the process. From the second test on this
        // call fails because the name is taken, and the window is made from the class already
        // there.
        RegisterClassW(&wc);
        // The negative height asks for characters 13 pixels high. Without antialiasing a glyph has
        // no blended edge pixels, which the exact colour comparisons in the tests need.
        m_font = CreateFontW(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, DEFAULT_PITCH, L"Tahoma");
        // The static members are set before the window exists, because a visible window already
        // receives messages, erasing among them, while it is being created.
        Parent::font = m_font;
        Parent::commands.clear();
        Parent::background = CLR_INVALID;
        // WS_POPUP without a border makes the client area the full 420 by 160, starting at (100,
        // 100) on the screen.
        m_parentWnd = CreateWindowExW(0, L"HyperlinkTestParent", L"Link parent", WS_POPUP | WS_VISIBLE, 100, 100,
                                      420, 160, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(nullptr, m_parentWnd);
        m_parent.Attach(m_parentWnd);
    }

    void TearDown() override
    {
        // The CWnd only borrows the handle. It lets go first, so that the window is destroyed here
        // once, by its handle.
        m_parent.Detach();
        DestroyWindow(m_parentWnd);
        Pump();
        // GetObjectType returns 0 for a handle that has been deleted. The check therefore stands
        // after the link and the parent window are gone but before the test deletes the font
        // itself.
        EXPECT_NE(0u, GetObjectType(m_font)) << "the parent's font is the parent's";
        DeleteObject(m_font);
        PageTest::TearDown();
    }

    // A link with the text in a control of the rectangle's size at (10, 10).
    void MakeLink(CHyperlinkCtrl& link, const wchar_t* text, int width = 300, int height = 60)
    {
        // A RECT holds edges and not a size: the default control reaches from (10, 10) to (310,
        // 70).
        RECT place = {10, 10, 10 + width, 10 + height};
        // A failing ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_TRUE(link.Create(text, place, &m_parent, kLinkId));
        Pump();
    }

    // The area the text takes in the control, measured as the control measures it.
    RECT TextArea(HWND link, UINT format = DT_WORDBREAK) const
    {
        // The client area starts at (0, 0), so the right and bottom of the rectangle returned are
        // also the width and height of the text.
        RECT client;
        GetClientRect(link, &client);
        wchar_t text[300] = {};
        GetWindowTextW(link, text, 300);
        HDC dc = GetDC(link);
        // The parent's font, or the system font when it gives none. Measured in another font, the
        // area would not match where the link has its text.
        HGDIOBJ old = SelectObject(dc, Parent::font ? Parent::font : GetStockObject(SYSTEM_FONT));
        // DT_CALCRECT draws nothing. It takes the client width as the limit for wrapping and
        // changes the rectangle to the extent of the lines.
        DrawTextW(dc, text, -1, &client, format | DT_CALCRECT);
        // The font must be out of the device context before that is released, since it belongs to
        // the parent.
        SelectObject(dc, old);
        ReleaseDC(link, dc);
        return client;
    }

    // Whether the text shows underlined: some row of the text area is link blue nearly from
    // end to end, which letters alone never are.
    static bool Underlined(HWND link, const RECT& text)
    {
        HDC dc = GetDC(link);
        int widest = 0;
        // Two rows below the measured area are searched as well, so an underline lying just under
        // it is still found.
        for (int y = text.top; y < text.bottom + 2; ++y) {
            // Counts all the blue pixels of the row, adjacent or not, so small gaps do not matter.
            int run = 0;
            for (int x = text.left; x < text.right; ++x)
                run += GetPixel(dc, x, y) == kLinkBlue ? 1 : 0;
            widest = run > widest ? run : widest;
        }
        ReleaseDC(link, dc);
        // Four fifths of the width, in whole numbers: a text 100 pixels wide needs a row with at
        // least 80 blue pixels.
        return widest * 10 >= (text.right - text.left) * 8;
    }

    // The position is in the link's client coordinates. SendMessageW returns after the link has
    // handled the move, so a test can look at the pixels at once. The real cursor stays where it
    // is.
    static void Move(HWND link, POINT at) { SendMessageW(link, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y)); }
    static void Press(HWND link, POINT at) { SendMessageW(link, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y)); }
    static void Release(HWND link, POINT at) { SendMessageW(link, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y)); }

    // Waits for the link's next timer tick and delivers it; its id, 0 when none came.
    static UINT_PTR NextTick(HWND link)
    {
        // The filter takes timer messages of this one window and leaves the others in the queue.
        // With 100 tries and 50 ms between them the wait ends after about five seconds.
        MSG msg;
        for (int i = 0; i < 100; ++i) {
            if (PeekMessageW(&msg, link, WM_TIMER, WM_TIMER, PM_REMOVE)) {
                DispatchMessageW(&msg);
                return msg.wParam;
            }
            Sleep(50);
        }
        return 0;
    }

    // Owned by the fixture; Parent::font is only a copy of the handle, so a test may set that to
    // null and the font is still deleted in TearDown.
    HFONT m_font = nullptr;
    HWND m_parentWnd = nullptr;
    CWnd m_parent;
};

TEST_F(HyperlinkTest, TheTextIsTheLinkAndEmptySpaceIsNot)
{
    CHyperlinkCtrl link;
    MakeLink(link, L"Visit the sound page");
    HWND wnd = link.GetSafeHwnd();
    wchar_t cls[64] = {};
    GetClassNameW(wnd, cls, 64);
    EXPECT_STREQ(L"QZ_HYPERLINK_CTRL_U", cls);
    EXPECT_EQ(kLinkId, UINT(GetDlgCtrlID(wnd)));
    EXPECT_TRUE(IsWindowVisible(wnd));

    RECT text = TextArea(wnd);
    // Keeps the points at x 290 and 295 used below clear of the text while they are still inside
    // the 300 pixel wide control.
    ASSERT_LT(text.right, 250) << "the text is narrower than the control";
    EXPECT_FALSE(Underlined(wnd, text));
    HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
    HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);

    // The right and bottom edges belong to the link, unlike in PtInRect: the point (right, bottom)
    // hits, and one pixel further in either direction misses.
    const struct {
        const char* name;
        POINT at;
        bool link;
    } points[] = {
        {"top-left corner of the text", {text.left, text.top}, true},
        {"bottom-right corner of the text", {text.right, text.bottom}, true},
        {"middle of the text", {text.right / 2, text.bottom / 2}, true},
        {"right of the text", {text.right + 1, text.top}, false},
        {"below the text", {text.left, text.bottom + 1}, false},
        {"far corner of the control", {290, 50}, false},
    };
    for (const auto& p : points) {
        // Starts from the arrow, so a hand seen afterwards was set by this move and not by the one
        // for an earlier point.
        SetCursor(arrow);
        Move(wnd, p.at);
        EXPECT_EQ(p.link, Underlined(wnd, text)) << p.name;
        EXPECT_EQ(p.link ? hand : arrow, GetCursor()) << p.name;
        // Still inside the control, but off the text. The underline has to go with this move
        // itself, as no timer message is delivered in between.
        Move(wnd, {295, 55});
        EXPECT_FALSE(Underlined(wnd, text)) << p.name << ", then away";
        EXPECT_EQ(arrow, GetCursor()) << p.name << ", then away";
    }

    // A second link shares the class.
    CHyperlinkCtrl second;
    RECT place = {10, 90, 200, 110};
    ASSERT_TRUE(second.Create(L"Another link", place, &m_parent, kLinkId + 1));
    GetClassNameW(second.GetSafeHwnd(), cls, 64);
    EXPECT_STREQ(L"QZ_HYPERLINK_CTRL_U", cls);

    // The links go with their windows; the font they were drawn in is the parent's.
    Move(wnd, {text.left, text.top});
    // The link is destroyed while it is underlined, the state in which it may hold a font made for
    // the hover. The parent's font must survive that too.
    ASSERT_TRUE(Underlined(wnd, text));
    EXPECT_TRUE(link.DestroyWindow());
    EXPECT_TRUE(second.DestroyWindow());
    EXPECT_NE(0u, GetObjectType(m_font)) << "the parent's font outlives its links";
}

TEST_F(HyperlinkTest, WrappedTextIsLinkOnEveryLine)
{
    CHyperlinkCtrl link;
    MakeLink(link, L"A long link text that cannot fit on one line of this narrow control", 120, 90);
    HWND wnd = link.GetSafeHwnd();
    RECT text = TextArea(wnd);
    // The area starts at 0, so bottom is the height of the text; a single line of the 13 pixel
    // font stays below 30.
    ASSERT_GT(text.bottom, 30) << "the text wraps to several lines";
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    Move(wnd, {5, text.bottom - 2});
    EXPECT_EQ(LoadCursorW(nullptr, IDC_HAND), GetCursor()) << "the last line is link too";
}

TEST_F(HyperlinkTest, OnlyAPressAndReleaseOnTheTextPostsTheCommand)
{
    CHyperlinkCtrl link;
    MakeLink(link, L"Visit the sound page");
    HWND wnd = link.GetSafeHwnd();
    RECT text = TextArea(wnd);
    // Both points lie inside the control, so each press and release reaches the link, and only the
    // text area tells them apart.
    const POINT on = {text.left + 4, text.top + 4};
    const POINT off = {text.right + 20, text.bottom + 20};

    const struct {
        const char* name;
        POINT press;
        POINT release;
        size_t commands;
    } clicks[] = {
        {"on, then on", on, on, 1},
        {"on, then off", on, off, 0},
        {"off, then on", off, on, 0},
        {"off, then off", off, off, 0},
    };
    for (const auto& c : clicks) {
        Parent::commands.clear();
        Press(wnd, c.press);
        Release(wnd, c.release);
        // The command is posted, not sent: it reaches the parent's list only when the queue is
        // pumped.
        Pump();
        ASSERT_EQ(c.commands, Parent::commands.size()) << c.name;
        if (c.commands) {
            // WM_COMMAND carries the id in the low word and the notification code in the high
            // word, so with code 0 the whole wParam is 1234. The lParam is 0 and not the link's
            // window handle.
            EXPECT_EQ(WPARAM(kLinkId), Parent::commands[0].first) << "the command id, notification code 0";
            EXPECT_EQ(0, Parent::commands[0].second);
        }
        // A capture left behind would keep sending the mouse to the link, so it must be gone after
        // every pairing, also when the press or the release missed the text.
        EXPECT_EQ(nullptr, GetCapture()) << c.name << ": the mouse is free again";
    }
}

TEST_F(HyperlinkTest, TheUnderlineGoesAtTheTickAfterTheMouseLeft)
{
    CHyperlinkCtrl link;
    MakeLink(link, L"Visit the sound page");
    HWND wnd = link.GetSafeHwnd();
    RECT text = TextArea(wnd);
    POINT onText = {text.left + 4, text.top + 4};
    POINT onScreen = onText;
    // SetCursorPos takes screen coordinates while the mouse message takes client ones, so the same
    // point is kept in both forms.
    ClientToScreen(wnd, &onScreen);

    // The mouse rests on the text: each tick finds it there and keeps the underline.
    ASSERT_TRUE(SetCursorPos(onScreen.x, onScreen.y));
    // Both steps are needed: the message starts the hover, and the real cursor, put there
    // beforehand, is what the following ticks find on the text.
    Move(wnd, onText);
    ASSERT_TRUE(Underlined(wnd, text));
    EXPECT_EQ(CHyperlinkCtrl::kHoverTimerId, NextTick(wnd));
    EXPECT_TRUE(Underlined(wnd, text));

    // It leaves the control at once, without a further move reaching it.
    ASSERT_TRUE(SetCursorPos(onScreen.x + 600, onScreen.y + 400));
    // Only the real cursor has moved, so the tick is the one thing that can take the underline
    // away.
    EXPECT_EQ(CHyperlinkCtrl::kHoverTimerId, NextTick(wnd));
    EXPECT_FALSE(Underlined(wnd, text));
}

TEST_F(HyperlinkTest, TheLinkLiesOnItsParentsBackground)
{
    const COLORREF kPageWhite = RGB(255, 255, 255);
    // Set before the link is made, so it already shows on this background the first time it is
    // drawn.
    Parent::background = kPageWhite;
    CHyperlinkCtrl link;
    MakeLink(link, L"Visit the sound page");
    HWND wnd = link.GetSafeHwnd();
    RECT text = TextArea(wnd);
    // Every pixel of the text area is the text's or the parent's, before, while and after
    // the mouse is on the link.
    const auto foreign = [&] {
        // Counts pixels that are neither link blue nor page white. A leftover of the grey class
        // brush would count, and so would a smoothed glyph edge; the font without antialiasing
        // rules out the latter.
        HDC dc = GetDC(wnd);
        int count = 0;
        for (int y = text.top; y < text.bottom + 2; ++y)
            for (int x = text.left; x < text.right; ++x) {
                COLORREF pixel = GetPixel(dc, x, y);
                count += pixel != kLinkBlue && pixel != kPageWhite ? 1 : 0;
            }
        ReleaseDC(wnd, dc);
        return count;
    };
    EXPECT_EQ(0, foreign()) << "the link as shown";
    Move(wnd, {text.left + 4, text.top + 4});
    ASSERT_TRUE(Underlined(wnd, text));
    EXPECT_EQ(0, foreign()) << "underlined";
    Move(wnd, {text.right + 20, text.bottom + 20});
    EXPECT_FALSE(Underlined(wnd, text)) << "the underline goes with the background drawn anew";
    EXPECT_EQ(0, foreign()) << "after the hover";
}

// A page shown again makes its link again from the same object: the link borrows the font
// of its parent of that time (the last parent's font may be gone with its window) and starts
// without the last window's hover.
TEST_F(HyperlinkTest, ALinkMadeAgainBorrowsItsNewParentsFontAndStartsAfresh)
{
    HFONT first = CreateFontW(-11, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                              CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, DEFAULT_PITCH, L"Tahoma");
    Parent::font = first;
    CHyperlinkCtrl link;
    MakeLink(link, L"Visit the sound page");
    EXPECT_EQ(first, reinterpret_cast<HFONT>(SendMessageW(link.GetSafeHwnd(), WM_GETFONT, 0, 0)));
    RECT text = TextArea(link.GetSafeHwnd());
    Move(link.GetSafeHwnd(), {text.left + 2, text.top + 2});
    ASSERT_TRUE(Underlined(link.GetSafeHwnd(), text)) << "hovered as the window goes";
    link.DestroyWindow();
    Pump();
    DeleteObject(first);

    Parent::font = m_font;
    MakeLink(link, L"Visit the sound page");
    HWND wnd = link.GetSafeHwnd();
    EXPECT_EQ(m_font, reinterpret_cast<HFONT>(SendMessageW(wnd, WM_GETFONT, 0, 0))) << "the parent's font of now";
    text = TextArea(wnd);
    EXPECT_FALSE(Underlined(wnd, text)) << "no hover before the mouse comes";
    Move(wnd, {text.left + 2, text.top + 2});
    EXPECT_TRUE(Underlined(wnd, text)) << "the new font, underlined";
}

TEST_F(HyperlinkTest, AFontWithoutDescriptionIsDrawnWithoutUnderline)
{
    // Replaces the font from SetUp before the link is made: WM_GETFONT now answers 0, and TextArea
    // measures in the system font.
    Parent::font = nullptr;
    CHyperlinkCtrl link;
    MakeLink(link, L"Visit the sound page");
    HWND wnd = link.GetSafeHwnd();
    RECT text = TextArea(wnd);
    Move(wnd, {text.left + 2, text.top + 2});
    EXPECT_EQ(LoadCursorW(nullptr, IDC_HAND), GetCursor()) << "still a link";
    EXPECT_FALSE(Underlined(wnd, text));
}

} // namespace
