// The microphone test on the device's own playback path, embedded in a host window as the
// microphone effects page embeds it: the endpoint mode over the endpoint library's
// stand-in, the mixer mode over the simulated mixer library and winmm view, and the
// monitoring toggle of the configuration without the loop-back, with the redirection
// engine's stand-in.
#include "PageHarness.h"
#include "EngineLog.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "device/moxel/ComRef.h"
#include "host/ModuleValues.h"
#include "host/RegApi.h"
#include "pages/mic/PageMicTest.h"
#include "resources/resource.h"
#include "sim/EngineSim.h"
#include "sim/LibrarySim.h"
#include "sim/MixerSim.h"
#include "tests/device/WinmmTest.h"

namespace {

// Both trees lie under HKEY_CURRENT_USER. ClearSettings deletes them whole, so the Session subkeys
// that the toggle cases read and write go with the engine's key.
const wchar_t kEngineKey[] = L"SOFTWARE\\Norvane Labs\\Norvane Rerouta Engine";
const wchar_t kMixerSettings[] = L"SOFTWARE\\Norvane Labs\\Norvane Leisurix\\Mixer";
// The simulator's ids are the scenario name behind "{sim}.", so "cap" and "spk" in a scenario line
// become these two strings. The epaudio lines and SimSetEndpointAudio address the same endpoint by
// the id.
const wchar_t kCapture[] = L"{sim}.cap";
const wchar_t kRender[] = L"{sim}.spk";

// A USB device with a render endpoint (the host's) and a microphone whose loop-back offers
// the silencer.
const wchar_t kEndpointDevice[] =
    L"device dev bus=0 product=0x1A\n"
    L"endpoint spk device=dev\n"
    L"endpoint cap device=dev flow=capture\n";
// Appending this line to kEndpointDevice chooses the configuration: with it the page shows the
// playback volume and mute (outvolume, outmute) and hides the toggle, without it the toggle
// appears and the slider shows the microphone's own volume.
const wchar_t kLoopback[] = L"feature cap efxloopback offers=silencer\n";

// A PCI sound card "Speakers" and its microphone product "Mic In", each with its mixer: the
// playback mixer has a CD line and the microphone line (type 5), the recording mixer three
// sources on a selector.
const wchar_t kRecordSources[] =
    L"mixersource rec recording name=\"Line\" id=0x31 component=0x1002 selected=1\n"
    L"mixerctrl rec 0x31 name=\"Line Volume\" id=0x310 type=0 max=200 value=50\n"
    L"mixersource rec recording name=\"Microphone\" id=0x32 component=0x1003\n"
    L"mixersource rec recording name=\"Aux\" id=0x33 component=0x1008\n";
// Builds the scenario text for the mixer path; a case overrides just the part it is about. micLine
// replaces the type that marks the microphone line, and productName is what has to match the
// recording mixer's name "Mic In": any other name leaves the product without its own mixer.
std::wstring MixerDevice(const wchar_t* micLine = L"type=5 component=0x1003", const wchar_t* micVolume = L"max=65535 value=32768",
                         const wchar_t* selector = L"mux", const wchar_t* productName = L"Mic In",
                         const wchar_t* recordSources = kRecordSources)
{
    return std::wstring(L"device dev bus=1 subsys=0x2B playback=\"Speakers\"\n"
                        L"device mic bus=1 subsys=0x2B playback=\"\" recording=\"") +
           productName +
           L"\"\n"
           L"mixer spk name=\"Speakers\"\n"
           L"mixerdest spk playback\n"
           L"mixersource spk playback name=\"CD\" id=0x10 type=4\n"
           L"mixerctrl spk 0x10 name=\"CD Volume\" id=0x100 type=0 max=65535 value=1000\n"
           L"mixerctrl spk 0x10 name=\"CD Mute\" id=0x101 type=5 value=0\n"
           L"mixersource spk playback name=\"Mic\" id=0x20 " +
           micLine +
           L"\n"
           L"mixerctrl spk 0x20 name=\"Mic Volume\" id=0x200 type=0 extra=7 " +
           micVolume +
           L"\n"
           L"mixerctrl spk 0x20 name=\"Mic Mute\" id=0x201 type=5 value=0\n"
           L"mixer rec name=\"Mic In\"\n"
           L"mixerdest rec recording\n" +
           recordSources + L"mixerctrl rec 0xFFFF0001 name=\"Recording Source\" id=0x300 type=9 winmm=" + selector +
           L"\n";
}
// The loop-back belongs to the product "mic", not to the host device "dev". Cases about the toggle
// leave this line out.
const wchar_t kMixerLoopback[] = L"feature mic efxloopback offers=pitchshift\n";
// The mixer ids of the two mixers (winmm numbers them as the library does).
const UINT kPlaybackMixerId = 0;
// The ids follow the order of the mixer lines in MixerDevice, "spk" before "rec". Swapping those
// lines would send the writes of WriteControl to the wrong mixer.
const UINT kRecordMixerId = 1;

// Waits until the server has posted everything, leaving the posts in this thread's queue.
void SettleWithoutPumping()
{
    // The wait runs on a second thread, and join blocks this one without a message loop. Messages
    // posted to the page therefore pile up in the queue until the caller pumps, which is what lets
    // a case count how a whole batch is handled.
    std::thread([] { EXPECT_TRUE(SimWaitIdle(5000)); }).join();
}

DWORD MixerValue(const wchar_t* mixer, DWORD id)
{
    // The result of the read is not looked at. A control that is not found leaves 0xDEAD, which no
    // case expects, so the comparison in the caller fails and shows it.
    DWORD value = 0xDEAD;
    MixSimGetControl(mixer, id, &value);
    return value;
}

// A write through winmm, as another program makes it: the values of a control of a mixer
// (one per item for a selector, else one for every channel).
template <class T>
MMRESULT WriteControl(const WinmmApi& winmm, UINT mixerId, DWORD controlId, std::vector<T> values, DWORD items)
{
    // winmm wants the size of one item in cbDetails, not of the whole array, and cMultipleItems 0
    // for a control without items. One channel stands for a uniform setting of all of them. values
    // is taken by value because paDetails is a pointer to writable memory.
    MIXERCONTROLDETAILS details = {};
    details.cbStruct = sizeof(details);
    details.dwControlID = controlId;
    details.cChannels = 1;
    details.cMultipleItems = items;
    details.cbDetails = sizeof(T);
    details.paDetails = values.data();
    // A mixer id, not an open handle, is cast to the object handle type; MIXER_OBJECTF_MIXER tells
    // winmm to read it that way, so this writer opens no mixer and leaves the open-handle count
    // alone.
    return winmm.mixerSetControlDetails(reinterpret_cast<HMIXEROBJ>(UINT_PTR(mixerId)), &details,
                                        MIXER_OBJECTF_MIXER | MIXER_SETCONTROLDETAILSF_VALUE);
}

// Makes text fit for test messages. A null pointer gives an empty string, which the cases without
// a failing function rely on, and a character outside ASCII becomes '?'.
std::string Narrow(const wchar_t* text)
{
    std::string out;
    for (; text && *text; ++text)
        out += *text < 128 ? char(*text) : '?';
    return out;
}

std::wstring SelectedSource(std::initializer_list<const wchar_t*> lines = {L"Line", L"Microphone", L"Aux"})
{
    for (const wchar_t* line : lines) {
        BOOL selected = FALSE;
        if (MixSimIsSelected(L"rec", line, &selected) && selected)
            return line;
    }
    return L"<none>";
}

// The fallback 0xDEAD (57005) is none of the values the cases expect, 65535 for "no recording
// source" included, so a missing value cannot pass for a saved one.
DWORD SettingDword(const std::wstring& key, const wchar_t* name)
{
    return CRegApi(HKEY_CURRENT_USER).ReadDword(key.c_str(), name, 0xDEAD);
}

// A failed read and a missing value both come back as "<absent>", which keeps them apart from a
// value that exists but is empty.
std::wstring SettingText(const wchar_t* key, const wchar_t* name)
{
    wchar_t text[260] = {};
    return CRegApi(HKEY_CURRENT_USER).ReadString(key, name, L"<absent>", text, sizeof(text)) ? text : L"<absent>";
}

// -1 lies outside the range of volumes and of the mute's 0 and 1, so a key that could not be read
// fails the comparison.
float Audio(const wchar_t* key)
{
    float value = -1.0f;
    SimGetEndpointAudio(kCapture, key, &value);
    return value;
}

// Fixture for both paths of the page. It counts the simulators' live handles and callbacks before
// a test and compares them afterwards, so a test that passes its own checks still fails when the
// page leaks. The test bodies pick the path with ShowEndpointPage or ShowMixerPage, and loops over
// several cases end each round with Finish.
class MicTestPage : public PageTest {
protected:
    void SetUp() override
    {
        // The base class sets up first, then the counts are taken, before any page exists. They
        // are baselines to compare with, not zero. The settings are also cleared here because a
        // run that was broken off may have left keys in the registry.
        PageTest::SetUp();
        ClearSettings();
        m_endpointHandles = SimEndpointHandles();
        m_endpointCallbacks = SimEndpointCallbacks();
        m_mixers = WinmmSimOpenHandles();
        m_libraryHandles = MixSimLiveHandles();
    }
    void TearDown() override
    {
        // The order matters: the window is closed and the target reference given back before the
        // counts are compared, else the fixture's own reference could count as a leak. The page
        // object is a local of the test body and is already destroyed here. Tests that closed the
        // window themselves reach Close a second time.
        Close();
        m_target.Reset();
        EXPECT_EQ(m_endpointHandles, SimEndpointHandles()) << "the page closed its handles";
        EXPECT_EQ(m_endpointCallbacks, SimEndpointCallbacks()) << "the page unregistered its callbacks";
        EXPECT_EQ(m_mixers, WinmmSimOpenHandles()) << "the page closed its mixers";
        EXPECT_EQ(m_libraryHandles, MixSimLiveHandles()) << "the page gave its library handles back";
        // GetModuleHandleW takes no reference, so the check itself does not keep the library
        // loaded; null means that no reference to it is left in the process.
        EXPECT_EQ(nullptr, GetModuleHandleW(L"sndctlu.dll")) << "the mixer library is unloaded";
        ClearSettings();
        PageTest::TearDown();
    }

