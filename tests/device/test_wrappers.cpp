// The small feature wrappers against the simulated device server.
#include <functional>
#include <string>
#include <vector>

#include "device/moxel/AudDevMode.h"
#include "device/moxel/MoxelAudioProcessing.h"
#include "device/moxel/MoxelExactbit.h"
#include "device/moxel/MoxelFeature.h"
#include "device/moxel/MoxelMixerRegPath.h"
#include "device/moxel/MoxelPhysicalDevice.h"
#include "device/moxel/MoxelStrip.h"
#include "tests/device/SimTest.h"

namespace {

// The script the tests here start from. The feature query hangs on spk and the other features on
// dev, so those can be reached without an endpoint. Lists pair up by position: the first device
// mode has flag 0, the second flag 1. The 0xFFFFFFFF among clock1's rates sits before 96000, so a
// walk that took it for the end would lose that rate.
const wchar_t kDevice[] =
    L"device dev\n"
    L"endpoint spk device=dev\n"
    L"feature dev exactbitplay on=0\n"
    L"feature dev exactbitrec on=0\n"
    L"feature spk feature supported={066BD078-5AA8-4261-9BF9-97878CA7C801}\n"
    L"feature dev mixerregpath path=\"HKLM\\SOFTWARE\\Sim\\Mixer\\0001\"\n"
    L"feature dev audioprocessing clock0.flag=1 clock0.rates=32000 clock1.flag=0"
    L" clock1.rates=44100,48000,0xFFFFFFFF,96000 clock1.rate=48000\n"
    L"feature dev devmode modes={11111111-0000-0000-0000-000000000001},{22222222-0000-0000-0000-000000000002}"
    L" flags=0,1\n";

class WrapperTest : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        Load(kDevice);
    }

    // The local references are dropped on return, so later calls rest on what the wrapper itself
    // holds. A failed ASSERT leaves just this helper; the test is marked failed but runs on.
    static void AttachTo(CMoxelBase& wrapper, bool withEndpoint = true)
    {
        CComRef<IUnknown> dev = Device(L"dev");
        CComRef<IUnknown> spk = withEndpoint ? Endpoint(L"spk") : CComRef<IUnknown>();
        ASSERT_TRUE(wrapper.Attach(dev.get(), spk.get()));
    }
};

// Runs one on/off wrapper through its life: calls before Attach, which must fail, then on and off.
// The target names the simulated feature as feature@device, and its stored value is read back past
// the wrapper, so switching the wrong feature would fail even if IsEnabled agreed.
template <class Wrapper>
void SwitchesAndReads(const wchar_t* target)
{
    SCOPED_TRACE(SimTest::Narrow(target));
    Wrapper wrapper;
    // 7 is neither TRUE nor FALSE, so a write of either by a failing call would show.
    BOOL on = 7;
    EXPECT_FALSE(wrapper.IsEnabled(&on)) << "not attached";
    EXPECT_EQ(7, on) << "the out value is left alone";
    EXPECT_FALSE(wrapper.Enable());

    CComRef<IUnknown> dev = SimTest::Device(L"dev");
    ASSERT_TRUE(wrapper.Attach(dev.get(), nullptr));
    ASSERT_TRUE(wrapper.Enable());
    EXPECT_EQ(L"1", SimTest::Value(target, L"on"));
    ASSERT_TRUE(wrapper.IsEnabled(&on));
    EXPECT_EQ(TRUE, on);
    ASSERT_TRUE(wrapper.Disable());
    EXPECT_EQ(L"0", SimTest::Value(target, L"on"));
}

TEST_F(WrapperTest, BitMatchedWrappersSwitchTheirOwnFeature)
{
    SwitchesAndReads<CMoxelExactbitPlay>(L"exactbitplay@dev");
    SwitchesAndReads<CMoxelExactbitRec>(L"exactbitrec@dev");
}

TEST_F(WrapperTest, BoolForwardersCountEverySuccessCode)
{
    // S_FALSE is the telling case: it is a success code with the value 1, so a comparison with
    // S_OK would give FALSE where TRUE is expected.
    const struct {
        HRESULT result;
        BOOL expected;
    } cases[] = {{S_OK, TRUE}, {S_FALSE, TRUE}, {E_FAIL, FALSE}, {E_ACCESSDENIED, FALSE}};
    CMoxelExactbitPlay play;
    AttachTo(play);
    for (const auto& c : cases) {
        ASSERT_TRUE(SimInjectFailure(L"exactbitplay", 3, c.result, 1));
        EXPECT_EQ(c.expected, play.Enable()) << "result 0x" << std::hex << c.result;
    }
}

