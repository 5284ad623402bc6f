// The endpoint, device and product enumerators against the simulated device server.
#include <functional>
#include <string>
#include <vector>

#include "device/moxel/MoxelDevice.h"
#include "device/moxel/MoxelEndpoint.h"
#include "tests/device/SimTest.h"

namespace {

// The render endpoints are spread over two devices and an inactive one stands among them, so a
// walk that stopped at the first device, or counted the unplugged endpoint, would give a different
// list.
const wchar_t kMachine[] =
    L"device dev playback=\"Speakers\" vendor=0x1102 product=0x11 subsys=0x1234\n"
    L"device other playback=\"Other\"\n"
    L"endpoint spk1 device=dev\n"
    L"endpoint spk2 device=dev\n"
    L"endpoint off device=dev state=8\n"  // unplugged
    L"endpoint mic1 device=dev flow=capture\n"
    L"endpoint mic2 device=dev flow=capture\n"
    L"endpoint spk3 device=other\n";

class EnumeratorTest : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        Load(kMachine);
    }

    // The ids of the endpoints a walk gives, released as it goes.
    static std::vector<std::wstring> Walk(CMoxelEndpoint& endpoints, DWORD flow)
    {
        // Collects until the first step that returns FALSE. The end of the list and an error look
        // the same here, which lets the fault tests compare the shortened lists.
        std::vector<std::wstring> ids;
        CComRef<IUnknown> endpoint;
        BOOL more = flow == MOXEL_FLOW_RENDER ? endpoints.FindFirstRender(endpoint.put_unknown())
                                              : endpoints.FindFirstCapture(endpoint.put_unknown());
        while (more) {
            // The id is allocated by the callee and freed here with CoTaskMemFree, which accepts
            // null. The "?" stands in for a null id, since a wstring must not be built from a null
            // pointer.
            LPWSTR id = nullptr;
            EXPECT_TRUE(CMoxelEndpoint::GetEndpointId(endpoint.get(), &id));
            ids.push_back(id ? id : L"?");
            CoTaskMemFree(id);
            more = flow == MOXEL_FLOW_RENDER ? endpoints.FindNextRender(endpoint.put_unknown())
                                             : endpoints.FindNextCapture(endpoint.put_unknown());
        }
        return ids;
    }

    static std::vector<std::wstring> Ids(std::initializer_list<const wchar_t*> names)
    {
        std::vector<std::wstring> ids;
        for (const wchar_t* name : names)
            ids.push_back(std::wstring(L"{sim}.") + name);
        return ids;
    }

    static std::string PlaybackName(IUnknown* device)
    {
        // The text is built with an explicit length instead of relying on a terminator. A failed
        // read gives a text that no device in the scenario has, so it shows up in the comparison.
        MoxelDeviceInfo info = {};
        if (!CMoxelDevice::GetDeviceInfo(device, &info))
            return "<unreadable>";
        return std::string(info.playbackName, MoxelTextLength(info.playbackName));
    }
};

TEST_F(EnumeratorTest, EndpointWalksGiveTheActiveEndpointsOfOneFlow)
{
    CMoxelEndpoint endpoints;
    ASSERT_TRUE(endpoints.Create());
    // Both walks use one object: the first step of the second walk starts over, although the
    // render walk has already run to its end.
    EXPECT_EQ(Ids({L"spk1", L"spk2", L"spk3"}), Walk(endpoints, MOXEL_FLOW_RENDER));
    EXPECT_EQ(Ids({L"mic1", L"mic2"}), Walk(endpoints, MOXEL_FLOW_CAPTURE));

    // The position is kept in the wrapper, so this needs one that has not walked yet. Indexes
    // count from 0, so the step to 1 gives spk2 and passes over spk1.
    CMoxelEndpoint fresh;
    ASSERT_TRUE(fresh.Create());
    CComRef<IUnknown> endpoint;
    ASSERT_TRUE(fresh.FindNextRender(endpoint.put_unknown())) << "a walk without a first step starts at 1";
    EXPECT_EQ(L"endpoint@spk2", NameOf(endpoint.get()));
}

