// The search for a named part's control in the Core Audio device topology of an endpoint,
// on graphs of the Core Audio stand-in.
#include <objbase.h>

#include <set>
#include <string>
#include <vector>

#include "device/coreaudio/ControlChangeNotify.h"
#include "device/coreaudio/DevTopoHelper.h"
#include "tests/device/SimTest.h"

namespace {

// The blocks of task memory allocated since the watch began and not freed since: the names
// the topology hands out. One watch serves the process; COM keeps it to the end.
class TaskMemWatch : public IMallocSpy {
public:
    // Created on first use and not deleted, because COM may still call the spy while the process
    // shuts down. The constructor registers it, so blocks allocated before the first Get are not
    // recorded.
    static TaskMemWatch& Get()
    {
        static TaskMemWatch* watch = new TaskMemWatch;
        return *watch;
    }

    // Registration fails if the process already has a spy. The tests assert this first, since an
    // unregistered watch would stay at 0 blocks and report no leak whatever happened.
    bool Registered() const { return m_registered; }
    size_t Outstanding() const { return m_blocks.size(); }

    // Hands out the pointer without counting, which fits the fixed answers of AddRef and Release:
    // the lifetime does not depend on references.
    STDMETHOD(QueryInterface)(REFIID iid, void** out) override
    {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IMallocSpy)) {
            *out = static_cast<IMallocSpy*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHOD_(ULONG, AddRef)() override { return 2; }
    STDMETHOD_(ULONG, Release)() override { return 1; }
    // The size goes through unchanged and PostAlloc returns the block as it is, so the caller's
    // pointer is the real block and no hook has to convert addresses.
    STDMETHOD_(SIZE_T, PreAlloc)(SIZE_T size) override { return size; }
    // A null block is a failed allocation and is not recorded. The set takes its nodes from the
    // C++ heap and not from task memory, so recording a block does not lead back into the spy.
    STDMETHOD_(void*, PostAlloc)(void* block) override
    {
        if (block)
            m_blocks.insert(block);
        return block;
    }
    // Blocks from before the watch began are freed through here too; erasing an address that is
    // not in the set does nothing.
    STDMETHOD_(void*, PreFree)(void* block, BOOL) override
    {
        m_blocks.erase(block);
        return block;
    }
    STDMETHOD_(void, PostFree)(BOOL) override {}
    // The old address is dropped before the call because the block may move; PostRealloc then
    // records the address that comes back, so a moved block counts once.
    STDMETHOD_(SIZE_T, PreRealloc)(void* block, SIZE_T size, void** request, BOOL) override
    {
        m_blocks.erase(block);
        *request = block;
        return size;
    }
    STDMETHOD_(void*, PostRealloc)(void* block, BOOL) override { return PostAlloc(block); }
    STDMETHOD_(void*, PreGetSize)(void* block, BOOL) override { return block; }
    STDMETHOD_(SIZE_T, PostGetSize)(SIZE_T size, BOOL) override { return size; }
    STDMETHOD_(void*, PreDidAlloc)(void* block, BOOL) override { return block; }
    STDMETHOD_(int, PostDidAlloc)(void*, BOOL, int actual) override { return actual; }
    STDMETHOD_(void, PreHeapMinimize)() override {}
    STDMETHOD_(void, PostHeapMinimize)() override {}

private:
    TaskMemWatch() { m_registered = SUCCEEDED(CoRegisterMallocSpy(this)); }

    bool m_registered = false;
    // Addresses of the blocks still allocated. The tests compare its size before and after a
    // search, so task memory that other code already holds does not disturb them.
    std::set<void*> m_blocks;
};

// Both endpoints get their ids from their names, {sim}.spk and {sim}.mic, and the graphs refer to
// them by these ids. The flow decides in which direction the search walks.
const wchar_t kDevice[] = L"device dev\nendpoint spk device=dev\nendpoint mic device=dev flow=capture\n";

// The capture graph most cases build on: the adapter-side connector 1 of the microphone,
// fed by the gain control 2, fed by the connector "Digital IO".
const wchar_t kCaptureGraph[] = L"topology {sim}.mic\n"
                                L"part {sim}.mic 1 connector name=Bridge\n"
                                L"part {sim}.mic 2 subunit name=AGC to=1 agc=1\n"
                                L"part {sim}.mic 3 connector name=\"Digital IO\" to=2\n";

using TopologySearch = SimTest;

// The part whose gain control the caller was given, by the call its GetEnabled logs.
std::wstring PartOf(IAudioAutoGainControl* agc)
{
    // The log is emptied so that the first GetEnabled in it is the one made here.
    CaSimClearCallLog();
    BOOL enabled = FALSE;
    agc->GetEnabled(&enabled);
    std::wstring text = CaSimCallLog();
    // Takes the text between the brackets. "GetEnabled(" has 11 characters, so the part begins at
    // open + 11; a log with GetEnabled({sim}.mic#2) gives {sim}.mic#2. A missing bracket gives an
    // empty text, which matches no expected part.
    size_t open = text.find(L"GetEnabled(");
    size_t close = text.find(L')', open);
    return open == std::wstring::npos || close == std::wstring::npos ? L"" : text.substr(open + 11, close - open - 11);
}

std::string CallLogOf()
{
    return SimTest::Narrow(CaSimCallLog().c_str());
}

// A marker that is compared and never called through. Being non-null, it shows that a failed
// search does not even clear the caller's pointer.
IAudioAutoGainControl* const kUntouched = reinterpret_cast<IAudioAutoGainControl*>(0x1234);

// The capture graph of a chain of diamonds: the adapter-side connector 1 is fed by two
// subunits, which are both fed by the next subunit, and so on; the last two subunits are fed
// by the connector "Digital IO". Only the second subunit of the first diamond offers the
// gain control. Parts: 3 x diamonds + 1.
std::wstring DiamondChain(int diamonds)
{
    std::wstring graph = L"topology {sim}.mic\npart {sim}.mic 1 connector name=Bridge\n";
    // The diamond k (from 0) joins part 3k + 1 (connector 1 for k = 0) with its two
    // branches 3k + 2 and 3k + 3, which the part 3k + 4 feeds.
    for (int k = 0; k < diamonds; ++k) {
        const int joined = 3 * k + 1, first = joined + 1, second = joined + 2, feeder = joined + 3;
        graph += L"part {sim}.mic " + std::to_wstring(first) + L" subunit to=" + std::to_wstring(joined) + L"\n";
        graph += L"part {sim}.mic " + std::to_wstring(second) + L" subunit to=" + std::to_wstring(joined) +
                 (k == 0 ? L" agc=1" : L"") + L"\n";
        graph += L"part {sim}.mic " + std::to_wstring(feeder) +
                 (k + 1 == diamonds ? L" connector name=\"Digital IO\"" : L" subunit") + L" to=" +
                 std::to_wstring(first) + L"," + std::to_wstring(second) + L"\n";
    }
    return graph;
}

TEST_F(TopologySearch, FindsTheGainControlOfTheNamedPartAlongTheWalk)
{
    const struct {
        const char* name;
        const wchar_t* endpoint;
        std::wstring graph;
        const wchar_t* partName;
        const wchar_t* found;  // the part whose control is given, NULL: none
        // Of a graph that reaches parts more than once: its parts, which bound the calls
        // (each part is walked once per search). 0: not counted.
        int parts = 0;
    } cases[] = {
        {"capture: the incoming parts", L"{sim}.mic", kCaptureGraph, L"Digital IO", L"{sim}.mic#2"},
        {"render: the outgoing parts", L"{sim}.spk",
         L"topology {sim}.spk\npart {sim}.spk 1 connector to=2\npart {sim}.spk 2 subunit agc=0 to=3\n"
         L"part {sim}.spk 3 connector name=\"Digital IO\"\n",
         L"Digital IO", L"{sim}.spk#2"},
        {"a capture endpoint is not walked downstream", L"{sim}.mic",
         L"topology {sim}.mic\npart {sim}.mic 1 connector to=2\npart {sim}.mic 2 subunit agc=1 to=3\n"
         L"part {sim}.mic 3 connector name=\"Digital IO\"\n",
         L"Digital IO", nullptr},
        {"letter case is ignored", L"{sim}.mic", kCaptureGraph, L"dIGITAL io", L"{sim}.mic#2"},
        {"a prefix is no match", L"{sim}.mic", kCaptureGraph, L"Digital", nullptr},
        {"the first connector of another name ends its level", L"{sim}.mic",
         L"topology {sim}.mic\npart {sim}.mic 1 connector\npart {sim}.mic 2 subunit agc=1 to=1\n"
         L"part {sim}.mic 3 connector name=\"Line In\" to=2\npart {sim}.mic 4 connector name=\"Digital IO\" to=2\n",
         L"Digital IO", nullptr},
        {"... and the connector of the name first finds it", L"{sim}.mic",
         L"topology {sim}.mic\npart {sim}.mic 1 connector\npart {sim}.mic 2 subunit agc=1 to=1\n"
         L"part {sim}.mic 4 connector name=\"Digital IO\" to=2\npart {sim}.mic 3 connector name=\"Line In\" to=2\n",
         L"Digital IO", L"{sim}.mic#2"},
        {"a subunit of the name without the control ends the search", L"{sim}.mic",
         L"topology {sim}.mic\npart {sim}.mic 1 connector\npart {sim}.mic 2 subunit name=\"Digital IO\" mute=0 to=1\n"
         L"part {sim}.mic 5 subunit agc=1 to=1\npart {sim}.mic 6 connector name=\"Digital IO\" to=5\n",
         L"Digital IO", nullptr},
        {"a subunit of the name with the control", L"{sim}.mic",
         L"topology {sim}.mic\npart {sim}.mic 1 connector\npart {sim}.mic 2 subunit name=\"Digital IO\" agc=1 to=1\n",
         L"Digital IO", L"{sim}.mic#2"},
        {"through a subunit and a connector to the first control", L"{sim}.mic",
         L"topology {sim}.mic\npart {sim}.mic 1 connector\npart {sim}.mic 2 subunit name=Mute mute=0 to=1\n"
         L"part {sim}.mic 3 connector name=Pass to=2\npart {sim}.mic 4 subunit agc=1 to=3\n"
         L"part {sim}.mic 5 connector name=\"Digital IO\" to=4\n",
         L"Digital IO", L"{sim}.mic#4"},
        {"an endpoint joined to nothing", L"{sim}.spk", L"", L"Digital IO", nullptr},
        // 1 is fed by 2, 2 by 3 and 3 by 2.
        {"a loop", L"{sim}.mic",
         L"topology {sim}.mic\npart {sim}.mic 1 connector name=Bridge\n"
         L"part {sim}.mic 2 subunit agc=1 to=1,3\npart {sim}.mic 3 subunit agc=1 to=2\n",
         L"Digital IO", nullptr, 3},
        // ... and 3 by the connector too, after the loop.
        {"a loop with the connector beyond it", L"{sim}.mic",
         L"topology {sim}.mic\npart {sim}.mic 1 connector name=Bridge\n"
         L"part {sim}.mic 2 subunit agc=1 to=1,3\npart {sim}.mic 3 subunit agc=1 to=2\n"
         L"part {sim}.mic 4 connector name=\"Digital IO\" to=3\n",
         L"Digital IO", L"{sim}.mic#2", 4},
        // The first branch is searched through all 13 diamonds behind it before the second,
        // whose gain control leads to the connector.
        {"a chain of 14 diamonds", L"{sim}.mic", DiamondChain(14), L"Digital IO", L"{sim}.mic#3", 43},
    };
    TaskMemWatch& names = TaskMemWatch::Get();
    ASSERT_TRUE(names.Registered());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SimReset());
        Load(kDevice);
        LoadCoreAudio(c.graph.c_str());
        const size_t blocks = names.Outstanding();
        CaSimClearCallLog();
        IAudioAutoGainControl* agc = kUntouched;
        {
            CDevTopoHelper helper;
            EXPECT_EQ(c.found != nullptr, helper.GetAutoGainControl(c.endpoint, c.partName, &agc) == TRUE);
        }
        if (c.parts) {
            // Each part costs its list and, per search, a handful of calls for each entry.
            EXPECT_GE(20 * c.parts, CaSimCallCount(nullptr)) << "calls for " << c.parts << " parts";
        }
        if (c.found) {
            ASSERT_NE(kUntouched, agc);
            EXPECT_EQ(std::wstring(c.found), PartOf(agc));
            agc->Release();
        } else {
            EXPECT_EQ(kUntouched, agc) << "the output is left alone";
        }
        EXPECT_EQ(0, CaSimLiveObjects()) << "every interface and list let go";
        EXPECT_EQ(blocks, names.Outstanding()) << "every name freed";
    }

    // Nothing to look for: Core Audio is not asked.
    CaSimClearCallLog();
    CDevTopoHelper helper;
    IAudioAutoGainControl* agc = kUntouched;
    EXPECT_FALSE(helper.GetAutoGainControl(L"{sim}.mic", L"", &agc));
    EXPECT_FALSE(helper.GetAutoGainControl(nullptr, L"Digital IO", &agc));
    EXPECT_FALSE(helper.GetAutoGainControl(L"{sim}.mic", L"Digital IO", nullptr));
    EXPECT_EQ(kUntouched, agc);
    EXPECT_EQ(0, CaSimCallCount(nullptr));
}

