// The endpoint library's stand-in, QZAudEp.dll, as the microphone tests use it: the volume
// and mute of endpoints and of the playback of input endpoints, its handles, its callbacks
// with the event context of the change, and the global monitoring of input endpoints; and
// the module's CGlobalMonitor over it.
#include <functional>
#include <thread>
#include <vector>

#include "device/libs/GlobalMonitor.h"
#include "device/libs/QZAudEpHandle.h"
#include "sim/LibrarySim.h"
#include "tests/device/BroadcastWindow.h"
#include "tests/device/SimTest.h"

namespace {

// Only the playback volume of the microphone is set away from full, so a test that reads 0.5 knows
// the value came from that volume and not from an endpoint's own level, which starts at full.
const wchar_t kDevice[] =
    L"device dev\n"
    L"endpoint spk device=dev\n"
    L"endpoint mic device=dev flow=capture\n"
    L"epaudio {sim}.mic outvolume=0.5\n";
const wchar_t kMic[] = L"{sim}.mic";
const wchar_t kSpeakers[] = L"{sim}.spk";
// {0D8E5A3C-0F1B-4C52-9A77-1E2D3C4B5A69}
const GUID kContext = {0x0D8E5A3C, 0x0F1B, 0x4C52, {0x9A, 0x77, 0x1E, 0x2D, 0x3C, 0x4B, 0x5A, 0x69}};

// What the callbacks of one registration received.
struct Received {
    // The library hands a callback nothing but a LONG, so the object's own address travels in it:
    // Context() packs it and the static callbacks unpack it. This works only where a pointer fits
    // into 32 bits, and the object has to outlive its registration and stay where it is.
    LONG count = 0;
    GUID context = GUID_NULL;
    DWORD part = 0;
    BOOL muted = FALSE;
    // Lies outside the range of levels, 0 to 1, so a field that no record has filled cannot pass
    // for a real volume.
    float volume = -1.0f;
    DWORD thread = 0;

    // Copies what it needs out of the record during the call and counts last, so a count that has
    // moved means the other fields belong to that record. A second record overwrites the first;
    // only the count accumulates.
    static tagQZAUDENDPOINTRESULT WINAPI OnVolume(const QZAUDVOLUMERECORD* record, LONG context)
    {
        Received& self = *reinterpret_cast<Received*>(static_cast<LONG_PTR>(context));
        self.context = record->eventContext;
        self.muted = record->muted;
        self.volume = record->masterVolume;
        self.Count();
        return QZAUDENDPOINTRESULT_OK;
    }
    // Serves both the volume and the mute registrations of the playback. The record's subtype is
    // kept so that a test can check which part the library reported, independently of which object
    // was reached.
    static tagQZAUDENDPOINTRESULT WINAPI OnChange(const QZAUDCONTROLCHANGERECORD* record, LONG context)
    {
        Received& self = *reinterpret_cast<Received*>(static_cast<LONG_PTR>(context));
        self.context = record->eventContext;
        self.part = record->subtype;
        self.Count();
        return QZAUDENDPOINTRESULT_OK;
    }
    LONG Context() { return static_cast<LONG>(reinterpret_cast<LONG_PTR>(this)); }

private:
    // Runs on the thread that delivers the callback while the test thread reads the same count,
    // hence the interlocked increment. The thread id is stored before it, so it is in place once
    // the count has moved.
    void Count()
    {
        thread = GetCurrentThreadId();
        InterlockedIncrement(&count);
    }
};

// Checks around each test that its handles and callbacks were given back. The counts are compared
// with those taken at set-up, so the tests do not depend on the library starting from zero.
class EndpointLibraryTest : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        Load(kDevice);
        m_handles = SimEndpointHandles();
        m_callbacks = SimEndpointCallbacks();
    }
    void TearDown() override
    {
        // The wrappers in a test body are destroyed before TearDown runs, so by now they have
        // closed what they held and both counts must be back at their starting values.
        EXPECT_EQ(m_handles, SimEndpointHandles()) << "handles left open";
        EXPECT_EQ(m_callbacks, SimEndpointCallbacks()) << "callbacks left registered";
        SimTest::TearDown();
    }

    LONG m_handles = 0;
    LONG m_callbacks = 0;
};

