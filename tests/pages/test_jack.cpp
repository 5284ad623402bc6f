// The jack page on the simulated device: its three back-ends (the device's jacks, the gain
// control of a Core Audio topology part, the mixer's switch) and the registry search that
// names the part and the switch.
#include "PageHarness.h"

#include <string>

#include "host/PageRegistry.h"
#include "host/QuennetApp.h"
#include "host/SettingsPPS.h"
#include "host/pagehost.h"
#include "pages/PPJack.h"
#include "resources/resource.h"
#include "sim/MixerSim.h"
#include "tests/host/ScratchKey.h"

namespace {

const wchar_t kDevice[] = L"device dev playback=\"Speakers [Sim]\" bus=1 vendor=0x1102 product=0x0011\n";
// Some cases below give this device the same jack as the first one, and Init still returns FALSE.
// These ids and not the features decide it.
const wchar_t kWireless[] = L"device dev playback=\"Speakers [Sim]\" bus=0 vendor=0x9E5B product=0x6C1F\n";
// The place in the list is the value of the function: 64 is function 0 and labels the off button,
// 128 is function 1 and labels the on button. With function 1 the on button is checked.
const wchar_t kJacks[] = L"feature dev jacks jack0.functions=64,128 jack0.function=1\n";
// Two jacks whose functions come in opposite orders and are set to opposite values.
const wchar_t kTwoJacks[] = L"feature dev jacks jack0.functions=64,128 jack0.function=1"
                            L" jack1.functions=128,64 jack1.function=0\n";
// The topology part and the mixer switch that the registry value "DigitalSwitch" names.
const wchar_t kTopology[] = L"topology {sim}.spk\n"
                            L"part {sim}.spk 1 connector to=2\n"
                            L"part {sim}.spk 2 subunit name=Gain agc=1 to=3\n"
                            L"part {sim}.spk 3 connector name=DigitalSwitch\n";
// The value starts at 0, so the switch shows off at first and a click on the on button changes it
// to 1.
const wchar_t kMixer[] = L"mixer mx name=\"Line Out [Sim]\"\n"
                         L"mixerdest mx playback\n"
                         L"mixerctrl mx 0xFFFF0000 name=DigitalSwitch id=7 type=7 flags=0x40 value=0\n";

// What the user sees of the switch.
struct Shown {
    // Both checks may be clear at once, when the value could not be read, so off is not simply the
    // opposite of on.
    std::wstring on, off;  // the labels of 2113 and 2114
    bool onChecked, offChecked;
    bool enabled;          // 2111, 2113 and 2114 alike
};

// A case is loaded into the simulators and a scratch registry key, and the page is then made,
// initialised and shown on it. What() reads the page's controls back for comparison with the
// expected state.
class JackPage : public PageTest {
protected:
    JackPage() : m_key(L"jack") {}

    // A device as the case gives it: its statement and features, the device's mixer
    // registry path leading to the scratch key, the value "DigitalSwitch" there with the
    // data given (NULL: none), Core Audio's topology and the mixer devices.
    void Load(const wchar_t* device, const wchar_t* features, const wchar_t* data, const wchar_t* coreAudio,
              const wchar_t* mixer, bool withEndpoint)
    {
        // The pieces are joined as they are, so device, features and mixer text must each end in a
        // newline or be empty; otherwise the next statement would run into the one before.
        std::wstring scenario = std::wstring(device) + L"endpoint spk device=dev\n" + features +
                                L"feature dev mixerregpath path=\"HKLM\\" + m_key.Path() + L"\"\n" + mixer;
        // Without an endpoint the page is given only the device, which is how the mixer back-end
        // is reached in these tests.
        Device(scenario.c_str(), L"dev", withEndpoint ? L"spk" : nullptr);
        CoreAudio(coreAudio);
        if (data)
            WriteValue(L"DigitalSwitch", data);
    }
    void WriteValue(const wchar_t* name, const wchar_t* data) const
    {
        ASSERT_TRUE(CRegApi(HKEY_LOCAL_MACHINE).WriteString(m_key.Path().c_str(), name, data));
    }
    // Load on a fresh simulator and registry key, for the next case of a table.
    void Reload(const wchar_t* device, const wchar_t* features, const wchar_t* data, const wchar_t* coreAudio,
                const wchar_t* mixer, bool withEndpoint)
    {
        ASSERT_TRUE(SimReset());
        ASSERT_TRUE(CaSimReset());
        ReleaseHost();
        // Removes the value a former case wrote, so a case with NULL data really has none.
        m_key.Clear();
        Load(device, features, data, coreAudio, mixer, withEndpoint);
    }