TEST_F(TopologySearch, EveryFailingStepGivesNothingAndLetsEverythingGo)
{
    Load(kDevice);
    LoadCoreAudio(kCaptureGraph);
    // The calls a search makes, from creating the enumerator to reading a part's name. A call
    // added to the search needs a row here to have its failure covered.
    const wchar_t* const steps[] = {
        L"CreateInstance",         L"GetDevice",           L"Activate",
        L"IDeviceTopology::GetConnector", L"IConnector::GetConnectedTo", L"IPart::QueryInterface",
        L"IConnector::GetDataFlow", L"IPart::EnumPartsIncoming", L"IPartsList::GetCount",
        L"IPartsList::GetPart",    L"IPart::GetPartType",  L"IPart::Activate",
        L"IPart::GetName",
    };
    TaskMemWatch& names = TaskMemWatch::Get();
    ASSERT_TRUE(names.Registered());
    for (const wchar_t* step : steps) {
        SCOPED_TRACE(Narrow(step));
        // Clears the fault of the round before, so that one step fails at a time, and the log, so
        // that the count below belongs to this round.
        CaSimClearFaults();
        CaSimClearCallLog();
        const size_t blocks = names.Outstanding();
        // The enumerator is created before an endpoint is chosen, so that fault cannot be tied to
        // an endpoint id; the others are limited to the microphone.
        bool endpointCall = std::wstring(step) != L"CreateInstance";
        ASSERT_TRUE(CaSimInjectFailure(step, endpointCall ? L"{sim}.mic" : nullptr, E_FAIL, -1));
        IAudioAutoGainControl* agc = kUntouched;
        {
            CDevTopoHelper helper;
            EXPECT_FALSE(helper.GetAutoGainControl(L"{sim}.mic", L"Digital IO", &agc));
        }
        // Shows that the search got as far as this step; a failure further up would give the same
        // FALSE for the wrong reason.
        EXPECT_LT(0, CaSimCallCount(step)) << "the step was taken";
        EXPECT_EQ(kUntouched, agc);
        EXPECT_EQ(0, CaSimLiveObjects());
        EXPECT_EQ(blocks, names.Outstanding());
    }
    CaSimClearFaults();
    // The same graph gives a control once the faults are cleared, so the failures above came from
    // the faults and not from the graph.
    IAudioAutoGainControl* agc = kUntouched;
    CDevTopoHelper helper;
    ASSERT_TRUE(helper.GetAutoGainControl(L"{sim}.mic", L"Digital IO", &agc)) << "without faults";
    agc->Release();
}

