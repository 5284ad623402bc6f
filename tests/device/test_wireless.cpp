// The wireless and zone wrappers against the simulated device server: how they attach, the
// slots they forward to, the per-device setting and zone names in the user's registry, the
// on-screen-display check in the machine's, and the broadcast of zone-name changes.
#include <cwchar>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "device/moxel/MoxelWireless.h"
#include "device/moxel/MoxelWirelessCtrl.h"
#include "device/moxel/MoxelZone.h"
#include "tests/device/SimTest.h"

namespace {

// The keys nest. kLoaderKey and kWirelessKey lie directly under this one, kSettingsKey under the
// loader's and kZoneNameKey under the wireless one. kOsdKey shares the same prefix but is used
// under HKEY_LOCAL_MACHINE, while the rest are used in the user's hive.
const wchar_t kVendorKey[] = L"SOFTWARE\\NORVANE LABS";
const wchar_t kLoaderKey[] = L"SOFTWARE\\NORVANE LABS\\DLL Module Loader";
const wchar_t kSettingsKey[] = L"SOFTWARE\\NORVANE LABS\\DLL Module Loader\\Wireless";
const wchar_t kWirelessKey[] = L"SOFTWARE\\NORVANE LABS\\Wireless";
const wchar_t kZoneNameKey[] = L"SOFTWARE\\NORVANE LABS\\Wireless\\ZoneName";
const wchar_t kOsdKey[] = L"SOFTWARE\\NORVANE LABS\\Software Installed\\Norvane On Screen Display";
// RegisterWindowMessageW gives the same number for the same string in every program of the
// session, so the listener, which gets this name on its command line, and the test's own window
// both wait for the same message.
const wchar_t kZoneMessage[] = L"CMoxelUserZoneName_Callback";

// Any failure to open counts as absent, a refused access as well as a missing key.
bool KeyExists(HKEY root, const std::wstring& path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// A REG_DWORD of the user's hive; false when it is not there.
bool UserDword(const std::wstring& path, const std::wstring& name, DWORD* value)
{
    // In and out: the buffer's size on entry, the stored size on return. The type filter in the
    // next call makes a value of another type fail, so it reads as not there.
    DWORD size = sizeof(*value);
    return RegGetValueW(HKEY_CURRENT_USER, path.c_str(), name.c_str(), RRF_RT_REG_DWORD, nullptr, value, &size) ==
           ERROR_SUCCESS;
}

std::wstring UserText(const std::wstring& path, const std::wstring& name)
{
    wchar_t text[256] = L"";
    DWORD size = sizeof(text);
    if (RegGetValueW(HKEY_CURRENT_USER, path.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr, text, &size) !=
        ERROR_SUCCESS)
        return L"<none>";
    return text;
}

// The zone key has the same form as the setting's value name, for example "U 1234 ABCDT 7", but
// here it names a registry key that holds one value per zone: Zone0, Zone1 and so on.
std::wstring ZonePath(const std::wstring& zoneKey)
{
    return std::wstring(kZoneNameKey) + L"\\" + zoneKey;
}

// The device's zone object, as a caller would get it from the device.
CComRef<IUnknown> ZoneObject(const wchar_t* device)
{
    // The cast holds only while SimTest::Device gives out the device interface itself.
    // GetFeature's result carries a reference, which the returned CComRef takes over. The check is
    // an EXPECT because googletest's ASSERT macros cannot stand in a function that returns a
    // value; after a failure the caller gets a null object.
    CComRef<IUnknown> dev = SimTest::Device(device);
    IUnknown* zone = nullptr;
    EXPECT_EQ(S_OK, static_cast<IMoxelDevice*>(dev.get())->GetFeature(IID_IMoxelZone, &zone));
    return CComRef<IUnknown>(zone);
}

// The size member is set before the call, as the record tells GetIds how large it is. A failed
// call is reported but the ids are still returned, so a caller goes on with whatever the record
// then holds.
MoxelDeviceIds IdsOf(const wchar_t* device)
{
    MoxelDeviceIds ids = {};
    ids.size = sizeof(ids);
    CComRef<IUnknown> dev = SimTest::Device(device);
    EXPECT_EQ(S_OK, static_cast<IMoxelDevice*>(dev.get())->GetIds(&ids));
    return ids;
}

// Release returns the count that is left, so taking one reference and giving it back reads the
// count without changing it. The leak checks compare two such readings of the same object.
ULONG References(IUnknown* object)
{
    object->AddRef();
    return object->Release();
}

// One device and one endpoint carry everything the fixture's wrappers look for. The T numbers 1, 2
// and 3 differ so that the three controls store under different value names, and the vendor and
// product make the device key "U 1234 ABCD". The zone reports three zones and answers a reset with
// 0x8000FFFF until a test changes that.
const wchar_t kDevice[] =
    L"device usb bus=0 vendor=0x1234 product=0xABCD\n"
    L"endpoint spk device=usb\n"
    L"feature usb wirelessctrl states=0 t=1\n"
    L"feature usb wirelessctrl2 states=0 t=2\n"
    L"feature usb wirelessecapp2 states=0 t=3\n"
    L"feature usb wirelessrf\n"
    L"feature usb wirelessremote\n"
    L"feature usb wirelessresync\n"
    L"feature usb zone count=3 reset=0x8000FFFF\n"
    L"feature spk wirelessstream\n"
    L"feature spk ecapp\n"
    L"feature spk wirelesszone\n"
    L"feature spk wirelesssignal\n";

// Every test starts and ends without the module's wireless keys in the user's hive; the
// parents of those keys go too when the test made them.
class WirelessTest : public SimTest {
protected:
    // The parents are recorded before the cleaning, because CleanUserKeys consults the record.
    // With the order turned round the flags would still be false, and parents that were there
    // before the test would be tried for deletion.
    void SetUp() override
    {
        SimTest::SetUp();
        for (int i = 0; i < 3; ++i)
            m_parentBefore[i] = KeyExists(HKEY_CURRENT_USER, kParents[i]);
        CleanUserKeys();
        Load(kDevice);
    }
    void TearDown() override
    {
        CleanUserKeys();
        SimTest::TearDown();
    }

    // The two trees go first, whatever they hold. The parents then go by RegDeleteKeyW, which
    // refuses a key with subkeys, so the vendor key has to come after the loader and wireless keys
    // inside it. Tests with several cases also call this between cases.
    void CleanUserKeys()
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKey);
        RegDeleteTreeW(HKEY_CURRENT_USER, kZoneNameKey);
        // A parent that still holds something is refused.
        for (int i = 0; i < 3; ++i)
            if (!m_parentBefore[i])
                RegDeleteKeyW(HKEY_CURRENT_USER, kParents[i]);
    }

    // Attaches to the USB device and its endpoint, as a host would hand them over.
    static void AttachTo(CMoxelBase& wrapper)
    {
        // These two references end with the function, so afterwards the wrapper depends on what
        // Attach itself holds. A failed ASSERT here leaves this helper but not the test that
        // called it.
        CComRef<IUnknown> dev = Device(L"usb");
        CComRef<IUnknown> ep = Endpoint(L"spk");
        ASSERT_TRUE(wrapper.Attach(dev.get(), ep.get())) << CallLog();
    }

private:
    // Innermost first.
    static constexpr const wchar_t* kParents[3] = {kWirelessKey, kLoaderKey, kVendorKey};
    // Indexed like kParents: true when that key was there before the test, which keeps
    // CleanUserKeys from touching it.
    bool m_parentBefore[3] = {};
};

