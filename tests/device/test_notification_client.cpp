// The endpoint-notification client, registered with the Core Audio stand-in and driven
// from its thread, as a page's window sees its messages.
#include <mmdeviceapi.h>

#include <cwchar>
#include <string>
#include <vector>

#include "device/coreaudio/EndpointProperty.h"
#include "device/coreaudio/MMNotificationClient.h"
#include "tests/device/SimTest.h"

namespace {

// What the window got, read while it handled each message (as the pages do).
struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::wstring id;
    PROPERTYKEY key;  // what lParam pointed at, for a property change
};

// Global because a window procedure cannot see the fixture. Windows runs the procedure on the
// thread that created the window, here the test's own, so no lock is needed.
std::vector<Received> g_received;

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message >= WM_ENDPOINT_DEFAULT_CHANGED && message <= WM_ENDPOINT_PROPERTY_CHANGED) {
        auto text = reinterpret_cast<LPCWSTR>(wParam);
        PROPERTYKEY key = {};
        if (message == WM_ENDPOINT_PROPERTY_CHANGED && lParam)
            key = *reinterpret_cast<const PROPERTYKEY*>(lParam);
        g_received.push_back(Received{message, wParam, lParam, text ? text : L"<NULL>", key});
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

class NotificationClientTest : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        g_received.clear();
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = RecordingProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"QuennetNotificationTest";
        // The result is not checked: the class stays registered after the first test, so later
        // calls in the same process fail and the existing class serves.
        RegisterClassW(&windowClass);
        // Never shown and without size; it only has to be a target for messages.
        m_window = CreateWindowExW(0, L"QuennetNotificationTest", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(nullptr, m_window);
        ASSERT_EQ(S_OK, CreateDeviceEnumerator(m_enumerator.put()));
    }
    void TearDown() override
    {
        m_enumerator.Reset();
        DestroyWindow(m_window);
        EXPECT_EQ(0, CaSimNotificationClients()) << "no client is left registered";
        SimTest::TearDown();
    }

    // A client of the window, registered as the pages do.
    CMMNotificationClient* Register(BOOL post = TRUE)
    {
        // The caller owns the reference that comes with new, and registering adds another. 20 is
        // the number of slots in each ring; post chooses between posting and sending.
        auto* client = new CMMNotificationClient(m_window, post, 20);
        EXPECT_EQ(S_OK, m_enumerator->RegisterEndpointNotificationCallback(client));
        return client;
    }
    void Unregister(CMMNotificationClient* client)
    {
        EXPECT_EQ(S_OK, m_enumerator->UnregisterEndpointNotificationCallback(client));
        // Comes after unregistering, which gives up the enumerator's reference; in the other order
        // the count would not reach 0 here.
        EXPECT_EQ(0u, client->Release()) << "the last reference deletes it";
    }

    // Delivers what is queued and handles what it posted.
    static void Settle()
    {
        // Waiting comes first: draining the queue before the simulator has delivered would miss
        // messages posted afterwards. A failed ASSERT leaves only this helper, not the test that
        // called it.
        ASSERT_TRUE(SimWaitIdle(5000));
        MSG msg;
        // PeekMessageW returns FALSE on an empty queue, which ends the loop; GetMessageW would
        // block there.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    }

    static void StateChanges(int first, int count)
    {
        for (int i = first; i < first + count; ++i) {
            wchar_t id[16];
            // The number makes each text unique and predictable: StateChanges(20, 1) sends just
            // "{f}.20".
            swprintf(id, 16, L"{f}.%02d", i);
            ASSERT_EQ(1, CaSimNotify(CASIM_STATE_CHANGED, id, DEVICE_STATE_ACTIVE, nullptr));
        }
    }

    HWND m_window = nullptr;
    CComRef<IMMDeviceEnumerator> m_enumerator;
};

TEST_F(NotificationClientTest, EachNotificationBecomesItsMessage)
{
    CMMNotificationClient* client = Register();
    EXPECT_EQ(1, CaSimNotificationClients());
    const PROPERTYKEY formFactor = kPKeyAudioEndpointFormFactor;
    ASSERT_EQ(1, CaSimNotify(CASIM_STATE_CHANGED, L"{sim}.spk", DEVICE_STATE_UNPLUGGED, nullptr));
    ASSERT_EQ(1, CaSimNotify(CASIM_DEVICE_ADDED, L"{sim}.new", 0, nullptr));
    ASSERT_EQ(1, CaSimNotify(CASIM_DEVICE_REMOVED, L"{sim}.old", 0, nullptr));
    // The role travels in the argument that carries the state for a state change, and should
    // arrive as lParam.
    ASSERT_EQ(1, CaSimNotify(CASIM_DEFAULT_CHANGED, nullptr, eCommunications, nullptr));
    ASSERT_EQ(1, CaSimNotify(CASIM_PROPERTY_CHANGED, L"{sim}.spk", 0, &formFactor));
    Settle();

    const struct {
        UINT message;
        const wchar_t* id;
        LPARAM lParam;  // -1: the key pointer, checked below
    } expected[] = {
        {WM_ENDPOINT_STATE_CHANGED, L"{sim}.spk", DEVICE_STATE_UNPLUGGED},
        {WM_ENDPOINT_ADDED, L"{sim}.new", 0},
        {WM_ENDPOINT_REMOVED, L"{sim}.old", 0},
        {WM_ENDPOINT_DEFAULT_CHANGED, L"", eCommunications},
        {WM_ENDPOINT_PROPERTY_CHANGED, L"{sim}.spk", -1},
    };
    // An ASSERT, because the loop and the key check below index up to element 4.
    ASSERT_EQ(5u, g_received.size());
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i].message, g_received[i].message);
        EXPECT_EQ(std::wstring(expected[i].id), g_received[i].id) << "no default endpoint: an empty text";
        if (expected[i].lParam >= 0) {
            EXPECT_EQ(expected[i].lParam, g_received[i].lParam);
        }
    }
    // Points into the client's key ring, so it has to be read while the client is still alive.
    auto* key = reinterpret_cast<const PROPERTYKEY*>(g_received[4].lParam);
    ASSERT_NE(nullptr, key);
    EXPECT_TRUE(IsEqualGUID(formFactor.fmtid, key->fmtid));
    EXPECT_EQ(formFactor.pid, key->pid);

    // The client's own answers: S_OK whatever becomes of the message, and its interfaces.
    EXPECT_EQ(S_OK, client->OnDeviceAdded(nullptr));
    // Created and destroyed at once to get a handle that no longer names a window.
    HWND gone = CreateWindowExW(0, L"QuennetNotificationTest", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    DestroyWindow(gone);
    // Never registered, so it has a single reference and one Release deletes it.
    CMMNotificationClient* lost = new CMMNotificationClient(gone, TRUE, 20);
    EXPECT_EQ(S_OK, lost->OnDeviceStateChanged(L"{sim}.spk", 1)) << "a post to a window that is gone";
    EXPECT_EQ(0u, lost->Release());
    // Starts out non-null, so the check for nullptr shows that the refused QueryInterface cleared
    // it.
    void* out = &out;
    EXPECT_EQ(E_NOINTERFACE, client->QueryInterface(__uuidof(IMMDeviceEnumerator), &out));
    EXPECT_EQ(nullptr, out);
    ASSERT_EQ(S_OK, client->QueryInterface(__uuidof(IMMNotificationClient), &out));
    EXPECT_EQ(static_cast<IMMNotificationClient*>(client), out);
    // Gives back the reference QueryInterface added; otherwise the Release in Unregister would
    // return 1 instead of 0.
    client->Release();
    Unregister(client);
}

