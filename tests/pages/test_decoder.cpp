// The decoder page and its dialogs on the simulated device.
#include "PageHarness.h"

#include <windowsx.h>

#include <memory>
#include <set>
#include <string>

#include "pages/PPDecoder.h"
#include "resources/resource.h"

namespace {

// Both decoders are off and every setting is 0, so a 1 or 2 that a test writes or sets stands out,
// and the page's buttons start enabled.
const wchar_t kBoth[] =
    L"device dev\n"
    L"endpoint spk device=dev\n"
    L"feature dev dolby on=0 s1=0 s2=0 s3=0 map=0 boost=0\n"
    L"feature dev dts on=0 s1=0 s2=0 map=0\n";

// The controls whose visibility each scenario decides: one that its hidden set does not name must
// be visible.
const int kPageControls[] = {IDC_DECODER_LABEL, IDC_DECODER_ON, IDC_DECODER_OFF, IDC_DECODER_SMAP,
                             IDC_DECODER_DOLBY_LOGO, IDC_DECODER_DTS_LOGO, IDC_DECODER_DOLBY, IDC_DECODER_DTS};
// These open the settings dialogs and are usable only while the decoder switch is off.
const int kButtons[] = {IDC_DECODER_SMAP, IDC_DECODER_DOLBY, IDC_DECODER_DTS};

// A decoder page shown on a device.
class DecoderPage : public PageTest {
protected:
    // Window, page object, then base: the page must let go of its device objects before the base
    // looks for leftovers.
    void TearDown() override
    {
        Close();
        m_decoder.reset();
        PageTest::TearDown();
    }
    // For tests that need the page ready. Its ASSERTs end only this helper, not the calling test.
    void ShowDecoder(const wchar_t* scenario, const wchar_t* device = L"dev")
    {
        Device(scenario, device);
        m_decoder = std::make_unique<CPPDecoder>();
        m_decoder->Construct(IDD_PP_DECODER, 0);
        ASSERT_TRUE(m_decoder->Init(m_device, m_endpoint));
        ASSERT_NE(nullptr, Show(*m_decoder));
    }
    // The value (0, 1, 2) whose radio of a dialog's group is checked; -1 for none, 99 for
    // more than one.
    static int CheckedValue(HWND dialog, const int (&radios)[3])
    {
        // The first checked radio replaces -1 with its value; a second finds something other than
        // -1 and gives 99, and a third leaves it at 99.
        int value = -1;
        for (int v = 0; v < 3; ++v)
            if (Checked(GetDlgItem(dialog, radios[v])))
                value = value == -1 ? v : 99;
        return value;
    }
    // A click on a logo: the notifying static tells the page.
    void ClickLogo(int id) { SendMessageW(m_page, WM_COMMAND, MAKEWPARAM(id, STN_CLICKED), LPARAM(Control(id))); }