TEST_F(TopologySearch, TheControlOutlivesTheHelper)
{
    Load(kDevice);
    LoadCoreAudio(kCaptureGraph);
    IAudioAutoGainControl* agc = nullptr;
    {
        // The helper ends with this scope while the control stays in use, so the reference given
        // out must not depend on it.
        CDevTopoHelper helper;
        ASSERT_TRUE(helper.GetAutoGainControl(L"{sim}.mic", L"Digital IO", &agc));
    }
    ASSERT_NE(nullptr, agc);
    // The last eight bytes are printed as two groups, 4444 and 555555555555, which is the form the
    // log line below is searched for.
    const GUID context = {0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};
    EXPECT_EQ(S_OK, agc->SetEnabled(FALSE, &context));
    // Starts as TRUE, so the FALSE checked below must have been written by the call.
    BOOL enabled = TRUE;
    EXPECT_EQ(S_OK, agc->GetEnabled(&enabled));
    EXPECT_FALSE(enabled);
    EXPECT_EQ(1, CaSimCallCount(L"IAudioAutoGainControl::SetEnabled"));
    EXPECT_NE(std::string::npos, CallLogOf().find("SetEnabled({sim}.mic#2,0,{11111111-2222-3333-4444-555555555555})"))
        << "the event context reaches the device";
    // Release returns the count that remains; 0 shows that the destroyed helper left no reference
    // of its own behind.
    EXPECT_EQ(0u, agc->Release()) << "the caller's release is the last";
}

