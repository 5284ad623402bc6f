// The speaker-mode list of an endpoint (CSpkConfig2) on the simulated device server and
// Core Audio stand-in.
#include <cstring>
#include <string>
#include <vector>

#include "device/moxel/MoxelSpeakerCtrl.h"
#include "device/speakers/SpkConfig2.h"
#include "tests/device/SimTest.h"

namespace {

// The field is not always terminated: a name of 128 characters fills it, so the length is bounded
// by the field's size. Reading the name as a plain C string would run on into the members behind
// it.
std::string ModeName(const SpeakerModeInfo& record)
{
    return std::string(record.name, strnlen(record.name, sizeof(record.name)));
}

// Single-byte text of the ANSI code page (1252 here) as the scenario's wide text.
std::wstring Wide(const std::string& text)
{
    // The cast to unsigned char comes first because a signed char of 0xE9 would widen to 0xFFE9.
    // With it the byte becomes U+00E9, which code page 1252 turns back into the byte 0xE9.
    std::wstring wide;
    for (char c : text)
        wide += wchar_t(static_cast<unsigned char>(c));
    return wide;
}

// The device, its endpoint "spk" (Core Audio id "{sim}.spk") and a feature line of the
// endpoint (or, with `onDevice`, of the device).
std::wstring Scenario(const std::wstring& feature, bool onDevice = false)
{
    // The feature hangs on one object only, so a list attached to the other one finds no speaker
    // interface there. Callers must pass the same choice here and to Attach below.
    return L"device dev\nendpoint spk device=dev\nfeature " + std::wstring(onDevice ? L"dev " : L"spk ") + feature +
           L"\n";
}

// Fixture of the list tests. A scenario has to be loaded before Attach is called, since Attach
// looks up "dev" or "spk" in the simulator by name.
class SpeakerListTest : public SimTest {
protected:
    // Attaches the list to the endpoint, or with endpoint false to the device alone.
    static void Attach(CSpkConfig2& list, bool endpoint = true)
    {
        // One of the two references is empty in either case, so the list gets a null device or a
        // null endpoint, never both objects. The ASSERT leaves only this helper: a caller goes on
        // with a detached list after a failure.
        CComRef<IUnknown> dev = endpoint ? CComRef<IUnknown>() : Device(L"dev");
        CComRef<IUnknown> spk = endpoint ? Endpoint(L"spk") : CComRef<IUnknown>();
        ASSERT_TRUE(list.Attach(dev.get(), spk.get())) << CallLog();
    }

    // Reads the names through the public calls, so they come in list order, not in the device's.
    // If the count cannot be read it stays 0 and the result is empty, which a comparison with
    // expected names then reports.
    static std::vector<std::string> Names(CSpkConfig2& list)
    {
        std::vector<std::string> names;
        UINT count = 0;
        EXPECT_EQ(S_OK, list.GetModeCount(&count));
        for (UINT p = 0; p < count; ++p) {
            SpeakerModeInfo record = {};
            EXPECT_EQ(S_OK, list.GetModeInfo(int(p), &record)) << "position " << p;
            names.push_back(ModeName(record));
        }
        return names;
    }

