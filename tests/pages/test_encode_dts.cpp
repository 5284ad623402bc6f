// The DTS Interactive encoder page in a sheet, on the simulated device.
#include "EncoderPageTest.h"

#include <memory>
#include <string>

#include "pages/PPEncodeDTS.h"
#include "resources/resource.h"

namespace {

// A made-up handle that is not the page's window. Monitoring started under it therefore counts as
// another program's, and the page must find that encoding by itself.
const HWND kElsewhere = reinterpret_cast<HWND>(0x4321);
// Neither name ends in a parenthesis, because SimInjectFailure takes the bare name as its target.
// A log search has to add the parenthesis itself.
const wchar_t kStart[] = L"QZStartGlobalMonitorASIOLoopmixInputChannelEx";
const wchar_t kStop[] = L"QZStopGlobalMonitorASIOLoopmixInputChannel";

// The device's endpoints are no digital outputs: the page works on the host's objects, and
// the host's speaker endpoint carries DTS Interactive, so that the output chooser takes it.
EncoderScenario HostPath()
{
    EncoderScenario scenario;
    scenario.digitalNodeTypes = false;
    scenario.more = L"feature spk dtsi on=0\n";
    return scenario;
}

class DTSPage : public EncoderPageTest {
protected:
    // Finish has to cope with running twice in a row: a test that loops over scenarios has already
    // called it, so here it may find neither a sheet nor a page.
    void TearDown() override
    {
        Finish();
        EncoderPageTest::TearDown();
    }

    // Builds the page without showing it and hands back Init's answer, so a test can work on a
    // page that has no window. Load comes first because Init is given the device and endpoint
    // objects of the loaded scenario.
    BOOL Make(const EncoderScenario& scenario, const wchar_t* endpoint = L"spk")
    {
        Load(scenario, endpoint);
        m_dts = std::make_unique<CPPEncodeDTS>();
        m_dts->Construct(IDD_PP_ENCODE_DTS, 0);
        return m_dts->Init(m_device, m_endpoint);
    }
    // Returns void because the ASSERT macros leave the function without a value. Make returns a
    // BOOL and so leaves the checking to its caller.
    void ShowPage(const EncoderScenario& scenario = EncoderScenario())
    {
        ASSERT_TRUE(Make(scenario));
        ASSERT_NE(nullptr, Show(*m_dts));
    }
    // Ends the page and starts the simulator afresh; nothing of the device stays alive.
    void Finish()
    {
        // The order matters: the window goes while its page object still exists, then the page
        // goes, and the scenario ends last, when the page no longer holds anything of the device.
        Close();
        m_dts.reset();
        EndScenario();
    }

    // Sets the check box against what the page would show, so that a refresh shows.
    void Disturb() const { SendMessageW(Control(IDC_DTS_ENABLE), BM_SETCHECK, BST_CHECKED, 0); }
    // Tells something only while no output encodes: a refresh then clears the mark that Disturb
    // set. With an encoding running, a refresh would leave the box checked and look like none.
    bool Refreshed() const { return !Checked(IDC_DTS_ENABLE); }

