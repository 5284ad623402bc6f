// The microphone-effect wrappers against the simulated device server: the reverb and its
// environment, the effects loop-back, the silencer and pitch-shift switches, the presets.
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "device/moxel/MoxelAmbrix.h"
#include "device/moxel/MoxelEfxLoopBack.h"
#include "device/moxel/MoxelMicSwitches.h"
#include "device/moxel/MoxelVoxmorphPreset.h"
#include "tests/device/SimTest.h"
#include "tests/device/SlotOf.h"

namespace {

// Both reverb features sit on the device, not on its capture endpoint, so the tests attach through
// the device pointer. The environment starts switched off with a range of 0 to 1.
const wchar_t kMic[] =
    L"device mic recording=\"Microphone\" playback=\"\"\n"
    L"endpoint cap device=mic flow=capture\n"
    L"feature mic micreverb\n"
    L"feature mic ambrixenv on=0 min=0 max=1 value=0\n";

// The simulator logs float arguments as their 32 raw bits, so expected calls are written the same
// way and compare exactly, without any decimal rounding. For example 0.5f gives 0x3F000000 and
// 1.0f gives 0x3F800000.
std::wstring Bits(float value)
{
    DWORD bits;
    memcpy(&bits, &value, sizeof(bits));
    wchar_t text[16];
    swprintf(text, 16, L"0x%08lX", bits);
    return text;
}

// The calls logged on objects whose names start with one of the prefixes, without their
// results, in order.
std::vector<std::wstring> CallsOn(std::initializer_list<const wchar_t*> prefixes)
{
    // Asked without a buffer, the log gives its length without the terminator. The string is
    // therefore made one character longer for the second call and cut back afterwards, so that no
    // null character stays in the text searched below.
    int length = SimGetCallLog(nullptr, 0);
    std::wstring log(size_t(length) + 1, L'\0');
    SimGetCallLog(&log[0], length + 1);
    log.resize(size_t(length));
    std::vector<std::wstring> calls;
    size_t start = 0;
    // A line counts only once its line break is found, so text after the last break would be left
    // out.
    for (size_t end; (end = log.find(L'\n', start)) != std::wstring::npos; start = end + 1) {
        std::wstring line = log.substr(start, end - start);
        for (const wchar_t* prefix : prefixes) {
            if (line.compare(0, wcslen(prefix), prefix) == 0) {
                // Cutting at the last equals sign drops the result but keeps the arguments. A line
                // without one is kept whole, because substr then gets npos as its length.
                calls.push_back(line.substr(0, line.rfind(L" = ")));
                // Without the break, a line that matches two prefixes would be listed twice.
                break;
            }
        }
    }
    return calls;
}

// Text that is not a number reads as 0, so an expected value of 0 proves less than any other. The
// values compared this way, such as -1.5 or 20, are exact in a float, which is why the tests can
// use plain equality.
float FloatValue(const wchar_t* target, const wchar_t* key)
{
    return wcstof(SimTest::Value(target, key).c_str(), nullptr);
}

class MicEffectTest : public SimTest {};

TEST_F(MicEffectTest, ConcertHallGoesToTheReverbSlotBySlotBeforeTheSwitch)
{
    Load(kMic);
    CMoxelAmbrixMic reverb;
    EXPECT_FALSE(reverb.SetEnabled(TRUE)) << "nothing attached";
    CComRef<IUnknown> mic = Device(L"mic");
    ASSERT_TRUE(reverb.Attach(mic.get(), nullptr));

    // Drops the calls made by Attach, so that the list compared next holds the switch alone.
    SimClearCallLog();
    EXPECT_TRUE(reverb.SetEnabled(FALSE));
    // Slot 7 is Disable, as the environment table at the end of this test confirms. Both prefixes
    // are asked for so that a stray call on the reverb would show up too.
    EXPECT_EQ((std::vector<std::wstring>{L"ambrixenv@mic.7()"}), CallsOn({L"micreverb@", L"ambrixenv@"}))
        << "switching off writes no preset";

    // Each row has the expected slot, the slot the interface declares and the argument as logged.
    // The setters take the even slots from 4 to 50. The rows must stay in call order, because the
    // whole list is compared with the log at once.
    const struct {
        int slot;
        int declared;
        std::wstring value;
    } preset[] = {
        {4, SlotOf(&IMoxelMicReverb::SetEnvironment), L"7"},
        {6, SlotOf(&IMoxelMicReverb::SetEnvironmentSize), Bits(19.6f)},
        {8, SlotOf(&IMoxelMicReverb::SetEnvironmentDiffusion), Bits(1.0f)},
        {10, SlotOf(&IMoxelMicReverb::SetRoom), L"-1000"},
        {12, SlotOf(&IMoxelMicReverb::SetRoomHF), L"-500"},
        {14, SlotOf(&IMoxelMicReverb::SetRoomLF), L"0"},
        {16, SlotOf(&IMoxelMicReverb::SetDecayTime), Bits(3.92f)},
        {18, SlotOf(&IMoxelMicReverb::SetDecayHFRatio), Bits(0.7f)},
        {20, SlotOf(&IMoxelMicReverb::SetDecayLFRatio), Bits(1.0f)},
        {22, SlotOf(&IMoxelMicReverb::SetReflections), L"-1230"},
        {24, SlotOf(&IMoxelMicReverb::SetReflectionsDelay), Bits(0.02f)},
        {26, SlotOf(&IMoxelMicReverb::SetReflectionsPan), Bits(0.0f) + L"," + Bits(0.0f) + L"," + Bits(0.0f)},
        {28, SlotOf(&IMoxelMicReverb::SetReverb), L"-2"},
        {30, SlotOf(&IMoxelMicReverb::SetReverbDelay), Bits(0.029f)},
        {32, SlotOf(&IMoxelMicReverb::SetReverbPan), Bits(0.0f) + L"," + Bits(0.0f) + L"," + Bits(0.0f)},
        {34, SlotOf(&IMoxelMicReverb::SetEchoTime), Bits(0.25f)},
        {36, SlotOf(&IMoxelMicReverb::SetEchoDepth), Bits(0.0f)},
        {38, SlotOf(&IMoxelMicReverb::SetModulationTime), Bits(0.25f)},
        {40, SlotOf(&IMoxelMicReverb::SetModulationDepth), Bits(0.0f)},
        {42, SlotOf(&IMoxelMicReverb::SetAirAbsorptionHF), Bits(-5.0f)},
        {44, SlotOf(&IMoxelMicReverb::SetHFReference), Bits(5000.0f)},
        {46, SlotOf(&IMoxelMicReverb::SetLFReference), Bits(250.0f)},
        {48, SlotOf(&IMoxelMicReverb::SetRoomRolloffFactor), Bits(0.0f)},
        {50, SlotOf(&IMoxelMicReverb::SetFlags), L"63"},
    };
    std::vector<std::wstring> expected;
    for (const auto& p : preset) {
        EXPECT_EQ(p.slot, p.declared) << "the setter of slot " << p.slot << " sits in that vtable slot";
        expected.push_back(L"micreverb@mic." + std::to_wstring(p.slot) + L"(" + p.value + L")");
    }
    // The switch, slot 6, comes after the whole preset, so the effect is not turned on before its
    // settings have been sent.
    expected.push_back(L"ambrixenv@mic.6()");

    // A setter the device refuses does not stop the rest or the switch.
    SimClearCallLog();
    // The refused call is still logged, so the expected list needs no gap for slot 10. One failure
    // is injected, and the remaining setters must follow it.
    ASSERT_TRUE(SimInjectFailure(L"micreverb@mic", 10, E_INVALIDARG, 1));
    EXPECT_TRUE(reverb.SetEnabled(TRUE));
    EXPECT_EQ(expected, CallsOn({L"micreverb@", L"ambrixenv@"}));
    EXPECT_EQ(L"1", Value(L"ambrixenv@mic", L"on"));

    // Only the switch decides the result.
    ASSERT_TRUE(SimInjectFailure(L"ambrixenv@mic", 6, E_FAIL, 1));
    // The preset is sent as before, but the switch itself fails now, and that failure must reach
    // the caller.
    EXPECT_FALSE(reverb.SetEnabled(TRUE));

    // Slots 0 to 2 belong to IUnknown, so an interface's own methods start at 3. A method inserted
    // or moved in the declaration would shift the later ones and call the wrong function on the
    // device.
    const struct {
        int slot;
        int declared;
    } environment[] = {
        {3, SlotOf(&IMoxelAmbrixEnvironment::GetRange)}, {4, SlotOf(&IMoxelAmbrixEnvironment::GetValue)},
        {5, SlotOf(&IMoxelAmbrixEnvironment::SetValue)}, {6, SlotOf(&IMoxelAmbrixEnvironment::Enable)},
        {7, SlotOf(&IMoxelAmbrixEnvironment::Disable)},  {8, SlotOf(&IMoxelAmbrixEnvironment::IsEnabled)},
    };
    for (const auto& e : environment)
        EXPECT_EQ(e.slot, e.declared) << "environment slot " << e.slot;
}

TEST_F(MicEffectTest, LevelPercentIsComputedInFloatsWithoutClamping)
{
    Load(kMic);
    CMoxelAmbrixMic reverb;
    // None of the reads below expects -7, so an output that was not written is easy to tell from a
    // result.
    int percent = -7, minimum = -7, maximum = -7;
    EXPECT_FALSE(reverb.GetLevelPercent(&percent)) << "nothing attached";
    EXPECT_FALSE(reverb.GetLevelRange(&minimum, &maximum));
    EXPECT_FALSE(reverb.SetLevelPercent(50));
    CComRef<IUnknown> mic = Device(L"mic");
    ASSERT_TRUE(reverb.Attach(mic.get(), nullptr));
    ASSERT_TRUE(reverb.GetLevelRange(&minimum, &maximum));
    EXPECT_EQ(0, minimum);
    // The range is given in percent, although the device's own runs from 0 to 1.
    EXPECT_EQ(100, maximum);

    // The percentage is the distance from the minimum over the width of the range. For -10 in -40
    // to 0 that is 30 / 40 = 75 %, and for -1 in 0 to 10 it is -10 %, which must not be raised to
    // 0. A level of 0.005 in 0 to 1 is 0.5 % and rounds up to 1.
    const struct {
        const char* name;
        const wchar_t* min;
        const wchar_t* max;
        const wchar_t* value;
        int percent;
    } reads[] = {
        {"at the minimum", L"0", L"1", L"0", 0},
        {"halfway", L"0", L"1", L"0.5", 50},
        {"0.5 % above the minimum", L"0", L"1", L"0.005", 1},
        {"three quarters of a negative range", L"-40", L"0", L"-10", 75},
        {"below the range", L"0", L"10", L"-1", -10},
    };
    for (const auto& c : reads) {
        SimSetValue(L"ambrixenv@mic", L"min", c.min);
        SimSetValue(L"ambrixenv@mic", L"max", c.max);
        SimSetValue(L"ambrixenv@mic", L"value", c.value);
        percent = -7;
        EXPECT_TRUE(reverb.GetLevelPercent(&percent)) << c.name;
        EXPECT_EQ(c.percent, percent) << c.name;
    }

    // Writing goes the other way: minimum plus percent times width. In a range of -10 to 10, 150 %
    // gives -10 + 1.5 x 20 = 20, which lies outside the range and is written all the same.
    const struct {
        int percent;
        float written;
    } writes[] = {{100, 10.0f}, {0, -10.0f}, {50, 0.0f}, {150, 20.0f}, {-50, -20.0f}};
    SimSetValue(L"ambrixenv@mic", L"min", L"-10");
    SimSetValue(L"ambrixenv@mic", L"max", L"10");
    for (const auto& c : writes) {
        EXPECT_TRUE(reverb.SetLevelPercent(c.percent)) << c.percent;
        EXPECT_EQ(c.written, FloatValue(L"ambrixenv@mic", L"value")) << c.percent << " %";
    }

    // A level that cannot be read, or a range without width, gives no percentage.
    const struct {
        // Slots 3 and 4 are GetRange and GetValue. The empty range comes last because it stays in
        // force, while each injected failure is used up by one call.
        const char* name;
        int slot;  // 0: an empty range instead of a fault
    } unreadable[] = {{"range refused", 3}, {"level refused", 4}, {"empty range", 0}};
    for (const auto& c : unreadable) {
        if (c.slot)
            ASSERT_TRUE(SimInjectFailure(L"ambrixenv@mic", c.slot, E_FAIL, 1));
        else
            SimSetValue(L"ambrixenv@mic", L"max", L"-10");
        // Set again for each case so that the check after the call shows the output was left
        // alone, not merely that an earlier case left it so.
        percent = -7;
        EXPECT_FALSE(reverb.GetLevelPercent(&percent)) << c.name;
        EXPECT_EQ(-7, percent) << c.name;
    }
    // The writes above have been counted already, so the count is compared with its value before
    // the call and not with 0.
    int writesBefore = SimCallCount(L"ambrixenv@mic", 5);
    ASSERT_TRUE(SimInjectFailure(L"ambrixenv@mic", 3, E_FAIL, 1));
    EXPECT_FALSE(reverb.SetLevelPercent(50));
    EXPECT_EQ(writesBefore, SimCallCount(L"ambrixenv@mic", 5)) << "without a range nothing is written";
}

TEST_F(MicEffectTest, EnvironmentStepsFollowTheReportedStep)
{
    // With a step of 0.5 the range of -10 to 10 becomes -20 to 20 steps and the level 2.5 becomes
    // 5 steps. Going back, -3 steps are written as -1.5.
    Load(L"device mic\nfeature mic ambrixenv min=-10 max=10 step=0.5 value=2.5\n");
    CMoxelAmbrixEnvironment environment;
    CComRef<IUnknown> mic = Device(L"mic");
    ASSERT_TRUE(environment.Attach(mic.get(), nullptr));
    int minimum = 0, maximum = 0, steps = 0;
    ASSERT_EQ(S_OK, environment.GetStepRange(&minimum, &maximum));
    EXPECT_EQ(-20, minimum);
    EXPECT_EQ(20, maximum);
    EXPECT_EQ(0.5f, environment.GetStep());
    ASSERT_EQ(S_OK, environment.GetStepValue(&steps));
    EXPECT_EQ(5, steps);
    ASSERT_EQ(S_OK, environment.SetStepValue(-3));
    EXPECT_EQ(-1.5f, FloatValue(L"ambrixenv@mic", L"value"));

    // A level the device cannot give is not reported as read.
    ASSERT_TRUE(SimInjectFailure(L"ambrixenv@mic", 4, E_ACCESSDENIED, 1));
    // The 99 must survive the refused read, and the device's own error code comes back rather than
    // a general failure.
    steps = 99;
    EXPECT_EQ(E_ACCESSDENIED, environment.GetStepValue(&steps));
    EXPECT_EQ(99, steps);
}

TEST_F(MicEffectTest, ReverbNeedsBothInterfacesOfOneObject)
{
    // Each case has the same device and endpoint; only the features and the pointer given to
    // Attach differ. In the last case both interfaces exist, but on the device, while the endpoint
    // is the one attached.
    const struct {
        const char* name;
        const wchar_t* features;
        bool endpoint;
        BOOL attached;
    } cases[] = {
        {"both on the device", L"feature mic micreverb\nfeature mic ambrixenv on=1\n", false, TRUE},
        {"both on the endpoint", L"feature cap micreverb\nfeature cap ambrixenv on=1\n", true, TRUE},
        {"no environment", L"feature mic micreverb\n", false, FALSE},
        {"no reverb", L"feature mic ambrixenv on=1\n", false, FALSE},
        {"the device's features are not the endpoint's",
         L"feature mic micreverb\nfeature mic ambrixenv on=1\n", true, FALSE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh simulator, or features loaded by an earlier case could satisfy a
        // later one.
        ASSERT_TRUE(SimReset());
        Load((std::wstring(L"device mic\nendpoint cap device=mic flow=capture\n") + c.features).c_str());
        CComRef<IUnknown> mic = Device(L"mic");
        CComRef<IUnknown> cap = Endpoint(L"cap");
        CMoxelAmbrixMic reverb;
        EXPECT_EQ(c.attached, reverb.Attach(c.endpoint ? nullptr : mic.get(), c.endpoint ? cap.get() : nullptr));
        // Where the attach succeeds the feature was loaded with on=1, and where it fails the flag
        // must stay FALSE. That is why c.attached serves as the expected value for the flag as
        // well.
        BOOL on = FALSE;
        EXPECT_EQ(c.attached, reverb.IsEnabled(&on));
        EXPECT_EQ(c.attached, on);
        CStringArray names;
        EXPECT_EQ(c.attached, reverb.GetEnvironmentNames(&names));
        EXPECT_EQ(c.attached ? 1 : 0, int(names.GetSize()));
        if (c.attached) {
            EXPECT_STREQ(L"Concert Hall", names[0].GetString());
            // The word reads 0 until one is written and then keeps what was set.
            EXPECT_EQ(0, reverb.GetWordValue());
            EXPECT_TRUE(reverb.SetWordValue(0x1234));
            EXPECT_EQ(0x1234, reverb.GetWordValue());
        }
        // Detach is also called on wrappers whose attach failed, so it has to cope with having
        // nothing to release. After a successful attach, the 0 expected next shows that the 0x1234
        // written before is no longer read.
        reverb.Detach();
        EXPECT_EQ(0, reverb.GetWordValue()) << "no value without the reverb";
        EXPECT_FALSE(reverb.SetWordValue(1));
    }
}

TEST_F(MicEffectTest, ASecondReverbAttachKeepsTheFirstInterfaces)
{
    // Both devices carry the full pair of features, so a second lookup would succeed if it were
    // made. The test can then tell keeping the first interfaces from failing to find others.
    Load(L"device mic\nfeature mic micreverb\nfeature mic ambrixenv\n"
         L"device mic2\nfeature mic2 micreverb\nfeature mic2 ambrixenv\n");
    CComRef<IUnknown> mic = Device(L"mic");
    CComRef<IUnknown> mic2 = Device(L"mic2");
    CMoxelAmbrixMic reverb;
    ASSERT_TRUE(reverb.Attach(mic.get(), nullptr));
    // Attaching again reports success without looking at the new device. The return value
    // therefore does not tell which device is held, and the checks below look at the lookup count,
    // the interface kept and the target of the next call.
    EXPECT_TRUE(reverb.Attach(mic2.get(), nullptr));
    EXPECT_EQ(0, SimCallCount(L"device@mic2", 9)) << "no second lookup";
    EXPECT_EQ(L"ambrixenv@mic", NameOf(reverb.m_pUnknown));
    SimClearCallLog();
    EXPECT_TRUE(reverb.SetEnabled(FALSE));
    EXPECT_TRUE(LogHas(L"ambrixenv@mic.7()"));
}

// ---- Loop-back, switches, presets ----

TEST_F(MicEffectTest, LoopBackAnswersPerEffect)
{
    // The loop-back offers pitch shift and one GUID that no query below asks for, so the silencer
    // and the reverb must be answered with FALSE.
    Load(L"device mic\nfeature mic efxloopback offers=pitchshift,{11112222-3333-4444-5555-666677778888}\n");
    CMoxelEfxLoopBack loopBack;
    // 7 is neither TRUE nor FALSE, so a query without an interface is seen to leave the output
    // alone.
    BOOL available = 7;
    EXPECT_EQ(E_FAIL, loopBack.QueryEffect(&IID_IMoxelPitchShift, &available));
    EXPECT_EQ(7, available);
    CComRef<IUnknown> mic = Device(L"mic");
    ASSERT_TRUE(loopBack.Attach(mic.get(), nullptr));
    const struct {
        const IID* effect;
        BOOL available;
    } cases[] = {{&IID_IMoxelPitchShift, TRUE}, {&IID_IMoxelSilencer, FALSE}, {&IID_IMoxelMicReverb, FALSE}};
    for (const auto& c : cases) {
        // An effect that is not offered is still a successful query: S_OK with FALSE in the
        // output. Only a call that fails gives another result, as the injected one below does.
        ASSERT_EQ(S_OK, loopBack.QueryEffect(c.effect, &available));
        EXPECT_EQ(c.available, available);
    }
    ASSERT_TRUE(SimInjectFailure(L"efxloopback", 3, E_UNEXPECTED, 1));
    EXPECT_EQ(E_UNEXPECTED, loopBack.QueryEffect(&IID_IMoxelPitchShift, &available));
}

// Expects a loaded device named mic whose feature, given by target, is switched off. An ASSERT
// that fails in here leaves only this function, and the calling test goes on.
template <class Wrapper>
void SwitchesWithItsEvent(const wchar_t* target, DWORD eventId)
{
    SCOPED_TRACE(SimTest::Narrow(target));
    Wrapper wrapper;
    BOOL on = 7;
    EXPECT_EQ(E_FAIL, wrapper.IsEnabled(&on));
    EXPECT_EQ(E_FAIL, wrapper.SetEnabled(TRUE));
    CComRef<IUnknown> mic = SimTest::Device(L"mic");
    ASSERT_TRUE(wrapper.Attach(mic.get(), nullptr));
    EventRecorder events;
    ASSERT_NE(0u, wrapper.Advise(&EventRecorder::Callback, &events));

    // On comes first because the feature starts off, so each of the two steps is a real change
    // that the device reports.
    const struct {
        BOOL on;
        DWORD code;
    } steps[] = {{TRUE, MOXEL_MIC_ON}, {FALSE, MOXEL_MIC_OFF}};
    for (const auto& step : steps) {
        ASSERT_EQ(S_OK, wrapper.SetEnabled(step.on));
        // Events arrive from the simulator's thread, so the recorder is read only after the
        // simulator has gone idle.
        ASSERT_TRUE(SimWaitIdle(5000));
        EXPECT_EQ(eventId, events.eventId);
        EXPECT_EQ(step.code, events.code);
        ASSERT_EQ(S_OK, wrapper.IsEnabled(&on));
        EXPECT_EQ(step.on, on);
    }
    // Slot 5 is the one IsEnabled calls on both interfaces.
    ASSERT_TRUE(SimInjectFailure(target, 5, E_ACCESSDENIED, 1));
    EXPECT_EQ(E_ACCESSDENIED, wrapper.IsEnabled(&on)) << "the result as the device gave it";
}

TEST_F(MicEffectTest, SilencerAndPitchShiftSwitchAndReport)
{
    Load(L"device mic\nfeature mic silencer on=0\nfeature mic pitchshift on=0\n");
    SwitchesWithItsEvent<CMoxelSilencer>(L"silencer@mic", MOXEL_EVENT_SILENCER);
    SwitchesWithItsEvent<CMoxelPitchShiftSW>(L"pitchshift@mic", MOXEL_EVENT_PITCHSHIFT);

    CMoxelPitchShiftSW pitch;
    EXPECT_EQ(E_FAIL, pitch.CallSlot10(1, 0.5f));
    CComRef<IUnknown> mic = Device(L"mic");
    ASSERT_TRUE(pitch.Attach(mic.get(), nullptr));
    // These three pass their arguments straight to the slot in their name. The log checks below
    // show that the order is kept and that the float arrives with its bits unchanged, as
    // 0x3F000000 for 0.5f.
    EXPECT_EQ(S_OK, pitch.CallSlot6(IID_IMoxelPitchShift, 1, 2));
    EXPECT_EQ(S_OK, pitch.CallSlot8(1, 2, 3, 4, 5));
    EXPECT_EQ(S_OK, pitch.CallSlot10(9, 0.5f));
    EXPECT_TRUE(LogHas(L"pitchshift@mic.8(1,2,3,4,5)"));
    EXPECT_TRUE(LogHas((L"pitchshift@mic.10(9," + Bits(0.5f) + L")").c_str()));
}

TEST_F(MicEffectTest, PresetsListNamesAndSelect)
{
    // Index 1 makes Elf the current preset. The lang1031 list holds display names in the same
    // order as the presets, so Elfe belongs to Elf.
    Load(L"device mic\n"
         L"feature mic voxmorph presets=Robot,Elf,<Custom> current=1 lang1031=Roboter,Elfe,<Eigene>\n");
    MoxelVoxmorphPreset presets;
    CComRef<IUnknown> mic = Device(L"mic");
    ASSERT_TRUE(presets.Attach(mic.get(), nullptr));
    // Each change comes as the device's event 8198 with its code (count: how many so far).
    EventRecorder events;
    ASSERT_NE(0u, presets.Advise(&EventRecorder::Callback, &events));
    // The count runs over the whole test, so an unexpected extra event shows at the next check.
    // The ASSERT inside leaves only the lambda, not the test.
    const auto expectEvent = [&](const char* change, LONG count, DWORD code, DWORD value) {
        ASSERT_TRUE(SimWaitIdle(5000));
        EXPECT_EQ(count, events.count) << change;
        EXPECT_EQ(DWORD(MOXEL_EVENT_VOXMORPH), events.eventId) << change;
        EXPECT_EQ(code, events.code) << change;
        EXPECT_EQ(value, events.value) << change;
    };
    ASSERT_EQ(S_OK, presets.SetLanguage(1031));
    EXPECT_EQ(L"1031", Value(L"voxmorph@mic", L"language")) << "the language travels as a DWORD";
    expectEvent("another language", 1, MOXEL_CODE_VOXMORPH_NAMES, 1031);
    // Setting the same language succeeds but raises no event, so the count stays at 1 and the
    // recorder still holds the first one.
    ASSERT_EQ(S_OK, presets.SetLanguage(1031));
    expectEvent("the same language again: none", 1, MOXEL_CODE_VOXMORPH_NAMES, 1031);

    std::vector<MoxelVoxmorphPresetRecord> records;
    MoxelVoxmorphPresetRecord record;
    DWORD out = 0;
    // The number of records read so far is the next index, and the first result other than S_OK
    // ends the list.
    while (presets.EnumPreset(DWORD(records.size()), &out, &record) == S_OK)
        records.push_back(record);
    ASSERT_EQ(3u, records.size());
    // The record keeps the preset's own name although the language has been changed. The
    // translated one has to be asked for with GetPresetName.
    EXPECT_STREQ(L"Elf", records[1].name);

    CString name;
    ASSERT_EQ(S_OK, presets.GetPresetName(&records[1], name));
    EXPECT_STREQ(L"Elfe", name.GetString()) << "the display name in the language set";
    // S_FALSE counts as success to the SUCCEEDED macro, so the wrapper has to tell it from S_OK
    // before it touches the caller's string.
    ASSERT_TRUE(SimInjectFault(L"voxmorph@mic", 14, SIM_FAULT_RESULT, S_FALSE, 1, -1));
    EXPECT_EQ(S_FALSE, presets.GetPresetName(&records[0], name));
    EXPECT_STREQ(L"Elfe", name.GetString()) << "S_FALSE leaves the name alone";

    ASSERT_EQ(S_OK, presets.GetCurrentPreset(&record));
    EXPECT_STREQ(L"Elf", record.name);
    ASSERT_EQ(S_OK, presets.SetCurrentPreset(&records[2]));
    // The event's value is the index of the new preset, here 2 for the third record.
    expectEvent("another preset", 2, MOXEL_CODE_VOXMORPH_CURRENT, 2);
    ASSERT_EQ(S_OK, presets.GetCurrentPreset(&record));
    EXPECT_TRUE(MoxelVoxmorphPreset::IsCustomName(record.name));
    ASSERT_EQ(S_OK, presets.SetParameters(1, 0, 0, 1, 0, 0));
    EXPECT_EQ(L"1,0,0,1,0,0", Value(L"voxmorph@mic", L"parameters"));
    // The list is changed in the simulator and not through the wrapper, yet the subscriber hears
    // of it too. Records read earlier may not match the list after that: index 1 was Elf and is
    // now the custom preset.
    ASSERT_TRUE(SimSetValue(L"voxmorph@mic", L"presets", L"Robot,<Custom>"));
    expectEvent("the device's list", 3, MOXEL_CODE_VOXMORPH_LIST, 0);

    // The name must match exactly: other case, missing brackets or a trailing space make it an
    // ordinary name, and a null pointer gives FALSE.
    const struct {
        const wchar_t* name;
        BOOL custom;
    } names[] = {{L"<Custom>", TRUE}, {L"<custom>", FALSE}, {L"<CUSTOM>", FALSE}, {L"Custom", FALSE},
                 {L"<Custom> ", FALSE}, {nullptr, FALSE}};
    for (const auto& n : names)
        EXPECT_EQ(n.custom, MoxelVoxmorphPreset::IsCustomName(n.name)) << Narrow(n.name);
    // Room for four characters means three of the name and the terminator.
    wchar_t small[4];
    EXPECT_STREQ(L"<Cu", MoxelVoxmorphPreset::CopyCustomName(small, 4)) << "cut to the buffer";
}

TEST_F(MicEffectTest, PresetInterfaceHandedOverIsReleasedOnceByEachPointer)
{
    Load(L"device mic\nfeature mic voxmorph presets=Robot\n");
    CComRef<IUnknown> mic = Device(L"mic");
    CComRef<IUnknown> held;
    // The reference taken here belongs to the test and has to outlive the wrapper below.
    ASSERT_EQ(S_OK, static_cast<IMoxelDevice*>(mic.get())->GetFeature(IID_IMoxelVoxmorphPreset, held.put()));
    {
        // The inner block destroys the wrapper while the test still holds its reference. If the
        // wrapper released more than it had added, the call after the block would reach an object
        // already gone.
        MoxelVoxmorphPreset presets;
        EXPECT_FALSE(presets.AttachInterface(nullptr));
        ASSERT_TRUE(presets.AttachInterface(held.get()));
        // A second interface is refused with FALSE, even when it is the same one. The reverb's
        // Attach differs: it answers TRUE and keeps what it has.
        EXPECT_FALSE(presets.AttachInterface(held.get())) << "attached already";
        EXPECT_TRUE(presets.IsAttached());
        MoxelVoxmorphPresetRecord record;
        // The output pointer may be null when only the record is wanted.
        EXPECT_EQ(S_OK, presets.EnumPreset(0, nullptr, &record));
    }
    // The wrapper gave back what it took; the caller's reference still works.
    MoxelVoxmorphPresetRecord record;
    EXPECT_EQ(S_OK, static_cast<IMoxelVoxmorphPreset*>(held.get())->GetCurrentPreset(&record));
    EXPECT_STREQ(L"Robot", record.name);
}

} // namespace
