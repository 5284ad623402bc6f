// The combined encoder page in a sheet, on the simulated device, and the encoder family
// through the page registry.
#include "EncoderPageTest.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "host/PageRegistry.h"
#include "host/QuennetApp.h"
#include "host/SettingsPPS.h"
#include "host/pagehost.h"
#include "pages/PPEncodeDDL.h"
#include "pages/PPEncodeDTS.h"
#include "pages/PPEncoder.h"
#include "resources/resource.h"

namespace {

const HWND kElsewhere = reinterpret_cast<HWND>(0x4321);
const wchar_t kStart[] = L"QZStartGlobalMonitorASIOLoopmixInputChannelEx";
const wchar_t kStop[] = L"QZStopGlobalMonitorASIOLoopmixInputChannel(";

// Both encoders on the device's outputs, which are no digital outputs by node type: the
// model finds both, and DTS Neo:PC on the S/PDIF output.
EncoderScenario BothEncoders(bool monitoring = true)
{
    EncoderScenario scenario;
    scenario.digitalNodeTypes = false;
    scenario.monitoring = monitoring;
    return scenario;
}

class EncoderPage : public EncoderPageTest {
protected:
    void TearDown() override
    {
        Finish();
        EncoderPageTest::TearDown();
    }

    void ShowPage(const EncoderScenario& scenario = BothEncoders(), const wchar_t* endpoint = L"spk")
    {
        Load(scenario, endpoint);
        ShowLoaded();
    }
    // The page made and initialised on the device and endpoint loaded (none when none was
    // given), then shown.
    void ShowLoaded()
    {
        MakePage();
        ASSERT_NE(nullptr, Show(*m_page_));
    }
    void MakePage()
    {
        m_page_ = std::make_unique<CPPEncoder>();
        m_page_->Construct(IDD_PP_ENCODER, 0);
        ASSERT_EQ(1u, m_page_->Init(m_device, m_endpoint));
    }
    // A system without Core Audio, the encoders and Neo:PC on the device, which the host
    // gives alone: the page made and initialised, not shown.
    void InitOnDeviceAlone()
    {
        CaSimSetInstalled(FALSE);
        EncoderScenario onDevice = BothEncoders(false);
        onDevice.more =
            L"feature dev ddl on=0\nfeature dev dtsi on=0\nfeature dev upmix on=0 current=0 mode0=1 mode1=11\n";
        Load(onDevice, nullptr);
        MakePage();
    }
    void Finish()
    {
        Close();
        m_page_.reset();
        EndScenario();
    }

    // The radio checked: 2405, 2406 or 2407 (0 for none or more than one).
    int Shown() const
    {
        int shown = 0;
        for (int id : {IDC_ENC_OFF, IDC_ENC_DDL, IDC_ENC_DTS})
            if (Checked(id))
                shown = shown ? -1 : id;
        return shown < 0 ? 0 : shown;
    }
    void Disturb() const
    {
        for (int id : {IDC_ENC_OFF, IDC_ENC_DDL, IDC_ENC_DTS})
            SendMessageW(Control(id), BM_SETCHECK, BST_UNCHECKED, 0);
    }
    bool Refreshed() const { return Shown() != 0; }
    std::wstring OffCaption() const { return Text(IDC_ENC_OFF); }

