// The HDMI page and its settings dialog on the simulated device.
#include "PageHarness.h"

#include <memory>
#include <string>
#include <vector>

#include "device/moxel/ComRef.h"
#include "device/moxel/MoxelHDMI.h"
#include "pages/HDMIZoltaSettingsDlg.h"
#include "pages/PPHDMI.h"
#include "resources/resource.h"

namespace {

// HDMI on the device with output 0 (codes 0, 5 and 1; current 1) and input 0 (codes 0, 1,
// 7, 2 and 3; current 2), and the endpoint's extended speaker list.
const wchar_t kOutput[] = L"out0.modes=0,5,1 out0.mode=1 out0.setting1=1 out0.setting2=0 out0.mask=0x3F";
const wchar_t kInput[] = L"in0.modes=0,1,7,2,3 in0.mode=2 in0.on=1";
const wchar_t kSpeakers[] = L"feature spk speakersex mode0=stereo mode1=5point1 mode2=7point1 current=0\n";

// The keys in hdmi go on the one line that ends here, so they must not hold a line break. The text
// in more follows as whole lines and brings its own line ends; an empty string gives a device
// without a speaker list.
std::wstring Scenario(const std::wstring& hdmi, const wchar_t* more = kSpeakers)
{
    return L"device dev\nendpoint spk device=dev\nfeature dev hdmi " + hdmi + L"\n" + more;
}

// Callback for EnumThreadWindows: returning FALSE ends the enumeration at the first window that
// has the apply button, TRUE goes on to the next one. GetDlgItem looks at direct children only,
// which tells the dialog from the page's other windows.
BOOL CALLBACK MatchSettingsDialog(HWND wnd, LPARAM found)
{
    if (!GetDlgItem(wnd, IDC_HDMI_APPLY_SPEAKERS))
        return TRUE;
    *reinterpret_cast<HWND*>(found) = wnd;
    return FALSE;
}

// The settings dialog's window on this thread, NULL when there is none.
HWND FindSettingsDialog()
{
    HWND found = nullptr;
    // Hidden windows are enumerated too, so a dialog that was only hidden is still found;
    // OpenSettings therefore checks visibility separately. The return value says nothing useful
    // here, because the callback returns FALSE on success.
    EnumThreadWindows(GetCurrentThreadId(), MatchSettingsDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

// Holds the page through a pointer, so that a test can destroy it and build another one within the
// same test, and so that it can go before the base class tears down.
class HdmiPage : public PageTest {
protected:
    void TearDown() override
    {
        // The order matters: the window goes first, then the page object that serves it, and only
        // then whatever the base class holds.
        Close();
        m_hdmi.reset();
        PageTest::TearDown();
    }
    // Shows the page on a device with the HDMI feature keys given and the further lines.
    void ShowHdmi(const std::wstring& hdmi, const wchar_t* more = kSpeakers)
    {
        // The scenario has to be loaded first, since Init takes m_device and m_endpoint. The
        // ASSERT macros below leave only this helper when they fail, not the test that called it.
        Device(Scenario(hdmi, more).c_str());
        m_hdmi = std::make_unique<CPPHDMI>();
        m_hdmi->Construct(IDD_PP_HDMI, 0);
        ASSERT_EQ(1, m_hdmi->Init(m_device, m_endpoint));
        ASSERT_NE(nullptr, Show(*m_hdmi));
    }
    // Presses 3007 and gives the dialog that came up.
    HWND OpenSettings()
    {
        Click(IDC_HDMI_SETTINGS);
        HWND dialog = FindSettingsDialog();
        // EXPECT rather than ASSERT, because ASSERT macros return without a value and cannot stand
        // in a function that returns a HWND. A missing dialog reaches the caller as NULL.
        EXPECT_NE(nullptr, dialog) << "the settings dialog";
        EXPECT_TRUE(dialog && IsWindowVisible(dialog));
        return dialog;
    }
    static bool DialogShows(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE; }

    std::unique_ptr<CPPHDMI> m_hdmi;
};

TEST_F(HdmiPage, ListsTheKnownModesAndSendsEveryChangeToTheDevice)
{
    ShowHdmi(std::wstring(kOutput) + L" " + kInput);
    EXPECT_EQ(std::vector<std::wstring>({L"Stereo", L"Multichannel"}), Entries(IDC_HDMI_OUT_MODES))
        << "code 5 has no text and is skipped";
    EXPECT_EQ(std::vector<DWORD_PTR>({0, 1}), ItemData(IDC_HDMI_OUT_MODES));
    // The selection is a row, not a position on the device: code 1 is third in out0.modes (0,5,1)
    // but second in the list, because code 5 was skipped. The item data keeps the code that
    // belongs to each row.
    EXPECT_EQ(1, Selection(IDC_HDMI_OUT_MODES));
    EXPECT_EQ(std::vector<std::wstring>({L"Automatic", L"PCM audio", L"Dolby Digital", L"DTS"}),
              Entries(IDC_HDMI_IN_MODES));
    EXPECT_EQ(std::vector<DWORD_PTR>({0, 1, 2, 3}), ItemData(IDC_HDMI_IN_MODES));
    // Code 7 is skipped in the same way, so the current code 2 sits in row 2, although it is at
    // position 3 on the device.
    EXPECT_EQ(2, Selection(IDC_HDMI_IN_MODES));
    EXPECT_TRUE(Visible(IDC_HDMI_OFF));
    EXPECT_FALSE(Checked(IDC_HDMI_OFF));
    EXPECT_TRUE(Checked(IDC_HDMI_IN_SWITCH));
    for (int id : {IDC_HDMI_IN_MODES, IDC_HDMI_IN_SWITCH, IDC_HDMI_OUT_MODES, IDC_HDMI_SETTINGS})
        EXPECT_TRUE(Visible(id) && Enabled(id)) << "control " << id;

    Choose(IDC_HDMI_OUT_MODES, 0);
    // Row 3 carries code 3, which is at position 4 in in0.modes. The value 3 checked below thus
    // shows that the code was sent and not the device's position.
    Choose(IDC_HDMI_IN_MODES, 3);
    Click(IDC_HDMI_IN_SWITCH);
    // Clicked last, because HDMI off disables the lists and the input switch, as the next test
    // shows.
    Click(IDC_HDMI_OFF);
    EXPECT_EQ(L"0", ValueOf(L"hdmi@dev", L"out0.mode"));
    EXPECT_EQ(L"3", ValueOf(L"hdmi@dev", L"in0.mode"));
    EXPECT_EQ(L"0", ValueOf(L"hdmi@dev", L"in0.on"));
    EXPECT_EQ(L"0", ValueOf(L"hdmi@dev", L"on")) << "checking 3001 turns HDMI off";
}

TEST_F(HdmiPage, HdmiOffDisablesTheListsAndKeepsTheSettingsButton)
{
    // Only this scenario gives on=0. Without the key the device counts as on, which is why the
    // test above finds the box unchecked.
    ShowHdmi(std::wstring(L"on=0 ") + kOutput + L" " + kInput);
    EXPECT_TRUE(Checked(IDC_HDMI_OFF));
    for (int id : {IDC_HDMI_IN_CAPTION, IDC_HDMI_IN_MODES, IDC_HDMI_OUT_CAPTION, IDC_HDMI_OUT_MODES})
        EXPECT_TRUE(Visible(id) && !Enabled(id)) << "control " << id;
    EXPECT_FALSE(Enabled(IDC_HDMI_IN_SWITCH));
    EXPECT_TRUE(Checked(IDC_HDMI_IN_SWITCH)) << "3004 shows its value while disabled";
    EXPECT_TRUE(Enabled(IDC_HDMI_SETTINGS));

    // The device turns HDMI on again: 2133 refreshes the whole page.
    SimSetValue(L"hdmi@dev", L"on", L"1");
    Settle();
    EXPECT_FALSE(Checked(IDC_HDMI_OFF));
    for (int id : {IDC_HDMI_IN_MODES, IDC_HDMI_IN_SWITCH, IDC_HDMI_OUT_MODES})
        EXPECT_TRUE(Enabled(id)) << "control " << id;
    EXPECT_EQ(1, Selection(IDC_HDMI_OUT_MODES)) << "the output list is filled once HDMI is on";
}

TEST_F(HdmiPage, ControlsOfMissingPartsAreHiddenUntilTheDeviceHasThem)
{
    ShowHdmi(kOutput);
    for (int id : {IDC_HDMI_IN_CAPTION, IDC_HDMI_IN_MODES, IDC_HDMI_IN_SWITCH})
        EXPECT_FALSE(Visible(id)) << "no input: control " << id;
    EXPECT_TRUE(Visible(IDC_HDMI_OUT_MODES) && Enabled(IDC_HDMI_OUT_MODES));
    // The missing input must not keep the output from being set up: a change still goes through to
    // the device.
    Choose(IDC_HDMI_OUT_MODES, 0);
    EXPECT_EQ(L"0", ValueOf(L"hdmi@dev", L"out0.mode")) << "the output still works";

    // An input appears; the refresh of 2133 finds it and listens to it.
    SimSetValue(L"hdmi@dev", L"in0.modes", L"0,1");
    Settle();
    EXPECT_TRUE(Visible(IDC_HDMI_IN_MODES));
    EXPECT_EQ(std::vector<std::wstring>({L"Automatic", L"PCM audio"}), Entries(IDC_HDMI_IN_MODES));
    // There was no input when the page was shown, so the single advise must come from the refresh.
    EXPECT_EQ(1, SimCallCount(L"notify@hdmiin", 3)) << "advised once";

    // An HDMI switch that cannot be read hides its box.
    SimInjectFailure(L"hdmi@dev", 6, E_FAIL, -1);
    // Injecting the failure does not refresh anything by itself; the raised event makes the page
    // read the switch again and meet it.
    ASSERT_GT(SimRaiseEvent(L"hdmi@dev", 2133, 0, 0), 0);
    Settle();
    EXPECT_FALSE(Visible(IDC_HDMI_OFF));
    EXPECT_TRUE(Enabled(IDC_HDMI_OUT_MODES)) << "read as HDMI on";
}

TEST_F(HdmiPage, EachEventRefreshesThePartItNames)
{
    ShowHdmi(std::wstring(kOutput) + L" " + kInput);
    struct Case {
        const wchar_t* target;
        DWORD eventId;
        bool device, input, output;  // which parts the refresh asks
    } cases[] = {
        {L"hdmi@dev", 2133, true, true, true},
        {L"hdmiin@dev#0", 2132, false, true, false},
        {L"hdmiout@dev#0", 2131, false, false, true},
        {L"hdmi@dev", 2049, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.eventId);
        // Cleared in each round, so that the counts below hold only the calls of this one refresh
        // and not those of filling the page or of earlier rows.
        SimClearCallLog();
        // The positive result is required because the row for 2049 expects no calls at all and
        // would otherwise pass even if the event had gone nowhere.
        ASSERT_GT(SimRaiseEvent(c.target, c.eventId, 0, 0), 0);
        Settle();
        EXPECT_EQ(c.device, SimCallCount(L"hdmi@dev", 6) > 0);
        EXPECT_EQ(c.input, SimCallCount(L"hdmiin@dev", 3) > 0);
        EXPECT_EQ(c.output, SimCallCount(L"hdmiout@dev", 3) > 0);
    }
    // The callback is static and finds its page only through the last argument, so a null context
    // can do no more than fail.
    EXPECT_EQ(E_FAIL, CPPHDMI::OnDeviceEvent(2133, 0, 0, nullptr));
}

TEST_F(HdmiPage, TheApplyButtonNeedsSetting1OnAndSetting2Off)
{
    struct Case {
        const char* name;
        const wchar_t* settings;
        int unreadable;  // slot of GetSetting1 (7) or GetSetting2 (10) that fails, 0: none
        const wchar_t* speakers;
        bool shown, enabled;
    } cases[] = {
        {"1 on, 2 off", L"out0.setting1=1 out0.setting2=0", 0, kSpeakers, true, true},
        {"both on", L"out0.setting1=1 out0.setting2=1", 0, kSpeakers, true, false},
        {"both off", L"out0.setting1=0 out0.setting2=0", 0, kSpeakers, true, false},
        {"1 off, 2 on", L"out0.setting1=0 out0.setting2=1", 0, kSpeakers, true, false},
        {"2 unreadable counts as off", L"out0.setting1=1 out0.setting2=1", 10, kSpeakers, true, true},
        {"1 unreadable counts as off", L"out0.setting1=1 out0.setting2=0", 7, kSpeakers, true, false},
        {"no speaker list: hidden", L"out0.setting1=1 out0.setting2=0", 0, L"", false, true},
        {"a list longer than any device's: hidden", L"out0.setting1=1 out0.setting2=0", 0,
         L"feature spk speakersex mode0=stereo count=0xFFFFFFFF\n", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Everything that uses the simulated device is let go before the reset, from the window to
        // the page object to the host; then the row starts on a fresh device.
        Close();
        m_hdmi.reset();
        ReleaseHost();
        ASSERT_TRUE(SimReset());
        ShowHdmi(std::wstring(L"out0.mode=0 ") + c.settings, c.speakers);
        if (c.unreadable) {
            // Injected after the page is shown and before the dialog opens, so the dialog's own
            // first reading of the settings meets the failure.
            SimInjectFailure(L"hdmiout@dev", c.unreadable, E_FAIL, -1);
        }
        HWND dialog = OpenSettings();
        EXPECT_EQ(c.shown, DialogShows(dialog, IDC_HDMI_APPLY_SPEAKERS));
        // Visibility and enabling are independent: the rows without a usable speaker list expect a
        // hidden button that is nevertheless enabled, since setting 1 is on and setting 2 off. The
        // comparison with FALSE turns the BOOL into the bool that the table holds.
        EXPECT_EQ(c.enabled, IsWindowEnabled(GetDlgItem(dialog, IDC_HDMI_APPLY_SPEAKERS)) != FALSE);
        // An unreadable setting disables its own box. Setting 2 unreadable still leaves the apply
        // button enabled, because it then counts as off.
        EXPECT_EQ(c.unreadable != 7, IsWindowEnabled(GetDlgItem(dialog, IDC_HDMI_SETTING1)) != FALSE);
        EXPECT_EQ(c.unreadable != 10, IsWindowEnabled(GetDlgItem(dialog, IDC_HDMI_SETTING2)) != FALSE);
        SimClearFaults();
    }
}

TEST_F(HdmiPage, ApplyingTheOutputsMaskSelectsTheBestFittingSpeakerMode)
{
    struct Case {
        const char* name;
        const wchar_t* speakers;  // a feature line of the speaker list
        // When set, the dialog gets the device and no endpoint, so the speaker feature of the row
        // has to be on dev. It is then selected by index: mask 0x3F picks 5point1, index 1.
        bool deviceOnly;          // the page kept the device, not the endpoint
        int unreadable;           // device index whose record cannot be read, -1: none
        bool guidRefused;
        // The mask to fit. For 0x60F, 5point1 (0x3F) shares 0x0F, four bits, while 7point1 (0x63F)
        // shares all six, so the later mode wins. For 0x3, quad (0x33) and 5point1 both share two
        // bits, and the earlier one stays.
        DWORD wanted;
        HRESULT result;
        // Matched as a part of the call log, so a row may stop early: the refused GUID row ends at
        // the bracket and leaves the arguments open. That call is logged although it fails.
        const wchar_t* selection;  // what the device was asked, NULL: nothing
    } cases[] = {
        {"an exact mask at once", L"spk speakersex mode0=stereo mode1=5point1", false, -1, false, 0x3F, S_OK,
         L"speakersex@spk.9({B591EC40-11D1-DBC3-A000-9D9D737F8EC9},0x3F,0,3)"},
        {"the strictly largest overlap", L"spk speakersex mode0=5point1 mode1=7point1", false, -1, false, 0x60F,
         S_OK, L"speakersex@spk.9({48FCFB81-480E-11D7-9C86-00D0B78E3BD7},0x63F,0,3)"},
        {"the first of equal overlaps", L"spk speakersex mode0=quad mode1=5point1", false, -1, false, 0x3, S_OK,
         L"speakersex@spk.9({9D74D2A0-11D1-DAE5-A000-9D9D737F8EC9},0x33,0,3)"},
        {"unreadable modes are passed over", L"spk speakersex mode0=7point1 mode1=5point1", false, 0, false, 0x60F,
         S_OK, L"speakersex@spk.9({B591EC40-11D1-DBC3-A000-9D9D737F8EC9},0x3F,0,3)"},
        {"no overlap", L"spk speakersex mode0=stereo", false, -1, false, 0x100, E_FAIL, nullptr},
        {"the basic interface selects by index", L"dev speakers mode0=stereo mode1=5point1", true, -1, false, 0x3F,
         S_OK, L"speakers@dev.7(1,0)"},
        {"a refused GUID without the basic interface", L"spk speakersex mode0=stereo", false, -1, true, 0x3, E_FAIL,
         L"speakersex@spk.9("},
        {"no speaker list", L"spk feature", false, -1, false, 0x3, E_FAIL, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SimReset());
        ASSERT_TRUE(SimLoadScenario(Scenario(L"out0.mode=0", (std::wstring(L"feature ") + c.speakers + L"\n").c_str()).c_str()))
            << SimLastError();
        {
            CComRef<IUnknown> dev(SimGetDevice(L"dev"));
            CComRef<IUnknown> spk(SimGetEndpoint(L"spk"));
            CMoxelHDMIDevice hdmi;
            ASSERT_TRUE(hdmi.Attach(dev.get(), nullptr));
            CComRef<IUnknown> output;
            ASSERT_EQ(S_OK, hdmi.GetOutput(0, output.put()));
            CHDMIZoltaSettingsDlg dialog;
            // Exactly one of device and endpoint is passed. The dialog never gets a window here;
            // ApplyChannelMask works on what SetDevice was given.
            ASSERT_TRUE(dialog.SetDevice(c.deviceOnly ? dev.get() : nullptr, c.deviceOnly ? nullptr : spk.get(),
                                         output.get(), FALSE));
            if (c.unreadable >= 0) {
                // The last argument narrows the fault to one index, so the other records can still
                // be read. With index 0 (7point1) failing, 0x60F falls to 5point1.
                SimInjectFault(L"speakersex@spk", 4, SIM_FAULT_RESULT, E_FAIL, -1, c.unreadable);
            }
            if (c.guidRefused) {
                SimInjectFailure(L"speakersex@spk", 9, E_FAIL, -1);
            }
            // Cleared after SetDevice, so that only calls made by ApplyChannelMask are counted.
            SimClearCallLog();
            EXPECT_EQ(c.result, dialog.ApplyChannelMask(c.wanted));
            if (c.selection) {
                EXPECT_EQ(1, LogCount(c.selection)) << CallLog();
            } else {
                // Both ways of selecting are ruled out: slot 9 takes a GUID, slot 7 an index.
                EXPECT_EQ(0, LogCount(L".9(") + LogCount(L".7(")) << "nothing selected\n" << CallLog();
            }
            SimClearFaults();
        }
    }
}

TEST_F(HdmiPage, ANoticeSaysWhenTheOutputHasNoLayoutToApply)
{
    // Setting 1 on and setting 2 off keep the apply button enabled; a disabled button would ignore
    // the clicks below.
    ShowHdmi(L"out0.mode=0 out0.setting1=1 out0.setting2=0 out0.mask=0");
    HWND dialog = OpenSettings();
    EXPECT_FALSE(DialogShows(dialog, IDC_HDMI_NO_LAYOUT));
    struct Step {
        const char* name;
        const wchar_t* mask;
        bool maskRefused;
        bool notice;
        // The index carries over from step to step, so the order of the rows counts: 0x3F moves it
        // from 0 to 1 (5point1), and 0x100, which fits nothing, must leave it at 1.
        const wchar_t* current;  // the speaker list's current index afterwards
    } steps[] = {
        {"a mask of 0", L"0", false, true, L"0"},
        {"an unreadable mask", L"0x3F", true, true, L"0"},
        {"a mask to apply", L"0x3F", false, false, L"1"},
        {"a mask that fits no mode: nothing changes", L"0x100", false, false, L"1"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        SimSetValue(L"hdmi@dev", L"out0.mask", s.mask);
        Settle();  // the refresh of 2133 hides the notice
        if (s.maskRefused) {
            // The failure is good for one call, so it is injected after the refresh has settled
            // and is left for the click to meet.
            SimInjectFailure(L"hdmiout@dev", 8, E_FAIL, 1);
        }
        SendMessageW(GetDlgItem(dialog, IDC_HDMI_APPLY_SPEAKERS), BM_CLICK, 0, 0);
        // The notice is for a mask that is 0 or unreadable. A mask that merely fits no mode shows
        // none.
        EXPECT_EQ(s.notice, DialogShows(dialog, IDC_HDMI_NO_LAYOUT));
        EXPECT_EQ(s.current, ValueOf(L"speakersex@spk", L"current"));
    }
}

TEST_F(HdmiPage, EachPressOfSettingsBuildsTheDialogAnew)
{
    ShowHdmi(kOutput);
    HWND first = OpenSettings();
    // This count is the measure of rebuilding: one call for the first dialog, a second one when
    // the button is pressed again.
    EXPECT_EQ(1, SimCallCount(L"endpoint@spk", 9)) << "the dialog's speaker list";
    SendMessageW(GetDlgItem(first, IDC_HDMI_SETTING2), BM_CLICK, 0, 0);
    EXPECT_EQ(L"1", ValueOf(L"hdmi@dev", L"out0.setting2"));

    HWND second = OpenSettings();
    EXPECT_FALSE(IsWindow(first)) << "the first window is gone";
    EXPECT_NE(first, second);
    EXPECT_EQ(2, SimCallCount(L"endpoint@spk", 9)) << "its wrappers are built again";
    SendMessageW(GetDlgItem(second, IDC_HDMI_CLOSE), BM_CLICK, 0, 0);
    EXPECT_FALSE(IsWindowVisible(second)) << "Close hides it";

    // The page's own DestroyWindow takes the dialog's window along; the page's next window
    // opens the dialog again, and it drives the device.
    m_hdmi->DestroyWindow();
    EXPECT_FALSE(IsWindow(second));
    Close();
    // The same page object is shown a second time, so nothing left from its first window may keep
    // the button from working.
    ASSERT_NE(nullptr, Show(*m_hdmi));
    HWND third = OpenSettings();
    ASSERT_NE(nullptr, third) << "the next window's button opens the dialog";
    SendMessageW(GetDlgItem(third, IDC_HDMI_SETTING2), BM_CLICK, 0, 0);
    // The first dialog turned setting 2 from 0 to 1. The third one must have read that 1 from the
    // device for its click to give 0.
    EXPECT_EQ(L"0", ValueOf(L"hdmi@dev", L"out0.setting2"));
}

// Thread entry that plays the server's part. A thread's exit code is a DWORD, so the HRESULT is
// cast here and compared as a DWORD by the test.
DWORD WINAPI RaiseOutputEvent(void* page)
{
    return DWORD(CPPHDMI::OnDeviceEvent(2131, 0, 0, page));
}

TEST_F(HdmiPage, ServerEventsRacingPressesOfSettingsLeaveAWorkingDialog)
{
    ShowHdmi(std::wstring(kOutput) + L" " + kInput);
    // The callback hands the refresh to the page's thread and returns without waiting for
    // it: this thread takes no message while the callback runs on another one.
    SimClearCallLog();
    HANDLE thread = CreateThread(nullptr, 0, RaiseOutputEvent, m_hdmi.get(), 0, nullptr);
    ASSERT_NE(nullptr, thread);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 5000)) << "the callback waited for the page's thread";
    // Starts as an error, so that a failing GetExitCodeThread is not taken for S_OK.
    DWORD result = E_UNEXPECTED;
    GetExitCodeThread(thread, &result);
    CloseHandle(thread);
    EXPECT_EQ(DWORD(S_OK), result);
    // Has to be checked before Pump, which lets this thread run the refresh that was handed to it.
    EXPECT_EQ(0, SimCallCount(L"hdmiout", 3)) << "no refresh on the callback's thread";
    Pump();
    EXPECT_GT(SimCallCount(L"hdmiout", 3), 0) << "the page's thread refilled the output list";

    // Every refresh of the open dialog reads setting 1 slowly, so that a refresh that ran
    // on the server's thread would still be at it while the next press rebuilds the dialog.
    Click(IDC_HDMI_SETTINGS);
    ASSERT_TRUE(SimInjectFault(L"hdmiout@dev", 7, SIM_FAULT_DELAY, 20, -1, -1));
    // Each round raises all three events and presses the button before pumping, so refreshes may
    // still be waiting when the dialog they were raised for is replaced.
    for (int round = 0; round < 20; ++round) {
        SimRaiseEvent(L"hdmiout@dev#0", 2131, 0, 0);
        SimRaiseEvent(L"hdmi@dev", 2133, 0, 0);
        SimRaiseEvent(L"hdmiin@dev#0", 2132, 0, 0);
        Click(IDC_HDMI_SETTINGS);
        Pump();
    }
    // Lets the outstanding events finish while the delay is still in force, before the overlaps
    // are counted.
    Settle();
    SimClearFaults();
    EXPECT_EQ(0, SimOverlappingCalls()) << "the page never used the device from two threads at once";
    HWND dialog = FindSettingsDialog();
    ASSERT_NE(nullptr, dialog);
    EXPECT_TRUE(IsWindowVisible(dialog));
    SendMessageW(GetDlgItem(dialog, IDC_HDMI_SETTING1), BM_CLICK, 0, 0);
    // Setting 1 began as 1 and nothing else in this test changes it, so a single click gives 0.
    EXPECT_EQ(L"0", ValueOf(L"hdmi@dev", L"out0.setting1")) << "the last dialog drives the output";
    // After all those refreshes the list still has its two rows: a refresh replaces the entries
    // and does not add to them.
    EXPECT_EQ(std::vector<std::wstring>({L"Stereo", L"Multichannel"}), Entries(IDC_HDMI_OUT_MODES));
}

} // namespace
