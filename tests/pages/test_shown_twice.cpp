// Every page of the built module shown twice from the same page objects, as any host may do
// between PPInit and PPUnInit: the module is loaded and driven through its exports on the
// demo's device, its pages shown in a host sheet made from their PPGetPage descriptions.
// Each window must show the device as it is, reach the device, hear the device's and Core
// Audio's changes, draw with live GDI objects only, and leave nothing behind.
#include "PageHarness.h"

#include <commctrl.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "device/coreaudio/MMNotificationClient.h"
#include "resources/resource.h"
#include "sim/LibrarySim.h"
#include "tests/common/WindowText.h"
#include "tools/DemoDevice.h"
#include "tools/GdiObjects.h"
#include "tools/HostSheet.h"
#include "tools/ModuleExports.h"
#include "tools/ProcessHeaps.h"

namespace {

// How a control shows a device value.
enum class Shows {
    None,      // nothing of the device (a logo dialog)
    Check,     // checked: "1"
    CheckOff,  // checked: "0" (a switch that turns something off)
    Radio,     // id checked: "1", other checked: "0"
    Radio3,    // id, other, third checked: "0", "1", "2"
    List,      // the selected entry's item data
    RateList,  // the selected entry's rate, "48 kHz" for 48000
};

// What a control of a window shows and how the user changes it.
struct PageControl {
    Shows shows = Shows::None;
    int id = 0;
    int other = 0;
    int third = 0;
};

// The device value a control shows: a value of the simulated server's model, or with
// monitoring whether the output endpoint target is monitored with encoding (key "ddl" or
// "dtsi"), which the monitoring library switches, "1" or "0".
struct Value {
    const wchar_t* target = nullptr;
    const wchar_t* key = nullptr;
    bool monitoring = false;
};

// A change the device makes by itself and announces: SimSetValue's own event when target is
// NULL, else an event raised on target (code, or codeOff when the new value is "0"); then,
// with an endpoint id, a state change of that Core Audio endpoint. Pages that follow nothing
// (the clock page) have none.
struct Announce {
    bool follows = false;
    const wchar_t* target = nullptr;
    DWORD eventId = 0;
    DWORD code = 0;
    DWORD codeOff = 0;
    const wchar_t* endpointId = nullptr;
};

struct PageRow {
    const char* name;
    DWORD flags;  // asked for in PPInit, the page's own flag
    PageControl control;
    Value value;
    Announce announce;
};

const Announce kSimEvent = {true, nullptr, 0, 0, 0, nullptr};
const Announce kOutputChange = {true, L"", 0, 0, 0, L"{sim}.spdif"};
// The encoded monitoring of the S/PDIF output, where the demo's device encodes.
const Value kDDL = {L"{sim}.spdif", L"ddl", true};
const Value kDTSI = {L"{sim}.spdif", L"dtsi", true};

const PageRow kPages[] = {
    {"clock", 0x1, {Shows::RateList, IDC_CLOCK_RATES}, {L"audioprocessing@dev", L"clock0.rate"}, {false}},
    {"jack", 0x2, {Shows::Radio, IDC_JACK_ON, IDC_JACK_OFF}, {L"jacks@dev", L"jack0.function"}, kSimEvent},
    {"headphones", 0x4, {Shows::Check, IDC_HP_SETTING1}, {L"headphone@spk", L"setting1"}, kSimEvent},
    {"bit-matched playback", 0x8, {Shows::Check, IDC_EXACTBIT_PLAY}, {L"exactbitplay@dev", L"on"}, kSimEvent},
    {"decoder", 0x10, {Shows::Radio, IDC_DECODER_ON, IDC_DECODER_OFF}, {L"dolby@dev", L"on"}, kSimEvent},
    {"S/PDIF", 0x400, {Shows::List, IDC_SPDIF_OUTPUT}, {L"spdif@dev", L"out0.mode"},
     {true, L"spdifout@dev#0", 2061, 0xC0000F01, 0xC0000F01, nullptr}},
    {"microphone effects, device event", 0x800, {Shows::Check, IDC_MICFX_SILENCER}, {L"silencer@mic", L"on"},
     {true, L"silencer@mic", 2129, 0x80000101, 0x80000102, nullptr}},
    // The silencer changes without an event; the microphone's endpoint change makes the page
    // look at its target again.
    {"microphone effects, endpoint change", 0x800, {Shows::Check, IDC_MICFX_SILENCER}, {L"silencer@mic", L"on"},
     {true, L"", 0, 0, 0, L"{sim}.mic"}},
    {"digital output", 0x20, {Shows::Check, IDC_DIGITAL_SPK}, {L"spdif@dev", L"out0.spk"},
     {true, L"spkspdifout@dev#0", 2061, 0, 0, nullptr}},
    // The encoder pages hear of an encoding switched elsewhere through the monitoring
    // library's broadcast, and, when the broadcast names their own window, through Core
    // Audio's change of the digital output.
    {"encoder", 0x40, {Shows::Radio, IDC_ENC_DDL, IDC_ENC_OFF}, kDDL, kSimEvent},
    {"encoder, endpoint change", 0x40, {Shows::Radio, IDC_ENC_DDL, IDC_ENC_OFF}, kDDL, kOutputChange},
    {"Dolby Digital Live", 0x80, {Shows::Check, IDC_DDL_ENABLE}, kDDL, kSimEvent},
    {"Dolby Digital Live, endpoint change", 0x80, {Shows::Check, IDC_DDL_ENABLE}, kDDL, kOutputChange},
    {"DTS Interactive", 0x100, {Shows::Check, IDC_DTS_ENABLE}, kDTSI, kSimEvent},
    {"DTS Interactive, endpoint change", 0x100, {Shows::Check, IDC_DTS_ENABLE}, kDTSI, kOutputChange},
    {"HDMI", 0x200, {Shows::CheckOff, IDC_HDMI_OFF}, {L"hdmi@dev", L"on"}, kSimEvent},
};

// A dialog a page opens with one of its buttons (prepared by a click on another control of
// the page, 0 for none), what the dialog shows of the device, and the Core Audio endpoint
// whose changes it hears of (NULL for none).
struct DialogRow {
    const char* name;
    DWORD flags;
    int prepare;
    int button;
    bool modal;
    PageControl control;
    Value value;
    const wchar_t* endpointId = nullptr;
};

const DialogRow kDialogs[] = {
    {"decoder: Dolby settings", 0x10, 0, IDC_DECODER_DOLBY, true,
     {Shows::Radio3, IDC_DOLBY_SETTING1_0, IDC_DOLBY_SETTING1_1, IDC_DOLBY_SETTING1_2}, {L"dolby@dev", L"s1"}},
    {"decoder: speaker mapping", 0x10, 0, IDC_DECODER_SMAP, true,
     {Shows::Radio3, IDC_SMAP_MODE0, IDC_SMAP_MODE1, IDC_SMAP_MODE2}, {L"dolby@dev", L"map"}},
    {"decoder: DTS settings", 0x10, 0, IDC_DECODER_DTS, true,
     {Shows::Radio3, IDC_DTS_SETTING1_0, IDC_DTS_SETTING1_1, IDC_DTS_SETTING1_2}, {L"dts@dev", L"s1"}},
    {"decoder: Dolby logo", 0x10, 0, IDC_DECODER_DOLBY_LOGO, true, {Shows::None, IDC_ABOUT_DD_LOGO}, {}},
    {"decoder: DTS logo", 0x10, 0, IDC_DECODER_DTS_LOGO, true, {Shows::None, IDC_ABOUT_DTS_LOGO}, {}},
    {"HDMI: settings", 0x200, 0, IDC_HDMI_SETTINGS, false, {Shows::Check, IDC_HDMI_SETTING1},
     {L"hdmi@dev", L"out0.setting1"}},
    {"encoder: Dolby Digital Live output", 0x40, IDC_ENC_DDL, IDC_ENC_DDL_SETTINGS, false,
     {Shows::None, IDC_DDLDLG_OUTPUTS}, {}, L"{sim}.spdif"},
    {"encoder: DTS Interactive output", 0x40, IDC_ENC_DTS, IDC_ENC_DTS_SETTINGS, false,
     {Shows::None, IDC_DTSIDLG_OUTPUTS}, {}},
    {"encoder: DTS Neo:PC", 0x40, IDC_ENC_DTS, IDC_ENC_NEOPC_SETTINGS, false, {Shows::Check, IDC_NEOPC_ENABLE},
     {L"upmix@spk", L"on"}, L"{sim}.spdif"},
    {"DTS Interactive: DTS Neo:PC", 0x100, IDC_DTS_ENABLE, IDC_DTS_NEOPC_SETTINGS, false,
     {Shows::Check, IDC_NEOPC_ENABLE}, {L"upmix@spdif", L"on"}, L"{sim}.spdif"},
};

// What a window of the page is sent while watched: whether anything came from another
// thread (a page that refreshes inside the device server's callback sends to its controls
// from there), and whether a Core Audio endpoint notification reached it.
class WindowWatch {
public:
    explicit WindowWatch(HWND window) : m_window(window)
    {
        SetPropW(window, kProp, this);
        m_previous = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowWatch::Proc)));
    }
    ~WindowWatch()
    {
        if (IsWindow(m_window)) {
            SetWindowLongPtrW(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previous));
            RemovePropW(m_window, kProp);
        }
    }
    WindowWatch(const WindowWatch&) = delete;
    WindowWatch& operator=(const WindowWatch&) = delete;

    bool FromAnotherThread() const { return m_fromAnotherThread; }
    bool EndpointNotified() const { return m_endpointNotified; }