    static void ClearSettings()
    {
        CRegApi(HKEY_CURRENT_USER).DeleteKeyTree(kEngineKey);
        CRegApi(HKEY_CURRENT_USER).DeleteKeyTree(kMixerSettings);
    }

    // The page on the endpoint path: the capture endpoint "cap" is the microphone, the
    // render endpoint "spk" the host's.
    // A call of the library named failing answers 5 once, doing nothing.
    HWND ShowEndpointPage(CPageMicTest& page, const std::wstring& scenario, const wchar_t* failing = nullptr)
    {
        // Device comes first because it loads the scenario and provides the m_endpoint passed on
        // below.
        Device(scenario.c_str(), L"dev", L"spk");
        if (failing) {
            // The failure is armed after the scenario is loaded and before the page is embedded,
            // so that it hits the page's first read of the volume or mute.
            EXPECT_TRUE(SimInjectFailure(failing, -1, 5, 1));
        }
        // m_target holds the reference behind the raw pointer given to the page. Finish and
        // TearDown reset it after Close, so it outlives the window. Devices, ids and endpoints are
        // all set before Embed, since the page reads its first values while it is being shown.
        m_target = CComRef<IUnknown>(SimGetEndpoint(L"cap"));
        page.SetDevices(nullptr, m_target.get());
        page.SetEndpointIds(kRender, kCapture);
        page.SetEndpoints(nullptr, m_endpoint);
        return Embed(page, IDD_MIC_TEST);
    }
    // The page on the device path: the product "mic" is the microphone, the device "dev"
    // the host's.
    HWND ShowMixerPage(CPageMicTest& page, const std::wstring& scenario)
    {
        // The mirror image of the endpoint path: no render endpoint, empty ids, and null where the
        // other path passes its endpoints. Passing both kinds would blur which path a case
        // exercises.
        Device(scenario.c_str(), L"dev", nullptr);
        m_target = CComRef<IUnknown>(SimGetDevice(L"mic"));
        page.SetDevices(m_target.get(), nullptr);
        page.SetEndpointIds(L"", L"");
        page.SetEndpoints(m_device, nullptr);
        return Embed(page, IDD_MIC_TEST);
    }
    // The effects page's teardown, and a fresh simulator for the next case.
    void Finish(CPageMicTest& page)
    {
        // TearDown runs once per test, so a loop needs this after each case. References of the
        // page, the fixture and the host are given back before SimReset, whose success is
        // asserted. A failing ASSERT here leaves just this helper, and the calling loop goes on.
        Close();
        page.Uninit();
        m_target.Reset();
        ReleaseHost();
        ASSERT_TRUE(SimReset());
        ClearSettings();
    }

