// The microphone test over winmm, embedded as the microphone effects page embeds it: the
// mixers found by the devices' names, the two microphone inputs of the recording mixer, and
// the toggle that mutes the microphones' playback paths and runs the redirection engine's
// stand-in. Through the simulator's winmm view, and once through Wine's own winmm.
#include "PageHarness.h"
#include "EngineLog.h"

#include <string>
#include <vector>

#include "device/moxel/ComRef.h"
#include "host/RegApi.h"
#include "pages/mic/PageMicTestXP.h"
#include "resources/resource.h"
#include "sim/MixerSim.h"
#include "tests/device/WinmmTest.h"

namespace {

const wchar_t kEngineKey[] = L"SOFTWARE\\Norvane Labs\\Norvane Rerouta Engine";
// The last part is the microphone product's recording name from the scenario, so the key and that
// name have to change together.
const wchar_t kSession[] = L"SOFTWARE\\Norvane Labs\\Norvane Rerouta Engine\\Session\\Mic In [HDA]";
const wchar_t kMixerSettings[] = L"SOFTWARE\\Norvane Labs\\Norvane Leisurix\\Mixer";
// Bus 1 with subsystem 0x2B gives PCI2b. The key lies below kMixerSettings and is cleared with it.
const wchar_t kSavedMutes[] = L"SOFTWARE\\Norvane Labs\\Norvane Leisurix\\Mixer\\PCI2b";

// A PCI card whose playback-side name and its microphone product's recording-side name
// carry the bracket text of winmm's product names. The playback mixer's speakers have three
// microphone lines; the recording mixer's selector lists three microphones after the line
// input: a two-channel one at left 100, right 50 of 200, a uniform one, and a third.
// selected: the selected flags of Line, Microphone, Front Mic and Rear Mic, as "1000".
std::wstring Machine(const wchar_t* selector = L"mux", const wchar_t* selected = L"1000")
{
    // Each flag also ends its statement's line. The string needs four characters, one for each
    // recording source in the order the selector lists them.
    auto flag = [selected](int i) { return std::wstring(L" selected=") + selected[i] + L"\n"; };
    // The wave devices carry the bracket text in lower case and other words before it, so the page
    // finds its mixers only if it compares the bracket text alone and ignores case. The selector's
    // text goes in as it stands after winmm=, which lets a test add attributes to it. Of the
    // playback lines' mutes, Mic and Front Mic begin at 0 and Rear Mic at 1, so a mute that is
    // given back can be told from one that is merely cleared.
    return std::wstring(L"device dev bus=1 subsys=0x2B playback=\"HD Speakers [HDA]\"\n"
                        L"device mic bus=1 subsys=0x2B playback=\"\" recording=\"Mic In [HDA]\"\n"
                        L"mixer spk name=\"Speakers\"\n"
                        L"mixerdest spk playback\n"
                        L"mixersource spk playback name=\"CD\" id=0x10 component=0x1005\n"
                        L"mixerctrl spk 0x10 name=\"CD Mute\" id=0x101 type=5\n"
                        L"mixersource spk playback name=\"Mic\" id=0x20 component=0x1003\n"
                        L"mixerctrl spk 0x20 name=\"Mic Mute\" id=0x201 type=5 value=0\n"
                        L"mixersource spk playback name=\"Front Mic\" id=0x21 component=0x1003\n"
                        L"mixerctrl spk 0x21 name=\"Front Mic Mute\" id=0x211 type=5 value=0\n"
                        L"mixersource spk playback name=\"Rear Mic\" id=0x22 component=0x1003\n"
                        L"mixerctrl spk 0x22 name=\"Rear Mic Mute\" id=0x221 type=5 value=1\n"
                        L"mixerctrl spk 0xFFFF0000 name=\"Master Mute\" id=0x001 type=5\n"
                        L"mixer rec name=\"Mic In\"\n"
                        L"mixerdest rec recording\n"
                        L"mixersource rec recording name=\"Line\" id=0x31 component=0x1002") +
           flag(0) +
           L"mixerctrl rec 0x31 name=\"Line Volume\" id=0x310 type=0 max=200 value=200\n"
           L"mixersource rec recording name=\"Microphone\" id=0x32 component=0x1003" +
           flag(1) +
           L"mixerctrl rec 0x32 name=\"Mic Volume\" id=0x320 type=0 max=200 uniform=0 values=100,50\n"
           L"mixersource rec recording name=\"Front Mic\" id=0x33 component=0x1003" +
           flag(2) +
           L"mixerctrl rec 0x33 name=\"Front Volume\" id=0x330 type=0 max=200 uniform=1 value=150\n"
           L"mixersource rec recording name=\"Rear Mic\" id=0x34 component=0x1003" +
           flag(3) +
           L"mixerctrl rec 0x34 name=\"Rear Volume\" id=0x340 type=0 max=200 value=200\n"
           L"mixerctrl rec 0xFFFF0001 name=\"Recording Source\" id=0x300 type=9 winmm=" +
           selector +
           L"\n"
           L"waveout spk name=\"Speakers [hda]\"\n"
           L"wavein rec name=\"Microphone In [hda]\"\n";
}

// A control that cannot be read leaves 0xDEAD, which is neither a mute state nor a level within
// the scenarios' maximum of 200.
DWORD MixerValue(const wchar_t* mixer, DWORD id)
{
    DWORD value = 0xDEAD;
    MixSimGetControl(mixer, id, &value);
    return value;
}

// The result follows the fixed order of the list below, not the order of selection, so it can be
// compared with a literal list. A line that cannot be read counts as not selected.
std::vector<std::wstring> SelectedSources()
{
    std::vector<std::wstring> selected;
    for (const wchar_t* line : {L"Line", L"Microphone", L"Front Mic", L"Rear Mic"}) {
        BOOL on = FALSE;
        if (MixSimIsSelected(L"rec", line, &on) && on)
            selected.push_back(line);
    }
    return selected;
}

std::wstring Setting(const wchar_t* key, const wchar_t* name)
{
    wchar_t text[260] = {};
    return CRegApi(HKEY_CURRENT_USER).ReadString(key, name, L"<absent>", text, sizeof(text)) ? text : L"<absent>";
}

// SetUp notes how many mixers are open and TearDown expects the same number, so a page has to be
// closed and uninitialised by then. The fixture holds the microphone product for the page's
// lifetime and lets it go before the base class tears the simulator down.
class MicTestXPPage : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        ClearSettings();
        m_mixers = WinmmSimOpenHandles();
    }
    void TearDown() override
    {
        Close();
        m_product.Reset();
        EXPECT_EQ(m_mixers, WinmmSimOpenHandles()) << "the page closed its mixers";
        ClearSettings();
        PageTest::TearDown();
    }
    static void ClearSettings()
    {
        CRegApi(HKEY_CURRENT_USER).DeleteKeyTree(kEngineKey);
        CRegApi(HKEY_CURRENT_USER).DeleteKeyTree(kMixerSettings);
    }

    // The page given the scenario's device and microphone product, as the effects page
    // gives them; no window yet.
    void Prepare(CPageMicTestXP& page, const std::wstring& scenario)
    {
        // The scenario has no render endpoint, hence the null. This call has to come first,
        // because it creates the device named mic that the next line looks up.
        Device(scenario.c_str(), L"dev", nullptr);
        m_product = CComRef<IUnknown>(SimGetDevice(L"mic"));
        page.SetDevices(m_product.get(), nullptr);
        page.SetEndpointIds(L"", L"");
        page.SetEndpoints(m_device, nullptr);
    }
    // Kept apart from Prepare so that a test can act on a page that has its devices but has not
    // had a window yet.
    HWND ShowPage(CPageMicTestXP& page, const std::wstring& scenario)
    {
        Prepare(page, scenario);
        return Embed(page, IDD_MIC_TEST_XP);
    }
    void Finish(CPageMicTestXP& page)
    {
        // The window and the page let go of their mixers and devices first, then the product and
        // the host are released, so that no reference is left from here when the simulator is
        // reset.
        Close();
        page.Uninit();
        m_product.Reset();
        ReleaseHost();
        ASSERT_TRUE(SimReset());
        ClearSettings();
    }

    CComRef<IUnknown> m_product;

