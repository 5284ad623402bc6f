// The digital output page on the simulated device.
#include "PageHarness.h"

#include <memory>
#include <string>

#include "pages/PPDigital.h"
#include "resources/resource.h"

namespace {

// The output starts with out0.spk=0, so the box starts unchecked and the first click is one that
// switches the speaker path on.
const wchar_t kDevice[] =
    L"device dev\n"
    L"endpoint spk device=dev\n"
    L"feature dev spdif outputs=1 out0.modes=7 out0.mode=7 out0.spk=0\n";
// Names the switch object of output 0 in the simulator. Faults, call counts and events all use
// this target; slot 3 is the read, and slot -1 counts calls of whatever slot.
const wchar_t kSwitch[] = L"spkspdifout@dev#0";

// The page shown on kDevice.
class DigitalPage : public PageTest {
protected:
    void TearDown() override
    {
        // The shown window works on the page object, so the window has to go before m_digital is
        // reset.
        Close();
        m_digital.reset();
        PageTest::TearDown();
    }
    void ShowDigital()
    {
        Device(kDevice);
        m_digital = std::make_unique<CPPDigital>();
        m_digital->Construct(IDD_PP_DIGITAL, 0);
        ASSERT_EQ(1, m_digital->Init(m_device, m_endpoint));
        ASSERT_NE(nullptr, Show(*m_digital));
        m_box = Control(IDC_DIGITAL_SPK);
    }
    void Click() { SendMessageW(m_box, BM_CLICK, 0, 0); }
    // The click handler runs whatever state the box is in, as for a click that was already
    // on its way when the box was disabled.
    void ClickHandler()
    {
        // BM_SETCHECK flips the mark without telling the parent, so the notification has to follow
        // by hand. The flip comes first because a real click has already changed an automatic
        // check box when its handler runs.
        SendMessageW(m_box, BM_SETCHECK, Checked(m_box) ? BST_UNCHECKED : BST_CHECKED, 0);
        SendMessageW(m_page, WM_COMMAND, MAKEWPARAM(IDC_DIGITAL_SPK, BN_CLICKED), LPARAM(m_box));
    }