TEST_F(EndpointLibraryTest, ChecksEndpointsArgumentsAndHandles)
{
    // The wrapper is given the function that closes its kind of handle. Volume and mute handles
    // have different ones and the library tells the kinds apart, so a wrapper built with the wrong
    // function would leave its handle open.
    CQZAudEpHandle volume(&QZCloseMasterVolumeForTheOutputVolumeOfAudioInputEndpoint);
    CQZAudEpHandle mute(&QZCloseMuteForTheOutputVolumeOfAudioInputEndpoint);
    ASSERT_EQ(0u, QZOpenMasterVolumeForTheOutputVolumeOfAudioInputEndpoint(kMic, volume.put()));
    ASSERT_EQ(0u, QZOpenMuteForTheOutputVolumeOfAudioInputEndpoint(kMic, mute.put()));
    EXPECT_EQ(m_handles + 2, SimEndpointHandles());
    float level = -1.0f;
    // 7 is neither TRUE nor FALSE, so the final check on FALSE fails if no call has written the
    // variable.
    BOOL muted = 7;
    void* handle = nullptr;
    // The rows share level, muted and handle, and the checks after the loop look at what the last
    // successful call left there, so their order counts: the speaker's level is read first and is
    // then replaced by the playback volume read through the handle.
    const struct {
        const char* name;
        std::function<DWORD()> call;
        DWORD result;
    } cases[] = {
        {"an endpoint's own volume, by default full",
         [&] { return QZGetMasterVolume(kSpeakers, 1, &level); }, 0},
        {"an endpoint Core Audio does not know", [&] { return QZGetMute(L"{sim}.none", &muted); },
         SIM_QZ_UNKNOWN_ENDPOINT},
        {"the playback volume of a render endpoint",
         [&] { return QZOpenMasterVolumeForTheOutputVolumeOfAudioInputEndpoint(kSpeakers, &handle); },
         SIM_QZ_UNKNOWN_ENDPOINT},
        {"an empty id", [&] { return QZRegisterVolumeCallback(L"", &Received::OnVolume, 0, &handle); },
         SIM_QZ_NO_ENDPOINT},
        {"a level above full", [&] { return QZSetMasterVolume(kMic, 1, 1.5f, nullptr); }, SIM_QZ_BAD_ARGUMENT},
        {"a part that is neither volume nor mute",
         [&] { return QZRegisterControlChangeCallback(kMic, tagQZPARTSUBTYPE(3), &Received::OnChange, 0, &handle); },
         SIM_QZ_BAD_ARGUMENT},
        {"the playback volume through its handle",
         [&] { return QZGetMasterVolumeForTheOutputVolumeOfAudioInputEndpoint(volume.get(), 1, &level); }, 0},
        {"the playback mute through a volume handle",
         [&] { return QZGetMuteForTheOutputVolumeOfAudioInputEndpoint(volume.get(), &muted); }, SIM_QZ_BAD_HANDLE},
        {"the playback mute by the input's id",
         [&] { return QZGetMuteForTheOutputVolumeOfAudioInputEndpoint(kMic, &muted); }, 0},
        {"a mute handle closed as a volume handle",
         [&] { return QZCloseMasterVolumeForTheOutputVolumeOfAudioInputEndpoint(mute.get()); }, SIM_QZ_BAD_HANDLE},
    };
    // Each refused call is expected to return its own error code, not just something other than 0,
    // so a check made in the wrong order inside the library shows up here.
    for (const auto& c : cases)
        EXPECT_EQ(c.result, c.call()) << c.name;
    // The three refused calls that could have handed out a handle all write to this one variable.
    // None of them is owned by a wrapper, so a handle that did get out would also show in the
    // count taken at TearDown.
    EXPECT_EQ(nullptr, handle) << "nothing handed out by the refused calls";
    EXPECT_EQ(0.5f, level) << "the scenario's playback volume";
    EXPECT_EQ(FALSE, muted);

    // The raw value has to be saved before Reset, which closes the handle. It then serves as a
    // stale handle for both a second close and a read.
    void* closed = volume.get();
    volume.Reset();
    EXPECT_EQ(SIM_QZ_BAD_HANDLE, QZCloseMasterVolumeForTheOutputVolumeOfAudioInputEndpoint(closed)) << "closed twice";
    EXPECT_EQ(SIM_QZ_BAD_HANDLE, QZGetMasterVolumeForTheOutputVolumeOfAudioInputEndpoint(closed, 1, &level));
}

