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
    void TearDown() override
    {
        Close();
        m_clock.reset();
        PageTest::TearDown();
    }
    void ShowClock(const wchar_t* feature)
    {
        Device((std::wstring(L"device dev\nendpoint spk device=dev\nfeature dev audioprocessing ") + feature +
                L"\n").c_str());
        m_clock = std::make_unique<CPPClock>();
        m_clock->Construct(IDD_PP_CLOCK, 0);
        ASSERT_EQ(1, m_clock->Init(m_device, m_endpoint));
        ASSERT_NE(nullptr, Show(*m_clock));
    }
    std::unique_ptr<CPPClock> m_clock;
};

TEST_F(ShownClockPage, ListsTheClocksRatesAndSetsTheChosenOne)
{
    ShowClock(L"rates=44100,48000,96000,22050,11025,0xFFFFFFFF rate=48000");
    std::vector<std::wstring> expected = {L"44.1 kHz", L"48 kHz", L"96 kHz", L"22.0 kHz", L"11.0 kHz"};
    EXPECT_EQ(expected, Entries(IDC_CLOCK_RATES)) << "one blank and the unit; no entry without a rate";
    EXPECT_EQ(1, Selection(IDC_CLOCK_RATES)) << "the current rate";

    EXPECT_EQ(L"", WithMessageBox([&] { Choose(IDC_CLOCK_RATES, 2); }));
    EXPECT_EQ(L"96000", ValueOf(L"audioprocessing@dev", L"clock0.rate"));
    EXPECT_EQ(2, Selection(IDC_CLOCK_RATES));
}

TEST_F(ShownClockPage, ARefusedRateIsReportedAndTheCurrentRateSelectedAgain)
{
    ShowClock(L"rates=44100,48000 rate=48000");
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

TEST_F(ClockPage, ACurrentRateOutsideTheListSelectsNothing)
{
    Device(L"device dev\nendpoint spk device=dev\n"
           L"feature dev audioprocessing rates=44100,48000 rate=48000\n");
    CPPClock page;
    page.Construct(IDD_PP_CLOCK, 0);
    ASSERT_EQ(1, page.Init(m_device, m_endpoint));
    SimSetValue(L"audioprocessing@dev", L"clock0.rate", L"32000");
    Settle();
    ASSERT_NE(nullptr, Show(page));
    EXPECT_EQ(CB_ERR, Selection(IDC_CLOCK_RATES));
    Close();
}

TEST_F(ClockPage, WithoutAUsableClockThereIsNoPage)
{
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
        SimClearFaults();
        m_device->Release();
        m_endpoint->Release();
        m_device = m_endpoint = nullptr;
    }
}

TEST_F(ClockPage, RateTextsFollowTheSinglePrecisionRounding)
{
    struct Case {
        DWORD rate;
        const wchar_t* text;
    } cases[] = {{44100, L"44.1 kHz"}, {48000, L"48 kHz"}, {22050, L"22.0 kHz"}, {11025, L"11.0 kHz"},
                 {192000, L"192 kHz"}, {88200, L"88.2 kHz"}};
    for (const Case& c : cases)
        EXPECT_EQ(std::wstring(c.text), CPPClock::RateText(c.rate, L"kHz").GetString()) << c.rate;
    EXPECT_EQ(E_FAIL, CPPClock::OnDeviceEvent(2068, 0, 0, nullptr));
}

} // namespace