    // Asks only for the position map and reads no record, so it also works while a record is
    // unreadable. The caller gives the count because a position past the map is answered with
    // itself and would not mark the end.
    static std::vector<UINT> Order(CSpkConfig2& list, UINT count)
    {
        std::vector<UINT> order;
        for (UINT p = 0; p < count; ++p)
            order.push_back(list.MapPosition(int(p)));
        return order;
    }
};

// Each case scripts a device list and gives the device index expected at each position. In the
// first one "2/2.1" (index 1) comes before "5.1" (index 2) and "7.1" (index 0), hence {1, 2, 0}.
TEST_F(SpeakerListTest, ModesAreSortedByNameAsUnsignedBytesKeepingTheDevicesOrderOfEqualNames)
{
    const std::string fills(128, 'M');  // no room for a NUL in the 128-byte field
    // The byte cases hang on unsigned comparison: 'B' is 0x42 and 'a' 0x61, so "Beta" goes first;
    // 0xE9 is above 'z' (0x7A), but as a signed char it would be -23 and sort in front. In the
    // last case the whole list keeps the device's order, C before A included, although only index
    // 1 is unreadable.
    struct Case {
        const char* name;
        std::vector<std::string> names;  // in the device's order
        int unreadable;                  // index whose record cannot be read, -1: none
        std::vector<UINT> order;         // the device's index at each position
    } cases[] = {
        {"by name", {"7.1 Speakers", "2/2.1 Speakers", "5.1 Speakers"}, -1, {1, 2, 0}},
        {"letters after digits", {"Speakers", "5.1 Speakers"}, -1, {1, 0}},
        {"lower case after upper case", {"alpha", "Beta"}, -1, {1, 0}},
        {"a prefix first", {"Speakers 2", "Speakers"}, -1, {1, 0}},
        {"bytes above 0x7F after the letters", {"\xE9t\xE9", "zeta"}, -1, {1, 0}},
        {"equal names in the device's order", {"Same", "Same", "Alpha", "Same"}, -1, {2, 0, 1, 3}},
        {"names that fill the field end there", {fills, fills}, -1, {0, 1}},
        {"unreadable records stay where they are", {"C", "B", "A"}, 1, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SimReset());
        std::wstring feature = L"speakersex";
        // The speaker count falls as the index rises, 9 for mode 0 and 8 for mode 1. Two names
        // that fill their fields must still compare equal and stay {0, 1}; a comparison that ran
        // on into these counts would see a difference and could swap them.
        for (size_t i = 0; i < c.names.size(); ++i) {
            std::wstring n = std::to_wstring(i);
            // Equal names differ behind the field, where a read past it would look.
            feature += L" mode" + n + L"=stereo mode" + n + L".name=\"" + Wide(c.names[i]) + L"\" mode" + n +
                       L".speakers=" + std::to_wstring(9 - i);
        }
        Load(Scenario(feature).c_str());
        // The fault is in place before the list attaches and is cleared only after the order was
        // read, so the record of this index fails during the attach as well as during the queries.
        if (c.unreadable >= 0) {
            ASSERT_TRUE(SimInjectFault(L"speakersex@spk", 4, SIM_FAULT_RESULT, E_FAIL, -1, c.unreadable));
        }
        CSpkConfig2 list;
        Attach(list);
        EXPECT_EQ(c.order, Order(list, UINT(c.names.size())));
        SimClearFaults();
    }
}

// Callers speak in sorted positions and the device in its own indices, so the list has to
// translate both ways. Here positions 0, 1 and 2 are the device's indices 1, 2 and 0.
TEST_F(SpeakerListTest, PositionsSpeakOfTheSortedList)
{
    Load(Scenario(L"speakersex mode0=7point1 mode1=stereo mode2=5point1 current=0").c_str());
    CSpkConfig2 list;
    Attach(list);
    EXPECT_EQ(std::vector<std::string>({"2/2.1 Speakers", "5.1 Speakers", "7.1 Speakers"}), Names(list));
    // 9 is no position of this list, so a call that returned S_OK without writing its result would
    // be noticed. The other tests preset their results with such values for the same effect.
    UINT position = 9;
    EXPECT_EQ(S_OK, list.GetCurrentModeIndex(&position));
    EXPECT_EQ(2u, position) << "the device's index 0 sorts last";

    // Emptied here so that a selection found in the log below can only come from SetMode. Position
    // 0 is stereo, and the device must be asked for its index 1, not for 0.
    SimClearCallLog();
    EXPECT_EQ(S_OK, list.SetMode(0, 0));
    EXPECT_TRUE(LogHas(L"speakersex@spk.7(1,0) = 0x00000000")) << CallLog();
    EXPECT_EQ(L"1", Value(L"speakersex@spk", L"current"));

    // Positions the map does not cover stand for themselves.
    EXPECT_EQ(7u, list.MapPosition(7));
    // The list has three modes, so 7 lies outside the map in both directions and comes back
    // unchanged.
    EXPECT_EQ(7u, list.PositionOfIndex(7));
}

// While the value is set to something other than zero, an endpoint's list shrinks to one mode made
// up from the device format; a list attached to the device alone stays whole. The value is set
// after the attach, so an answer remembered from the attach would fail the "one" and "any other"
// cases.
TEST_F(SpeakerListTest, NoShowIsReadOnEveryQueryOfAnEndpointsList)
{
    struct Case {
        const char* name;
        int noShow;  // -1: no value
        bool endpoint;
        bool shown;
    } cases[] = {
        {"no value", -1, true, true},
        {"zero", 0, true, true},
        {"one", 1, true, false},
        {"any other non-zero value", 7, true, false},
        {"a device's list ignores it", 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SimReset());
        ASSERT_TRUE(CaSimReset());
        Load(Scenario(L"speakers mode0=7point1 mode1=stereo mode2=5point1 current=0", !c.endpoint).c_str());
        // Four channels with mask 0x33 make a quad mode, which the scripted device does not offer.
        // The name "4/4.1 Speakers" can therefore only come from the format and not from a listed
        // mode.
        LoadCoreAudio(L"endpoint {sim}.spk\nproperty {sim}.spk deviceformat channels=4 mask=0x33\n");
        CSpkConfig2 list;
        Attach(list, c.endpoint);
        // Set after the attach: nothing of it is kept.
        CSimNoShow noShow(c.noShow);
        // 7 is neither TRUE nor FALSE, and the comparison below is exact, so the call must store
        // one of the two.
        BOOL shown = 7;
        EXPECT_EQ(S_OK, list.IsSelectionShown(&shown));
        EXPECT_EQ(c.shown ? TRUE : FALSE, shown);
        UINT position = 9;
        // In the full list the device's current index 0, "7.1 Speakers", sorts to position 2. The
        // hidden list has a single entry, so its current position is 0 whatever the device has
        // selected.
        EXPECT_EQ(S_OK, list.GetCurrentModeIndex(&position));
        if (c.shown) {
            EXPECT_EQ(std::vector<std::string>({"2/2.1 Speakers", "5.1 Speakers", "7.1 Speakers"}), Names(list));
            EXPECT_EQ(2u, position);
        } else {
            EXPECT_EQ(std::vector<std::string>({"4/4.1 Speakers"}), Names(list)) << "one made-up mode";
            EXPECT_EQ(0u, position);
            SpeakerModeInfo record = {};
            EXPECT_EQ(S_OK, list.GetModeInfo(2, &record)) << "every position describes it";
            EXPECT_EQ("4/4.1 Speakers", ModeName(record));
        }
    }
}

TEST_F(SpeakerListTest, AHiddenListMakesItsModeUpFromTheEndpointsDeviceFormat)
{
    const HRESULT kRefused = E_ACCESSDENIED;
    // A side variant needs both the device to offer it and the mask to match; with mask 0x60F but
    // only plain 5.1 listed, plain 5.1 is reported. If the device lists the generic mode, that one
    // is reported with counts taken from the format: six channels with mask 0x3F, which has the
    // LFE bit 0x8, are 5 and 1, while 0x607 lacks that bit and gives 6 and 0.
    struct Case {
        const char* name;
        const wchar_t* modes;      // feature keys of the extended list
        const wchar_t* format;     // deviceformat keys; NULL: Core Audio gives it no device format
        const wchar_t* faultCall;  // Core Audio call that fails with kRefused, or NULL
        // A missing or short format is no error: the result is S_OK and two channels are assumed.
        // A Core Audio call that fails is different: its code is handed through and the record is
        // not written. The last case, an endpoint without any device format in Core Audio, belongs
        // to the first kind.
        HRESULT result;
        const char* mode;          // name of the record, NULL: the record is left alone
        GUID guid;
        DWORD speakers, lfe;
    } cases[] = {
        {"5.1 side offered and matched", L"mode0=5point1side", L"channels=6 mask=0x60F", nullptr, S_OK,
         "5.1 Speakers", SPKMODE_5POINT1_SIDE, 5, 1},
        {"5.1 side offered, other mask", L"mode0=5point1side", L"channels=6 mask=0x3F", nullptr, S_OK,
         "5.1 Speakers", SPKMODE_5POINT1, 5, 1},
        {"5.1 side mask, side not offered", L"mode0=5point1", L"channels=6 mask=0x60F", nullptr, S_OK,
         "5.1 Speakers", SPKMODE_5POINT1, 5, 1},
        {"quad side", L"mode0=quadside", L"channels=4 mask=0x603", nullptr, S_OK, "4/4.1 Speakers",
         SPKMODE_QUAD_SIDE, 4, 0},
        {"6.1 side", L"mode0=6point1side", L"channels=7 mask=0x70F", nullptr, S_OK, "6.1 Speakers",
         SPKMODE_6POINT1_SIDE, 6, 1},
        {"7.1", L"mode0=stereo", L"channels=8 mask=0x63F", nullptr, S_OK, "7.1 Speakers", SPKMODE_7POINT1, 7, 1},
        {"5 channels are stereo", L"mode0=5point1", L"channels=5 mask=0x37", nullptr, S_OK, "2/2.1 Speakers",
         SPKMODE_STEREO, 2, 0},
        {"generic mode of 2 channels", L"mode0=speakers mode0.speakers=2 mode0.lfe=0", L"channels=2 mask=0x3",
         nullptr, S_OK, "Speakers", SPKMODE_SPEAKERS, 2, 0},
        {"generic mode of 6 channels with LFE", L"mode0=speakers mode0.speakers=5 mode0.lfe=1",
         L"channels=6 mask=0x3F", nullptr, S_OK, "Speakers", SPKMODE_SPEAKERS, 5, 1},
        {"generic mode, format without LFE", L"mode0=speakers mode0.speakers=5 mode0.lfe=1",
         L"channels=6 mask=0x607", nullptr, S_OK, "Speakers", SPKMODE_SPEAKERS, 6, 0},
        {"no blob: two channels", L"mode0=5point1", L"channels=6 mask=0x3F size=none", nullptr, S_OK,
         "2/2.1 Speakers", SPKMODE_STEREO, 2, 0},
        {"a short blob does not count", L"mode0=5point1", L"channels=6 mask=0x3F size=18", nullptr, S_OK,
         "2/2.1 Speakers", SPKMODE_STEREO, 2, 0},
        {"no blob, generic stereo", L"mode0=speakers", L"size=none", nullptr, S_OK, "Speakers", SPKMODE_SPEAKERS,
         2, 0},
        {"the headphone mode while it is current", L"mode0=5point1 mode1=headphones mode1.name=Headset current=1",
         L"channels=6", nullptr, S_OK, "Headset", SPKMODE_HEADPHONES, 2, 0},
        {"enumerator refused", L"mode0=5point1", L"channels=6", L"CreateInstance", kRefused, nullptr, GUID_NULL, 0, 0},
        {"device refused", L"mode0=5point1", L"channels=6", L"GetDevice", kRefused, nullptr, GUID_NULL, 0, 0},
        {"store refused", L"mode0=5point1", L"channels=6", L"OpenPropertyStore", kRefused, nullptr, GUID_NULL, 0, 0},
        {"value refused", L"mode0=5point1", L"channels=6", L"GetValue", kRefused, nullptr, GUID_NULL, 0, 0},
        {"Core Audio knows no device format of it", L"mode0=5point1", nullptr, nullptr, S_OK, "2/2.1 Speakers",
         SPKMODE_STEREO, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SimReset());
        ASSERT_TRUE(CaSimReset());
        Load(Scenario(std::wstring(L"speakersex ") + c.modes).c_str());
        // Without format keys nothing is loaded, so Core Audio does not even have the endpoint
        // "{sim}.spk" in that case.
        if (c.format)
            LoadCoreAudio((std::wstring(L"endpoint {sim}.spk\nproperty {sim}.spk deviceformat ") + c.format).c_str());
        if (c.faultCall) {
            ASSERT_TRUE(CaSimInjectFailure(c.faultCall, nullptr, kRefused, 1));
        }
        CSpkConfig2 list;
        Attach(list);
        CSimNoShow noShow(1);
        SpeakerModeInfo record;
        // The record gets known contents before the call. For the refused cases the name must
        // still read "untouched" afterwards, which shows that a failing query does not leave a
        // half-filled record to its caller.
        memset(&record, 0, sizeof(record));
        strcpy(record.name, "untouched");
        EXPECT_EQ(c.result, list.GetModeInfo(0, &record));
        EXPECT_EQ(c.mode ? c.mode : "untouched", ModeName(record));
        if (c.mode) {
            EXPECT_TRUE(IsEqualGUID(c.guid, record.mode));
            EXPECT_EQ(c.speakers, record.speakers);
            EXPECT_EQ(c.lfe, record.lfe);
        }
        // The checks above are EXPECTs, so a failed one does not skip this line and leave the
        // fault armed for the next case.
        CaSimClearFaults();
    }
}

// The function is static and needs no attached list, only the endpoint's Core Audio id. Comparing
// the whole log fixes the order of the four calls and also that no other call is made.
TEST_F(SpeakerListTest, TheDeviceFormatIsReadThroughTheSystemsEnumerator)
{
    Load(Scenario(L"speakersex mode0=stereo").c_str());
    LoadCoreAudio(L"endpoint {sim}.spk\nproperty {sim}.spk deviceformat channels=6 mask=0x3F\n");
    DWORD channels = 0, mask = 0;
    EXPECT_EQ(S_OK, CSpkConfig2::ReadDeviceFormat(L"{sim}.spk", &channels, &mask));
    EXPECT_EQ(6u, channels);
    EXPECT_EQ(0x3Fu, mask);
    wchar_t log[1024] = L"";
    CaSimGetCallLog(log, 1024);
    EXPECT_EQ(std::wstring(L"CreateInstance({A95664D2-9614-4F35-A746-DE8DB63617E6}) = 0x00000000\n"
                           L"GetDevice({sim}.spk) = 0x00000000\n"
                           L"OpenPropertyStore({sim}.spk,0x0) = 0x00000000\n"
                           L"GetValue({sim}.spk,deviceformat) = 0x00000000\n"),
              log);
    // The id and the channel result are both required: a null for either gives E_FAIL. These calls
    // come after the log was read, so they cannot disturb its comparison.
    EXPECT_EQ(E_FAIL, CSpkConfig2::ReadDeviceFormat(nullptr, &channels, &mask));
    EXPECT_EQ(E_FAIL, CSpkConfig2::ReadDeviceFormat(L"{sim}.spk", nullptr, &mask));
}

// The selection by GUID is tried first where the extended interface is there, and the index is
// used if it is refused or the interface is the basic one. The fallback must send the device's
// index: headphones are at sorted position 2, but the call has to carry 1.
TEST_F(SpeakerListTest, HeadphonesOnAndOffPreferTheGuidAndFallBackToTheIndex)
{
    // Sorted: "2/2.1 Speakers" (device index 2), "5.1 Speakers" (0), "Headphones" (1).
    const wchar_t kModes[] = L"mode0=5point1 mode1=headphones mode2=stereo current=2";
    const wchar_t kHeadphonesByGuid[] = L".9({8C0F8B81-11D1-DE1A-4544-24B700005453},0x0,0,1)";
    const wchar_t k51ByGuid[] = L".9({B591EC40-11D1-DBC3-A000-9D9D737F8EC9},0x0,0,1)";
    // Each case starts on stereo, index 2. Switching off looks for the mode that fits the device
    // format: six channels with mask 0x3F select 5.1, index 0. Eight channels would need 7.1,
    // which is not listed, so nothing is selected and the index stays 2.
    struct Case {
        const char* name;
        const wchar_t* kind;
        const wchar_t* channels;  // of the endpoint's device format
        BOOL on;
        bool guidRefused;
        const wchar_t* byGuid;    // the selection by GUID asked, NULL: none
        const wchar_t* byIndex;   // the selection by index asked, NULL: none
        const wchar_t* current;   // the device's current index afterwards
    } cases[] = {
        {"on by GUID", L"speakersex", L"6", TRUE, false, kHeadphonesByGuid, nullptr, L"1"},
        {"on by index when the GUID is refused", L"speakersex", L"6", TRUE, true, kHeadphonesByGuid, L".7(1,0)", L"1"},
        {"on by index on the basic interface", L"speakers", L"6", TRUE, false, nullptr, L".7(1,0)", L"1"},
        {"off to the format's mode by GUID", L"speakersex", L"6", FALSE, false, k51ByGuid, nullptr, L"0"},
        {"off by index when the GUID is refused", L"speakersex", L"6", FALSE, true, k51ByGuid, L".7(0,0)", L"0"},
        {"off without a mode of the format", L"speakersex", L"8", FALSE, false, nullptr, nullptr, L"2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SimReset());
        ASSERT_TRUE(CaSimReset());
        Load(Scenario(std::wstring(c.kind) + L" " + kModes).c_str());
        LoadCoreAudio((std::wstring(L"endpoint {sim}.spk\nproperty {sim}.spk deviceformat mask=0x3F channels=") +
                       c.channels).c_str());
        CSpkConfig2 list;
        Attach(list);
        // Armed after the attach, so that the failure meets the selection by GUID and not a call
        // made while attaching.
        if (c.guidRefused) {
            ASSERT_TRUE(SimInjectFailure(c.kind, 9, E_FAIL, 1));
        }
        SimClearCallLog();
        list.SetHeadphoneMode(c.on);
        std::wstring target = std::wstring(c.kind) + L"@spk";
        // Where no selection of a kind is expected, the search is for the bare start of the call,
        // so one with any arguments fails the case. Where one is expected, the full text with its
        // arguments has to appear.
        EXPECT_EQ(c.byGuid != nullptr, LogHas((target + (c.byGuid ? c.byGuid : L".9(")).c_str())) << CallLog();
        EXPECT_EQ(c.byIndex != nullptr, LogHas((target + (c.byIndex ? c.byIndex : L".7(")).c_str())) << CallLog();
        EXPECT_EQ(c.current, Value(target.c_str(), L"current"));
        BOOL on = 7;
        // The second result may be null when the caller has no use for it. The flag must agree
        // with the device's index afterwards: TRUE for index 1 alone, so also FALSE when switching
        // off selected nothing.
        EXPECT_EQ(S_OK, list.IsHeadphoneMode(&on, nullptr));
        EXPECT_EQ(std::wstring(c.current) == L"1" ? TRUE : FALSE, on);
    }
}

// The two interfaces of the endpoint list different numbers of modes, one and two, so the count
// alone tells which of them answered. The device carries just the basic interface and dev2 just
// the extended one, for the device-only lists further down.
TEST_F(SpeakerListTest, AttachPrefersTheExtendedInterfaceAndADeviceHasNoHeadphoneMode)
{
    // Both interfaces on the endpoint: the extended one serves every call.
    Load(L"device dev\nendpoint spk device=dev\n"
         L"feature spk speakers mode0=stereo\n"
         L"feature spk speakersex mode0=stereo mode1=5point1\n"
         L"feature dev speakers mode0=7point1 mode1=headphones current=1\n"
         L"device dev2\nfeature dev2 speakersex mode0=stereo\n");
    {
        CSpkConfig2 list;
        Attach(list);
        UINT count = 0;
        EXPECT_EQ(S_OK, list.GetModeCount(&count));
        EXPECT_EQ(2u, count);
        EXPECT_EQ(0, SimCallCount(L"speakers@spk", -1)) << CallLog();
        EXPECT_EQ(L"speakersex@spk", NameOf(list.m_pUnknown));
    }
    {
        // The device alone: the basic interface, the full list whatever "NoShow" says, and
        // no headphone mode although the device lists one.
        CSpkConfig2 list;
        // Attached without an endpoint, the list takes its modes from the device's basic
        // interface. "7.1 Speakers" comes first because the digit sorts before the letter.
        Attach(list, false);
        CSimNoShow noShow(1);
        EXPECT_EQ(std::vector<std::string>({"7.1 Speakers", "Headphones"}), Names(list));
        BOOL on = 7;
        EXPECT_EQ(E_FAIL, list.IsHeadphoneMode(&on, nullptr));
        // A failing query leaves the caller's variable as it was, so the result code has to be
        // looked at before the flag is used.
        EXPECT_EQ(7, on);
        EXPECT_EQ(E_FAIL, list.SetHeadphoneMode(TRUE));
        EXPECT_EQ(E_FAIL, list.SetModeByGuid(&SPKMODE_STEREO, 0, 0, 1)) << "no extended interface";
    }
    {
        // A device that has only the extended interface offers nothing to a device-only list.
        CSpkConfig2 list;
        CComRef<IUnknown> dev2 = Device(L"dev2");
        EXPECT_FALSE(list.Attach(dev2.get(), nullptr));
    }
}

// A mode count that no device can have is an unreadable list: the object stays detached,
// holding nothing, whether it was asked through the endpoint or the device.
TEST_F(SpeakerListTest, AListLongerThanAnyDevicesIsRefused)
{
    // The count is scripted apart from the modes, so the device claims far more entries than it
    // describes. The first case, without a scripted count, shows that the same list attaches when
    // the number is plausible.
    const struct {
        const char* name;
        const wchar_t* count;  // NULL: the modes listed
        bool onDevice;
        BOOL attached;
    } cases[] = {
        {"the modes listed", nullptr, false, TRUE},
        {"0x10000000 modes", L"0x10000000", false, FALSE},
        {"0xFFFFFFFF modes", L"0xFFFFFFFF", false, FALSE},
        {"0xFFFFFFFF modes of a device", L"0xFFFFFFFF", true, FALSE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SimReset());
        std::wstring feature = c.onDevice ? L"speakers mode0=stereo" : L"speakersex mode0=stereo mode1=headphones";
        if (c.count)
            feature += std::wstring(L" count=") + c.count;
        Load(Scenario(feature, c.onDevice).c_str());
        {
            // The inner block ends the life of the list and of both references before the objects
            // are counted; otherwise the test's own references would be counted too.
            CSpkConfig2 list;
            CComRef<IUnknown> dev = c.onDevice ? Device(L"dev") : CComRef<IUnknown>();
            CComRef<IUnknown> spk = c.onDevice ? CComRef<IUnknown>() : Endpoint(L"spk");
            EXPECT_EQ(c.attached, list.Attach(dev.get(), spk.get()));
            UINT count = 7;
            // After a refused attach the object behaves as one that was never attached: the
            // queries return E_FAIL and do not reach a device.
            EXPECT_EQ(c.attached ? S_OK : E_FAIL, list.GetModeCount(&count));
            BOOL on = 7;
            EXPECT_EQ(c.attached ? S_OK : E_FAIL, list.IsHeadphoneMode(&on, nullptr));
        }
        ASSERT_TRUE(SimWaitIdle(5000));
        EXPECT_EQ(m_objects, SimLiveObjects()) << "nothing of the list is held";
    }
}

// The reported mode has to be found in the device's list by GUID, because position 0 means
// something else here than in the sorted list. There it would be stereo, index 0; hidden, it is
// the 5.1 mode of the six-channel format, index 2.
TEST_F(SpeakerListTest, AHiddenListSelectsTheModeItReportsByItsGuid)
{
    Load(Scenario(L"speakersex mode0=stereo mode1=headphones mode2=5point1 current=0").c_str());
    LoadCoreAudio(L"endpoint {sim}.spk\nproperty {sim}.spk deviceformat channels=6 mask=0x3F\n");
    CSpkConfig2 list;
    Attach(list);
    CSimNoShow noShow(1);
    EXPECT_EQ(S_OK, list.SetMode(0, 0));
    EXPECT_EQ(L"2", Value(L"speakersex@spk", L"current")) << "the made-up 5.1 mode is the device's index 2";
    EXPECT_EQ(E_INVALIDARG, list.SetMode(1, 0)) << "a hidden list has one position";

    // With headphones current the list reports the headphone mode instead of the one from the
    // format. Selecting position 0 must then keep index 1; going by the format would switch the
    // device to 5.1, index 2.
    SimSetValue(L"speakersex@spk", L"current", L"1");
    EXPECT_EQ(S_OK, list.SetMode(0, 0));
    EXPECT_EQ(L"1", Value(L"speakersex@spk", L"current")) << "the headphone mode, current, is position 0";

    // A list without modes has nothing to select at its only position.
    ASSERT_TRUE(SimReset());
    // A list of no modes still attaches. Its hidden form has the one position, but no listed mode
    // matches it, so SetMode fails without asking the device to select anything.
    Load(Scenario(L"speakersex current=0").c_str());
    CSpkConfig2 empty;
    Attach(empty);
    CSimNoShow noShowToo(1);
    SimClearCallLog();
    EXPECT_EQ(E_FAIL, empty.SetMode(0, 0));
    EXPECT_EQ(0, SimCallCount(L"speakersex@spk", 7)) << CallLog();
}

// The control is not an interface of the endpoint that is asked for directly; it comes from the
// speaker configuration. Only the endpoint's configuration is given one here, with the values 5
// and 7, so attaching through the device alone must fail.
TEST_F(SpeakerListTest, TheSpeakerControlIsReachedThroughTheSpeakerConfiguration)
{
    Load(L"device dev\nendpoint spk device=dev\n"
         L"feature spk speakers mode0=stereo ctrl=5,7\n"
         L"feature dev speakers mode0=stereo\n");
    {
        CComRef<IUnknown> dev = Device(L"dev");
        CComRef<IUnknown> spk = Endpoint(L"spk");
        CMoxelSpeakerCtrl ctrl;
        DWORD value = 9;
        EXPECT_EQ(E_FAIL, ctrl.GetFirst(&value)) << "not attached";
        ASSERT_TRUE(ctrl.Attach(dev.get(), spk.get())) << CallLog();
        EXPECT_EQ(L"speakerctrl@spk", NameOf(ctrl.m_pUnknown)) << "the endpoint's, found through its list";
        // GetFirst and GetNext walk the values in the scripted order, 5 then 7, and the next step
        // fails. Enum takes an index instead and still answers after the walk has run out.
        EXPECT_EQ(S_OK, ctrl.GetFirst(&value));
        EXPECT_EQ(5u, value);
        EXPECT_EQ(S_OK, ctrl.GetNext(&value));
        EXPECT_EQ(7u, value);
        EXPECT_TRUE(FAILED(ctrl.GetNext(&value))) << "past the last";
        EXPECT_EQ(S_OK, ctrl.Enum(0, &value));
        EXPECT_EQ(5u, value);
        // The log has to show both arguments in the order given and the slot they went to, as a
        // swapped slot or argument would still return S_OK.
        EXPECT_EQ(S_OK, ctrl.CallSlot4(1, 2));
        EXPECT_EQ(S_OK, ctrl.CallSlot5(3, 4));
        EXPECT_TRUE(LogHas(L"speakerctrl@spk.4(1,2)") && LogHas(L"speakerctrl@spk.5(3,4)")) << CallLog();
        EXPECT_FALSE(ctrl.Attach(dev.get(), spk.get())) << "attached already";

        CMoxelSpeakerCtrl none;
        EXPECT_FALSE(none.Attach(dev.get(), nullptr)) << "the device's list has no control";
        EXPECT_FALSE(none.AttachFromSpeakerConfig(nullptr));
        EXPECT_EQ(E_FAIL, none.CallSlot4(1, 2));
    }
    // The control and both references went out of scope with the block above; the count is taken
    // only once the simulator is idle.
    ASSERT_TRUE(SimWaitIdle(5000));
    EXPECT_EQ(m_objects, SimLiveObjects()) << "the control and the list it came from are released";
}

// Parsing the registry text and comparing it with the constant catches a wrong byte or field order
// in the constant's definition. The side variants differ from their plain forms in using the bits
// 0x600 where those use 0x30, as in 0x60F against 0x3F.
TEST(SpeakerModes, GuidsAndChannelMasksFollowTheirRegistryForms)
{
    const struct {
        const wchar_t* text;
        const GUID* mode;
        DWORD mask;
    } cases[] = {
        {L"{59639116-11D1-D955-A000-9D9D737F8EC9}", &SPKMODE_STEREO, 0x3},
        {L"{9D74D2A0-11D1-DAE5-A000-9D9D737F8EC9}", &SPKMODE_QUAD, 0x33},
        {L"{A726A544-7752-401C-8B45-229BCD3DAC83}", &SPKMODE_QUAD_SIDE, 0x603},
        {L"{B591EC40-11D1-DBC3-A000-9D9D737F8EC9}", &SPKMODE_5POINT1, 0x3F},
        {L"{19FE276B-D009-4141-B06C-FD73C8587CE0}", &SPKMODE_5POINT1_SIDE, 0x60F},
        {L"{1B2D3721-11D6-5795-D000-869CD73B8EB7}", &SPKMODE_6POINT1, 0x13F},
        {L"{F1972D70-F5E3-4AB7-A98B-F5E27FAEEF11}", &SPKMODE_6POINT1_SIDE, 0x70F},
        {L"{48FCFB81-480E-11D7-9C86-00D0B78E3BD7}", &SPKMODE_7POINT1, 0x63F},
        {L"{7EE5CE0C-1160-4B2F-8627-C466AF642428}", &SPKMODE_SPEAKERS, 0x3},
        {L"{8C0F8B81-11D1-DE1A-4544-24B700005453}", &SPKMODE_HEADPHONES, 0},
        {L"{4F20B661-11D2-4187-8000-62829C2C8548}", &SPKMODE_CODE6, 0},
        {L"{00000000-0000-0000-0000-000000000001}", nullptr, 0},
    };
    for (const auto& c : cases) {
        GUID mode;
        ASSERT_EQ(S_OK, IIDFromString(c.text, &mode));
        // The last GUID belongs to no mode, so there is no constant to compare. It still goes
        // through the mask lookup, which must answer 0 for an unknown mode just as it does for
        // headphones.
        if (c.mode) {
            EXPECT_TRUE(IsEqualGUID(*c.mode, mode)) << SimTest::Narrow(c.text) << ": the bytes as registered";
        }
        EXPECT_EQ(c.mask, CSpkConfig::ChannelMaskFromModeGuid(mode)) << SimTest::Narrow(c.text);
    }
}

} // namespace