private:
    LONG m_mixers = 0;
};

// The bracket text is the key. If the wanted name has one, only the keys are compared, without
// regard to case: HD Speakers [HDA] matches Speakers [hda] although the words before differ. If it
// has none, the whole names are compared, so Speakers does not match Speakers [HDA].
TEST(MicTestXPNames, ProductNamesMatchByTheirBracketText)
{
    const struct {
        const wchar_t* wanted;
        const wchar_t* product;
        bool matches;
    } cases[] = {
        {L"HD Speakers [HDA]", L"Speakers [hda]", true},
        {L"Speakers [HDA]", L"Speakers [USB]", false},
        {L"Speakers [HDA]", L"Speakers", false},
        {L"Speakers []", L"Speakers", true},           // an empty key equals a missing one
        {L"Speakers [HDA", L"Out [hda]", true},        // a key runs to the end without ']'
        {L"Mic [A] [B]", L"Mic [a]", true},            // the first bracket only
        {L"Speakers", L"SPEAKERS", true},
        {L"Speakers", L"Speakers [HDA]", false},       // without a key, the whole name
        {L"", L"", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wanted << " / " << c.product);
        // The function returns a BOOL, which may be any non-zero value for true; the comparison
        // turns it into a bool before it is held against the table.
        EXPECT_EQ(c.matches, CPageMicTestXP::ProductNameMatches(c.wanted, c.product) != FALSE);
    }
}

