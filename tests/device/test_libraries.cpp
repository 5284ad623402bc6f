// The maker's libraries as the module binds them: the monitoring library loaded on first
// use, its stand-in's checks and announcements, and the endpoint library's encoders
// (test_endpointlib.cpp has its volumes, callbacks and monitorings).
#include <functional>

#include "device/libs/MonitorLibrary.h"
#include "device/moxel/MoxelDevice.h"
#include "device/moxel/MoxelRealtimeEncoder.h"
#include "sim/LibrarySim.h"
#include "tests/device/BroadcastWindow.h"
#include "tests/device/EncoderTest.h"

namespace {

// DTS Interactive is refused below because the card lists only ddl, and mic is refused as an
// output because it is a capture endpoint. The latency of 480 comes back from the encoder query in
// the last test.
const wchar_t kDevice[] =
    L"device dev bus=1\n"
    L"endpoint spdif device=dev\n"
    L"endpoint mic device=dev flow=capture\n"
    L"feature spdif ddl on=0\n"
    L"asio card guid={8A36B2D0-51E7-4C8E-9C1D-2E1B5F6A7C80} id=\"0004\" encoders=ddl latencies=480\n";

// No window stands behind this handle. It only has to be a value that can be recognised when the
// announcements hand it back.
const HWND kCaller = reinterpret_cast<HWND>(0x4321);

// Zeroing the record first leaves every field not set here at 0. The size and the encoder flag are
// both needed for a start to succeed; the tests spoil one of them to get a refusal.
tagQZAUDENCODING Encoding(const GUID& encoder)
{
    tagQZAUDENCODING encoding = {};
    encoding.size = sizeof(encoding);
    encoding.encoder = encoder;
    encoding.encoderFlag = QZAUDENCODING_ENCODER_SET;
    return encoding;
}

// Latency, mode, flag and window are fixed, so a refused start can only be due to the device, the
// output or the record. The 480 matches the latency listed in kDevice.
DWORD Start(REFGUID device, LPCWSTR output, const tagQZAUDENCODING& encoding)
{
    return CMonitorLibrary::Start(device, output, 480, QZAUDMON_START_MODE, QZAUDOUTPUTMONITORINGFLAG_ENDPOINT,
                                  encoding, kCaller);
}

class LibraryTest : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        Load(kDevice);
    }
};