// ---- Attaching ----

enum class Pattern { A1, A2, B };

// One row per wrapper class. The kind is both the feature's word in a scenario and the first half
// of the object's name, as in "wirelessrf@dev". The maker gives a new, unattached wrapper for each
// combination, so no state passes from one to the next.
struct FamilyMember {
    const char* name;
    const wchar_t* kind;
    Pattern pattern;
    std::function<std::unique_ptr<CMoxelBase>()> make;
};

// Hides the concrete class behind a function of one common type, so that wrappers of different
// classes fit into one table.
template <class Wrapper>
std::function<std::unique_ptr<CMoxelBase>()> Maker()
{
    return [] { return std::unique_ptr<CMoxelBase>(new Wrapper); };
}

// The pattern in each row is what the test below computes its expectation from, so a wrapper that
// changes where it looks needs its pattern changed here.
const FamilyMember kFamily[] = {
    {"wireless control", L"wirelessctrl", Pattern::A1, Maker<CMoxelWirelessCtrl>()},
    {"wireless control v2", L"wirelessctrl2", Pattern::A1, Maker<CMoxelWirelessCtrl_v2>()},
    {"endpoint-centric control v2", L"wirelessecapp2", Pattern::A1,
     Maker<CMoxelWirelessControlEndpointCentricApp_v2>()},
    {"radio channel", L"wirelessrf", Pattern::A1, Maker<CMoxelWirelessRFChannelControl>()},
    {"remote transport", L"wirelessremote", Pattern::A2, Maker<CMoxelWirelessRemoteTransport>()},
    {"streaming endpoint", L"wirelessstream", Pattern::B, Maker<CMoxelWirelessStreamingEndpoint>()},
    {"endpoint-centric application", L"ecapp", Pattern::B, Maker<CMoxelForEndpointCentricApp>()},
    {"endpoint wireless zone", L"wirelesszone", Pattern::B, Maker<CMoxelEndpointWirelessZone>()},
    {"signal strength", L"wirelesssignal", Pattern::B, Maker<CMoxelEndpointWirelessSignalStrength>()},
    {"resync", L"wirelessresync", Pattern::A1, Maker<CMoxelWirelessResync>()},
};

// Runs ten wrappers against two places for the feature, with and without an endpoint: forty
// combinations, each with a fresh simulator and a fresh wrapper.
TEST_F(WirelessTest, EachClassLooksWhereItsPatternSays)
{
    enum Where { OnDevice, OnEndpoint };
    for (const FamilyMember& member : kFamily) {
        for (Where where : {OnDevice, OnEndpoint}) {
            for (bool withEndpoint : {true, false}) {
                SCOPED_TRACE(std::string(member.name) + (where == OnDevice ? ", on the device" : ", on the endpoint") +
                             (withEndpoint ? ", both given" : ", device only"));
                ASSERT_TRUE(SimReset());
                // The feature sits on just one of the two nodes, so the result shows where the
                // wrapper looked. The second device has the feature as well: a wrapper that
                // wrongly looked again would find it there, and the lookup count would show it.
                std::wstring node = where == OnDevice ? L"dev" : L"spk";
                Load((L"device dev\ndevice dev2\nendpoint spk device=dev\nfeature " + node + L" " + member.kind +
                      L"\nfeature dev2 " + member.kind + L"\n").c_str());
                // A1 finds the feature on the device or on the endpoint, A2 on the device alone,
                // and B on the endpoint when one is given, otherwise on the device. For example, a
                // B wrapper with both given misses a feature that is on the device, but finds it
                // there when the endpoint is left out.
                bool found = where == OnDevice ? !(withEndpoint && member.pattern == Pattern::B)
                                               : withEndpoint && member.pattern != Pattern::A2;
                {
                    // The inner block ends before live objects are counted, so the wrapper and the
                    // test's own references are released by then.
                    std::unique_ptr<CMoxelBase> wrapper = member.make();
                    CComRef<IUnknown> dev = Device(L"dev");
                    CComRef<IUnknown> spk = withEndpoint ? Endpoint(L"spk") : CComRef<IUnknown>();
                    EXPECT_EQ(found ? TRUE : FALSE, wrapper->Attach(dev.get(), spk.get())) << CallLog();
                    // The name is made of kind and node, such as "ecapp@spk", so it tells which of
                    // the two nodes gave the object. An empty name stands for a null pointer.
                    EXPECT_EQ(found ? std::wstring(member.kind) + L"@" + node : L"", NameOf(wrapper->m_pUnknown));
                    if (found) {
                        CComRef<IUnknown> dev2 = Device(L"dev2");
                        EXPECT_TRUE(wrapper->Attach(dev2.get(), nullptr)) << "attached already";
                        EXPECT_EQ(0, SimCallCount(L"device@dev2", 9)) << "no second lookup";
                    }
                    // Two null pointers are refused even by a wrapper that is already attached,
                    // whereas a second real device was just accepted without a lookup. The null
                    // check therefore has to come before the shortcut for an attached wrapper.
                    EXPECT_FALSE(wrapper->Attach(nullptr, nullptr));
                }
                // The count of live objects means something only once the server has come to rest.
                // It must then equal m_objects, so a reference left behind by either a successful
                // or a failed Attach shows here.
                ASSERT_TRUE(SimWaitIdle(5000));
                EXPECT_EQ(m_objects, SimLiveObjects());
            }
        }
    }
}