TEST_F(MicTestXPPage, ShowsTheFirstTwoMicrophoneInputsAndRecordsFromTheChosenOne)
{
    // While the hook is in scope the page's winmm calls reach the simulator's mixers. It is
    // declared before the page, so it is still in place when the page is destroyed.
    CWinmmSimHook hook;
    for (const wchar_t* selector : {L"mux", L"mixer"}) {
        SCOPED_TRACE(testing::Message() << "selector " << selector);
        CPageMicTestXP page;
        // A MIXER selector may record from several sources: here two microphones.
        const bool mixer = selector[1] == L'i';
        // The second letter tells the selectors apart, u in mux and i in mixer. With 0101 the
        // sources Microphone and Rear Mic are on; Rear Mic is the third microphone and has no
        // place on the page, so only input 1 is checked. With 1000 just the line input is on, and
        // neither box is checked.
        ASSERT_NE(nullptr, ShowPage(page, Machine(selector, mixer ? L"0101" : L"1000")));
        EXPECT_EQ(L"Microphone", Text(IDC_MICTEST_INPUT1_NAME));
        EXPECT_EQ(L"Front Mic", Text(IDC_MICTEST_INPUT2_NAME));
        // Input 1 has 100 and 50 of 200, and the louder channel gives 50 percent. Input 2 has 150
        // of 200, which gives 75.
        EXPECT_EQ(50, SliderPosition(IDC_MICTEST_INPUT1_LEVEL)) << "the louder channel of 200";
        EXPECT_EQ(75, SliderPosition(IDC_MICTEST_INPUT2_LEVEL));
        EXPECT_EQ(mixer, Checked(IDC_MICTEST_INPUT1_SELECT)) << "the first selected item is input 1's";
        EXPECT_FALSE(Checked(IDC_MICTEST_INPUT2_SELECT));

        Click(IDC_MICTEST_INPUT2_SELECT);
        // The mixer selector had two sources on before the click, so choosing an input has to
        // switch the others off as well as its own on.
        EXPECT_EQ(std::vector<std::wstring>{L"Front Mic"}, SelectedSources()) << "only input 2's item";
        // The check boxes follow the mixer's notice, which arrives as a message, while the
        // selection itself is in the mixer as soon as the click returns.
        Settle();
        EXPECT_TRUE(Checked(IDC_MICTEST_INPUT2_SELECT)) << "the recording mixer's notice refreshes the page";
        EXPECT_FALSE(Checked(IDC_MICTEST_INPUT1_SELECT));
        Click(IDC_MICTEST_INPUT1_SELECT);
        EXPECT_EQ(std::vector<std::wstring>{L"Microphone"}, SelectedSources());
        Finish(page);
    }
}

TEST_F(MicTestXPPage, AVolumeKeepsItsBalance)
{
    CWinmmSimHook hook;
    CPageMicTestXP page;
    ASSERT_NE(nullptr, ShowPage(page, Machine()));
    // The slider sets the louder channel and the other keeps its share. Starting from 100 and 50,
    // position 100 gives 200 and 100, and position 50 gives 100 and 50. The steps build on one
    // another, so their order matters.
    const struct {
        int position;
        DWORD left, right;
    } steps[] = {{100, 200, 100}, {50, 100, 50}, {0, 0, 0}, {40, 80, 80}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.position);
        Slide(IDC_MICTEST_INPUT1_LEVEL, step.position);
        DWORD channels[2] = {};
        ASSERT_EQ(2, MixSimGetChannels(L"rec", 0x320, channels, 2));
        EXPECT_EQ(step.left, channels[0]);
        EXPECT_EQ(step.right, channels[1]);
        // At 0 both channels are equal and the share can no longer be read from them. The level
        // written here puts 80 on both channels, so the next step, 40 percent of 200, must give 80
        // and 80 and not the earlier two to one.
        if (step.position == 0) {
            ASSERT_TRUE(MixSimSetControl(L"rec", 0x320, 80)) << "a level set elsewhere evens the channels";
        }
    }
    Slide(IDC_MICTEST_INPUT2_LEVEL, 50);
    // The uniform control has one value for its channels: 50 percent of 200 is 100, down from 150.
    EXPECT_EQ(100u, MixerValue(L"rec", 0x330)) << "the uniform input";
    Close();
    page.Uninit();
}

