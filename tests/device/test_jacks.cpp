// The wrappers of objects that other wrappers hand out (HDMI outputs and inputs, jacks),
// and the jack wrappers, against the simulated device server.
#include <memory>
#include <string>

#include "device/moxel/MoxelHDMI.h"
#include "device/moxel/MoxelJack.h"
#include "tests/device/SimTest.h"

namespace {

// Each kind of part exists twice, so index 0 and index 1 give two different objects. The second
// jack has no function interface and belongs to another endpoint.
const wchar_t kDevice[] =
    L"device dev\n"
    L"endpoint spk device=dev nodetype={DFF21CE1-F70F-11D0-B917-00A0C9223196}\n"
    L"feature dev hdmi out0.mode=0 out1.mode=1 in0.mode=0 in1.mode=1\n"
    L"feature dev jacks jack0.functions=128,{11111111-2222-3333-4444-555555555555}:64 jack0.function=1"
    L" jack0.aux=5 jack0.endpoint={sim}.spk jack0.flags=1 jack0.kind=1 jack0.mask=0x3F"
    L" jack1.functionif=0 jack1.endpoint={sim}.other\n";

class HandedObjectTest : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        Load(kDevice);
    }

    // Part `index` of the HDMI part or jack `index`, as the wrappers of the device give them.
    static CComRef<IUnknown> Part(const wchar_t* kind, DWORD index)
    {
        // The device and the wrapper that hands out the part are local and released on return. The
        // part has to stay usable through the returned reference alone.
        CComRef<IUnknown> dev = Device(L"dev");
        CComRef<IUnknown> part;
        if (std::wstring(kind) == L"jack") {
            CMoxelJackEnum jacks;
            EXPECT_TRUE(jacks.Attach(dev.get(), nullptr));
            EXPECT_EQ(S_OK, jacks.GetJack(index, part.put()));
        } else {
            CMoxelHDMIDevice hdmi;
            EXPECT_TRUE(hdmi.Attach(dev.get(), nullptr));
            // A kind that is neither "jack" nor "hdmiout" is taken as an HDMI input, so a
            // misspelled kind would quietly test inputs.
            HRESULT hr = std::wstring(kind) == L"hdmiout" ? hdmi.GetOutput(index, part.put())
                                                          : hdmi.GetInput(index, part.put());
            EXPECT_EQ(S_OK, hr);
        }
        return part;
    }
};

// A wrapper of a handed-out object and the way to tell which of two objects it holds.
struct HandedKind {
    // Lets one test body run over several wrapper classes: make and attach hide the concrete
    // class, and the rest of the body works on CMoxelBase.
    const char* name;
    const wchar_t* part;
    BOOL second;  // result of a second Attach, which keeps the first object
    std::unique_ptr<CMoxelBase> (*make)();
    BOOL (*attach)(CMoxelBase&, IUnknown*);
};

template <class W>
std::unique_ptr<CMoxelBase> MakeWrapper()
{
    return std::make_unique<W>();
}
// The cast back to W is unchecked, so a row of the table must name the same class for MakeWrapper
// and AttachWrapper.
template <class W>
BOOL AttachWrapper(CMoxelBase& wrapper, IUnknown* object)
{
    return static_cast<W&>(wrapper).Attach(object);
}

TEST_F(HandedObjectTest, HandedObjectsAreAttachedOnceAndTheCallerKeepsItsReference)
{
    const HandedKind kinds[] = {
        {"HDMI output refuses a second object", L"hdmiout", FALSE, MakeWrapper<CMoxelHDMIOut>,
         AttachWrapper<CMoxelHDMIOut>},
        {"HDMI input refuses a second object", L"hdmiin", FALSE, MakeWrapper<CMoxelHDMIIn>,
         AttachWrapper<CMoxelHDMIIn>},
        {"a jack reports success and keeps the first", L"jack", TRUE, MakeWrapper<CMoxelJack>,
         AttachWrapper<CMoxelJack>},
    };
    for (const HandedKind& k : kinds) {
        SCOPED_TRACE(k.name);
        CComRef<IUnknown> first = Part(k.part, 0);
        CComRef<IUnknown> second = Part(k.part, 1);
        {
            std::unique_ptr<CMoxelBase> wrapper = k.make();
            // The refused null must not count as the first attach, or the real object on the next
            // line would be turned away.
            EXPECT_FALSE(k.attach(*wrapper, nullptr)) << "nothing to attach";
            ASSERT_TRUE(k.attach(*wrapper, first.get()));
            // The result differs by class, FALSE for the HDMI wrappers and TRUE for the jack, but
            // the object held afterwards is the first in each case. Success from a jack's Attach
            // therefore does not mean that the new object was taken.
            EXPECT_EQ(k.second, k.attach(*wrapper, second.get()));
            EXPECT_EQ(first.get(), wrapper->m_pUnknown) << "the first object stays";
        }
        // The wrapper is already destroyed when the caller drops its own references. If it had
        // released more than it took, these would be touching dead objects; if less, the count
        // below would stay too high.
        first.Reset();
        second.Reset();
        ASSERT_TRUE(SimWaitIdle(5000));
        EXPECT_EQ(m_objects, SimLiveObjects()) << "the wrapper released what it took, the caller what it had";
    }
}

