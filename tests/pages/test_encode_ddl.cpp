// The Dolby Digital Live encoder page in a sheet, on the simulated device, and the status
// texts of the encoder pages.
#include "EncoderPageTest.h"

#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "host/PageRegistry.h"
#include "host/QuennetApp.h"
#include "host/SettingsPPS.h"
#include "host/pagehost.h"
#include "pages/PPEncodeDDL.h"
#include "pages/common/EncoderStatus.h"
#include "resources/resource.h"

namespace {

// Stands for a window of another program. It is only passed along as a value, so no such window
// has to exist.
const HWND kElsewhere = reinterpret_cast<HWND>(0x4321);
// Both texts end with the opening bracket, so that a call whose name merely begins the same way is
// not counted.
const wchar_t kStart[] = L"QZStartGlobalMonitorASIOLoopmixInputChannelEx(";
const wchar_t kStop[] = L"QZStopGlobalMonitorASIOLoopmixInputChannel(";

class DDLPage : public EncoderPageTest {
protected:
    void TearDown() override
    {
        // The sheet's window uses the page object, so it is closed before m_ddl is deleted.
        Close();
        m_ddl.reset();
        EncoderPageTest::TearDown();
    }

    // Loads the scenario and shows the page for the host's device and speaker endpoint.
    void ShowPage(const EncoderScenario& scenario = EncoderScenario())
    {
        Load(scenario);
        m_ddl = std::make_unique<CPPEncodeDDL>(0);
        m_ddl->Construct(IDD_PP_ENCODE_DDL, 0);
        ASSERT_TRUE(m_ddl->Init(m_device, m_endpoint));
        ASSERT_NE(nullptr, Show(*m_ddl));
    }

    // Ends the page and starts the simulator and the backups afresh, for another scenario.
    void Restart()
    {
        // The order goes from the user to the used: window, page, host objects, then the
        // simulators they live in. The backups are kept in the registry, which no simulator reset
        // touches, so they are cleared separately.
        Close();
        m_ddl.reset();
        ReleaseHost();
        Settle();
        SimReset();
        CaSimReset();
        ClearBackups();
    }

    // Moves the list's selection without telling the page, so that a refresh shows.
    void Disturb() const { SendMessageW(Control(IDC_DDL_OUTPUTS), CB_SETCURSEL, WPARAM(-1), 0); }
    // A refresh selects an entry again, so a selection found after Disturb proves that one ran.
    bool Refreshed() const { return Selection(IDC_DDL_OUTPUTS) != CB_ERR; }

    static std::wstring Speaker() { return SpeakerMode(L"speakersex@spdif"); }
    std::wstring WindowArgument() const
    {
        wchar_t text[32];
        swprintf(text, 32, L"%p", static_cast<void*>(m_page));
        return text;
    }