// A message-only window that keeps the control-change notifications it receives (the
// simulator's wait pumps them through its procedure), each window its own.
struct NotifyWindow {
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<NotifyWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self && message == WM_CONTROL_CHANGE_NOTIFY) {
            ++self->received;
            self->value = wParam;
            self->record = *reinterpret_cast<const ControlChangeRecord*>(lParam);
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }
    NotifyWindow()
    {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = Procedure;
        windowClass.lpszClassName = L"TopologyNotifyWindow";
        RegisterClassW(&windowClass);
        handle = CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                                 nullptr);
        SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~NotifyWindow() { DestroyWindow(handle); }
    NotifyWindow(const NotifyWindow&) = delete;
    NotifyWindow& operator=(const NotifyWindow&) = delete;

    HWND handle = nullptr;
    int received = 0;
    WPARAM value = 0;
    ControlChangeRecord record = {};
};

// The receiver on its own: each notification posted with its record, a missing event
// context read as GUID_NULL, the records valid until the ring comes round to them.
TEST_F(TopologySearch, TheReceiverPostsEveryNotificationWithItsRecord)
{
    NotifyWindow window;
    ASSERT_NE(nullptr, window.handle);
    // The arguments are the window, the value sent back as wParam and the number of records in the
    // ring. The object starts with one reference, which the Release at the end gives up.
    auto* notify = new CControlChangeNotify(window.handle, 9, 2);
    // Any non-null pointer will do; it shows that a refused query clears the output, as COM
    // requires.
    void* other = &window;
    EXPECT_EQ(E_NOINTERFACE, notify->QueryInterface(__uuidof(IPart), &other));
    EXPECT_EQ(nullptr, other);

    const GUID first = {0x1, 0x2, 0x3, {4, 4, 4, 4, 4, 4, 4, 4}};
    const GUID last = {0x5, 0x6, 0x7, {8, 8, 8, 8, 8, 8, 8, 8}};
    // With two records the third notification goes back to the first slot: 101 is overwritten by
    // 103, while 102 stays.
    EXPECT_EQ(S_OK, notify->OnNotify(101, &first));
    EXPECT_EQ(S_OK, notify->OnNotify(102, nullptr));
    EXPECT_EQ(S_OK, notify->OnNotify(103, &last));
    std::vector<MSG> posted;
    MSG message;
    // The messages are taken by hand and not dispatched, so all three can be gathered before a
    // record is read. The filter leaves other messages of the window in the queue.
    while (PeekMessageW(&message, window.handle, WM_CONTROL_CHANGE_NOTIFY, WM_CONTROL_CHANGE_NOTIFY, PM_REMOVE))
        posted.push_back(message);
    ASSERT_EQ(3u, posted.size()) << "one message per notification";
    for (const MSG& m : posted)
        EXPECT_EQ(9u, m.wParam);
    // The first record's slot holds the third now; the two after it are still there.
    const auto* second = reinterpret_cast<const ControlChangeRecord*>(posted[1].lParam);
    const auto* third = reinterpret_cast<const ControlChangeRecord*>(posted[2].lParam);
    EXPECT_EQ(102u, second->senderProcessId);
    EXPECT_TRUE(IsEqualGUID(GUID_NULL, second->eventContext)) << "no context reads as GUID_NULL";
    EXPECT_EQ(103u, third->senderProcessId);
    EXPECT_TRUE(IsEqualGUID(last, third->eventContext));

    EXPECT_EQ(S_OK, notify->Reset());
    EXPECT_EQ(0u, notify->Release());
}