TEST_F(HandedObjectTest, AJacksFunctionInterfaceIsQueriedOnFirstUseAndKept)
{
    {
        CComRef<IUnknown> object = Part(L"jack", 0);
        CMoxelJack jack;
        ASSERT_TRUE(jack.Attach(object.get()));
        // This call does not fetch the function interface itself but depends on an earlier one
        // having done so, here EnumFunction. The same call further down gets through to the server
        // and returns the server's E_NOTIMPL.
        EXPECT_EQ(E_FAIL, jack.CallFunctionSlot6(1, 2, 3)) << "not queried yet";
        GUID function = GUID_NULL;
        DWORD type = 0;
        EXPECT_EQ(S_OK, jack.EnumFunction(0, &function, &type));
        EXPECT_EQ(128u, type);
        EXPECT_EQ(S_OK, jack.EnumFunction(1, &function, &type));
        EXPECT_EQ(64u, type);
        // 40 characters are enough: a GUID in braces takes 38 and the terminator one more.
        wchar_t text[40] = L"";
        StringFromGUID2(function, text, 40);
        EXPECT_EQ(std::wstring(L"{11111111-2222-3333-4444-555555555555}"), text);
        EXPECT_TRUE(FAILED(jack.EnumFunction(2, &function, &type))) << "the list ends";
        DWORD current = 9;
        EXPECT_EQ(S_OK, jack.GetFunction(&current));
        EXPECT_EQ(1u, current);
        // SetFunction takes an index into the list and not a type: 0 is written to the scenario as
        // it is, just as GetFunction returned the 1 set there, while the types are 128 and 64.
        EXPECT_EQ(S_OK, jack.SetFunction(0));
        EXPECT_EQ(L"0", Value(L"jacks@dev", L"jack0.function"));
        EXPECT_EQ(E_NOTIMPL, jack.CallFunctionSlot6(1, 2, 3)) << "passed on once queried";
        EXPECT_TRUE(LogHas(L"jackfunctions@dev#0.6(1,2,3)"));
        DWORD aux = 0;
        EXPECT_EQ(S_OK, jack.GetAuxValue(&aux));
        // Asked twice to show that the auxiliary interface is kept as well. Slot 0 is
        // QueryInterface, and its total of 2 is one query for the functions, shared by all the
        // calls above, and one for the auxiliary value.
        EXPECT_EQ(S_OK, jack.GetAuxValue(&aux));
        EXPECT_EQ(5u, aux);
        EXPECT_EQ(2, SimCallCount(L"jack@dev", 0)) << "each interface asked for once\n" << CallLog();
    }
    {
        // A jack without a function interface.
        CComRef<IUnknown> object = Part(L"jack", 1);
        CMoxelJack jack;
        ASSERT_TRUE(jack.Attach(object.get()));
        // 9 is not a value the scenario uses, so finding it unchanged shows that the failed call
        // did not write to its output.
        DWORD current = 9, aux = 9;
        EXPECT_EQ(E_FAIL, jack.GetFunction(&current));
        EXPECT_EQ(E_FAIL, jack.SetFunction(0));
        EXPECT_EQ(E_FAIL, jack.GetAuxValue(&aux)) << "nor an auxiliary one";
        EXPECT_EQ(9u, current);
    }
}

using JackEnumTest = SimTest;