    std::unique_ptr<CPPDecoder> m_decoder;
};

// One row of ShowsWhatTheDecodersAnswer: what the device offers and what the page must make of it.
// When exists is FALSE the test stops after Init, and the fields about controls are not looked at.
struct Scenario {
    const char* name;
    const wchar_t* features;
    bool deviceGiven;
    BOOL exists;
    std::set<int> hidden;    // of kPageControls
    // With 0, both radios are expected to be unchecked.
    int checked;             // the radio checked; 0 for none
    bool buttonsEnabled;
    int dolbyLogo;           // LogoShown of 3044 and 3045
    int dtsLogo;
    int aboutDolbyLogo;      // LogoShown in the Dolby logo dialog; -1: not opened
    bool reduced;
    // A result that this slot of these objects gives for the whole case, if any.
    const wchar_t* faultTarget = nullptr;
    int faultSlot = 0;
    HRESULT faultResult = S_OK;
};

// Order matters: a row with nothing hidden must precede the reduced ones, which compare their
// button positions with it. Logo ids are checked on hidden statics too, so the DTS-only row
// expects 133 in a Dolby logo that is not visible. In the first S_FALSE row Dolby holds 0 and DTS
// holds 1, so a checked "on" proves that the DTS answer was used.
const Scenario kScenarios[] = {
    {"both decoders, off", L"feature dev dolby on=0 s1=0 s2=0 s3=0 map=0\nfeature dev dts on=0 s1=0 map=0\n",
     true, TRUE, {}, IDC_DECODER_OFF, true, 131, 132, 131, false},
    {"both decoders, on", L"feature dev dolby on=1 s1=0 s2=0 s3=0 map=0\nfeature dev dts on=0 s1=0 map=0\n",
     true, TRUE, {}, IDC_DECODER_ON, false, 131, 132, -1, false},
    {"DTS only, at the endpoint", L"feature spk dts on=1 s1=0 map=0\n", true, TRUE,
     {IDC_DECODER_DOLBY, IDC_DECODER_DOLBY_LOGO, IDC_DECODER_SMAP}, IDC_DECODER_ON, false, 133, 132, -1, false},
    {"Dolby setting 2 unreadable", L"feature dev dolby on=0 s1=0 s3=0 map=0\n", true, TRUE,
     {IDC_DECODER_DOLBY, IDC_DECODER_DTS, IDC_DECODER_DTS_LOGO}, IDC_DECODER_OFF, true, 133, 132, 133, false},
    {"host gave no device object", L"feature dev dolby on=0 s1=0 s2=0 s3=0 map=0\n", false, TRUE,
     {IDC_DECODER_DTS, IDC_DECODER_DTS_LOGO}, IDC_DECODER_OFF, true, 133, 0, 133, false},
    {"reduced form", L"feature dev dolby s2=0 map=0\nfeature dev spdif inputs=1 in0.s2=1\n", true, TRUE,
     {IDC_DECODER_LABEL, IDC_DECODER_ON, IDC_DECODER_OFF, IDC_DECODER_DTS, IDC_DECODER_DTS_LOGO}, 0, true, 131, 132,
     -1, true},
    // Only S_OK counts from a decoder: S_FALSE from the Dolby switch hands over to DTS.
    {"Dolby switch answers S_FALSE", L"feature dev dolby on=0 s1=0 s2=0 s3=0 map=0\nfeature dev dts on=1 s1=0\n",
     true, TRUE, {}, IDC_DECODER_ON, false, 131, 132, -1, false, L"dolby", 3, S_FALSE},
    {"Dolby switch answers S_FALSE, no DTS", L"feature dev dolby on=1 s2=0 map=0\n", true, FALSE, {}, 0, false, 0,
     0, -1, false, L"dolby", 3, S_FALSE},
    // The S/PDIF input's probe takes any success.
    {"reduced form, switch 2 answers S_FALSE", L"feature dev dolby s2=0 map=0\nfeature dev spdif inputs=1 in0.s2=1\n",
     true, TRUE, {IDC_DECODER_LABEL, IDC_DECODER_ON, IDC_DECODER_OFF, IDC_DECODER_DTS, IDC_DECODER_DTS_LOGO}, 0, true,
     131, 132, -1, true, L"spdifin", 8, S_FALSE},
    {"S/PDIF input lookup gives no object", L"feature dev spdif inputs=1 in0.s2=1\n", true, FALSE, {}, 0, false, 0,
     0, -1, false, L"spdif", 4, S_OK},
    {"neither decoder, S/PDIF input without switch 2", L"feature dev spdif inputs=1 in0.s1=1\n", true, FALSE,
     {}, 0, false, 0, 0, -1, false},
    {"neither decoder nor S/PDIF", L"", true, FALSE, {}, 0, false, 0, 0, -1, false},
};

TEST_F(DecoderPage, ShowsWhatTheDecodersAnswer)
{
    // Kept across the rows, because a reduced row measures against positions taken in an earlier
    // one.
    int normalSwitchTop = 0, normalMapTop = 0, normalDolbyTop = 0;
    for (const Scenario& c : kScenarios) {
        SCOPED_TRACE(c.name);
        SimReset();
        Device((std::wstring(L"device dev\nendpoint spk device=dev\n") + c.features).c_str(),
               c.deviceGiven ? L"dev" : nullptr);
        // Taken with the host's objects alive and before the page exists; the count must return to
        // this once the page is gone.
        LONG hostObjects = SimLiveObjects();
        // In place before Init, so that the page meets the odd result from its first call on.
        if (c.faultTarget)
            SimInjectFailure(c.faultTarget, c.faultSlot, c.faultResult, -1);
        {
            CPPDecoder page;
            page.Construct(IDD_PP_DECODER, 0);
            ASSERT_EQ(c.exists, page.Init(m_device, m_endpoint));
            if (c.exists) {
                ASSERT_NE(nullptr, Show(page));
                // Visibility must match in both directions: a control shown although it is listed
                // fails just as one hidden although it is not.
                for (int id : kPageControls)
                    EXPECT_EQ(c.hidden.count(id) == 0, bool(IsWindowVisible(Control(id)))) << "control " << id;
                EXPECT_EQ(c.checked == IDC_DECODER_ON, Checked(IDC_DECODER_ON));
                EXPECT_EQ(c.checked == IDC_DECODER_OFF, Checked(IDC_DECODER_OFF));
                for (int id : kButtons)
                    EXPECT_EQ(c.buttonsEnabled, bool(IsWindowEnabled(Control(id)))) << "button " << id;
                EXPECT_EQ(c.dolbyLogo, LogoShown(Control(IDC_DECODER_DOLBY_LOGO)));
                EXPECT_EQ(c.dtsLogo, LogoShown(Control(IDC_DECODER_DTS_LOGO)));

                CString note;
                note.LoadString(IDS_DECODER_SPDIF_ONLY);
                // In the normal form the note has to be empty, not merely different.
                EXPECT_EQ(c.reduced ? std::wstring(note.GetString()) : L"", Text(IDC_DECODER_NOTE));
                // Only a page with every control in place gives the template's positions.
                if (!c.reduced && c.hidden.empty()) {
                    normalSwitchTop = Rect(IDC_DECODER_ON).top;
                    normalMapTop = Rect(IDC_DECODER_SMAP).top;
                    normalDolbyTop = Rect(IDC_DECODER_DOLBY).top;
                }
                if (c.reduced) {
                    ASSERT_NE(0, normalMapTop) << "a normal case comes first";
                    EXPECT_EQ(normalSwitchTop, Rect(IDC_DECODER_SMAP).top) << "in the switch's place";
                    // In the reduced form the remaining buttons move up together by the distance
                    // from the map button to the switch. With the switch at 40, the map button at
                    // 100 and the Dolby button at 130, the shift is 60 and the Dolby button
                    // belongs at 70.
                    EXPECT_EQ(normalDolbyTop - (normalMapTop - normalSwitchTop), Rect(IDC_DECODER_DOLBY).top);
                }

                if (c.aboutDolbyLogo >= 0) {
                    // Not a value LogoShown gives, so a dialog that never came up cannot pass for
                    // one without a logo.
                    int shown = -1;
                    EXPECT_TRUE(WithDialog([&] { ClickLogo(IDC_DECODER_DOLBY_LOGO); },
                                           [&](HWND about) {
                                               shown = LogoShown(GetDlgItem(about, IDC_ABOUT_DD_LOGO));
                                               // Posted, so that the dialog closes from its own
                                               // loop after this function has returned.
                                               PostMessageW(about, WM_COMMAND, IDOK, 0);
                                           }));
                    EXPECT_EQ(c.aboutDolbyLogo, shown) << "the Dolby logo dialog";
                }
                Close();
            }
        }
        // Events still under way are delivered first, so that they cannot blur the counts.
        Settle();
        EXPECT_EQ(hostObjects, SimLiveObjects()) << "the page released every object it obtained";
        EXPECT_EQ(0, SimLiveSinks());
        // The next row loads another device, so the host's references must not outlast this one.
        ReleaseHost();
    }
}

TEST_F(DecoderPage, ADecoderThatStopsAnsweringShowsTheSwitchOff)
{
    Device(L"device dev\nendpoint spk device=dev\nfeature dev dolby on=1 s2=0\nfeature dev dts on=1 s1=0\n");
    CPPDecoder page;
    page.Construct(IDD_PP_DECODER, 0);
    ASSERT_TRUE(page.Init(m_device, m_endpoint));
    // Slot 3 is where each decoder's switch is read. The faults come after Init, which would
    // otherwise find no decoder, and before Show, which reads the switch. Both decoders hold 1, so
    // the "off" shown cannot come from either.
    SimInjectFailure(L"dolby", 3, E_FAIL, -1);
    SimInjectFailure(L"dts", 3, E_FAIL, -1);
    ASSERT_NE(nullptr, Show(page));
    EXPECT_TRUE(Checked(IDC_DECODER_OFF));
    EXPECT_FALSE(Checked(IDC_DECODER_ON));
    // The buttons follow the state shown: with the switch displayed as off they are usable.
    EXPECT_TRUE(IsWindowEnabled(Control(IDC_DECODER_DOLBY)));

    int shown = 0;
    EXPECT_TRUE(WithDialog([&] { ClickLogo(IDC_DECODER_DTS_LOGO); }, [&](HWND about) {
        shown = LogoShown(GetDlgItem(about, IDC_ABOUT_DTS_LOGO));
        PostMessageW(about, WM_COMMAND, IDOK, 0);
    }));
    EXPECT_EQ(132, shown) << "the DTS logo dialog";
    Close();
}

TEST_F(DecoderPage, TheSwitchWritesToDolbyAndFallsBackToDts)
{
    struct Case {
        const char* name;
        HRESULT dolbyWrite;  // S_OK: no fault
        int radio;
        // When Dolby takes the write, DTS keeps its old state. When it answers anything but S_OK,
        // Dolby keeps its own and DTS changes: "on, Dolby fails" starts at 0 and 0 and ends at 0
        // and 1.
        const wchar_t* dolbyOn;  // afterwards; both start at the other state
        const wchar_t* dtsOn;
    } cases[] = {
        {"on, Dolby takes it", S_OK, IDC_DECODER_ON, L"1", L"0"},
        {"off, Dolby takes it", S_OK, IDC_DECODER_OFF, L"0", L"1"},
        {"on, Dolby answers S_FALSE", S_FALSE, IDC_DECODER_ON, L"0", L"1"},
        {"on, Dolby fails", E_FAIL, IDC_DECODER_ON, L"0", L"1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimReset();
        // Both decoders start opposite to the radio clicked, so the click is a real change and the
        // decoder that took it can be told from the other.
        const wchar_t* before = c.radio == IDC_DECODER_ON ? L"0" : L"1";
        ShowDecoder((std::wstring(L"device dev\nendpoint spk device=dev\nfeature dev dolby s2=0 on=") + before +
                     L"\nfeature dev dts s1=0 on=" + before + L"\n").c_str());
        // Set after the page is up and for a single call, so it hits the write that the click
        // causes.
        if (c.dolbyWrite != S_OK)
            SimInjectFailure(L"dolby", 4, c.dolbyWrite, 1);
        Click(c.radio);
        EXPECT_EQ(c.dolbyOn, ValueOf(L"dolby@dev", L"on"));
        EXPECT_EQ(c.dtsOn, ValueOf(L"dts@dev", L"on"));
        // The page's window and object go and pending events drain before the host's references
        // are released; the next round resets the simulator.
        Close();
        m_decoder.reset();
        Settle();
        ReleaseHost();
    }
}

TEST_F(DecoderPage, SwitchingOnClosesAnOpenSettingsDialog)
{
    ShowDecoder(kBoth);
    bool dialogWasUp = false;
    // The function passed in never closes the dialog. WithDialog returns true only if something
    // other than its own late IDCANCEL did, which leaves the page's reaction to the event.
    bool closedByPage = WithDialog([&] { Click(IDC_DECODER_DOLBY); }, [&](HWND dialog) {
        dialogWasUp = IsWindowVisible(dialog) != FALSE;
        // Another program switches the decoder on.
        SimSetValue(L"dolby@dev", L"on", L"1");
    });
    EXPECT_TRUE(dialogWasUp);
    EXPECT_TRUE(closedByPage) << "the switch-on event closed the dialog";
    EXPECT_TRUE(Checked(IDC_DECODER_ON));
    EXPECT_FALSE(Checked(IDC_DECODER_OFF));
    for (int id : kButtons)
        EXPECT_FALSE(IsWindowEnabled(Control(id))) << "button " << id;

    // Switched off again: the buttons come back.
    SimSetValue(L"dolby@dev", L"on", L"0");
    Settle();
    EXPECT_TRUE(Checked(IDC_DECODER_OFF));
    for (int id : kButtons)
        EXPECT_TRUE(IsWindowEnabled(Control(id))) << "button " << id;

    // The DTS decoder's switch events show alike.
    for (DWORD on : {1u, 0u}) {
        SCOPED_TRACE(on ? "DTS on" : "DTS off");
        // The event is raised by itself, without SimSetValue, and the page must show the value it
        // carries.
        ASSERT_EQ(1, SimRaiseEvent(L"dts@dev", 2055, 0xC0000C01, on));
        Settle();
        EXPECT_EQ(on != 0, Checked(IDC_DECODER_ON));
        EXPECT_EQ(on == 0, Checked(IDC_DECODER_OFF));
        for (int id : kButtons)
            EXPECT_EQ(on == 0, bool(IsWindowEnabled(Control(id)))) << "button " << id;
    }
}

TEST_F(DecoderPage, TheMapModeDialogFallsBackToDts)
{
    ShowDecoder(kBoth);
    // Listed in value order: the index of a radio is the value it stands for, as CheckedValue
    // expects.
    const int radios[] = {IDC_SMAP_MODE0, IDC_SMAP_MODE1, IDC_SMAP_MODE2};
    EXPECT_TRUE(WithDialog([&] { Click(IDC_DECODER_SMAP); }, [&](HWND dialog) {
        // The Dolby decoder stops taking its map mode (S_FALSE is no answer): the DTS
        // decoder's change shows, and a click goes to it.
        SimInjectFailure(L"dolby", 11, S_FALSE, -1);
        // Slots 11 and 12 are the two map-mode calls of the Dolby decoder. They fail only from
        // here on, so the dialog was still opened with Dolby answering.
        SimInjectFailure(L"dolby", 12, S_FALSE, -1);
        // DTS goes to 2 while Dolby stays at 0, so the radio checked tells which decoder was
        // asked.
        SimSetValue(L"dts@dev", L"map", L"2");
        Settle();
        EXPECT_EQ(2, CheckedValue(dialog, radios)) << "the DTS map-mode event shows the DTS value";
        SendMessageW(GetDlgItem(dialog, IDC_SMAP_MODE1), BM_CLICK, 0, 0);
        EXPECT_EQ(L"1", ValueOf(L"dts@dev", L"map"));
        EXPECT_EQ(L"0", ValueOf(L"dolby@dev", L"map"));
        // The click's own change event is handled here, while DTS still answers; the fault below
        // would otherwise spoil it.
        Settle();

        // Neither decoder answers: no radio stays checked.
        SimInjectFailure(L"dts", 9, E_FAIL, -1);
        // The event carries 0, yet no radio may be checked: the dialog reads the map mode from the
        // decoders and does not rely on the event's value, unlike the page's switch.
        ASSERT_EQ(1, SimRaiseEvent(L"dts@dev", 2055, 0xC0000C03, 0));
        Settle();
        EXPECT_EQ(-1, CheckedValue(dialog, radios));
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    }));
}

TEST_F(DecoderPage, SettingEventsOnlyReachAnOpenDialog)
{
    ShowDecoder(kBoth);
    // Showing the page reads the decoders, so those calls are removed before counting.
    SimClearCallLog();
    const struct {
        const wchar_t* target;
        DWORD event;
        DWORD code;
    } events[] = {{L"dolby@dev", 2054, 0xC0000B02}, {L"dolby@dev", 2054, 0xC0000B03},
                  {L"dolby@dev", 2054, 0xC0000B04}, {L"dolby@dev", 2054, 0xC0000B05},
                  {L"dolby@dev", 2054, 0xC0000B06}, {L"dts@dev", 2055, 0xC0000C02},
                  {L"dts@dev", 2055, 0xC0000C03},   {L"dolby@dev", 2054, 0x12345678}};
    // No dialog is open, so these events have nothing to refresh. The last one has a code unlike
    // the others and must be passed over as well.
    for (const auto& e : events)
        ASSERT_EQ(1, SimRaiseEvent(e.target, e.event, e.code, 1));
    Settle();
    // Slot -1 counts the calls to every slot of an object.
    EXPECT_EQ(0, SimCallCount(L"dolby", -1) + SimCallCount(L"dts", -1) + SimCallCount(L"dolbyboost", -1))
        << "nothing read:\n";
    EXPECT_TRUE(Checked(IDC_DECODER_OFF));

    // With the Dolby dialog open, the change of setting 2 shows there.
    std::wstring before, after;
    EXPECT_TRUE(WithDialog([&] { Click(IDC_DECODER_DOLBY); }, [&](HWND dialog) {
        // The "?" keeps a wrong radio from looking like the expected text.
        before = Checked(GetDlgItem(dialog, IDC_DOLBY_SETTING2_0)) ? L"0" : L"?";
        SimSetValue(L"dolby@dev", L"s2", L"2");
        // Delivers the change event while the dialog is open, so the radios are up to date when
        // they are read.
        Settle();
        after = Checked(GetDlgItem(dialog, IDC_DOLBY_SETTING2_2)) ? L"2" : L"?";
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    }));
    EXPECT_EQ(L"0", before);
    EXPECT_EQ(L"2", after);
}

// Each radio group of the dialogs: what the device holds is checked, a click writes its value.
struct RadioGroupCase {
    const char* name;
    // The page's button that opens the dialog with this group. The three Dolby settings share one
    // dialog, which is opened anew for each.
    int opener;
    const wchar_t* target;
    const wchar_t* key;
    int radios[3];  // of the values 0, 1, 2
};

const RadioGroupCase kGroups[] = {
    {"map mode", IDC_DECODER_SMAP, L"dolby@dev", L"map", {IDC_SMAP_MODE0, IDC_SMAP_MODE1, IDC_SMAP_MODE2}},
    {"Dolby setting 1", IDC_DECODER_DOLBY, L"dolby@dev", L"s1",
     {IDC_DOLBY_SETTING1_0, IDC_DOLBY_SETTING1_1, IDC_DOLBY_SETTING1_2}},
    {"Dolby setting 2", IDC_DECODER_DOLBY, L"dolby@dev", L"s2",
     {IDC_DOLBY_SETTING2_0, IDC_DOLBY_SETTING2_1, IDC_DOLBY_SETTING2_2}},
    {"Dolby setting 3", IDC_DECODER_DOLBY, L"dolby@dev", L"s3",
     {IDC_DOLBY_SETTING3_0, IDC_DOLBY_SETTING3_1, IDC_DOLBY_SETTING3_2}},
    {"DTS setting 1", IDC_DECODER_DTS, L"dts@dev", L"s1",
     {IDC_DTS_SETTING1_0, IDC_DTS_SETTING1_1, IDC_DTS_SETTING1_2}},
};

TEST_F(DecoderPage, DialogRadiosMapToTheDeviceValues)
{
    ShowDecoder(kBoth);
    for (const RadioGroupCase& g : kGroups) {
        SCOPED_TRACE(g.name);
        // The device starts with 0 everywhere, so opening on 1 shows that the dialog read the
        // value and did not just check its first radio.
        SimSetValue(g.target, g.key, L"1");
        Settle();
        EXPECT_TRUE(WithDialog([&] { Click(g.opener); }, [&](HWND dialog) {
            EXPECT_EQ(1, CheckedValue(dialog, g.radios)) << "opened on the device's value";
            // The device changes: its event refreshes the group; a value above 2 shows as 2.
            const struct {
                int stored;
                int shown;
            } changes[] = {{0, 0}, {2, 2}, {7, 2}};
            // The group starts at 1, goes to 0, then to 2. The stored 7 is capped, so the radio of
            // 2 must stay checked and not give way to an empty group.
            for (const auto& change : changes) {
                SimSetValue(g.target, g.key, std::to_wstring(change.stored).c_str());
                Settle();
                EXPECT_EQ(change.shown, CheckedValue(dialog, g.radios)) << "device value " << change.stored;
            }
            // The group shows 2 when this starts, so the clicks on 0, 1 and 2 each select a radio
            // that was not checked.
            for (int v = 0; v < 3; ++v) {
                SendMessageW(GetDlgItem(dialog, g.radios[v]), BM_CLICK, 0, 0);
                EXPECT_EQ(std::to_wstring(v), ValueOf(g.target, g.key)) << "radio of value " << v;
            }
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        }));
    }

    // The boost switch writes its state; without a boost it is hidden with its text.
    EXPECT_TRUE(WithDialog([&] { Click(IDC_DECODER_DOLBY); }, [&](HWND dialog) {
        // The scenario starts with boost=0, so one click must store 1.
        SendMessageW(GetDlgItem(dialog, IDC_DOLBY_BOOST), BM_CLICK, 0, 0);
        EXPECT_EQ(L"1", ValueOf(L"dolby@dev", L"boost"));
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    }));
    // Set between two openings: the dialog finds out whether there is a boost each time it opens.
    // The stored 1 from above does not keep the switch visible.
    SimInjectFailure(L"dolbyboost", 3, E_NOTIMPL, -1);
    EXPECT_TRUE(WithDialog([&] { Click(IDC_DECODER_DOLBY); }, [&](HWND dialog) {
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_DOLBY_BOOST)));
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_DOLBY_BOOST_LABEL)));
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    }));
}