TEST_F(MicTestXPPage, OnlyTheRecordingMixersNoticesRefresh)
{
    CWinmmSimHook hook;
    CPageMicTestXP page;
    ASSERT_NE(nullptr, ShowPage(page, Machine()));
    // Counted once the window is up, so the reads that fill the page are already in the number.
    const int reads = WinmmSimCallCount(L"mixerGetControlDetailsW");
    // This is the CD line's mute, a control of the mixer whose notices the page has to ignore.
    ASSERT_TRUE(MixSimSetControl(L"spk", 0x101, 1));
    Settle();
    EXPECT_EQ(reads, WinmmSimCallCount(L"mixerGetControlDetailsW")) << "a playback change reads nothing";
    // 50 of 200 must move the second slider from 75 to 25, which shows that the silence before was
    // not for want of notices.
    ASSERT_TRUE(MixSimSetControl(L"rec", 0x330, 50));
    Settle();
    EXPECT_EQ(25, SliderPosition(IDC_MICTEST_INPUT2_LEVEL));
    Close();
    page.Uninit();
}

// The first and the last microphone line begin with different mutes, 0 and 1. The start must save
// both before it writes 1 to them, or the stop would give back its own muting.
TEST_F(MicTestXPPage, TheToggleMutesTheFirstAndLastMicrophoneLinesAndRunsTheEngine)
{
    CWinmmSimHook hook;
    CEngineLog log;
    ASSERT_TRUE(SimSetEngineDelay(60000));
    CPageMicTestXP page;
    ASSERT_NE(nullptr, ShowPage(page, Machine()));
    EXPECT_EQ(StringOf(IDS_MICTEST_START), Text(IDC_MICTEST_MONITOR));

    Click(IDC_MICTEST_MONITOR);
    EXPECT_EQ(StringOf(IDS_MICTEST_STOP), Text(IDC_MICTEST_MONITOR));
    const CRegApi registry(HKEY_CURRENT_USER);
    EXPECT_EQ(0u, registry.ReadDword(kSavedMutes, L"MicPlayback1", 0xDEAD)) << "the first line, Mic";
    EXPECT_EQ(1u, registry.ReadDword(kSavedMutes, L"MicPlayback2", 0xDEAD)) << "the last line, Rear Mic";
    EXPECT_EQ(1u, MixerValue(L"spk", 0x201));
    // Rear Mic was muted from the beginning, so this holds with or without the page's writing; the
    // first line is the one that shows the muting.
    EXPECT_EQ(1u, MixerValue(L"spk", 0x221));
    EXPECT_EQ(0u, MixerValue(L"spk", 0x211)) << "the middle line is not one of the two";
    // The log counts from its creation: a start makes three launches and a stop two more, hence 3,
    // 5 and 7 in this test.
    std::vector<EngineStart> starts = log.WaitFor(3);
    ASSERT_EQ(3u, starts.size());
    for (const EngineStart& start : starts) {
        // The names and the config have to be settled before the first of the three launches,
        // since each of them must carry the same ones.
        EXPECT_EQ(L"Mic In [HDA]", start.host);
        EXPECT_EQ(L"HD Speakers [HDA]", start.output);
        EXPECT_EQ(L"2", start.config);
    }

    Click(IDC_MICTEST_MONITOR);
    EXPECT_EQ(0u, MixerValue(L"spk", 0x201)) << "each line gets its former mute back";
    EXPECT_EQ(1u, MixerValue(L"spk", 0x221));
    starts = log.WaitFor(5);
    ASSERT_EQ(5u, starts.size());
    // The indexes go on from the three launches of the start. The order counts: /UnRegKey comes
    // before /u.
    EXPECT_EQ(L"/UnRegKey", starts[3].arguments);
    EXPECT_EQ(L"/u", starts[4].arguments);

    // Stopping while off still restores what was saved and sends the stop sequence.
    ASSERT_TRUE(registry.WriteDword(kSavedMutes, L"MicPlayback1", 1));
    page.StopMonitoring();
    EXPECT_EQ(StringOf(IDS_MICTEST_START), Text(IDC_MICTEST_MONITOR)) << "monitoring is off afterwards";
    EXPECT_EQ(1u, MixerValue(L"spk", 0x201));
    starts = log.WaitFor(7);
    ASSERT_EQ(7u, starts.size());
    EXPECT_EQ(L"/UnRegKey", starts[5].arguments);
    EXPECT_EQ(L"/u", starts[6].arguments);
    Close();
    page.Uninit();
}