TEST_F(WrapperTest, FeatureQueryPassesTheIdByValue)
{
    CMoxelFeature feature;
    BOOL supported = 7;
    EXPECT_EQ(E_FAIL, feature.IsSupported(FEATURE_MoxelMicEffect, &supported));
    EXPECT_EQ(7, supported);

    AttachTo(feature);
    // The script lists one id, so one query gives TRUE and the other FALSE. Both return S_OK: an
    // unsupported feature is an answer, not a failure.
    ASSERT_EQ(S_OK, feature.IsSupported(FEATURE_MoxelMicEffect, &supported));
    EXPECT_EQ(TRUE, supported);
    ASSERT_EQ(S_OK, feature.IsSupported(FEATURE_MoxelJackSwitch, &supported));
    EXPECT_EQ(FALSE, supported);
    ASSERT_TRUE(SimInjectFailure(L"feature", 3, E_UNEXPECTED, 1));
    EXPECT_EQ(E_UNEXPECTED, feature.IsSupported(FEATURE_MoxelMicEffect, &supported));
}

TEST_F(WrapperTest, MixerRegistryPathArrivesSizeFirst)
{
    CMoxelMixerRegPath regPath;
    char path[260] = "";
    DWORD out = 0;
    EXPECT_EQ(E_FAIL, regPath.GetRegPath(path, sizeof(path), &out));

    AttachTo(regPath);
    ASSERT_EQ(S_OK, regPath.GetRegPath(path, sizeof(path), &out)) << CallLog();
    EXPECT_STREQ("HKLM\\SOFTWARE\\Sim\\Mixer\\0001", path);
    // The caller passes the buffer first, yet the log shows 260, the size of the path array, as
    // the first argument that reached the object. The wrapper therefore swaps the two.
    EXPECT_TRUE(LogHas(L"mixerregpath@dev.3(260,")) << CallLog();
}

TEST_F(WrapperTest, AudioProcessingLeadsToTheClocks)
{
    CMoxelAudioProcessing processing;
    EXPECT_EQ(nullptr, processing.GetAudioProcessing());
    AttachTo(processing);
    // The pointer comes back raw and the test does not release it; it is used while the wrapper is
    // still in scope.
    IMoxelAudioProcessing* ap = processing.GetAudioProcessing();
    ASSERT_NE(nullptr, ap);

    CComRef<IMoxelClockCollection> clocks;
    ASSERT_EQ(S_OK, ap->GetClocks(clocks.put()));
    ASSERT_TRUE(clocks);
    CComRef<IMoxelClockItem> clock0, clock1, none;
    DWORD flag = 7;
    ASSERT_EQ(S_OK, clocks->GetItem(0, clock0.put()));
    ASSERT_EQ(S_OK, clock0->GetFlag(&flag));
    EXPECT_EQ(1u, flag);
    ASSERT_EQ(S_OK, clocks->GetItem(1, clock1.put()));
    ASSERT_EQ(S_OK, clock1->GetFlag(&flag));
    EXPECT_EQ(0u, flag);
    EXPECT_TRUE(FAILED(clocks->GetItem(2, none.put()))) << "past the last clock";
    EXPECT_EQ(S_OK, clocks->Select(1));

    // A failing index ends the list, not a rate value: index 2 succeeds and yields
    // MOXEL_CLOCK_NO_RATE, and 96000 follows at index 3.
    std::vector<DWORD> rates;
    DWORD rate = 0;
    for (DWORD j = 0; SUCCEEDED(clock1->GetRate(j, &rate)); ++j)
        rates.push_back(rate);
    EXPECT_EQ((std::vector<DWORD>{44100, 48000, MOXEL_CLOCK_NO_RATE, 96000}), rates);

    ASSERT_EQ(S_OK, clock1->SetRate(96000));
    ASSERT_EQ(S_OK, clock1->GetCurrentRate(&rate));
    EXPECT_EQ(96000u, rate);
    EXPECT_TRUE(FAILED(clock1->SetRate(22050))) << "a rate the clock does not offer";
    ASSERT_EQ(S_OK, clock1->GetCurrentRate(&rate));
    EXPECT_EQ(96000u, rate);
}

TEST_F(WrapperTest, StripHoldsTheObjectTwiceUntilDetached)
{
    CComRef<IUnknown> object = Device(L"dev");
    // IUnknown has no call to read the count, so the value Release returns after a matching AddRef
    // is used.
    auto refs = [&] {
        object->AddRef();
        return object->Release();
    };
    ULONG before = refs();
    CMoxelStrip strip;
    EXPECT_FALSE(strip.AttachStrip(nullptr));
    ASSERT_TRUE(strip.AttachStrip(object.get()));
    EXPECT_EQ(before + 2, refs());
    EXPECT_EQ(object.get(), strip.GetStrip());
    // With n references before, the first attach gives n + 2. The second must drop the old pair,
    // or the count would be n + 4.
    ASSERT_TRUE(strip.AttachStrip(object.get())) << "attaching again replaces, without leaking";
    EXPECT_EQ(before + 2, refs());
    EXPECT_TRUE(strip.Detach());
    EXPECT_EQ(before, refs());
}