// The device key names the control's setting ("<key>T <T number>") and, with the zone's
// T number, the zone's key; a bus without a key format attaches neither.
TEST_F(WirelessTest, DeviceKeysFollowTheBus)
{
    // The control and the zone share one expected name: the control uses it for a value and the
    // zone for a key.
    struct Case {
        const char* name;
        const wchar_t* ids;     // the device's fields
        const wchar_t* t;       // the control's T number, also the zone's
        bool viaEndpoint;       // the host gives another device and an endpoint of this one
        const wchar_t* key;     // the value name; NULL: no key
    };
    // Numbers are upper-case hexadecimal without leading zeros, and "T" follows the device part
    // with no space: product 0xABCD with T number 1 ends in "ABCDT 1". USB leaves out the
    // subsystem and revision, HD Audio the revision. PCI uses all four but cuts the revision, so
    // 0x12340005 becomes 5.
    const Case cases[] = {
        {"USB: vendor and product", L"bus=0 vendor=0x1234 product=0xABCD subsys=0x99 revision=0x77", L"1", false,
         L"U 1234 ABCDT 1"},
        {"USB without leading zeros", L"bus=0 vendor=0x0041 product=0x000f", L"0x1a", false, L"U 41 FT 1A"},
        {"PCI: the revision's low 16 bits", L"bus=1 vendor=0x1102 product=0x0008 subsys=0x00311102 revision=0x12340005",
         L"0", false, L"P 1102 8 311102 5T 0"},
        {"HD Audio", L"bus=3 vendor=0x10ec product=0x0899 subsys=0x1028abcd revision=7", L"0xff", false,
         L"H 10EC 899 1028ABCDT FF"},
        {"from the endpoint's device", L"bus=0 vendor=0xbeef product=0x1", L"2", true, L"U BEEF 1T 2"},
        {"bus 2 has no key", L"bus=2 vendor=0x1234 product=0xABCD", L"1", false, nullptr},
        {"bus 2 through the endpoint", L"bus=2 vendor=0x1234 product=0xABCD", L"1", true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SimReset());
        // A key left by the case before would spoil this one: the first read must find no value,
        // and a bus without a key format must leave no zone-name key.
        CleanUserKeys();
        // The other device is on a bus that has a key format and would give "U 1 2". In the
        // endpoint cases it is the device handed over, so the expected name, or the failure on bus
        // 2, can only come from the endpoint's own device.
        Load((std::wstring(L"device dev ") + c.ids + L"\ndevice other bus=0 vendor=1 product=2\n"
              L"endpoint spk device=dev\nfeature dev wirelessctrl states=0 t=" + c.t +
              L"\nfeature dev zone count=1\n").c_str());
        // Base 0 reads both "1" and "0x1a", the spellings the scenario lines use, so the zone gets
        // the same number as the control.
        DWORD t = wcstoul(c.t, nullptr, 0);
        {
            CMoxelWirelessCtrl ctrl;
            CMoxelZone zone;
            CComRef<IUnknown> dev = Device(c.viaEndpoint ? L"other" : L"dev");
            CComRef<IUnknown> spk = c.viaEndpoint ? Endpoint(L"spk") : CComRef<IUnknown>();
            BOOL attached = ctrl.Attach(dev.get(), spk.get());
            // The zone is given the ids of "dev" in every case, also when the control is handed
            // the other device, since it takes them as an argument and has no endpoint to find
            // them through.
            BOOL zoneAttached = zone.AttachZone(ZoneObject(L"dev").get(), IdsOf(L"dev"), t);
            DWORD value = 7;
            if (!c.key) {
                EXPECT_FALSE(attached);
                EXPECT_EQ(L"", NameOf(ctrl.m_pUnknown)) << "nothing held";
                // The second try shows that the first left nothing behind that would pass for an
                // attached wrapper and return TRUE.
                EXPECT_FALSE(ctrl.Attach(dev.get(), spk.get())) << "and a second try fails alike";
                EXPECT_EQ(E_FAIL, ctrl.ReadSetting(&value));
                EXPECT_EQ(E_FAIL, ctrl.WriteSetting(1));
                EXPECT_FALSE(zoneAttached);
                EXPECT_EQ(E_FAIL, zone.GetZoneCount(&value)) << "the zone holds nothing either";
                EXPECT_FALSE(zone.AttachZone(ZoneObject(L"dev").get(), IdsOf(L"dev"), t));
                EXPECT_EQ(E_FAIL, zone.SetZoneName(0, L"x", 4));
                EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kZoneNameKey));
            } else {
                ASSERT_TRUE(attached) << CallLog();
                ASSERT_TRUE(zoneAttached);
                // The read has to come before the write, because WriteSetting does not create the
                // settings key and would answer S_FALSE without it.
                EXPECT_EQ(S_FALSE, ctrl.ReadSetting(&value)) << "creates the settings key";
                ASSERT_EQ(S_OK, ctrl.WriteSetting(0x55));
                ASSERT_TRUE(UserDword(kSettingsKey, c.key, &value)) << SimTest::Narrow(c.key);
                EXPECT_EQ(0x55u, value);
                // Lengths are in bytes with the terminator: five characters of two bytes are 10.
                ASSERT_EQ(S_OK, zone.SetZoneName(0, L"Hall", 10));
                EXPECT_EQ(L"Hall", UserText(ZonePath(c.key), L"Zone0"));
            }
        }
        ASSERT_TRUE(SimWaitIdle(5000));
        EXPECT_EQ(m_objects, SimLiveObjects());
    }
    // A device whose record cannot be read is not attached.
    ASSERT_TRUE(SimReset());
    Load(kDevice);
    // One failing call on the device reached through the endpoint. The control is there in the
    // scenario, so the missing device record alone turns Attach down, and the object must not stay
    // held.
    ASSERT_TRUE(SimInjectFailure(L"epdevice", 7, E_UNEXPECTED, 1));
    CMoxelWirelessCtrl ctrl;
    CComRef<IUnknown> dev = Device(L"usb");
    CComRef<IUnknown> spk = Endpoint(L"spk");
    EXPECT_FALSE(ctrl.Attach(dev.get(), spk.get()));
    EXPECT_EQ(L"", NameOf(ctrl.m_pUnknown));
}

// ---- The per-device setting ----

TEST_F(WirelessTest, SettingLivesUnderTheDeviceKeyAndTNumber)
{
    // Three controls on the same device, and so with the same device key. Their T numbers are all
    // that keeps their values apart.
    CMoxelWirelessCtrl v1;
    CMoxelWirelessCtrl_v2 v2;
    CMoxelWirelessControlEndpointCentricApp_v2 ecapp;
    const struct {
        const char* name;
        // Reading and writing go through the common base class, so one loop serves the three
        // generations.
        CMoxelWirelessControl* ctrl;
        const wchar_t* valueName;  // T numbers 1, 2 and 3 in the scenario
        DWORD value;
    } generations[] = {
        {"v1", &v1, L"U 1234 ABCDT 1", 0xA1},
        {"v2", &v2, L"U 1234 ABCDT 2", 0xA2},
        {"endpoint-centric v2", &ecapp, L"U 1234 ABCDT 3", 0xA3},
    };

    // The 7 is a marker. A detached read fails without writing to the caller's variable, unlike an
    // attached read that finds nothing, which stores the default 1.
    DWORD value = 7;
    EXPECT_EQ(E_FAIL, v1.ReadSetting(&value)) << "detached: no device key";
    EXPECT_EQ(E_FAIL, v1.WriteSetting(5));
    EXPECT_EQ(7u, value);
    for (const auto& g : generations)
        AttachTo(*g.ctrl);

    // The settings key is missing: a write does not create it.
    EXPECT_EQ(S_FALSE, v1.WriteSetting(5));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kSettingsKey));
    EXPECT_EQ(E_INVALIDARG, v1.ReadSetting(nullptr));
    // A read does, and finds no value: 1.
    EXPECT_EQ(S_FALSE, v1.ReadSetting(&value));
    EXPECT_EQ(1u, value);
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, kSettingsKey));

    for (const auto& g : generations) {
        SCOPED_TRACE(g.name);
        value = 7;
        EXPECT_EQ(S_FALSE, g.ctrl->ReadSetting(&value)) << "no value yet";
        EXPECT_EQ(1u, value);
        // All three values are written before the next loop reads them back, so a control that
        // used another's name would be caught by the overwritten value.
        ASSERT_EQ(S_OK, g.ctrl->WriteSetting(g.value));
        DWORD stored = 0;
        ASSERT_TRUE(UserDword(kSettingsKey, g.valueName, &stored));
        EXPECT_EQ(g.value, stored);
    }
    for (const auto& g : generations) {
        SCOPED_TRACE(g.name);
        ASSERT_EQ(S_OK, g.ctrl->ReadSetting(&value)) << "each reads its own value back";
        EXPECT_EQ(g.value, value);
    }

    // A value that is no DWORD is not taken.
    const BYTE two[2] = {1, 2};
    ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueW(HKEY_CURRENT_USER, kSettingsKey, L"U 1234 ABCDT 1", REG_BINARY, two, 2));
    value = 7;
    EXPECT_EQ(S_FALSE, v1.ReadSetting(&value));
    EXPECT_EQ(1u, value);

    // Without a T number from the device the name ends in T 0.
    ASSERT_TRUE(SimInjectFailure(L"wirelessctrl", 6, E_NOTIMPL, 1));
    ASSERT_EQ(S_OK, v1.WriteSetting(9));
    ASSERT_TRUE(UserDword(kSettingsKey, L"U 1234 ABCDT 0", &value));
    EXPECT_EQ(9u, value);

    // Detaching forgets the device.
    v1.Detach();
    EXPECT_EQ(E_FAIL, v1.ReadSetting(&value));
}