TEST_F(EndpointLibraryTest, EachChangeReachesTheCallbacksOfItsPartWithItsContext)
{
    // Declared before the wrappers on purpose: locals are destroyed in reverse order, so the
    // callbacks are unregistered before the objects whose addresses they carry go away.
    Received onVolume, onPlaybackVolume, onPlaybackMute;
    CQZAudEpHandle volumeCallback(&QZUnregisterVolumeCallback);
    CQZAudEpHandle volumeChange(&QZUnregisterControlChangeCallback);
    CQZAudEpHandle muteChange(&QZUnregisterControlChangeCallback);
    CQZAudEpHandle playback(&QZCloseMasterVolumeForTheOutputVolumeOfAudioInputEndpoint);
    ASSERT_EQ(0u, QZRegisterVolumeCallback(kMic, &Received::OnVolume, onVolume.Context(), volumeCallback.put()));
    // The two control registrations differ in the part they name and in their receiver, while the
    // function is the same. A change delivered to the wrong registration therefore moves the wrong
    // count.
    ASSERT_EQ(0u, QZRegisterControlChangeCallback(kMic, QZPARTSUBTYPE_VOLUME, &Received::OnChange,
                                                  onPlaybackVolume.Context(), volumeChange.put()));
    ASSERT_EQ(0u, QZRegisterControlChangeCallback(kMic, QZPARTSUBTYPE_MUTE, &Received::OnChange,
                                                  onPlaybackMute.Context(), muteChange.put()));
    ASSERT_EQ(0u, QZOpenMasterVolumeForTheOutputVolumeOfAudioInputEndpoint(kMic, playback.put()));
    // Four wrappers are filled but only three hold a registration; the playback handle is counted
    // among the handles.
    EXPECT_EQ(m_callbacks + 3, SimEndpointCallbacks());

    // Each row makes one change and names the one receiver it may reach, or nullptr for none. The
    // rows build on each other: the playback volume goes from 0.5 to 0.75 and back to 0.5, so both
    // steps are real changes.
    const struct {
        const char* name;
        std::function<DWORD()> change;
        Received* reached;
        GUID context;
    } changes[] = {
        {"the microphone's volume", [] { return QZSetMasterVolume(kMic, 1, 0.25f, &kContext); }, &onVolume, kContext},
        {"the microphone's mute", [] { return QZSetMute(kMic, TRUE, &kContext); }, &onVolume, kContext},
        {"its playback volume, by handle",
         [&] { return QZSetMasterVolumeForTheOutputVolumeOfAudioInputEndpoint(playback.get(), 1, 0.75f, &kContext); },
         &onPlaybackVolume, kContext},
        {"its playback mute, by id, without a context",
         [] { return QZSetMuteForTheOutputVolumeOfAudioInputEndpoint(kMic, TRUE, nullptr); }, &onPlaybackMute,
         GUID_NULL},
        {"its playback volume, by another program",
         [] { return SimSetEndpointAudio(kMic, L"outvolume", 0.5f) ? 0u : 1u; }, &onPlaybackVolume, GUID_NULL},
        {"another endpoint's volume", [] { return QZSetMasterVolume(kSpeakers, 1, 0.5f, &kContext); }, nullptr,
         GUID_NULL},
    };
    for (const auto& c : changes) {
        // The counts are taken afresh for each row, so a row is judged by its own change and not
        // by the total so far.
        const LONG before[] = {onVolume.count, onPlaybackVolume.count, onPlaybackMute.count};
        ASSERT_EQ(0u, c.change()) << c.name;
        // Callbacks arrive on the server's thread after the change, so the counts and records are
        // read only once the simulation has nothing left to deliver.
        ASSERT_TRUE(SimWaitIdle(5000));
        Received* receivers[] = {&onVolume, &onPlaybackVolume, &onPlaybackMute};
        // Exactly one receiver may gain 1 and the others must stay as they were. With reached set
        // to nullptr no pointer matches, so all three have to stand still.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(before[i] + (receivers[i] == c.reached ? 1 : 0), receivers[i]->count) << c.name;
        if (c.reached) {
            EXPECT_TRUE(IsEqualGUID(c.context, c.reached->context)) << c.name;
            // Shows that callbacks run on the server's thread and not on the one that made the
            // change, which is why a receiver must cope with being called from elsewhere.
            EXPECT_EQ(SimServerThreadId(), c.reached->thread) << c.name;
        }
    }
    // The last record onVolume received is that of the mute change in the second row. It still
    // carries the 0.25 of the first row, so one record describes volume and mute together,
    // whichever of them changed.
    EXPECT_EQ(TRUE, onVolume.muted) << "the volume record tells the state after the change";
    EXPECT_EQ(0.25f, onVolume.volume);
    EXPECT_EQ(DWORD(QZPARTSUBTYPE_VOLUME), onPlaybackVolume.part);
    EXPECT_EQ(DWORD(QZPARTSUBTYPE_MUTE), onPlaybackMute.part);
    float level = 0.0f;
    // Reads the simulated endpoint directly instead of through the library. The 0.5 is the value
    // set by the other program, which replaced the 0.75 set through the handle.
    EXPECT_TRUE(SimGetEndpointAudio(kMic, L"outvolume", &level));
    EXPECT_EQ(0.5f, level);
}

