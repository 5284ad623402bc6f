// The decoder and real-time-encoder wrappers against the simulated device server.
#include <functional>

#include "device/moxel/MoxelDTS.h"
#include "device/moxel/MoxelDolby.h"
#include "device/moxel/MoxelRealtimeEncoder.h"
#include "tests/device/SimTest.h"

namespace {

// Checks each wrapper from several sides: the value the simulated server holds after a write, the
// wrapper's own read of it, the event its callback receives and the calls the server logs. The
// fixture loads this description before a test, and AttachTo joins a wrapper to it; dolby and dts
// sit on the device, ddl and dtsi on the endpoint. Events arrive apart from the write that causes
// them, so SimWaitIdle has to stand between a write and a look at a recorder. Object counts show
// which references a wrapper still holds after Detach.
const wchar_t kDevice[] =
    L"device dev\n"
    L"endpoint spk device=dev\n"
    L"feature dev dolby on=0 s1=0 s2=0 s3=0 map=0 boost=0\n"
    L"feature dev dts on=0 s1=0 s2=0 map=0\n"
    L"feature spk ddl on=0\n"
    L"feature spk dtsi on=0\n";

class DecoderTest : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        Load(kDevice);
    }

    // Hands over both objects, since some features sit on the device and others on the endpoint.
    // The two local references go at the return, so a wrapper has to hold for itself what it needs
    // later. ASSERT_TRUE leaves only this helper: after a failed attach the calling test still
    // runs on.
    static void AttachTo(CMoxelBase& wrapper)
    {
        CComRef<IUnknown> dev = Device(L"dev");
        CComRef<IUnknown> spk = Endpoint(L"spk");
        ASSERT_TRUE(wrapper.Attach(dev.get(), spk.get()));
    }
};

// A value written through a wrapper lands in the device's value of that name, comes back
// through the matching read, and raises the event the pages listen for.
struct ValueCase {
    const char* name;
    std::function<HRESULT(DWORD)> write;
    std::function<HRESULT(DWORD*)> read;
    const wchar_t* target;
    const wchar_t* key;
    EventRecorder* events;
    // Zero means that the write must raise no event; the code is then not looked at.
    DWORD event;
    DWORD code;
};