// The walk asks entries 0 to 3 in order and stops at the first S_OK entry whose state is 3, or at
// the first answer other than S_OK. The expected number of calls pins down where it stopped.
TEST_F(WirelessTest, AnyEntryState3AsksUpToFourEntries)
{
    struct Case {
        const char* name;
        const wchar_t* states;
        const wchar_t* results;
        BOOL expected;
        int calls;
    };
    // In the lists, a last result of 0 serves the later entries too. S_FALSE ends the walk just as
    // a failure does: with states 0,3 and results 0,1 the second entry has state 3 but does not
    // count, and no third call follows. With two entries and no 3, the third call goes past the
    // end and fails, which gives three calls.
    const Case cases[] = {
        {"state 3 first", L"3,0,0,0", L"0", TRUE, 1},
        {"state 3 last", L"0,1,2,3", L"0", TRUE, 4},
        {"state 3 only at index 4", L"0,1,2,4,3", L"0", FALSE, 4},
        {"S_FALSE with state 3", L"0,3", L"0,1", FALSE, 2},
        {"a failure ends the walk", L"0,0,3", L"0,0x80004005", FALSE, 2},
        {"past the last entry", L"0,0", L"0", FALSE, 3},
    };
    const struct {
        const wchar_t* kind;
        std::function<std::unique_ptr<CMoxelWirelessControl>()> make;
    } generations[] = {
        {L"wirelessctrl", [] { return std::unique_ptr<CMoxelWirelessControl>(new CMoxelWirelessCtrl); }},
        {L"wirelessctrl2", [] { return std::unique_ptr<CMoxelWirelessControl>(new CMoxelWirelessCtrl_v2); }},
        {L"wirelessecapp2",
         [] { return std::unique_ptr<CMoxelWirelessControl>(new CMoxelWirelessControlEndpointCentricApp_v2); }},
    };
    for (const auto& g : generations) {
        std::unique_ptr<CMoxelWirelessControl> ctrl = g.make();
        // A detached control has nothing to ask and answers FALSE instead of an error, as the
        // result is a plain BOOL.
        EXPECT_FALSE(ctrl->IsAnyEntryState3()) << "detached";
        AttachTo(*ctrl);
        std::wstring target = std::wstring(g.kind) + L"@usb";
        for (const Case& c : cases) {
            SCOPED_TRACE(Narrow(g.kind) + ": " + c.name);
            ASSERT_TRUE(SimSetValue(target.c_str(), L"states", c.states));
            ASSERT_TRUE(SimSetValue(target.c_str(), L"results", c.results));
            // Cleared after the values are set, so that the counts below hold the walk's calls and
            // nothing from the setup.
            SimClearCallLog();
            EXPECT_EQ(c.expected, ctrl->IsAnyEntryState3()) << CallLog();
            EXPECT_EQ(c.calls, SimCallCount(target.c_str(), 3));
            // With -1 every slot is counted. The same total as for slot 3 means the walk calls
            // nothing else on the object.
            EXPECT_EQ(c.calls, SimCallCount(target.c_str(), -1)) << "slot 3 only";
        }
        // An entry's two values reach the caller, each in its own place.
        ASSERT_TRUE(SimSetValue(target.c_str(), L"states", L"5,6"));
        ASSERT_TRUE(SimSetValue(target.c_str(), L"seconds", L"15,16"));
        ASSERT_TRUE(SimSetValue(target.c_str(), L"results", L"0"));
        DWORD state = 0, second = 0;
        ASSERT_EQ(S_OK, ctrl->GetEntry(1, &state, &second)) << Narrow(g.kind);
        EXPECT_EQ(6u, state) << Narrow(g.kind);
        EXPECT_EQ(16u, second) << Narrow(g.kind);
    }
}

// ---- The on-screen-display software ----

// Keeps the machine's on-screen-display key as the prefix has it, and puts it back.
class InstalledOsd {
public:
    // Remembers the first subkey that the enumeration gives, together with its Version. The name
    // is kept only when the version could be read as a string, so Installed() also means that
    // there is a version to put back.
    InstalledOsd()
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kOsdKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return;
        wchar_t name[256] = L"";
        if (RegEnumKeyW(key, 0, name, 256) == ERROR_SUCCESS) {
            wchar_t version[256] = L"";
            DWORD size = sizeof(version);
            if (RegGetValueW(key, name, L"Version", RRF_RT_REG_SZ, nullptr, version, &size) == ERROR_SUCCESS) {
                m_subkey = name;
                m_version = version;
            }
        }
        RegCloseKey(key);
    }
    // Removing comes first, so that subkeys and versions written by the test are gone before the
    // remembered version is written again. Running in a destructor, it also happens when an ASSERT
    // leaves the test early.
    ~InstalledOsd()
    {
        Remove();
        if (!m_subkey.empty())
            SetVersion(m_version.c_str(), static_cast<DWORD>((m_version.size() + 1) * sizeof(wchar_t)));
    }

    bool Installed() const { return !m_subkey.empty(); }
    const std::wstring& Version() const { return m_version; }

    static void Remove() { RegDeleteTreeW(HKEY_LOCAL_MACHINE, kOsdKey); }
    // Version of the first subkey, `bytes` long as stored.
    bool SetVersion(const wchar_t* data, DWORD bytes) const
    {
        std::wstring path = std::wstring(kOsdKey) + L"\\" + (m_subkey.empty() ? L"Setup" : m_subkey);
        return RegSetKeyValueW(HKEY_LOCAL_MACHINE, path.c_str(), L"Version", REG_SZ, data, bytes) == ERROR_SUCCESS;
    }

private:
    // Empty when no subkey with a readable version was found. The destructor then leaves the key
    // removed.
    std::wstring m_subkey;
    std::wstring m_version;
};