TEST_F(DecoderPage, TheLogosShowTheHandCursor)
{
    ShowDecoder(kBoth);
    // Puts the mouse at a screen point, has the page handle WM_SETCURSOR as if the mouse had moved
    // there, and tells whether the hand is the result.
    auto cursorOver = [&](int x, int y) {
        SetCursorPos(x, y);
        // The page asks where the cursor was for the message being handled.
        PostMessageW(m_page, WM_NULL, 0, 0);
        // Taking a message from the queue updates the position that GetMessagePos returns, which
        // WM_SETCURSOR sent directly would not do. Both bounds are 0, which PeekMessageW treats as
        // no range at all, and what it takes is not dispatched.
        MSG msg;
        while (PeekMessageW(&msg, m_page, WM_NULL, WM_NULL, PM_REMOVE)) {
        }
        // Starts from the arrow, so that a hand left by the previous call cannot count as this
        // one's result.
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        SendMessageW(m_page, WM_SETCURSOR, WPARAM(m_page), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        // System cursors are shared, so loading the hand again gives the same handle and comparing
        // handles is enough.
        return GetCursor() == LoadCursorW(nullptr, IDC_HAND);
    };
    RECT logo, button;
    GetWindowRect(Control(IDC_DECODER_DOLBY_LOGO), &logo);
    GetWindowRect(Control(IDC_DECODER_DOLBY), &button);
    // The middle of each control is used, and the button serves as the counterexample: a page that
    // showed the hand everywhere would fail there.
    EXPECT_TRUE(cursorOver((logo.left + logo.right) / 2, (logo.top + logo.bottom) / 2));
    EXPECT_FALSE(cursorOver((button.left + button.right) / 2, (button.top + button.bottom) / 2));
}

TEST_F(DecoderPage, CallbacksWithoutContextFail)
{
    // A null context leaves the callbacks no page to act on, so even a valid switch event must
    // come back as a failure.
    EXPECT_EQ(E_FAIL, CPPDecoder::OnDolbyEvent(2054, 0xC0000B01, 1, nullptr));
    EXPECT_EQ(E_FAIL, CPPDecoder::OnDTSEvent(2055, 0xC0000C01, 1, nullptr));
}

} // namespace
