// How the wrappers find their feature on the host's device and endpoint objects.
#include <memory>

#include "device/moxel/MoxelAmbrix.h"
#include "device/moxel/MoxelAudioProcessing.h"
#include "device/moxel/MoxelDTS.h"
#include "device/moxel/MoxelDolby.h"
#include "device/moxel/MoxelEfxLoopBack.h"
#include "device/moxel/MoxelExactbit.h"
#include "device/moxel/MoxelFeature.h"
#include "device/moxel/MoxelHDMI.h"
#include "device/moxel/MoxelHeadphoneCtrl.h"
#include "device/moxel/MoxelJack.h"
#include "device/moxel/MoxelMicSwitches.h"
#include "device/moxel/MoxelMixerRegPath.h"
#include "device/moxel/MoxelRRX.h"
#include "device/moxel/MoxelRealtimeEncoder.h"
#include "device/moxel/MoxelSpdif.h"
#include "device/moxel/MoxelVoxmorphPreset.h"
#include "tests/device/SimTest.h"

namespace {

// One value for each wrapper class the tests attach. A new value needs a branch in Make, which
// builds the wrapper, and one in KindName, which gives its feature word; neither switch has a
// default branch to cover for a forgotten one.
enum class Kind {
    ExactbitPlay, MixerRegPath, AudioProcessing, Feature,
    Dolby, DTS, DDL, DTSI, Spdif,
    Hdmi, Headphone, JackEnum, Rrx,
    AmbrixEnv, EfxLoopBack, Silencer, PitchShift, Voxmorph,
};

// Hands the wrapper back as its base class, so one loop can attach every kind through the same
// Attach call and read the same m_pUnknown afterwards.
std::unique_ptr<CMoxelBase> Make(Kind kind)
{
    switch (kind) {
    case Kind::ExactbitPlay: return std::make_unique<CMoxelExactbitPlay>();
    case Kind::MixerRegPath: return std::make_unique<CMoxelMixerRegPath>();
    case Kind::AudioProcessing: return std::make_unique<CMoxelAudioProcessing>();
    case Kind::Feature: return std::make_unique<CMoxelFeature>();
    case Kind::Dolby: return std::make_unique<CMoxelDolby>();
    case Kind::DTS: return std::make_unique<CMoxelDTS>();
    case Kind::DDL: return std::make_unique<CMoxelDolbyDigitalLive>();
    case Kind::DTSI: return std::make_unique<CMoxelDTSInteractive>();
    case Kind::Spdif: return std::make_unique<CMoxelSpdif>();
    case Kind::Hdmi: return std::make_unique<CMoxelHDMIDevice>();
    case Kind::Headphone: return std::make_unique<CMoxelHeadphoneCtrl>();
    case Kind::JackEnum: return std::make_unique<CMoxelJackEnum>();
    case Kind::Rrx: return std::make_unique<CMoxelRRX>();
    case Kind::AmbrixEnv: return std::make_unique<CMoxelAmbrixEnvironment>();
    case Kind::EfxLoopBack: return std::make_unique<CMoxelEfxLoopBack>();
    case Kind::Silencer: return std::make_unique<CMoxelSilencer>();
    case Kind::PitchShift: return std::make_unique<CMoxelPitchShiftSW>();
    case Kind::Voxmorph: return std::make_unique<MoxelVoxmorphPreset>();
    }
    // Reached only by a value without a branch above. The tests call Attach on the result without
    // looking at it first, so a kind must have its branch before a table row uses it.
    return nullptr;
}

// The word does two jobs: it goes into the scenario's feature line, and it is the part before the
// @ in the name the tests expect back. For Kind::Dolby the scenario says "feature dev dolby" and
// the wrapper must then hold "dolby@dev". The attached column of kCases spells these words out
// again, so a changed word has to be changed there too.
const wchar_t* KindName(Kind kind)
{
    switch (kind) {
    case Kind::ExactbitPlay: return L"exactbitplay";
    case Kind::MixerRegPath: return L"mixerregpath";
    case Kind::AudioProcessing: return L"audioprocessing";
    case Kind::Feature: return L"feature";
    case Kind::Dolby: return L"dolby";
    case Kind::DTS: return L"dts";
    case Kind::DDL: return L"ddl";
    case Kind::DTSI: return L"dtsi";
    case Kind::Spdif: return L"spdif";
    case Kind::Hdmi: return L"hdmi";
    case Kind::Headphone: return L"headphone";
    case Kind::JackEnum: return L"jacks";
    case Kind::Rrx: return L"rrx";
    case Kind::AmbrixEnv: return L"ambrixenv";
    case Kind::EfxLoopBack: return L"efxloopback";
    case Kind::Silencer: return L"silencer";
    case Kind::PitchShift: return L"pitchshift";
    case Kind::Voxmorph: return L"voxmorph";
    }
    return L"";
}

// Bits, not a plain list: OnBoth is 1 | 2 = 3, so testing it against OnDevice and against
// OnEndpoint both succeed. These are unscoped enums so that the result of & serves directly as a
// condition.
enum Where { Nowhere = 0, OnDevice = 1, OnEndpoint = 2, OnBoth = 3 };
// Same bit layout as Where but independent of it: Where shapes the scenario, Given picks which
// pointers Attach receives. With EndpointOnly the device argument is null, yet the endpoint still
// belongs to dev, so a wrapper can reach the device level through it.
enum Given { None = 0, DeviceOnly = 1, EndpointOnly = 2, Both = 3 };

// One row of the attach table: what exists, what the host passes, at most one injected fault, and
// the two results to check.
struct AttachCase {
    const char* name;
    Kind kind;
    Where where;          // where the feature exists
    Given given;          // what the host hands over
    // When this is null nothing is injected, and the slot and result in the row are mere fillers.
    const wchar_t* faultTarget;  // NULL: no fault
    // Which call on the target is hit. In the rows, 9 on "device" or "endpoint" is the feature
    // lookup on an object the host passed, 8 on "epdevice" is the lookup on the device reached
    // through the endpoint, and 10 on "endpoint" is the step from the endpoint to that device.
    int faultSlot;
    HRESULT faultResult;  // S_OK on a lookup: success without an interface
    BOOL expected;
    // Independent of expected: TRUE together with "" is a valid pair, for a wrapper that takes a
    // successful lookup as success even though it brought no interface.
    const wchar_t* attached;  // kind@node the wrapper holds, "" for nothing
};

// The rows pin down differences between wrappers that look alike. Take the device reached through
// the endpoint answering S_OK with no interface (L"epdevice", 8, S_OK): ExactbitPlay goes on to
// the endpoint and holds "exactbitplay@spk", MixerRegPath returns FALSE, and AudioProcessing
// returns TRUE while holding nothing. Sharing one lookup routine among them would have to keep all
// three outcomes.
const AttachCase kCases[] = {
    // Pattern A1: the endpoint's device first, then the endpoint itself.
    {"A1 prefers the device level", Kind::ExactbitPlay, OnBoth, Both, nullptr, 0, S_OK, TRUE, L"exactbitplay@dev"},
    {"A1 falls back to the endpoint", Kind::ExactbitPlay, OnEndpoint, Both, nullptr, 0, S_OK, TRUE, L"exactbitplay@spk"},
    {"A1 falls back when the device gives NULL", Kind::ExactbitPlay, OnBoth, Both, L"epdevice", 8, S_OK, TRUE, L"exactbitplay@spk"},
    {"A1 falls back when the endpoint has no device", Kind::ExactbitPlay, OnBoth, EndpointOnly, L"endpoint", 10, E_FAIL, TRUE, L"exactbitplay@spk"},
    {"A1 finds nothing", Kind::ExactbitPlay, Nowhere, Both, nullptr, 0, S_OK, FALSE, L""},
    {"A1 accepts NULL from the endpoint", Kind::ExactbitPlay, OnEndpoint, EndpointOnly, L"endpoint", 9, S_OK, TRUE, L""},
    {"A1 device only", Kind::ExactbitPlay, OnBoth, DeviceOnly, nullptr, 0, S_OK, TRUE, L"exactbitplay@dev"},
    {"A1 device only does not see the endpoint", Kind::ExactbitPlay, OnEndpoint, DeviceOnly, nullptr, 0, S_OK, FALSE, L""},
    {"A1 device only refuses NULL", Kind::ExactbitPlay, OnDevice, DeviceOnly, L"device", 9, S_OK, FALSE, L""},
    // Pattern A2: the endpoint's device only.
    {"A2 finds the device level", Kind::MixerRegPath, OnBoth, Both, nullptr, 0, S_OK, TRUE, L"mixerregpath@dev"},
    {"A2 does not fall back", Kind::MixerRegPath, OnEndpoint, Both, nullptr, 0, S_OK, FALSE, L""},
    {"A2 fails without the endpoint's device", Kind::MixerRegPath, OnBoth, EndpointOnly, L"endpoint", 10, E_FAIL, FALSE, L""},
    {"A2 registry path refuses NULL", Kind::MixerRegPath, OnDevice, Both, L"epdevice", 8, S_OK, FALSE, L""},
    {"A2 audio processing accepts NULL", Kind::AudioProcessing, OnDevice, Both, L"epdevice", 8, S_OK, TRUE, L""},
    {"A2 device only", Kind::AudioProcessing, OnDevice, DeviceOnly, nullptr, 0, S_OK, TRUE, L"audioprocessing@dev"},
    // Pattern B: the endpoint when given, else the device.
    {"B asks the endpoint", Kind::Feature, OnBoth, Both, nullptr, 0, S_OK, TRUE, L"feature@spk"},
    {"B does not see the device level through the endpoint", Kind::Feature, OnDevice, Both, nullptr, 0, S_OK, FALSE, L""},
    {"B device only", Kind::Feature, OnBoth, DeviceOnly, nullptr, 0, S_OK, TRUE, L"feature@dev"},
    {"no objects", Kind::Feature, OnBoth, None, nullptr, 0, S_OK, FALSE, L""},
    // Decoders and the S/PDIF part: A1, accepting a lookup without an interface.
    {"Dolby prefers the device level", Kind::Dolby, OnBoth, Both, nullptr, 0, S_OK, TRUE, L"dolby@dev"},
    {"Dolby falls back to the endpoint", Kind::Dolby, OnEndpoint, Both, nullptr, 0, S_OK, TRUE, L"dolby@spk"},
    {"Dolby device only accepts NULL", Kind::Dolby, OnDevice, DeviceOnly, L"device", 9, S_OK, TRUE, L""},
    {"Dolby finds nothing", Kind::Dolby, Nowhere, Both, nullptr, 0, S_OK, FALSE, L""},
    {"DTS falls back to the endpoint", Kind::DTS, OnEndpoint, Both, nullptr, 0, S_OK, TRUE, L"dts@spk"},
    {"DTS device only", Kind::DTS, OnBoth, DeviceOnly, nullptr, 0, S_OK, TRUE, L"dts@dev"},
    {"S/PDIF falls back to the endpoint", Kind::Spdif, OnEndpoint, Both, nullptr, 0, S_OK, TRUE, L"spdif@spk"},
    {"S/PDIF device only does not see the endpoint", Kind::Spdif, OnEndpoint, DeviceOnly, nullptr, 0, S_OK, FALSE, L""},
    // The real-time encoders: B.
    {"Dolby Digital Live asks the endpoint", Kind::DDL, OnBoth, Both, nullptr, 0, S_OK, TRUE, L"ddl@spk"},
    {"Dolby Digital Live does not see the device level", Kind::DDL, OnDevice, Both, nullptr, 0, S_OK, FALSE, L""},
    {"DTS Interactive device only", Kind::DTSI, OnBoth, DeviceOnly, nullptr, 0, S_OK, TRUE, L"dtsi@dev"},
    {"DTS Interactive refused lookup", Kind::DTSI, OnEndpoint, EndpointOnly, L"endpoint", 9, E_FAIL, FALSE, L""},
    {"Dolby without objects", Kind::Dolby, OnBoth, None, nullptr, 0, S_OK, FALSE, L""},
    {"DTS without objects", Kind::DTS, OnBoth, None, nullptr, 0, S_OK, FALSE, L""},
    {"encoder without objects", Kind::DDL, OnBoth, None, nullptr, 0, S_OK, FALSE, L""},
    {"S/PDIF without objects", Kind::Spdif, OnBoth, None, nullptr, 0, S_OK, FALSE, L""},
    // HDMI part: pattern A1.
    {"HDMI prefers the device level", Kind::Hdmi, OnBoth, Both, nullptr, 0, S_OK, TRUE, L"hdmi@dev"},
    {"HDMI falls back to the endpoint", Kind::Hdmi, OnEndpoint, Both, nullptr, 0, S_OK, TRUE, L"hdmi@spk"},
    {"HDMI device only", Kind::Hdmi, OnDevice, DeviceOnly, nullptr, 0, S_OK, TRUE, L"hdmi@dev"},
    // Headphone settings: the endpoint, else the device; nothing found is refused.
    {"headphone asks the endpoint", Kind::Headphone, OnBoth, Both, nullptr, 0, S_OK, TRUE, L"headphone@spk"},
    {"headphone does not see the device level", Kind::Headphone, OnDevice, Both, nullptr, 0, S_OK, FALSE, L""},
    {"headphone device only", Kind::Headphone, OnBoth, DeviceOnly, nullptr, 0, S_OK, TRUE, L"headphone@dev"},
    {"headphone refuses NULL", Kind::Headphone, OnEndpoint, Both, L"endpoint", 9, S_OK, FALSE, L""},
    // Jacks: the endpoint's device only.
    {"jacks through the endpoint's device", Kind::JackEnum, OnBoth, Both, nullptr, 0, S_OK, TRUE, L"jacks@dev"},
    {"jacks do not fall back to the endpoint", Kind::JackEnum, OnEndpoint, Both, nullptr, 0, S_OK, FALSE, L""},
    {"jacks device only", Kind::JackEnum, OnDevice, DeviceOnly, nullptr, 0, S_OK, TRUE, L"jacks@dev"},
    // Playback redirection: pattern B.
    {"redirection asks the endpoint", Kind::Rrx, OnBoth, Both, nullptr, 0, S_OK, TRUE, L"rrx@spk"},
    {"redirection device only", Kind::Rrx, OnBoth, DeviceOnly, nullptr, 0, S_OK, TRUE, L"rrx@dev"},
    // Microphone effects: pattern B; a lookup without an interface refuses.
    {"environment asks the endpoint", Kind::AmbrixEnv, OnBoth, Both, nullptr, 0, S_OK, TRUE, L"ambrixenv@spk"},
    {"environment device only", Kind::AmbrixEnv, OnBoth, DeviceOnly, nullptr, 0, S_OK, TRUE, L"ambrixenv@dev"},
    {"environment refuses NULL", Kind::AmbrixEnv, OnEndpoint, Both, L"endpoint", 9, S_OK, FALSE, L""},
    {"loop-back does not see the device level", Kind::EfxLoopBack, OnDevice, Both, nullptr, 0, S_OK, FALSE, L""},
    {"loop-back refuses NULL", Kind::EfxLoopBack, OnDevice, DeviceOnly, L"device", 9, S_OK, FALSE, L""},
    {"silencer asks the endpoint", Kind::Silencer, OnBoth, Both, nullptr, 0, S_OK, TRUE, L"silencer@spk"},
    {"silencer refuses NULL", Kind::Silencer, OnEndpoint, EndpointOnly, L"endpoint", 9, S_OK, FALSE, L""},
    {"pitch shift device only", Kind::PitchShift, OnBoth, DeviceOnly, nullptr, 0, S_OK, TRUE, L"pitchshift@dev"},
    {"pitch shift refuses NULL", Kind::PitchShift, OnDevice, DeviceOnly, L"device", 9, S_OK, FALSE, L""},
    {"presets ask the endpoint", Kind::Voxmorph, OnBoth, Both, nullptr, 0, S_OK, TRUE, L"voxmorph@spk"},
    {"presets refuse NULL", Kind::Voxmorph, OnEndpoint, Both, L"endpoint", 9, S_OK, FALSE, L""},
};

// Adds nothing to SimTest; it gives these tests a suite name of their own.
class AttachTest : public SimTest {};

// Runs the whole table in one test body. An EXPECT that fails lets the remaining rows run, while a
// failed ASSERT ends the test and leaves the later rows untried.
TEST_F(AttachTest, PatternsFindTheFeatureWhereTheyLook)
{
    for (const AttachCase& c : kCases) {
        // Puts the row's name into each failure message; the source line alone would be the same
        // for every row.
        SCOPED_TRACE(c.name);
        // The fixture is set up once per test, not once per row, so each row has to start from a
        // reset simulator of its own.
        ASSERT_TRUE(SimReset());
        // Both nodes exist in every row and spk belongs to dev; only the feature lines differ. A
        // wrapper that fails to find its feature therefore fails because of where it looks, not
        // because an object is absent.
        std::wstring scenario = L"device dev\nendpoint spk device=dev\n";
        // For OnEndpoint, 2 & OnDevice is 0 and 2 & OnEndpoint is 2, so only the spk line is
        // written. Nowhere writes neither.
        if (c.where & OnDevice)
            scenario += std::wstring(L"feature dev ") + KindName(c.kind) + L"\n";
        if (c.where & OnEndpoint)
            scenario += std::wstring(L"feature spk ") + KindName(c.kind) + L"\n";
        Load(scenario.c_str());
        if (c.faultTarget) {
            // Armed before Attach runs, so that Attach is what meets it. An S_OK here is a fault
            // as well: the call reports success but delivers no interface, which is how the
            // "refuses NULL" and "accepts NULL" rows are made.
            ASSERT_TRUE(SimInjectFailure(c.faultTarget, c.faultSlot, c.faultResult, 1));
        }
        {
            // The inner block ends the wrapper and both host references before the objects are
            // counted. Locals go in reverse order, so the wrapper, declared first, is destroyed
            // last and still has to release its interface after the host's references are gone.
            std::unique_ptr<CMoxelBase> wrapper = Make(c.kind);
            // An object the row does not give becomes an empty reference, and Attach then receives
            // a null pointer for it.
            CComRef<IUnknown> dev = c.given & DeviceOnly ? Device(L"dev") : CComRef<IUnknown>();
            CComRef<IUnknown> spk = c.given & EndpointOnly ? Endpoint(L"spk") : CComRef<IUnknown>();
            // Compares with TRUE itself, that is 1, so another nonzero return value would fail.
            // The call log is only fetched when the comparison fails.
            EXPECT_EQ(c.expected, wrapper->Attach(dev.get(), spk.get())) << CallLog();
            // The return value cannot tell which level was used: "A1 prefers the device level" and
            // "A1 falls back to the endpoint" both expect TRUE and differ only in the node after
            // the @.
            EXPECT_EQ(c.attached, NameOf(wrapper->m_pUnknown));
        }
        // Work still under way could hold references, so the simulator has to come to rest before
        // the count below means anything.
        ASSERT_TRUE(SimWaitIdle(5000));
        // m_objects is the count to get back to. A reference leaked by a wrapper, also on a failed
        // attach or after a fallback, keeps its object alive and makes the live count larger.
        EXPECT_EQ(m_objects, SimLiveObjects()) << "every reference of the attach is released";
    }
}

// Attaches one wrapper to two devices in turn. What it holds must stay the first device's
// interface for every kind listed; only the answer to the second call differs between them.
TEST_F(AttachTest, ASecondAttachKeepsTheFirstInterface)
{
    // Here expected is the answer to the second Attach. The first one has to succeed in every
    // case.
    struct Case {
        const char* name;
        Kind kind;
        BOOL expected;
    };
    // The answer does not follow from the lookup pattern: ExactbitPlay and Hdmi both try the
    // device level first and then the endpoint, yet the former refuses a second attach and the
    // latter reports success. Each kind therefore needs its own row.
    const Case cases[] = {
        {"bit-matched playback refuses", Kind::ExactbitPlay, FALSE},
        {"audio processing reports success", Kind::AudioProcessing, TRUE},
        {"Dolby reports success", Kind::Dolby, TRUE},
        {"DTS reports success", Kind::DTS, TRUE},
        {"Dolby Digital Live reports success", Kind::DDL, TRUE},
        {"DTS Interactive reports success", Kind::DTSI, TRUE},
        {"S/PDIF reports success", Kind::Spdif, TRUE},
        {"headphone settings refuse", Kind::Headphone, FALSE},
        {"HDMI reports success", Kind::Hdmi, TRUE},
        {"jacks report success", Kind::JackEnum, TRUE},
        {"redirection reports success", Kind::Rrx, TRUE},
        {"environment reports success", Kind::AmbrixEnv, TRUE},
        {"loop-back reports success", Kind::EfxLoopBack, TRUE},
        {"silencer refuses", Kind::Silencer, FALSE},
        {"pitch shift refuses", Kind::PitchShift, FALSE},
        {"presets report success", Kind::Voxmorph, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SimReset());
        // Both devices carry the feature, so a wrapper that did look again would find something
        // and could replace its interface. With a bare dev2 a failed second lookup might pass for
        // a kept first one.
        Load((std::wstring(L"device dev\ndevice dev2\nfeature dev ") + KindName(c.kind) + L"\nfeature dev2 " +
              KindName(c.kind) + L"\n").c_str());
        {
            // Scoped as in the table test, so that the wrapper and both devices are gone before
            // the live objects are counted.
            std::unique_ptr<CMoxelBase> wrapper = Make(c.kind);
            CComRef<IUnknown> dev = Device(L"dev");
            CComRef<IUnknown> dev2 = Device(L"dev2");
            // Must stop the test on failure: with nothing held, the next call would be a first
            // attach rather than a second.
            ASSERT_TRUE(wrapper->Attach(dev.get(), nullptr));
            // A FALSE here does not mean the wrapper is empty; the checks below show it still
            // holds what it had.
            EXPECT_EQ(c.expected, wrapper->Attach(dev2.get(), nullptr));
            // The target names one device by its node, and slot 9 is the feature lookup on a
            // device. Zero calls shows that the wrapper decided from what it already held, before
            // asking dev2.
            EXPECT_EQ(0, SimCallCount(L"device@dev2", 9)) << "no second lookup";
            // Guards the case where the answer is right but the pointer was replaced or dropped.
            EXPECT_EQ(std::wstring(KindName(c.kind)) + L"@dev", NameOf(wrapper->m_pUnknown));
        }
        // An interface overwritten without a release would show up here as an object too many.
        EXPECT_EQ(m_objects, SimLiveObjects());
    }
}

} // namespace