    Shown What() const
    {
        // Enabled is true only when the label and both buttons are. One disabled control makes it
        // false, and the failure does not say which.
        return Shown{Text(IDC_JACK_ON), Text(IDC_JACK_OFF), Checked(IDC_JACK_ON), Checked(IDC_JACK_OFF),
                     Enabled(IDC_JACK_LABEL) && Enabled(IDC_JACK_ON) && Enabled(IDC_JACK_OFF)};
    }
    static std::wstring String(UINT id)
    {
        CString text;
        text.LoadString(id);
        return text.str();
    }

    void TearDown() override
    {
        // The base goes first, because the checks below are about what remains once it has cleaned
        // up.
        PageTest::TearDown();
        EXPECT_EQ(0, MixSimLiveHandles()) << "the page gave back every mixer handle";
        // GetModuleHandleW does not load the library or add a reference: it is null exactly when
        // the library is not loaded in the process.
        EXPECT_EQ(nullptr, GetModuleHandleW(L"sndctlu.dll")) << "the page unloaded the mixer library";
    }

    ScratchKey m_key;
};

// Compares field by field, so a failure names the part of the page that differs.
void ExpectShown(const Shown& expected, const Shown& actual)
{
    EXPECT_EQ(expected.on, actual.on) << "label of 2113";
    EXPECT_EQ(expected.off, actual.off) << "label of 2114";
    EXPECT_EQ(expected.onChecked, actual.onChecked) << "2113 checked";
    EXPECT_EQ(expected.offChecked, actual.offChecked) << "2114 checked";
    EXPECT_EQ(expected.enabled, actual.enabled) << "enabled";
}

TEST_F(JackPage, ExistsWithTheFirstBackEndAndShowsItsSwitch)
{
    // The labels come from the resources and not from literals, so the jack cases hold whatever
    // the strings say.
    const std::wstring output = String(IDS_JACK_FUNCTION_64), input = String(IDS_JACK_FUNCTION_128);
    const std::wstring enabled = L"&Enabled", disabled = L"&Disabled";  // the template's
    // The jack cases follow the places in the functions list. For 64,32 the second type has no
    // label, so the on button keeps the one of 64 and both read alike. For two jacks the second
    // list, 128,64 with function 0, has the last word: off shows the label of 128, on that of 64,
    // and off is checked.
    const struct {
        const char* name;
        const wchar_t* device;
        const wchar_t* features;
        const wchar_t* data;       // of the value "DigitalSwitch", NULL: none
        // Two rows with this topology differ only in the letter case of the registry data, and
        // both find the part.
        const wchar_t* coreAudio;
        const wchar_t* mixer;
        bool withEndpoint;
        const wchar_t* caFault;    // a Core Audio call that fails
        int jackFault;             // a slot of jack 0's function interface that fails, 0: none
        BOOL init;
        Shown shown;
    } cases[] = {
        {"a jack of types 64 and 128", kDevice, kJacks, nullptr, L"", L"", true, nullptr, 0, TRUE,
         {input, output, true, false, true}},
        {"an unknown type keeps the label before it", kDevice, L"feature dev jacks jack0.functions=64,32\n", nullptr,
         L"", L"", true, nullptr, 0, TRUE, {output, output, false, true, true}},
        {"a jack whose function cannot be read", kDevice, kJacks, nullptr, L"", L"", true, nullptr, 4, TRUE,
         {input, output, false, false, false}},
        {"a later jack overwrites the labels and the value", kDevice, kTwoJacks, nullptr, L"", L"", true, nullptr, 0,
         TRUE, {output, input, false, true, true}},
        {"the gain control of the part the registry names", kDevice, L"", L"Digital IO", kTopology, L"", true,
         nullptr, 0, TRUE, {enabled, disabled, true, false, true}},
        {"a gain control that cannot be read shows off", kDevice, L"", L"digital io", kTopology, L"", true,
         L"IAudioAutoGainControl::GetEnabled", 0, TRUE, {enabled, disabled, false, true, true}},
        {"the mixer's switch, with only a device", kDevice, L"", L"Digital IO", L"", kMixer, false, nullptr, 0, TRUE,
         {enabled, disabled, false, true, true}},
        {"no value names Digital IO: no part", kDevice, L"", L"Digital In", kTopology, L"", true, nullptr, 0, FALSE,
         {}},
        {"no value names Digital IO: no switch", kDevice, L"", L"Digital In", L"", kMixer, false, nullptr, 0, FALSE,
         {}},
        {"no back-end", kDevice, L"", L"Digital IO", L"", L"", true, nullptr, 0, FALSE, {}},
        {"the wireless device, by its endpoint", kWireless, kJacks, nullptr, L"", L"", true, nullptr, 0, FALSE, {}},
        {"the wireless device, by itself", kWireless, kJacks, nullptr, L"", L"", false, nullptr, 0, FALSE, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reload(c.device, c.features, c.data, c.coreAudio, c.mixer, c.withEndpoint);
        // Faults are set after Reload, which resets both simulators, and before Init, so they are
        // in force from the page's first call on.
        if (c.caFault) {
            ASSERT_TRUE(CaSimInjectFailure(c.caFault, nullptr, E_FAIL, -1));
        }
        if (c.jackFault) {
            ASSERT_TRUE(SimInjectFailure(L"jackfunctions@dev#0", c.jackFault, E_FAIL, -1));
        }
        {
            // The page lives in its own block. Leaving it, by the continue as well, destroys the
            // page before the next case resets the simulators.
            CPPJack page;
            page.Construct(IDD_PP_JACK, 0);
            ASSERT_EQ(c.init, page.Init(m_device, m_endpoint));
            // A page whose Init returns FALSE is not shown, so the expected state is left empty in
            // those rows.
            if (!c.init)
                continue;
            ASSERT_NE(nullptr, Show(page));
            ExpectShown(c.shown, What());
            Close();
        }
    }
}

TEST_F(JackPage, AJackTakesOnlyAChangeAndItsEventRefreshesThePage)
{
    // Starts at function 0, so the first click asks for what the jack already has and the second
    // for a change.
    Load(kDevice, L"feature dev jacks jack0.functions=64,128 jack0.function=0\n", nullptr, L"", L"", true);
    CPPJack page;
    page.Construct(IDD_PP_JACK, 0);
    ASSERT_TRUE(page.Init(m_device, m_endpoint));
    ASSERT_NE(nullptr, Show(page));
    ASSERT_TRUE(Checked(IDC_JACK_OFF));

    // Drops the calls made by Init and Show, so the counts below belong to the clicks alone.
    SimClearCallLog();
    Click(IDC_JACK_OFF);
    EXPECT_EQ(0, LogCount(L"jackfunctions@dev#0.5(")) << "the function the jack has is not selected again";
    Click(IDC_JACK_ON);
    EXPECT_EQ(1, LogCount(L"jackfunctions@dev#0.5(1) = 0x00000000"));
    // The log shows that the call was made; this shows that the jack took the new value.
    EXPECT_EQ(L"1", ValueOf(L"jacks@dev", L"jack0.function"));

    // The jack changes by itself: 2115 from the server's thread refreshes the page.
    SimSetValue(L"jacks@dev", L"jack0.function", L"0");
    // The event arrives from another thread, so the controls may be read only after it has been
    // carried through.
    Settle();
    EXPECT_NE(GetCurrentThreadId(), SimServerThreadId());
    EXPECT_TRUE(Checked(IDC_JACK_OFF));
    EXPECT_FALSE(Checked(IDC_JACK_ON));
    // The handler can be called without a page. With a null last argument it has nothing to
    // refresh and reports E_FAIL.
    EXPECT_EQ(E_FAIL, CPPJack::OnDeviceEvent(2115, 0, 0, nullptr));
    EXPECT_FALSE(page.Restore(1, 2));
    Close();
}

// Showing and setting use different jacks: the labels and the checked button come from the last
// jack read, while a click is compared with, and sent to, the first.
TEST_F(JackPage, AClickGoesToTheFirstJackWhoseFunctionWasRead)
{
    Load(kDevice, kTwoJacks, nullptr, L"", L"", true);
    CPPJack page;
    page.Construct(IDD_PP_JACK, 0);
    ASSERT_TRUE(page.Init(m_device, m_endpoint));
    ASSERT_NE(nullptr, Show(page));
    // Jack 1 has function 0, which checks off, although jack 0 has function 1.
    ASSERT_TRUE(Checked(IDC_JACK_OFF)) << "the page shows the later jack";

    SimClearCallLog();
    Click(IDC_JACK_ON);
    // The pattern leaves out the jack's number, so it counts a selection on either jack.
    EXPECT_EQ(0, LogCount(L".5(")) << "jack 0 has function 1 already";
    Click(IDC_JACK_OFF);
    EXPECT_EQ(1, LogCount(L"jackfunctions@dev#0.5(0) = 0x00000000"));
    // Jack 1 keeps the 0 it started with; the value alone would not show that it was left out,
    // hence the look at the log.
    EXPECT_EQ(0, LogCount(L"jackfunctions@dev#1.5("));
    EXPECT_EQ(L"0", ValueOf(L"jacks@dev", L"jack0.function"));
    EXPECT_EQ(L"0", ValueOf(L"jacks@dev", L"jack1.function"));
    Close();
}

TEST_F(JackPage, TheGainControlAndTheMixerTakeTheClickAsTheyAre)
{
    // The whole log line is compared: part 2 of the topology, the value 0 for off, the context and
    // the result.
    const wchar_t kNullContext[] = L"IAudioAutoGainControl::SetEnabled({sim}.spk#2,0,"
                                   L"{00000000-0000-0000-0000-000000000000}) = 0x00000000";
    {
        // The part starts with agc=1, so the click on the off button is a real change.
        Load(kDevice, L"", L"Digital IO", kTopology, L"", true);
        CPPJack page;
        page.Construct(IDD_PP_JACK, 0);
        ASSERT_TRUE(page.Init(m_device, m_endpoint));
        ASSERT_NE(nullptr, Show(page));
        CaSimClearCallLog();
        Click(IDC_JACK_OFF);
        EXPECT_NE(std::wstring::npos, CaSimCallLog().find(kNullContext)) << "with the all-zero event context";
        // The button's new state comes from the click itself: the page does not ask the part
        // whether it took the value.
        EXPECT_EQ(0, CaSimCallCount(L"IAudioAutoGainControl::GetEnabled")) << "nothing is read back";
        EXPECT_TRUE(Checked(IDC_JACK_OFF));
        Close();
    }
    {
        // The second case of the same test needs Reload, because the first has left its topology
        // behind, and with it the page could find the part again.
        Reload(kDevice, L"", L"Digital IO", L"", kMixer, false);
        CPPJack page;
        page.Construct(IDD_PP_JACK, 0);
        ASSERT_TRUE(page.Init(m_device, m_endpoint));
        ASSERT_NE(nullptr, Show(page));
        Click(IDC_JACK_ON);
        DWORD value = 0;
        // Control 7 of the mixer goes from 0 to 1, read from the simulator and not through the
        // page.
        EXPECT_TRUE(MixSimGetControl(L"mx", 7, &value));
        EXPECT_EQ(1u, value);
        Close();
    }
}

// The device's mixer registry path names the key after its first backslash, or the whole
// path when it has none, always with a backslash appended; the key's value data is
// compared within the size the registry gives, and a value whose name or data does not fit
// the search's buffers is passed over.
TEST_F(JackPage, TheRegistrySearchNamesTheValueWhoseDataIsDigitalIo)
{
    // A path that fills the device's 260 bytes without a terminator.
    const std::wstring longKey = m_key.Path() + L"\\" + std::wstring(260 - 6 - m_key.Path().size(), L'K');
    ASSERT_EQ(260u, (L"HKLM\\" + longKey).size());
    const std::wstring topValue = L"QuennetJackTest-" + std::to_wstring(GetCurrentProcessId());
    const struct {
        const char* name;
        std::wstring path;
        std::wstring key;  // where the value is written below HKLM
        std::wstring found;
    } paths[] = {
        {"root\\A\\B opens A\\B\\", L"Root\\" + m_key.Path(), m_key.Path(), L"DigitalSwitch"},
        {"a path without a backslash opens whole", L"Software", L"Software", topValue},
        {"a key that does not exist", L"Root\\" + m_key.Path() + L"\\Missing", m_key.Path(), L""},
        {"a path filling the device's buffer", L"HKLM\\" + longKey, longKey, L"DigitalSwitch"},
    };
    for (const auto& c : paths) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SimReset());
        ReleaseHost();
        m_key.Clear();
        Device((L"device dev\nfeature dev mixerregpath path=\"" + c.path + L"\"\n").c_str(), L"dev", nullptr);
        const wchar_t* name = c.key == L"Software" ? topValue.c_str() : L"DigitalSwitch";
        ASSERT_TRUE(CRegApi(HKEY_LOCAL_MACHINE).WriteString(c.key.c_str(), name, L"Digital IO"));
        EXPECT_EQ(c.found, CPPJack::FindMixerValueName(L"Digital IO", m_device, nullptr).str());
        if (c.key == L"Software")
            CRegApi(HKEY_LOCAL_MACHINE).DeleteValue(L"Software", topValue.c_str());
    }