TEST_F(MicTestXPPage, ARunningEngineSessionShowsAsMonitoringAndStartsNothing)
{
    CWinmmSimHook hook;
    const CRegApi registry(HKEY_CURRENT_USER);
    // These two values make up a session that is under way before the page exists. The page must
    // read its state from them and not start a second time.
    ASSERT_TRUE(registry.WriteDword(kEngineKey, L"StartUp", 1));
    ASSERT_TRUE(registry.WriteDword(kSession, L"Config", 2));
    CPageMicTestXP page;
    ASSERT_NE(nullptr, ShowPage(page, Machine()));
    EXPECT_EQ(StringOf(IDS_MICTEST_STOP), Text(IDC_MICTEST_MONITOR));
    // A start would write the host's name, so its absence shows that opening the window started
    // nothing.
    EXPECT_EQ(L"<absent>", Setting(kEngineKey, L"HostDevice")) << "no session was written";
    EXPECT_EQ(0u, MixerValue(L"spk", 0x201)) << "no line was muted";
    {
        // The engine cannot be run while the page closes. The session's Config must still go from
        // 2 to 0, so the page writes it itself and does not leave it to the engine.
        CEngineAbsent absent;
        Close();
        page.Uninit();
    }
    EXPECT_EQ(0u, registry.ReadDword(kSession, L"Config", 0xDEAD)) << "closing stops the session";
}

TEST_F(MicTestXPPage, AStartWhoseEngineDidNotRunKeepsTheUsersMutesForTheNextWindow)
{
    CWinmmSimHook hook;
    CEngineAbsent absent;
    const CRegApi registry(HKEY_CURRENT_USER);
    // The next window offers a start again (nothing runs the session); the user takes it,
    // or the page goes without.
    for (bool startAgain : {true, false}) {
        // Both rounds leave the first line muted by a start that ran no engine, then open a second
        // window on the same page object.
        SCOPED_TRACE(startAgain ? "started again" : "not started again");
        CPageMicTestXP page;
        ASSERT_NE(nullptr, ShowPage(page, Machine()));
        Click(IDC_MICTEST_MONITOR);
        ASSERT_EQ(1u, MixerValue(L"spk", 0x201));
        // Only the window goes here. Uninit is not called, so the same page can be embedded again.
        Close();

        ASSERT_NE(nullptr, Embed(page, IDD_MIC_TEST_XP)) << "the page's window made again";
        EXPECT_EQ(StringOf(IDS_MICTEST_START), Text(IDC_MICTEST_MONITOR));
        if (startAgain) {
            // The line is at 1 from the first start. This second start must not save that 1 over
            // the user's 0, which is checked just below.
            Click(IDC_MICTEST_MONITOR);
            EXPECT_EQ(1u, MixerValue(L"spk", 0x201));
        }
        EXPECT_EQ(0u, registry.ReadDword(kSavedMutes, L"MicPlayback1", 0xDEAD)) << "the user's own state stays saved";
        EXPECT_EQ(1u, registry.ReadDword(kSavedMutes, L"MicPlayback2", 0xDEAD));
        Close();
        page.Uninit();
        // Both rounds end with the states from before the first start, 0 and 1, whether or not the
        // user started again.
        EXPECT_EQ(0u, MixerValue(L"spk", 0x201)) << "the user's own mute states are back";
        EXPECT_EQ(1u, MixerValue(L"spk", 0x221));
        Finish(page);
    }
}

