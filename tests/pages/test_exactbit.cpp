// The bit-matched playback page on the simulated device.
#include "PageHarness.h"

#include "pages/PPExactbit.h"
#include "resources/resource.h"

namespace {

// The tests share this device: bit-matched playback is present but off, and endpoint spk belongs
// to dev. They take a page through a fixed order: Device loads the scenario, Construct and Init
// attach the page, Show creates the window that the control helpers read, and Close takes it down.
// Device events arrive on the server's thread, so Settle comes before a check that depends on one.
const wchar_t kDevice[] =
    L"device dev playback=\"Speakers\"\n"
    L"endpoint spk device=dev\n"
    L"feature dev exactbitplay on=0\n";

using ExactbitPage = PageTest;

TEST_F(ExactbitPage, ClickSwitchesTheDeviceAndTheEventShowsItsState)
{
    Device(kDevice);
    CPPExactbit page;
    page.Construct(IDD_PP_EXACTBIT, 0);
    ASSERT_EQ(1, page.Init(m_device, m_endpoint));
    ASSERT_NE(nullptr, Show(page));
    HWND box = Control(IDC_EXACTBIT_PLAY);
    EXPECT_FALSE(Checked(IDC_EXACTBIT_PLAY));
    EXPECT_TRUE(IsWindowEnabled(box));

    SendMessageW(box, BM_CLICK, 0, 0);
    // Read before Settle, so the click handler itself must have written the value by the time
    // SendMessage returns.
    EXPECT_EQ(L"1", ValueOf(L"exactbitplay@dev", L"on")) << "the click reached the device";
    Settle();
    EXPECT_TRUE(Checked(IDC_EXACTBIT_PLAY));

    // The device changes by itself: its event sets the box, on the server's thread.
    SimSetValue(L"exactbitplay@dev", L"on", L"0");
    Settle();
    EXPECT_FALSE(Checked(IDC_EXACTBIT_PLAY));

    // Another event id changes nothing, even where the box and the device disagree.
    SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);
    // BM_SETCHECK sends no click notification, so the device still holds 0 while the box is
    // checked. Without a delivered event the unchanged box would prove nothing, hence the
    // assertion on the result.
    ASSERT_GT(SimRaiseEvent(L"exactbitplay@dev", 2068, 0, 0), 0);
    Settle();
    EXPECT_TRUE(Checked(IDC_EXACTBIT_PLAY));
    // The same disagreement is still in place, so an unchecked box can only come from reading the
    // device again.
    ASSERT_GT(SimRaiseEvent(L"exactbitplay@dev", 2082, 0, 0), 0);
    Settle();
    EXPECT_FALSE(Checked(IDC_EXACTBIT_PLAY)) << "2082 reads the device's state again";
    Close();
}

TEST_F(ExactbitPage, WithoutAnEndpointTheNoteExplainsTheDeviceWideSwitch)
{
    struct Case {
        const char* name;
        bool endpoint;
        bool deviceNote;
    } cases[] = {{"device only", false, true}, {"with endpoint", true, false}};
    CString deviceNote;
    deviceNote.LoadString(IDS_EXACTBIT_DEVICE);
    for (const Case& c : cases) {
        SimReset();
        Device(kDevice, L"dev", c.endpoint ? L"spk" : nullptr);
        {
            CPPExactbit page;
            page.Construct(IDD_PP_EXACTBIT, 0);
            ASSERT_EQ(1, page.Init(m_device, m_endpoint)) << c.name;
            ASSERT_NE(nullptr, Show(page));
            // The two truth values are compared: with an endpoint the test asks just that the note
            // differs from the device-wide text, not what it says.
            EXPECT_EQ(c.deviceNote, Text(IDC_EXACTBIT_NOTE) == deviceNote.GetString()) << c.name;
            Close();
        }
        // The page is destroyed by now, so nothing uses the pointers any more. They are cleared
        // because the next round's Device call fills them again and may leave the endpoint null.
        if (m_endpoint)
            m_endpoint->Release();
        m_device->Release();
        m_device = m_endpoint = nullptr;
    }
}

// The device's event refreshes the page on the server's thread, from the resources the page
// was built from even when the module's have changed since (a change of language).
TEST_F(ExactbitPage, TheEventRefreshesTheNoteFromThePagesOwnResources)
{
    Device(kDevice, L"dev", nullptr);
    CPPExactbit page;
    page.Construct(IDD_PP_EXACTBIT, 0);
    ASSERT_EQ(1, page.Init(m_device, m_endpoint));
    ASSERT_NE(nullptr, Show(page));
    CString note;
    note.LoadString(IDS_EXACTBIT_DEVICE);
    SetDlgItemTextW(m_page, IDC_EXACTBIT_NOTE, L"");

    {
        CResourceScope noStrings(GetModuleHandleW(nullptr));  // the tests' program holds no strings
        SimSetValue(L"exactbitplay@dev", L"on", L"1");
        Settle();
    }
    EXPECT_TRUE(Checked(IDC_EXACTBIT_PLAY)) << "the event was taken";
    EXPECT_EQ(std::wstring(note.GetString()), Text(IDC_EXACTBIT_NOTE));
    Close();
}