    // The values in the registry's order (by name): their data as the case writes it.
    struct Value {
        const wchar_t* name;
        std::wstring data;
        bool terminated;
    };
    const std::wstring whole(130, L'X');  // 260 bytes: the whole buffer
    const std::wstring longName = L"A" + std::wstring(300, L'N');  // beyond the 260 characters of a name
    const struct {
        const char* name;
        std::vector<Value> values;
        std::wstring displayName;
        std::wstring found;
    } data[] = {
        {"letter case is ignored", {{L"A", L"Digital In", true}, {L"B", L"dIGITAL io", true}}, L"Digital IO", L"B"},
        {"data without a terminator", {{L"A", whole, false}, {L"B", L"Digital IO", false}}, L"Digital IO", L"B"},
        {"data filling the buffer is read no further", {{L"A", whole, false}}, whole, L"A"},
        {"data longer than the buffer is passed over",
         {{L"A", std::wstring(140, L'X'), true}, {L"B", L"Digital IO", true}}, L"Digital IO", L"B"},
        {"a name longer than the buffer is passed over",
         {{longName.c_str(), L"Digital IO", true}, {L"B", L"Digital IO", true}}, L"Digital IO", L"B"},
        {"no value names it", {{L"A", L"Digital IO Plus", true}}, L"Digital IO", L""},
    };
    ASSERT_TRUE(SimReset());
    ReleaseHost();
    Device((L"device dev\nfeature dev mixerregpath path=\"HKLM\\" + m_key.Path() + L"\"\n").c_str(), L"dev",
           nullptr);
    for (const auto& c : data) {
        SCOPED_TRACE(c.name);
        m_key.Clear();
        CRegKeyHolder key(CRegApi::OpenKey(HKEY_LOCAL_MACHINE, m_key.Path().c_str(), FALSE));
        ASSERT_TRUE(key);
        for (const Value& value : c.values) {
            // The registry adds a terminator left out before a NUL in memory: data that is
            // to have none is followed by another character.
            std::wstring written = value.terminated ? value.data : value.data + L"#";
            DWORD bytes = DWORD((value.data.size() + (value.terminated ? 1 : 0)) * sizeof(wchar_t));
            ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key.get(), value.name, 0, REG_SZ,
                                                    reinterpret_cast<const BYTE*>(written.c_str()), bytes));
        }
        EXPECT_EQ(c.found, CPPJack::FindMixerValueName(c.displayName.c_str(), m_device, nullptr).str());
    }
    EXPECT_EQ(L"", CPPJack::FindMixerValueName(L"", m_device, nullptr).str()) << "nothing to look for";
}