TEST_F(EndpointLibraryTest, NoCallbackComesAfterItsUnregisterReturned)
{
    // Must outlive the registration, as its address is the callback's context; the wrapper
    // declared after it is destroyed first.
    Received received;
    CQZAudEpHandle callback(&QZUnregisterVolumeCallback);
    ASSERT_EQ(0u, QZRegisterVolumeCallback(kMic, &Received::OnVolume, received.Context(), callback.put()));
    // A slow call on another thread holds the deliveries back, so that a change is still
    // waiting for its callback while the unregister runs.
    for (bool unregister : {false, true}) {
        // Set up anew in both rounds, so each of them has its own slow call to queue a change
        // behind.
        ASSERT_TRUE(SimInjectFault(L"QZGetMute", -1, SIM_FAULT_DELAY, 1500, 1, -1));
        std::thread slow([] {
            BOOL muted = FALSE;
            QZGetMute(kMic, &muted);
        });
        // Waits until the slow call has been counted, as a change made earlier could be delivered
        // before it. The count is 0 before the first round and 1 before the second, so the loop
        // ends at 1 and then at 2.
        while (SimCallCount(L"QZGetMute", -1) == (unregister ? 1 : 0))
            Sleep(1);
        LONG before = received.count;
        // The first round mutes and the second unmutes, so each makes a real change that would be
        // reported to a registered callback.
        ASSERT_EQ(0u, QZSetMute(kMic, unregister ? FALSE : TRUE, nullptr));
        if (unregister)
            callback.Reset();
        slow.join();
        ASSERT_TRUE(SimWaitIdle(5000));
        // The first round proves that the held-back change does arrive, taking the count from 0 to
        // 1. Without it, the unchanged count of the second round could just mean that no delivery
        // was due.
        EXPECT_EQ(before + (unregister ? 0 : 1), received.count)
            << (unregister ? "unregistered before the delivery" : "delivered after the slow call");
    }
}