private:
    static constexpr const wchar_t* kProp = L"ShownTwice.WindowWatch";

    static LRESULT CALLBACK Proc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* watch = static_cast<WindowWatch*>(GetPropW(wnd, kProp));
        if ((InSendMessageEx(nullptr) & (ISMEX_SEND | ISMEX_NOTIFY | ISMEX_CALLBACK)) != 0)
            watch->m_fromAnotherThread = true;
        if (message >= WM_ENDPOINT_DEFAULT_CHANGED && message <= WM_ENDPOINT_PROPERTY_CHANGED)
            watch->m_endpointNotified = true;
        return CallWindowProcW(watch->m_previous, wnd, message, wParam, lParam);
    }

    HWND m_window;
    WNDPROC m_previous = nullptr;
    bool m_fromAnotherThread = false;
    bool m_endpointNotified = false;
};

// The messages of the windows' own range (WM_USER and up) posted to a window while watched:
// what the device's callbacks and Core Audio's client post to it for a refresh.
class PostedWatch {
public:
    explicit PostedWatch(HWND window) : m_window(window)
    {
        s_watch = this;
        m_hook = SetWindowsHookExW(WH_GETMESSAGE, &PostedWatch::Hook, nullptr, GetCurrentThreadId());
    }
    ~PostedWatch()
    {
        UnhookWindowsHookEx(m_hook);
        s_watch = nullptr;
    }
    PostedWatch(const PostedWatch&) = delete;
    PostedWatch& operator=(const PostedWatch&) = delete;