TEST_F(LibraryTest, TheMonitoringLibraryChecksDeviceOutputAndRecord)
{
    const GUID unknown = {0x1, 0x2, 0x3, {0, 0, 0, 0, 0, 0, 0, 4}};
    // Only the size is changed here and only the flag in the next record, so each refusal has a
    // single cause.
    tagQZAUDENCODING shortRecord = Encoding(QZAUDENCODER_DOLBY_DIGITAL_LIVE);
    shortRecord.size = 44;
    tagQZAUDENCODING noFlag = Encoding(QZAUDENCODER_DOLBY_DIGITAL_LIVE);
    noFlag.encoderFlag = 0;
    struct Case {
        const char* name;
        const GUID* device;
        LPCWSTR output;
        tagQZAUDENCODING encoding;
        DWORD result;
    } cases[] = {
        {"an unknown ASIO device", &unknown, L"{sim}.spdif", Encoding(QZAUDENCODER_DOLBY_DIGITAL_LIVE),
         SIM_QZ_UNKNOWN_DEVICE},
        {"an output Core Audio does not know", &kAsioCard, L"{sim}.none", Encoding(QZAUDENCODER_DOLBY_DIGITAL_LIVE),
         SIM_QZ_UNKNOWN_OUTPUT},
        {"a capture endpoint", &kAsioCard, L"{sim}.mic", Encoding(QZAUDENCODER_DOLBY_DIGITAL_LIVE),
         SIM_QZ_UNKNOWN_OUTPUT},
        {"no output", &kAsioCard, nullptr, Encoding(QZAUDENCODER_DOLBY_DIGITAL_LIVE), SIM_QZ_BAD_ARGUMENT},
        {"a short record", &kAsioCard, L"{sim}.spdif", shortRecord, SIM_QZ_BAD_RECORD},
        {"no encoder flag", &kAsioCard, L"{sim}.spdif", noFlag, SIM_QZ_BAD_RECORD},
        {"an encoder the device lacks", &kAsioCard, L"{sim}.spdif", Encoding(QZAUDENCODER_DTS_INTERACTIVE),
         SIM_QZ_BAD_RECORD},
        {"Dolby Digital Live onto the S/PDIF output", &kAsioCard, L"{sim}.spdif",
         Encoding(QZAUDENCODER_DOLBY_DIGITAL_LIVE), 0},
    };
    // The one start that succeeds is the last row, so the output is being monitored when Status is
    // asked next. Each earlier row has one thing wrong.
    for (const Case& c : cases)
        EXPECT_EQ(c.result, Start(*c.device, c.output, c.encoding)) << c.name;

    // Starts as FALSE so that the TRUE expected below must have been written by the call.
    BOOL active = FALSE;
    tagQZAUDENCODING read = {};
    EXPECT_EQ(0u, CMonitorLibrary::Status(kAsioCard, L"{sim}.spdif", &active, &read));
    EXPECT_EQ(TRUE, active);
    EXPECT_TRUE(IsEqualGUID(QZAUDENCODER_DOLBY_DIGITAL_LIVE, read.encoder));
    EXPECT_EQ(SIM_QZ_BAD_ARGUMENT, CMonitorLibrary::Status(kAsioCard, L"{sim}.spdif", nullptr, &read));
    EXPECT_EQ(SIM_QZ_UNKNOWN_OUTPUT, CMonitorLibrary::Stop(kAsioCard, L"{sim}.none", kCaller));
    // Stop takes a null output to mean all of them, while Start refuses one with
    // SIM_QZ_BAD_ARGUMENT.
    EXPECT_EQ(0u, CMonitorLibrary::Stop(kAsioCard, nullptr, kCaller)) << "every output";
    EXPECT_EQ(0u, CMonitorLibrary::Status(kAsioCard, L"{sim}.spdif", &active, &read));
    EXPECT_EQ(FALSE, active);
    EXPECT_EQ(0u, CMonitorLibrary::Stop(kAsioCard, L"{sim}.spdif", kCaller)) << "stopping an idle output";
    ASSERT_TRUE(SimWaitIdle(5000));
}

TEST_F(LibraryTest, EachChangeIsAnnouncedFromTheSimulatorsThread)
{
    // The receiver has to exist before the first change, or it would miss the announcement.
    CBroadcastWindow receiver(QZAUDMON_STATUS_MESSAGE);
    ASSERT_NE(nullptr, receiver.get());

    CMoxelDevice devices;
    ASSERT_TRUE(devices.Create());
    CMoxelDolbyDigitalLive ddl;
    CComRef<IUnknown> spdif = Endpoint(L"spdif");
    ASSERT_TRUE(ddl.Attach(nullptr, spdif.get()));
    EventRecorder onDevices, onEncoder;
    ASSERT_NE(0u, devices.Advise(&EventRecorder::Callback, &onDevices));
    ASSERT_NE(0u, ddl.Advise(&EventRecorder::Callback, &onEncoder));

    // The failure applies to one call and its 5 must come back from Start unchanged. Being used
    // up, it does not disturb the start in the loop below.
    ASSERT_TRUE(SimInjectFailure(L"QZStartGlobalMonitorASIOLoopmixInputChannelEx", -1, 5, 1));
    EXPECT_EQ(5u, Start(kAsioCard, L"{sim}.spdif", Encoding(QZAUDENCODER_DOLBY_DIGITAL_LIVE)));
    EXPECT_TRUE(receiver.Take().empty()) << "nothing started, nothing announced";

    // The order matters: the stop is a change only because the start before it left the output
    // monitored.
    for (auto change : std::initializer_list<std::function<DWORD()>>{
             [] { return Start(kAsioCard, L"{sim}.spdif", Encoding(QZAUDENCODER_DOLBY_DIGITAL_LIVE)); },
             [] { return CMonitorLibrary::Stop(kAsioCard, nullptr, kCaller); }}) {
        // One count serves both recorders, so they must stay in step: each change may add exactly
        // one event to each. A second event for the same change would fail here.
        LONG before = onDevices.count;
        ASSERT_EQ(0u, change());
        const std::vector<WPARAM> broadcasts = receiver.Take();
        ASSERT_EQ(1u, broadcasts.size());
        EXPECT_EQ(reinterpret_cast<WPARAM>(kCaller), broadcasts.back()) << "it names the caller's window";
        for (EventRecorder* events : {&onDevices, &onEncoder}) {
            EXPECT_EQ(before + 1, events->count);
            EXPECT_EQ(DWORD(MOXEL_EVENT_MONITOR_STATUS), events->eventId);
            EXPECT_EQ(0u, events->value);
            // Callbacks run on the simulator's server thread, not on the thread that made the
            // change.
            EXPECT_EQ(SimServerThreadId(), events->thread);
        }
    }
}