// A wrapper may be handed the object it already holds while nobody else holds it: attaching
// again must not release it on the way.
TEST_F(WrapperTest, AttachingTheHeldObjectAgainKeepsItAlive)
{
    struct Case {
        const char* name;
        std::function<BOOL(IUnknown*)> attach;
        std::function<BOOL()> use;
        std::function<void()> detach;
    };
    CMoxelStrip strip;
    CMoxelDeviceApi api;
    CMoxelBase bare;
    MoxelDeviceInfo info = {};
    const Case cases[] = {
        {"strip", [&](IUnknown* o) { return strip.AttachStrip(o); },
         [&] { return BOOL(NameOf(strip.GetStrip()) == L"device@dev"); }, [&] { strip.Detach(); }},
        {"device api", [&](IUnknown* o) { return api.AttachDeviceApi(o); },
         [&] { return api.GetInfo(&info); }, [&] { api.Detach(); }},
        {"bare object", [&](IUnknown* o) { return bare.AttachObject(o); },
         [&] { return BOOL(NameOf(bare.m_pUnknown) == L"device@dev"); }, [&] { bare.Detach(); }},
    };
    for (const Case& c : cases) {
        LONG live = SimLiveObjects();
        {
            CComRef<IUnknown> object = Device(L"dev");
            ASSERT_TRUE(c.attach(object.get())) << c.name;
        }
        // SimGetDevice hands out a counted reference, given back at once. From here held is
        // borrowed, valid as long as the wrapper keeps the object.
        IUnknown* held = SimGetDevice(L"dev");
        held->Release();  // the wrapper's references are the only ones now
        // An attach that released its old references before adding the new ones would take the
        // count to zero here and destroy the object it is about to store.
        ASSERT_TRUE(c.attach(held)) << c.name;
        EXPECT_EQ(live + 1, SimLiveObjects()) << c.name << ": the object is still alive";
        EXPECT_TRUE(c.use()) << c.name << ": and usable";
        c.detach();
        EXPECT_EQ(live, SimLiveObjects()) << c.name;
    }
}

TEST_F(WrapperTest, DeviceModesAreWalkedByIndex)
{
    const GUID mode1 = {0x11111111, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
    const GUID mode2 = {0x22222222, 0, 0, {0, 0, 0, 0, 0, 0, 0, 2}};
    CAudDevMode modes;
    GUID mode = GUID_NULL;
    EXPECT_EQ(E_FAIL, modes.FindFirstMode(&mode));

    AttachTo(modes, false);
    ASSERT_EQ(S_OK, modes.FindFirstMode(&mode));
    EXPECT_TRUE(IsEqualGUID(mode1, mode));
    // FindNextMode takes no index, so the wrapper keeps the position: FindFirstMode starts at 0,
    // the next call asks for 1, and the one after that runs past the two modes and fails.
    ASSERT_EQ(S_OK, modes.FindNextMode(&mode));
    EXPECT_TRUE(IsEqualGUID(mode2, mode));
    EXPECT_TRUE(LogHas(L"devmode@dev.3(1,")) << "the next mode after the first is index 1";
    EXPECT_TRUE(FAILED(modes.FindNextMode(&mode)));

    DWORD flag = 7;
    // Asked in the opposite order to the walk, so the flag must be found by the GUID passed, not
    // by the position last reached.
    ASSERT_EQ(S_OK, modes.GetModeFlag(mode2, &flag));
    EXPECT_EQ(1u, flag);
    ASSERT_EQ(S_OK, modes.GetModeFlag(mode1, &flag));
    EXPECT_EQ(0u, flag);
    EXPECT_EQ(S_OK, modes.CallSlot5(5));
    EXPECT_EQ(S_OK, modes.CallSlot6(6));
    EXPECT_EQ(S_OK, modes.CallSlot7(mode1));
    EXPECT_EQ(S_OK, modes.CallSlot8(mode2));
    EXPECT_EQ(L"5", Value(L"devmode@dev", L"slot5"));
    EXPECT_EQ(L"6", Value(L"devmode@dev", L"slot6"));
    EXPECT_EQ(L"{11111111-0000-0000-0000-000000000001}", Value(L"devmode@dev", L"slot7"));
    EXPECT_EQ(L"{22222222-0000-0000-0000-000000000002}", Value(L"devmode@dev", L"slot8"));
}

} // namespace