    int Count() const { return m_count; }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM removal, LPARAM lParam)
    {
        const MSG* msg = reinterpret_cast<const MSG*>(lParam);
        if (code == HC_ACTION && removal == PM_REMOVE && s_watch && msg->hwnd == s_watch->m_window &&
            msg->message >= WM_USER)
            ++s_watch->m_count;
        return CallNextHookEx(nullptr, code, removal, lParam);
    }

    static PostedWatch* s_watch;
    HWND m_window;
    HHOOK m_hook = nullptr;
    int m_count = 0;
};

PostedWatch* PostedWatch::s_watch = nullptr;

class ShownTwice : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        ASSERT_TRUE(m_demo.Open(ProgramFolder().c_str())) << "the demo's device";
        m_module = LoadLibraryW((ProgramFolder() + L"\\Quennet.dll").c_str());
        ASSERT_NE(nullptr, m_module);
        ASSERT_TRUE(m_pp.Bind(m_module));
    }
    void TearDown() override
    {
        Close();
        if (m_module) {
            m_pp.removeAll();
            m_pp.unInit();
            m_demo.WaitIdle();
            FreeLibrary(m_module);
        }
        m_demo.Close();
        PageTest::TearDown();
    }

    // A host sheet of the page of flag, adopted by the harness; the page's window (selected),
    // NULL when the sheet lacks it.
    HWND ShowPage(DWORD flag)
    {
        HostSheet sheet = ShowHostSheet(m_pp.getPage, flag, L"Host sheet");
        if (!sheet.window)
            return nullptr;
        AdoptSheet(sheet.window);
        m_page = SelectHostPage(sheet, flag);
        Pump();
        return m_page;
    }

    // What the control of window shows, as the device's value ("?" for nothing).
    static std::wstring Shown(HWND window, const PageControl& c)
    {
        HWND control = GetDlgItem(window, c.id);
        switch (c.shows) {
        case Shows::None:
            return L"";
        case Shows::Check:
        case Shows::CheckOff:
            return Checked(control) == (c.shows == Shows::Check) ? L"1" : L"0";
        case Shows::Radio:
            return Checked(control) ? L"1" : Checked(GetDlgItem(window, c.other)) ? L"0" : L"?";
        case Shows::Radio3: {
            const int ids[] = {c.id, c.other, c.third};
            for (int value = 0; value < 3; ++value)
                if (Checked(GetDlgItem(window, ids[value])))
                    return std::to_wstring(value);
            return L"?";
        }
        case Shows::List:
        case Shows::RateList:
            return EntryValue(control, c.shows, Selection(control));
        }
        return L"?";
    }

    // The device value of a list's entry.
    static std::wstring EntryValue(HWND list, Shows shows, int entry)
    {
        if (entry < 0 || entry >= int(SendMessageW(list, CB_GETCOUNT, 0, 0)))
            return L"?";
        if (shows == Shows::List)
            return std::to_wstring(SendMessageW(list, CB_GETITEMDATA, entry, 0));
        double kilohertz = wcstod(Entries(list)[size_t(entry)].c_str(), nullptr);
        return std::to_wstring(std::lround(kilohertz * 1000));
    }

    // A value other than the one shown that the control can show (a list's next entry's).
    static std::wstring Another(HWND window, const PageControl& c)
    {
        std::wstring now = Shown(window, c);
        if (c.shows == Shows::Radio3)
            return std::to_wstring((_wtoi(now.c_str()) + 1) % 3);
        if (c.shows != Shows::List && c.shows != Shows::RateList)
            return now == L"1" ? L"0" : L"1";
        HWND list = GetDlgItem(window, c.id);
        int count = int(SendMessageW(list, CB_GETCOUNT, 0, 0));
        return count ? EntryValue(list, c.shows, (Selection(list) + 1) % count) : now;
    }

    // The user changes what the control shows, to Another.
    static void Change(HWND window, const PageControl& c)
    {
        HWND control = GetDlgItem(window, c.id);
        switch (c.shows) {
        case Shows::None:
            return;
        case Shows::Check:
        case Shows::CheckOff:
            SendMessageW(control, BM_CLICK, 0, 0);
            return;
        case Shows::Radio:
            SendMessageW(Checked(control) ? GetDlgItem(window, c.other) : control, BM_CLICK, 0, 0);
            return;
        case Shows::Radio3: {
            const int ids[] = {c.id, c.other, c.third};
            SendMessageW(GetDlgItem(window, ids[(_wtoi(Shown(window, c).c_str()) + 1) % 3]), BM_CLICK, 0, 0);
            return;
        }
        case Shows::List:
        case Shows::RateList: {
            int count = int(SendMessageW(control, CB_GETCOUNT, 0, 0));
            SendMessageW(control, CB_SETCURSEL, count ? (Selection(control) + 1) % count : 0, 0);
            SendMessageW(window, WM_COMMAND, MAKEWPARAM(c.id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(control));
            return;
        }
        }
    }

    // The device value as the model has it.
    static std::wstring Now(const Value& v)
    {
        if (!v.monitoring)
            return ValueOf(v.target, v.key);
        return SimMonitorActive(v.target, nullptr) ? L"1" : L"0";
    }

    // The device changes the value by itself and announces it as the row says. A change of
    // the monitoring announced through Core Audio names the page's window in its broadcast,
    // which the page takes for the echo of its own switch.
    static void DeviceChanges(const Value& v, const Announce& a, const std::wstring& value, HWND page)
    {
        if (v.monitoring)
            SimSetMonitoring(v.target, value == L"1" ? v.key : nullptr, a.endpointId ? page : nullptr);
        else
            SimSetValue(v.target, v.key, value.c_str());
        if (a.target && *a.target)
            SimRaiseEvent(a.target, a.eventId, value == L"0" ? a.codeOff : a.code, _wtoi(value.c_str()));
        if (a.endpointId)
            CaSimNotify(CASIM_STATE_CHANGED, a.endpointId, 1, nullptr);
    }

    // Every font and bitmap the window's controls draw with is a live GDI object.
    static void ExpectLiveObjects(HWND window, const std::string& name)
    {
        EnumChildWindows(window, ExpectLiveObjectsOf, reinterpret_cast<LPARAM>(&name));
    }
    static BOOL CALLBACK ExpectLiveObjectsOf(HWND control, LPARAM nameParam)
    {
        const std::string& name = *reinterpret_cast<const std::string*>(nameParam);
        wchar_t cls[64] = {};
        GetClassNameW(control, cls, 64);
        int id = GetDlgCtrlID(control);
        if (HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0))) {
            EXPECT_EQ(DWORD(OBJ_FONT), GetObjectType(font)) << name << ": the font of control " << id;
        }
        bool bitmapStatic =
            _wcsicmp(cls, L"Static") == 0 && (GetWindowLongW(control, GWL_STYLE) & SS_TYPEMASK) == SS_BITMAP;
        if (HGDIOBJ image = bitmapStatic ? reinterpret_cast<HGDIOBJ>(
                                               SendMessageW(control, STM_GETIMAGE, IMAGE_BITMAP, 0))
                                         : nullptr) {
            EXPECT_EQ(DWORD(OBJ_BITMAP), GetObjectType(image)) << name << ": the bitmap of control " << id;
        }
        return TRUE;
    }

    // What the window's controls show besides their values (a list's text is its value):
    // text, visible, enabled, by control id.
    using Look = std::map<int, std::wstring>;
    static Look LookOf(HWND window)
    {
        Look look;
        EnumChildWindows(window, AddToLook, reinterpret_cast<LPARAM>(&look));
        return look;
    }
    static BOOL CALLBACK AddToLook(HWND control, LPARAM param)
    {
        wchar_t text[256] = {};
        wchar_t cls[64] = {};
        GetClassNameW(control, cls, 64);
        if (_wcsicmp(cls, L"ComboBox") != 0)
            GetWindowTextW(control, text, 256);
        std::wstring seen = std::wstring(text) + (IsWindowVisible(control) ? L" visible" : L" hidden") +
                            (IsWindowEnabled(control) ? L" enabled" : L" disabled");
        (*reinterpret_cast<Look*>(param))[GetDlgCtrlID(control)] += seen;
        return TRUE;
    }

    // Window 2's controls look as window 1's did once the user's change showed there (the
    // same device state): look is taken from window 1 and compared in window 2.
    static void CompareLook(HWND window, int shown, Look& look, const std::string& name)
    {
        if (shown == 1) {
            look = LookOf(window);
            return;
        }
        Look now = LookOf(window);
        for (const auto& control : look)
            EXPECT_EQ(control.second, now[control.first])
                << name << ": control " << control.first << " as the first window showed it";
    }

    // The user's change in the dialog reaches the device, and the dialog shows the device.
    static void ActInDialog(HWND dialog, const DialogRow& row, int shown, Look& look, const std::string& name)
    {
        ExpectLiveObjects(dialog, name);
        if (shown == 2)
            CompareLook(dialog, shown, look, name);
        if (row.control.shows == Shows::None) {
            HWND list = GetDlgItem(dialog, row.control.id);
            EXPECT_TRUE(IsWindowVisible(list)) << name;
            if (SendMessageW(list, CB_GETCOUNT, 0, 0) > 0) {
                EXPECT_GE(Selection(list), 0) << name << ": the output that encodes is selected";
            }
        } else {
            EXPECT_EQ(Now(row.value), Shown(dialog, row.control)) << name << ": the device";
            std::wstring wanted = Another(dialog, row.control);
            Change(dialog, row.control);
            Settle();
            EXPECT_EQ(wanted, Now(row.value)) << name << ": the change reached the device";
            EXPECT_EQ(wanted, Shown(dialog, row.control)) << name;
        }
        if (shown == 1)
            CompareLook(dialog, shown, look, name);
    }

    // After PPUnInit the module holds nothing of the device and Core Audio any more.
    void ExpectAllReleased(LONG hostObjects, const char* name)
    {
        m_pp.unInit();
        m_demo.WaitIdle();
        Settle();
        EXPECT_EQ(hostObjects, SimLiveObjects()) << name << ": every reference is released after PPUnInit";
        EXPECT_EQ(0, SimLiveSinks()) << name << ": every sink is released";
        EXPECT_EQ(0, CaSimNotificationClients()) << name << ": every endpoint client is released";
    }

    // The module's own sheet, shown with PPDoModal: a timer inside its modal loop visits
    // every page in turn, keeps how each looks, then closes the sheet with its OK button or
    // its close box. The looks, one per page.
    std::vector<Look> RunModalSheet(UINT close)
    {
        s_visit = ModalVisit();
        s_visit.close = close;
        UINT_PTR timer = SetTimer(nullptr, 0, 100, VisitTimer);
        m_pp.doModal();
        KillTimer(nullptr, timer);
        Settle();
        return s_visit.looks;
    }
    struct ModalVisit {
        UINT close = WM_COMMAND;
        std::vector<Look> looks;
        bool closing = false;
        int ticks = 0;
    };
    static ModalVisit s_visit;
    static void CALLBACK VisitTimer(HWND, UINT, UINT_PTR, DWORD)
    {
        HWND sheet = FindThreadSheet();
        // Never stay in a modal loop: a sheet that does not come or does not close ends the test.
        if (++s_visit.ticks > 100) {
            std::fprintf(stderr, "The module's sheet did not come up or close; the test ends here.\n");
            std::fflush(stderr);
            TerminateProcess(GetCurrentProcess(), 3);
        }
        if (!sheet || s_visit.closing)
            return;
        int pages = TabCtrl_GetItemCount(PropSheet_GetTabControl(sheet));
        int next = int(s_visit.looks.size());
        if (next < pages) {
            PropSheet_SetCurSel(sheet, nullptr, next);
            HWND page = PropSheet_GetCurrentPageHwnd(sheet);
            ExpectLiveObjects(page, "page " + std::to_string(next + 1) + " of the module's sheet");
            s_visit.looks.push_back(LookOf(page));
            return;
        }
        s_visit.closing = true;
        if (s_visit.close == WM_CLOSE)
            PostMessageW(sheet, WM_CLOSE, 0, 0);
        else
            PostMessageW(sheet, WM_COMMAND, IDOK, 0);
    }

    DemoDevice m_demo;
    HMODULE m_module = nullptr;
    ModuleExports m_pp;
};