TEST_F(LibraryTest, AMonitoringLibraryThatIsNotThereAnswersAFailure)
{
    // This has to come before any call, because the library is loaded on first use.
    ASSERT_TRUE(SimSetLibraryLoads(L"QZAudMon.dll", FALSE));
    // 7 is neither TRUE nor FALSE, so the check below shows that a failed Status leaves the flag
    // unwritten.
    BOOL active = 7;
    tagQZAUDENCODING read = {};
    EXPECT_EQ(CMonitorLibrary::MONITOR_LIBRARY_MISSING,
              Start(kAsioCard, L"{sim}.spdif", Encoding(QZAUDENCODER_DOLBY_DIGITAL_LIVE)));
    EXPECT_EQ(CMonitorLibrary::MONITOR_LIBRARY_MISSING, CMonitorLibrary::Stop(kAsioCard, nullptr, kCaller));
    EXPECT_EQ(CMonitorLibrary::MONITOR_LIBRARY_MISSING,
              CMonitorLibrary::Status(kAsioCard, L"{sim}.spdif", &active, &read));
    EXPECT_EQ(7, active);
    // The missing library is noticed before the call, so no stop is counted at all.
    EXPECT_EQ(0, SimCallCount(L"QZStopGlobalMonitorASIOLoopmixInputChannel", -1));
}

TEST_F(LibraryTest, TheEndpointLibraryListsEncodersAndAnswersWhatItDoesNotModelWithAFailure)
{
    BOOL active = 7;
    // The call is counted although it answers a failure, so a test can still see that it was made.
    EXPECT_EQ(SIM_QZ_NOT_MODELLED, QZGetGlobalMonitorAudioOutputEndpointStatus(L"{sim}.spdif", L"{sim}.spdif", &active));
    EXPECT_EQ(1, SimCallCount(L"QZGetGlobalMonitorAudioOutputEndpointStatus", -1));
    // The 7 must be overwritten with 480, the latency of the card's asio line.
    DWORD latency = 7;
    EXPECT_EQ(0u, QZGetRecommendedDefaultBufferingLatencyOfAudioEncoder(QZAUDENCODER_DOLBY_DIGITAL_LIVE, &latency));
    EXPECT_EQ(480u, latency);
    EXPECT_NE(0u, QZGetRecommendedDefaultBufferingLatencyOfAudioEncoder(QZAUDENCODER_DTS_INTERACTIVE, &latency))
        << "no device lists it";
    // Exactly one encoder may be listed, since kDevice gives the card ddl alone.
    tagQZAUDENCODERCOLLECTION encoders = {};
    EXPECT_EQ(0u, QZGetAvailableAudioEncoders(kAsioCard, &encoders));
    ASSERT_EQ(1u, encoders.count);
    EXPECT_TRUE(IsEqualGUID(QZAUDENCODER_DOLBY_DIGITAL_LIVE, encoders.encoders[0]));
}

} // namespace