// The queries no page makes: the mute and the input selector, and the control-change
// receiver on the found part.
TEST_F(TopologySearch, MuteSelectorAndControlChangesOfTheFoundPart)
{
    Load(kDevice);
    LoadCoreAudio(L"topology {sim}.spk\n"
                  L"part {sim}.spk 7 connector to=2\n"
                  L"part {sim}.spk 2 subunit name=Volume to=3\n"
                  L"part {sim}.spk 3 subunit name=Mute mute=0 selector=0 to=4\n"
                  L"part {sim}.spk 4 subunit name=Selector selector=0 to=5\n"
                  L"part {sim}.spk 5 connector name=Speakers\n");
    CDevTopoHelper helper;
    IAudioMute* mute = nullptr;
    ASSERT_TRUE(helper.GetMute(L"{sim}.spk", L"", &mute)) << "an empty name takes the first mute";
    EXPECT_EQ(S_OK, mute->SetMute(TRUE, nullptr));
    EXPECT_EQ(1, CaSimCallCount(L"IAudioMute::SetMute"));
    mute->Release();
    EXPECT_FALSE(helper.RegisterControlChange(nullptr, TRUE, 5)) << "an empty name finds no part";

    // The first selector in walk order is set to the part it was reached from.
    IAudioInputSelector* selector = nullptr;
    ASSERT_TRUE(helper.GetInputSelector(L"{sim}.spk", &selector));
    UINT selected = 0;
    EXPECT_EQ(S_OK, selector->GetSelection(&selected));
    EXPECT_EQ(2u, selected) << "the subunit 3 reached from 2";
    selector->Release();

    // A named search keeps the part; the receiver on it posts every change to the window.
    NotifyWindow window;
    ASSERT_NE(nullptr, window.handle);
    ASSERT_TRUE(helper.GetMute(L"{sim}.spk", L"speakers", &mute)) << "the mute that leads to the speakers";
    ASSERT_TRUE(helper.RegisterControlChange(window.handle, FALSE, 5));
    const GUID context = {0x0ABCDEF0, 0x1234, 0x5678, {0x9A, 0xBC, 0xDE, 0xF0, 0x12, 0x34, 0x56, 0x78}};
    EXPECT_EQ(S_OK, mute->SetMute(FALSE, &context));
    EXPECT_TRUE(SimWaitIdle(5000));
    EXPECT_EQ(1, window.received) << "the change was posted";
    EXPECT_EQ(5u, window.value);
    EXPECT_EQ(GetCurrentProcessId(), window.record.senderProcessId);
    EXPECT_TRUE(IsEqualGUID(context, window.record.eventContext));
    EXPECT_NE(std::string::npos, CallLogOf().find("RegisterControlChangeCallback({sim}.spk#3,IAudioMute) = 0x00000000"))
        << "on the part found, for its first control";

    EXPECT_EQ(0, helper.UnregisterControlChange());
    EXPECT_EQ(1, CaSimCallCount(L"IPart::UnregisterControlChangeCallback"));
    EXPECT_EQ(S_OK, mute->SetMute(TRUE, nullptr));
    EXPECT_TRUE(SimWaitIdle(5000));
    EXPECT_EQ(1, window.received) << "nothing after the receiver went";
    mute->Release();
}

} // namespace