    std::unique_ptr<CPPEncodeDTS> m_dts;
};

// Each case builds a page and checks Init's answer, then raises event 2120 to learn which object
// the page listens to: 1 means that the page took it, 0 that nobody did. Only accepted pages are
// shown.
TEST_F(DTSPage, InitFindsADigitalOutputOfTheHostsBusElseWorksOnTheHostsObjects)
{
    EncoderScenario noDts;
    noDts.monitoring = false;
    noDts.encoders = L"feature spdif ddl on=0\nfeature hdmi ddl on=0\n";
    // A digital output of other hardware on another bus, and a device-level encoder.
    EncoderScenario otherBus = HostPath();
    // Appended to HostPath's line, so the speaker endpoint keeps its DTS Interactive. The page
    // thus has a choice between that and the digital output on bus 3, and must pass over the
    // latter.
    otherBus.more += L"device other playback=\"Other\" bus=3\n"
                     L"endpoint odig device=other nodetype={DFF21FE5-F70F-11D0-B917-00A0C9223196}\n"
                     L"feature odig dtsi on=0\n";
    EncoderScenario onDevice;
    onDevice.digitalNodeTypes = false;
    // Replaces the speaker's feature line instead of adding to it: with no DTS Interactive on the
    // endpoint, the search has to go on to the device.
    onDevice.more = L"feature dev dtsi on=0\n";
    const struct {
        const char* name;
        EncoderScenario scenario;
        const wchar_t* endpoint;
        bool coreAudio;
        BOOL accepted;
        const wchar_t* events;  // the DTS Interactive object whose events the page takes
        bool chooser;           // 2706 and 2707 shown
    } cases[] = {
        {"a digital output", EncoderScenario(), L"spk", true, TRUE, L"dtsi@spdif", false},
        {"the host's objects", HostPath(), L"spk", true, TRUE, nullptr, true},
        {"another bus's output is not taken", otherBus, L"spk", true, TRUE, nullptr, true},
        {"then the devices", onDevice, L"spk", true, TRUE, L"dtsi@dev", false},
        {"no DTS Interactive", noDts, L"spk", true, FALSE, nullptr, false},
        {"Core Audio without the host's endpoint", EncoderScenario(), nullptr, true, FALSE, nullptr, false},
        {"no Core Audio, the device alone", EncoderScenario(), nullptr, false, TRUE, L"dtsi@spdif", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.scenario, c.endpoint);
        // Set before Init, whose answer depends on it: without an endpoint the page is refused
        // while Core Audio is installed, and accepted on the device alone when it is not.
        CaSimSetInstalled(c.coreAudio);
        m_dts = std::make_unique<CPPEncodeDTS>();
        m_dts->Construct(IDD_PP_ENCODE_DTS, 0);
        ASSERT_EQ(c.accepted, m_dts->Init(m_device, m_endpoint));
        if (c.events) {
            EXPECT_EQ(1, SimRaiseEvent(c.events, 2120, 0, 0));
        }
        // Matters in the case with the other bus, the only one where this object exists; there it
        // shows that the page did not register with the foreign output.
        EXPECT_EQ(0, SimRaiseEvent(L"dtsi@odig", 2120, 0, 0));
        if (c.accepted) {
            ASSERT_NE(nullptr, Show(*m_dts));
            EXPECT_EQ(c.chooser, Visible(IDC_DTS_OUTPUT_SETTINGS));
            EXPECT_EQ(c.chooser, Visible(IDC_DTS_OUTPUT_LABEL));
            EXPECT_EQ(c.coreAudio ? 0 : 129, LogoShown(Control(IDC_DTS_LOGO)));
        }
        Finish();
    }
}

// With no Core Audio client registered, event 2058 has to arrive through the device enumerator.
// Its value decides: 0x80000003 refreshes the page, 5 does not.
TEST_F(DTSPage, WithoutCoreAudioTheMonitoringEventComesFromTheDeviceEnumerator)
{
    CaSimSetInstalled(FALSE);
    ASSERT_TRUE(Make(EncoderScenario(), nullptr));
    ASSERT_NE(nullptr, Show(*m_dts));
    EXPECT_EQ(0, CaSimNotificationClients());
    Disturb();
    ASSERT_EQ(1, SimRaiseEvent(L"deviceenum", 2058, 0, 0x80000003));
    Settle();
    EXPECT_TRUE(Refreshed());
    Disturb();
    ASSERT_EQ(1, SimRaiseEvent(L"deviceenum", 2058, 0, 5));
    Settle();
    EXPECT_FALSE(Refreshed()) << "another value announces nothing";
}

TEST_F(DTSPage, TheBoxShowsEncodingOnWhicheverOutputRunsIt)
{
    EncoderScenario deviceMode;
    deviceMode.monitoring = false;
    ShowPage(deviceMode);
    EXPECT_FALSE(Checked(IDC_DTS_ENABLE));
    EXPECT_FALSE(Enabled(IDC_DTS_NEOPC_SETTINGS));
    // Output 1 encodes while output 0, which does not, reports no state.
    ASSERT_TRUE(SimSetValue(L"dtsi@hdmi", L"on", L"1"));
    // The page listens to the S/PDIF object, so the event is raised there although the HDMI output
    // is the one that changed. The refresh must then look at both outputs and not stop at the idle
    // first one.
    ASSERT_EQ(1, SimRaiseEvent(L"dtsi@spdif", 2120, 0, 0));
    Settle();
    EXPECT_TRUE(Checked(IDC_DTS_ENABLE));
    ASSERT_TRUE(SimSetValue(L"dtsi@hdmi", L"on", L"0"));
    ASSERT_EQ(1, SimRaiseEvent(L"dtsi@spdif", 2120, 0, 0));
    Settle();
    EXPECT_FALSE(Checked(IDC_DTS_ENABLE));
    // A change on the object the page listens to needs no event raised by hand.
    ASSERT_TRUE(SimSetValue(L"dtsi@spdif", L"on", L"1"));
    Settle();
    EXPECT_TRUE(Checked(IDC_DTS_ENABLE));
    EXPECT_TRUE(Enabled(IDC_DTS_NEOPC_SETTINGS) && Enabled(IDC_DTS_NEOPC_LABEL)) << "the model knows a Neo:PC output";
}

// The outputs are tried in order. One injected failure uses up the S/PDIF attempt and HDMI starts;
// two failures use up both, and the box ends unchecked. A refused start brings no message box,
// unlike a refused stop.
TEST_F(DTSPage, NothingChosenTheFirstOutputThatTakesItEncodesAndRefusalsShowNoBox)
{
    ShowPage();
    ASSERT_TRUE(SimInjectFailure(kStart, -1, 301, 1));
    std::wstring box = WithMessageBox([&] { Click(IDC_DTS_ENABLE); });
    EXPECT_EQ(L"", box);
    EXPECT_EQ(L"dtsi", Monitoring(L"{sim}.hdmi")) << "the second output, after the first refused";
    Settle();
    EXPECT_TRUE(Checked(IDC_DTS_ENABLE));
    Click(IDC_DTS_ENABLE);
    EXPECT_EQ(L"", Monitoring(L"{sim}.hdmi"));
    Settle();

    ASSERT_TRUE(SimInjectFailure(kStart, -1, 301, 2));
    box = WithMessageBox([&] { Click(IDC_DTS_ENABLE); });
    EXPECT_EQ(L"", box) << "both refused";
    EXPECT_EQ(L"", Monitoring(L"{sim}.spdif"));
    EXPECT_EQ(L"", Monitoring(L"{sim}.hdmi"));
    EXPECT_FALSE(Checked(IDC_DTS_ENABLE));
}

TEST_F(DTSPage, SwitchingOffStopsTheOutputThatEncodesAndAFailureShowsABox)
{
    ShowPage();
    // Another output than the first encodes (as the output chooser may have moved it).
    ASSERT_TRUE(SimSetMonitoring(L"{sim}.hdmi", L"dtsi", kElsewhere));
    Settle();
    ASSERT_TRUE(Checked(IDC_DTS_ENABLE));
    SimClearCallLog();
    std::wstring box = WithMessageBox([&] { Click(IDC_DTS_ENABLE); });
    EXPECT_EQ(L"", box);
    EXPECT_EQ(L"", Monitoring(L"{sim}.hdmi"));
    // The search text stops after the endpoint, so it matches whatever window argument follows. It
    // proves that the stop named the output that encodes, not the first in the list.
    EXPECT_EQ(1, LogCount((std::wstring(kStop) + L"(" + kAsioCardGuid + L",{sim}.hdmi,").c_str())) << CallLog();
    Settle();
    EXPECT_FALSE(Checked(IDC_DTS_ENABLE));

    // A stop the library refuses: its text in a box captioned with the page's title.
    ASSERT_TRUE(SimSetMonitoring(L"{sim}.spdif", L"dtsi", kElsewhere));
    Settle();
    // Code 600 has a different text for each encoder page, so the box also shows that this page
    // asks for its own.
    ASSERT_TRUE(SimInjectFailure(kStop, -1, 600, 1));
    box = WithMessageBox([&] { Click(IDC_DTS_ENABLE); });
    EXPECT_EQ(Loaded(IDS_ENCODER_IN_USE_DTS), box);
    EXPECT_EQ(L"DTS Interactive", LastMessageBoxCaption());
    EXPECT_EQ(L"dtsi", Monitoring(L"{sim}.spdif"));
    EXPECT_TRUE(Checked(IDC_DTS_ENABLE)) << "the refresh shows it still on";

    // Without a title the sheet's caption.
    SetWindowTextW(m_page, L"");
    box = WithMessageBox([&] { m_dts->ShowStatus(2); });
    EXPECT_EQ(Loaded(IDS_ENCODER_FAILED), box);
    EXPECT_EQ(Loaded(IDS_SHEET_CAPTION), LastMessageBoxCaption());
    // Code 1000 is no failure to report, so no box comes up.
    EXPECT_EQ(L"", WithMessageBox([&] { m_dts->ShowStatus(1000); }));
}

TEST_F(DTSPage, TheOpenNeoPCDialogHearsOfASwitchButNotOfAFailedOne)
{
    ShowPage();
    ASSERT_TRUE(SimSetMonitoring(L"{sim}.spdif", L"dtsi", kElsewhere));
    Settle();
    ASSERT_TRUE(Enabled(IDC_DTS_NEOPC_SETTINGS));
    Click(IDC_DTS_NEOPC_SETTINGS);
    Settle();
    HWND neoPC = FindWindowW(nullptr, L"DTS Neo:PC");
    ASSERT_NE(nullptr, neoPC);
    // Core Audio knows no format of the output, so every refresh of the dialog shows its
    // notice; hiding it shows whether one came.
    HWND notice = GetDlgItem(neoPC, IDC_NEOPC_NOTICE);
    ASSERT_TRUE(IsWindowVisible(notice));

    // A switch-off that fails: the dialog is not told.
    ASSERT_TRUE(SimInjectFailure(kStop, -1, 7, 1));
    ShowWindow(notice, SW_HIDE);
    EXPECT_EQ(Loaded(IDS_ENCODER_FAILED), WithMessageBox([&] { Click(IDC_DTS_ENABLE); }));
    // Delivers whatever was posted before the check; without it, a notification still waiting in
    // the queue would pass for none.
    Pump();
    EXPECT_FALSE(IsWindowVisible(notice));

    // One that works: the dialog refreshes.
    Click(IDC_DTS_ENABLE);
    Pump();
    EXPECT_TRUE(IsWindowVisible(notice));
    EXPECT_EQ(L"", Monitoring(L"{sim}.spdif"));
}

TEST_F(DTSPage, RestoreSwitchesOffWhereverItEncodes)
{
    EncoderScenario deviceMode;
    deviceMode.monitoring = false;
    ASSERT_TRUE(Make(deviceMode));
    ASSERT_TRUE(SimSetValue(L"dtsi@hdmi", L"on", L"1"));
    // The page was never shown, so Restore has to work without a page window. It answers 0 when
    // the encoding stopped.
    EXPECT_EQ(0u, m_dts->Restore(1, 2));
    EXPECT_EQ(L"0", ValueOf(L"dtsi@hdmi", L"on"));
    EXPECT_EQ(0, SimCallCount(L"dtsi@spdif", 4)) << "the output that did not encode is left alone";
}

TEST_F(DTSPage, MessagesNamingThePageItselfChangeNothing)
{
    ShowPage();
    const UINT messages[] = {WM_USER + 3503, CCallbackWndDTS::s_uMonitorStatusMsg};
    for (UINT message : messages) {
        Disturb();
        SendMessageW(m_page, message, WPARAM(m_page), 0);
        EXPECT_FALSE(Refreshed()) << "message " << message;
        // No new Disturb is needed: the ignored message left the box checked, so this one alone
        // can clear it.
        SendMessageW(m_page, message, 0, 0);
        EXPECT_TRUE(Refreshed()) << "message " << message;
    }
    Disturb();
    ASSERT_TRUE(BroadcastFromOutside(kMonitorStatusMessage, WPARAM(m_page), 0));
    EXPECT_FALSE(Refreshed());
    ASSERT_TRUE(BroadcastFromOutside(kMonitorStatusMessage, 0, 0));
    EXPECT_TRUE(Refreshed());

    // Device events, from the server's thread.
    const struct {
        DWORD eventId;
        DWORD value;
        bool refreshes;
    } events[] = {{2058, 0, true}, {2058, 0x80000003, true}, {2058, 5, false}, {2120, 0, true}, {2121, 0, false}};
    // The events come on another thread, hence Settle before each check. Event 2120 refreshes this
    // page and 2121 does not; for 2058 the value decides, as 5 is ignored.
    for (const auto& event : events) {
        Disturb();
        ASSERT_EQ(1, SimRaiseEvent(L"dtsi@spdif", event.eventId, 0, event.value));
        Settle();
        EXPECT_EQ(event.refreshes, Refreshed()) << "event " << event.eventId << " value " << event.value;
    }
    EXPECT_EQ(E_FAIL, CPPEncodeDTS::OnDeviceEvent(2058, 0, 0, nullptr));
}

TEST_F(DTSPage, RefreshesForEndpointChangesThatMayConcernADigitalOutput)
{
    ShowPage();
    for (const auto& change : kEndpointChanges) {
        Disturb();
        // The answer is 1 for every change, also for those that must not refresh: the notification
        // reaches the page's client, and the page does the sorting out.
        ASSERT_EQ(1, CaSimNotify(change.kind, change.id, 1, nullptr));
        Settle();
        EXPECT_EQ(change.pageRefreshes, Refreshed()) << change.name;
    }
}

TEST_F(DTSPage, TheLogoAnswersClicksOnItsEdges)
{
    ShowPage();
    ExpectLogoAnswersClicks(IDC_DTS_LOGO, IDS_DTS_LOGO_INFO, IDS_DTS_LOGO_CAPTION);
}

TEST_F(DTSPage, TheChooserOpensWithThePageAndTellsItOfItsRefreshes)
{
    ShowPage(HostPath());
    ASSERT_TRUE(SimSetMonitoring(L"{sim}.hdmi", L"dtsi", kElsewhere));
    Settle();
    ASSERT_TRUE(Checked(IDC_DTS_ENABLE));
    EXPECT_TRUE(Enabled(IDC_DTS_OUTPUT_SETTINGS));
    Click(IDC_DTS_OUTPUT_SETTINGS);
    Settle();
    HWND chooser = FindWindowW(nullptr, L"DTS Interactive Output");
    ASSERT_NE(nullptr, chooser);
    // The chooser moves the encoding; each of its refreshes reaches the page.
    HWND list = GetDlgItem(chooser, IDC_DTSIDLG_OUTPUTS);
    SendMessageW(list, CB_SETCURSEL, 0, 0);
    // CB_SETCURSEL sends no CBN_SELCHANGE, so the notification is sent by hand. Choose cannot
    // serve here, since it looks for controls in the page and not in the chooser.
    SendMessageW(chooser, WM_COMMAND, MAKEWPARAM(IDC_DTSIDLG_OUTPUTS, CBN_SELCHANGE), LPARAM(list));
    EXPECT_EQ(L"dtsi", Monitoring(L"{sim}.spdif"));
    Settle();
    // The reverse of Disturb: an encoding runs, so a refresh shows by checking the box again.
    SendMessageW(Control(IDC_DTS_ENABLE), BM_SETCHECK, BST_UNCHECKED, 0);
    SendMessageW(chooser, WM_USER + 3501, 0, 0);
    Pump();
    EXPECT_TRUE(Checked(IDC_DTS_ENABLE));
}

// The same page object gets a second window without another Init, so what Init found must outlast
// the first window. Both the switch and the chooser are tried on the new one.
TEST_F(DTSPage, AWindowMadeAgainAfterOkStillSwitches)
{
    ShowPage(HostPath());
    PropSheet_PressButton(m_sheet, PSBTN_OK);
    Pump();
    Close();
    ASSERT_NE(nullptr, Show(*m_dts));
    EXPECT_TRUE(Visible(IDC_DTS_OUTPUT_SETTINGS)) << "the chooser is offered again";
    Click(IDC_DTS_ENABLE);
    EXPECT_EQ(L"dtsi", Monitoring(L"{sim}.spdif"));
    Settle();
    EXPECT_TRUE(Checked(IDC_DTS_ENABLE));
    Click(IDC_DTS_OUTPUT_SETTINGS);
    EXPECT_NE(nullptr, FindWindowW(nullptr, L"DTS Interactive Output"));
}

} // namespace