    // Another program changes the microphone's volume and mute (keys of SimSetEndpointAudio),
    // and the page hears of it.
    static void ChangeElsewhere(const wchar_t* volumeKey, float volume, const wchar_t* muteKey, float mute)
    {
        // Both values are set before Settle, so the page has dealt with both changes when the
        // caller looks. An ASSERT that fails here returns from the helper, not from the test.
        ASSERT_TRUE(SimSetEndpointAudio(kCapture, volumeKey, volume));
        ASSERT_TRUE(SimSetEndpointAudio(kCapture, muteKey, mute));
        Settle();
    }

    // "PCI2b" comes from the scenario of MixerDevice: bus=1 gives the tag PCI and subsys=0x2B its
    // lower-case hex digits. TheMixerSettingsKeyCarriesTheBusTag covers the other buses.
    std::wstring MixerKey() const { return std::wstring(kMixerSettings) + L"\\PCI2b"; }

    CComRef<IUnknown> m_target;

private:
    // Baselines taken in SetUp and compared in TearDown; nothing in between writes them.
    LONG m_endpointHandles = 0;
    LONG m_endpointCallbacks = 0;
    LONG m_mixers = 0;
    LONG m_libraryHandles = 0;
};

// ---- Endpoint mode ----

TEST_F(MicTestPage, EndpointModeShowsThePlaybackOfTheCaptureEndpoint)
{
    // The position is the volume times 100, rounded to the nearest: 0.495 gives 49.5 and shows 50,
    // 0.494 gives 49.4 and shows 49. In the last two cases one read fails and the other still
    // counts: the mute is shown beside 0 %, and 70 % beside a box that stays unchecked although
    // outmute is 1.
    const struct {
        const wchar_t* audio;
        const wchar_t* failing;  // a read that fails
        int position;
        bool muted;
    } cases[] = {
        {L"outvolume=0.495 outmute=0", nullptr, 50, false},
        {L"outvolume=0.494 outmute=1", nullptr, 49, true},
        {L"outvolume=1 outmute=0", nullptr, 100, false},
        // A failed read shows 0 % and leaves the check box as it is.
        {L"outvolume=0.7 outmute=1", L"QZGetMasterVolumeForTheOutputVolumeOfAudioInputEndpoint", 0, true},
        {L"outvolume=0.7 outmute=1", L"QZGetMuteForTheOutputVolumeOfAudioInputEndpoint", 70, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << Narrow(c.audio) << " " << Narrow(c.failing));
        // A new page for each case: the box must start unchecked, or the case with the failed mute
        // read would see the state of the case before.
        CPageMicTest page;
        ASSERT_NE(nullptr, ShowEndpointPage(page, std::wstring(kEndpointDevice) + kLoopback +
                                                      L"epaudio {sim}.cap " + c.audio + L"\n", c.failing));
        EXPECT_EQ(c.position, SliderPosition(IDC_MICTEST_VOLUME));
        EXPECT_EQ(c.muted, Checked(IDC_MICTEST_MUTE));
        EXPECT_TRUE(Visible(IDC_MICTEST_MUTE));
        EXPECT_FALSE(Visible(IDC_MICTEST_MONITOR)) << "no toggle with the loop-back";
        Finish(page);
    }
}

TEST_F(MicTestPage, EndpointModeKnowsItsOwnChangesAndFollowsOtherPrograms)
{
    // Taken before the page is shown, so the page's share is the difference: two handles and two
    // callbacks, one pair for the volume and one for the mute.
    const LONG handles = SimEndpointHandles(), callbacks = SimEndpointCallbacks();
    CPageMicTest page;
    ASSERT_NE(nullptr, ShowEndpointPage(page, std::wstring(kEndpointDevice) + kLoopback + L"epaudio {sim}.cap outvolume=0.5\n"));
    EXPECT_EQ(handles + 2, SimEndpointHandles()) << "the playback volume and mute are open";
    EXPECT_EQ(callbacks + 2, SimEndpointCallbacks()) << "a callback for each part";

    // Clearing the log here drops the reads made while the page was shown; what is counted below
    // comes from the slider alone.
    SimClearCallLog();
    Slide(IDC_MICTEST_VOLUME, 30);
    EXPECT_EQ(0.3f, Audio(L"outvolume"));
    // The log prints the float 0.3f with nine significant digits, hence 0.300000012. The id behind
    // it is the event context by which a callback can recognise a change as the page's own; the
    // mute is written with a different one.
    EXPECT_NE(std::wstring::npos, CallLog().find(L",1,0.300000012,{1A457C1F-BE34-4F63-9702-A30056964AA0}) = 0x00000000"))
        << "written with the volume's context\n" << Narrow(CallLog().c_str());
    Settle();
    // Settle has delivered whatever was pending, so a count of 0 means that the volume was not
    // read again. The mute below behaves differently: its own change leads to exactly one read.
    EXPECT_EQ(0, LogCount(L"QZGetMasterVolumeForTheOutputVolumeOfAudioInputEndpoint("))
        << "its own volume change is not reported to the page";
    EXPECT_EQ(30, SliderPosition(IDC_MICTEST_VOLUME));

    SimClearCallLog();
    Click(IDC_MICTEST_MUTE);
    EXPECT_EQ(1.0f, Audio(L"outmute"));
    EXPECT_NE(std::wstring::npos, CallLog().find(L",1,{AFC427B7-446E-4216-BA3F-A17775D64CA2}) = 0x00000000"))
        << "written with the mute's context\n" << Narrow(CallLog().c_str());
    Settle();
    EXPECT_EQ(1, LogCount(L"QZGetMuteForTheOutputVolumeOfAudioInputEndpoint(")) << "its own mute comes back and is read";
    EXPECT_TRUE(Checked(IDC_MICTEST_MUTE));

    ChangeElsewhere(L"outvolume", 0.8f, L"outmute", 0.0f);
    EXPECT_EQ(80, SliderPosition(IDC_MICTEST_VOLUME)) << "another program's change";
    EXPECT_FALSE(Checked(IDC_MICTEST_MUTE));

    // The page has to be closed and uninitialised before the counts are compared. The volume
    // change that follows would call into the page if a callback were still registered.
    Close();
    page.Uninit();
    EXPECT_EQ(handles, SimEndpointHandles());
    EXPECT_EQ(callbacks, SimEndpointCallbacks());
    ASSERT_TRUE(SimSetEndpointAudio(kCapture, L"outvolume", 0.1f)) << "a change after Uninit reaches nobody";
    Settle();
}

// ---- Mixer mode ----

TEST_F(MicTestPage, MixerModeScalesTheMicrophoneLineOfThePlaybackMixer)
{
    CWinmmSimHook hook;
    const struct {
        const char* name;
        const wchar_t* volume;
        int position;
        DWORD written;  // by the slider at 50
        const wchar_t* selector;
    } cases[] = {
        {"half of 65535", L"max=65535 value=32768", 50, 32767, L"mux"},
        {"a library maximum of 0 has no percentage", L"max=0 value=5", 0, 0, L"mux"},
        {"a recording selector that claims more items than its sources is passed over", L"max=65535 value=32768",
         50, 32767, L"mux items=0x7FFFFFFF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPageMicTest page;
        ASSERT_NE(nullptr,
                  ShowMixerPage(page, MixerDevice(L"type=5 component=0x1003", c.volume, c.selector) + kMixerLoopback));
        EXPECT_EQ(c.position, SliderPosition(IDC_MICTEST_VOLUME));
        EXPECT_FALSE(Checked(IDC_MICTEST_MUTE));
        EXPECT_FALSE(Visible(IDC_MICTEST_MONITOR));
        Slide(IDC_MICTEST_VOLUME, 50);
        EXPECT_EQ(c.written, MixerValue(L"spk", 0x200));
        Click(IDC_MICTEST_MUTE);
        EXPECT_EQ(1u, MixerValue(L"spk", 0x201));
        EXPECT_EQ(1000u, MixerValue(L"spk", 0x100)) << "the CD line stays";
        Finish(page);
    }
}

TEST_F(MicTestPage, QueuedMixerNoticesAreHandledOncePerControl)
{
    CWinmmSimHook hook;
    CPageMicTest page;
    ASSERT_NE(nullptr, ShowMixerPage(page, MixerDevice() + kMixerLoopback));
    ASSERT_EQ(50, SliderPosition(IDC_MICTEST_VOLUME));

    // Three equal writes queue three notices for one control, and the mute adds one for another.
    // 16384 of 65535 is the 25 % expected below.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(MixSimSetControl(L"spk", 0x200, 16384));
    ASSERT_TRUE(MixSimSetControl(L"spk", 0x201, 1));
    // All four notices must be queued before the first is handled. With Settle here they could be
    // handled one by one as they arrive, and the number of callbacks would depend on timing.
    SettleWithoutPumping();
    // Counted after the page is shown, so callbacks from its opening do not enter the sum.
    const int before = MixSimCallCount(L"MxCtrlCallback");
    Pump();
    EXPECT_EQ(before + 2, MixSimCallCount(L"MxCtrlCallback")) << "one for the volume's three notices, one for the mute's";
    EXPECT_EQ(25, SliderPosition(IDC_MICTEST_VOLUME));
    EXPECT_TRUE(Checked(IDC_MICTEST_MUTE));

    // Another program changes the line through winmm.
    ASSERT_EQ(MMSYSERR_NOERROR, WriteControl(hook.api(), kPlaybackMixerId, 0x200,
                                             std::vector<MIXERCONTROLDETAILS_UNSIGNED>{{65535}}, 0));
    Settle();
    EXPECT_EQ(100, SliderPosition(IDC_MICTEST_VOLUME));
    Close();
    page.Uninit();
}

// No CWinmmSimHook here, so the simulated winmm functions must stay uncalled while slider and mute
// still reach the mixer. The slider's 20 gives 20 * 65535 / 100 = 13107 without a remainder.
TEST_F(MicTestPage, WithoutTheWinmmHookLevelAndMuteStillGoThroughTheLibrary)
{
    CPageMicTest page;
    ASSERT_NE(nullptr, ShowMixerPage(page, MixerDevice() + kMixerLoopback));
    EXPECT_EQ(50, SliderPosition(IDC_MICTEST_VOLUME));
    Slide(IDC_MICTEST_VOLUME, 20);
    EXPECT_EQ(13107u, MixerValue(L"spk", 0x200));
    Click(IDC_MICTEST_MUTE);
    EXPECT_EQ(1u, MixerValue(L"spk", 0x201));
    EXPECT_EQ(0, WinmmSimCallCount(nullptr)) << "winmm's own functions served the page";
    Close();
    page.Uninit();
}

TEST_F(MicTestPage, WithoutAMicrophoneLineNoOtherLineIsTouched)
{
    CWinmmSimHook hook;
    CPageMicTest page;
    // With type=4 the line "Mic" has the same type as "CD", so no line of type 5 is left. Slider
    // and check box then have no target: both lines must keep their starting values, 1000 and
    // 32768 for the volumes and 0 for the mutes.
    ASSERT_NE(nullptr, ShowMixerPage(page, MixerDevice(L"type=4") + kMixerLoopback));
    EXPECT_EQ(0, SliderPosition(IDC_MICTEST_VOLUME));
    Slide(IDC_MICTEST_VOLUME, 60);
    Click(IDC_MICTEST_MUTE);
    EXPECT_EQ(1000u, MixerValue(L"spk", 0x100)) << "the first line's volume";
    EXPECT_EQ(0u, MixerValue(L"spk", 0x101)) << "the first line's mute";
    EXPECT_EQ(32768u, MixerValue(L"spk", 0x200));
    EXPECT_EQ(0u, MixerValue(L"spk", 0x201));
    Close();
    page.Uninit();
}

// ---- The toggle, without the loop-back ----

TEST_F(MicTestPage, MixerToggleMutesTheMicrophoneSelectsItAndRunsTheEngine)
{
    // Follows one round of monitoring: start saves the microphone's mute and the recording source,
    // mutes the playback, selects the microphone, writes the engine's session and launches the
    // engine; stop undoes this from the saved values. The cases cover both kinds of recording
    // selector and both former mute states, since a state of 1 must stay muted after the stop.
    CWinmmSimHook hook;
    const struct {
        const wchar_t* selector;
        DWORD micMuted;  // the microphone's playback before monitoring
    } cases[] = {{L"mux", 0}, {L"mixer", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "selector " << Narrow(c.selector) << ", muted " << c.micMuted);
        CEngineLog log;
        // The engines stay until the end: the page does not wait for them.
        ASSERT_TRUE(SimSetEngineDelay(60000));
        CPageMicTest page;
        ASSERT_NE(nullptr, ShowMixerPage(page, MixerDevice(L"type=5 component=0x1003", L"max=65535 value=32768", c.selector)));
        // MixerDevice always starts the microphone unmuted, so the former state of the case is set
        // here, before the click that saves it.
        ASSERT_TRUE(MixSimSetControl(L"spk", 0x201, c.micMuted));
        Settle();
        EXPECT_TRUE(Visible(IDC_MICTEST_MONITOR));
        EXPECT_FALSE(Visible(IDC_MICTEST_MUTE));
        EXPECT_EQ(StringOf(IDS_MICTEST_START), Text(IDC_MICTEST_MONITOR));
        // Line Volume starts at 50 of a maximum of 200, hence 25; the 100 written below makes it
        // 50. Without the loop-back the slider follows the recording mixer, not the microphone
        // line of the playback mixer.
        EXPECT_EQ(25, SliderPosition(IDC_MICTEST_VOLUME)) << "the level of the first recording source";
        ASSERT_TRUE(MixSimSetControl(L"rec", 0x310, 100));
        Settle();
        EXPECT_EQ(50, SliderPosition(IDC_MICTEST_VOLUME)) << "the record mixer's notice";

        Click(IDC_MICTEST_MONITOR);
        EXPECT_EQ(StringOf(IDS_MICTEST_STOP), Text(IDC_MICTEST_MONITOR));
        EXPECT_EQ(c.micMuted, SettingDword(MixerKey(), L"MicPlayback")) << "the microphone's playback before";
        EXPECT_EQ(1u, MixerValue(L"spk", 0x201)) << "is muted while monitoring";
        // The index counts the sources in the order of kRecordSources: Line is 0, Microphone 1,
        // Aux 2.
        EXPECT_EQ(0u, SettingDword(MixerKey(), L"MicRecordIndex")) << "the Line was the recording source";
        EXPECT_EQ(L"Microphone", SelectedSource());
        EXPECT_EQ(L"Mic In", SettingText(kEngineKey, L"HostDevice"));
        EXPECT_EQ(L"Speakers", SettingText(kEngineKey, L"OutputDevice"));
        EXPECT_EQ(2u, SettingDword(std::wstring(kEngineKey) + L"\\Session\\Mic In", L"Config"));
        // The log adds up over the whole case: these are the first three starts, and the five
        // awaited after the stop contain them again, so that entries 3 and 4 belong to the stop.
        std::vector<EngineStart> starts = log.WaitFor(3);
        ASSERT_EQ(3u, starts.size());
        const wchar_t* const startArguments[] = {L"/RegKey", L"", L"/Config"};
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(startArguments[i], starts[i].arguments) << "start " << i;
            // Paths on Windows do not depend on case, so the program is compared without regard to
            // it.
            EXPECT_EQ(0, _wcsicmp(ModuleFolderFile(L"QZRRX2.exe").c_str(), starts[i].program.c_str()))
                << Narrow(starts[i].program.c_str());
            // The arguments carry neither names nor mode, yet the very first start already shows
            // host, output and config 2. The settings must therefore be written before the first
            // launch. The stop keeps the same order: its two starts see config 0.
            EXPECT_EQ(L"Mic In", starts[i].host);
            EXPECT_EQ(L"Speakers", starts[i].output);
            EXPECT_EQ(L"2", starts[i].config);
            EXPECT_TRUE(CEngineLog::Running(starts[i].pid)) << "start " << i << " still runs";
        }

        Click(IDC_MICTEST_MONITOR);
        EXPECT_EQ(StringOf(IDS_MICTEST_START), Text(IDC_MICTEST_MONITOR));
        // In the second case this is 1: stopping writes the saved state back and does not simply
        // unmute.
        EXPECT_EQ(c.micMuted, MixerValue(L"spk", 0x201)) << "the former mute state is back";
        EXPECT_EQ(L"Line", SelectedSource()) << "the former recording source is back";
        EXPECT_EQ(0u, SettingDword(std::wstring(kEngineKey) + L"\\Session\\Mic In", L"Config"));
        starts = log.WaitFor(5);
        ASSERT_EQ(5u, starts.size());
        EXPECT_EQ(L"/UnRegKey", starts[3].arguments);
        EXPECT_EQ(L"/u", starts[4].arguments);
        EXPECT_EQ(L"0", starts[3].config);
        EXPECT_EQ(L"0", starts[4].config);
        Finish(page);
    }
}

TEST_F(MicTestPage, WithoutTheEngineTheSessionIsWrittenAndNothingStarts)
{
    CWinmmSimHook hook;
    CEngineLog log;
    CPageMicTest page;
    ASSERT_NE(nullptr, ShowMixerPage(page, MixerDevice()));
    {
        CEngineAbsent absent;
        Click(IDC_MICTEST_MONITOR);
        EXPECT_EQ(2u, SettingDword(std::wstring(kEngineKey) + L"\\Session\\Mic In", L"Config"));
        EXPECT_EQ(L"Mic In", SettingText(kEngineKey, L"HostDevice"));
        // Meanwhile the user records from another source: it stays when monitoring stops.
        ASSERT_EQ(MMSYSERR_NOERROR, WriteControl(hook.api(), kRecordMixerId, 0x300,
                                                 std::vector<MIXERCONTROLDETAILS_BOOLEAN>{{0}, {0}, {1}}, 3));
        ASSERT_EQ(L"Aux", SelectedSource());
        Click(IDC_MICTEST_MONITOR);
        EXPECT_EQ(0u, SettingDword(std::wstring(kEngineKey) + L"\\Session\\Mic In", L"Config"));
        EXPECT_EQ(L"Aux", SelectedSource());
    }
    // With the engine there again, the next start is the first the log sees.
    Click(IDC_MICTEST_MONITOR);
    std::vector<EngineStart> starts = log.StartsOnceSettled(3);
    ASSERT_EQ(3u, starts.size()) << "no start of the engine before";
    EXPECT_EQ(L"/RegKey", starts[0].arguments);
    Click(IDC_MICTEST_MONITOR);
    EXPECT_EQ(5u, log.WaitFor(5).size());
    Close();
    page.Uninit();
}

TEST_F(MicTestPage, AProductWithoutItsMixerOpensNoOtherDevicesMixer)
{
    CWinmmSimHook hook;
    CEngineAbsent absent;
    CPageMicTest page;
    ASSERT_NE(nullptr, ShowMixerPage(page, MixerDevice(L"type=5 component=0x1003", L"max=65535 value=32768", L"mux",
                                                       L"Webcam Mic")));
    // The product is called "Webcam Mic", and no mixer has that name. The recording mixer "Mic In"
    // must not be opened as a substitute: monitoring would otherwise switch the source of an
    // unrelated device.
    EXPECT_EQ(1, WinmmSimCallCount(L"mixerOpen")) << "only the playback mixer";
    Click(IDC_MICTEST_MONITOR);
    EXPECT_EQ(L"Line", SelectedSource()) << "another device's recording source stays";
    // 65535 is saved in place of an index when there is no recording source to come back to, and
    // the stop then changes nothing. 0 could not serve for this, as it is the index of the first
    // source.
    EXPECT_EQ(65535u, SettingDword(MixerKey(), L"MicRecordIndex"));
    Click(IDC_MICTEST_MONITOR);
    EXPECT_EQ(L"Line", SelectedSource());
    Close();
    page.Uninit();
}

TEST_F(MicTestPage, MonitoringRecordsFromTheMicrophoneLineElseFromOneNamedSo)
{
    CWinmmSimHook hook;
    CEngineAbsent absent;
    // The component type 0x1003 goes before the name: in the first case "Mic" wins although a
    // later source is called "Microphone". The name, compared without regard to case, counts when
    // no source has that type. savedIndex is the position of Line, the source before monitoring: 0
    // in the first case, 1 in the second, 65535 where nothing is switched.
    const struct {
        const char* name;
        const wchar_t* sources;
        const wchar_t* selected;  // while monitoring
        DWORD savedIndex;
    } cases[] = {
        {"the microphone line, before a line of the name",
         L"mixersource rec recording name=\"Line\" component=0x1002 selected=1\n"
         L"mixersource rec recording name=\"Mic\" component=0x1003\n"
         L"mixersource rec recording name=\"Microphone\"\n",
         L"Mic", 0},
        {"without a microphone line, the name in any case",
         L"mixersource rec recording name=\"Aux\" component=0x1008\n"
         L"mixersource rec recording name=\"Line\" component=0x1002 selected=1\n"
         L"mixersource rec recording name=\"MICROPHONE\"\n",
         L"MICROPHONE", 1},
        {"neither: the recording source stays",
         L"mixersource rec recording name=\"Line\" component=0x1002 selected=1\n"
         L"mixersource rec recording name=\"Aux\" component=0x1008\n",
         L"Line", 65535},
    };
    const auto selected = [] { return SelectedSource({L"Line", L"Mic", L"MICROPHONE", L"Microphone", L"Aux"}); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPageMicTest page;
        ASSERT_NE(nullptr, ShowMixerPage(page, MixerDevice(L"type=5 component=0x1003", L"max=65535 value=32768", L"mux",
                                                           L"Mic In", c.sources)));
        Click(IDC_MICTEST_MONITOR);
        EXPECT_EQ(c.selected, selected());
        EXPECT_EQ(c.savedIndex, SettingDword(MixerKey(), L"MicRecordIndex"));
        Click(IDC_MICTEST_MONITOR);
        // Line is the starting source of all three cases, so the same check holds after the
        // restore and where nothing was switched.
        EXPECT_EQ(L"Line", selected());
        Finish(page);
    }
}

TEST_F(MicTestPage, MixerToggleCaptionFollowsTheEngineSession)
{
    const std::wstring session = std::wstring(kEngineKey) + L"\\Session\\Mic In";
    // The session counts as running when StartUp is set and Config is 2; a missing StartUp has the
    // same effect as 0. The first case meets both conditions, and the other three break one of
    // them.
    const struct {
        const char* name;
        DWORD startUp;  // 0xFFFFFFFF: absent
        DWORD config;
        bool monitoring;
    } cases[] = {
        {"a running session", 1, 2, true},
        {"no start-up value", 0xFFFFFFFF, 2, false},
        {"start-up 0", 0, 2, false},
        {"a stopped session", 1, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CWinmmSimHook hook;
        if (c.startUp != 0xFFFFFFFF) {
            // Both values are written before the page is shown, since its first caption is taken
            // from them.
            ASSERT_TRUE(CRegApi(HKEY_CURRENT_USER).WriteDword(kEngineKey, L"StartUp", c.startUp));
        }
        ASSERT_TRUE(CRegApi(HKEY_CURRENT_USER).WriteDword(session.c_str(), L"Config", c.config));
        CPageMicTest page;
        ASSERT_NE(nullptr, ShowMixerPage(page, MixerDevice()));
        EXPECT_EQ(StringOf(c.monitoring ? IDS_MICTEST_STOP : IDS_MICTEST_START), Text(IDC_MICTEST_MONITOR));
        // The session changes elsewhere; the status message makes the page look again.
        ASSERT_TRUE(CRegApi(HKEY_CURRENT_USER).WriteDword(session.c_str(), L"Config", c.monitoring ? 0 : 2));
        ASSERT_TRUE(CRegApi(HKEY_CURRENT_USER).WriteDword(kEngineKey, L"StartUp", 1));
        // SendMessageW returns after the page has handled the message, so the caption can be
        // checked at once without Settle.
        SendMessageW(m_page, CPageMicTest::s_uMonitorStatusMsg, 0, 0);
        EXPECT_EQ(StringOf(c.monitoring ? IDS_MICTEST_START : IDS_MICTEST_STOP), Text(IDC_MICTEST_MONITOR));
        {
            // Uninit stops what the page believes runs; here, without starting the engine.
            CEngineAbsent absent;
            // Three of the cases end with a session the page believes is running, and Uninit must
            // write Config 0 for them; in the first it is 0 already. Finish closes and
            // uninitialises the page once more, so both calls have to bear repeating.
            Close();
            page.Uninit();
            EXPECT_EQ(0u, SettingDword(session, L"Config"));
            Finish(page);
        }
    }
}

TEST_F(MicTestPage, EndpointToggleMonitorsTheMicrophoneThroughTheHostsEndpoint)
{
    CPageMicTest page;
    ASSERT_NE(nullptr, ShowEndpointPage(page, std::wstring(kEndpointDevice) +
                                                  L"epaudio {sim}.cap volume=0.25 mute=1 outmute=0\n"));
    // The host's device has bus=0 and product=0x1A, which makes the tag "USB1a".
    const std::wstring key = std::wstring(kMixerSettings) + L"\\USB1a";
    EXPECT_EQ(25, SliderPosition(IDC_MICTEST_VOLUME)) << "the microphone's own volume";
    EXPECT_TRUE(Checked(IDC_MICTEST_MUTE));
    EXPECT_TRUE(Visible(IDC_MICTEST_MONITOR));
    EXPECT_EQ(StringOf(IDS_MICTEST_START), Text(IDC_MICTEST_MONITOR));

    Click(IDC_MICTEST_MONITOR);
    EXPECT_EQ(StringOf(IDS_MICTEST_STOP), Text(IDC_MICTEST_MONITOR));
    // The saved value is the playback mute (outmute, 0 here), not the microphone's own mute, which
    // is 1 in this scenario. The stop brings outmute back to 0 from it.
    EXPECT_EQ(0u, SettingDword(key, L"MicPlayback"));
    EXPECT_EQ(1.0f, Audio(L"outmute")) << "the microphone's playback is muted while monitoring";
    EXPECT_TRUE(SimInputMonitorActive(kCapture, kRender));
    EXPECT_EQ(1, LogCount(L"QZStartGlobalMonitorAudioInputEndpoint({sim}.cap,{sim}.spk,0xFFFFFFFF) = 0x00000000"));
    EXPECT_EQ(L"<absent>", SettingText(kEngineKey, L"HostDevice")) << "no engine on the endpoint path";

    Click(IDC_MICTEST_MONITOR);
    EXPECT_EQ(StringOf(IDS_MICTEST_START), Text(IDC_MICTEST_MONITOR));
    EXPECT_EQ(0.0f, Audio(L"outmute"));
    EXPECT_FALSE(SimInputMonitorActive(kCapture, kRender));

    // Another program starts the monitoring; the page looks again when told.
    ASSERT_EQ(0u, QZStartGlobalMonitorAudioInputEndpoint(kCapture, kRender, 0));
    SendMessageW(m_page, CPageMicTest::s_uMonitorStatusMsg, 0, 0);
    EXPECT_EQ(StringOf(IDS_MICTEST_STOP), Text(IDC_MICTEST_MONITOR));

    // The keys are "volume" and "mute", without "out": in this configuration the slider and check
    // box follow the microphone itself, while outmute is used by the toggle.
    ChangeElsewhere(L"volume", 0.6f, L"mute", 0.0f);
    EXPECT_EQ(60, SliderPosition(IDC_MICTEST_VOLUME)) << "the volume callback";
    EXPECT_FALSE(Checked(IDC_MICTEST_MUTE));

    Close();
    page.Uninit();
    // This monitoring was started by the direct call above, not by a click. The status message
    // made the page take it as running, so Uninit ends it too.
    EXPECT_FALSE(SimInputMonitorActive(kCapture, kRender)) << "Uninit stops the monitoring it believes runs";
}

TEST_F(MicTestPage, AFailedEndpointStartGivesTheOutputItsMuteBack)
{
    // Both former mutes are needed: with 1 alone, a page that left the output muted after the
    // failed start would go unnoticed.
    for (const wchar_t* mute : {L"0", L"1"}) {
        SCOPED_TRACE(testing::Message() << "output mute " << Narrow(mute));
        const float before = mute[0] == L'1' ? 1.0f : 0.0f;
        CPageMicTest page;
        ASSERT_NE(nullptr,
                  ShowEndpointPage(page, std::wstring(kEndpointDevice) + L"epaudio {sim}.cap outmute=" + mute + L"\n"));
        // The failure holds for one call, so the first click fails and the next one gets through.
        ASSERT_TRUE(SimInjectFailure(L"QZStartGlobalMonitorAudioInputEndpoint", -1, 5, 1));
        Click(IDC_MICTEST_MONITOR);
        EXPECT_FALSE(SimInputMonitorActive(kCapture, kRender));
        EXPECT_EQ(StringOf(IDS_MICTEST_START), Text(IDC_MICTEST_MONITOR)) << "the caption is read back";
        EXPECT_EQ(before, Audio(L"outmute")) << "a start that failed leaves the output as it was";
        // A status notice meanwhile changes nothing of that.
        SendMessageW(m_page, CPageMicTest::s_uMonitorStatusMsg, 0, 0);
        EXPECT_EQ(StringOf(IDS_MICTEST_START), Text(IDC_MICTEST_MONITOR));

        // If the page had taken the failed click for a start, this click would be a stop and
        // nothing would be monitored.
        Click(IDC_MICTEST_MONITOR);
        EXPECT_TRUE(SimInputMonitorActive(kCapture, kRender)) << "the next click starts, as the caption said";
        EXPECT_EQ(1.0f, Audio(L"outmute"));
        Click(IDC_MICTEST_MONITOR);
        EXPECT_FALSE(SimInputMonitorActive(kCapture, kRender));
        // Had the failed start left the output muted, the second start would have saved 1 as the
        // former state, and the case with 0 would end muted.
        EXPECT_EQ(before, Audio(L"outmute")) << "stopping gives back the mute it had before both starts";
        Finish(page);
    }
}

// The library may keep the registrations whose unregister it refused and call them after
// the page is gone: nothing then reaches the gone page.
TEST_F(MicTestPage, ACallbackTheLibraryKeptReachesNoPageThatIsGone)
{
    CMessageCounter posts(CPageMicTest::WM_MICTEST_CONTROL);
    {
        CPageInStorage<CPageMicTest> page;
        ASSERT_NE(nullptr, ShowEndpointPage(*page, std::wstring(kEndpointDevice) + kLoopback));
        Close();
        ASSERT_TRUE(SimInjectFailure(L"QZUnregisterControlChangeCallback", -1, SIM_QZ_NO_RESPONSE, 2));
        page.Destroy(posts.get());
    }
    ASSERT_TRUE(SimSetEndpointAudio(kCapture, L"outvolume", 0.4f));
    ASSERT_TRUE(SimSetEndpointAudio(kCapture, L"outmute", 1.0f));
    Settle();
    EXPECT_EQ(0, posts.Count()) << "posts through the page that is gone";
    EXPECT_EQ(2, SimDropEndpointCallbacks()) << "the registrations the library kept";
}

TEST_F(MicTestPage, TheMixerSettingsKeyCarriesTheBusTag)
{
    // Bus 0 takes its digits from the product id, buses 1 and 3 from the subsystem id, in
    // lower-case hex without padding. Each row gives both ids with different values, so a mix-up
    // shows. Bus 2 has no tag, and the key then ends in the backslash.
    const struct {
        const wchar_t* ids;
        const wchar_t* tag;
    } cases[] = {
        {L"bus=0 product=0x1A subsys=0x77", L"USB1a"},
        {L"bus=1 product=0x1A subsys=0x2B", L"PCI2b"},
        {L"bus=3 product=0x1A subsys=0xC0DE", L"HDAc0de"},
        {L"bus=2 product=0x1A subsys=0x2B", L""},
    };
    for (const auto& c : cases) {
        // The references of the round before are released at the end of the loop body, so the
        // reset starts without any held from here.
        ASSERT_TRUE(SimReset());
        ASSERT_TRUE(SimLoadScenario((std::wstring(L"device d ") + c.ids + L"\nendpoint e device=d\n").c_str()));
        CComRef<IUnknown> device(SimGetDevice(L"d")), endpoint(SimGetEndpoint(L"e"));
        const std::wstring expected = std::wstring(kMixerSettings) + L"\\" + c.tag;
        // The device may be given directly or found through its endpoint; both ways must lead to
        // the same key, or the page would lose its saved state between the two paths.
        EXPECT_EQ(expected, CPageMicTest::GetMixerSettingsKey(nullptr, device.get()).GetString()) << Narrow(c.ids);
        EXPECT_EQ(expected, CPageMicTest::GetMixerSettingsKey(endpoint.get(), nullptr).GetString()) << Narrow(c.ids);
    }
    // With neither given, the result is the same untagged key as for a bus without a tag.
    EXPECT_EQ(std::wstring(kMixerSettings) + L"\\", CPageMicTest::GetMixerSettingsKey(nullptr, nullptr).GetString());
}

TEST_F(MicTestPage, TheEndpointIdStringIsCutToTheBuffer)
{
    Device(kEndpointDevice, L"dev", L"cap");
    // The buffer starts with other text so that a call which wrote nothing would be noticed.
    wchar_t id[260] = L"stale";
    EXPECT_TRUE(CPageMicTest::GetEndpointIdString(m_endpoint, id, 260));
    EXPECT_STREQ(kCapture, id);
    // A size of 4 leaves room for three characters and the terminating null, hence "{si". Cutting
    // still counts as success, so a caller cannot tell from the result that the id is incomplete.
    EXPECT_TRUE(CPageMicTest::GetEndpointIdString(m_endpoint, id, 4));
    EXPECT_STREQ(L"{si", id);
    // Without an endpoint the call fails but still empties the buffer, so the "{si" of the call
    // before does not remain as a seemingly valid id.
    EXPECT_FALSE(CPageMicTest::GetEndpointIdString(nullptr, id, 260));
    EXPECT_STREQ(L"", id);
}

} // namespace
