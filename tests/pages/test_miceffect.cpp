// The microphone effects page in real windows on the simulated device: its target on both
// paths, the sub-pages it lays out below its controls, the presets and the device's events,
// Core Audio's endpoint changes, the link, Restore, and what is left after PPUnInit.
#include "PageHarness.h"
#include "EngineLog.h"

#include <cwchar>
#include <string>
#include <vector>

#include "host/QuennetApp.h"
#include "host/RegApi.h"
#include "host/SettingsPPS.h"
#include "host/UILanguage.h"
#include "host/pagehost.h"
#include "pages/PPMicEffect.h"
#include "resources/resource.h"
#include "sim/EngineSim.h"
#include "sim/LibrarySim.h"

namespace {

// A PCI card with the host's render endpoint, a capture endpoint without effects, the
// microphone "cap" (its effects come with each case) and a microphone of other hardware
// that carries the silencer, which the page never takes.
const wchar_t kCard[] =
    L"device dev bus=1 vendor=0x1102 product=0x11 subsys=0x2B playback=\"Speakers\"\n"
    L"endpoint spk device=dev\n"
    L"endpoint plain device=dev flow=capture\n"
    L"endpoint cap device=dev flow=capture\n"
    L"device other bus=1 vendor=0x10EC product=0x22 subsys=0x2B\n"
    L"endpoint othercap device=other flow=capture\n"
    L"feature othercap silencer on=1\n";
// The same card on the device path: its microphone product "mic" (effects with each case),
// a product with a playback side, and the other hardware's microphone.
const wchar_t kCardProducts[] =
    L"device dev bus=1 vendor=0x1102 product=0x11 subsys=0x2B playback=\"Speakers\"\n"
    L"device both bus=1 vendor=0x1102 product=0x11 subsys=0x2B playback=\"Line\" recording=\"Line In\"\n"
    L"feature both silencer on=1\n"
    L"device mic bus=1 vendor=0x1102 product=0x11 subsys=0x2B playback=\"\" recording=\"Mic In\"\n"
    L"device othermic bus=1 vendor=0x10EC product=0x22 subsys=0x2B playback=\"\" recording=\"Mic In\"\n"
    L"feature othermic silencer on=1\n";

// The link is shown when the microphone has a feature list that lacks this id. An empty list or
// one with another id shows it; a list with this id, or no list at all, hides it.
const wchar_t kLinkFeatureId[] = L"{066BD078-5AA8-4261-9BF9-97878CA7C801}";
const wchar_t kEngineKey[] = L"SOFTWARE\\Norvane Labs\\Norvane Rerouta Engine";

// Builds one scenario line for each entry, all on the same node: node cap with "silencer on=0"
// gives "feature cap silencer on=0". An entry that starts with "feature supported=" gives the node
// its feature list. An empty vector gives an empty text.
std::wstring Features(const wchar_t* node, const std::vector<std::wstring>& lines)
{
    std::wstring text;
    for (const std::wstring& line : lines)
        text += L"feature " + std::wstring(node) + L" " + line + L"\n";
    return text;
}

// The helpers build the card, open the page and measure its windows. Every test has its page as a
// local object, so the page is destroyed before TearDown counts what is left.
class MicEffectPage : public PageTest {
protected:
    void TearDown() override
    {
        // The base class goes first, so that the counts below are taken after its own clean-up.
        // They belong to the class and the simulators, not to one page object, and have to be back
        // at zero for the next test.
        PageTest::TearDown();
        EXPECT_EQ(0, CPPMicEffect::PresetRecordsHeld()) << "every preset record was freed, once";
        EXPECT_EQ(0, CaSimNotificationClients()) << "the page unregistered its endpoint notifications";
        EXPECT_EQ(0, SimEndpointHandles()) << "the sub-pages closed the endpoint library's handles";
        EXPECT_EQ(0, SimEndpointCallbacks()) << "the sub-pages unregistered their callbacks";
    }

    // The card with the microphone's features; the host gives its endpoint, or only its
    // device.
    void Card(const std::wstring& micFeatures, bool hostEndpoint = true)
    {
        // The node in micFeatures has to match the card chosen here: "cap" exists only in kCard,
        // "mic" only in kCardProducts. Without a host endpoint the page searches the products
        // instead of the endpoints.
        if (hostEndpoint)
            Device((kCard + micFeatures).c_str(), L"dev", L"spk");
        else
            Device((kCardProducts + micFeatures).c_str(), L"dev", nullptr);
    }

    HWND ShowPage(CPPMicEffect& page)
    {
        // Init has to find the target before a window is made, because the controls shown and the
        // sub-pages depend on what it found. A failure is only recorded here; callers test the
        // returned window.
        EXPECT_TRUE(page.Init(m_device, m_endpoint));
        return Show(page);
    }