ShownTwice::ModalVisit ShownTwice::s_visit;

TEST_F(ShownTwice, EveryPageShowsTheDeviceReachesItAndHearsItInEachWindow)
{
    for (const PageRow& row : kPages) {
        ASSERT_TRUE(m_demo.UseMicrophone(DemoDevice::MicTest::CoreAudio)) << row.name;
        LONG hostObjects = SimLiveObjects();
        ASSERT_TRUE(m_pp.init(nullptr, m_demo.Device(), m_demo.Endpoint(), row.flags)) << row.name;
        Look lookAfterChange;  // the first window once the user's change shows
        LONG firstSinks = 0;    // the sinks the server held while the first window showed
        int firstPosts = 0;     // what the device's change posted to the first window
        for (int shown = 1; shown <= 2; ++shown) {
            std::string name = std::string(row.name) + ", window " + std::to_string(shown);
            HWND page = ShowPage(row.flags);
            ASSERT_NE(nullptr, page) << name;
            Settle();
            // Each window holds its own sinks: none is left from the window before.
            if (shown == 1)
                firstSinks = SimLiveSinks();
            else
                EXPECT_EQ(firstSinks, SimLiveSinks()) << name << ": the sinks as the first window had them";
            ExpectLiveObjects(page, name);
            const PageControl& c = row.control;
            EXPECT_EQ(Now(row.value), Shown(page, c)) << name << ": the device as it is";

            if (shown == 2)
                CompareLook(page, shown, lookAfterChange, name);

            std::wstring wanted = Another(page, c);
            Change(page, c);
            Settle();
            EXPECT_EQ(wanted, Now(row.value)) << name << ": the user's change reached the device";
            EXPECT_EQ(wanted, Shown(page, c)) << name;
            if (shown == 1)
                CompareLook(page, shown, lookAfterChange, name);

            if (row.announce.follows) {
                std::wstring changed = Another(page, c);
                WindowWatch control(GetDlgItem(page, c.id));
                WindowWatch window(page);
                PostedWatch posted(page);
                DeviceChanges(row.value, row.announce, changed, page);
                Settle();
                // One device change, one refresh, in every window.
                if (shown == 1)
                    firstPosts = posted.Count();
                else
                    EXPECT_EQ(firstPosts, posted.Count()) << name << ": the refreshes the first window was posted";
                EXPECT_FALSE(control.FromAnotherThread())
                    << name << ": the refresh ran on the UI thread, not in the server's callback";
                EXPECT_EQ(changed, Shown(page, c)) << name << ": the device's change reached this window";
                if (row.announce.endpointId) {
                    EXPECT_TRUE(window.EndpointNotified()) << name << ": Core Audio's change reached this window";
                }
            }
            // While no window shows it, the device changes once more.
            std::wstring meanwhile = Another(page, c);
            Close();
            DeviceChanges(row.value, row.announce, meanwhile, nullptr);
            Settle();
        }
        ExpectAllReleased(hostObjects, row.name);
    }
}