TEST_F(DecoderTest, EachValueGoesToItsOwnSlotAndRaisesItsCode)
{
    CMoxelDolby dolby;
    CMoxelDTS dts;
    AttachTo(dolby);
    AttachTo(dts);
    EventRecorder dolbyEvents, dtsEvents;
    ASSERT_NE(0u, dolby.Advise(&EventRecorder::Callback, &dolbyEvents));
    ASSERT_NE(0u, dts.Advise(&EventRecorder::Callback, &dtsEvents));
    // Turns a BOOL getter into the DWORD reader the table needs. The getter is captured by value
    // because the returned lambda outlives this call; the wrapper behind it is captured by
    // reference and lives to the end of the test.
    auto asBool = [](auto get) {
        return [get](DWORD* value) {
            BOOL on = FALSE;
            HRESULT hr = get(&on);
            *value = DWORD(on);
            return hr;
        };
    };
    // The event number tells the wrappers apart and the code tells the values apart. The codes do
    // not follow the setting numbers: DTS map mode has 0xC0000C03, while DTS setting 2 has no code
    // at all.
    const ValueCase cases[] = {
        {"Dolby switch", [&](DWORD v) { return dolby.SetEnabled(v); },
         asBool([&](BOOL* on) { return dolby.IsEnabled(on); }), L"dolby@dev", L"on", &dolbyEvents, 2054, 0xC0000B01},
        {"Dolby setting 1", [&](DWORD v) { return dolby.SetSetting1(v); }, [&](DWORD* v) { return dolby.GetSetting1(v); },
         L"dolby@dev", L"s1", &dolbyEvents, 2054, 0xC0000B02},
        {"Dolby setting 2", [&](DWORD v) { return dolby.SetSetting2(v); }, [&](DWORD* v) { return dolby.GetSetting2(v); },
         L"dolby@dev", L"s2", &dolbyEvents, 2054, 0xC0000B03},
        {"Dolby setting 3", [&](DWORD v) { return dolby.SetSetting3(v); }, [&](DWORD* v) { return dolby.GetSetting3(v); },
         L"dolby@dev", L"s3", &dolbyEvents, 2054, 0xC0000B04},
        {"Dolby map mode", [&](DWORD v) { return dolby.SetSMapMode(v); }, [&](DWORD* v) { return dolby.GetSMapMode(v); },
         L"dolby@dev", L"map", &dolbyEvents, 2054, 0xC0000B05},
        {"Dolby boost", [&](DWORD v) { return dolby.SetBoostEnabled(v); },
         asBool([&](BOOL* on) { return dolby.IsBoostEnabled(on); }), L"dolby@dev", L"boost", &dolbyEvents, 2054, 0xC0000B06},
        {"DTS switch", [&](DWORD v) { return dts.SetEnabled(v); }, asBool([&](BOOL* on) { return dts.IsEnabled(on); }),
         L"dts@dev", L"on", &dtsEvents, 2055, 0xC0000C01},
        {"DTS setting 1", [&](DWORD v) { return dts.SetSetting1(v); }, [&](DWORD* v) { return dts.GetSetting1(v); },
         L"dts@dev", L"s1", &dtsEvents, 2055, 0xC0000C02},
        {"DTS map mode", [&](DWORD v) { return dts.SetSMapMode(v); }, [&](DWORD* v) { return dts.GetSMapMode(v); },
         L"dts@dev", L"map", &dtsEvents, 2055, 0xC0000C03},
        {"DTS setting 2 (no event)", [&](DWORD v) { return dts.SetSetting2(v); },
         [&](DWORD* v) { return dts.GetSetting2(v); }, L"dts@dev", L"s2", &dtsEvents, 0, 0},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        EventRecorder& events = *c.events;
        // Rows of one wrapper share a recorder whose count keeps growing, so a row compares with
        // its own start. The third Dolby row, for example, starts at 2 and expects 3.
        LONG before = events.count;
        // Every value starts at 0 in the description, so a 1 read from the server must come from
        // this write.
        ASSERT_EQ(S_OK, c.write(1));
        EXPECT_EQ(L"1", Value(c.target, c.key));
        // Neither the old value 0 nor the written 1, so a read that succeeds without filling its
        // output is noticed.
        DWORD read = 7;
        ASSERT_EQ(S_OK, c.read(&read));
        EXPECT_EQ(1u, read);
        // Needed for the row without an event too: a late event would otherwise be missed and
        // counted against the next DTS row.
        ASSERT_TRUE(SimWaitIdle(5000));
        if (c.event == 0) {
            EXPECT_EQ(before, events.count);
            continue;
        }
        EXPECT_EQ(before + 1, events.count);
        EXPECT_EQ(c.event, events.eventId);
        EXPECT_EQ(c.code, events.code);
        EXPECT_EQ(1u, events.value);
    }
}

TEST_F(DecoderTest, DetachedWrappersAnswerEFailAndHoldNothing)
{
    CMoxelDolby dolby;
    CMoxelDTS dts;
    CMoxelDolbyDigitalLive ddl;
    // The 7 in both outputs shows that a failing read writes nothing, not even a zero or FALSE.
    DWORD value = 7;
    BOOL on = 7;
    EXPECT_EQ(E_FAIL, dolby.GetSetting2(&value));
    EXPECT_EQ(E_FAIL, dolby.IsBoostEnabled(&on));
    EXPECT_EQ(E_FAIL, dts.SetSMapMode(1));
    EXPECT_EQ(E_FAIL, ddl.SetEnabled(TRUE));
    EXPECT_EQ(7u, value);
    EXPECT_EQ(7, on);

    AttachTo(dolby);
    AttachTo(dts);
    AttachTo(ddl);
    EXPECT_TRUE(dolby.Detach());
    EXPECT_TRUE(dts.Detach());
    EXPECT_TRUE(ddl.Detach());
    // After Detach the calls answer as they did before the first Attach.
    EXPECT_EQ(E_FAIL, dolby.SetSetting1(1));
    EXPECT_EQ(E_FAIL, dts.IsEnabled(&on));
    EXPECT_EQ(E_FAIL, ddl.IsEnabled(&on));
    EXPECT_EQ(L"", NameOf(dolby.m_pUnknown));
    // Only the boost is still held, by the Dolby wrapper's boost member.
    EXPECT_EQ(m_objects + 1, SimLiveObjects());
}