// The check is a static function that reads the machine's registry, so this test needs neither the
// fixture nor a simulated device.
TEST(WirelessOsd, VersionTwoTwentyOrLaterIsCurrent)
{
    InstalledOsd osd;
    ASSERT_TRUE(osd.Installed()) << "the test prefix has the on-screen-display software";
    DWORD result = 7;
    ASSERT_EQ(S_OK, CMoxelWirelessCtrl::IsOnScreenDisplayCurrent(&result));
    EXPECT_EQ(1u, result) << "version " << SimTest::Narrow(osd.Version().c_str());

    // A number counts only when a dot follows it. "3.0" passes on its major number alone, as 3 is
    // above 2, while "2.20" fails because its minor number has no dot after it. The parts compare
    // as numbers and not as text: 5 is below 20 in "2.5.1", and 10 is above 2 in "10.1".
    const struct {
        const wchar_t* version;
        DWORD current;
    } cases[] = {
        {L"2.19.0", 0}, {L"2.20.0", 1}, {L"2.5.1", 0}, {L"3.0", 1}, {L"3.0.0.1", 1}, {L"10.1", 1},
        {L"2.20", 0},   // no second dot: no minor number
        {L"3", 0},      // no dot: no major number
        {L"", 0},       {L"1.99.9", 0},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(osd.SetVersion(c.version, static_cast<DWORD>((wcslen(c.version) + 1) * sizeof(wchar_t))));
        result = 7;
        EXPECT_EQ(S_OK, CMoxelWirelessCtrl::IsOnScreenDisplayCurrent(&result)) << SimTest::Narrow(c.version);
        EXPECT_EQ(c.current, result) << SimTest::Narrow(c.version);
    }

    // A version that fills all 255 characters with no terminator is read within them. (The
    // data given goes on, so that the registry adds no terminator of its own.)
    std::wstring full = L"2.19" + std::wstring(251, L'9') + L".";
    // The string has 4 + 251 characters and then a dot, but 255 characters are stored. The second
    // dot is therefore just past the value, and a reader that ran on or supplied it would take the
    // minor number as complete.
    ASSERT_TRUE(osd.SetVersion(full.c_str(), 255 * sizeof(wchar_t)));
    result = 7;
    EXPECT_EQ(S_OK, CMoxelWirelessCtrl::IsOnScreenDisplayCurrent(&result));
    EXPECT_EQ(0u, result) << "2.1999... has no second dot within the value";
    full = L"2.20." + std::wstring(250, L'1') + L"x";
    // The counterpart: 5 + 250 characters fill the value exactly, and both dots lie within it. The
    // earlier result was 0, so the 1 must be newly written.
    ASSERT_TRUE(osd.SetVersion(full.c_str(), 255 * sizeof(wchar_t)));
    EXPECT_EQ(S_OK, CMoxelWirelessCtrl::IsOnScreenDisplayCurrent(&result));
    EXPECT_EQ(1u, result);
    // One character more does not fit.
    full = L"3.0." + std::wstring(252, L'1');
    // 256 characters and a terminator. The call fails, and the result is set to 0 instead of being
    // left at the marker 7.
    ASSERT_TRUE(osd.SetVersion(full.c_str(), static_cast<DWORD>((full.size() + 1) * sizeof(wchar_t))));
    result = 7;
    EXPECT_EQ(E_FAIL, CMoxelWirelessCtrl::IsOnScreenDisplayCurrent(&result));
    EXPECT_EQ(0u, result);

    InstalledOsd::Remove();
    result = 7;
    // A missing installation is an error to the caller, not a version that is too old, though the
    // result is 0 in both cases.
    EXPECT_EQ(E_FAIL, CMoxelWirelessCtrl::IsOnScreenDisplayCurrent(&result)) << "not installed";
    EXPECT_EQ(0u, result);
    EXPECT_EQ(E_INVALIDARG, CMoxelWirelessCtrl::IsOnScreenDisplayCurrent(nullptr));
}

// ---- Zones ----

TEST_F(WirelessTest, ZoneNamesLiveUnderTheZoneKey)
{
    const std::wstring path = ZonePath(L"U 1234 ABCDT 7");
    wchar_t name[64] = L"";
    // Sizes for zone names are in bytes, not characters, in both directions.
    DWORD size = sizeof(name);

    // No zone key yet: every name operation fails first of all.
    CMoxelZone zone;
    // Null arguments give E_FAIL here and E_INVALIDARG further down, once the zone is attached.
    // The check for a zone key therefore comes before the check of the arguments, and both sets of
    // expectations depend on that order.
    EXPECT_EQ(E_FAIL, zone.GetZoneName(0, nullptr, nullptr));
    EXPECT_EQ(E_FAIL, zone.SetZoneName(0, nullptr, 0));
    EXPECT_EQ(E_FAIL, zone.DeleteZoneName(0));
    EXPECT_EQ(E_FAIL, zone.DeleteAllZoneNames());
    EXPECT_EQ(E_FAIL, zone.ResetZones());
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kWirelessKey));

    EXPECT_FALSE(zone.AttachZone(nullptr, IdsOf(L"usb"), 7));
    ASSERT_TRUE(zone.AttachZone(ZoneObject(L"usb").get(), IdsOf(L"usb"), 7));
    SimClearCallLog();
    // The second call asks for T number 8 and returns TRUE, but changes nothing: the names below
    // still go under the key that ends in T 7. Slot 0 is QueryInterface, so a count of zero means
    // the new object was not even looked at.
    EXPECT_TRUE(zone.AttachZone(ZoneObject(L"usb").get(), IdsOf(L"usb"), 8)) << "attached already";
    EXPECT_EQ(0, SimCallCount(L"zone", 0)) << "nothing asked";

    // Reading a missing name creates the zone's key.
    EXPECT_EQ(E_FAIL, zone.GetZoneName(0, name, &size));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, path));
    EXPECT_EQ(E_INVALIDARG, zone.GetZoneName(0, name, nullptr));
    EXPECT_EQ(E_INVALIDARG, zone.GetZoneName(0, nullptr, &size));
    EXPECT_EQ(E_INVALIDARG, zone.SetZoneName(0, nullptr, 4));

    // Set, get, delete.
    const wchar_t kitchen[] = L"Kitchen";
    ASSERT_EQ(S_OK, zone.SetZoneName(2, kitchen, sizeof(kitchen)));
    EXPECT_EQ(L"Kitchen", UserText(path, L"Zone2"));
    size = sizeof(name);
    ASSERT_EQ(S_OK, zone.GetZoneName(2, name, &size));
    EXPECT_STREQ(L"Kitchen", name);
    // On return the size is what was stored, terminator included: eight characters, 16 bytes.
    EXPECT_EQ(sizeof(kitchen), size);
    // Four bytes hold one character and a terminator, too little for "Kitchen". The read fails and
    // gives no shortened name.
    size = 4;
    EXPECT_EQ(E_FAIL, zone.GetZoneName(2, name, &size)) << "a buffer too small";
    ASSERT_EQ(S_OK, zone.DeleteZoneName(2));
    EXPECT_EQ(L"<none>", UserText(path, L"Zone2"));
    EXPECT_EQ(E_FAIL, zone.DeleteZoneName(2)) << "gone already";

    // Deleting all names removes the zone's key; the zone count comes from the device.
    for (DWORD i : {0u, 1u, 5u})
        ASSERT_EQ(S_OK, zone.SetZoneName(i, kitchen, sizeof(kitchen)));
    // Slot 3 is GetZoneCount, made to fail once. DeleteAllZoneNames needs the count before it
    // deletes anything, so Zone0 is still there afterwards, and the next call succeeds.
    ASSERT_TRUE(SimInjectFailure(L"zone", 3, E_UNEXPECTED, 1));
    EXPECT_EQ(E_FAIL, zone.DeleteAllZoneNames()) << "no zone count";
    EXPECT_EQ(L"Kitchen", UserText(path, L"Zone0"));
    ASSERT_EQ(S_OK, zone.DeleteAllZoneNames());
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, path));
    // Only this zone's own key goes. The parent stays, as it may hold the names of other devices.
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, kZoneNameKey));
    EXPECT_EQ(E_FAIL, zone.DeleteAllZoneNames()) << "no zone key to delete";

    // Resetting deletes the names and answers what the device's reset answers.
    ASSERT_EQ(S_OK, zone.SetZoneName(1, kitchen, sizeof(kitchen)));
    SimClearCallLog();
    // The scenario's reset code is a failure, and the names are gone all the same. Deleting does
    // not depend on the device's answer, and the caller sees that answer unchanged.
    EXPECT_EQ(HRESULT(0x8000FFFF), zone.ResetZones());
    EXPECT_EQ(1, SimCallCount(L"zone", 6));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, path));
    // 1 is S_FALSE. The key is already gone, and the failure to delete it must not replace the
    // device's answer.
    ASSERT_TRUE(SimSetValue(L"zone@usb", L"reset", L"1"));
    EXPECT_EQ(S_FALSE, zone.ResetZones()) << "even when there was nothing to delete";

    // The zone key outlives the zone object.
    zone.Detach();
    // After Detach, operations that need the device's object fail, while those that need just the
    // registry go on working, because the zone key was worked out at attach time and is kept.
    EXPECT_EQ(E_FAIL, zone.ResetZones());
    EXPECT_EQ(E_FAIL, zone.DeleteAllZoneNames()) << "no zone count without the object";
    ASSERT_EQ(S_OK, zone.SetZoneName(4, kitchen, sizeof(kitchen)));
    EXPECT_EQ(L"Kitchen", UserText(path, L"Zone4"));

    // An object without the zone interface does not attach.
    ASSERT_TRUE(SimSetValue(L"zone@usb", L"first", L"0"));
    CMoxelZone other;
    EXPECT_FALSE(other.AttachZone(ZoneObject(L"usb").get(), IdsOf(L"usb"), 7));
    EXPECT_EQ(E_FAIL, other.GetZoneCount(&size));
}