TEST_F(ShownTwice, EveryDialogOfAPageWorksFromEachWindow)
{
    for (const DialogRow& row : kDialogs) {
        ASSERT_TRUE(m_demo.UseMicrophone(DemoDevice::MicTest::CoreAudio)) << row.name;
        LONG hostObjects = SimLiveObjects();
        ASSERT_TRUE(m_pp.init(nullptr, m_demo.Device(), m_demo.Endpoint(), row.flags)) << row.name;
        Look look;  // the dialog from the first window once the user's change shows
        LONG firstSinks = 0;  // the sinks the server held while the first window's dialog showed
        for (int shown = 1; shown <= 2; ++shown) {
            std::string name = std::string(row.name) + ", window " + std::to_string(shown);
            HWND page = ShowPage(row.flags);
            ASSERT_NE(nullptr, page) << name;
            if (row.prepare && !Checked(GetDlgItem(page, row.prepare))) {
                SendMessageW(GetDlgItem(page, row.prepare), BM_CLICK, 0, 0);
                Settle();
            }
            HWND button = GetDlgItem(page, row.button);
            ASSERT_TRUE(IsWindowVisible(button) && IsWindowEnabled(button)) << name << ": the button that opens the dialog";
            // A logo is a notifying static: its click is a command of the page.
            auto press = [&] {
                SendMessageW(page, WM_COMMAND, MAKEWPARAM(row.button, BN_CLICKED), reinterpret_cast<LPARAM>(button));
            };
            if (row.modal) {
                bool came = false;
                WithDialog(press, [&](HWND dialog) {
                    came = GetDlgItem(dialog, row.control.id) != nullptr;
                    ActInDialog(dialog, row, shown, look, name);
                    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
                });
                EXPECT_TRUE(came) << name << ": the dialog came up";
            } else {
                press();
                Settle();
                HWND dialog = FindDialogWith(m_sheet, row.control.id);
                ASSERT_NE(nullptr, dialog) << name << ": the dialog came up";
                if (shown == 1)
                    firstSinks = SimLiveSinks();
                else
                    EXPECT_EQ(firstSinks, SimLiveSinks()) << name << ": the sinks as with the first window";
                ActInDialog(dialog, row, shown, look, name);
                if (row.endpointId) {
                    WindowWatch watch(dialog);
                    CaSimNotify(CASIM_STATE_CHANGED, row.endpointId, 1, nullptr);
                    Settle();
                    EXPECT_TRUE(watch.EndpointNotified()) << name << ": Core Audio's change reached this window";
                }
            }
            Close();
        }
        ExpectAllReleased(hostObjects, row.name);
    }
}