    // The sub-page window of the page that holds the control, NULL when there is none.
    HWND SubPage(int controlId) const
    {
        // Only direct children of the page are visited. A sub-page is such a child of the system's
        // dialog class #32770, and it is told from the others by a control that its own kind has.
        for (HWND child = GetWindow(m_page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            // A class name too long for the buffer is cut off and still terminated, so it cannot
            // be mistaken for the six characters of #32770.
            wchar_t cls[16] = {};
            GetClassNameW(child, cls, 16);
            if (wcscmp(cls, L"#32770") == 0 && GetDlgItem(child, controlId))
                return child;
        }
        return nullptr;
    }
    int SubPageCount() const
    {
        int count = 0;
        for (HWND child = GetWindow(m_page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            wchar_t cls[16] = {};
            GetClassNameW(child, cls, 16);
            // The && yields 0 or 1, so a visible sub-page adds exactly one. Hidden sub-pages do
            // not count here, although SubPage finds them.
            count += wcscmp(cls, L"#32770") == 0 && IsWindowVisible(child);
        }
        return count;
    }
    RECT WindowRect(HWND window) const
    {
        RECT rect = {};
        GetWindowRect(window, &rect);
        // A RECT is two POINTs in memory, which is why both corners can be mapped in one call. The
        // null source window stands for screen coordinates, which GetWindowRect returns.
        MapWindowPoints(nullptr, m_page, reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }
    // The silencer's place in the page's template, in client coordinates.
    RECT SilencerHome() const
    {
        // These are dialog units, which MapDialogRect turns into pixels by the page's font. The
        // numbers must agree with the template. They give the original place even after the page
        // has moved the control, which its present rectangle could not.
        RECT rect = {16, 102, 16 + 220, 102 + 12};
        MapDialogRect(m_page, &rect);
        return rect;
    }
    // What the user sees of the page lies inside it, and no part of it on another: each
    // visible control of the page and each visible sub-page as a whole, in the page's client
    // coordinates (the placeholder of the link shows nothing, and the link takes its place).
    void ExpectNothingOverlaps() const
    {
        struct Part {
            std::string name;
            RECT rect;
        };
        // The visible parts are collected first and compared afterwards, so each pair is checked
        // once and a message can name both of its parts.
        std::vector<Part> parts;
        for (HWND child = GetWindow(m_page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            const int id = GetDlgCtrlID(child);
            if (!IsWindowVisible(child) || id == IDC_MICFX_LINK_PLACE)
                continue;
            wchar_t cls[32] = {};
            GetClassNameW(child, cls, 32);
            std::string name = wcscmp(cls, L"#32770") == 0 ? "sub-page" : "control";
            // The reverb's switch tells the two kinds of sub-page apart. The name only serves the
            // failure message.
            if (wcscmp(cls, L"#32770") == 0)
                name += GetDlgItem(child, IDC_AMBRIX_ON) ? " (reverb)" : " (test)";
            else
                name += " " + std::to_string(id);
            parts.push_back({name, WindowRect(child)});
        }
        RECT page = {0, 0, 250, 236};  // the page's template
        MapDialogRect(m_page, &page);
        for (size_t i = 0; i < parts.size(); ++i) {
            const RECT& r = parts[i].rect;
            // Touching the border is allowed: a rectangle's right and bottom lie one past its last
            // pixel, so a part may reach exactly to the page's own right and bottom.
            EXPECT_TRUE(r.left >= page.left && r.top >= page.top && r.right <= page.right && r.bottom <= page.bottom)
                << parts[i].name << " lies outside the page: " << r.left << "," << r.top << "-" << r.right << ","
                << r.bottom;
            for (size_t j = i + 1; j < parts.size(); ++j) {
                RECT both = {};
                // IntersectRect answers FALSE when the common area is empty. Parts that only share
                // an edge, such as one that ends at 20 and one that starts at 20, do not overlap.
                EXPECT_FALSE(IntersectRect(&both, &r, &parts[j].rect))
                    << parts[i].name << " and " << parts[j].name << " overlap at " << both.left << "," << both.top
                    << "-" << both.right << "," << both.bottom;
            }
        }
    }
    int ComboText(std::wstring* text) const
    {
        // The window text of the combo box is the text of its edit field, so it can be read even
        // when no item of the list is selected.
        wchar_t buffer[128] = {};
        int length = GetWindowTextW(Control(IDC_MICFX_PRESETS), buffer, 128);
        *text = buffer;
        return length;
    }
};

// One table for the whole layout: the microphone's features decide which controls are shown,
// whether the silencer moves, and which sub-pages appear where. The expected places are computed
// from the page's real controls, so they hold for any dialog font.
TEST_F(MicEffectPage, EachConfigurationShowsItsControlsAndLaysTheSubPagesOut)
{
    // Where a sub-page starts: at the top of a control of the template, 14 pixels above
    // the silencer's place once the silencer has moved up into the link's, or 80 pixels
    // below the reverb's top.
    enum Place { kNone, kAtVoiceCaption, kAtNote, kAtAnchor1, kAboveSilencer, kBelowReverb };
    const struct {
        const char* name;
        std::wstring features;
        bool hostEndpoint;
        // Each control stands for one kind of test sub-page: the volume for the test over the
        // loop-back, the microphone list for the test over Core Audio when there is an endpoint
        // but no loop-back, and the input level for the winmm test when there is neither.
        int testControl;     // a control of the test sub-page expected
        Place reverb, test;
        // The presets need both the voxmorph feature and a pitch shift that is on. Without pitch
        // shift the whole voice group is hidden, and its states are then not compared.
        bool voiceShown, voiceEnabled, presetsEnabled, voiceChecked;
        // The silencer can be shown without being enabled: beside the link it stays visible even
        // if the microphone has none. It moves only when the microphone has a silencer and there
        // is no link whose place it would take.
        bool silencerShown, silencerEnabled, silencerChecked, silencerMoved;
        // In every row the note goes with the silencer: both are shown or neither is.
        bool noteShown, linkShown;
    } cases[] = {
        {"loop-back pitch shift with an endpoint",
         Features(L"cap", {L"efxloopback offers=pitchshift", L"pitchshift on=1", L"voxmorph presets=Robot,Echo",
                           L"silencer on=0", L"feature supported="}),
         true, IDC_MICTEST_VOLUME, kNone, kAtAnchor1,
         true, true, true, true, true, true, false, false, true, true},
        {"pitch shift without presets",
         Features(L"cap", {L"efxloopback offers=silencer", L"pitchshift on=0", L"silencer on=1"}),
         true, IDC_MICTEST_VOLUME, kNone, kAboveSilencer,
         true, true, false, false, true, true, true, true, true, false},
        {"pitch shift without presets beside the link",
         Features(L"cap", {L"pitchshift on=1", L"silencer on=0", L"feature supported="}),
         true, IDC_MICTEST_MICROPHONE, kNone, kAtAnchor1,
         true, true, false, true, true, true, false, false, true, true},
        {"the voice effect alone: the test in the note's place",
         Features(L"cap", {L"efxloopback offers=pitchshift", L"pitchshift on=1", L"voxmorph presets=Robot",
                           std::wstring(L"feature supported=") + kLinkFeatureId}),
         true, IDC_MICTEST_VOLUME, kNone, kAtNote,
         true, true, true, true, false, false, false, false, false, false},
        {"no pitch shift, the reverb on its caption",
         Features(L"cap", {L"efxloopback offers=micreverb", L"micreverb", L"ambrixenv on=1 min=0 max=10 value=5"}),
         true, IDC_MICTEST_VOLUME, kAtVoiceCaption, kBelowReverb,
         false, false, false, false, false, false, false, false, false, false},
        {"no pitch shift, the reverb below the moved silencer",
         Features(L"cap", {L"efxloopback offers=micreverb", L"micreverb", L"ambrixenv on=1 min=0 max=10 value=5",
                           L"silencer on=1"}),
         true, IDC_MICTEST_VOLUME, kAboveSilencer, kBelowReverb,
         false, false, false, false, true, true, true, true, true, false},
        {"no pitch shift, the reverb below the silencer beside the link",
         Features(L"cap", {L"efxloopback offers=micreverb", L"micreverb", L"ambrixenv on=0 min=0 max=10 value=5",
                           L"silencer on=0", L"feature supported="}),
         true, IDC_MICTEST_VOLUME, kAtAnchor1, kBelowReverb,
         false, false, false, false, true, true, false, false, true, true},
        {"a reverb whose state cannot be read still has the test below it",
         Features(L"cap", {L"efxloopback offers=micreverb", L"micreverb", L"ambrixenv", L"silencer on=1"}),
         true, IDC_MICTEST_VOLUME, kAboveSilencer, kBelowReverb,
         false, false, false, false, true, true, true, true, true, false},
        {"no silencer beside the link",
         Features(L"cap", {L"efxloopback offers=pitchshift", L"pitchshift on=1", L"voxmorph presets=Robot",
                           L"feature supported={00000000-0000-0000-0000-000000000001}"}),
         true, IDC_MICTEST_VOLUME, kNone, kAtAnchor1,
         true, true, true, true, true, false, false, false, true, true},
        {"silencer without link on the device path, with the reverb",
         Features(L"mic", {L"efxloopback offers=silencer,micreverb", L"silencer on=1", L"pitchshift on=1",
                           L"voxmorph presets=Robot", L"micreverb", L"ambrixenv on=0 min=0 max=10 value=5",
                           std::wstring(L"feature supported=") + kLinkFeatureId}),
         false, IDC_MICTEST_VOLUME, kAboveSilencer, kBelowReverb,
         true, true, true, true, true, true, true, true, true, false},
        {"no loop-back with an endpoint: the test over Core Audio",
         Features(L"cap", {L"silencer on=1", L"pitchshift on=0", L"voxmorph presets=Robot",
                           std::wstring(L"feature supported=") + kLinkFeatureId}),
         true, IDC_MICTEST_MICROPHONE, kNone, kAboveSilencer,
         true, true, false, false, true, true, true, true, true, false},
        {"no loop-back on the device path: the test over winmm, below the silencer beside the link",
         Features(L"mic", {L"silencer on=0", L"feature supported="}),
         false, IDC_MICTEST_INPUT1_LEVEL, kNone, kAtAnchor1,
         false, false, false, false, true, true, false, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Card(c.features, c.hostEndpoint);
        {
            // The inner block ends the page's life before the live objects are counted below. A
            // page still alive there could hold device objects and spoil the count.
            CPPMicEffect page;
            page.Construct(IDD_PP_MIC_EFFECT, 0);
            // A failed ASSERT leaves the whole test, not just this row, because what follows needs
            // the window.
            ASSERT_NE(nullptr, ShowPage(page));

            EXPECT_EQ(c.voiceShown, Visible(IDC_MICFX_VOICE_CAPTION));
            EXPECT_EQ(c.voiceShown, Visible(IDC_MICFX_PITCHSHIFT));
            EXPECT_EQ(c.voiceShown, Visible(IDC_MICFX_PRESETS));
            // The states of hidden controls are left out on purpose, since the user cannot see
            // them.
            if (c.voiceShown) {
                EXPECT_EQ(c.voiceEnabled, Enabled(IDC_MICFX_PITCHSHIFT));
                EXPECT_EQ(c.presetsEnabled, Enabled(IDC_MICFX_PRESETS));
                EXPECT_EQ(c.voiceChecked, Checked(IDC_MICFX_PITCHSHIFT));
            }
            EXPECT_EQ(c.silencerShown, Visible(IDC_MICFX_SILENCER));
            if (c.silencerShown) {
                EXPECT_EQ(c.silencerEnabled, Enabled(IDC_MICFX_SILENCER));
                EXPECT_EQ(c.silencerChecked, Checked(IDC_MICFX_SILENCER));
            }
            // The link's placeholder is measured even when there is no link, because it marks
            // where the silencer goes in that case.
            RECT silencer = Rect(IDC_MICFX_SILENCER), place = Rect(IDC_MICFX_LINK_PLACE), home = SilencerHome();
            if (c.silencerMoved) {
                EXPECT_EQ(place.left, silencer.left);
                EXPECT_EQ(place.top, silencer.top);
            } else {
                EXPECT_EQ(home.top, silencer.top) << "the silencer stays where the template puts it";
            }
            EXPECT_EQ(c.noteShown, Visible(IDC_MICFX_NOTE));
            // The note is made of two string resources put together. Its text is compared in every
            // row, also where the note is hidden.
            EXPECT_EQ(StringOf(IDS_MICFX_NOTE1) + StringOf(IDS_MICFX_NOTE2), Text(IDC_MICFX_NOTE));
            // The link's window need not exist when no link is due, so its existence is tested
            // before its visibility.
            EXPECT_EQ(c.linkShown, Control(IDC_MICFX_LINK) != nullptr && Visible(IDC_MICFX_LINK));
            if (c.linkShown) {
                EXPECT_EQ(StringOf(IDS_MICFX_LINK), Text(IDC_MICFX_LINK));
                RECT link = Rect(IDC_MICFX_LINK);
                EXPECT_EQ(place.top, link.top) << "the link takes its placeholder's place";
                EXPECT_EQ(place.left, link.left);
            }

            HWND reverb = SubPage(IDC_AMBRIX_ON);
            // The function captures by reference and measures when it is called, after the page
            // has laid itself out. It needs the reverb's window found above, because the test
            // sub-page may hang below it.
            auto expectedTop = [&](Place where) {
                switch (where) {
                case kAtVoiceCaption: return Rect(IDC_MICFX_VOICE_CAPTION).top;
                case kAtNote: return Rect(IDC_MICFX_NOTE).top;
                case kAtAnchor1: return Rect(IDC_MICFX_ANCHOR1).top;
                // The 14 here and the 80 below are pixels, so they are applied after the
                // template's units have been converted. The silencer's template place is used, not
                // its present one, because the silencer has moved in these rows.
                case kAboveSilencer: return home.top - 14;
                // Without a reverb window there is nothing to measure from. The -1 then makes the
                // comparison fail, as no expected place has that value.
                case kBelowReverb: return reverb ? WindowRect(reverb).top + 80 : LONG(-1);
                default: return LONG(-1);
                }
            };
            EXPECT_EQ(c.reverb != kNone, reverb != nullptr);
            if (reverb) {
                EXPECT_TRUE(IsWindowVisible(reverb));
                EXPECT_EQ(0, WindowRect(reverb).left);
                EXPECT_EQ(expectedTop(c.reverb), WindowRect(reverb).top);
            }
            HWND test = SubPage(c.testControl);
            ASSERT_NE(nullptr, test) << "the microphone test sub-page";
            EXPECT_TRUE(IsWindowVisible(test));
            EXPECT_EQ(0, WindowRect(test).left);
            EXPECT_EQ(expectedTop(c.test), WindowRect(test).top);
            // The total catches a second window of either kind, which SubPage would not notice
            // because it stops at the first match.
            EXPECT_EQ(c.reverb != kNone ? 2 : 1, SubPageCount());
            ExpectNothingOverlaps();
            Close();
        }
        ReleaseHost();
        // Settle comes between releasing the host and the count, so that work still pending can
        // let go of its objects. Only then does a count of 0 show that nothing leaked, and the
        // simulator can be reset for the next row.
        Settle();
        ASSERT_EQ(0, SimLiveObjects());
        ASSERT_TRUE(SimReset());
    }
}

// Init accepts a microphone with the card's hardware ids that carries a silencer, a pitch shift or
// a complete reverb. The other microphones in the scenarios do have a silencer, but one has
// another vendor and one product has a playback side, so neither may be chosen.
TEST_F(MicEffectPage, TheTargetIsASiblingOfTheSameHardwareThatCarriesAnEffect)
{
    const struct {
        const char* name;
        std::wstring features;
        bool hostEndpoint;
        BOOL exists;
        // NULL where there is no silencer to click. Those rows check only the answer of Init and
        // open no window.
        const wchar_t* effectsOn;  // the node whose silencer the page's check switches
    } cases[] = {
        {"the capture endpoint's silencer", Features(L"cap", {L"silencer on=0"}), true, TRUE, L"cap"},
        {"its pitch shift", Features(L"cap", {L"pitchshift on=0", L"silencer on=0"}), true, TRUE, L"cap"},
        {"only the reverb", Features(L"cap", {L"efxloopback offers=micreverb", L"micreverb", L"ambrixenv on=0"}),
         true, TRUE, nullptr},
        {"the reverb without its state", Features(L"cap", {L"efxloopback offers=micreverb", L"micreverb"}), true,
         FALSE, nullptr},
        {"only other hardware's microphone", L"", true, FALSE, nullptr},
        {"the microphone product", Features(L"mic", {L"silencer on=0"}), false, TRUE, L"mic"},
        {"a product with a playback side is no microphone", L"", false, FALSE, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Card(c.features, c.hostEndpoint);
        {
            CPPMicEffect page;
            page.Construct(IDD_PP_MIC_EFFECT, 0);
            ASSERT_EQ(c.exists, page.Init(m_device, m_endpoint));
            if (c.effectsOn) {
                ASSERT_NE(nullptr, Show(page));
                // The silencer starts at 0 in each row that gets here, so one click must write 1,
                // and it must arrive at the named node and not at another microphone.
                Click(IDC_MICFX_SILENCER);
                std::wstring target = std::wstring(L"silencer@") + c.effectsOn;
                EXPECT_EQ(L"1", ValueOf(target.c_str(), L"on"));
                // The click wrote the device at once, but the page's check is compared only after
                // the device's event has had time to come back.
                Settle();
                EXPECT_TRUE(Checked(IDC_MICFX_SILENCER)) << "the device's event checks it";
                Close();
            }
        }
        ReleaseHost();
        Settle();
        ASSERT_EQ(0, SimLiveObjects());
        ASSERT_TRUE(SimReset());
    }
}

TEST_F(MicEffectPage, PresetsFollowTheDeviceAndTheCustomPresetSelectsNothing)
{
    // The display names in the module's language.
    const std::wstring names = L"lang" + std::to_wstring(GetActiveLanguage());
    // The current preset 1 is the one named <Custom>. Its display name in the list is "Own", so
    // the internal name and the shown name can be told apart below.
    Card(Features(L"cap", {L"pitchshift on=1", L"voxmorph presets=Robot,<Custom>,Echo current=1 " + names + L"=Robot,Own,Echo"}));
    CPPMicEffect page;
    page.Construct(IDD_PP_MIC_EFFECT, 0);
    ASSERT_NE(nullptr, ShowPage(page));
    EXPECT_EQ(L"1,0,0,1,0,0", ValueOf(L"voxmorph@cap", L"parameters"));
    EXPECT_EQ(std::to_wstring(GetActiveLanguage()), ValueOf(L"voxmorph@cap", L"language"));
    EXPECT_EQ((std::vector<std::wstring>{L"Robot", L"Own", L"Echo"}), Entries(IDC_MICFX_PRESETS));
    // One record is held for each list entry, the custom preset included.
    EXPECT_EQ(3, CPPMicEffect::PresetRecordsHeld());
    std::wstring text;
    ComboText(&text);
    // For the custom preset the field shows the page's own text, not the display name "Own" that
    // stands in the list.
    EXPECT_EQ(StringOf(IDS_MICFX_CUSTOM), text);
    EXPECT_EQ(CB_ERR, Selection(IDC_MICFX_PRESETS)) << "the custom preset is no item of the list";
    // The edit field is the combo box's first child window. It is read-only, so the page can show
    // a text that is no item while the user cannot type one.
    HWND edit = GetWindow(Control(IDC_MICFX_PRESETS), GW_CHILD);
    EXPECT_TRUE(GetWindowLongW(edit, GWL_STYLE) & ES_READONLY);

    // A choice goes to the device; its event selects the item.
    Choose(IDC_MICFX_PRESETS, 2);
    EXPECT_EQ(L"2", ValueOf(L"voxmorph@cap", L"current"));
    // The selection is cleared by hand first. When 2 is selected again after Settle, it can only
    // have come from the device's event, not from the user's choice.
    SendMessageW(Control(IDC_MICFX_PRESETS), CB_SETCURSEL, WPARAM(-1), 0);
    Settle();
    EXPECT_EQ(2, Selection(IDC_MICFX_PRESETS));

    // A new list is read again, and the records of the old one go.
    ASSERT_TRUE(SimSetValue(L"voxmorph@cap", L"presets", L"Robot,Echo"));
    ASSERT_TRUE(SimSetValue(L"voxmorph@cap", names.c_str(), L"Robot,Echo"));
    // List, display names and current preset are all changed before Settle, so that they fit
    // together when the checks are made: two entries, two names, and 0 for Robot.
    ASSERT_TRUE(SimSetValue(L"voxmorph@cap", L"current", L"0"));
    Settle();
    EXPECT_EQ((std::vector<std::wstring>{L"Robot", L"Echo"}), Entries(IDC_MICFX_PRESETS));
    EXPECT_EQ(0, Selection(IDC_MICFX_PRESETS));
    EXPECT_EQ(2, CPPMicEffect::PresetRecordsHeld());

    // The voice effect switched: its event enables the presets with it.
    Click(IDC_MICFX_PITCHSHIFT);
    // The device has the new value right after the click. The check and the presets are compared
    // only after Settle, because they follow the device's event.
    EXPECT_EQ(L"0", ValueOf(L"pitchshift@cap", L"on"));
    Settle();
    EXPECT_FALSE(Checked(IDC_MICFX_PITCHSHIFT));
    EXPECT_FALSE(Enabled(IDC_MICFX_PRESETS));
    Click(IDC_MICFX_PITCHSHIFT);
    Settle();
    EXPECT_TRUE(Enabled(IDC_MICFX_PRESETS));
    // Events of other kinds, or with codes the page does not know, change nothing.
    ASSERT_EQ(1, SimRaiseEvent(L"voxmorph@cap", 8198, 0x80000009, 0));
    ASSERT_EQ(1, SimRaiseEvent(L"pitchshift@cap", 2130, 0x80000009, 0));
    Settle();
    EXPECT_TRUE(Checked(IDC_MICFX_PITCHSHIFT));
    EXPECT_EQ(2u, Entries(IDC_MICFX_PRESETS).size());

    // Close comes while the page object is still alive, so the count that follows shows that the
    // end of the window frees the records, without waiting for the destructor.
    Close();
    EXPECT_EQ(0, CPPMicEffect::PresetRecordsHeld()) << "the window's end freed the records once";
}

TEST_F(MicEffectPage, APresetThatCannotBeReadLeavesTheSelectionAlone)
{
    // The current preset is the last item, 2. Had the page fallen back to the first item after a
    // failed read, the selection would visibly change to 0.
    Card(Features(L"cap", {L"pitchshift on=1", L"voxmorph presets=Robot,Echo,Choir current=2"}));
    CPPMicEffect page;
    page.Construct(IDD_PP_MIC_EFFECT, 0);
    ASSERT_NE(nullptr, ShowPage(page));
    ASSERT_EQ(2, Selection(IDC_MICFX_PRESETS));

    // The count of -1 makes the call fail every time, so it covers both events below until
    // SimClearFaults.
    ASSERT_TRUE(SimInjectFailure(L"voxmorph@cap", 8, E_FAIL, -1));
    // Code 0x80000003 reports a changed selection. As the current preset cannot be read, the page
    // keeps the item it had.
    ASSERT_EQ(1, SimRaiseEvent(L"voxmorph@cap", 8198, 0x80000003, 0));
    Settle();
    EXPECT_EQ(2, Selection(IDC_MICFX_PRESETS)) << "not the first item, whose name an empty one would match";
    // Code 0x80000001 reports a changed list, which the page fills again. The new list starts
    // without a selection, and the preset that would give it one still cannot be read, so CB_ERR
    // is right here, unlike after the first event.
    ASSERT_EQ(1, SimRaiseEvent(L"voxmorph@cap", 8198, 0x80000001, 0));
    Settle();
    EXPECT_EQ(3u, Entries(IDC_MICFX_PRESETS).size());
    EXPECT_EQ(CB_ERR, Selection(IDC_MICFX_PRESETS));
    SimClearFaults();
    Close();
}

// The page judges by the endpoint that changed whether its microphones may be affected. Where it
// cannot tell the direction, or the endpoint is gone, it searches again to be sure; a change of
// the default endpoint alone never makes it search in this table.
TEST_F(MicEffectPage, EndpointChangesOfMicrophonesMakeThePageLookAgain)
{
    Card(Features(L"cap", {L"efxloopback offers=pitchshift", L"pitchshift on=1", L"silencer on=0",
                           L"feature supported="}));
    // These endpoints stand beside those of the simulated card and belong to other hardware. The
    // form factors 9 and 2 mark endpoints that are no microphones, 4 marks one that is, and the
    // .mic and .spk endpoints have none.
    CoreAudio(L"endpoint {other}.hdmi\n"
              L"endpoint {other}.mic flow=capture\n"
              L"endpoint {other}.line flow=capture\n"
              L"endpoint {other}.headset flow=capture\n"
              L"endpoint {other}.spk\n"
              L"property {other}.hdmi formfactor value=9\n"
              L"property {other}.line formfactor value=2\n"
              L"property {other}.headset formfactor value=4\n");
    CPPMicEffect page;
    page.Construct(IDD_PP_MIC_EFFECT, 0);
    ASSERT_NE(nullptr, ShowPage(page));
    // One registration while the page is shown; each notification below therefore has to reach
    // exactly one client.
    ASSERT_EQ(1, CaSimNotificationClients());
    const struct {
        const char* name;
        int kind;
        const wchar_t* id;
        const wchar_t* refusedCall;  // a Core Audio call that fails for the endpoint, or NULL
        // A capture endpoint without a form factor is searched for, a render endpoint without one
        // is not. If the endpoint's flow cannot be asked the page searches, but if only its
        // properties cannot be read it does not.
        bool searches;
    } changes[] = {
        {"a render endpoint that is no microphone", CASIM_STATE_CHANGED, L"{other}.hdmi", nullptr, false},
        {"a capture endpoint", CASIM_DEVICE_ADDED, L"{other}.mic", nullptr, true},
        {"a capture endpoint that is no microphone", CASIM_DEVICE_ADDED, L"{other}.line", nullptr, false},
        {"a microphone", CASIM_STATE_CHANGED, L"{other}.headset", nullptr, true},
        {"a render endpoint without a form factor", CASIM_STATE_CHANGED, L"{other}.spk", nullptr, false},
        {"an endpoint whose flow cannot be asked", CASIM_STATE_CHANGED, L"{other}.spk", L"QueryInterface", true},
        {"an endpoint whose properties cannot be read", CASIM_STATE_CHANGED, L"{other}.mic", L"OpenPropertyStore",
         false},
        {"an endpoint that is gone", CASIM_DEVICE_REMOVED, L"{other}.gone", nullptr, true},
        {"the page's own microphone", CASIM_STATE_CHANGED, L"{sim}.cap", nullptr, true},
        {"the default endpoint", CASIM_DEFAULT_CHANGED, L"{sim}.spk", nullptr, false},
    };
    for (const auto& change : changes) {
        // The log is emptied for each row, so the count below holds only the searches caused by
        // this one change.
        SimClearCallLog();
        if (change.refusedCall) {
            // The fault is tied to the endpoint's id, so Core Audio calls for the other endpoints
            // still work.
            ASSERT_TRUE(CaSimInjectFailure(change.refusedCall, change.id, E_FAIL, -1));
        }
        ASSERT_EQ(1, CaSimNotify(change.kind, change.id, 1, nullptr));
        // Settle has to come before the faults are cleared: the page may ask about the endpoint
        // only while its messages are handled, and it must still meet the refusal then.
        Settle();
        CaSimClearFaults();
        // Each new search asks the factory for the endpoint enumerator once. The exact count also
        // shows that one change does not start two searches.
        EXPECT_EQ(change.searches ? 1 : 0, SimCallCount(L"factory@endpointenum", 3)) << change.name;
        // Whatever happened, the page shows one window of each kind.
        EXPECT_EQ(1, SubPageCount()) << change.name;
        EXPECT_TRUE(Visible(IDC_MICFX_LINK)) << change.name;
        EXPECT_TRUE(Checked(IDC_MICFX_PITCHSHIFT)) << change.name;
    }
    // The effects found again are the page's: a switch still reaches the device and comes back.
    Click(IDC_MICFX_SILENCER);
    Settle();
    EXPECT_EQ(L"1", ValueOf(L"silencer@cap", L"on"));
    EXPECT_TRUE(Checked(IDC_MICFX_SILENCER));
    Close();
}

// Runs through the exported PPInit, PPRestore and PPUnInit instead of a page object. No window is
// shown, so Restore must work on the target that initialising found.
TEST_F(MicEffectPage, RestorePutsTheMicrophonePathBackAndNothingIsLeftAfterPPUnInit)
{
    // How the test sub-page's monitoring is stopped: the Core Audio test asks each of its
    // microphones; the winmm test, whose window never came, has started nothing and neither
    // writes the engine's settings nor launches it; the test on the device's own path
    // monitors nothing.
    enum Stop { kNothing, kEachMicrophone };
    const struct {
        const char* name;
        std::wstring features;
        bool hostEndpoint;
        // The restore interface belongs to the capture endpoint. A microphone product on the
        // device path has none, so 0 calls are expected there.
        int restores;              // calls of the target's restore interface
        // The complete log entry, with the arguments and the result, so a call with other
        // arguments or a failed one does not count. NULL means that no defaults call may appear at
        // all.
        const wchar_t* defaults;   // the defaults call expected
        Stop stop;
    } cases[] = {
        {"a capture endpoint", Features(L"cap", {L"silencer on=0", L"micdefaults", L"voxmorph presets=Robot",
                                                 L"pitchshift on=1"}),
         true, 1, L"micdefaults@cap.7(1,0,{00000000-0000-0000-0000-000000000000},1,0,0) = 0x00000000",
         kEachMicrophone},
        {"a capture endpoint without the defaults, its loop-back offering the silencer",
         Features(L"cap", {L"silencer on=0", L"efxloopback offers=silencer"}), true, 1, nullptr, kNothing},
        {"a microphone product", Features(L"mic", {L"silencer on=0", L"micdefaults"}), false, 0,
         L"micdefaults@mic.7(1,0,{00000000-0000-0000-0000-000000000000},1,0,0) = 0x00000000", kNothing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CEngineLog engine;
        // The key tree is removed before the page is initialised, so a HostDevice value found
        // afterwards could only have been written during this row.
        CRegApi(HKEY_CURRENT_USER).DeleteKeyTree(kEngineKey);
        Card(c.features, c.hostEndpoint);
        // The mask 0x800 picks this page; PPRestore gets the same one.
        ASSERT_TRUE(PPInit(nullptr, m_device, m_endpoint, 0x800));
        // Initialising also calls the device. The log is emptied so that only the calls made by
        // Restore are counted.
        SimClearCallLog();
        EXPECT_TRUE(PPRestore(0x800, 1, 2));
        EXPECT_EQ(c.restores, LogCount(L"restore@endpoint@cap.3() = 0x00000000")) << CallLog();
        if (c.defaults)
            EXPECT_EQ(1, LogCount(c.defaults)) << CallLog();
        else
            EXPECT_EQ(0, LogCount(L"micdefaults@cap.7")) << CallLog();
        // Both sides are truth values, so this demands the question in the one row that expects it
        // and forbids it in the others. How many times it is asked does not matter.
        EXPECT_EQ(c.stop == kEachMicrophone, LogCount(L"QZGetGlobalMonitorAudioInputEndpointStatus(") > 0) << CallLog();
        // Waiting for 0 starts asks only for what has been logged so far.
        EXPECT_EQ(0u, engine.WaitFor(0).size()) << "no engine was launched";
        wchar_t text[260] = {};
        EXPECT_FALSE(CRegApi(HKEY_CURRENT_USER).ReadString(kEngineKey, L"HostDevice", L"", text, sizeof(text)))
            << "no engine setting was written: " << testing::PrintToString(std::wstring(text));
        // The module is shut down first and the host releases its own references next. After that,
        // any object or sink still alive must have been left by the page.
        PPUnInit();
        ReleaseHost();
        Settle();
        EXPECT_EQ(0, SimLiveObjects());
        EXPECT_EQ(0, SimLiveSinks());
        EXPECT_EQ(0, CaSimLiveObjects());
        ASSERT_TRUE(SimReset());
    }
    // The sheet hangs on the application object, which outlives this test. The pointer is cleared
    // as well, so that later code does not find a deleted sheet.
    delete theApp.m_pSheet;
    theApp.m_pSheet = nullptr;
}

// Restore answers whether the microphone test could stop its monitoring and give the
// microphone its mute back; what it could not do the next Restore does.
TEST_F(MicEffectPage, RestoreSaysWhenTheMicrophoneTestCouldNotGiveTheMuteBack)
{
    // The microphone starts unmuted, with outmute=0. That is the state Restore has to bring back
    // after the monitoring.
    Card(Features(L"cap", {L"silencer on=0"}) + L"epaudio {sim}.cap outmute=0\n");
    CPPMicEffect page;
    ASSERT_NE(nullptr, ShowPage(page));
    HWND test = SubPage(IDC_MICTEST_MONITOR);
    ASSERT_NE(nullptr, test);
    // The monitoring is started through the sub-page's own button, as the user would, so the mute
    // that Restore has to undo was really set by the sub-page.
    SendMessageW(GetDlgItem(test, IDC_MICTEST_MONITOR), BM_CLICK, 0, 0);
    ASSERT_TRUE(SimInputMonitorActive(L"{sim}.cap", L"{sim}.spk"));
    // Only the next call that sets the mute fails. The first Restore uses the fault up, and the
    // second one finds the call working again.
    ASSERT_TRUE(SimInjectFailure(L"QZSetMuteForTheOutputVolumeOfAudioInputEndpoint", -1, SIM_QZ_NO_RESPONSE, 1));
    EXPECT_FALSE(page.Restore(1, 2));
    // Starts at a value that is neither muted nor unmuted, so an unchanged variable cannot pass
    // for an answer.
    float muted = -1;
    // The mute is still 1 after the failed Restore. The page has to remember that it owes the
    // microphone its old state, otherwise the second Restore would have nothing to put back.
    EXPECT_TRUE(SimGetEndpointAudio(L"{sim}.cap", L"outmute", &muted) && muted == 1.0f);
    EXPECT_TRUE(page.Restore(1, 2));
    EXPECT_TRUE(SimGetEndpointAudio(L"{sim}.cap", L"outmute", &muted) && muted == 0.0f) << "the next Restore";
    EXPECT_FALSE(SimInputMonitorActive(L"{sim}.cap", L"{sim}.spk"));
    Close();
    // The registry outlives the test process, so this key tree is removed at the end and later
    // tests start without it.
    CRegApi(HKEY_CURRENT_USER).DeleteKeyTree(L"SOFTWARE\\Norvane Labs\\Norvane Leisurix");
}

} // namespace

namespace {

// For the life of the object, the https targets of the test prefix open with
// LinkRecorder.exe beside the tests: the engine's stand-in under another name, which logs
// its command line to the engine log and opens nothing.
class CLinkRecorder {
public:
    CLinkRecorder()
    {
        wchar_t folder[MAX_PATH];
        // The full path of the test program. Cutting it at the last backslash leaves the folder in
        // which LinkRecorder.exe is looked for.
        GetModuleFileNameW(nullptr, folder, MAX_PATH);
        *wcsrchr(folder, L'\\') = L'\0';
        wchar_t old[512] = {};
        // The size is in bytes, not characters: the call takes the room in the buffer from it and
        // returns the length read.
        DWORD size = sizeof(old);
        m_hadOld = RegGetValueW(HKEY_CLASSES_ROOT, kCommandKey, nullptr, RRF_RT_REG_SZ, nullptr, old, &size) ==
                   ERROR_SUCCESS;
        m_old = old;
        // Both parts are quoted, so a folder with spaces works and the link arrives as a single
        // argument. Windows puts the link in place of %1.
        std::wstring command = L"\"" + std::wstring(folder) + L"\\LinkRecorder.exe\" \"%1\"";
        // The length is given in bytes and includes the terminating zero: a command of 40
        // characters is stored as 41 * 2 = 82 bytes.
        EXPECT_EQ(ERROR_SUCCESS, RegSetKeyValueW(HKEY_CLASSES_ROOT, kCommandKey, nullptr, REG_SZ, command.c_str(),
                                                 DWORD((command.size() + 1) * sizeof(wchar_t))));
    }
    // Runs even when a failed ASSERT leaves the test early, so the command for https links does
    // not stay replaced. With no former value only the value is deleted; the key itself stays.
    ~CLinkRecorder()
    {
        if (m_hadOld)
            RegSetKeyValueW(HKEY_CLASSES_ROOT, kCommandKey, nullptr, REG_SZ, m_old.c_str(),
                            DWORD((m_old.size() + 1) * sizeof(wchar_t)));
        else
            RegDeleteKeyValueW(HKEY_CLASSES_ROOT, kCommandKey, nullptr);
    }
    // A copy would put the old command back a second time, and the first of the two to end would
    // do so while the other still needs the recorder.
    CLinkRecorder(const CLinkRecorder&) = delete;
    CLinkRecorder& operator=(const CLinkRecorder&) = delete;

private:
    static constexpr const wchar_t* kCommandKey = L"https\\shell\\open\\command";
    std::wstring m_old;
    // Kept beside the text because an empty former value and no value at all look the same in
    // m_old, but need different handling at the end.
    bool m_hadOld = false;
};

TEST_F(MicEffectPage, AClickOnTheLinkOpensItsTarget)
{
    Card(Features(L"cap", {L"silencer on=0", L"feature supported="}));
    CEngineLog log;
    // Declared after the log and before the page, so the page is destroyed first, then the old
    // command returns, and the log goes last.
    CLinkRecorder recorder;
    CPPMicEffect page;
    page.Construct(IDD_PP_MIC_EFFECT, 0);
    ASSERT_NE(nullptr, ShowPage(page));
    HWND link = Control(IDC_MICFX_LINK);
    ASSERT_NE(nullptr, link);
    // A press and release on the text, as the user clicks.
    SendMessageW(link, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    SendMessageW(link, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    Pump();
    std::vector<EngineStart> opened = log.WaitFor(1);
    ASSERT_EQ(1u, opened.size());
    EXPECT_NE(std::wstring::npos, opened[0].program.find(L"LinkRecorder.exe")) << opened[0].program;
    // The quotes come from the recorder's command, which encloses %1 in them. The target itself is
    // the string resource, unchanged.
    EXPECT_EQ(L"\"" + StringOf(IDS_MICFX_LINK_TARGET) + L"\"", opened[0].arguments);
    // A notification of another kind from the same id opens nothing.
    SendMessageW(m_page, WM_COMMAND, MAKEWPARAM(IDC_MICFX_LINK, 1), 0);
    Pump();
    // Asking for two starts gives an unwanted second one the chance to show up in the log. The
    // count must still be 1 afterwards.
    EXPECT_EQ(1u, log.WaitFor(2).size());
    Close();
}

} // namespace