    // Held apart from the sheet: Close ends the window but leaves the page, which can then be
    // shown again or deleted at a chosen moment.
    std::unique_ptr<CPPEncodeDDL> m_ddl;
};

TEST_F(DDLPage, ExistsForTheEncoderOfItsDeviceThroughTheRegistry)
{
    EncoderScenario dtsOnly;
    dtsOnly.monitoring = false;
    dtsOnly.encoders = L"feature spdif dtsi on=0\nfeature hdmi dtsi on=0\n";
    EncoderScenario none;
    none.monitoring = false;
    none.encoders.clear();
    const struct {
        const char* name;
        // Null stands for the default scenario.
        const EncoderScenario* scenario;
        const wchar_t* endpoint;
        bool coreAudio;
        const wchar_t* fault;  // a failing call of the device: "<target>/<slot>"
        int slot;
        BOOL expected;
    } cases[] = {
        {"an encoder on a digital output", nullptr, L"spk", true, nullptr, 0, TRUE},
        {"Core Audio without the host's endpoint", nullptr, nullptr, true, nullptr, 0, FALSE},
        {"no Core Audio, the device alone", nullptr, nullptr, false, nullptr, 0, TRUE},
        {"no information record", nullptr, L"spk", true, L"device@dev", 7, FALSE},
        {"no encoder", &none, L"spk", true, nullptr, 0, FALSE},
        // Any encoder the model finds keeps the page.
        {"only DTS Interactive", &dtsOnly, L"spk", true, nullptr, 0, TRUE},
    };
    for (const auto& c : cases) {
        // The scenario and its text are temporaries. They live until the end of this statement,
        // which is long enough for Device to read the pointer but not for keeping it.
        Device((c.scenario ? *c.scenario : EncoderScenario()).Text().c_str(), L"dev", c.endpoint);
        CoreAudio(kEncoderEndpoints);
        CaSimSetInstalled(c.coreAudio);
        if (c.fault) {
            ASSERT_TRUE(SimInjectFailure(c.fault, c.slot, E_FAIL, 1));
        }
        EXPECT_EQ(c.expected, PPInit(nullptr, m_device, m_endpoint, 0x80)) << c.name;
        // The registry must agree with the result: a refused page may not stay registered under
        // its number.
        EXPECT_EQ(c.expected != FALSE, pages::PageOf(0x80) != nullptr) << c.name;
        // Also runs after a refused PPInit. Page and host let go of their objects before the
        // simulators are reset for the next case.
        PPUnInit();
        ReleaseHost();
        Settle();
        ASSERT_TRUE(SimReset());
        ASSERT_TRUE(CaSimReset());
    }

    // A device without a name.
    Load(EncoderScenario());
    ASSERT_TRUE(SimSetValue(L"device@dev", L"playback", L""));
    EXPECT_FALSE(PPInit(nullptr, m_device, m_endpoint, 0x80));
    PPUnInit();
    // theApp outlives the test, so the pointer is cleared together with the sheet; a stale one
    // would reach the next test.
    delete theApp.m_pSheet;
    theApp.m_pSheet = nullptr;
}

TEST_F(DDLPage, OnADigitalOutputTheListAndTheStatusStayHidden)
{
    ShowPage();
    for (int id : {IDC_DDL_OUTPUT_LABEL, IDC_DDL_OUTPUTS, IDC_DDL_STATUS})
        EXPECT_FALSE(Visible(id)) << "control " << id;
    EXPECT_TRUE(Visible(IDC_DDL_ENABLE));
    EXPECT_FALSE(Checked(IDC_DDL_ENABLE));
    // The list is filled even while hidden. Other tests rely on this when they read its selection
    // on a digital output to detect a refresh.
    EXPECT_EQ(std::vector<std::wstring>({kSpdifName, kHdmiName}), Entries(IDC_DDL_OUTPUTS));
    EXPECT_EQ(0, LogoShown(Control(IDC_DDL_LOGO))) << "no logo with Core Audio";

    Click(IDC_DDL_ENABLE);
    Settle();
    EXPECT_TRUE(Checked(IDC_DDL_ENABLE));
    for (int id : {IDC_DDL_OUTPUT_LABEL, IDC_DDL_OUTPUTS, IDC_DDL_STATUS})
        EXPECT_FALSE(Visible(id)) << "after the next refresh too, control " << id;
    // Hidden or not, the status is written: the "on" text, the output heading and the output's
    // name, with an empty line between each.
    EXPECT_EQ(Loaded(IDS_DDL_STATUS_ON) + L"\n\n" + Loaded(IDS_DDL_STATUS_OUTPUT) + L"\n\n" + kSpdifName,
              Text(IDC_DDL_STATUS));
    Restart();

    // On the host's objects the page shows its list and names no output in the status.
    EncoderScenario host;
    host.digitalNodeTypes = false;
    host.more = L"feature spk ddl on=0\n";  // the device's events come through the host's endpoint
    ShowPage(host);
    for (int id : {IDC_DDL_OUTPUT_LABEL, IDC_DDL_OUTPUTS, IDC_DDL_STATUS})
        EXPECT_TRUE(Visible(id) && Enabled(id)) << "control " << id;
    EXPECT_EQ(std::vector<std::wstring>({kSpdifName, kHdmiName}), Entries(IDC_DDL_OUTPUTS));
    EXPECT_EQ(0, Selection(IDC_DDL_OUTPUTS));
    Click(IDC_DDL_ENABLE);
    Settle();
    EXPECT_EQ(L"ddl", Monitoring(L"{sim}.spdif"));
    EXPECT_EQ(Loaded(IDS_DDL_STATUS_DEVICE), Text(IDC_DDL_STATUS));
    // Switched off again so that the encoding and its saved settings do not outlast the test.
    Click(IDC_DDL_ENABLE);
    Settle();
}

TEST_F(DDLPage, SwitchingSavesTheSettingsAndPutsThemBackOnceAndFailuresShow)
{
    ShowPage();
    ASSERT_TRUE(SimSetValue(L"upmix@spdif", L"current", L"1"));  // DTS Neo:PC
    SimClearCallLog();
    Click(IDC_DDL_ENABLE);
    // The whole log entry is compared, window included. That window matters later: the library's
    // status broadcast carries it, and the page uses it to recognise its own echo.
    std::wstring start = std::wstring(kStart) + kAsioCardGuid + L",{sim}.spdif,480,2,0x2," + kDdlGuid + L"/8," +
                         WindowArgument() + L") = 0x00000000";
    EXPECT_EQ(1, LogCount(start.c_str())) << CallLog();
    EXPECT_EQ(L"ddl", Monitoring(L"{sim}.spdif"));
    EXPECT_EQ(L"1", Speaker()) << "the five-speaker mode";
    EXPECT_EQ(L"1,1", Decoders());
    // Neither expected value is 7, so a backup that was not read cannot pass for a right one.
    DWORD dolby = 7, dts = 7;
    EXPECT_TRUE(Backup(L"{sim}.spdif", L"BakSpkConfig"));
    EXPECT_TRUE(Backup(L"{sim}.spdif", L"BakDolbyDigitalDecode", &dolby));
    EXPECT_TRUE(Backup(L"{sim}.spdif", L"BakDTSDecode", &dts));
    // The backups hold the state from before the click, "0,1", while the live decoders already
    // stand at "1,1".
    EXPECT_EQ(0u, dolby);
    EXPECT_EQ(1u, dts);
    EXPECT_EQ(L"0", ValueOf(L"upmix@spdif", L"current")) << "away from DTS Neo:PC";
    Settle();
    EXPECT_TRUE(Checked(IDC_DDL_ENABLE)) << "the refreshes that follow show it on";

    // Off: the user's speaker mode and decoder switches come back, each once.
    SimClearCallLog();
    Click(IDC_DDL_ENABLE);
    EXPECT_EQ(1, LogCount((std::wstring(kStop) + kAsioCardGuid + L",{sim}.spdif," + WindowArgument() + L")").c_str()));
    EXPECT_EQ(L"", Monitoring(L"{sim}.spdif"));
    EXPECT_EQ(L"0", Speaker());
    EXPECT_EQ(L"0,1", Decoders()) << "the DTS decoder stays on as the user had it";
    // Restoring also deletes the backups. If they stayed, a later switch-off could put back
    // settings the user has since changed.
    EXPECT_TRUE(NoBackups(L"{sim}.spdif"));
    EXPECT_EQ(L"", Text(IDC_DDL_STATUS));
    Settle();
    EXPECT_FALSE(Checked(IDC_DDL_ENABLE));

    // A start the library refuses: everything comes back, the status tells why.
    ASSERT_TRUE(SimSetValue(L"upmix@spdif", L"current", L"1"));
    // The library function is named directly, with -1 in place of a slot. It returns 301 once; by
    // then the page has already saved and changed the settings, so it has to undo them.
    ASSERT_TRUE(SimInjectFailure(L"QZStartGlobalMonitorASIOLoopmixInputChannelEx", -1, 301, 1));
    Click(IDC_DDL_ENABLE);
    EXPECT_FALSE(Checked(IDC_DDL_ENABLE));
    EXPECT_EQ(Loaded(IDS_ENCODER_SERVICE_MISSING) + L"(QZAudSvc.exe)", Text(IDC_DDL_STATUS));
    EXPECT_EQ(L"0", Speaker());
    EXPECT_EQ(L"0,1", Decoders());
    EXPECT_TRUE(NoBackups(L"{sim}.spdif"));
    // Upmix has no backup: it is moved away from DTS Neo:PC and is not put back when the start
    // fails.
    EXPECT_EQ(L"0", ValueOf(L"upmix@spdif", L"current")) << "whatever the result";
    Settle();

    // A stop the library refuses: the box is checked again, the encoding and the backups
    // stay.
    Click(IDC_DDL_ENABLE);
    Settle();
    // Fails a single time, so the last click of this test can stop the encoding for real.
    ASSERT_TRUE(SimInjectFailure(L"QZStopGlobalMonitorASIOLoopmixInputChannel", -1, 7, 1));
    Click(IDC_DDL_ENABLE);
    // The click itself has already cleared the mark, so the page has to set it again to match the
    // encoding that still runs.
    EXPECT_TRUE(Checked(IDC_DDL_ENABLE));
    EXPECT_EQ(Loaded(IDS_ENCODER_FAILED), Text(IDC_DDL_STATUS));
    EXPECT_EQ(L"ddl", Monitoring(L"{sim}.spdif"));
    EXPECT_FALSE(NoBackups(L"{sim}.spdif"));
    // This stop succeeds and needs the backups the refused one left in place: the decoders go from
    // "1,1" back to "0,1".
    Click(IDC_DDL_ENABLE);
    EXPECT_EQ(L"0,1", Decoders());
    Settle();
}

TEST_F(DDLPage, SwitchingOffWhatNothingSavedLeavesTheDecodersAsTheyAre)
{
    // Device mode on an output with Dolby Digital Live alone: the model switches it without
    // backups of its own. Another program started the encoding, so nothing is saved.
    EncoderScenario ddlOnly;
    ddlOnly.monitoring = false;
    ddlOnly.encoders = L"feature spdif ddl on=1\nfeature hdmi ddl on=0\n";
    ddlOnly.decoders = L"feature dev dolby on=1\nfeature dev dts on=1\n";
    ShowPage(ddlOnly);
    ASSERT_TRUE(Checked(IDC_DDL_ENABLE));
    Click(IDC_DDL_ENABLE);
    EXPECT_EQ(L"0", ValueOf(L"ddl@spdif", L"on"));
    EXPECT_EQ(L"1,1", Decoders()) << "nothing saved, nothing put back";
    Settle();

    // Saved by the page's own switch-on, they come back as they were.
    ASSERT_TRUE(SimSetValue(L"dolby@dev", L"on", L"0"));
    Click(IDC_DDL_ENABLE);
    EXPECT_EQ(L"1,1", Decoders());
    Settle();
    Click(IDC_DDL_ENABLE);
    EXPECT_EQ(L"0,1", Decoders());
    EXPECT_TRUE(NoBackups(L"{sim}.spdif"));
    Settle();
}

TEST_F(DDLPage, InDeviceModeTheUsersSettingsComeBackWhereverItEncoded)
{
    // The page switches on the output chosen in its list; switching off, or a choice of
    // another output while encoding runs, reaches every output that encodes.
    const struct {
        const char* name;
        bool digitalOutput;      // the page works on the S/PDIF output (its list hidden)
        int output;              // the output the page switches on
        const wchar_t* outside;  // another program's encoding besides
        int moveTo;              // -1: the box is unchecked; else the output chosen next
    } cases[] = {
        {"output 0", false, 0, nullptr, -1},
        {"output 1", false, 1, nullptr, -1},
        {"both outputs", false, 0, L"ddl@hdmi", -1},
        {"output 0, moved to output 1", false, 0, nullptr, 1},
        {"output 1, moved to output 0", false, 1, nullptr, 0},
        {"both outputs, moved to output 1", false, 0, L"ddl@hdmi", 1},
        {"the digital output, output 0", true, 0, nullptr, -1},
        {"the digital output, both outputs", true, 0, L"ddl@hdmi", -1},
    };
    const wchar_t* const outputs[] = {L"ddl@spdif", L"ddl@hdmi"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EncoderScenario deviceMode;
        deviceMode.monitoring = false;
        deviceMode.digitalNodeTypes = c.digitalOutput;
        // On the host's objects the page keeps its own backups ("" with Core Audio) besides
        // the model's, which are the host endpoint's.
        const wchar_t* speakers = c.digitalOutput ? L"speakersex@spdif" : L"speakersex@spk";
        const wchar_t* modelKey = c.digitalOutput ? L"{sim}.spdif" : L"{sim}.spk";
        ShowPage(deviceMode);
        Choose(IDC_DDL_OUTPUTS, c.output);
        Click(IDC_DDL_ENABLE);
        if (c.outside)
            Encode({c.outside});
        Settle();
        ASSERT_TRUE(Checked(IDC_DDL_ENABLE));
        ASSERT_EQ(L"1", ValueOf(outputs[c.output], L"on"));

        if (c.moveTo >= 0) {
            Choose(IDC_DDL_OUTPUTS, c.moveTo);
            Settle();
            EXPECT_TRUE(Checked(IDC_DDL_ENABLE));
            for (int i = 0; i < 2; ++i)
                EXPECT_EQ(i == c.moveTo ? L"1" : L"0", ValueOf(outputs[i], L"on")) << "output " << i;
            EXPECT_EQ(L"1", SpeakerMode(speakers)) << "the five-speaker mode while it encodes";
            EXPECT_EQ(L"1,1", Decoders());
        }
        Click(IDC_DDL_ENABLE);
        Settle();
        EXPECT_FALSE(Checked(IDC_DDL_ENABLE));
        for (const wchar_t* output : outputs)
            EXPECT_EQ(L"0", ValueOf(output, L"on")) << output;
        EXPECT_EQ(kUserSpeakerMode, SpeakerMode(speakers));
        EXPECT_EQ(kUserDecoders, Decoders());
        EXPECT_TRUE(NoBackups(L"") && NoBackups(modelKey));
        Restart();
    }
}

TEST_F(DDLPage, AChoiceInTheListNamesTheOutputAndMovesARunningEncoding)
{
    EncoderScenario host;
    host.digitalNodeTypes = false;
    ShowPage(host);
    SimClearCallLog();
    Choose(IDC_DDL_OUTPUTS, 1);
    EXPECT_EQ(0, LogCount(kStart) + LogCount(kStop)) << "encoding off: nothing is switched";
    EXPECT_EQ(L"0,1", Decoders()) << "and nothing restored";

    Click(IDC_DDL_ENABLE);
    // Entry 1 is the HDMI output. The choice made while encoding was off decides where the next
    // start goes.
    EXPECT_EQ(L"ddl", Monitoring(L"{sim}.hdmi")) << "the output chosen";
    Settle();
    EXPECT_EQ(1, Selection(IDC_DDL_OUTPUTS));

    // Moving a running encoding is a stop on HDMI followed by a start on S/PDIF; both ends are
    // checked, so that neither two outputs nor none is left encoding.
    Choose(IDC_DDL_OUTPUTS, 0);
    EXPECT_EQ(L"ddl", Monitoring(L"{sim}.spdif"));
    EXPECT_EQ(L"", Monitoring(L"{sim}.hdmi"));
    Settle();
    EXPECT_TRUE(Checked(IDC_DDL_ENABLE));
    Click(IDC_DDL_ENABLE);
    EXPECT_EQ(L"", Monitoring(L"{sim}.spdif"));
    // The user's state survives the move. Had the move saved the decoders as the encoder set them,
    // "1,1" would come back here.
    EXPECT_EQ(L"0,1", Decoders());
    Settle();
}

TEST_F(DDLPage, TheBoxIsCheckedExactlyWhileAnOutputEncodes)
{
    // Device mode: output 0 encodes, output 1 is idle (and reports no state).
    EncoderScenario deviceMode;
    // Without monitoring, the encoding is the encoder feature's own "on" value, not a call to the
    // library.
    deviceMode.monitoring = false;
    ShowPage(deviceMode);
    // No click comes before this, so the check mark below can come only from a refresh that read
    // the device.
    ASSERT_TRUE(SimSetValue(L"ddl@spdif", L"on", L"1"));
    Settle();
    EXPECT_TRUE(Checked(IDC_DDL_ENABLE));
    EXPECT_EQ(0, Selection(IDC_DDL_OUTPUTS));
    Click(IDC_DDL_ENABLE);
    EXPECT_EQ(L"0", ValueOf(L"ddl@spdif", L"on")) << "the box switches the output that encodes";
    Settle();
    Restart();

    // Monitoring mode: encoding started and stopped by another program.
    ShowPage();
    // The window is not the page's, so the page must take this as news rather than as its own
    // echo.
    ASSERT_TRUE(SimSetMonitoring(L"{sim}.hdmi", L"ddl", kElsewhere));
    Settle();
    EXPECT_TRUE(Checked(IDC_DDL_ENABLE));
    EXPECT_EQ(1, Selection(IDC_DDL_OUTPUTS));
    ASSERT_TRUE(SimSetMonitoring(L"{sim}.hdmi", nullptr, kElsewhere));
    Settle();
    EXPECT_FALSE(Checked(IDC_DDL_ENABLE));
    // The selection follows the output that encodes, here entry 1, and falls back to entry 0 when
    // none does.
    EXPECT_EQ(0, Selection(IDC_DDL_OUTPUTS));
}

TEST_F(DDLPage, EventsAndTheStatusMessageRefreshItFromWhereverTheyCome)
{
    ShowPage();
    Click(IDC_DDL_ENABLE);
    Settle();
    const std::wstring status = Text(IDC_DDL_STATUS);
    ASSERT_FALSE(status.empty());

    const struct {
        DWORD eventId;
        DWORD value;
        bool refreshes;
        bool statusShown;
    } events[] = {
        {2058, 0, true, true}, {2058, 0x80000003, true, true}, {2058, 5, false, false},
        {2121, 0, true, true}, {2059, 0, false, true},          {2054, 0, false, false},
    };
    for (const auto& event : events) {
        Disturb();
        SetDlgItemTextW(m_page, IDC_DDL_STATUS, L"stale");
        ASSERT_EQ(1, SimRaiseEvent(L"ddl@spdif", event.eventId, 0, event.value));
        Settle();
        EXPECT_EQ(event.refreshes, Refreshed()) << "event " << event.eventId << " value " << event.value;
        EXPECT_EQ(event.statusShown ? status : L"stale", Text(IDC_DDL_STATUS)) << "event " << event.eventId;
    }
    EXPECT_EQ(E_FAIL, CPPEncodeDDL::OnDeviceEvent(2058, 0, 0, nullptr));

    // The library's broadcast, through the hidden window: the page's own echo changes
    // nothing.
    Disturb();
    ASSERT_TRUE(BroadcastFromOutside(kMonitorStatusMessage, WPARAM(m_page), 0));
    EXPECT_FALSE(Refreshed());
    ASSERT_TRUE(BroadcastFromOutside(kMonitorStatusMessage, WPARAM(kElsewhere), 0));
    EXPECT_TRUE(Refreshed());

    // Until a hidden window of the page's class has registered the message, its id is 0:
    // WM_NULL is no status change.
    const UINT registered = CCallbackWndDDL::s_uMonitorStatusMsg;
    CCallbackWndDDL::s_uMonitorStatusMsg = 0;
    Disturb();
    SendMessageW(m_page, WM_NULL, 0, 0);
    EXPECT_FALSE(Refreshed());
    CCallbackWndDDL::s_uMonitorStatusMsg = registered;

    // With the box off, 2059 leaves the status alone.
    Click(IDC_DDL_ENABLE);
    Settle();
    SetDlgItemTextW(m_page, IDC_DDL_STATUS, L"stale");
    ASSERT_EQ(1, SimRaiseEvent(L"ddl@spdif", 2059, 0, 0));
    Settle();
    EXPECT_EQ(L"stale", Text(IDC_DDL_STATUS));
}

TEST_F(DDLPage, RefreshesForEndpointChangesThatMayConcernADigitalOutput)
{
    ShowPage();
    for (const auto& change : kEndpointChanges) {
        Disturb();
        // One client is notified: the page. The call comes from outside the window's messages, so
        // its effect is read after Settle.
        ASSERT_EQ(1, CaSimNotify(change.kind, change.id, 1, nullptr));
        Settle();
        EXPECT_EQ(change.pageRefreshes, Refreshed()) << change.name;
    }
}

// PPRestore switches encoding off wherever it runs, through the page's model, and gives the
// user's speaker mode and decoders back, as the page's own switch-off does; it answers 0
// when that worked. An encoding that does not stop, or settings that do not come back,
// make it answer 1, and their backups stay for the next try.
TEST_F(DDLPage, RestoreSwitchesEncodingOffAndPutsTheUsersSettingsBack)
{
    Load(EncoderScenario());
    ASSERT_TRUE(PPInit(nullptr, m_device, m_endpoint, 0x80));
    const struct {
        const char* name;
        const wchar_t* target;  // what fails once, at the restore
        int slot;
        BOOL answer;
        const wchar_t* monitoring;  // afterwards
        const wchar_t* decoders;
        bool backups;
    } cases[] = {
        {"nothing fails", nullptr, 0, FALSE, L"", kUserDecoders, false},
        {"the stop refused", L"QZStopGlobalMonitorASIOLoopmixInputChannel", -1, TRUE, L"ddl", L"1,1", true},
        {"the Dolby switch refused", L"dolby@dev", 4, TRUE, L"", L"1,1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EncodingSaved(L"{sim}.spdif", L"speakersex@spdif");
        ASSERT_TRUE(SimSetMonitoring(L"{sim}.spdif", L"ddl", nullptr));
        Settle();
        if (c.target) {
            ASSERT_TRUE(SimInjectFailure(c.target, c.slot, c.slot < 0 ? 7 : E_FAIL, 1));
        }
        EXPECT_EQ(c.answer, PPRestore(0x80, 1, 2));
        EXPECT_EQ(c.monitoring, Monitoring(L"{sim}.spdif"));
        EXPECT_EQ(c.decoders, Decoders());
        EXPECT_EQ(c.backups, !NoBackups(L"{sim}.spdif"));
        // The next try puts everything back.
        EXPECT_FALSE(PPRestore(0x80, 1, 2));
        EXPECT_EQ(L"", Monitoring(L"{sim}.spdif"));
        EXPECT_EQ(kUserDecoders, Decoders());
        EXPECT_EQ(kUserSpeakerMode, Speaker());
        EXPECT_TRUE(NoBackups(L"{sim}.spdif"));
        Settle();
    }
    PPUnInit();
    delete theApp.m_pSheet;
    theApp.m_pSheet = nullptr;
}

TEST_F(DDLPage, AClickOnTheLogoEdgesIncludedTellsWhatItStandsFor)
{
    ShowPage();
    ExpectLogoAnswersClicks(IDC_DDL_LOGO, IDS_DOLBY_LOGO_INFO, IDS_DOLBY_LOGO_CAPTION);
}

TEST_F(DDLPage, WithoutCoreAudioTheLogoShowsAndGoesWithEachWindow)
{
    // Set before the page is made, since the page decides on the logo and on its notifications
    // while it is being shown.
    CaSimSetInstalled(FALSE);
    ShowPage();
    EXPECT_EQ(128, LogoShown(Control(IDC_DDL_LOGO)));
    // The handle is kept to follow the bitmap beyond its window. GetObjectType gives 0 for a
    // deleted object, which shows below that closing the window freed it.
    HGDIOBJ first = reinterpret_cast<HGDIOBJ>(SendMessageW(Control(IDC_DDL_LOGO), STM_GETIMAGE, IMAGE_BITMAP, 0));
    EXPECT_EQ(0, CaSimNotificationClients());
    Close();
    EXPECT_EQ(0, GetObjectType(first));
    // The same page object is shown a second time and must load a new bitmap, because the first is
    // gone.
    ASSERT_NE(nullptr, Show(*m_ddl));
    EXPECT_EQ(128, LogoShown(Control(IDC_DDL_LOGO)));
}

TEST_F(DDLPage, OkDestroysThePageWindowAndTheHiddenWindowGoesWithThePage)
{
    ShowPage();
    // Copied now, because the handle is still needed for IsWindow after the window has been
    // destroyed.
    HWND page = m_page;
    EXPECT_EQ(1, CaSimNotificationClients());
    PropSheet_PressButton(m_sheet, PSBTN_OK);
    Pump();
    EXPECT_FALSE(IsWindow(page));
    // The notification client lives as long as the page's window, the hidden window as long as the
    // page object. That is why one count drops on OK and the other only after the reset.
    EXPECT_EQ(0, CaSimNotificationClients());
    EXPECT_EQ(1, HiddenWindows()) << "until the page is deleted";
    Close();
    m_ddl.reset();
    EXPECT_EQ(0, HiddenWindows());
}

using EncoderStatusTexts = DDLPage;

TEST_F(EncoderStatusTexts, OneTableForEveryPage)
{
    ShowPage();
    const UINT kUnchanged = 0;
    const struct {
        DWORD code;
        UINT text;
    } rows[] = {
        {0, kUnchanged}, {1, kUnchanged}, {3, kUnchanged}, {1000, kUnchanged}, {1001, kUnchanged},
        {0xFFFFFFFF, kUnchanged},
        {2, IDS_ENCODER_FAILED}, {4, IDS_ENCODER_FAILED}, {5, IDS_ENCODER_BAD_REQUEST},
        {103, IDS_ENCODER_BAD_REQUEST}, {6, IDS_ENCODER_NO_MEMORY}, {100, IDS_ENCODER_DEVICE_REFUSED},
        {104, IDS_ENCODER_DEVICE_REFUSED}, {101, IDS_ENCODER_NO_OUTPUT}, {200, IDS_ENCODER_NO_OUTPUT},
        {102, IDS_ENCODER_BAD_SETTINGS}, {300, IDS_ENCODER_NO_RESPONSE}, {500, IDS_ENCODER_BUSY},
        {600, IDS_ENCODER_IN_USE_DDL},
        // Codes the table does not name.
        {7, IDS_ENCODER_FAILED}, {601, IDS_ENCODER_FAILED}, {1002, IDS_ENCODER_FAILED},
        {0xFFFFFFFE, IDS_ENCODER_FAILED},
    };
    for (const auto& row : rows) {
        SetDlgItemTextW(m_page, IDC_DDL_STATUS, L"before");
        m_ddl->ShowStatus(row.code);
        EXPECT_EQ(row.text == kUnchanged ? L"before" : Loaded(row.text), Text(IDC_DDL_STATUS)) << "code " << row.code;
    }
    m_ddl->ShowStatus(301);
    EXPECT_EQ(Loaded(IDS_ENCODER_SERVICE_MISSING) + L"(QZAudSvc.exe)", Text(IDC_DDL_STATUS));

    // Code 600 has a text of each page's own.
    EXPECT_EQ(UINT(IDS_ENCODER_IN_USE_DTS), EncoderStatusStringId(600, EncoderStatusPage::DTS));
    EXPECT_EQ(UINT(IDS_ENCODER_IN_USE_COMBINED), EncoderStatusStringId(600, EncoderStatusPage::Combined));
    EXPECT_EQ(UINT(IDS_ENCODER_FAILED), EncoderStatusStringId(601, EncoderStatusPage::Combined));

    // Strings the resource module lacks give empty texts.
    CResourceScope noStrings(GetModuleHandleW(nullptr));
    m_ddl->ShowStatus(2);
    EXPECT_EQ(L"", Text(IDC_DDL_STATUS));
    m_ddl->ShowStatus(301);
    EXPECT_EQ(L"(QZAudSvc.exe)", Text(IDC_DDL_STATUS));
}

} // namespace