    std::unique_ptr<CPPEncoder> m_page_;
};

TEST_F(EncoderPage, ShowsWhatEncodesAndSwitchingOffPutsBackWhatWasSavedOnce)
{
    // Device mode, the encoding begun on the user's settings, which the model saved under
    // the host endpoint's key. Switching off, from the radio or through PPRestore, reaches
    // every output that encodes and gives the user's settings back once.
    enum Action { kNoEncoding, kRestore };
    const std::vector<int> ddlButtons = {IDC_ENC_DDL_SETTINGS};
    const std::vector<int> dtsButtons = {IDC_ENC_DTS_SETTINGS, IDC_ENC_DTS_LABEL, IDC_ENC_DTS_NOTE,
                                         IDC_ENC_NEOPC_SETTINGS, IDC_ENC_NEOPC_LABEL};
    const struct {
        const char* name;
        std::vector<const wchar_t*> encoding;
        int shown;
        std::vector<int> enabled;
        Action action;
    } cases[] = {
        {"off", {}, IDC_ENC_OFF, {}, kNoEncoding},
        {"Dolby Digital Live on output 0", {L"ddl@spdif"}, IDC_ENC_DDL, ddlButtons, kNoEncoding},
        {"DTS Interactive on output 0, with Neo:PC", {L"dtsi@spdif"}, IDC_ENC_DTS, dtsButtons, kNoEncoding},
        {"DTS Interactive on output 1", {L"dtsi@hdmi"}, IDC_ENC_DTS, dtsButtons, kNoEncoding},
        {"both", {L"ddl@spdif", L"dtsi@hdmi"}, IDC_ENC_DDL, ddlButtons, kNoEncoding},
        {"DTS Interactive on output 1, PPRestore", {L"dtsi@hdmi"}, IDC_ENC_DTS, dtsButtons, kRestore},
        {"both, PPRestore", {L"ddl@spdif", L"dtsi@hdmi"}, IDC_ENC_DDL, ddlButtons, kRestore},
    };
    const int buttons[] = {IDC_ENC_DDL_SETTINGS, IDC_ENC_DTS_SETTINGS, IDC_ENC_DTS_LABEL, IDC_ENC_DTS_NOTE,
                           IDC_ENC_NEOPC_SETTINGS, IDC_ENC_NEOPC_LABEL};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load(BothEncoders(false));
        Encode(c.encoding);
        if (!c.encoding.empty())
            EncodingSaved(L"{sim}.spk", L"speakersex@spk");
        ASSERT_NO_FATAL_FAILURE(ShowLoaded());
        EXPECT_EQ(c.shown, Shown());
        for (int id : buttons) {
            bool expected = std::find(c.enabled.begin(), c.enabled.end(), id) != c.enabled.end();
            EXPECT_EQ(expected, Enabled(id)) << "control " << id;
        }

        if (c.action == kNoEncoding)
            Click(IDC_ENC_OFF);
        else
            EXPECT_EQ(0u, m_page_->Restore(0, 0));
        Settle();
        EXPECT_EQ(IDC_ENC_OFF, Shown());
        for (const wchar_t* feature : {L"ddl@spdif", L"dtsi@spdif", L"ddl@hdmi", L"dtsi@hdmi"})
            EXPECT_EQ(L"0", ValueOf(feature, L"on")) << feature;
        EXPECT_EQ(kUserSpeakerMode, SpeakerMode(L"speakersex@spk"));
        EXPECT_EQ(kUserDecoders, Decoders());
        EXPECT_TRUE(NoBackups(L"{sim}.spk"));
        Finish();
    }
}

TEST_F(EncoderPage, TheRadiosSwitchAndAFailureShowsAfterTheOffCaption)
{
    ShowPage();
    Click(IDC_ENC_DTS);
    EXPECT_EQ(L"dtsi", Monitoring(L"{sim}.spdif")) << "nothing kept: the first output that takes it";
    Settle();
    EXPECT_EQ(IDC_ENC_DTS, Shown());
    EXPECT_TRUE(Enabled(IDC_ENC_NEOPC_SETTINGS));
    Click(IDC_ENC_DDL);
    EXPECT_EQ(L"ddl", Monitoring(L"{sim}.spdif"));
    Settle();
    EXPECT_EQ(IDC_ENC_DDL, Shown());

    // Every output refuses while nothing is kept: no word.
    ASSERT_TRUE(SimInjectFailure(kStart, -1, 600, -1));
    Click(IDC_ENC_DTS);
    Settle();
    EXPECT_EQ(IDC_ENC_OFF, Shown());
    EXPECT_EQ(Loaded(IDS_ENCODER_OFF), OffCaption());
    // The output dialog keeps output 0 once it has shown it: its refusal shows string 52,
    // " (", the text and ")".
    Click(IDC_ENC_DTS_SETTINGS);
    Click(IDC_ENC_OFF);
    Click(IDC_ENC_DTS);
    EXPECT_EQ(Loaded(IDS_ENCODER_OFF) + L" (" + Loaded(IDS_ENCODER_IN_USE_COMBINED) + L")", OffCaption());
    SimClearFaults();
    Click(IDC_ENC_DTS);
    EXPECT_EQ(Loaded(IDS_ENCODER_OFF), OffCaption()) << "a success puts the caption back";
    EXPECT_EQ(L"dtsi", Monitoring(L"{sim}.spdif"));
    Settle();
    Click(IDC_ENC_OFF);
    EXPECT_EQ(L"", Monitoring(L"{sim}.spdif"));

    m_page_->ShowStatus(301);
    EXPECT_EQ(Loaded(IDS_ENCODER_OFF) + L" (" + Loaded(IDS_ENCODER_SERVICE_MISSING) + L"(QZAudSvc.exe))", OffCaption());
}