TEST_F(NotificationClientTest, TheTwentyFirstNotificationReusesTheFirstSlot)
{
    CMMNotificationClient* client = Register();
    StateChanges(0, 20);
    Settle();
    ASSERT_EQ(20u, g_received.size());
    for (size_t i = 0; i < 20; ++i) {
        // Compares each pointer with all earlier ones, 190 pairs in all, to show that 20
        // notifications fill 20 separate slots.
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(g_received[j].wParam, g_received[i].wParam) << "notifications " << j << " and " << i;
        wchar_t id[16];
        swprintf(id, 16, L"{f}.%02d", static_cast<int>(i));
        EXPECT_EQ(std::wstring(id), g_received[i].id);
    }
    StateChanges(20, 1);
    Settle();
    ASSERT_EQ(21u, g_received.size());
    EXPECT_EQ(g_received[0].wParam, g_received[20].wParam) << "slot 0 again";
    // Reads the slot as it is now, not the copy in id: the 21st text has index 20, and 20 mod 20
    // is slot 0.
    EXPECT_EQ(std::wstring(L"{f}.20"), reinterpret_cast<LPCWSTR>(g_received[0].wParam)) << "the first text is gone";
    EXPECT_EQ(std::wstring(L"{f}.01"), reinterpret_cast<LPCWSTR>(g_received[1].wParam)) << "the second stays";
    Unregister(client);
}

