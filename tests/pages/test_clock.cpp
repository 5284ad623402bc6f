// The clock page on the simulated device.
#include "PageHarness.h"

#include <memory>
#include <string>
#include <vector>

#include "pages/PPClock.h"
#include "resources/resource.h"

namespace {

using ClockPage = PageTest;

// A clock page shown on a device with the given audio-processing feature line.
class ShownClockPage : public PageTest {
protected:
    // The window goes first because it works on the page object, then the page with the device
    // objects it holds, and last the base, which expects nothing left alive in the simulators.
    void TearDown() override
    {
        Close();
        m_clock.reset();
        PageTest::TearDown();
    }
    // The argument completes the feature line after "audioprocessing". The ASSERTs here leave only
    // this helper, so a test goes on after a failure in it.
    void ShowClock(const wchar_t* feature)
    {
        Device((std::wstring(L"device dev\nendpoint spk device=dev\nfeature dev audioprocessing ") + feature +
                L"\n").c_str());
        m_clock = std::make_unique<CPPClock>();
        // The order is fixed: Construct, then Init with the objects that Device took, and Show
        // only when Init returned 1.
        m_clock->Construct(IDD_PP_CLOCK, 0);
        ASSERT_EQ(1, m_clock->Init(m_device, m_endpoint));
        ASSERT_NE(nullptr, Show(*m_clock));
    }
    std::unique_ptr<CPPClock> m_clock;
};

TEST_F(ShownClockPage, ListsTheClocksRatesAndSetsTheChosenOne)
{
    ShowClock(L"rates=44100,48000,96000,22050,11025,0xFFFFFFFF rate=48000");
    // Six rates give five entries, as 0xFFFFFFFF is skipped. 48000 is second in the list, hence
    // selection 1 below.
    std::vector<std::wstring> expected = {L"44.1 kHz", L"48 kHz", L"96 kHz", L"22.0 kHz", L"11.0 kHz"};
    EXPECT_EQ(expected, Entries(IDC_CLOCK_RATES)) << "one blank and the unit; no entry without a rate";
    EXPECT_EQ(1, Selection(IDC_CLOCK_RATES)) << "the current rate";

    // Index 2 is 96000. The empty result means that no message box came up.
    EXPECT_EQ(L"", WithMessageBox([&] { Choose(IDC_CLOCK_RATES, 2); }));
    EXPECT_EQ(L"96000", ValueOf(L"audioprocessing@dev", L"clock0.rate"));
    EXPECT_EQ(2, Selection(IDC_CLOCK_RATES));
}

TEST_F(ShownClockPage, ARefusedRateIsReportedAndTheCurrentRateSelectedAgain)
{
    ShowClock(L"rates=44100,48000 rate=48000");
    // One refusal only: the last argument is the number of calls that fail, and -1 keeps the fault
    // until it is cleared.
    SimInjectFailure(L"clock", 6, E_FAIL, 1);
    CString expected;
    expected.LoadString(IDS_CLOCK_RATE_FAILED);
    EXPECT_EQ(std::wstring(expected.GetString()), WithMessageBox([&] { Choose(IDC_CLOCK_RATES, 0); }));
    EXPECT_EQ(L"48000", ValueOf(L"audioprocessing@dev", L"clock0.rate"));
    EXPECT_EQ(1, Selection(IDC_CLOCK_RATES)) << "back on the clock's rate";

    // No entry chosen (CB_ERR): nothing reaches the clock, nothing is reported.
    SimClearCallLog();
    EXPECT_EQ(L"", WithMessageBox([&] { Choose(IDC_CLOCK_RATES, -1); }));
    EXPECT_EQ(0, SimCallCount(L"clock", 6));
}

TEST_F(ShownClockPage, TheRefusalIsCaptionedWithThePagesTitleElseTheSheetCaption)
{
    ShowClock(L"rates=44100,48000 rate=48000");
    wchar_t title[64] = {};
    GetWindowTextW(m_page, title, 64);
    ASSERT_NE(L'\0', title[0]) << "the page's template has a title";
    // Lasting, because both choices below must be refused.
    SimInjectFailure(L"clock", 6, E_FAIL, -1);
    WithMessageBox([&] { Choose(IDC_CLOCK_RATES, 0); });
    EXPECT_EQ(std::wstring(title), LastMessageBoxCaption());

    // With no title to show, the page has to fall back on the sheet's caption string.
    SetWindowTextW(m_page, L"");
    WithMessageBox([&] { Choose(IDC_CLOCK_RATES, 0); });
    CString caption;
    caption.LoadString(IDS_SHEET_CAPTION);
    EXPECT_EQ(std::wstring(caption.GetString()), LastMessageBoxCaption());
}

TEST_F(ClockPage, ThePageTakesTheFirstClockWithoutAFlagAndLetsTheOthersGo)
{
    // Clocks 0 and 1 carry a flag, clock 2 is the first without one, and clock 3 would do as well
    // but comes later. Its 96000 would show in the list if the page took the wrong one.
    Device(L"device dev\nendpoint spk device=dev\n"
           L"feature dev audioprocessing clock0.flag=1 clock0.rates=32000 clock1.flag=2 clock1.rates=32000"
           L" clock2.flag=0 clock2.rates=44100,48000 clock2.rate=48000 clock3.flag=0 clock3.rates=96000\n");
    // Counted after Device, so the host's own objects are part of the base.
    LONG before = SimLiveObjects();
    {
        CPPClock page;
        page.Construct(IDD_PP_CLOCK, 0);
        ASSERT_EQ(1, page.Init(m_device, m_endpoint));
        EXPECT_NE(std::wstring::npos, CallLog().find(L"clocks@dev.5(2)")) << "clock 2 is made the current one";
        // Three calls are expected: 44100, 48000 and the one that finds the end. A read of any
        // other clock's rates would raise the count.
        EXPECT_EQ(0, SimCallCount(L"clock", 4) - 3) << "only clock 2's rates are read (two and the end)";
        EXPECT_EQ(before + 2, SimLiveObjects()) << "the page holds its feature and its clock, nothing else";
        ASSERT_NE(nullptr, Show(page));
        std::vector<std::wstring> expected = {L"44.1 kHz", L"48 kHz"};
        EXPECT_EQ(expected, Entries(IDC_CLOCK_RATES));
        EXPECT_EQ(1, Selection(IDC_CLOCK_RATES));
        Close();
    }
    EXPECT_EQ(before, SimLiveObjects());
}

TEST_F(ClockPage, ACurrentRateOutsideTheListSelectsNothing)
{
    Device(L"device dev\nendpoint spk device=dev\n"
           L"feature dev audioprocessing rates=44100,48000 rate=48000\n");
    CPPClock page;
    page.Construct(IDD_PP_CLOCK, 0);
    ASSERT_EQ(1, page.Init(m_device, m_endpoint));
    // Changed between Init and Show: Init accepts the page with 48000, then the list is shown
    // while the clock runs at 32000, which has no entry.
    SimSetValue(L"audioprocessing@dev", L"clock0.rate", L"32000");
    Settle();
    ASSERT_NE(nullptr, Show(page));
    EXPECT_EQ(CB_ERR, Selection(IDC_CLOCK_RATES));
    Close();
}

TEST_F(ClockPage, WithoutAUsableClockThereIsNoPage)
{
    // The "no clocks" row has a usable feature line and loses its clocks through the fault; the
    // other rows lack something in the scenario itself.
    struct Case {
        const char* name;
        const wchar_t* feature;
        const wchar_t* faultTarget;
        int faultSlot;
    } cases[] = {
        {"no audio processing", L"", nullptr, 0},
        {"no clocks", L"feature dev audioprocessing rates=48000 rate=48000\n", L"audioprocessing", 7},
        {"only clocks with a flag", L"feature dev audioprocessing rates=48000 rate=48000 flag=1\n", nullptr, 0},
        {"no rates", L"feature dev audioprocessing rates=0xFFFFFFFF rate=48000\n", nullptr, 0},
    };
    for (const Case& c : cases) {
        SimReset();
        Device((std::wstring(L"device dev\nendpoint spk device=dev\n") + c.feature).c_str());
        if (c.faultTarget)
            SimInjectFailure(c.faultTarget, c.faultSlot, E_FAIL, -1);
        {
            CPPClock page;
            page.Construct(IDD_PP_CLOCK, 0);
            EXPECT_EQ(0, page.Init(m_device, m_endpoint)) << c.name;
        }
        // The page is gone by now, so the faults can be lifted and the host's references given
        // back before the next SimReset.
        SimClearFaults();
        m_device->Release();
        m_endpoint->Release();
        // Cleared so that the released pointers are not used again by the next round or the
        // teardown.
        m_device = m_endpoint = nullptr;
    }
}

TEST_F(ClockPage, RateTextsFollowTheSinglePrecisionRounding)
{
    // 22.05 has no exact single-precision value; the nearest is about 22.0499992, which one
    // decimal turns into 22.0 instead of 22.1. 48000 and 192000 are whole kilohertz and show no
    // decimal, while 22050 keeps its ".0".
    struct Case {
        DWORD rate;
        const wchar_t* text;
    } cases[] = {{44100, L"44.1 kHz"}, {48000, L"48 kHz"}, {22050, L"22.0 kHz"}, {11025, L"11.0 kHz"},
                 {192000, L"192 kHz"}, {88200, L"88.2 kHz"}};
    for (const Case& c : cases)
        EXPECT_EQ(std::wstring(c.text), CPPClock::RateText(c.rate, L"kHz").GetString()) << c.rate;
    // Without a context there is no page to tell, and the callback must answer with a failure.
    EXPECT_EQ(E_FAIL, CPPClock::OnDeviceEvent(2068, 0, 0, nullptr));
}

} // namespace
