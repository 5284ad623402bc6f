// The upmix and its mode wrappers against the simulated device server.
#include <functional>
#include <memory>
#include <string>

#include "device/moxel/MoxelUpmix.h"
#include "tests/device/SimTest.h"

namespace {

// Tests share one upmix wrapper, m_upmix, from which they get the modes to offer to the mode
// wrappers. The order is fixed: load a model, attach the upmix, then fetch a mode.
class UpmixTest : public SimTest {
protected:
    // The endpoint spk with an upmix whose mode 0 is described by modeKeys (the feature's
    // keys of mode 0, e.g. "mode0=11 mode0.typed=0").
    static void LoadUpmix(const std::wstring& modeKeys)
    {
        // The keys are appended to the upmix's own feature line, so modeKeys must not contain a
        // line end.
        Load((L"device dev\nendpoint spk device=dev\nfeature spk upmix on=1 current=0 " + modeKeys + L"\n").c_str());
    }

    // A fresh model with that upmix, attached to spk.
    void Restart(const std::wstring& modeKeys)
    {
        // A test that calls this repeatedly has to detach m_upmix in between. Attach on an
        // attached upmix answers TRUE without a lookup, which would leave m_upmix on an object of
        // the old model.
        ASSERT_TRUE(SimReset());
        LoadUpmix(modeKeys);
        AttachUpmix();
    }

    // The upmix attached to spk.
    void AttachUpmix()
    {
        // The endpoint is needed for the lookup alone; its reference ends with this method, while
        // m_upmix stays usable.
        CComRef<IUnknown> spk = Endpoint(L"spk");
        ASSERT_TRUE(m_upmix.Attach(nullptr, spk.get()));
    }

    // Offers mode 0 of the upmix to the wrapper.
    BOOL AttachMode0(CMoxelPanora& wrapper)
    {
        // The local reference is dropped on return, so after a successful AttachMode the wrapper
        // lives on the references it took itself.
        CComRef<IUnknown> mode = Mode(0);
        return wrapper.AttachMode(mode.get());
    }

    // A failed lookup is recorded as a test failure without stopping the test.
    CComRef<IUnknown> Mode(UINT index)
    {
        CComRef<IUnknown> mode;
        EXPECT_EQ(S_OK, m_upmix.EnumMode(index, mode.put()));
        return mode;
    }

    void TearDown() override
    {
        // m_upmix is a member and would be destroyed only after TearDown has run, so its
        // references are given back before the base fixture finishes.
        m_upmix.Detach();
        SimTest::TearDown();
    }

