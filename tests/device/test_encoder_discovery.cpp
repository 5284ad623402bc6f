// The encoder model's discovery: which outputs Init finds, in which mode, with what result.
#include <functional>

#include "device/encoder/PortProbeLibrary.h"
#include "tests/device/EncoderTest.h"

namespace {

using EncoderDiscovery = EncoderTest;

// Each case runs the same sequence: fresh simulation, device text altered by change, faults from
// before, Core Audio, then a new model that gets one host object and runs Init. In these cases a
// result of 1 answers a request that was met in full. Where only one encoder can be had, the
// result is that encoder's flag instead, and 0 means nothing usable was found.
TEST_F(EncoderDiscovery, InitFindsTheOutputsAndChoosesTheMode)
{
    // This ASIO device matches by its id text but declares no encoders. Placed after the default
    // one it wins and Init falls back to device mode; placed before it, it loses and monitoring
    // stays. So the last match counts, even when an earlier one was the more useful.
    const std::wstring other = std::wstring(L"asio other guid={11111111-2222-3333-4444-555555555555} id=\"0004\"\n");
    struct Case {
        const char* name;
        std::function<void(EncoderDevice&)> change;
        DWORD wanted;
        // Chooses the host: true passes only the endpoint spdif to SetDevices, false only the
        // device dev. It also decides which of the two Neo:PC pointers is checked.
        bool withEndpoint;
        std::function<void()> before;  // faults and switches, after the scenario is loaded
        // Compared exactly with Init's return value. A 0 does not imply empty lists: the
        // monitoring case without a five-speaker mode expects 0 and still one output in each list.
        DWORD result;
        bool monitoring;
        DWORD ddlOutputs, dtsOutputs;  // the probe's lists
        bool neoPC;
    } cases[] = {
        {"PCI with its ASIO device: monitoring", nullptr, ENCODER_BOTH, true, nullptr, 1, true, 1, 1, true},
        {"both asked, no Neo:PC output: only Dolby Digital Live counts",
         [](EncoderDevice& d) { d.upmix = L"feature spdif upmix on=1 mode0=1 mode1=4\n"; }, ENCODER_BOTH, true,
         nullptr, ENCODER_DDL, true, 1, 1, false},
        {"Dolby Digital Live asked of DTS-only hardware",
         [](EncoderDevice& d) {
             d.encoders = L"feature spdif dtsi on=0\n";
             d.asio.clear();
         },
         ENCODER_DDL, true, nullptr, ENCODER_DTSI, false, 0, 1, true},
        {"the ASIO device's id text differs: device mode",
         [](EncoderDevice& d) { d.revision = L"0x00010005"; }, ENCODER_BOTH, true, nullptr, 1, false, 1, 1, true},
        {"the id text matches whatever its letter case",
         [](EncoderDevice& d) {
             // The revision 0xABCD has to meet the id text "abcd", so a comparison by exact letter
             // case would drop this case to device mode.
             d.revision = L"0xABCD";
             d.asio = std::wstring(L"asio card guid=") + kAsioCardText + L" id=\"abcd\" encoders=ddl,dtsi\n";
         },
         ENCODER_BOTH, true, nullptr, 1, true, 1, 1, true},
        {"the later matching ASIO device wins", [&](EncoderDevice& d) { d.asio = d.asio + other; }, ENCODER_BOTH,
         true, nullptr, 1, false, 1, 1, true},
        {"the earlier one loses to a later one with encoders", [&](EncoderDevice& d) { d.asio = other + d.asio; },
         ENCODER_BOTH, true, nullptr, 1, true, 1, 1, true},
        {"the encoders cannot be read: device mode", nullptr, ENCODER_BOTH, true,
         [] { ASSERT_TRUE(SimInjectFailure(L"QZGetAvailableAudioEncoders", -1, 5, 1)); }, 1, false, 1, 1, true},
        {"no ASIO enumeration library: device mode", nullptr, ENCODER_BOTH, true,
         [] { ASSERT_TRUE(SimSetLibraryLoads(L"PortProbe.dll", FALSE)); }, 1, false, 1, 1, true},
        {"monitoring needs a five-speaker mode",
         [](EncoderDevice& d) { d.speakers = L"feature spdif speakersex mode0=stereo mode1=7point1\n"; }, ENCODER_BOTH,
         true, nullptr, 0, false, 1, 1, true},
        {"device mode does without one",
         [](EncoderDevice& d) {
             // The list has stereo and 7.1 but no 5.1, which made Init return 0 in the case above.
             // With the ASIO list emptied too, monitoring is out of the question, the speaker list
             // no longer matters and Init returns 1.
             d.speakers = L"feature spdif speakersex mode0=stereo mode1=7point1\n";
             d.asio.clear();
         },
         ENCODER_BOTH, true, nullptr, 1, false, 1, 1, true},
        {"HD Audio: no monitoring", [](EncoderDevice& d) { d.bus = L"3"; }, ENCODER_BOTH, true, nullptr, 1, false, 1,
         1, true},
        {"USB matches on vendor and product", [](EncoderDevice& d) { d.bus = L"0"; }, ENCODER_BOTH, true, nullptr, 1,
         false, 1, 1, true},
        {"an unnamed bus type never matches", [](EncoderDevice& d) { d.bus = L"2"; }, ENCODER_BOTH, true, nullptr, 0,
         false, 0, 0, false},
        {"the host's device cannot be identified", nullptr, ENCODER_BOTH, true,
         [] { ASSERT_TRUE(SimInjectFailure(L"epdevice@dev", 7, E_FAIL, 1)); }, 0, false, 0, 0, false},
        {"nothing wanted", nullptr, 0, true, nullptr, 0, false, 0, 0, false},
        {"a device host: its devices are probed",
         [](EncoderDevice& d) {
             // The features hang on dev instead of on the endpoint. The entry for other offers
             // Dolby Digital Live as well, yet one output is expected, so it must stay out of the
             // list.
             d.encoders = L"feature dev ddl on=0\nfeature dev dtsi on=0\nfeature other ddl on=0\n";
             d.upmix = L"feature dev upmix mode0=11\n";
             d.speakers = L"feature dev speakers mode0=5point1\n";
         },
         ENCODER_BOTH, false, nullptr, 1, true, 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        // Taken after Restart, so objects of the previous case cannot blur the count, and before
        // this case creates any of its own.
        LONG base = SimLiveObjects();
        EncoderDevice device;
        if (c.change)
            c.change(device);
        Load(device.Text().c_str());
        if (c.before)
            c.before();
        LoadCoreAudio(kEncoderCoreAudio);
        m_model = std::make_unique<CEncoder>();
        {
            // Exactly one of the two is non-null. Both references end with this block, before Init
            // runs, so the model has to work with what it kept from SetDevices.
            CComRef<IUnknown> dev = c.withEndpoint ? CComRef<IUnknown>() : Device(L"dev");
            CComRef<IUnknown> spdif = c.withEndpoint ? Endpoint(L"spdif") : CComRef<IUnknown>();
            ASSERT_TRUE(m_model->SetDevices(dev.get(), spdif.get()));
        }
        EXPECT_EQ(c.result, m_model->Init(c.wanted)) << CallLog();
        EXPECT_EQ(c.ddlOutputs, m_model->GetDDLOutputCount());
        EXPECT_EQ(c.dtsOutputs, m_model->GetDTSOutputCount());
        IUnknown* neoDevice = nullptr;
        IUnknown* neoEndpoint = nullptr;
        EXPECT_EQ(c.neoPC, m_model->GetNeoPCDevices(&neoDevice, &neoEndpoint) != FALSE);
        if (c.neoPC) {
            EXPECT_EQ(c.withEndpoint ? L"endpoint@spdif" : L"device@dev",
                      NameOf(c.withEndpoint ? neoEndpoint : neoDevice));
        }
        // The pointers handed out carry references that belong to the caller. Without these
        // releases the object count at the end of the case would stay above base.
        ReleaseAndClear(neoDevice);
        ReleaseAndClear(neoEndpoint);
        if (c.result) {
            EXPECT_EQ(c.monitoring, Monitoring());
        }
        m_model.reset();
        EXPECT_EQ(base, SimLiveObjects()) << "the model let every object go";
    }
}

// Follows Init in monitoring mode through the simulation's call log. The walk over the ASIO
// devices picks one, the encoder query must carry that device's GUID, and a latency is then asked
// for each of the two encoders.
TEST_F(EncoderDiscovery, MonitoringAsksTheEncodersOfTheMatchedDeviceAndTheirLatencies)
{
    ASSERT_EQ(1u, Start(EncoderDevice(), ENCODER_BOTH));
    std::wstring asked = std::wstring(L"QZGetAvailableAudioEncoders(") + kAsioCardText;
    EXPECT_TRUE(LogHas(asked.c_str())) << CallLog();
    EXPECT_TRUE(LogHas(L"QZGetRecommendedDefaultBufferingLatencyOfAudioEncoder({D61422D2-3A96-11DC-9057-00142240D3B6}"));
    EXPECT_TRUE(LogHas(L"QZGetRecommendedDefaultBufferingLatencyOfAudioEncoder({D61422D3-3A96-11DC-9057-00142240D3B6}"));
    // The library is loaded for the walk and let go afterwards; the walk asked once.
    EXPECT_EQ(1, SimCallCount(L"PortProbeEnum", -1));
    // GetModuleHandleW adds no reference and finds only modules that are loaded, so null here
    // shows that the walk's load was matched by a free.
    EXPECT_EQ(nullptr, GetModuleHandleW(L"PortProbe.dll"));
}

// The node type of the host endpoint is compared with each candidate's; a host whose node
// type cannot be read compares as GUID_NULL, so only candidates without one are probed.
TEST_F(EncoderDiscovery, AnUnreadableHostNodeTypeMatchesOnlyCandidatesWithoutOne)
{
    EncoderDevice device;
    device.asio.clear();
    // Unlike spk and spdif, plain is given no node type. With the host's own type unreadable and
    // taken as GUID_NULL, it is the one candidate that compares equal.
    device.encoders += L"endpoint plain device=dev\nfeature plain ddl on=0\n";
    Load(device.Text().c_str());
    ASSERT_TRUE(SimInjectFailure(L"endpoint@mic", 8, E_FAIL, -1));
    Load(L"endpoint mic device=dev flow=capture nodetype={DFF21FE5-F70F-11D0-B917-00A0C9223196}\n");
    CEncoder model;
    CComRef<IUnknown> mic = Endpoint(L"mic");
    ASSERT_TRUE(model.SetDevices(nullptr, mic.get()));
    EXPECT_EQ(1u, model.Init(ENCODER_DDL));
    ASSERT_EQ(1u, model.GetDDLOutputCount()) << "spk and spdif have node types of their own";
    EXPECT_EQ(0u, model.GetDTSOutputCount());
    // Preset so that a name that was never written shows. GetDDLOutputName returns TRUE below
    // although it leaves the buffer alone: TRUE says that the index exists, not that a name was
    // found.
    WCHAR name[260] = L"untouched";
    EXPECT_TRUE(model.GetDDLOutputName(0, name, FALSE));
    EXPECT_EQ(std::wstring(L"untouched"), name) << "Core Audio gives no description of it";
    EXPECT_TRUE(LogHas(L"endpoint@plain.7(")) << "its name was asked of the endpoint found";
}

// Which outputs belong to the host's hardware: the bus type decides which ids must agree.
TEST_F(EncoderDiscovery, OutputsOfTheSameHardwareAreFoundByTheirBusTypesIds)
{
    // dev's twin differs only in the high bits of the id at byte 28, its cousin also in the
    // subsystem id.
    const struct {
        // Bus 1 overlooks the high bits but not the subsystem id, so twin joins dev and cousin
        // (0x9999) drops out: 2 outputs. Bus 3 also minds the high bits, 0x0001 against 0x0002,
        // and leaves dev alone: 1. Bus 0 compares vendor and product only: 3. Bus 2 matches
        // nothing: 0.
        const char* bus;
        DWORD outputs;
    } endpointCases[] = {{"1", 2}, {"3", 1}, {"0", 3}, {"2", 0}};
    for (const auto& c : endpointCases) {
        SCOPED_TRACE(testing::Message() << "bus " << c.bus);
        ASSERT_TRUE(SimReset());
        // Widens exactly one character, so the bus values in these tables have to stay single
        // digits.
        std::wstring bus(c.bus, c.bus + 1);
        std::wstring ids = L" bus=" + bus + L" vendor=0x1102 product=0x0011";
        Load((L"device dev" + ids + L" subsys=0x1234 revision=0x00010004\n" +
              L"device twin" + ids + L" subsys=0x1234 revision=0x00020004\n" +
              L"device cousin" + ids + L" subsys=0x9999 revision=0x00010004\n" +
              L"endpoint spdif device=dev\nendpoint twinout device=twin\nendpoint cousinout device=cousin\n"
              L"feature spdif ddl on=0\nfeature twinout ddl on=0\nfeature cousinout ddl on=0\n").c_str());
        CEncoder model;
        CComRef<IUnknown> spdif = Endpoint(L"spdif");
        ASSERT_TRUE(model.SetDevices(nullptr, spdif.get()));
        EXPECT_EQ(c.outputs ? 1u : 0u, model.Init(ENCODER_DDL));
        EXPECT_EQ(c.outputs, model.GetDDLOutputCount());
    }

    // The devices of an HD Audio controller add up what each offers; on other buses the
    // last matching device gives the result.
    const struct {
        // dev offers only Dolby Digital Live and dev2 only DTS Interactive. On bus 3 they add up
        // to both, which meets ENCODER_BOTH and gives 1. On bus 1 dev2 is matched last and
        // overrides dev, so ENCODER_DTSI remains.
        const char* bus;
        DWORD result;
    } deviceCases[] = {{"3", 1}, {"1", ENCODER_DTSI}};
    for (const auto& c : deviceCases) {
        SCOPED_TRACE(testing::Message() << "devices on bus " << c.bus);
        ASSERT_TRUE(SimReset());
        std::wstring ids = L" bus=" + std::wstring(c.bus, c.bus + 1) + L" vendor=0x1102 product=0x0011 subsys=0x1234";
        Load((L"device dev" + ids + L"\ndevice dev2" + ids + L"\nfeature dev ddl on=0\nfeature dev2 dtsi on=0\n").c_str());
        CEncoder model;
        CComRef<IUnknown> dev = Device(L"dev");
        ASSERT_TRUE(model.SetDevices(dev.get(), nullptr));
        EXPECT_EQ(c.result, model.Init(ENCODER_BOTH));
    }
}

// With the extended speaker interface the model works on the device's own modes, which the
// "NoShow" switch does not hide; with the basic one it sees the list as the user does.
TEST_F(EncoderDiscovery, TheFiveSpeakerModeIsSoughtOnTheInterfacesOwnIndexesWhenItCan)
{
    const struct {
        const char* name;
        const wchar_t* kind;
        DWORD result;
    } cases[] = {{"extended interface", L"speakersex", 1}, {"basic interface", L"speakers", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        EncoderDevice device;
        device.speakers = std::wstring(L"feature spdif ") + c.kind + L" mode0=stereo mode1=5point1 current=0\n";
        // Declared before Start so that Init already meets the switch, and in scope to the end of
        // the iteration so that both SetEncoder calls run under it too.
        CSimNoShow noShow(1);
        // The hidden list makes its one mode up from a stereo device format.
        EXPECT_EQ(c.result, Start(device, ENCODER_BOTH, true,
                                  (std::wstring(kEncoderCoreAudio) +
                                   L"property {sim}.spdif deviceformat channels=2 mask=0x3\n").c_str()));
        if (c.result == 0)
            continue;
        // Switching selects and restores on the same indexes.
        ASSERT_EQ(0u, m_model->SetEncoder(0, ENCODER_DDL, nullptr));
        // The scenario's mode1 is the 5.1 mode. Index 1 on the device therefore shows that Init's
        // index was not taken from the hidden list, which has a single mode.
        EXPECT_EQ(L"1", Value(L"speakersex@spdif", L"current")) << "the five-speaker mode";
        ASSERT_EQ(0u, m_model->SetEncoder(0, 0, nullptr));
        EXPECT_EQ(L"0", Value(L"speakersex@spdif", L"current")) << "the mode before";
    }
}

// A refused SetDevices must leave the earlier discovery usable, while Reset drops the host objects
// along with the results. After Reset, Init therefore answers 0 until SetDevices has been given an
// object again.
TEST_F(EncoderDiscovery, ResetKeepsNothingAndSetDevicesWantsAnObject)
{
    ASSERT_EQ(1u, Start(EncoderDevice(), ENCODER_BOTH));
    EXPECT_FALSE(m_model->SetDevices(nullptr, nullptr));
    EXPECT_EQ(1u, m_model->GetDDLOutputCount()) << "a refused SetDevices changes nothing";
    EXPECT_TRUE(m_model->Reset());
    EXPECT_EQ(0u, m_model->GetDDLOutputCount());
    IUnknown* device = nullptr;
    EXPECT_FALSE(m_model->GetNeoPCDevices(&device, nullptr));
    EXPECT_EQ(0u, m_model->Init(ENCODER_BOTH)) << "no host objects";
}

TEST(PortProbeBinding, BothExportsAreNeededAndAnUnboundWalkAnswersFour)
{
    ASSERT_TRUE(SimReset());
    CPortProbeLibrary library;
    EXPECT_EQ(4u, library.Enum(PortProbeMatchCallback, nullptr)) << "nothing loaded";
    EXPECT_TRUE(library.Load(nullptr));
    // The library was bound one line before. A failed load must let go of that earlier binding as
    // well, which the answer 4 afterwards shows.
    EXPECT_TRUE(library.Load(L"C:\\no such folder") == FALSE) << "not found there";
    EXPECT_EQ(4u, library.Enum(PortProbeMatchCallback, nullptr)) << "a failed load binds nothing";
    ASSERT_TRUE(SimSetLibraryLoads(L"portprobe.DLL", FALSE));
    EXPECT_FALSE(library.Load(nullptr)) << "the library refuses to load";
    ASSERT_TRUE(SimSetLibraryLoads(L"PortProbe.dll", TRUE));
    // A match walks at once and finds nothing among no ASIO devices.
    PortProbeMatch match("0004");
    // Starts as a real GUID, so the GUID_NULL found afterwards shows that GetMatch writes its
    // output even when it returns FALSE.
    GUID guid = kAsioCard;
    EXPECT_FALSE(match.GetMatch(&guid));
    EXPECT_TRUE(IsEqualGUID(GUID_NULL, guid));
    EXPECT_EQ(65535u, match.value);
}

} // namespace