TEST_F(ExactbitPage, FailuresLeaveThePageWithoutTheSwitch)
{
    // No bit-matched playback on this device: no page.
    Device(L"device dev\nendpoint spk device=dev\n");
    {
        CPPExactbit page;
        page.Construct(IDD_PP_EXACTBIT, 0);
        EXPECT_EQ(0, page.Init(m_device, m_endpoint));
    }

    SimReset();
    // The first scenario's references are given up before Device overwrites the pointers.
    m_device->Release();
    m_endpoint->Release();
    Device(kDevice);
    {
        // The state cannot be read: the box is disabled.
        CPPExactbit page;
        page.Construct(IDD_PP_EXACTBIT, 0);
        ASSERT_EQ(1, page.Init(m_device, m_endpoint));
        // Injected after Init, so the page exists and the failure meets the read made while the
        // window is set up. The count of -1 keeps it failing until SimClearFaults.
        SimInjectFailure(L"exactbitplay@dev", 5, E_FAIL, -1);
        ASSERT_NE(nullptr, Show(page));
        EXPECT_FALSE(IsWindowEnabled(Control(IDC_EXACTBIT_PLAY)));
        Close();
        SimClearFaults();
    }
    {
        // No events to be had (cookie 0): the box keeps its template state and is not
        // filled from the device.
        SimSetValue(L"exactbitplay@dev", L"on", L"1");
        // Lets the event of this change pass before there is a page that could react to it.
        Settle();
        CPPExactbit page;
        page.Construct(IDD_PP_EXACTBIT, 0);
        ASSERT_EQ(1, page.Init(m_device, m_endpoint));
        // The registration reports S_OK, so the result code alone does not tell that events are
        // missing; the cookie does.
        SimInjectFailure(L"notify@exactbitplay@dev", 3, S_OK, 1);
        ASSERT_NE(nullptr, Show(page));
        // The device is on here, so a box filled from it would be checked.
        EXPECT_FALSE(Checked(IDC_EXACTBIT_PLAY));
        Close();
    }
}

TEST_F(ExactbitPage, UncheckingSwitchesOffAndARefusedSwitchKeepsTheUsersChoice)
{
    Device(L"device dev\nendpoint spk device=dev\nfeature dev exactbitplay on=1\n");
    CPPExactbit page;
    page.Construct(IDD_PP_EXACTBIT, 0);
    ASSERT_EQ(1, page.Init(m_device, m_endpoint));
    ASSERT_NE(nullptr, Show(page));
    HWND box = Control(IDC_EXACTBIT_PLAY);
    ASSERT_TRUE(Checked(box));

    SendMessageW(box, BM_CLICK, 0, 0);
    // Slot 4 is the call that switches off; slot 3, refused further down, switches on.
    EXPECT_EQ(1, SimCallCount(L"exactbitplay@dev", 4)) << "unchecking disables";
    EXPECT_EQ(L"0", ValueOf(L"exactbitplay@dev", L"on"));
    Settle();
    EXPECT_FALSE(Checked(box));

    // The device refuses: no message, no event, and the box stays as the user left it.
    SimInjectFailure(L"exactbitplay@dev", 3, E_FAIL, 1);
    EXPECT_EQ(L"", WithMessageBox([&] { SendMessageW(box, BM_CLICK, 0, 0); }));
    Settle();
    EXPECT_EQ(L"0", ValueOf(L"exactbitplay@dev", L"on"));
    // Box and device now disagree on purpose: the device is still at 0.
    EXPECT_TRUE(Checked(box));
    Close();
}

TEST_F(ExactbitPage, APageShownTwiceUnadvisesBothSinksWhenItGoes)
{
    Device(kDevice);
    {
        CPPExactbit page;
        page.Construct(IDD_PP_EXACTBIT, 0);
        ASSERT_EQ(1, page.Init(m_device, m_endpoint));
        // One page object gets two windows in turn, and each window registers a sink of its own.
        for (int shown = 1; shown <= 2; ++shown) {
            ASSERT_NE(nullptr, Show(page));
            Close();
        }
        EXPECT_EQ(2, SimCallCount(L"notify@exactbitplay@dev", 3)) << "each window advised";
    }
    Settle();
    // Counted outside the block, when the page's destructor has run as well, so sinks released at
    // either point are included.
    EXPECT_EQ(2, SimCallCount(L"notify@exactbitplay@dev", 5)) << "both cookies were unadvised";
    EXPECT_EQ(0, SimLiveSinks());
}

TEST_F(ExactbitPage, CallbackWithoutContextFails)
{
    // The context is the page to refresh. With none the callback must give up before it touches
    // anything, so no device is loaded here.
    EXPECT_EQ(E_FAIL, CPPExactbit::OnDeviceEvent(2082, 0, 0, nullptr));
}

} // namespace