    CMoxelUpmix m_upmix;
};

using MakeWrapper = std::function<std::unique_ptr<CMoxelPanora>()>;
// Returns a factory instead of a wrapper, because table rows are copied and each round needs a
// fresh object.
template <class W>
MakeWrapper Make()
{
    return [] { return std::unique_ptr<CMoxelPanora>(new W); };
}

// A typed wrapper needs both the matching type number and the matching interface; the base wrapper
// takes a mode of another type, or without the interface. For both, the type query may answer a
// success code or access denied, while another failure such as 0x80004005 (E_FAIL) refuses the
// mode.
TEST_F(UpmixTest, EachModeWrapperAcceptsOnlyItsTypeWithItsInterface)
{
    struct Case {
        const char* name;
        // mode0 is the type number, mode0.typed=0 takes the typed interface away, and mode0.hr is
        // the result of the type query, for instance 0x80070005 for access denied or 1 for
        // S_FALSE.
        const wchar_t* mode;  // keys of mode 0
        MakeWrapper make;
        bool accepted;
    } cases[] = {
        {"Neo:PC", L"mode0=11", Make<CMoxelDTSNeoPC>(), true},
        {"Neo:PC without its interface", L"mode0=11 mode0.typed=0", Make<CMoxelDTSNeoPC>(), false},
        {"stereo widening offered to Neo:PC", L"mode0=0", Make<CMoxelDTSNeoPC>(), false},
        {"stereo widening", L"mode0=0", Make<CMoxelStWidening>(), true},
        {"stereo widening without its interface", L"mode0=0 mode0.typed=0", Make<CMoxelStWidening>(), false},
        {"stereo surround", L"mode0=1", Make<CMoxelStSurround>(), true},
        {"Panora 1", L"mode0=2", Make<CMoxelPanora1>(), true},
        {"Panora 2", L"mode0=3", Make<CMoxelPanora2>(), true},
        {"Pro Logic", L"mode0=4", Make<CMoxelProLogic>(), true},
        {"Panora 3", L"mode0=6", Make<CMoxelPanora3>(), true},
        {"Panora 1 offered to Panora 3", L"mode0=2", Make<CMoxelPanora3>(), false},
        {"type read with access denied", L"mode0=11 mode0.hr=0x80070005", Make<CMoxelDTSNeoPC>(), true},
        {"type query failing", L"mode0=11 mode0.hr=0x80004005", Make<CMoxelDTSNeoPC>(), false},
        {"type query answering S_FALSE", L"mode0=11 mode0.hr=1", Make<CMoxelDTSNeoPC>(), true},
        {"any type on the base wrapper", L"mode0=4 mode0.typed=0", Make<CMoxelPanora>(), true},
        {"access denied on the base wrapper", L"mode0=0 mode0.hr=0x80070005", Make<CMoxelPanora>(), true},
        {"type query failing on the base wrapper", L"mode0=0 mode0.hr=0x80004005", Make<CMoxelPanora>(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart(c.mode);
        std::unique_ptr<CMoxelPanora> wrapper = c.make();
        // A null mode is refused and leaves the wrapper fit for the real offer that follows.
        EXPECT_FALSE(wrapper->AttachMode(nullptr));
        CComRef<IUnknown> mode = Mode(0);
        // AttachMode returns a BOOL; the comparison with FALSE turns it into the bool that
        // accepted is.
        EXPECT_EQ(c.accepted, wrapper->AttachMode(mode.get()) != FALSE);
        // An accepted mode is the wrapper's object: its events come from the mode itself.
        EXPECT_EQ(c.accepted ? L"upmixmode@spk#0" : L"", NameOf(wrapper->m_pUnknown));
        // The wrapper, the local mode and the upmix each hold references, so the three must let go
        // before the count can be 0.
        wrapper.reset();
        mode.Reset();
        m_upmix.Detach();
        EXPECT_EQ(0, SimLiveObjects()) << "every reference was let go\n" << CallLog();
    }
}

// Levels are counted in a step that starts at 1.0 and is replaced when GetLevelRange succeeds with
// a step other than 0. Detach resets it, unlike the steps of the graphic equalizer, which survive.
TEST_F(UpmixTest, NeoPCLevelsAreStepsOfTheKeptStep)
{
    LoadUpmix(L"mode0=11 mode0.min=-10 mode0.max=10 mode0.step=0.5 mode0.level=0");
    AttachUpmix();
    CMoxelDTSNeoPC neoPC;
    ASSERT_TRUE(AttachMode0(neoPC));
    EventRecorder events;
    ASSERT_NE(0u, neoPC.Advise(&EventRecorder::Callback, &events));

    // Before any range the step is 1.0.
    ASSERT_TRUE(SimSetValue(L"upmix@spk", L"mode0.level", L"2.5"));
    int level = 0;
    EXPECT_EQ(S_OK, neoPC.GetLevel(&level));
    EXPECT_EQ(3, level) << "2.5 / 1.0, half away from zero";

    int minimum = 7, maximum = 7;
    // Stores the step 0.5 and counts the range in it: -10 / 0.5 = -20 and 10 / 0.5 = 20.
    EXPECT_EQ(S_OK, neoPC.GetLevelRange(&minimum, &maximum));
    EXPECT_EQ(-20, minimum);
    EXPECT_EQ(20, maximum);

    // 1.26 / 0.5 = 2.52 rounds to 3, and -0.25 / 0.5 = -0.5 goes away from zero to -1.
    const struct {
        const wchar_t* reported;
        int steps;
    } reads[] = {{L"1.26", 3}, {L"-0.25", -1}, {L"0", 0}, {L"-10", -20}};
    for (const auto& r : reads) {
        ASSERT_TRUE(SimSetValue(L"upmix@spk", L"mode0.level", r.reported));
        level = 99;
        EXPECT_EQ(S_OK, neoPC.GetLevel(&level));
        EXPECT_EQ(r.steps, level) << Narrow(r.reported);
    }

    EXPECT_EQ(S_OK, neoPC.SetLevel(3));
    EXPECT_EQ(L"1.5", Value(L"upmix@spk", L"mode0.level")) << "3 steps of 0.5";
    // The event may arrive after SetLevel has returned, so the recorder is read once the server is
    // idle. The count of 1 stands for the SetLevel call; the values set directly in the model are
    // not expected to add to it.
    ASSERT_TRUE(SimWaitIdle(5000));
    EXPECT_EQ(1, events.count);
    EXPECT_EQ(MOXEL_EVENT_UPMIX, events.eventId);
    EXPECT_EQ(MOXEL_CODE_NEOPC_LEVEL, events.code);

    // A reported step of 0 keeps the step held, and the range is counted in it.
    ASSERT_TRUE(SimSetValue(L"upmix@spk", L"mode0.step", L"0"));
    ASSERT_TRUE(SimSetValue(L"upmix@spk", L"mode0.max", L"5"));
    // With the step still 0.5, the new maximum gives 5 / 0.5 = 10.
    EXPECT_EQ(S_OK, neoPC.GetLevelRange(&minimum, &maximum));
    EXPECT_EQ(-20, minimum);
    EXPECT_EQ(10, maximum);
    EXPECT_EQ(S_OK, neoPC.SetLevel(2));
    EXPECT_EQ(L"1", Value(L"upmix@spk", L"mode0.level"));

    // A failed range changes neither the outputs nor the step.
    ASSERT_TRUE(SimInjectFailure(L"neopc@spk#0", 8, E_FAIL, 1));
    ASSERT_TRUE(SimSetValue(L"upmix@spk", L"mode0.step", L"2"));
    minimum = maximum = 7;
    EXPECT_EQ(E_FAIL, neoPC.GetLevelRange(&minimum, &maximum));
    EXPECT_EQ(7, minimum);
    EXPECT_EQ(7, maximum);
    ASSERT_TRUE(SimInjectFailure(L"neopc@spk#0", 9, E_FAIL, 1));
    level = 7;
    EXPECT_EQ(E_FAIL, neoPC.GetLevel(&level));
    EXPECT_EQ(7, level);
    EXPECT_EQ(S_OK, neoPC.SetLevel(4));
    EXPECT_EQ(L"2", Value(L"upmix@spk", L"mode0.level")) << "still steps of 0.5";

    // After Detach nothing is attached and the step is 1.0 again.
    neoPC.Detach();
    DWORD code = 7;
    EXPECT_EQ(E_FAIL, neoPC.GetLevel(&level));
    EXPECT_EQ(E_FAIL, neoPC.GetLevelRange(&minimum, &maximum));
    EXPECT_EQ(E_FAIL, neoPC.SetLevel(1));
    EXPECT_EQ(E_FAIL, neoPC.GetMode(&code));
    EXPECT_EQ(E_FAIL, neoPC.EnumSampleRate(0, &code));
    EXPECT_EQ(7u, code);
    ASSERT_TRUE(AttachMode0(neoPC));
    // The model still reports a step of 2 and the old step was 0.5, yet 3 arrives as 3: attaching
    // reads no step, so 1.0 holds until the next range.
    EXPECT_EQ(S_OK, neoPC.SetLevel(3));
    EXPECT_EQ(L"3", Value(L"upmix@spk", L"mode0.level"));
}

TEST_F(UpmixTest, TheUpmixSwitchesSelectsAndListsItsModes)
{
    // The upmix belongs to the device, and spk has none, so whatever succeeds below went through
    // the device.
    Load(L"device dev\nendpoint spk device=dev\nfeature dev upmix on=0 current=0 mode0=0 mode1=11\n");
    CMoxelUpmix upmix;
    // 7 is neither TRUE nor FALSE, so a failed call that wrote to the output would be caught.
    BOOL on = 7;
    DWORD index = 7;
    EXPECT_EQ(E_FAIL, upmix.IsEnabled(&on)) << "not attached";
    EXPECT_EQ(E_FAIL, upmix.SetCurrentMode(1));
    EXPECT_EQ(7, on);
    EXPECT_FALSE(upmix.Attach(nullptr, nullptr));
    CComRef<IUnknown> dev = Device(L"dev");
    ASSERT_TRUE(upmix.Attach(dev.get(), nullptr)) << "the device's upmix";
    CComRef<IUnknown> spk = Endpoint(L"spk");
    SimClearCallLog();
    EXPECT_TRUE(upmix.Attach(dev.get(), spk.get())) << "attached already";
    EXPECT_EQ(0, SimCallCount(nullptr, -1)) << "nothing is asked again";

    // On and off are separate slots, 7 and 8, so the counts below show which way the value was
    // taken.
    EXPECT_EQ(S_OK, upmix.SetEnabled(5));
    EXPECT_EQ(1, SimCallCount(L"upmix@dev", 7)) << "any non-zero value switches on";
    EXPECT_EQ(S_OK, upmix.IsEnabled(&on));
    EXPECT_EQ(TRUE, on);
    EXPECT_EQ(S_OK, upmix.SetEnabled(FALSE));
    EXPECT_EQ(1, SimCallCount(L"upmix@dev", 8));
    EXPECT_EQ(S_OK, upmix.SetCurrentMode(1));
    EXPECT_EQ(S_OK, upmix.GetCurrentMode(&index));
    EXPECT_EQ(1u, index);

    CComRef<IUnknown> mode;
    EXPECT_EQ(S_OK, upmix.EnumMode(1, mode.put()));
    EXPECT_EQ(L"upmixmode@dev#1", NameOf(mode.get()));
    // The model has modes 0 and 1. The reference still held mode 1 before this call and has to be
    // empty afterwards, not left on the old mode.
    EXPECT_TRUE(FAILED(upmix.EnumMode(2, mode.put()))) << "past the last mode";
    EXPECT_EQ(nullptr, mode.get());
}

// The mode wrappers that nothing in the module uses pass their arguments to the slots of
// their interface; detached, Panora 1 and 2 answer S_OK and the others E_FAIL.
TEST_F(UpmixTest, UnusedModeWrappersPassTheirArgumentsThrough)
{
    float a = 0, b = 0, c = 0, d = 0;
    struct Case {
        const char* name;
        DWORD type;
        MakeWrapper make;
        std::function<HRESULT(CMoxelPanora&)> call;
        // Where the arguments are addresses, the text ends at the parenthesis and only the object
        // and slot are compared.
        const wchar_t* logged;  // the call as the device logs it, after "<object>@spk#0"
        HRESULT detached;
    } cases[] = {
        {"stereo widening range", 0, Make<CMoxelStWidening>(),
         [&](CMoxelPanora& w) { return static_cast<CMoxelStWidening&>(w).GetRange(&a, &b, &c, &d); }, L".4(", E_FAIL},
        {"stereo surround set", 1, Make<CMoxelStSurround>(),
         [](CMoxelPanora& w) { return static_cast<CMoxelStSurround&>(w).SetValue(0.25f); }, L".6(0.25)", E_FAIL},
        {"Panora 1 read", 2, Make<CMoxelPanora1>(),
         [&](CMoxelPanora& w) { return static_cast<CMoxelPanora1&>(w).GetValue(&a); }, L".5(", S_OK},
        {"Panora 2 set", 3, Make<CMoxelPanora2>(),
         [](CMoxelPanora& w) { return static_cast<CMoxelPanora2&>(w).SetValue(2.0f); }, L".6(2)", S_OK},
        {"Panora 3 switch 1 from any non-zero value", 6, Make<CMoxelPanora3>(),
         [](CMoxelPanora& w) { return static_cast<CMoxelPanora3&>(w).SetSwitch1(5); }, L".12(1)", E_FAIL},
        {"Panora 3 switch 2 off", 6, Make<CMoxelPanora3>(),
         [](CMoxelPanora& w) { return static_cast<CMoxelPanora3&>(w).SetSwitch2(FALSE); }, L".14(0)", E_FAIL},
        {"Panora 3 slot 17", 6, Make<CMoxelPanora3>(),
         [](CMoxelPanora& w) { return static_cast<CMoxelPanora3&>(w).CallSlot(17, 9); }, L".17(9)", E_FAIL},
        {"Panora 3 scaled level", 6, Make<CMoxelPanora3>(),
         [](CMoxelPanora& w) { return static_cast<CMoxelPanora3&>(w).SetLevel(4); }, L".6(4)", E_FAIL},
    };
    // Indexed by the type number of the mode, so the unused types 4 and 5 need placeholders to
    // keep type 6 in its place.
    const wchar_t* const kinds[] = {L"stwidening", L"stsurround", L"panora1", L"panora2", L"", L"", L"panora3"};
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        std::unique_ptr<CMoxelPanora> wrapper = cs.make();
        // The wrapper is still unattached here, so this checks the answer given without a device.
        EXPECT_EQ(cs.detached, cs.call(*wrapper));
        // The step of 1 lets SetLevel(4) appear as the plain value 4.
        Restart(L"mode0=" + std::to_wstring(cs.type) + L" mode0.step=1");
        ASSERT_TRUE(AttachMode0(*wrapper));
        SimClearCallLog();
        EXPECT_EQ(S_OK, cs.call(*wrapper));
        // For slot 17 this gives "panora3@spk#0.17(9)".
        std::wstring expected = std::wstring(kinds[cs.type]) + L"@spk#0" + cs.logged;
        EXPECT_TRUE(LogHas(expected.c_str())) << Narrow(expected.c_str()) << "\n" << CallLog();
        wrapper.reset();
        // The next Restart needs an unattached upmix; otherwise its Attach would keep the old
        // object.
        m_upmix.Detach();
    }
}

// A switch reads as TRUE for the value 1 alone, and the output is written only when the device
// answers exactly S_OK.
TEST_F(UpmixTest, Panora3SwitchReadsAreTrueOnlyForOneWithSOk)
{
    LoadUpmix(L"mode0=6 mode0.switch1=1 mode0.switch2=2");
    AttachUpmix();
    CMoxelPanora3 panora;
    ASSERT_TRUE(AttachMode0(panora));
    BOOL on = 7;
    EXPECT_EQ(S_OK, panora.IsSwitch1(&on));
    EXPECT_EQ(TRUE, on);
    // The output still holds TRUE from the first switch, so FALSE here proves that it was written.
    EXPECT_EQ(S_OK, panora.IsSwitch2(&on));
    EXPECT_EQ(FALSE, on) << "a value other than 1";
    on = 7;
    // S_FALSE passes a SUCCEEDED check, so this tells a test for S_OK apart from a test for
    // success. The code is returned unchanged.
    ASSERT_TRUE(SimInjectFailure(L"panora3@spk#0", 11, S_FALSE, 1));
    EXPECT_EQ(S_FALSE, panora.IsSwitch1(&on));
    EXPECT_EQ(7, on) << "left alone on anything but S_OK";
}

} // namespace