TEST_F(WirelessTest, ZoneV2AdvisesOnItsSecondInterface)
{
    // The test keeps this reference throughout, so the object outlives the wrappers and its count
    // can be read before, during and after.
    CComRef<IUnknown> object = ZoneObject(L"usb");
    ULONG before = References(object.get());
    {
        CMoxelZone_V2 zone;
        ASSERT_TRUE(zone.AttachZone(object.get(), IdsOf(L"usb"), 1));
        void* second = nullptr;
        ASSERT_EQ(S_OK, object->QueryInterface(IID_IMoxelZone2, &second));
        CComRef<IUnknown> secondRef(static_cast<IUnknown*>(second));
        EXPECT_EQ(second, static_cast<void*>(zone.m_pUnknown)) << "the second interface is the attached one";
        // The wrapper holds three references: one for each interface and one for the attached
        // pointer. The fourth is from the QueryInterface above, which secondRef takes over without
        // adding another.
        EXPECT_EQ(before + 4, References(object.get())) << "one each: first, second, attached, and the test's";
        SimClearCallLog();
        EXPECT_TRUE(zone.AttachZone(object.get(), IdsOf(L"usb"), 1)) << "attached already";
        EXPECT_EQ(0, SimCallCount(L"zone", 0));

        EventRecorder events;
        ASSERT_NE(0u, zone.Advise(&EventRecorder::Callback, &events));
        ASSERT_EQ(1, SimRaiseEvent(L"zone@usb", 4000, 1, 2));
        // The event may arrive after SimRaiseEvent has returned, so the recorder is read only once
        // the server is idle.
        ASSERT_TRUE(SimWaitIdle(5000));
        EXPECT_EQ(1, events.count);
        EXPECT_EQ(4000u, events.eventId);

        DWORD count = 0;
        ASSERT_EQ(S_OK, zone.GetZoneCount(&count)) << "zone operations use the first interface";
        EXPECT_EQ(3u, count);
    }
    // The block has ended, so the wrapper and the test's second reference are gone and the count
    // must be back where it began.
    EXPECT_EQ(before, References(object.get()));

    // Without the second interface the first stays attached, and nothing leaks.
    ASSERT_TRUE(SimSetValue(L"zone@usb", L"second", L"0"));
    CMoxelZone_V2 zone;
    EXPECT_FALSE(zone.AttachZone(object.get(), IdsOf(L"usb"), 1));
    EXPECT_EQ(E_FAIL, zone.CallSlot7(1));
    DWORD count = 0;
    EXPECT_EQ(S_OK, zone.GetZoneCount(&count));
    // This wrapper lives until the end of the test, so it has to let go explicitly before the last
    // count.
    zone.Detach();
    EXPECT_EQ(before, References(object.get()));
}

