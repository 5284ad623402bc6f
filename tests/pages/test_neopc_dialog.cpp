// The DTS Neo:PC dialog, opened as its owner pages open it: Init with the host's objects,
// then Open. The Neo:PC output is the S/PDIF endpoint (its rate from Core Audio's device
// format) or, with only a host device, the device (its rate from the device's S/PDIF part).
#include "EncoderPageTest.h"

#include <commctrl.h>
#include <shellapi.h>

#include <memory>
#include <string>

#include "device/coreaudio/EndpointProperty.h"
#include "device/moxel/MoxelIds.h"
#include "host/Launchers.h"
#include "pages/DTSNeoPCDlg.h"
#include "resources/resource.h"

namespace {

// Neo:PC is mode 1 of the upmix, after a stereo-surround mode.
struct NeoPCScenario {
    // The defaults describe a dialog in full use: encoding on, upmix on with Neo:PC current, mode
    // 0 and a level of 1.5. A test overrides only the parts it is about.
    std::wstring dtsi = L"on=1";
    std::wstring upmix = L"on=1 current=1";
    // In steps of 0.5 this range is -4 to 10 on the slider, and the level 1.5 is position 3.
    // Several tests rely on that 3.
    std::wstring neoPC = L"mode1.modes=0,1 mode1.rates=0,1 mode1.mode=0 mode1.min=-2 mode1.max=5 mode1.step=0.5 "
                         L"mode1.level=1.5";
    // Appended after the last line break without one of its own, so each statement put in here has
    // to end with its line break.
    std::wstring more;

    // The features on the node that the dialog works on ("spdif" or "dev").
    std::wstring Text(const wchar_t* node = L"spdif") const
    {
        // The S/PDIF endpoint is declared even when the features sit on the device; what differs
        // then is that the host passes no endpoint. The Neo:PC settings belong to the upmix
        // statement and so must stay on its line.
        return L"device dev playback=\"Sound Card\" vendor=0x1102 product=0x0011 bus=1\n"
               L"endpoint spdif device=dev nodetype={DFF21FE5-F70F-11D0-B917-00A0C9223196}\n"
               L"feature " + std::wstring(node) + L" dtsi " + dtsi + L"\n"
               L"feature " + node + L" upmix mode0=1 mode1=11 " + upmix + L" " + neoPC + L"\n" + more;
    }
};

// What the stand-in of the shell was asked, and what it answers.
struct ShellCall {
    // Verb and folder are kept only as given or not given, since the dialog is expected to pass
    // neither.
    int calls = 0;
    HWND owner = nullptr;
    bool verb = false;
    std::wstring file, parameters;
    bool folder = false;
    INT show = 0;
    // ShellExecute reports success by a value above 32, so 33 is the smallest success.
    INT_PTR result = 33;
} g_shell;

// The strings are copied, because the caller's pointers need not outlive the call. A null string
// is stored as an empty one.
HINSTANCE WINAPI FakeShellExecute(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR folder,
                                  INT show)
{
    ++g_shell.calls;
    g_shell.owner = owner;
    g_shell.verb = verb != nullptr;
    g_shell.file = file ? file : L"";
    g_shell.parameters = parameters ? parameters : L"";
    g_shell.folder = folder != nullptr;
    g_shell.show = show;
    // The HINSTANCE that ShellExecute returns is really a number, hence the cast from the integer
    // that the test chose.
    return reinterpret_cast<HINSTANCE>(g_shell.result);
}

class NeoPCDialog : public EncoderPageTest {
protected:
    void SetUp() override
    {
        EncoderPageTest::SetUp();
        // The record is global and would otherwise keep the count and the result of the test
        // before.
        g_shell = ShellCall();
        m_previousShell = SetShellExecute(FakeShellExecute);
    }
    void TearDown() override
    {
        Finish();
        SetShellExecute(m_previousShell);
        EncoderPageTest::TearDown();
    }