TEST_F(EncoderPage, TheDTSRadioWithoutAnOutputShowsTheFailure)
{
    // The ASIO device offers both encoders, but no output carries DTS Interactive and Core
    // Audio lists no digital output: the model has no output to switch it on.
    EncoderScenario noOutput = BothEncoders();
    noOutput.encoders = L"feature spdif ddl on=0\nfeature hdmi ddl on=0\n";
    Device(noOutput.Text().c_str(), L"dev", L"spk");
    ASSERT_NO_FATAL_FAILURE(ShowLoaded());
    SimClearCallLog();
    Click(IDC_ENC_DTS);
    EXPECT_EQ(Loaded(IDS_ENCODER_OFF) + L" (" + Loaded(IDS_ENCODER_FAILED) + L")", OffCaption());
    EXPECT_EQ(IDC_ENC_OFF, Shown());
}

TEST_F(EncoderPage, SwitchingOffReachesTheOutputThatEncodes)
{
    // Device mode: the model takes no "every output"; the page switches off the one that
    // encodes, from the radio and through PPRestore.
    ShowPage(BothEncoders(false));
    Click(IDC_ENC_DTS);
    EXPECT_EQ(L"1", ValueOf(L"dtsi@spdif", L"on"));
    ASSERT_EQ(IDC_ENC_DTS, Shown());
    Click(IDC_ENC_OFF);
    EXPECT_EQ(L"0", ValueOf(L"dtsi@spdif", L"on"));
    EXPECT_EQ(IDC_ENC_OFF, Shown());

    ASSERT_TRUE(SimSetValue(L"ddl@spdif", L"on", L"1"));
    EXPECT_EQ(0u, m_page_->Restore(1, 2));
    EXPECT_EQ(L"0", ValueOf(L"ddl@spdif", L"on"));
}

TEST_F(EncoderPage, InDeviceModeARadioSwitchesTheOtherEncoderOffWhereverItRuns)
{
    // DTS Interactive runs on output 1 (as its output dialog moved it there), begun on the
    // user's settings; the Dolby Digital Live radio tries the outputs from the first.
    Load(BothEncoders(false));
    Encode({L"dtsi@hdmi"});
    EncodingSaved(L"{sim}.spk", L"speakersex@spk");
    ASSERT_NO_FATAL_FAILURE(ShowLoaded());
    ASSERT_EQ(IDC_ENC_DTS, Shown());
    Click(IDC_ENC_DDL);
    EXPECT_EQ(L"1", ValueOf(L"ddl@spdif", L"on"));
    EXPECT_EQ(L"0", ValueOf(L"dtsi@hdmi", L"on"));
    EXPECT_EQ(IDC_ENC_DDL, Shown());
    EXPECT_EQ(L"1", SpeakerMode(L"speakersex@spk")) << "the five-speaker mode while it encodes";
    EXPECT_EQ(L"1,1", Decoders());
    Click(IDC_ENC_DTS);
    EXPECT_EQ(L"0", ValueOf(L"ddl@spdif", L"on"));
    EXPECT_EQ(IDC_ENC_DTS, Shown());
    Click(IDC_ENC_OFF);
    EXPECT_EQ(IDC_ENC_OFF, Shown());
    EXPECT_EQ(kUserSpeakerMode, SpeakerMode(L"speakersex@spk"));
    EXPECT_EQ(kUserDecoders, Decoders());
    EXPECT_TRUE(NoBackups(L"{sim}.spk"));
}

TEST_F(EncoderPage, TheBroadcastNamingThePageIsItsOwnEcho)
{
    ShowPage();
    Disturb();
    ASSERT_TRUE(BroadcastFromOutside(kMonitorStatusMessage, WPARAM(m_page), 0));
    EXPECT_FALSE(Refreshed());
    ASSERT_TRUE(BroadcastFromOutside(kMonitorStatusMessage, 0, 0));
    EXPECT_TRUE(Refreshed());
    for (const auto& change : kEndpointChanges) {
        Disturb();
        ASSERT_EQ(1, CaSimNotify(change.kind, change.id, 1, nullptr));
        Settle();
        EXPECT_EQ(change.pageRefreshes, Refreshed()) << change.name;
    }
    EXPECT_EQ(E_FAIL, CPPEncoder::OnDeviceEvent(2058, 0, 0, nullptr));
}