TEST_F(EnumeratorTest, OnlyExactlySOkContinuesAWalk)
{
    // S_FALSE and HRESULT(2) both pass SUCCEEDED, so a walk that tested for success in general
    // would go on past them. The comparison has to be with S_OK itself.
    struct Case {
        const char* name;
        HRESULT result;
        int index;
        std::vector<std::wstring> expected;
    };
    // The index is the entry at which the fault strikes, and the expected list holds what comes
    // before it: index 1 leaves spk1, index 0 leaves nothing and index 2 leaves spk1 and spk2 of
    // the three.
    const Case cases[] = {
        {"S_FALSE in the middle", S_FALSE, 1, Ids({L"spk1"})},
        {"another success code", HRESULT(2), 0, {}},
        {"a failure", E_FAIL, 2, Ids({L"spk1", L"spk2"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SimInjectFault(L"endpointenum", 7, SIM_FAULT_RESULT, c.result, -1, c.index));
        CMoxelEndpoint endpoints;
        ASSERT_TRUE(endpoints.Create());
        EXPECT_EQ(c.expected, Walk(endpoints, MOXEL_FLOW_RENDER));
        // Without this the fault of one row would still be active in the next and could end its
        // walk early.
        SimClearFaults();
    }
}

TEST_F(EnumeratorTest, DeviceWalksGiveEveryDevice)
{
    CMoxelDevice devices;
    ASSERT_TRUE(devices.Create());
    std::vector<std::string> names;
    CComRef<IUnknown> device;
    // The same reference receives each device in turn, so the name has to be read before the loop
    // steps on.
    for (BOOL more = devices.FindFirst(device.put_unknown()); more; more = devices.FindNext(device.put_unknown()))
        names.push_back(PlaybackName(device.get()));
    EXPECT_EQ((std::vector<std::string>{"Speakers", "Other"}), names);

    // The product enumerator walks the same list; a failing check before an entry ends it.
    ASSERT_TRUE(SimInjectFault(L"deviceenum", 9, SIM_FAULT_RESULT, E_FAIL, 1, 1));
    CIProductEnum products;
    ASSERT_TRUE(products.Create());
    EXPECT_TRUE(products.IsValid());
    names.clear();
    CComRef<IUnknown> product;
    for (BOOL more = products.GetFirst(product.put_unknown()); more; more = products.GetNext(product.put_unknown()))
        names.push_back(PlaybackName(product.get()));
    EXPECT_EQ((std::vector<std::string>{"Speakers"}), names);
}

TEST_F(EnumeratorTest, CreationFailsWhenTheServerRefusesTheClass)
{
    ASSERT_TRUE(SimInjectFailure(L"factory", 3, CLASS_E_CLASSNOTAVAILABLE, -1));
    CMoxelEndpoint endpoints;
    EXPECT_FALSE(endpoints.Create());
    CComRef<IUnknown> endpoint;
    // A wrapper whose creation failed can still be called: the walk reports that it has nothing
    // instead of using an interface it does not have.
    EXPECT_FALSE(endpoints.FindFirstRender(endpoint.put_unknown()));
    CMoxelDevice devices;
    EXPECT_FALSE(devices.Create());
    EXPECT_EQ(nullptr, devices.m_pUnknown);
    CIProductEnum products;
    EXPECT_FALSE(products.Create());
    EXPECT_FALSE(products.IsValid());
}

TEST_F(EnumeratorTest, AnEndpointLeadsToItsDevice)
{
    CComRef<IUnknown> spk = Endpoint(L"spk1");
    // Create is not called on this wrapper. Both calls below work from the endpoint passed to
    // them.
    CMoxelEndpoint endpoints;
    MoxelDeviceIds ids = {};
    // The caller states the size of the structure before the call, unlike the MoxelDeviceInfo
    // further down, whose size is filled in by the function.
    ids.size = sizeof(ids);
    ASSERT_TRUE(endpoints.SelectEndpoint(spk.get(), &ids));
    EXPECT_EQ(0x1102u, ids.vendorId);
    EXPECT_EQ(0x1234u, ids.subsystemId);
    LPWSTR id = nullptr;
    ASSERT_EQ(S_OK, endpoints.GetDeviceId(spk.get(), &id));
    EXPECT_STREQ(L"sim:dev", id);
    CoTaskMemFree(id);
    EXPECT_EQ(E_FAIL, endpoints.GetDeviceId(nullptr, &id));

    MoxelDeviceInfo info = {};
    EXPECT_FALSE(CMoxelDevice::GetDeviceInfo(nullptr, &info));
    EXPECT_EQ(516u, info.size) << "the size is set even without a device";
}

TEST_F(EnumeratorTest, AnAdvisedEndpointWrapperFollowsItsCurrentDevice)
{
    {
        CComRef<IUnknown> spk1 = Endpoint(L"spk1");
        CComRef<IUnknown> spk3 = Endpoint(L"spk3");
        CMoxelEndpoint endpoints;
        EventRecorder events;
        // 0 is the cookie of a failed Advise. There has to be a current device first, because the
        // notifications come from the device of the endpoint and not from the endpoint itself.
        EXPECT_EQ(0u, endpoints.Advise(&EventRecorder::Callback, &events)) << "no current device yet";
        ASSERT_TRUE(endpoints.SetEndpoint(spk1.get()));
        DWORD cookie = endpoints.Advise(&EventRecorder::Callback, &events);
        ASSERT_NE(0u, cookie);
        EXPECT_EQ(L"epdevice@dev", NameOf(endpoints.m_pUnknown));

        // The wrapper remembers the callback and its context and moves the registration over by
        // itself. The caller does not advise again, and the cookie it was given belonged to the
        // old device.
        ASSERT_TRUE(endpoints.SetEndpoint(spk3.get()));
        EXPECT_EQ(L"epdevice@other", NameOf(endpoints.m_pUnknown));
        EXPECT_EQ(1, SimCallCount(L"notify@epdevice@dev", 5)) << "the old cookie was unadvised";
        EXPECT_EQ(1, SimCallCount(L"notify@epdevice@other", 3))
            << "and the callback advised again, on the new device's own notify source";

        // The events now come from the new device, and the old device's no longer arrive.
        ASSERT_EQ(1, SimRaiseEvent(L"epdevice@other", 2100, 1, 2));
        EXPECT_EQ(0, SimRaiseEvent(L"epdevice@dev", 2101, 0, 0));
        ASSERT_TRUE(SimWaitIdle(5000));
        EXPECT_EQ(1, events.count);
        EXPECT_EQ(2100u, events.eventId);

        // Back on the first device, and again to the same device: one record at a time.
        ASSERT_TRUE(endpoints.SetEndpoint(spk1.get()));
        // Setting the same device again must not add a second registration. The event raised next
        // would otherwise go to two receivers and take the count from 1 to 3 instead of 2.
        ASSERT_TRUE(endpoints.SetEndpoint(spk1.get()));
        ASSERT_EQ(1, SimRaiseEvent(L"epdevice@dev", 2102, 0, 0));
        ASSERT_TRUE(SimWaitIdle(5000));
        EXPECT_EQ(2, events.count);
        EXPECT_EQ(2102u, events.eventId);
    }
    // Compares totals over all notify sources after the block has destroyed the wrapper. This also
    // covers the registrations replaced along the way, whichever device they were on.
    EXPECT_EQ(SimCallCount(L"notify", 3), SimCallCount(L"notify", 5))
        << "destruction unadvised the last cookie: every advise was unadvised once";
}

TEST_F(EnumeratorTest, RestoreDefaultsRestoresTheDeviceAndItsEndpoints)
{
    // Comes before anything else in the test uses the server, because the check counts calls to
    // any target and expects none at all.
    CMoxelEndpoint unattached;
    EXPECT_EQ(E_FAIL, unattached.RestoreDefaults());
    EXPECT_EQ(0, SimCallCount(nullptr, -1)) << "no endpoint kept: the server is not asked";

    CComRef<IUnknown> spk1 = Endpoint(L"spk1");
    CMoxelEndpoint endpoints;
    ASSERT_TRUE(endpoints.Create());
    ASSERT_TRUE(endpoints.AttachEndpoint(spk1.get()));
    // The failure is put on mic2, the last capture endpoint to be restored, so its code is what
    // the whole operation returns although the steps before it succeeded.
    ASSERT_TRUE(SimInjectFailure(L"restore@endpoint@mic2", 3, E_ACCESSDENIED, 1));
    EXPECT_EQ(E_ACCESSDENIED, endpoints.RestoreDefaults()) << "the last capture endpoint's result";

    struct Expected {
        const wchar_t* target;
        int restores;
    };
    // Counts calls and not successes, so mic2 appears with 1 although its restore was refused. The
    // zeros matter as much: spk2 is active and on the same device, yet it is left alone.
    const Expected expected[] = {
        {L"restore@epdevice@dev", 1},
        {L"restore@endpoint@spk1", 1},  // the first render endpoint of the device only
        {L"restore@endpoint@spk2", 0},
        {L"restore@endpoint@off", 0},
        {L"restore@endpoint@mic1", 1},  // every capture endpoint of the device
        {L"restore@endpoint@mic2", 1},
        {L"restore@endpoint@spk3", 0},  // another device's
    };
    for (const Expected& e : expected)
        EXPECT_EQ(e.restores, SimCallCount(e.target, 3)) << Narrow(e.target);
}

} // namespace
