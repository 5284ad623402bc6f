// The headphone page on the simulated device.
#include "PageHarness.h"

#include <string>

#include "host/PageRegistry.h"
#include "host/QuennetApp.h"
#include "host/SettingsPPS.h"
#include "host/pagehost.h"
#include "pages/PPHP.h"
#include "resources/resource.h"

namespace {

// The endpoint "spk" with headphone settings and a speaker list as the case gives them (NULL:
// none), and its Windows device format.
std::wstring Scenario(const wchar_t* headphone, const wchar_t* speakers, const wchar_t* more = L"")
{
    // Leaving out a feature line means that the endpoint lacks the feature, which differs from a
    // feature with nothing usable in it. The further text is appended unchanged and must end its
    // own lines.
    std::wstring text = L"device dev\nendpoint spk device=dev\n";
    if (headphone)
        text += std::wstring(L"feature spk headphone ") + headphone + L"\n";
    if (speakers)
        text += std::wstring(L"feature spk speakersex ") + speakers + L"\n";
    return text + more;
}

// Two channels with mask 0x3 is stereo, index 0 of the list below. It is the mode the page returns
// to when headphones are switched off.
const wchar_t kStereoFormat[] = L"endpoint {sim}.spk\nproperty {sim}.spk deviceformat channels=2 mask=0x3\n";
// Sorted: "2/2.1 Speakers" and "Headphones"; current: the device's index 0 (stereo).
const wchar_t kListWithHeadphones[] = L"mode0=stereo mode1=headphones current=0";

using HeadphonePage = PageTest;

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(HeadphonePage, ExistsWithAReadableSettingOrAHiddenListAndLaysItselfOut)
{
    enum : int { Hidden, Disabled, Shown };
    struct Case {
        const char* name;
        const wchar_t* headphone;  // keys of the headphone settings, NULL: none
        int unreadable;            // id of a setting whose read fails, 0: none
        const wchar_t* speakers;   // keys of the speaker list, NULL: none
        int noShow;                // -1: no value
        bool switchOffered;        // PPCustomise(0x4, 2204, ...) before the window exists
        int init;
        // The window: the static, the two settings, the switch (Shown = shown and enabled).
        int place, setting1, setting2, speakerSwitch;
        bool switchChecked, switchInPlace;
    } cases[] = {
        {"two settings, list shown", L"ids=1,2 setting1=1", 0, kListWithHeadphones, -1, true, 1,
         Shown, Shown, Shown, Hidden, false, false},
        {"setting 1 unreadable: disabled", L"ids=1,2", 1, nullptr, -1, true, 1, Shown, Disabled, Shown, Hidden, false,
         false},
        {"setting 2 unreadable: hidden", L"ids=1,2", 2, nullptr, -1, true, 1, Shown, Shown, Hidden, Hidden, false,
         false},
        {"only settings of other ids", L"ids=3,4", 0, nullptr, -1, true, 1, Hidden, Hidden, Hidden, Hidden, false, true},
        {"only the headphone switch", L"ids=1", 1, L"mode0=stereo mode1=headphones current=1", 1, true, 1, Hidden,
         Hidden, Hidden, Shown, true, true},
        {"the switch, headphones not current", L"ids=1", 1, kListWithHeadphones, 1, true, 1, Hidden, Hidden, Hidden,
         Shown, false, true},
        {"nothing to show with the list shown", L"ids=1", 1, kListWithHeadphones, -1, true, 0, 0, 0, 0, 0, false,
         false},
        {"no headphone settings at all", nullptr, 0, kListWithHeadphones, 1, true, 0, 0, 0, 0, 0, false, false},
        {"a hidden list without headphones", L"ids=1,2", 0, L"mode0=stereo", 1, true, 1, Shown, Shown, Shown, Hidden,
         false, false},
        {"a list longer than any device's is none", L"ids=1,2", 0, L"mode0=stereo mode1=headphones count=0x10000000",
         1, true, 1, Shown, Shown, Shown, Hidden, false, false},
        {"the switch taken away", L"ids=1,2", 0, kListWithHeadphones, 1, false, 1, Shown, Shown, Shown, Hidden, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SimReset());
        ASSERT_TRUE(CaSimReset());
        ReleaseHost();
        Device(Scenario(c.headphone, c.speakers).c_str());
        CoreAudio(kStereoFormat);
        CSimNoShow noShow(c.noShow);
        if (c.unreadable) {
            ASSERT_TRUE(SimInjectFault(L"headphone@spk", 5, SIM_FAULT_RESULT, E_FAIL, -1, c.unreadable));
        }
        CPPHP page;
        page.Construct(IDD_PP_HEADPHONES, 0);
        ASSERT_EQ(c.init, page.Init(m_device, m_endpoint));
        if (!c.init)
            continue;
        if (!c.switchOffered) {
            EXPECT_EQ(1, page.Customise(IDC_HP_SPEAKER_SWITCH, 0)) << "the page keeps its settings";
        }
        ASSERT_NE(nullptr, Show(page));
        const int ids[] = {IDC_HP_PLACE, IDC_HP_SETTING1, IDC_HP_SETTING2, IDC_HP_SPEAKER_SWITCH};
        const int expected[] = {c.place, c.setting1, c.setting2, c.speakerSwitch};
        for (int i = 0; i < 4; ++i) {
            int state = !Visible(ids[i]) ? Hidden : Enabled(ids[i]) ? Shown : Disabled;
            EXPECT_EQ(expected[i], state) << "control " << ids[i];
        }
        EXPECT_EQ(c.switchChecked, Checked(IDC_HP_SPEAKER_SWITCH));
        RECT place = Rect(IDC_HP_PLACE);
        place.bottom += 2;
        EXPECT_EQ(c.switchInPlace, SameRect(place, Rect(IDC_HP_SPEAKER_SWITCH)))
            << "the switch in the static's place, 2 pixels higher";
        Close();
        SimClearFaults();
    }
}

TEST_F(HeadphonePage, ClicksReachTheDeviceAndItsEventsRefreshTheBoxes)
{
    Device(Scenario(L"ids=1,2 setting1=0 setting2=0", kListWithHeadphones).c_str());
    CoreAudio(kStereoFormat);
    // With the speaker list hidden the page offers the headphone switch, which the rest of the
    // test needs.
    CSimNoShow noShow(1);
    CPPHP page;
    page.Construct(IDD_PP_HEADPHONES, 0);
    ASSERT_EQ(1, page.Init(m_device, m_endpoint));
    ASSERT_NE(nullptr, Show(page));
    EXPECT_FALSE(Checked(IDC_HP_SETTING1));
    EXPECT_FALSE(Checked(IDC_HP_SPEAKER_SWITCH));

    Click(IDC_HP_SETTING1);
    EXPECT_EQ(L"1", ValueOf(L"headphone@spk", L"setting1")) << "the click reached the device";

    // The device changes by itself; 2049 and 2059 come from the server's thread.
    SimSetValue(L"headphone@spk", L"setting2", L"1");
    // Index 1 is the headphone mode, so the switch has to become checked.
    SimSetValue(L"speakersex@spk", L"current", L"1");
    Settle();
    EXPECT_NE(0u, SimServerThreadId());
    // The events came from another thread, so the boxes checked below were refreshed across
    // threads.
    EXPECT_NE(GetCurrentThreadId(), SimServerThreadId());
    EXPECT_TRUE(Checked(IDC_HP_SETTING2)) << "2049";
    EXPECT_TRUE(Checked(IDC_HP_SPEAKER_SWITCH)) << "2059";

    // Switching headphones off returns to the speaker mode of the device format.
    Click(IDC_HP_SPEAKER_SWITCH);
    Settle();
    // The device format is stereo, and stereo is index 0 of this list.
    EXPECT_EQ(L"0", ValueOf(L"speakersex@spk", L"current"));
    EXPECT_FALSE(Checked(IDC_HP_SPEAKER_SWITCH));

    // Taken away at run time: the next 2059 hides the switch.
    EXPECT_EQ(1, page.Customise(IDC_HP_SPEAKER_SWITCH, 0));
    // Customise records the choice; the window follows at the next refresh, so the raised event
    // below is needed.
    EXPECT_TRUE(Visible(IDC_HP_SPEAKER_SWITCH)) << "not before the next refresh";
    ASSERT_GT(SimRaiseEvent(L"speakersex@spk", 2059, 0, 0), 0);
    Settle();
    EXPECT_FALSE(Visible(IDC_HP_SPEAKER_SWITCH));

    EXPECT_EQ(0, page.Customise(IDC_HP_SETTING1, 0)) << "only the switch is customised";
    EXPECT_EQ(E_FAIL, CPPHP::OnDeviceEvent(2049, 0, 0, nullptr));
    EXPECT_FALSE(page.Restore(1, 2));
    Close();
}

TEST_F(HeadphonePage, CustomiseRemovesAPageWithNothingElseToShowThroughTheRegistry)
{
    // The HDMI feature gives the sheet a second page, so one remains when the headphone page
    // leaves.
    Device(Scenario(L"ids=1", kListWithHeadphones, L"feature dev hdmi out0.mode=0\n").c_str());
    CoreAudio(kStereoFormat);
    CSimNoShow noShow(1);
    // Setting 1 is the sole setting and cannot be read, which leaves the switch as the page's
    // content. It must be in place before PPInit builds the pages.
    SimInjectFault(L"headphone@spk", 5, SIM_FAULT_RESULT, E_FAIL, -1, 1);
    ASSERT_TRUE(PPInit(nullptr, m_device, m_endpoint, 0x4 | 0x200));
    ASSERT_NE(nullptr, pages::PageOf(0x4)) << "the headphone switch is the page's content";
    EXPECT_FALSE(PPRestore(0x4, 1, 2)) << "the page has nothing to restore";

    // The result 0 means that the page is gone, unlike the 1 for a page that still has settings to
    // show.
    EXPECT_EQ(0, PPCustomise(0x4, IDC_HP_SPEAKER_SWITCH, 0)) << "beside the HDMI page it leaves";
    EXPECT_EQ(nullptr, pages::PageOf(0x4));
    // The registry no longer knows the page, and the sheet has dropped it too: two pages became
    // one.
    EXPECT_EQ(1, theApp.m_pSheet->GetPageCount());

    PPUnInit();
    // The test deletes the sheet itself, after PPUnInit, and clears the global pointer so that
    // later tests do not find a dead sheet.
    delete theApp.m_pSheet;
    theApp.m_pSheet = nullptr;
}

} // namespace