TEST_F(NotificationClientTest, PropertyKeysHaveARingOfTheirOwn)
{
    CMMNotificationClient* client = Register();
    // These ids take string slots 0 to 4, so the property's id lands in slot 5 while its key takes
    // key slot 0.
    StateChanges(0, 5);
    PROPERTYKEY key = kPKeyDeviceDeviceDesc;
    ASSERT_EQ(1, CaSimNotify(CASIM_PROPERTY_CHANGED, L"{f}.pp", 0, &key));
    Settle();
    ASSERT_EQ(6u, g_received.size());
    // A copy, not a reference: later messages grow g_received, which may move its elements.
    const Received property = g_received[5];
    // Twenty more ids go round the string ring; the one in slot 5 is replaced by the 26th.
    StateChanges(6, 20);
    Settle();
    ASSERT_EQ(26u, g_received.size());
    // Element 25 is the 26th text, and 25 mod 20 is 5.
    EXPECT_EQ(property.wParam, g_received[25].wParam) << "the property's id was in string slot 5";
    auto* kept = reinterpret_cast<const PROPERTYKEY*>(property.lParam);
    EXPECT_TRUE(IsEqualGUID(key.fmtid, kept->fmtid)) << "key slot 0 is untouched by the ids";
    EXPECT_EQ(key.pid, kept->pid);

    // Nineteen more properties, wherever the string ring stands, take key slots 1 to 19:
    // the first key is still there, and each message carries its own.
    StateChanges(26, 5);
    // Pids 100 to 118 tell the nineteen keys apart. With the first key that makes 20, which fills
    // the key ring without wrapping it.
    for (ULONG pid = 100; pid < 119; ++pid) {
        PROPERTYKEY next = kPKeyDeviceDeviceDesc;
        next.pid = pid;
        ASSERT_EQ(1, CaSimNotify(CASIM_PROPERTY_CHANGED, L"{f}.pp", 0, &next));
    }
    Settle();
    ASSERT_EQ(50u, g_received.size());
    EXPECT_EQ(key.pid, kept->pid) << "key slot 0 waits for the 21st property";
    for (size_t i = 0; i < 19; ++i) {
        // 26 messages came before and five more state changes follow them, so the properties are
        // elements 31 to 49.
        auto* carried = reinterpret_cast<const PROPERTYKEY*>(g_received[31 + i].lParam);
        EXPECT_EQ(100u + i, carried->pid) << "property " << i + 2;
    }
    Unregister(client);
}