TEST_F(JackEnumTest, FindsTheEndpointsJacksAndTheirSpeakerMode)
{
    const wchar_t kSpeaker[] = L"nodetype={DFF21CE1-F70F-11D0-B917-00A0C9223196}";
    // Activity and selection are judged separately: the headphone jack is not reported active, yet
    // a mode is still selected from it. In the third row the foreign jack comes first with mask
    // 0x3F, so the 0x63F in the expected call proves that the second jack was used.
    struct Case {
        const char* name;
        const wchar_t* endpoint;  // keys of the endpoint statement
        const wchar_t* jacks;     // keys of the jacks feature
        const wchar_t* extra;     // a further feature line, or ""
        HRESULT active;           // IsSpeakerJackActive
        BOOL activeValue;
        const wchar_t* selected;  // the selection by GUID SelectSpeakerModeFromJacks asks, NULL: none
    } cases[] = {
        {"an active output jack of 5.1", kSpeaker,
         L"jack0.endpoint={sim}.spk jack0.flags=1 jack0.kind=1 jack0.mask=0x3F jack0.aux=1", L"", S_OK, TRUE,
         L".9({B591EC40-11D1-DBC3-A000-9D9D737F8EC9},0x3F,0,3)"},
        {"a headphone jack", kSpeaker, L"jack0.endpoint={sim}.spk jack0.flags=2 jack0.kind=1 jack0.aux=1", L"",
         E_FAIL, FALSE, L".9({8C0F8B81-11D1-DE1A-4544-24B700005453},0x0,0,3)"},
        {"jacks of another endpoint are passed over", kSpeaker,
         L"jack0.endpoint={sim}.other jack0.flags=1 jack0.kind=1 jack0.mask=0x3F jack0.aux=1"
         L" jack1.endpoint={sim}.spk jack1.flags=1 jack1.kind=1 jack1.mask=0x63F jack1.aux=1",
         L"", S_OK, TRUE, L".9({48FCFB81-480E-11D7-9C86-00D0B78E3BD7},0x63F,0,3)"},
        {"the jack-switch feature: never active", kSpeaker, L"jack0.endpoint={sim}.spk jack0.flags=1",
         L"feature spk feature supported={CC143DD3-B854-40C4-B4D1-970A05A6C5A7}", S_OK, FALSE, nullptr},
        {"not a speaker endpoint", L"", L"jack0.endpoint={sim}.spk jack0.flags=1", L"", E_FAIL, FALSE, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The scenario is rebuilt for each row, so endpoints, jacks and logged calls of the
        // previous row cannot satisfy the checks of this one.
        ASSERT_TRUE(SimReset());
        Load((std::wstring(L"device dev\nendpoint spk device=dev ") + c.endpoint + L"\nfeature dev jacks " + c.jacks +
              L"\nfeature spk speakersex mode0=stereo mode1=5point1 mode2=7point1 mode3=headphones\n" + c.extra)
                 .c_str());
        {
            CComRef<IUnknown> dev = Device(L"dev");
            CComRef<IUnknown> spk = Endpoint(L"spk");
            CMoxelJackEnum jacks;
            ASSERT_TRUE(jacks.Attach(dev.get(), spk.get()));
            BOOL active = 7;
            EXPECT_EQ(c.active, jacks.IsSpeakerJackActive(&active));
            // The output is compared only after a success; on failure the row's value is a filler.
            if (SUCCEEDED(c.active)) {
                EXPECT_EQ(c.activeValue, active);
            }
            if (c.selected) {
                // Empties the log first, so the expected entry can only come from the selection
                // itself and not from attaching or from the activity check.
                SimClearCallLog();
                EXPECT_EQ(S_OK, jacks.SelectSpeakerModeFromJacks());
                EXPECT_TRUE(LogHas((std::wstring(L"speakersex@spk") + c.selected).c_str())) << CallLog();
            }
        }
        // Stands outside the block so that the jack enumerator and the two references are gone
        // before the remaining objects are counted.
        ASSERT_TRUE(SimWaitIdle(5000));
        EXPECT_EQ(m_objects, SimLiveObjects());
    }

    // Without the endpoint neither operation has jacks to look at.
    ASSERT_TRUE(SimReset());
    // This scenario does have a jack on the speaker endpoint with the same flags, kind and mask as
    // the active one in the table. The failures below therefore come from the missing endpoint and
    // not from a lack of jacks.
    Load(kDevice);
    CComRef<IUnknown> dev = Device(L"dev");
    CMoxelJackEnum jacks;
    ASSERT_TRUE(jacks.Attach(dev.get(), nullptr));
    BOOL active = 7;
    EXPECT_EQ(E_FAIL, jacks.IsSpeakerJackActive(&active));
    EXPECT_EQ(E_FAIL, jacks.SelectSpeakerModeFromJacks());
}

} // namespace
