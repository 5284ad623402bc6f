// The encoder model's discovery: which outputs Init finds, in which mode, with what result.
#include <functional>

#include "device/encoder/PortProbeLibrary.h"
#include "tests/device/EncoderTest.h"

namespace {

using EncoderDiscovery = EncoderTest;

TEST_F(EncoderDiscovery, InitFindsTheOutputsAndChoosesTheMode)
{
    const std::wstring other = std::wstring(L"asio other guid={11111111-2222-3333-4444-555555555555} id=\"0004\"\n");
    struct Case {
        const char* name;
        std::function<void(EncoderDevice&)> change;
        DWORD wanted;
        bool withEndpoint;
        std::function<void()> before;  // faults and switches, after the scenario is loaded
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
             d.encoders = L"feature dev ddl on=0\nfeature dev dtsi on=0\nfeature other ddl on=0\n";
             d.upmix = L"feature dev upmix mode0=11\n";
             d.speakers = L"feature dev speakers mode0=5point1\n";
         },
         ENCODER_BOTH, false, nullptr, 1, true, 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SimReset());
        ASSERT_TRUE(CaSimReset());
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
        ReleaseAndClear(neoDevice);
        ReleaseAndClear(neoEndpoint);
        if (c.result) {
            EXPECT_EQ(c.monitoring, Monitoring());
        }
        m_model.reset();
        EXPECT_EQ(base, SimLiveObjects()) << "the model let every object go";
    }
}

TEST_F(EncoderDiscovery, MonitoringAsksTheEncodersOfTheMatchedDeviceAndTheirLatencies)
{
    ASSERT_EQ(1u, Start(EncoderDevice(), ENCODER_BOTH));
    std::wstring asked = std::wstring(L"QZGetAvailableAudioEncoders(") + kAsioCardText;
    EXPECT_TRUE(LogHas(asked.c_str())) << CallLog();
    EXPECT_TRUE(LogHas(L"QZGetRecommendedDefaultBufferingLatencyOfAudioEncoder({D61422D2-3A96-11DC-9057-00142240D3B6}"));
    EXPECT_TRUE(LogHas(L"QZGetRecommendedDefaultBufferingLatencyOfAudioEncoder({D61422D3-3A96-11DC-9057-00142240D3B6}"));
    // The library is loaded for the walk and let go afterwards; the walk asked once.
    EXPECT_EQ(1, SimCallCount(L"PortProbeEnum", -1));
    EXPECT_EQ(nullptr, GetModuleHandleW(L"PortProbe.dll"));
}

// The node type of the host endpoint is compared with each candidate's; a host whose node
// type cannot be read compares as GUID_NULL, so only candidates without one are probed.
TEST_F(EncoderDiscovery, AnUnreadableHostNodeTypeMatchesOnlyCandidatesWithoutOne)
{
    EncoderDevice device;
    device.asio.clear();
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
    WCHAR name[260] = L"untouched";
    EXPECT_TRUE(model.GetDDLOutputName(0, name, FALSE));
    EXPECT_EQ(std::wstring(L"untouched"), name) << "Core Audio gives no description of it";
    EXPECT_TRUE(LogHas(L"endpoint@plain.7(")) << "its name was asked of the endpoint found";
}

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
    EXPECT_TRUE(library.Load(L"C:\\no such folder") == FALSE) << "not found there";
    EXPECT_EQ(4u, library.Enum(PortProbeMatchCallback, nullptr)) << "a failed load binds nothing";
    ASSERT_TRUE(SimSetLibraryLoads(L"portprobe.DLL", FALSE));
    EXPECT_FALSE(library.Load(nullptr)) << "the library refuses to load";
    ASSERT_TRUE(SimSetLibraryLoads(L"PortProbe.dll", TRUE));
    // A match walks at once and finds nothing among no ASIO devices.
    PortProbeMatch match("0004");
    GUID guid = kAsioCard;
    EXPECT_FALSE(match.GetMatch(&guid));
    EXPECT_TRUE(IsEqualGUID(GUID_NULL, guid));
    EXPECT_EQ(65535u, match.value);
}

} // namespace