// A line whose mute cannot be read at the start is neither muted nor saved, so the stop
// leaves it as the user has it; a mute the stop cannot give back makes the stop say so and
// stays saved for the next stop; the stop reads the mutes from where the start saved them.
TEST_F(MicTestXPPage, WhatTheToggleCannotReadOrGiveBackIsLeftAndTheStopSaysSo)
{
    CWinmmSimHook hook;
    CEngineAbsent absent;
    // The failure comes once, before the start or before the first stop. A row with a function
    // fails that winmm call for the given control; a row without one fails the reading of the
    // device's ids. The last three members are the first stop's result and the two lines' mutes
    // after it.
    const struct {
        const char* name;
        bool atStart;
        const wchar_t* function;  // of winmm's view, failing once for control; else GetIds
        DWORD control;
        BOOL stopped;
        DWORD first, last;  // the two lines' mutes after the stop
    } cases[] = {
        {"the last line's mute unread at the start", true, L"mixerGetControlDetailsW", 0x221, TRUE, 0, 1},
        {"the first line's mute refused at the stop", false, L"mixerSetControlDetails", 0x201, FALSE, 1, 1},
        {"the device's ids unread at the stop", false, nullptr, 0, TRUE, 0, 1},
        {"the device's ids unread at the start", true, nullptr, 0, TRUE, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPageMicTestXP page;
        ASSERT_NE(nullptr, ShowPage(page, Machine()));
        // An ASSERT returns from the function it stands in, here the lambda, so a failed injection
        // is recorded and the case goes on.
        auto fail = [&] {
            if (c.function)
                ASSERT_TRUE(WinmmSimInjectFailure(c.function, MMSYSERR_ERROR, 1, int(c.control)));
            else
                ASSERT_TRUE(SimInjectFailure(L"device@dev", 8, E_FAIL, 1));
        };
        // Injected after the page is shown, so that the reads that fill the window cannot use up
        // the single failure.
        if (c.atStart)
            fail();
        Click(IDC_MICTEST_MONITOR);
        if (c.atStart && !c.function) {
            // The mutes have no key of the device to be saved under, where a later stop looks:
            // the lines are left as they are.
            EXPECT_EQ(0u, MixerValue(L"spk", 0x201));
            EXPECT_EQ(L"<absent>", Setting(kSavedMutes, L"MicPlayback1"));
        }
        // The start has run undisturbed by now, so the user's mutes are saved as 0 and 1 and only
        // the stop meets the failure.
        if (!c.atStart)
            fail();
        // In the second case the refused write leaves the first line at 1 and the stop returns
        // FALSE. In the third the ids cannot be read, yet the stop succeeds, because it uses the
        // key the start saved under and does not work it out again.
        EXPECT_EQ(c.stopped, page.StopMonitoring());
        EXPECT_EQ(c.first, MixerValue(L"spk", 0x201));
        EXPECT_EQ(c.last, MixerValue(L"spk", 0x221));
        // After the refused write this is the stop that gives the 0 back. In the other cases it
        // repeats a stop that is already complete, which must succeed and change nothing.
        EXPECT_TRUE(page.StopMonitoring()) << "the next stop";
        EXPECT_EQ(0u, MixerValue(L"spk", 0x201)) << "the user's own mutes are back";
        EXPECT_EQ(1u, MixerValue(L"spk", 0x221));
        Finish(page);
    }
}

TEST_F(MicTestXPPage, StoppingBeforeTheFirstWindowWritesAndLaunchesNothing)
{
    CWinmmSimHook hook;
    CEngineLog log;
    CPageMicTestXP page;
    Prepare(page, Machine());
    // Before its first window the page has nothing to stop. This differs from a stop after a
    // window was shown, which sends the stop sequence even when monitoring is off.
    page.StopMonitoring();
    EXPECT_EQ(L"<absent>", Setting(kEngineKey, L"HostDevice"));
    EXPECT_EQ(L"<absent>", Setting(kEngineKey, L"OutputDevice"));

    // The page's first start is the first launch that the engine's log sees.
    ASSERT_NE(nullptr, Embed(page, IDD_MIC_TEST_XP));
    Click(IDC_MICTEST_MONITOR);
    std::vector<EngineStart> starts = log.StartsOnceSettled(3);
    // Had the early stop launched anything, there would be more than three starts and the first
    // would not be /RegKey.
    ASSERT_EQ(3u, starts.size()) << "no launch before";
    EXPECT_EQ(L"/RegKey", starts[0].arguments);
    Close();
    page.Uninit();
}

// A driver whose names fill their fields without a NUL: the wave devices' product names
// (32 characters, their bracket text running to the end) and the recording mixer's line
// and item names (64 characters), the microphone items the middle one and the last.
std::wstring FullNames()
{
    // 11 characters and 60 digits make 71, more than the 64 of the field, so the names are cut
    // after 53 digits.
    const std::wstring mic1 = L"Microphone " + std::wstring(60, L'1'), mic2 = L"Microphone " + std::wstring(60, L'2');
    // The wave names are cut at 32 characters, inside their brackets. Out [ takes 5, the alphabet
    // 26, and one digit is left, so the key is the alphabet and 1. In [ takes 4, which leaves room
    // for 12. These are the keys in the two product names above, so a reader that went past the
    // field, or wanted the closing bracket, would find no match.
    return L"device dev bus=1 subsys=0x2B playback=\"HD Speakers [ABCDEFGHIJKLMNOPQRSTUVWXYZ1]\"\n"
           L"device mic bus=1 subsys=0x2B playback=\"\" recording=\"Mic In [ABCDEFGHIJKLMNOPQRSTUVWXYZ12]\"\n"
           L"mixer spk name=\"Speakers\" fullnames=1\n"
           L"mixerdest spk playback\n"
           L"mixerctrl spk 0xFFFF0000 name=\"Master Mute\" id=0x001 type=5\n"
           L"mixer rec name=\"Mic In\" fullnames=1\n"
           L"mixerdest rec recording\n"
           L"mixersource rec recording name=\"Line\" id=0x31 component=0x1002 selected=1\n"
           L"mixersource rec recording name=\"" + mic1 + L"\" id=0x32 component=0x1003\n"
           L"mixerctrl rec 0x32 name=\"Mic Volume\" id=0x320 type=0 max=200 value=100\n"
           L"mixersource rec recording name=\"" + mic2 + L"\" id=0x34 component=0x1003\n"
           L"mixerctrl rec 0x34 name=\"Rear Volume\" id=0x340 type=0 max=200 value=50\n"
           L"mixerctrl rec 0xFFFF0001 name=\"Recording Source\" id=0x300 type=9 winmm=mux\n"
           L"waveout spk name=\"Out [ABCDEFGHIJKLMNOPQRSTUVWXYZ1234]\"\n"
           L"wavein rec name=\"In [ABCDEFGHIJKLMNOPQRSTUVWXYZ12345]\"\n";
}

TEST_F(MicTestXPPage, NamesThatFillTheirFieldsAreReadNoFurther)
{
    CWinmmSimHook hook;
    CEngineAbsent absent;
    CPageMicTestXP page;
    ASSERT_NE(nullptr, ShowPage(page, FullNames()));
    // One mixer is opened for playback and one for recording, so 2 means that both names were
    // matched.
    EXPECT_EQ(2, WinmmSimCallCount(L"mixerOpen")) << "both wave devices matched within their 32 characters";
    EXPECT_EQ((L"Microphone " + std::wstring(53, L'1')), Text(IDC_MICTEST_INPUT1_NAME));
    EXPECT_EQ((L"Microphone " + std::wstring(53, L'2')), Text(IDC_MICTEST_INPUT2_NAME));
    // The selector's items are joined to their lines by name, and the names differ only after the
    // first 11 characters. 100 of 200 gives 50 here and 50 of 200 gives 25 below; a comparison
    // that stopped too early would mix the two up.
    EXPECT_EQ(50, SliderPosition(IDC_MICTEST_INPUT1_LEVEL)) << "the line of the item's name";
    EXPECT_EQ(25, SliderPosition(IDC_MICTEST_INPUT2_LEVEL));
    Close();
    page.Uninit();
}

TEST_F(MicTestXPPage, ASelectorClaimingMoreItemsThanSourcesShowsNoInputs)
{
    CWinmmSimHook hook;
    CEngineAbsent absent;
    CPageMicTestXP page;
    // The recording destination has four sources, and the selector claims 2147483647 items. The
    // page has to hold the claim against the sources before it sizes or walks a list by it.
    std::wstring scenario = Machine(L"mux items=0x7FFFFFFF");
    ASSERT_NE(nullptr, ShowPage(page, scenario));
    for (int id : {IDC_MICTEST_INPUT1_NAME, IDC_MICTEST_INPUT1_LEVEL, IDC_MICTEST_INPUT1_SELECT, IDC_MICTEST_INPUT2_NAME,
                   IDC_MICTEST_INPUT2_LEVEL, IDC_MICTEST_INPUT2_SELECT}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(Visible(id));
    }
    EXPECT_EQ(StringOf(IDS_MICTEST_START), Text(IDC_MICTEST_MONITOR)) << "the rest of the page is there";
    Click(IDC_MICTEST_MONITOR);
    // The toggle works on the playback mixer, so an unusable recording selector must not take it
    // away.
    EXPECT_EQ(1u, MixerValue(L"spk", 0x201)) << "the toggle still works";
    Click(IDC_MICTEST_MONITOR);
    EXPECT_EQ(0u, MixerValue(L"spk", 0x201));
    Close();
    page.Uninit();
}

// The playback mixer has four destinations with a microphone line each: the speakers with a
// mute, headphones with a mute, speakers without one and a wave-in with one. The recording
// selector lists one microphone, whose line has no volume control of its own; the line
// input's volume is the mixer's control 0.
const wchar_t kTwoOutputsOneInput[] =
    L"device dev bus=1 subsys=0x2B playback=\"HD Speakers [HDA]\"\n"
    L"device mic bus=1 subsys=0x2B playback=\"\" recording=\"Mic In [HDA]\"\n"
    L"mixer spk name=\"Speakers\"\n"
    L"mixerdest spk playback\n"
    L"mixerctrl spk 0xFFFF0000 name=\"Master Mute\" id=0x001 type=5\n"
    L"mixersource spk playback name=\"Mic\" id=0x20 component=0x1003\n"
    L"mixerctrl spk 0x20 name=\"Mic Mute\" id=0x201 type=5 value=0\n"
    L"mixerdest spk 2 component=5\n"
    L"mixerctrl spk 0xFFFF0002 name=\"Headphones Mute\" id=0x002 type=5\n"
    L"mixersource spk 2 name=\"Mic\" id=0x50 component=0x1003\n"
    L"mixerctrl spk 0x50 name=\"Mic Mute\" id=0x501 type=5 value=0\n"
    L"mixerdest spk 3 component=4\n"
    L"mixersource spk 3 name=\"Mic\" id=0x60 component=0x1003\n"
    L"mixerctrl spk 0x60 name=\"Mic Mute\" id=0x601 type=5 value=0\n"
    L"mixerdest spk 4 component=7\n"
    L"mixerctrl spk 0xFFFF0004 name=\"Capture Mute\" id=0x004 type=5\n"
    L"mixersource spk 4 name=\"Mic\" id=0x70 component=0x1003\n"
    L"mixerctrl spk 0x70 name=\"Mic Mute\" id=0x701 type=5 value=0\n"
    L"mixer rec name=\"Mic In\"\n"
    L"mixerdest rec recording\n"
    L"mixersource rec recording name=\"Line\" id=0x31 component=0x1002 selected=1\n"
    L"mixerctrl rec 0x31 name=\"Line Volume\" id=0 type=0 max=200 value=200\n"
    L"mixersource rec recording name=\"Microphone\" id=0x32 component=0x1003\n"
    L"mixerctrl rec 0xFFFF0001 name=\"Recording Source\" id=0x300 type=9 winmm=mux\n"
    L"waveout spk name=\"Speakers [hda]\"\n"
    L"wavein rec name=\"Microphone In [hda]\"\n";

// Of the four microphone lines only the headphones' one, 0x501, may be muted: theirs is the last
// playback destination that has a mute of its own. The third has none, and the fourth is not a
// playback destination.
TEST_F(MicTestXPPage, MutesTheLastPlaybackDestinationWithAMuteAndWritesNoVolumeAnInputLacks)
{
    CWinmmSimHook hook;
    CEngineAbsent absent;
    CPageMicTestXP page;
    ASSERT_NE(nullptr, ShowPage(page, kTwoOutputsOneInput));
    for (int id : {IDC_MICTEST_INPUT1_NAME, IDC_MICTEST_INPUT1_LEVEL, IDC_MICTEST_INPUT1_SELECT})
        EXPECT_TRUE(Visible(id)) << id;
    for (int id : {IDC_MICTEST_INPUT2_NAME, IDC_MICTEST_INPUT2_LEVEL, IDC_MICTEST_INPUT2_SELECT})
        EXPECT_FALSE(Visible(id)) << id << ": no second microphone";
    EXPECT_EQ(L"Microphone", Text(IDC_MICTEST_INPUT1_NAME));
    EXPECT_EQ(0, SliderPosition(IDC_MICTEST_INPUT1_LEVEL)) << "no volume to read";
    // The input has no volume control, and 0 is the id of a real one here. A page that kept 0 for
    // a missing control would write 50 percent, 100, over the line input's 200.
    Slide(IDC_MICTEST_INPUT1_LEVEL, 50);
    EXPECT_EQ(200u, MixerValue(L"rec", 0)) << "no other control is written in the input's place";

    Click(IDC_MICTEST_MONITOR);
    EXPECT_EQ(1u, MixerValue(L"spk", 0x501)) << "the headphones' microphone line";
    for (DWORD id : {0x201u, 0x601u, 0x701u}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(0u, MixerValue(L"spk", id)) << "not the chosen destination's";
    }
    Click(IDC_MICTEST_MONITOR);
    // This destination has a single microphone line, so the first and the last are one. Its former
    // 0 must come back, not the 1 that the start wrote.
    EXPECT_EQ(0u, MixerValue(L"spk", 0x501));
    Close();
    page.Uninit();
}

// With no CWinmmSimHook in scope the scenario's mixers are out of the page's reach, so it has
// neither inputs to show nor lines to mute. The engine's settings do not depend on winmm and must
// still be written.
TEST_F(MicTestXPPage, WithoutTheHookBothInputsHideAndTheToggleStillDrivesTheEngine)
{
    CEngineAbsent absent;
    CPageMicTestXP page;
    ASSERT_NE(nullptr, ShowPage(page, Machine()));
    for (int id : {IDC_MICTEST_INPUT1_NAME, IDC_MICTEST_INPUT1_LEVEL, IDC_MICTEST_INPUT1_SELECT, IDC_MICTEST_INPUT2_NAME,
                   IDC_MICTEST_INPUT2_LEVEL, IDC_MICTEST_INPUT2_SELECT}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(Visible(id));
    }
    EXPECT_TRUE(Visible(IDC_MICTEST_MONITOR));
    Click(IDC_MICTEST_MONITOR);
    // The engine cannot be run here, so the registry is what shows the toggle at work: the two
    // names and Config 2 after the start, Config 0 after the stop.
    EXPECT_EQ(L"Mic In [HDA]", Setting(kEngineKey, L"HostDevice"));
    EXPECT_EQ(L"HD Speakers [HDA]", Setting(kEngineKey, L"OutputDevice"));
    EXPECT_EQ(2u, CRegApi(HKEY_CURRENT_USER).ReadDword(kSession, L"Config", 0xDEAD));
    Click(IDC_MICTEST_MONITOR);
    EXPECT_EQ(0u, CRegApi(HKEY_CURRENT_USER).ReadDword(kSession, L"Config", 0xDEAD));
    // Given no function name, the count covers the simulator's whole winmm view, and 0 shows that
    // the page really ran without it.
    EXPECT_EQ(0, WinmmSimCallCount(nullptr)) << "Wine's own winmm served the page";
    Close();
    page.Uninit();
}

} // namespace