// The simulator's broadcast listener, a program of its own: a program does not receive its
// own broadcast. It reports every message it gets as "<wParam> <lParam>".
class Listener {
public:
    // Makes a pipe for each direction, starts the listener from this program's own directory and
    // returns once it has reported "ready". Handles that are left in the members after a failure
    // are closed by the destructor.
    bool Start(const wchar_t* message)
    {
        SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
        HANDLE childIn = nullptr, childOut = nullptr;
        if (!CreatePipe(&childIn, &m_in, &inherit, 0))
            return false;
        if (!CreatePipe(&m_out, &childOut, &inherit, 0)) {
            CloseHandle(childIn);
            return false;
        }
        // The parent's ends must not be inherited. If the child held a copy of its own input's
        // write end, closing m_in in Stop would not end that input, and the listener would go on
        // waiting.
        SetHandleInformation(m_in, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(m_out, HANDLE_FLAG_INHERIT, 0);

        wchar_t path[MAX_PATH];
        DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
        std::wstring exe(path, length);
        // Keeps the path up to and including the last backslash. The quotes in the command line
        // are for a directory with spaces in its name.
        exe = exe.substr(0, exe.find_last_of(L'\\') + 1) + L"BroadcastListener.exe";
        std::wstring commandLine = L"\"" + exe + L"\" " + message;
        STARTUPINFOW startup = {};
        startup.cb = sizeof(startup);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = childIn;
        startup.hStdOutput = childOut;
        startup.hStdError = childOut;
        PROCESS_INFORMATION process = {};
        // Handles are inherited so that the child gets its two pipe ends. The command line is
        // passed as a writable buffer because CreateProcessW may change it.
        BOOL started = CreateProcessW(exe.c_str(), &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                      &startup, &process);
        // The child has its own copies by now. Kept open here, the output's write end would hold
        // the pipe open after the listener had ended. They are closed before the check, so a
        // failed start releases them too.
        CloseHandle(childIn);
        CloseHandle(childOut);
        if (!started)
            return false;
        CloseHandle(process.hThread);
        m_process = process.hProcess;
        // A broadcast sent before the listener has its window would be lost, so the test must not
        // go on earlier.
        return ReadUntil([&] { return m_text.find("ready\n") != std::string::npos; });
    }

    // Ends the listener (its input ends) after the messages already sent to it, and gives
    // the lines it wrote after "ready".
    std::vector<std::string> Stop()
    {
        // Setting the handle to null keeps it from being closed twice and lets the destructor call
        // Stop again after the test has done so.
        if (m_in) {
            CloseHandle(m_in);
            m_in = nullptr;
        }
        // The condition is never met, so this reads until the process ends, or gives false after
        // the time limit.
        bool ended = ReadUntil([] { return false; });
        std::vector<std::string> lines;
        size_t start = m_text.find("ready\n");
        // 6 is the length of "ready\n". Without that line the start is the end of the text, and no
        // lines are given.
        start = start == std::string::npos ? m_text.size() : start + 6;
        while (start < m_text.size()) {
            size_t end = m_text.find('\n', start);
            if (end == std::string::npos)
                end = m_text.size();
            lines.push_back(m_text.substr(start, end - start));
            start = end + 1;
        }
        // A listener that hangs adds a line that no expected list has, so the comparison fails
        // with the reason in its output.
        if (!ended)
            lines.push_back("<the listener did not end>");
        return lines;
    }

    ~Listener()
    {
        // Without a process there is nothing to stop, as after a failed start, and just the pipe
        // ends are closed. Otherwise the listener gets its chance to end by itself and is
        // terminated only if it is still running.
        if (m_process) {
            Stop();
            if (WaitForSingleObject(m_process, 0) != WAIT_OBJECT_0)
                TerminateProcess(m_process, 1);
            CloseHandle(m_process);
        }
        if (m_in)
            CloseHandle(m_in);
        if (m_out)
            CloseHandle(m_out);
    }

private:
    // Collects the listener's output until done() or the listener's end (true), or for at
    // most ten seconds (false).
    template <class Done>
    bool ReadUntil(Done done)
    {
        // Counts the 10 ms waits, up to a thousand of them. Time spent reading is not counted.
        for (DWORD waited = 0; waited < 10000; waited += 10) {
            DWORD available = 0;
            // ReadFile would block on an empty pipe, and the time limit would not work. Peeking
            // first means it is called only when there is something to read.
            while (PeekNamedPipe(m_out, nullptr, 0, nullptr, &available, nullptr) && available) {
                char buffer[256];
                DWORD read = 0;
                if (!ReadFile(m_out, buffer, sizeof(buffer), &read, nullptr) || !read)
                    break;
                m_text.append(buffer, read);
            }
            if (done())
                return true;
            // Both the pause between rounds and the check for the process's end. The listener may
            // have written its last lines after the loop above emptied the pipe, so the pipe is
            // looked at once more, and another round reads what is there.
            if (WaitForSingleObject(m_process, 10) == WAIT_OBJECT_0) {
                if (PeekNamedPipe(m_out, nullptr, 0, nullptr, &available, nullptr) && available)
                    continue;
                return true;
            }
        }
        return false;
    }

    HANDLE m_process = nullptr;
    HANDLE m_in = nullptr;
    HANDLE m_out = nullptr;
    // Grows over all calls of ReadUntil, so lines that came in together with "ready" are still
    // there for Stop.
    std::string m_text;
};

TEST_F(WirelessTest, ZoneNameChangesAreAnnouncedToOtherPrograms)
{
    // A window of this program that listens too, and must hear nothing.
    const UINT message = RegisterWindowMessageW(kZoneMessage);
    // A top-level window, although it is not shown: a broadcast reaches top-level windows, so a
    // child or message-only window would hear nothing in any case and prove nothing.
    HWND own = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, own);

    Listener listener;
    ASSERT_TRUE(listener.Start(kZoneMessage));
    CMoxelZone zone;
    ASSERT_TRUE(zone.AttachZone(ZoneObject(L"usb").get(), IdsOf(L"usb"), 1));
    const wchar_t porch[] = L"Porch";
    wchar_t name[16];
    DWORD size = sizeof(name);
    // Five operations, of which three are announced. Reading a name and failing to delete one must
    // send nothing.
    ASSERT_EQ(S_OK, zone.SetZoneName(3, porch, sizeof(porch)));
    ASSERT_EQ(S_OK, zone.GetZoneName(3, name, &size));
    EXPECT_EQ(E_FAIL, zone.DeleteZoneName(8)) << "no such name";
    ASSERT_EQ(S_OK, zone.SetZoneName(5, porch, sizeof(porch)));
    ASSERT_EQ(S_OK, zone.DeleteZoneName(3));

    // wParam is the zone's index and lParam is 0, for setting and deleting alike: set 3, set 5,
    // delete 3. Stop lets the listener finish first, so messages still on their way are included.
    EXPECT_EQ((std::vector<std::string>{"3 0", "5 0", "3 0"}), listener.Stop());
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, own, message, message, PM_REMOVE)) << "this program's own window";
    DestroyWindow(own);
}

// ---- Forwarders ----