// A host that shows the module's own sheet twice (PPDoModal, closed once with OK and once
// with its close box) gets every page's window again, as it was.
TEST_F(ShownTwice, TheModulesSheetShownAgainShowsEveryPageAsBefore)
{
    LONG hostObjects = SimLiveObjects();
    ASSERT_TRUE(m_pp.init(nullptr, m_demo.Device(), m_demo.Endpoint(), 0xFFF));
    std::vector<Look> first = RunModalSheet(WM_COMMAND);
    std::vector<Look> second = RunModalSheet(WM_CLOSE);
    ASSERT_EQ(10u, first.size()) << "every page of the demo's device";
    ASSERT_EQ(first.size(), second.size());
    for (size_t page = 0; page < first.size(); ++page)
        for (const auto& control : first[page])
            EXPECT_EQ(control.second, second[page][control.first])
                << "page " << page + 1 << ", control " << control.first << " as the first sheet showed it";
    ExpectAllReleased(hostObjects, "the module's sheet");
}

// One more round of what a host does (PPInit, every page in a host sheet, PPUnInit) leaves
// the process with the GDI objects and the heap blocks it had: no page keeps a font or a
// bitmap of a window that is gone, nor anything it allocated.
TEST_F(ShownTwice, ARoundOfEveryPageLeavesNoGdiObjectNorHeapBlockBehind)
{
    auto round = [&] {
        ASSERT_TRUE(m_pp.init(nullptr, m_demo.Device(), m_demo.Endpoint(), 0xFFF));
        HostSheet sheet = ShowHostSheet(m_pp.getPage, 0xFFF, L"Host sheet");
        ASSERT_NE(nullptr, sheet.window);
        AdoptSheet(sheet.window);
        for (DWORD flag : sheet.flags)
            ASSERT_NE(nullptr, SelectHostPage(sheet, flag)) << "flag " << flag;
        Settle();
        Close();
        m_pp.removeAll();
        m_pp.unInit();
        m_demo.WaitIdle();
        Settle();
        // The simulators log every call the module makes: their logs are not the module's.
        m_demo.ForgetCalls();
    };
    // What the first rounds make once (window classes, cached fonts and brushes, the heaps'
    // first growth) stays.
    round();
    round();
    DWORD gdi = GdiObjectCount();
    HeapUse heap = ProcessHeapUse();
    round();
    EXPECT_EQ(gdi, GdiObjectCount()) << "GDI objects after one more round";
    HeapUse after = ProcessHeapUse();
    EXPECT_EQ(heap.blocks, after.blocks) << "heap blocks after one more round";
    EXPECT_EQ(heap.bytes, after.bytes) << "heap bytes after one more round";
}

} // namespace