TEST_F(EncoderPage, AfterAnEndpointChangeAClickTriesTheOutputsFromTheFirst)
{
    ShowPage();
    ASSERT_TRUE(SimSetMonitoring(L"{sim}.hdmi", L"dtsi", kElsewhere));
    Settle();
    // The output dialog keeps the output that encodes once it has shown it.
    Click(IDC_ENC_DTS_SETTINGS);
    Settle();
    ASSERT_NE(nullptr, FindWindowW(nullptr, L"DTS Interactive Output"));
    Click(IDC_ENC_OFF);
    Settle();
    Click(IDC_ENC_DTS);
    EXPECT_EQ(L"dtsi", Monitoring(L"{sim}.hdmi")) << "the output kept";
    Settle();
    Click(IDC_ENC_OFF);
    Settle();

    ASSERT_EQ(1, CaSimNotify(CASIM_DEVICE_ADDED, L"{sim}.hdmi", 1, nullptr));
    Settle();
    Click(IDC_ENC_DTS);
    EXPECT_EQ(L"dtsi", Monitoring(L"{sim}.spdif")) << "nothing kept any more";
}

TEST_F(EncoderPage, TheLogosAnswerClicksAlsoWhenCoreAudioLeavesThemEmpty)
{
    ShowPage();
    EXPECT_EQ(0, LogoShown(Control(IDC_ENC_DDL_LOGO)));
    EXPECT_EQ(0, LogoShown(Control(IDC_ENC_DTS_LOGO)));
    ExpectLogoAnswersClicks(IDC_ENC_DDL_LOGO, IDS_DOLBY_LOGO_INFO, IDS_DOLBY_LOGO_CAPTION);
    ExpectLogoAnswersClicks(IDC_ENC_DTS_LOGO, IDS_DTS_LOGO_INFO, IDS_DTS_LOGO_CAPTION);
}

TEST_F(EncoderPage, WithoutCoreAudioOnTheDeviceAloneTheLogosShowAndTheNeoPCButtonOpens)
{
    InitOnDeviceAlone();
    ASSERT_NE(nullptr, Show(*m_page_));
    EXPECT_EQ(128, LogoShown(Control(IDC_ENC_DDL_LOGO)));
    EXPECT_EQ(129, LogoShown(Control(IDC_ENC_DTS_LOGO)));
    // The device enumerator tells of the monitoring status.
    Disturb();
    ASSERT_EQ(1, SimRaiseEvent(L"deviceenum", 2058, 0, 0));
    Settle();
    EXPECT_TRUE(Refreshed());

    // The Neo:PC output is known as a device only: its button opens the dialog all the same.
    Click(IDC_ENC_DTS);
    ASSERT_EQ(IDC_ENC_DTS, Shown());
    ASSERT_TRUE(Enabled(IDC_ENC_NEOPC_SETTINGS));
    Click(IDC_ENC_NEOPC_SETTINGS);
    Settle();
    EXPECT_NE(nullptr, FindWindowW(nullptr, L"DTS Neo:PC"));
    Click(IDC_ENC_OFF);
}

// The output dialogs outlive a window of the page that goes with its sheet: the next window
// takes them as they are, and each still hears of its encoder's change once.
TEST_F(EncoderPage, EveryWindowLeavesEachOutputDialogOneCallback)
{
    InitOnDeviceAlone();
    for (int shown = 1; shown <= 2; ++shown) {
        ASSERT_NE(nullptr, Show(*m_page_)) << "window " << shown;
        EXPECT_EQ(1, SimRaiseEvent(L"ddl@dev", MOXEL_EVENT_DDL, 0, 0))
            << "window " << shown << ": the sinks of Dolby Digital Live";
        EXPECT_EQ(1, SimRaiseEvent(L"dtsi@dev", MOXEL_EVENT_DTSI, 0, 0))
            << "window " << shown << ": the sinks of DTS Interactive";
        Settle();
        Close();
    }
}

// ---- The encoder family through the page registry ----

using EncoderFamily = EncoderPageTest;

