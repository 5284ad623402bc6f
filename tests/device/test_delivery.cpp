// How the simulated server delivers events: the sink stays alive for the whole call, and a
// callback may be unadvised during it, from inside or from the UI thread, without a
// deadlock.
#include "device/moxel/MoxelExactbit.h"
#include "tests/device/SimTest.h"

namespace {

const wchar_t kDevice[] =
    L"device dev\n"
    L"feature dev exactbitplay on=0\n";

class DeliveryTest : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        Load(kDevice);
        CComRef<IUnknown> dev = Device(L"dev");
        ASSERT_TRUE(m_play.Attach(dev.get(), nullptr));
    }
    void TearDown() override
    {
        m_play.Detach();
        SimTest::TearDown();
    }

    CMoxelExactbitPlay m_play;
};

// Unadvises its own record from inside the delivery, then looks whether its sink is still
// there.
struct SelfUnadvising {
    CMoxelExactbitPlay* wrapper;
    DWORD cookie = 0;
    LONG calls = 0;
    BOOL unadvised = FALSE;
    LONG sinksAfterUnadvise = -1;

    static HRESULT WINAPI Callback(DWORD, DWORD, DWORD, void* context)
    {
        auto* self = static_cast<SelfUnadvising*>(context);
        InterlockedIncrement(&self->calls);
        self->unadvised = self->wrapper->Unadvise(self->cookie);
        self->sinksAfterUnadvise = CNotifySink::LiveCount();
        return S_OK;
    }
};

TEST_F(DeliveryTest, ACallbackMayUnadviseItselfDuringTheDelivery)
{
    SelfUnadvising callback{&m_play};
    callback.cookie = m_play.Advise(&SelfUnadvising::Callback, &callback);
    ASSERT_NE(0u, callback.cookie);

    ASSERT_TRUE(m_play.Enable());
    ASSERT_TRUE(SimWaitIdle(5000));
    EXPECT_EQ(1, callback.calls);
    EXPECT_TRUE(callback.unadvised);
    EXPECT_EQ(m_sinks + 1, callback.sinksAfterUnadvise) << "the delivery holds the sink";

    ASSERT_TRUE(m_play.Disable());
    ASSERT_TRUE(SimWaitIdle(5000));
    EXPECT_EQ(1, callback.calls) << "no event after the unadvise";
    EXPECT_EQ(m_sinks, CNotifySink::LiveCount());
}

// Blocks inside the delivery until the UI thread has dropped the wrapper's records.
struct BlockingCallback {
    HANDLE entered = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE proceed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    LONG sinksWhileDelivering = -1;
    ~BlockingCallback()
    {
        CloseHandle(entered);
        CloseHandle(proceed);
    }

    static HRESULT WINAPI Callback(DWORD, DWORD, DWORD, void* context)
    {
        auto* self = static_cast<BlockingCallback*>(context);
        SetEvent(self->entered);
        WaitForSingleObject(self->proceed, 10000);
        self->sinksWhileDelivering = CNotifySink::LiveCount();
        return S_OK;
    }
};

TEST_F(DeliveryTest, TheUiThreadMayUnadviseWhileACallbackRuns)
{
    BlockingCallback callback;
    ASSERT_NE(0u, m_play.Advise(&BlockingCallback::Callback, &callback));
    ASSERT_TRUE(m_play.Enable());
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(callback.entered, 10000)) << "the delivery started";

    // The wrapper lets go of everything while the server is inside the sink.
    EXPECT_TRUE(m_play.UnadviseAll());
    SetEvent(callback.proceed);
    ASSERT_TRUE(SimWaitIdle(5000));
    EXPECT_EQ(m_sinks + 1, callback.sinksWhileDelivering) << "the sink lived to the end of its call";
    EXPECT_EQ(m_sinks, CNotifySink::LiveCount()) << "and went afterwards";
}

} // namespace