    // The device with the host's S/PDIF endpoint, Core Audio's format of it, and the
    // dialog's Init.
    BOOL Prepare(const NeoPCScenario& scenario = NeoPCScenario(), const wchar_t* format = L"rate=48000")
    {
        // The device comes first because the format statement names its endpoint. The format text
        // is the rest of that statement, so a case can pass a rate, a size or a failure. Init's
        // result is returned unchecked, and the window is left to Open.
        Device(scenario.Text().c_str(), L"dev", L"spdif");
        CoreAudio((std::wstring(L"property {sim}.spdif deviceformat ") + format + L"\n").c_str());
        m_dialog = std::make_unique<CDTSNeoPCDlg>();
        return m_dialog->Init(m_device, m_endpoint);
    }
    // Only a host device, which carries the features.
    BOOL PrepareDevice(const NeoPCScenario& scenario)
    {
        // With a null endpoint the dialog has to take the device itself as its output, which is
        // why the features are placed on "dev".
        Device(scenario.Text(L"dev").c_str(), L"dev", nullptr);
        m_dialog = std::make_unique<CDTSNeoPCDlg>();
        return m_dialog->Init(m_device, nullptr);
    }
    void Open()
    {
        // m_page has to be set before the harness helpers can find a control. Settle then lets
        // messages posted during the opening run, so the tests start from a dialog at rest.
        ASSERT_TRUE(m_dialog->Open(nullptr));
        m_page = m_dialog->GetSafeHwnd();
        Settle();
    }
    // Ends the dialog and checks that it let go of everything.
    void Finish()
    {
        // The dialog is missing after Restart, so TearDown can come here a second time. The order
        // counts: window, dialog object, the fixture's own references, then the pending messages.
        // The counts below are compared with zero and not with a baseline, so anything still held
        // would fail them.
        if (m_dialog)
            m_dialog->DestroyWindow();
        m_page = nullptr;
        m_dialog.reset();
        ReleaseHost();
        Settle();
        EXPECT_EQ(0, SimLiveObjects()) << "the dialog released every device object";
        EXPECT_EQ(0, SimLiveSinks()) << "the dialog unadvised every sink";
        EXPECT_EQ(0, CaSimLiveObjects());
        EXPECT_EQ(0, CaSimNotificationClients());
    }
    // The next case on a fresh simulator.
    void Restart()
    {
        // Finish comes before the resets, so that its counts show what the dialog released and not
        // what a reset swept away.
        Finish();
        SimReset();
        CaSimReset();
    }

    // The positions can be negative, as with a minimum of -4. The cast to int keeps the sign.
    int SliderPos() const { return int(SendMessageW(Control(IDC_NEOPC_LEVEL), TBM_GETPOS, 0, 0)); }
    int SliderMin() const { return int(SendMessageW(Control(IDC_NEOPC_LEVEL), TBM_GETRANGEMIN, 0, 0)); }
    int SliderMax() const { return int(SendMessageW(Control(IDC_NEOPC_LEVEL), TBM_GETRANGEMAX, 0, 0)); }
    // Unchecks the check box behind the dialog's back, so that a whole refresh shows.
    void Disturb() const { SendMessageW(Control(IDC_NEOPC_ENABLE), BM_SETCHECK, BST_UNCHECKED, 0); }

    std::unique_ptr<CDTSNeoPCDlg> m_dialog;
    ShellExecuteFunction m_previousShell = nullptr;
};

TEST_F(NeoPCDialog, InitNeedsANeoPCOutputAndOpensDisabledWithoutTheMode)
{
    CDTSNeoPCDlg empty;
    // An Init that is refused must leave nothing behind, and the same dialog object is still alive
    // when the objects are counted.
    EXPECT_FALSE(empty.Init(nullptr, nullptr));
    EXPECT_EQ(0, SimLiveObjects());

    // The model must find DTS Interactive and an output that upmixes with Neo:PC.
    const struct {
        const char* name;
        const wchar_t* features;
    } refusals[] = {
        {"no Neo:PC mode", L"feature spdif dtsi on=1\nfeature spdif upmix mode0=1\n"},
        {"no DTS Interactive", L"feature spdif upmix mode0=11\n"},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.name);
        // The scenario is written out here because NeoPCScenario::Text always includes both the
        // encoder and a Neo:PC mode, the two things these cases leave out.
        Device((std::wstring(L"device dev playback=\"Sound Card\" vendor=0x1102 product=0x0011 bus=1\n"
                             L"endpoint spdif device=dev\n") + c.features).c_str(),
               L"dev", L"spdif");
        CDTSNeoPCDlg dialog;
        EXPECT_FALSE(dialog.Init(m_device, m_endpoint));
        ReleaseHost();
        SimReset();
    }

    // The model finds Neo:PC on the output, but the mode object offers no Neo:PC interface:
    // the dialog opens with everything disabled and no notice.
    NeoPCScenario untyped;
    // Appended to the mode's settings, so modes, rates and level are still described and only the
    // interface is missing. Init therefore succeeds where the two cases above fail.
    untyped.neoPC += L" mode1.typed=0";
    ASSERT_TRUE(Prepare(untyped));
    Open();
    // The zero tells that there was nothing to update; the controls below stay disabled as they
    // are.
    EXPECT_EQ(0, m_dialog->UpdateControls(0, 0));
    for (int id : {IDC_NEOPC_ENABLE, IDC_NEOPC_MODE1, IDC_NEOPC_MODE0, IDC_NEOPC_LEVEL, IDC_NEOPC_LEVEL_LOW,
                   IDC_NEOPC_LEVEL_HIGH})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_FALSE(Visible(IDC_NEOPC_NOTICE));
    EXPECT_FALSE(Visible(IDC_NEOPC_CONTROL_PANEL));
    EXPECT_EQ(0, CaSimNotificationClients()) << "no client for a dialog without Neo:PC";
}