// Every forwarder calls its own slot once, with its arguments in their order, and gives the
// slot's result back unchanged; detached, E_FAIL without a call.
TEST_F(WirelessTest, ForwardersCallTheirSlotWithTheirArguments)
{
    // One wrapper of each kind, so that a case can name the member it needs and run unchanged
    // against an attached set and a detached one.
    struct Wrappers {
        CMoxelWirelessCtrl ctrl;
        CMoxelWirelessCtrl_v2 ctrl2;
        CMoxelWirelessControlEndpointCentricApp_v2 ecapp2;
        CMoxelWirelessRFChannelControl rf;
        CMoxelWirelessRemoteTransport remote;
        CMoxelEndpointWirelessZone epzone;
        CMoxelEndpointWirelessSignalStrength signal;
        CMoxelWirelessResync resync;
        CMoxelZone zone;
        CMoxelZone_V2 zone2;
    };
    struct Case {
        const wchar_t* target;
        int slot;
        const wchar_t* logged;  // the logged call up to its arguments' end (or a prefix of them)
        std::function<HRESULT(Wrappers&)> call;
    };
    // The targets of the output arguments. They must outlive the cases, whose lambdas hold
    // references to them.
    DWORD out1 = 0, out2 = 0;
    // The two later control generations have the same slots.
    auto v2Cases = [&](const wchar_t* target, auto member) {
        // The lambdas copy the target and the member pointer, as they outlive this call, and refer
        // only to the two outputs. Where an argument is a pointer, the expected log stops before
        // it, since an address is not known beforehand. SetEnabled(3) must reach slot 9 like TRUE:
        // any nonzero value enables, and zero goes to slot 10.
        return std::vector<Case>{
            {target, 3, L".3(2,", [=, &out1, &out2](Wrappers& w) { return (w.*member).GetEntry(2, &out1, &out2); }},
            {target, 4, L".4(11,22,33)", [=](Wrappers& w) { return (w.*member).CallSlot4(11, 22, 33); }},
            {target, 5, L".5(11,22)", [=](Wrappers& w) { return (w.*member).CallSlot5(11, 22); }},
            {target, 6, L".6(33,44)", [=](Wrappers& w) { return (w.*member).CallSlot6(33, 44); }},
            {target, 7, L".7(", [=, &out1](Wrappers& w) { return (w.*member).GetTNumber(&out1); }},
            {target, 8, L".8(55)", [=](Wrappers& w) { return (w.*member).CallSlot8(55); }},
            {target, 9, L".9()", [=](Wrappers& w) { return (w.*member).SetEnabled(3); }},
            {target, 10, L".10()", [=](Wrappers& w) { return (w.*member).SetEnabled(FALSE); }},
        };
    };
    // Different numbers for the arguments make an exchanged pair visible in the log. The first
    // control's slots differ from the later ones: its T number is slot 6 instead of 7, and
    // enabling and disabling are slots 8 and 9. The zone's slot 6 is counted in the zone-name
    // test, where ResetZones also deletes names.
    std::vector<Case> cases = {
        {L"wirelessctrl@usb", 3, L".3(1,", [&](Wrappers& w) { return w.ctrl.GetEntry(1, &out1, &out2); }},
        {L"wirelessctrl@usb", 4, L".4(11)", [](Wrappers& w) { return w.ctrl.CallSlot4(11); }},
        {L"wirelessctrl@usb", 5, L".5(22)", [](Wrappers& w) { return w.ctrl.CallSlot5(22); }},
        {L"wirelessctrl@usb", 6, L".6(", [&](Wrappers& w) { return w.ctrl.GetTNumber(&out1); }},
        {L"wirelessctrl@usb", 7, L".7(33)", [](Wrappers& w) { return w.ctrl.CallSlot7(33); }},
        {L"wirelessctrl@usb", 8, L".8()", [](Wrappers& w) { return w.ctrl.SetEnabled(TRUE); }},
        {L"wirelessctrl@usb", 9, L".9()", [](Wrappers& w) { return w.ctrl.SetEnabled(FALSE); }},
        {L"wirelessrf@usb", 3, L".3(11,22)", [](Wrappers& w) { return w.rf.CallSlot3(11, 22); }},
        {L"wirelessrf@usb", 4, L".4(33)", [](Wrappers& w) { return w.rf.CallSlot4(33); }},
        {L"wirelessrf@usb", 5, L".5(44)", [](Wrappers& w) { return w.rf.CallSlot5(44); }},
        {L"wirelessremote@usb", 3, L".3(11)", [](Wrappers& w) { return w.remote.CallSlot3(11); }},
        {L"wirelessremote@usb", 4, L".4(11,22,33,44)", [](Wrappers& w) { return w.remote.CallSlot4(11, 22, 33, 44); }},
        {L"wirelessremote@usb", 5, L".5(11,22,33,44,55)",
         [](Wrappers& w) { return w.remote.CallSlot5(11, 22, 33, 44, 55); }},
        {L"wirelessremote@usb", 6, L".6(66)", [](Wrappers& w) { return w.remote.CallSlot6(66); }},
        {L"wirelessremote@usb", 7, L".7(11,22,33)", [](Wrappers& w) { return w.remote.CallSlot7(11, 22, 33); }},
        {L"wirelessremote@usb", 8, L".8(11,22,33,44,55,66)",
         [](Wrappers& w) { return w.remote.CallSlot8(11, 22, 33, 44, 55, 66); }},
        {L"wirelessremote@usb", 9, L".9(77)", [](Wrappers& w) { return w.remote.CallSlot9(77); }},
        {L"wirelesszone@spk", 3, L".3(11)", [](Wrappers& w) { return w.epzone.CallSlot3(11); }},
        {L"wirelesszone@spk", 4, L".4(22)", [](Wrappers& w) { return w.epzone.CallSlot4(22); }},
        {L"wirelesszone@spk", 5, L".5(33)", [](Wrappers& w) { return w.epzone.CallSlot5(33); }},
        {L"wirelesssignal@spk", 3, L".3(11,22,33)", [](Wrappers& w) { return w.signal.CallSlot3(11, 22, 33); }},
        {L"wirelesssignal@spk", 4, L".4(44)", [](Wrappers& w) { return w.signal.CallSlot4(44); }},
        {L"wirelesssignal@spk", 5, L".5(55)", [](Wrappers& w) { return w.signal.CallSlot5(55); }},
        {L"wirelessresync@usb", 3, L".3()", [](Wrappers& w) { return w.resync.Resync(); }},
        {L"zone@usb", 3, L".3(", [&](Wrappers& w) { return w.zone.GetZoneCount(&out1); }},
        {L"zone@usb", 4, L".4(11,22)", [](Wrappers& w) { return w.zone.CallSlot4(11, 22); }},
        {L"zone@usb", 5, L".5(33,44)", [](Wrappers& w) { return w.zone.CallSlot5(33, 44); }},
        {L"zone@usb", 7, L".7(55)", [](Wrappers& w) { return w.zone2.CallSlot7(55); }},
    };
    for (auto& c : v2Cases(L"wirelessctrl2@usb", &Wrappers::ctrl2))
        cases.push_back(c);
    for (auto& c : v2Cases(L"wirelessecapp2@usb", &Wrappers::ecapp2))
        cases.push_back(c);

    // The second set is left as constructed, and every case runs on both.
    Wrappers attached, detached;
    AttachTo(attached.ctrl);
    AttachTo(attached.ctrl2);
    AttachTo(attached.ecapp2);
    AttachTo(attached.rf);
    AttachTo(attached.remote);
    AttachTo(attached.epzone);
    AttachTo(attached.signal);
    AttachTo(attached.resync);
    ASSERT_TRUE(attached.zone.AttachZone(ZoneObject(L"usb").get(), IdsOf(L"usb"), 1));
    ASSERT_TRUE(attached.zone2.AttachZone(ZoneObject(L"usb").get(), IdsOf(L"usb"), 1));

    // Being a success code other than S_OK, it would show a wrapper that passes failures on but
    // turns every success into S_OK.
    const HRESULT kScripted = 0x00000ABC;  // a success code no slot gives by itself
    for (const Case& c : cases) {
        std::wstring expected = c.target + std::wstring(c.logged);
        SCOPED_TRACE(Narrow(expected.c_str()));
        SimClearCallLog();
        // The scripted result is set for one call of the expected slot. A forwarder that called
        // another slot would get that slot's ordinary answer and fail the comparison.
        ASSERT_TRUE(SimInjectFailure(c.target, c.slot, kScripted, 1));
        EXPECT_EQ(kScripted, c.call(attached));
        EXPECT_TRUE(LogHas(expected.c_str())) << CallLog();
        // Counts every slot of the object, so an additional call is caught as well as a wrong one.
        EXPECT_EQ(1, SimCallCount(c.target, -1)) << "one call, to that slot:\n" << CallLog();
        // If the slot was not called, its scripted result is still waiting and would be met by a
        // later case.
        SimClearFaults();

        SimClearCallLog();
        EXPECT_EQ(E_FAIL, c.call(detached)) << "detached";
        // An empty target and -1 count calls on any object and slot, so a detached forwarder must
        // have reached the server nowhere.
        EXPECT_EQ(0, SimCallCount(L"", -1)) << CallLog();
    }
}

} // namespace