// A device arrival can bring more notifications than the rings hold before the window gets
// to the first of them: the messages queued longest then point at slots a newer
// notification filled, and read its id and key, never memory that was let go.
TEST_F(NotificationClientTest, MessagesHandledLateReadTheNewerValuesOfTheirSlots)
{
    // Core Audio's thread calls the client 21 times before the window handles anything
    // (the simulator's wait would pump the window between notifications).
    auto* client = new CMMNotificationClient(m_window, TRUE, 20);
    // Each id longer than the one before, so that a slot that made room for a longer text
    // would move it.
    auto idOf = [](int i) { return L"{f}." + std::wstring(size_t(i) + 1, L'x'); };
    for (int i = 0; i < 21; ++i) {
        PROPERTYKEY key = kPKeyDeviceDeviceDesc;
        key.pid = 100 + ULONG(i);
        EXPECT_EQ(S_OK, client->OnPropertyValueChanged(idOf(i).c_str(), key));
    }
    Settle();
    ASSERT_EQ(21u, g_received.size());
    EXPECT_EQ(g_received[20].wParam, g_received[0].wParam) << "the 21st id went to the first one's slot";
    EXPECT_EQ(g_received[20].lParam, g_received[0].lParam) << "and its key";
    EXPECT_EQ(idOf(20), g_received[0].id) << "the first message reads the newer id";
    EXPECT_EQ(120u, g_received[0].key.pid) << "and the newer key";
    EXPECT_TRUE(IsEqualGUID(kPKeyDeviceDeviceDesc.fmtid, g_received[0].key.fmtid));
    for (size_t i = 1; i < 21; ++i) {
        EXPECT_EQ(idOf(int(i)), g_received[i].id) << "message " << i;
        EXPECT_EQ(100u + i, g_received[i].key.pid) << "message " << i;
    }

    // An id longer than any endpoint's gets room of its own; the message of the id it
    // replaced still reads that one.
    g_received.clear();
    const std::wstring longId = L"{f}." + std::wstring(600, L'y');
    for (int i = 0; i < 20; ++i)
        client->OnDeviceAdded(idOf(i).c_str());
    client->OnDeviceAdded(longId.c_str());
    Settle();
    ASSERT_EQ(21u, g_received.size());
    EXPECT_EQ(idOf(0), reinterpret_cast<LPCWSTR>(g_received[0].wParam));
    EXPECT_EQ(longId, g_received[20].id);
    EXPECT_EQ(0u, client->Release());
}

TEST_F(NotificationClientTest, SetTargetResizesTheRingsAndResetStartsThemAgain)
{
    CMMNotificationClient* client = Register();
    // FALSE makes the client send instead of post. With three slots the four ids go to slots 0, 1,
    // 2 and 0 again.
    EXPECT_EQ(S_OK, client->SetTarget(m_window, FALSE, 3));
    StateChanges(0, 4);
    Settle();
    ASSERT_EQ(4u, g_received.size()) << "sent messages arrive as well";
    EXPECT_EQ(g_received[0].wParam, g_received[3].wParam) << "three slots now";
    EXPECT_EQ(S_OK, client->SetTarget(m_window, TRUE, 30));
    StateChanges(4, 30);
    Settle();
    ASSERT_EQ(34u, g_received.size());
    // Four earlier messages plus 30 make this the last one, and its id is 4 + 30 - 1 = 33.
    EXPECT_EQ(std::wstring(L"{f}.33"), g_received[33].id);
    EXPECT_EQ(S_OK, client->Reset());
    StateChanges(40, 1);
    Settle();
    ASSERT_EQ(35u, g_received.size());
    // Only the addresses are compared; the text first sent from slot 0 was overwritten long ago.
    EXPECT_EQ(g_received[0].wParam, g_received[34].wParam) << "slot 0 after a reset";
    EXPECT_EQ(S_OK, client->SetTarget(m_window, TRUE, 0));
    StateChanges(41, 2);
    Settle();
    ASSERT_EQ(37u, g_received.size());
    // A size of 0 is raised to one slot, so both messages carry the same pointer. The ids are not
    // compared, since the second text may replace the first before its message is handled.
    EXPECT_EQ(g_received[35].wParam, g_received[36].wParam) << "a ring of at least one slot";
    Unregister(client);
}

} // namespace