// Bus 0 leaves the subsystem out, buses 1 and 3 differ only in their prefix and write it with
// eight digits, so 0xABCD becomes 0000ABCD. A bus outside these gives the fixed text.
TEST_F(JackPage, TheHardwareIdByBusType)
{
    const struct {
        DWORD bus;
        const wchar_t* id;
    } cases[] = {
        {0, L"USB\\VID_9E5B&PID_6C1F"},
        {1, L"PCI\\VEN_9E5B&DEV_6C1F&SUBSYS_0000ABCD"},
        {3, L"HDA\\VEN_9E5B&DEV_6C1F&SUBSYS_0000ABCD"},
        {2, L"DEV_DEFAULT"},
    };
    for (const auto& c : cases) {
        MoxelDeviceIds ids = {};
        // The structure carries its own size, filled in after everything else has been zeroed.
        ids.size = sizeof(ids);
        ids.bus = c.bus;
        ids.vendorId = 0x9E5B;
        ids.productId = 0x6C1F;
        ids.subsystemId = 0xABCD;
        // Sized by the page's own constant, so the buffer follows if the longest id grows.
        wchar_t id[CPPJack::kHardwareIdChars] = L"";
        CPPJack::FormatHardwareId(ids, id);
        EXPECT_EQ(std::wstring(c.id), id) << "bus " << c.bus;
    }
}