// Each step checks three things in turn: the result, the number of broadcasts and the state
// reported afterwards. A refused step must leave all of them as if it had not been tried.
TEST_F(EndpointLibraryTest, InputMonitoringIsAnnouncedAfterEachStartAndStop)
{
    // The window has to exist before the first step, because a broadcast reaches only windows that
    // are there when it is sent.
    CBroadcastWindow receiver(QZAUDEP_INPUT_MONITOR_MESSAGE);
    ASSERT_NE(nullptr, receiver.get());
    const CGlobalMonitor monitor = InputEndpointMonitor();
    // The rows run against one lasting state: the two refused starts leave monitoring off, and the
    // second stop finds it already off. That stop still succeeds and is announced, so an
    // announcement does not prove that the state changed.
    const struct {
        const char* name;
        std::function<BOOL()> call;
        BOOL result;
        BOOL monitored;
    } steps[] = {
        {"a render endpoint as the input", [&] { return monitor.Switch(TRUE, kSpeakers, kSpeakers); }, FALSE, FALSE},
        {"a capture endpoint as the output", [&] { return monitor.Switch(TRUE, kMic, kMic); }, FALSE, FALSE},
        {"start", [&] { return monitor.Switch(TRUE, kMic, kSpeakers); }, TRUE, TRUE},
        {"stop", [&] { return monitor.Switch(FALSE, kMic, kSpeakers); }, TRUE, FALSE},
        {"stop again", [&] { return monitor.Switch(FALSE, kMic, kSpeakers); }, TRUE, FALSE},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(step.result, step.call()) << step.name;
        // Take is called once per step, so the messages it returns are those of this step: one
        // after a success and none after a refusal.
        EXPECT_EQ(step.result ? 1u : 0u, receiver.Take().size()) << step.name;
        BOOL active = 7;
        // The status is asked for the valid pair in each step, including those that tried a wrong
        // one, to show that a refused start did not switch this pair on.
        ASSERT_TRUE(monitor.GetStatus(kMic, kSpeakers, &active));
        EXPECT_EQ(step.monitored, active) << step.name;
    }
    // Switch was given no value for the third argument in this entry, so the entry also checks
    // what the monitor object adds to the call.
    EXPECT_TRUE(LogHas(L"QZStartGlobalMonitorAudioInputEndpoint({sim}.mic,{sim}.spk,0xFFFFFFFF) = 0x00000000"));
}

TEST_F(EndpointLibraryTest, TheGlobalMonitorsOutputFormCallsTheOutputEndpointFunctions)
{
    // FALSE as the first argument selects the functions for output endpoints.
    const CGlobalMonitor monitor(FALSE, 7, QZAUDOUTPUTMONITORINGFLAG_DEVICE);
    BOOL active = FALSE;
    // Failure is the expected result of all three calls, so the results say nothing about which
    // function was used. The call counts below settle that: start, stop and status must have
    // reached one function each.
    EXPECT_FALSE(monitor.Switch(TRUE, kSpeakers, kSpeakers)) << "the stand-in does not model it";
    EXPECT_FALSE(monitor.Switch(FALSE, kSpeakers, kSpeakers));
    EXPECT_FALSE(monitor.GetStatus(kSpeakers, kSpeakers, &active));
    for (const wchar_t* function : {L"QZStartGlobalMonitorAudioOutputEndpoint", L"QZStopGlobalMonitorAudioOutputEndpoint",
                                    L"QZGetGlobalMonitorAudioOutputEndpointStatus"})
        EXPECT_EQ(1, SimCallCount(function, -1)) << Narrow(function);
    EXPECT_EQ(0, SimCallCount(L"QZStartGlobalMonitorAudioInputEndpoint", -1));
}

} // namespace