TEST_F(DecoderTest, TheBoostGoesOnlyWithTheDolbyWrapper)
{
    {
        // The inner scope destroys this wrapper, and the boost with it, before SimReset below.
        CMoxelDolby dolby;
        AttachTo(dolby);
        BOOL on = 7;
        ASSERT_EQ(S_OK, dolby.IsBoostEnabled(&on));
        EXPECT_EQ(FALSE, on);

        dolby.Detach();
        EXPECT_EQ(S_OK, dolby.SetBoostEnabled(TRUE)) << "the boost outlives the detach";
        EXPECT_EQ(L"1", Value(L"dolby@dev", L"boost"));
        // The log is emptied so that the count below covers the re-attach alone. Slot 0 of a COM
        // interface is QueryInterface, so a count of 0 means the boost was not queried again.
        SimClearCallLog();
        AttachTo(dolby);
        EXPECT_EQ(0, SimCallCount(L"dolby", 0)) << "a re-attach keeps the boost it has:\n" << CallLog();
        ASSERT_EQ(S_OK, dolby.IsBoostEnabled(&on));
        EXPECT_EQ(TRUE, on);
    }
    // The fixture checks that the boost went with the wrapper.

    // A decoder without a boost still attaches; the boost then answers E_FAIL.
    ASSERT_TRUE(SimReset());
    // The feature line has no boost value, which is what makes this decoder one without a boost.
    Load(L"device dev\nendpoint spk device=dev\nfeature dev dolby on=1\n");
    CMoxelDolby dolby;
    AttachTo(dolby);
    BOOL on = 7;
    ASSERT_EQ(S_OK, dolby.IsEnabled(&on));
    EXPECT_EQ(TRUE, on);
    EXPECT_EQ(E_FAIL, dolby.IsBoostEnabled(&on));
    EXPECT_EQ(E_FAIL, dolby.SetBoostEnabled(TRUE));
    EXPECT_EQ(TRUE, on) << "the read of the switch, untouched by the boost calls";
}

TEST_F(DecoderTest, EncodersTakeAnyNonZeroValueAsOn)
{
    CMoxelDolbyDigitalLive ddl;
    CMoxelDTSInteractive dtsi;
    AttachTo(ddl);
    AttachTo(dtsi);
    // One recorder serves both encoders; the event number tells which of them spoke last, 2121 for
    // ddl and 2120 for dtsi.
    EventRecorder events;
    ASSERT_NE(0u, ddl.Advise(&EventRecorder::Callback, &events));
    ASSERT_NE(0u, dtsi.Advise(&EventRecorder::Callback, &events));
    SimClearCallLog();

    // The 5 is reduced to on: the server sees slot 3, which takes no argument, and both the event
    // and the read give 1 instead of 5.
    ASSERT_EQ(S_OK, ddl.SetEnabled(5));
    EXPECT_TRUE(LogHas(L"ddl@spk.3() = 0x00000000")) << CallLog();
    ASSERT_TRUE(SimWaitIdle(5000));
    EXPECT_EQ(2121u, events.eventId);
    EXPECT_EQ(1u, events.value);
    BOOL on = FALSE;
    ASSERT_EQ(S_OK, ddl.IsEnabled(&on));
    EXPECT_EQ(TRUE, on);

    // Switching on first makes the off a real change. The wait comes after both calls, so the
    // recorder shows the later one, with value 0.
    ASSERT_EQ(S_OK, dtsi.SetEnabled(TRUE));
    ASSERT_EQ(S_OK, dtsi.SetEnabled(FALSE));
    EXPECT_TRUE(LogHas(L"dtsi@spk.4() = 0x00000000")) << CallLog();
    ASSERT_TRUE(SimWaitIdle(5000));
    EXPECT_EQ(2120u, events.eventId);
    EXPECT_EQ(0u, events.value);

    // Two words far apart are set, so the logged 11..99 shows that more than the start of the
    // record got through.
    MoxelEncoderRecord record = {};
    record.words[0] = 11;
    record.words[10] = 99;
    EXPECT_EQ(S_OK, dtsi.CallSlot7(record));
    EXPECT_TRUE(LogHas(L"dtsi@spk.7(11..99)")) << "the record arrives whole:\n" << CallLog();
}

} // namespace