// Through the exports: the page of each back-end joins the sheet, and PPUnInit leaves
// nothing of any of them alive.
TEST_F(JackPage, PPUnInitLetsEveryBackEndGo)
{
    const struct {
        const char* name;
        const wchar_t* features;
        const wchar_t* coreAudio;
        const wchar_t* mixer;
        bool withEndpoint;
    } cases[] = {
        {"jack", kJacks, L"", L"", true},
        {"gain control", L"", kTopology, L"", true},
        {"mixer", L"", L"", kMixer, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reload(kDevice, c.features, L"Digital IO", c.coreAudio, c.mixer, c.withEndpoint);
        // Taken after Reload and before PPInit, so the device and endpoint the test itself holds
        // are part of the figure and do not count as left over.
        const LONG held = SimLiveObjects();
        // The bit 0x2 asks for the jack page, and the same bit finds it again in PageOf.
        ASSERT_EQ(1, PPInit(nullptr, m_device, m_endpoint, 0x2));
        ASSERT_NE(nullptr, pages::PageOf(0x2));
        EXPECT_EQ(1, PPUnInit());
        // Work still under way on other threads has to finish first, or the counts below could
        // include an object that is about to go.
        Settle();
        EXPECT_EQ(held, SimLiveObjects()) << "only the test's own objects";
        // The test holds no Core Audio objects, sinks or mixer handles of its own, so these counts
        // are compared with 0 and not with an earlier figure.
        EXPECT_EQ(0, CaSimLiveObjects());
        EXPECT_EQ(0, SimLiveSinks());
        EXPECT_EQ(0, MixSimLiveHandles());
        EXPECT_EQ(nullptr, GetModuleHandleW(L"sndctlu.dll"));
    }
    // theApp is global and outlives the test, so the pointer is cleared along with the delete;
    // left as it was, it would point to freed memory for the next user.
    delete theApp.m_pSheet;
    theApp.m_pSheet = nullptr;
}

} // namespace