TEST_F(EncoderFamily, TheFlagsAndTheDevicesEncodersChooseThePage)
{
    EncoderScenario both = BothEncoders();
    EncoderScenario ddlOnly;  // Neo:PC is not on the host's hardware path: no DTS Interactive
    EncoderScenario dtsOnly;
    dtsOnly.monitoring = false;
    dtsOnly.digitalNodeTypes = false;
    dtsOnly.encoders = L"feature spdif dtsi on=0\nfeature hdmi dtsi on=0\n";
    EncoderScenario none;
    none.monitoring = false;
    none.encoders.clear();
    // The clock before the family and HDMI after it.
    const std::wstring others = L"feature dev audioprocessing rates=44100,48000 rate=48000\n"
                                L"feature dev hdmi on=1 out0.modes=0,1 out0.mode=1\n";
    enum Kind { kNone, kCombined, kDDL, kDTS };
    const struct {
        const char* name;
        EncoderScenario* scenario;
        DWORD flags;
        Kind kind;
        DWORD slot;
        // PPRestore (0x40) with the library refusing every stop: what it returns, and the
        // switch-off that reached the device (a call of the log).
        BOOL restored;
        const wchar_t* restoreCall;
    } cases[] = {
        {"both, 0x40", &both, 0x40, kCombined, 0x40, TRUE, kStop},
        {"both, 0x1C0", &both, 0x1C0, kCombined, 0x40, TRUE, kStop},
        {"both, 0x80", &both, 0x80, kDDL, 0x80, TRUE, kStop},
        {"both, 0x100", &both, 0x100, kDTS, 0x100, TRUE, kStop},
        {"only DDL, 0x40", &ddlOnly, 0x40, kDDL, 0x80, TRUE, kStop},
        {"only DTS, 0x40", &dtsOnly, 0x40, kDTS, 0x100, FALSE, L"dtsi@spdif.4("},
        {"only DTS, 0x80: nothing to switch off", &dtsOnly, 0x80, kDDL, 0x80, FALSE, nullptr},
        {"only DTS, 0x180: the DDL page decides", &dtsOnly, 0x180, kDDL, 0x80, FALSE, nullptr},
        {"no encoder, 0x40", &none, 0x40, kNone, 0, FALSE, nullptr},
        {"no encoder, 0x100", &none, 0x100, kNone, 0, FALSE, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EncoderScenario scenario = *c.scenario;
        scenario.more += others;
        Load(scenario);
        EXPECT_TRUE(PPInit(nullptr, m_device, m_endpoint, 0x1 | 0x200 | c.flags));
        CPropertyPage* page = nullptr;
        for (DWORD flag : {0x40u, 0x80u, 0x100u}) {
            if (flag == c.slot)
                page = pages::PageOf(flag);
            else
                EXPECT_EQ(nullptr, pages::PageOf(flag)) << "slot " << flag;
        }
        switch (c.kind) {
        case kCombined:
            EXPECT_NE(nullptr, dynamic_cast<CPPEncoder*>(page));
            break;
        case kDDL:
            EXPECT_NE(nullptr, dynamic_cast<CPPEncodeDDL*>(page));
            break;
        case kDTS:
            EXPECT_NE(nullptr, dynamic_cast<CPPEncodeDTS*>(page));
            break;
        case kNone:
            EXPECT_EQ(nullptr, page);
            break;
        }
        EXPECT_EQ(page ? 1 : -1, page ? theApp.m_pSheet->GetPageIndex(page) : -1) << "between the clock and HDMI";

        // 0x40 stands for whichever page of the family exists; the others only for their own.
        for (DWORD flag : {0x40u, 0x80u, 0x100u}) {
            PROPSHEETPAGEW psp = {};
            psp.dwSize = sizeof(psp);
            bool expected = page && (flag == 0x40 || flag == c.slot);
            EXPECT_EQ(expected, PPGetPage(flag, &psp) != FALSE) << "PPGetPage " << flag;
            if (expected) {
                EXPECT_EQ(page->GetPSP().lParam, psp.lParam) << "PPGetPage " << flag;
            }
        }
        ASSERT_TRUE(SimInjectFailure(L"QZStopGlobalMonitorASIOLoopmixInputChannel", -1, 7, -1));
        SimClearCallLog();
        EXPECT_EQ(c.restored, PPRestore(0x40, 0, 0));
        EXPECT_EQ(c.restoreCall ? 1 : 0, c.restoreCall ? LogCount(c.restoreCall) : 0) << CallLog();
        SimClearFaults();

        PPUnInit();
        EXPECT_EQ(0, CaSimLiveObjects());
        EndScenario();
    }
    delete theApp.m_pSheet;
    theApp.m_pSheet = nullptr;
}

} // namespace