    std::unique_ptr<CPPDigital> m_digital;
    HWND m_box = nullptr;
};

TEST_F(DigitalPage, InitRefusesWithoutAReadableSpeakerPathSwitch)
{
    struct Case {
        const char* name;
        const wchar_t* spdif;  // the S/PDIF feature line, "" for none
        const wchar_t* faultTarget;
        int faultSlot;
        // S_OK can be injected too: the lookup then reports success but hands back no object, so
        // Init has to check the pointer as well as the result.
        HRESULT faultResult;
        int expected;
    } cases[] = {
        {"the switch reads", L"outputs=1 out0.spk=1", nullptr, 0, S_OK, 1},
        {"no S/PDIF part", L"", nullptr, 0, S_OK, 0},
        {"no output", L"outputs=0", nullptr, 0, S_OK, 0},
        {"the output lookup fails", L"outputs=1 out0.spk=1", L"spdif", 3, E_FAIL, 0},
        {"the output lookup gives nothing", L"outputs=1 out0.spk=1", L"spdif", 3, S_OK, 0},
        {"the output has no switch", L"outputs=1 out0.modes=7", nullptr, 0, S_OK, 0},
        {"the switch cannot be read", L"outputs=1 out0.spk=1", L"spkspdifout", 3, E_FAIL, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimReset();
        std::wstring scenario = L"device dev\nendpoint spk device=dev\n";
        if (*c.spdif)
            scenario += std::wstring(L"feature dev spdif ") + c.spdif + L"\n";
        Device(scenario.c_str());
        // The baseline is taken once the host holds its own objects and before the page exists, so
        // that a difference later can come only from the page.
        LONG hostObjects = SimLiveObjects();
        // The count -1 keeps the fault in force until SimClearFaults, however often Init tries the
        // call.
        if (c.faultTarget)
            SimInjectFailure(c.faultTarget, c.faultSlot, c.faultResult, -1);
        {
            // The inner block ends the page's life before the objects are counted; its destructor
            // is part of what is tested.
            CPPDigital page;
            page.Construct(IDD_PP_DIGITAL, 0);
            EXPECT_EQ(c.expected, page.Init(m_device, m_endpoint));
            EXPECT_FALSE(page.Restore(1, 2)) << "nothing to restore";
        }
        Settle();
        EXPECT_EQ(hostObjects, SimLiveObjects()) << "the page released every object it obtained";
        // The host's references are part of the baseline, so they are released only after the
        // comparison.
        SimClearFaults();
        ReleaseHost();
    }
}

TEST_F(DigitalPage, AClickIsAppliedAtOnceAndTheDeviceEventShowsItsState)
{
    ShowDigital();
    EXPECT_TRUE(IsWindowVisible(m_box)) << "shown by the first refresh";
    EXPECT_FALSE(Checked(m_box));

    // Showing the page has already read the switch; without clearing the log, that read would
    // count against the click.
    SimClearCallLog();
    Click();
    EXPECT_EQ(L"1", ValueOf(L"spdif@dev", L"out0.spk")) << "the click reached the device";
    EXPECT_EQ(0, SimCallCount(kSwitch, 3)) << "and nothing was read back";
    EXPECT_TRUE(Checked(m_box));
    Settle();
    EXPECT_TRUE(Checked(m_box));

    // The device changes by itself and says so from the server's thread.
    SimSetValue(L"spdif@dev", L"out0.spk", L"0");
    // The result is the number of listeners reached, here the page alone. The event comes from
    // another thread, so the box is looked at only after Settle.
    ASSERT_EQ(1, SimRaiseEvent(kSwitch, 2061, 0x12345678, 0));
    Settle();
    EXPECT_FALSE(Checked(m_box)) << "event 2061 with any code reads the device";

    // Other events change nothing, even where the box and the device disagree.
    SendMessageW(m_box, BM_SETCHECK, BST_CHECKED, 0);
    // The device still holds 0 while the box is checked. Had event 2052 caused a read, the mark
    // would be gone.
    ASSERT_EQ(1, SimRaiseEvent(kSwitch, 2052, 0xC0000F01, 0));
    Settle();
    EXPECT_TRUE(Checked(m_box));
    EXPECT_EQ(E_FAIL, CPPDigital::OnDeviceEvent(2061, 0, 0, nullptr));
}

TEST_F(DigitalPage, AfterAFailedReadTheSwitchIsLetGo)
{
    ShowDigital();
    // One failure is enough. Later reads would succeed again, so the silence checked below comes
    // from the page having dropped the switch, not from the fault.
    SimInjectFailure(kSwitch, 3, E_FAIL, 1);
    ASSERT_EQ(1, SimRaiseEvent(kSwitch, 2061, 0, 0));
    Settle();
    EXPECT_FALSE(IsWindowEnabled(m_box));

    SimClearCallLog();
    // Two clicks try both directions: the box goes from unchecked to checked and back.
    ClickHandler();
    ClickHandler();
    Settle();
    EXPECT_EQ(0, SimCallCount(kSwitch, -1)) << "no call reaches the device any more";
    EXPECT_EQ(L"0", ValueOf(L"spdif@dev", L"out0.spk"));
    EXPECT_EQ(0, SimRaiseEvent(kSwitch, 2061, 0, 0)) << "and nothing listens";
}

TEST_F(DigitalPage, AFirstReadThatFailsLeavesTheBoxHidden)
{
    Device(kDevice);
    CPPDigital page;
    page.Construct(IDD_PP_DIGITAL, 0);
    ASSERT_EQ(1, page.Init(m_device, m_endpoint));
    // Init reads the switch itself and refuses when that fails. The single fault is therefore set
    // after Init, so that the first refresh of the window meets it.
    SimInjectFailure(kSwitch, 3, E_FAIL, 1);
    ASSERT_NE(nullptr, Show(page));
    HWND box = Control(IDC_DIGITAL_SPK);
    EXPECT_FALSE(IsWindowVisible(box));
    EXPECT_FALSE(IsWindowEnabled(box));
    // The page is a local object, so its window must be closed before the function returns.
    Close();
}

// Clicks while the server reports changes whose reading fails: the switch goes away in the
// middle of the clicks, and nothing may use it after.
TEST_F(DigitalPage, ClicksRacingAFailingEventDoNoHarm)
{
    ShowDigital();
    SimInjectFailure(kSwitch, 3, E_FAIL, -1);
    for (int round = 0; round < 20; ++round) {
        // The result is not checked, because once a failed read has dropped the switch there is no
        // listener left. The click follows before messages are pumped, so it can run while the
        // event is still waiting.
        SimRaiseEvent(kSwitch, 2061, 0, 0);
        ClickHandler();
        MSG msg;
        // Takes just what is queued now and does not wait, so an event that arrives late falls
        // among the clicks of a later round.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    }
    Settle();
    EXPECT_FALSE(IsWindowEnabled(m_box));
    SimClearCallLog();
    ClickHandler();
    EXPECT_EQ(0, SimCallCount(kSwitch, -1));
}

} // namespace