TEST_F(NeoPCDialog, TheRateOfTheOutputDecidesWhetherNeoPCIsOffered)
{
    // The loop gives "2," 128 times. With "1" added, the code for 48000 is the 129th. Dropping two
    // characters with substr(2) takes one entry away and makes it the 128th, so the two cases lie
    // on either side of the limit.
    std::wstring manyCodes;  // 128 codes that match nothing, then 48000's
    for (int i = 0; i < 128; ++i)
        manyCodes += L"2,";
    const struct {
        const char* name;
        bool device;          // the rate comes from the device, else from the endpoint
        // For the device, the last usable output code counts: in these cases 6 stands for 44100
        // and 7 for 48000, so "6,7" gives 48000 and "7,6" gives 44100. In "6,12" the 12 is passed
        // over and 44100 remains.
        std::wstring more;    // device: its rate features; endpoint: Core Audio's format
        // Code 0 stands for 44100 and code 1 for 48000, as the cases with a single code show. A
        // rate of 96000 is read correctly and still refused, because neither code means it.
        std::wstring rates;   // Neo:PC's rate codes
        // 0 means that no rate could be found. The dialog treats it like a rate that Neo:PC does
        // not support.
        DWORD rate;
        bool supported;
    } cases[] = {
        {"S/PDIF output, the last code", true, L"feature dev spdif outputs=1 out0.modes=6,7", L"0,1", 48000, true},
        {"S/PDIF output at 44100, Neo:PC only 48000", true, L"feature dev spdif outputs=1 out0.modes=7,6", L"1", 44100,
         false},
        {"a code above 9 leaves the rate", true, L"feature dev spdif outputs=1 out0.modes=6,12", L"0", 44100, true},
        {"no S/PDIF output: the input is not asked", true, L"feature dev spdif outputs=0\nfeature dev spdifinrate rate=2",
         L"0,1", 0, false},
        {"S/PDIF input at 48000", true, L"feature dev spdifinrate rate=2", L"1", 48000, true},
        {"S/PDIF input at 96000", true, L"feature dev spdifinrate rate=3", L"0,1", 96000, false},
        {"S/PDIF input code unknown", true, L"feature dev spdifinrate rate=5", L"0,1", 0, false},
        {"no S/PDIF at all", true, L"", L"0,1", 0, false},
        {"endpoint format at 44100", false, L"rate=44100", L"0,1", 44100, true},
        {"endpoint format at 44100, Neo:PC only 48000", false, L"rate=44100", L"1", 44100, false},
        {"endpoint format cut short", false, L"rate=48000 size=24", L"0,1", 0, false},
        {"endpoint without a format", false, L"size=none", L"0,1", 0, false},
        {"endpoint format unreadable", false, L"fail=0x80004005", L"0,1", 0, false},
        {"the 129th code is not looked at", false, L"rate=48000", manyCodes + L"1", 48000, false},
        {"the 128th code is", false, L"rate=48000", manyCodes.substr(2) + L"1", 48000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NeoPCScenario scenario;
        scenario.neoPC = L"mode1.modes=0,1 mode1.mode=1 mode1.rates=" + c.rates;
        // The text in more has two uses. For the device it is a complete statement and needs its
        // line break; for the endpoint it is only the tail of the deviceformat statement that
        // Prepare builds.
        if (c.device) {
            scenario.more = c.more + L"\n";
            ASSERT_TRUE(PrepareDevice(scenario));
        } else {
            ASSERT_TRUE(Prepare(scenario, c.more.c_str()));
        }
        // Asked before the window exists: the rate is known from Init on and does not depend on
        // the controls.
        EXPECT_EQ(c.rate, m_dialog->GetCurrentSampleRate());
        Open();
        // The notice and the button to the control panel appear together, since the panel is where
        // the user can change the rate.
        EXPECT_EQ(!c.supported, Visible(IDC_NEOPC_NOTICE));
        EXPECT_EQ(!c.supported, Visible(IDC_NEOPC_CONTROL_PANEL));
        EXPECT_EQ(c.supported, Enabled(IDC_NEOPC_ENABLE)) << "DTS Interactive is on";
        // Encoding and upmix are on and Neo:PC is current in these scenarios, so nothing but the
        // rate can have disabled the controls.
        if (!c.supported) {
            EXPECT_EQ(Loaded(IDS_NEOPC_RATE_UNSUPPORTED), Text(IDC_NEOPC_NOTICE));
            EXPECT_FALSE(Enabled(IDC_NEOPC_MODE1));
            EXPECT_FALSE(Enabled(IDC_NEOPC_LEVEL));
        }
        // Checks after each case that the dialog let go of its objects and sinks, whichever way
        // its rate was found.
        Restart();
    }
}

TEST_F(NeoPCDialog, ControlsFollowTheEncodingTheUpmixAndTheMode)
{
    const struct {
        const char* name;
        std::wstring dtsi, upmix, neoPCMode;
        // The conditions build on each other. The check box needs the encoding, the two mode
        // radios need an upmix that is on with Neo:PC current, and the level needs mode 0 as well.
        // In mode 1 the radios are enabled and the level is not.
        bool enable, checked, mode1, mode0, mode1Checked, mode0Checked, level;
    } cases[] = {
        {"DTS Interactive off", L"on=0", L"on=1 current=0", L"mode1.mode=0", false, false, false, false, false, false,
         false},
        {"another upmix mode", L"on=1", L"on=1 current=0", L"mode1.mode=0", true, false, false, false, false, false,
         false},
        {"upmix off", L"on=1", L"on=0 current=1", L"mode1.mode=0", true, false, false, false, false, false, false},
        {"Neo:PC in mode 1", L"on=1", L"on=1 current=1", L"mode1.mode=1", true, true, true, true, true, false, false},
        {"Neo:PC in mode 0", L"on=1", L"on=1 current=1", L"mode1.mode=0", true, true, true, true, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NeoPCScenario scenario;
        scenario.dtsi = c.dtsi;
        scenario.upmix = c.upmix;
        scenario.neoPC = L"mode1.modes=0,1 mode1.rates=1 mode1.min=-2 mode1.max=5 mode1.step=0.5 mode1.level=1.5 " +
                         c.neoPCMode;
        ASSERT_TRUE(Prepare(scenario));
        Open();
        // The endpoint's default format is 48000 and the mode's only rate code is 1, so the rate
        // is supported throughout and the differences come from the three switches.
        EXPECT_FALSE(Visible(IDC_NEOPC_NOTICE));
        EXPECT_EQ(c.enable, Enabled(IDC_NEOPC_ENABLE));
        EXPECT_EQ(c.checked, Checked(IDC_NEOPC_ENABLE));
        EXPECT_EQ(c.mode1, Enabled(IDC_NEOPC_MODE1));
        EXPECT_EQ(c.mode0, Enabled(IDC_NEOPC_MODE0));
        EXPECT_EQ(c.mode1Checked, Checked(IDC_NEOPC_MODE1));
        EXPECT_EQ(c.mode0Checked, Checked(IDC_NEOPC_MODE0));
        EXPECT_EQ(c.level, Enabled(IDC_NEOPC_LEVEL));
        EXPECT_EQ(c.level, Enabled(IDC_NEOPC_LEVEL_LOW));
        EXPECT_EQ(c.level, Enabled(IDC_NEOPC_LEVEL_HIGH));
        if (c.level) {
            // The device's range and level in its steps of 0.5.
            EXPECT_EQ(-4, SliderMin());
            // The maximum is 5 / 0.5 = 10, just as the minimum is -2 / 0.5 = -4 and the position
            // 1.5 / 0.5 = 3.
            EXPECT_EQ(10, SliderMax());
            EXPECT_EQ(3, SliderPos());
        }
        Restart();
    }

    // Only mode 1 offered: its radio alone.
    NeoPCScenario single;
    // No range or level is given; mode 1 does not use the level, so the dialog must open without
    // them.
    single.neoPC = L"mode1.modes=1 mode1.rates=1 mode1.mode=1";
    ASSERT_TRUE(Prepare(single));
    Open();
    EXPECT_TRUE(Enabled(IDC_NEOPC_MODE1));
    EXPECT_FALSE(Enabled(IDC_NEOPC_MODE0));
}

TEST_F(NeoPCDialog, TheUserChoosesTheModeAndTheLevel)
{
    NeoPCScenario scenario;
    // A step of 2 instead of 0.5 shows that the dialog really divides by the device's step: 20 / 2
    // = 10 for the maximum and 6 / 2 = 3 for the position.
    scenario.neoPC = L"mode1.modes=0,1 mode1.rates=1 mode1.mode=1 mode1.min=0 mode1.max=20 mode1.step=2 mode1.level=6";
    ASSERT_TRUE(Prepare(scenario));
    Open();
    ASSERT_TRUE(Checked(IDC_NEOPC_MODE1));
    EXPECT_FALSE(Enabled(IDC_NEOPC_LEVEL));

    // The device and the controls are checked without a Settle in between, so choosing a mode
    // updates the dialog at once and does not wait for an event.
    Click(IDC_NEOPC_MODE0);
    EXPECT_EQ(L"0", ValueOf(L"upmix@spdif", L"mode1.mode"));
    EXPECT_TRUE(Checked(IDC_NEOPC_MODE0));
    EXPECT_FALSE(Checked(IDC_NEOPC_MODE1));
    EXPECT_TRUE(Enabled(IDC_NEOPC_LEVEL));
    EXPECT_EQ(0, SliderMin());
    EXPECT_EQ(10, SliderMax());
    EXPECT_EQ(3, SliderPos());

    // The slider sets the level in the device's steps.
    SendMessageW(Control(IDC_NEOPC_LEVEL), TBM_SETPOS, TRUE, 8);
    // Setting the position sends nothing to the parent, so the scroll message that a drag would
    // cause is sent by hand. Position 8 times the step of 2 is the level 16.
    SendMessageW(m_page, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, 8), LPARAM(Control(IDC_NEOPC_LEVEL)));
    EXPECT_EQ(L"16", ValueOf(L"upmix@spdif", L"mode1.level"));

    // A mode the device refuses changes nothing.
    SimInjectFailure(L"neopc@spdif#1", 7, E_FAIL, 1);
    // The failure set above lasts for one call. After this click the radios must show the device's
    // mode 0 again, and the same click below succeeds.
    Click(IDC_NEOPC_MODE1);
    EXPECT_EQ(L"0", ValueOf(L"upmix@spdif", L"mode1.mode"));
    EXPECT_TRUE(Checked(IDC_NEOPC_MODE0));
    EXPECT_TRUE(Enabled(IDC_NEOPC_LEVEL));

    Click(IDC_NEOPC_MODE1);
    EXPECT_TRUE(Checked(IDC_NEOPC_MODE1));
    EXPECT_FALSE(Checked(IDC_NEOPC_MODE0));
    EXPECT_FALSE(Enabled(IDC_NEOPC_LEVEL));
}

TEST_F(NeoPCDialog, SwitchingNeoPCOnSelectsItsModeSwitchesTheTHXSurroundOffAndWaitsForTheDevice)
{
    for (bool thx : {true, false}) {
        SCOPED_TRACE(thx ? "with the THX surround effect" : "without it");
        NeoPCScenario scenario;
        // Upmixing is off and another mode is current, so one click has to do both: select Neo:PC
        // and switch the upmix on.
        scenario.upmix = L"on=0 current=0";
        if (thx)
            scenario.more = L"feature spdif thxpanora on=1\n";
        ASSERT_TRUE(Prepare(scenario));
        Open();
        ASSERT_TRUE(Enabled(IDC_NEOPC_ENABLE));
        ASSERT_FALSE(Checked(IDC_NEOPC_ENABLE));
        EXPECT_FALSE(Enabled(IDC_NEOPC_MODE0));

        // Clearing the log leaves only the calls of the next click, so the positions found in it
        // can be compared.
        SimClearCallLog();
        Click(IDC_NEOPC_ENABLE);
        std::wstring log = CallLog();
        size_t mode = log.find(L"upmix@spdif.5(1) = 0x00000000");
        size_t on = log.find(L"upmix@spdif.7() = 0x00000000");
        ASSERT_NE(std::wstring::npos, mode) << log;
        ASSERT_NE(std::wstring::npos, on) << log;
        // In the opposite order the upmix would run for a moment with mode 0, the mode that was
        // current before.
        EXPECT_LT(mode, on) << "Neo:PC selected before upmixing goes on";
        if (thx) {
            EXPECT_LT(on, log.find(L"thxpanora@spdif.4() = 0x00000000")) << log;
            EXPECT_EQ(L"0", ValueOf(L"thxpanora@spdif", L"on"));
        }
        EXPECT_EQ(0, SimCallCount(L"thxpanora", 3));
        // Exactly one call with the effect present and none without it, so the dialog has to cope
        // with an output that lacks the THX part.
        EXPECT_EQ(thx ? 1 : 0, SimCallCount(L"thxpanora", 4));
        // The device has already taken the change, but its event is only worked off in Settle. A
        // direct update in the click handler would fail this check.
        EXPECT_FALSE(Enabled(IDC_NEOPC_MODE0)) << "nothing changes before the device's event";
        Settle();
        EXPECT_TRUE(Checked(IDC_NEOPC_ENABLE));
        EXPECT_TRUE(Enabled(IDC_NEOPC_MODE0));
        EXPECT_TRUE(Checked(IDC_NEOPC_MODE0));
        EXPECT_TRUE(Enabled(IDC_NEOPC_LEVEL));

        SimClearCallLog();
        Click(IDC_NEOPC_ENABLE);
        // Switching off is no mirror of switching on: it is the upmix switch alone. The mode stays
        // selected, and the THX surround that was switched off earlier is not brought back.
        EXPECT_EQ(1, SimCallCount(L"upmix@spdif", 8)) << "upmixing off";
        EXPECT_EQ(0, SimCallCount(L"upmix@spdif", 5)) << "the mode stays";
        EXPECT_EQ(0, SimCallCount(L"thxpanora", -1));
        Settle();
        EXPECT_FALSE(Checked(IDC_NEOPC_ENABLE));
        EXPECT_FALSE(Enabled(IDC_NEOPC_MODE0));
        Restart();
    }
}

TEST_F(NeoPCDialog, DeviceEventsRefreshTheSliderOrTheWholeDialog)
{
    ASSERT_TRUE(Prepare());
    Open();
    ASSERT_TRUE(Checked(IDC_NEOPC_ENABLE));
    ASSERT_EQ(3, SliderPos());

    // A level change: the slider alone.
    Disturb();
    // The check box was cleared without the dialog's knowledge, so it works as a marker: it comes
    // back only when everything is refreshed.
    ASSERT_TRUE(SimSetValue(L"upmix@spdif", L"mode1.level", L"2.5"));
    EXPECT_EQ(1, SimRaiseEvent(L"upmixmode@spdif#1", MOXEL_EVENT_UPMIX, MOXEL_CODE_NEOPC_LEVEL, 0));
    Settle();
    // The level 2.5 in steps of 0.5 is position 5. The box staying unchecked below shows that the
    // rest of the dialog was not touched.
    EXPECT_EQ(5, SliderPos());
    EXPECT_FALSE(Checked(IDC_NEOPC_ENABLE));
    // A level that cannot be read any more: the slider and its labels go disabled.
    ASSERT_TRUE(SimInjectFailure(L"neopc@spdif#1", 9, E_FAIL, 1));
    // The event arrives as before, but reading the level fails once, so the slider has no value to
    // show. The mode radio keeps its state, since this is still the path that updates only the
    // slider.
    EXPECT_EQ(1, SimRaiseEvent(L"upmixmode@spdif#1", MOXEL_EVENT_UPMIX, MOXEL_CODE_NEOPC_LEVEL, 0));
    Settle();
    EXPECT_FALSE(Enabled(IDC_NEOPC_LEVEL));
    EXPECT_FALSE(Enabled(IDC_NEOPC_LEVEL_LOW));
    EXPECT_FALSE(Enabled(IDC_NEOPC_LEVEL_HIGH));
    EXPECT_TRUE(Checked(IDC_NEOPC_MODE0));

    // Any other event: everything.
    const struct {
        const wchar_t* target;
        DWORD eventId, code;
    } others[] = {
        {L"upmix@spdif", MOXEL_EVENT_UPMIX, MOXEL_CODE_UPMIX_SWITCH},
        {L"upmix@spdif", MOXEL_EVENT_UPMIX, MOXEL_CODE_UPMIX_CURRENT},
        {L"upmixmode@spdif#1", MOXEL_EVENT_UPMIX, MOXEL_CODE_NEOPC_MODE},
        {L"upmixmode@spdif#1", MOXEL_EVENT_MONITOR_STATUS, 0},
    };
    for (const auto& other : others) {
        SCOPED_TRACE(testing::Message() << std::hex << other.code);
        Disturb();
        // The 1 is the number of sinks reached. It guards against a test that passes or fails only
        // because nobody was listening.
        EXPECT_EQ(1, SimRaiseEvent(other.target, other.eventId, other.code, 0));
        Settle();
        EXPECT_TRUE(Checked(IDC_NEOPC_ENABLE));
    }

    // The device's own changes bring their events.
    ASSERT_TRUE(SimSetValue(L"upmix@spdif", L"on", L"0"));
    // No event is raised by hand this time: setting the value is enough, because the simulated
    // upmix reports its own change.
    Settle();
    EXPECT_FALSE(Checked(IDC_NEOPC_ENABLE));

    // Without a window only the level's event is taken.
    m_dialog->DestroyWindow();
    // The window is gone but the dialog object and its Init state are not, so the device can still
    // call back. The harness must not use the old handle meanwhile.
    m_page = nullptr;
    EXPECT_EQ(S_OK, CDTSNeoPCDlg::OnDeviceEvent(MOXEL_EVENT_UPMIX, MOXEL_CODE_NEOPC_LEVEL, 0, m_dialog.get()));
    // An event for the whole dialog needs a window to be passed on to, so it is refused here,
    // while the level's event above is accepted. Without a dialog pointer even the level's event
    // fails.
    EXPECT_EQ(E_FAIL, CDTSNeoPCDlg::OnDeviceEvent(MOXEL_EVENT_UPMIX, MOXEL_CODE_UPMIX_SWITCH, 0, m_dialog.get()));
    EXPECT_EQ(E_FAIL, CDTSNeoPCDlg::OnDeviceEvent(MOXEL_EVENT_UPMIX, MOXEL_CODE_NEOPC_LEVEL, 0, nullptr));
    // A refresh that names the dialog's own window is its own echo.
    ASSERT_TRUE(SimSetValue(L"upmix@spdif", L"on", L"1"));
    // Opened again without another Init: what Init found survives the window. The upmix was
    // switched on beforehand so that the check box has a checked state to return to.
    Open();
    Disturb();
    // The first parameter names the window that caused the refresh. If it is the dialog's own, the
    // message is dropped with 0 and the cleared box stays cleared; with 0 in its place everything
    // is refreshed and 1 is returned.
    EXPECT_EQ(0, SendMessageW(m_page, WM_NEOPC_REFRESH, WPARAM(m_page), 0));
    EXPECT_FALSE(Checked(IDC_NEOPC_ENABLE));
    EXPECT_EQ(1, SendMessageW(m_page, WM_NEOPC_REFRESH, 0, 0));
    EXPECT_TRUE(Checked(IDC_NEOPC_ENABLE));
}

TEST_F(NeoPCDialog, CoreAudioNotificationsCountOnlyForTheNeoPCEndpointAndItsFormat)
{
    NeoPCScenario scenario;
    // Only the code for 48000 is offered, so the change to 44100 at the end makes the rate
    // unsupported.
    scenario.neoPC = L"mode1.modes=0,1 mode1.rates=1 mode1.mode=1";
    ASSERT_TRUE(Prepare(scenario));
    CoreAudio(L"endpoint {other}.out\n");
    Open();
    ASSERT_EQ(1, CaSimNotificationClients());
    ASSERT_TRUE(Checked(IDC_NEOPC_ENABLE));

    const PROPERTYKEY otherKey = kPKeyAudioEndpointFormFactor;
    // Shares the format's set and differs only in the number, while otherKey is a different
    // property altogether. The dialog has to compare both parts of a key.
    const PROPERTYKEY otherId = {kPKeyAudioEngineDeviceFormat.fmtid, 1};
    const struct {
        const char* name;
        int kind;
        // Endpoint ids are compared without regard to case, which the cases with changed letters
        // check. An id that differs must not cause a refresh even if the property is the format.
        const wchar_t* id;
        const PROPERTYKEY* key;  // NULL: the device format
        bool refreshes;
    } cases[] = {
        {"another endpoint's state", CASIM_STATE_CHANGED, L"{other}.out", nullptr, false},
        {"the endpoint's state, in other letters", CASIM_STATE_CHANGED, L"{SIM}.SPDIF", nullptr, true},
        {"the endpoint removed", CASIM_DEVICE_REMOVED, L"{sim}.spdif", nullptr, true},
        {"another property", CASIM_PROPERTY_CHANGED, L"{sim}.spdif", &otherKey, false},
        {"another property of the format's set", CASIM_PROPERTY_CHANGED, L"{sim}.spdif", &otherId, false},
        {"another endpoint's format", CASIM_PROPERTY_CHANGED, L"{other}.out", nullptr, false},
        {"the format", CASIM_PROPERTY_CHANGED, L"{Sim}.Spdif", nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Disturb();
        // The result is the number of clients told. The dialog is told of changes to other
        // endpoints too, so it must sort them out itself.
        ASSERT_EQ(1, CaSimNotify(c.kind, c.id, 1, c.key));
        Settle();
        // The box was cleared just before, so it is checked again exactly when the notification
        // led to a refresh.
        EXPECT_EQ(c.refreshes, Checked(IDC_NEOPC_ENABLE));
    }

    // A new format announces itself.
    CoreAudio(L"property {sim}.spdif deviceformat rate=44100\n");
    // Nothing is notified by hand here. The new rate of 44100 has code 0, which this scenario does
    // not offer, so the notice appears and the check box is disabled.
    Settle();
    EXPECT_TRUE(Visible(IDC_NEOPC_NOTICE));
    EXPECT_FALSE(Enabled(IDC_NEOPC_ENABLE));
}

TEST_F(NeoPCDialog, TheControlPanelButtonStartsTheSoundControlPanelOrSaysWhyNot)
{
    NeoPCScenario scenario;
    // Only 44100 is offered while the endpoint runs at 48000. This is what makes the button
    // visible at all.
    scenario.neoPC = L"mode1.modes=0,1 mode1.rates=0 mode1.mode=1";
    ASSERT_TRUE(Prepare(scenario));
    Open();
    ASSERT_TRUE(Visible(IDC_NEOPC_CONTROL_PANEL));

    // Values up to 32 are errors. Both 0 and SE_ERR_OOM mean too little memory and share a text, a
    // missing library has its own, and SE_ERR_FNF falls to the general one.
    const struct {
        INT_PTR result;
        UINT text;  // 0: no message
    } cases[] = {{33, 0}, {0, IDS_ENCODER_NO_MEMORY}, {SE_ERR_OOM, IDS_ENCODER_NO_MEMORY},
                 {SE_ERR_DLLNOTFOUND, IDS_ENCODER_NO_LIBRARY}, {SE_ERR_FNF, IDS_ENCODER_FAILED}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        g_shell.result = c.result;
        // The click runs inside the helper because a message box would otherwise hold up the test.
        // An empty text means that no box appeared, as for the result 33.
        std::wstring box = WithMessageBox([&] { Click(IDC_NEOPC_CONTROL_PANEL); });
        EXPECT_EQ(c.text ? Loaded(c.text) : L"", box);
        if (c.text) {
            EXPECT_EQ(Loaded(IDS_NEOPC_PANEL_CAPTION), LastMessageBoxCaption());
        }
    }
    // One call for each of the five results: a failure is reported and not tried again. The checks
    // below look at the last call only.
    EXPECT_EQ(5, g_shell.calls);
    EXPECT_EQ(m_page, g_shell.owner);
    EXPECT_FALSE(g_shell.verb);
    EXPECT_EQ(L"Rundll32.exe", g_shell.file);
    EXPECT_EQ(L"shell32.dll,Control_RunDLL mmsys.cpl,,0", g_shell.parameters);
    EXPECT_FALSE(g_shell.folder);
    EXPECT_EQ(SW_SHOWNORMAL, g_shell.show);
}

TEST_F(NeoPCDialog, ReopeningKeepsOneOfEverything)
{
    ASSERT_TRUE(Prepare());
    Open();
    // Taken after the first opening, so these numbers are what one open dialog needs. Later
    // openings must not raise them.
    const LONG objects = SimLiveObjects();
    const LONG caObjects = CaSimLiveObjects();
    for (int opening = 1; opening < 3; ++opening) {
        SCOPED_TRACE(opening);
        // Init runs while the window of the previous opening is still there, so it has to replace
        // what it holds and not add to it.
        ASSERT_TRUE(m_dialog->Init(m_device, m_endpoint));
        Open();
        EXPECT_EQ(1, CaSimNotificationClients());
        EXPECT_TRUE(Checked(IDC_NEOPC_ENABLE));
        EXPECT_EQ(objects, SimLiveObjects());
        EXPECT_EQ(caObjects, CaSimLiveObjects());
        // The Neo:PC mode and the upmix, advised once.
        EXPECT_EQ(2, SimLiveSinks());
    }

    // A window may also go with its owner, without DestroyWindow: the next opening still
    // follows Core Audio's notifications.
    CWnd owner;
    // A bare window is enough as an owner. Attach lends it to the CWnd that Open expects.
    owner.Attach(CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(m_dialog->Init(m_device, m_endpoint));
    // Opened without the fixture's helper, so m_page still names the earlier window until the next
    // Open.
    ASSERT_TRUE(m_dialog->Open(&owner));
    ::DestroyWindow(owner.Detach());
    // Windows destroys an owned window together with its owner, and the dialog's DestroyWindow is
    // not called on that way. The handle was detached first, so the CWnd no longer refers to it.
    Settle();
    ASSERT_EQ(nullptr, m_dialog->GetSafeHwnd());
    // The clean-up must therefore hang on the end of the window and not on a call to
    // DestroyWindow.
    EXPECT_EQ(0, CaSimNotificationClients()) << "the client went with its window";
    ASSERT_TRUE(m_dialog->Init(m_device, m_endpoint));
    Open();
    EXPECT_EQ(1, CaSimNotificationClients());
    // The scenario offers 44100 and 48000 and the endpoint still runs at 48000. The change to
    // 96000 below then makes the notice appear, which proves that the new window has a working
    // client.
    ASSERT_FALSE(Visible(IDC_NEOPC_NOTICE));
    CoreAudio(L"property {sim}.spdif deviceformat rate=96000\n");
    Settle();
    EXPECT_TRUE(Visible(IDC_NEOPC_NOTICE)) << "the new format reached the new window";
}

TEST_F(NeoPCDialog, WithoutCoreAudioTheDeviceEnumeratorReportsTheMonitoringStatus)
{
    // Set before Prepare, so that the dialog does without Core Audio from Init on.
    CaSimSetInstalled(FALSE);
    ASSERT_TRUE(Prepare());
    Open();
    EXPECT_EQ(127, LogoShown(Control(IDC_NEOPC_LOGO)));
    EXPECT_EQ(0, m_dialog->GetCurrentSampleRate()) << "the endpoint's format needs Core Audio";
    // An unknown rate of 0 counts as unsupported, so the notice shows although the simulated
    // endpoint was described with 48000.
    EXPECT_TRUE(Visible(IDC_NEOPC_NOTICE));

    // The encoding changes elsewhere; the monitoring status brings it.
    Restart();
    // Restart has just reset the Core Audio simulator, so its absence is stated again.
    CaSimSetInstalled(FALSE);
    NeoPCScenario scenario;
    scenario.dtsi = L"on=0";
    // The S/PDIF input gives 48000 through code 2. With a rate that does not need Core Audio, the
    // encoding is the only thing that keeps the check box disabled.
    scenario.more = L"feature dev spdifinrate rate=2\n";
    ASSERT_TRUE(PrepareDevice(scenario));
    // Prepared once already, so this count includes the monitor's sink; a second Init must not add
    // another.
    const LONG sinks = SimLiveSinks();
    ASSERT_TRUE(m_dialog->Init(m_device, nullptr));
    EXPECT_EQ(sinks, SimLiveSinks()) << "one monitor object, advised once";
    Open();
    ASSERT_FALSE(Enabled(IDC_NEOPC_ENABLE));
    // The encoder is on from here, but the dialog has no sink on it and goes on showing the old
    // state until something else makes it refresh.
    ASSERT_TRUE(SimSetValue(L"dtsi@dev", L"on", L"1"));
    Settle();
    EXPECT_FALSE(Enabled(IDC_NEOPC_ENABLE)) << "the encoder's own event is not followed";
    // The event comes from the device enumerator and not from the output. It leads to a whole
    // refresh, in which the encoder is read again and found on.
    EXPECT_EQ(1, SimRaiseEvent(L"deviceenum", MOXEL_EVENT_MONITOR_STATUS, 0, MOXEL_MONITOR_STATUS_VALUE));
    Settle();
    EXPECT_TRUE(Enabled(IDC_NEOPC_ENABLE));
}

} // namespace
