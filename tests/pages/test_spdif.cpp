// The S/PDIF input and output page on the simulated device.
#include "PageHarness.h"

#include <memory>
#include <string>
#include <vector>

#include "pages/PPSpdifIO.h"
#include "resources/resource.h"

namespace {

// Each scenario is plain text, one item per line. "more" lands after the closing newline of the
// S/PDIF line, so it must be whole lines with their own newlines. For example, L"inputs=1
// in0.s1=1" gives "feature dev spdif inputs=1 in0.s1=1" as the third line.
std::wstring Scenario(const wchar_t* spdif, const wchar_t* more = L"")
{
    return std::wstring(L"device dev\nendpoint spk device=dev\nfeature dev spdif ") + spdif + L"\n" + more;
}

// The S/PDIF page shown on a device.
class SpdifPage : public PageTest {
protected:
    // The window goes first, then the page object behind it, and only then the harness's own
    // teardown.
    void TearDown() override
    {
        Close();
        m_spdif.reset();
        PageTest::TearDown();
    }
    // The list handles belong to the window just shown, so they are fetched after Show and again
    // on each call.
    void ShowSpdif(const std::wstring& scenario)
    {
        Device(scenario.c_str());
        m_spdif = std::make_unique<CPPSpdifIO>();
        m_spdif->Construct(IDD_PP_SPDIF_IO, 0);
        ASSERT_TRUE(m_spdif->Init(m_device, m_endpoint));
        ASSERT_NE(nullptr, Show(*m_spdif));
        m_input = Control(IDC_SPDIF_INPUT);
        m_output = Control(IDC_SPDIF_OUTPUT);
    }
    // Lets one test run several scenarios. The page and the host let go of their simulator objects
    // before SimReset clears the model. m_input and m_output are stale afterwards, until the next
    // ShowSpdif.
    void Reset()
    {
        Close();
        m_spdif.reset();
        Settle();
        ReleaseHost();
        SimReset();
    }

    std::unique_ptr<CPPSpdifIO> m_spdif;
    HWND m_input = nullptr;
    HWND m_output = nullptr;
};

TEST_F(SpdifPage, TheInputListOffersTheSwitchesInput0Has)
{
    const std::wstring off = StringOf(IDS_SPDIF_IN_OFF), first = StringOf(IDS_SPDIF_IN_SWITCH1),
                       decode = StringOf(IDS_SPDIF_IN_DECODE), second = StringOf(IDS_SPDIF_IN_SWITCH2);
    struct Case {
        const char* name;
        const wchar_t* input;
        const wchar_t* more;
        std::vector<std::wstring> entries;
        // An index into entries, not a switch number: with switch 2 alone, its entry is at 1, with
        // both switches at 2.
        int selected;
    } cases[] = {
        {"neither switch readable", L"in0.state=0", L"", {off}, 0},
        {"switch 1, off", L"in0.s1=0", L"", {off, first}, 0},
        {"switch 1, on", L"in0.s1=1", L"", {off, first}, 1},
        {"switch 2 without a Dolby decoder", L"in0.s2=1", L"", {off, second}, 1},
        {"switch 2 with a Dolby decoder", L"in0.s2=0", L"feature dev dolby on=0 s2=0\n", {off, decode}, 0},
        {"a Dolby decoder without setting 2", L"in0.s2=0", L"feature dev dolby on=0\n", {off, second}, 0},
        {"both, switch 2 on", L"in0.s1=0 in0.s2=1", L"", {off, first, second}, 2},
        {"both on: the second counts", L"in0.s1=1 in0.s2=1", L"", {off, first, second}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The output with one mode makes Init succeed in each case, even where input 0 has no
        // readable switch and would not bring up the page by itself.
        ShowSpdif(Scenario((std::wstring(L"outputs=1 out0.modes=7 inputs=1 in0.info=0x80004001 ") + c.input).c_str(),
                           c.more));
        EXPECT_EQ(c.entries, Entries(m_input));
        EXPECT_EQ(c.selected, Selection(m_input));
        // With "off" as the only entry there is nothing to choose, so the list must be disabled.
        EXPECT_EQ(c.entries.size() > 1, bool(IsWindowEnabled(m_input)));
        Reset();
    }
}

TEST_F(SpdifPage, TheOtherSwitchGoesOffBeforeTheChosenOneGoesOn)
{
    ShowSpdif(Scenario(L"inputs=1 in0.s1=1 in0.s2=0"));
    // The cases share one page and build on each other: switch 1 starts on, the first case moves
    // to switch 2, the second moves back, the third turns both off. Reordering them changes the
    // state each one starts from.
    struct Case {
        const char* name;
        int entry;
        std::vector<std::wstring> calls;  // the switches' writes, in order
    } cases[] = {
        {"switch 2", 2, {L".7(0)", L".9(1)"}},
        {"switch 1", 1, {L".9(0)", L".7(1)"}},
        {"off", 0, {L".7(0)", L".9(0)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Pending work from the previous choice must finish before the log is cleared, or its
        // calls would count for this case.
        Settle();
        SimClearCallLog();
        Choose(IDC_SPDIF_INPUT, c.entry);
        std::vector<std::wstring> writes;
        std::wstring log = CallLog();
        // Walks the log line by line; text after the last newline is not looked at.
        for (size_t start = 0, end; (end = log.find(L'\n', start)) != std::wstring::npos; start = end + 1) {
            std::wstring line = log.substr(start, end - start);
            for (const wchar_t* slot : {L"spdifin@dev#0.7(", L"spdifin@dev#0.9("})
                if (line.compare(0, wcslen(slot), slot) == 0)
                    writes.push_back(line.substr(wcslen(L"spdifin@dev#0"), 5));
        }
        EXPECT_EQ(c.calls, writes);
    }
    EXPECT_EQ(L"0", ValueOf(L"spdif@dev", L"in0.s1"));
    EXPECT_EQ(L"0", ValueOf(L"spdif@dev", L"in0.s2"));
}

TEST_F(SpdifPage, TheOutputListShowsTheKnownRates)
{
    struct Case {
        const char* name;
        const wchar_t* output;
        const wchar_t* faultTarget;
        int faultSlot;
        std::vector<std::wstring> entries;
        // The position in the list as shown, not in the device's modes: with modes 0,12,9 and mode
        // 9, code 12 is dropped and 192 kHz is selected at 1, not 2. -1 means no selection.
        int selected;
    } cases[] = {
        {"the device's order, the current one selected", L"out0.modes=8,6,7 out0.mode=7", nullptr, 0,
         {L"96 kHz", L"44.1 kHz", L"48 kHz"}, 2},
        {"codes naming no rate are left out", L"out0.modes=0,12,9 out0.mode=9", nullptr, 0,
         {L"11.025 kHz", L"192 kHz"}, 1},
        {"an unreadable mode selects code 0", L"out0.modes=7,0 out0.mode=7", L"spdifout", 4, {L"48 kHz", L"11.025 kHz"},
         1},
        {"an empty list", L"out0.modes= out0.spk=0", nullptr, 0, {}, -1},
        {"the first mode cannot be read", L"out0.modes=7 out0.spk=0", L"spdifout", 3, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // ShowSpdif is not used here because the fault has to be set after the device is loaded
        // but before the page's Init reads it.
        Device(Scenario((std::wstring(L"outputs=1 ") + c.output).c_str()).c_str());
        if (c.faultTarget)
            SimInjectFailure(c.faultTarget, c.faultSlot, E_FAIL, -1);
        CPPSpdifIO page;
        page.Construct(IDD_PP_SPDIF_IO, 0);
        ASSERT_TRUE(page.Init(m_device, m_endpoint));
        ASSERT_NE(nullptr, Show(page));
        HWND list = Control(IDC_SPDIF_OUTPUT);
        EXPECT_EQ(c.entries, Entries(list));
        EXPECT_EQ(c.selected, Selection(list));
        EXPECT_EQ(!c.entries.empty(), bool(IsWindowEnabled(list)));
        // The page is a local of this loop body, so its window must be closed before the object
        // goes out of scope.
        Close();
        SimClearFaults();
        Reset();
    }

    // Choosing an entry sets its code.
    ShowSpdif(Scenario(L"outputs=1 out0.modes=6,7,8 out0.mode=7"));
    // Entry 2 of modes 6,7,8 is code 8, so the device must receive the code and not the index.
    Choose(IDC_SPDIF_OUTPUT, 2);
    EXPECT_EQ(L"8", ValueOf(L"spdif@dev", L"out0.mode"));
}

TEST_F(SpdifPage, EventsRefreshTheListTheyConcern)
{
    ShowSpdif(Scenario(L"outputs=1 out0.modes=6,7 out0.mode=6 inputs=1 in0.s1=0"));
    struct Case {
        const char* name;
        // The expected refresh follows the event and code, not the target: the last case raises
        // the output's pair on the input object and still expects the output list to refresh.
        const wchar_t* target;
        DWORD event;
        DWORD code;
        bool input;   // refreshes the input list
        bool output;  // refreshes the output list
    } cases[] = {
        {"output mode", L"spdifout@dev#0", 2061, 0xC0000F01, false, true},
        {"output, another code", L"spdifout@dev#0", 2061, 0xC0000F02, false, false},
        {"input switch 1", L"spdifin@dev#0", 2052, 0xC0000E01, true, false},
        {"input switch 2", L"spdifin@dev#0", 2052, 0xC0000E02, true, false},
        {"input status", L"spdifin@dev#0", 2052, 0x80000202, true, false},
        {"input, another code", L"spdifin@dev#0", 2052, 0xC0000E03, false, false},
        {"input, another event", L"spdifin@dev#0", 2061, 0xC0000F01, false, true},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The device changes without a word; only a refresh shows it.
        bool on = ++round % 2 == 1;
        // Both values flip every round, whichever list is expected to refresh. In round 1 the
        // switch becomes 1 and the mode 7, yet only the output list may move to entry 1; the input
        // list must stay at 0.
        SimSetValue(L"spdif@dev", L"in0.s1", on ? L"1" : L"0");
        SimSetValue(L"spdif@dev", L"out0.mode", on ? L"7" : L"6");
        int inputBefore = Selection(m_input), outputBefore = Selection(m_output);
        ASSERT_EQ(1, SimRaiseEvent(c.target, c.event, c.code, 0));
        Settle();
        EXPECT_EQ(c.input ? (on ? 1 : 0) : inputBefore, Selection(m_input));
        EXPECT_EQ(c.output ? (on ? 1 : 0) : outputBefore, Selection(m_output));
    }

    // Called directly with a null last argument, the callback must answer E_FAIL, even for an
    // event and code that otherwise refresh the output list.
    EXPECT_EQ(E_FAIL, CPPSpdifIO::OnSpdifEvent(2061, 0xC0000F01, 0, nullptr));
}

// A failure or S_FALSE for input 0 ends the probing, while S_OK without an object lets it go on. A
// failure at input 1 does not keep input 2 from being asked. A switch makes the page exist on
// input 0 but not on input 2.
TEST_F(SpdifPage, InitProbesInputsOneAndTwoOnlyAfterInputZeroAnswered)
{
    struct Case {
        const char* name;
        const wchar_t* spdif;
        const wchar_t* faultTarget;  // fault on input lookups (slot 4) of this index
        int faultIndex;
        HRESULT faultResult;
        BOOL exists;
        bool inputsProbed;  // inputs 1 and 2 asked
    } cases[] = {
        {"the speaker-path switch alone", L"outputs=1 out0.spk=0", nullptr, 0, S_OK, TRUE, false},
        {"modes alone", L"outputs=1 out0.modes=7", nullptr, 0, S_OK, TRUE, false},
        {"an output without either", L"outputs=1 out0.modes=", nullptr, 0, S_OK, FALSE, false},
        {"input 0 with a switch", L"inputs=1 in0.s2=0", nullptr, 0, S_OK, TRUE, true},
        {"input 0 status only", L"inputs=1 in0.info=0x80004001 in0.state=0x80070005", nullptr, 0, S_OK, TRUE, true},
        {"input 0 status unknown", L"inputs=1 in0.info=0x80004001 in0.state=0x80004005", nullptr, 0, S_OK, FALSE,
         true},
        {"input 0 gives details", L"inputs=1 in0.state=0", nullptr, 0, S_OK, FALSE, true},
        {"input 0 lookup fails", L"inputs=3 in2.info=0x80004001", L"spdif", 0, E_FAIL, FALSE, false},
        {"input 0 answers S_FALSE", L"inputs=3 in2.info=0x80004001", L"spdif", 0, S_FALSE, FALSE, false},
        {"input 0 without an object, input 2 usable", L"inputs=3 in2.info=0x80004001 in2.state=0x80070005",
         L"spdif", 0, S_OK, TRUE, true},
        {"input 1 fails, input 2 usable", L"inputs=3 in2.info=0x80004001", L"spdif", 1, E_FAIL, TRUE, true},
        {"input 2 with a switch only", L"inputs=3 in2.s1=0", nullptr, 0, S_OK, FALSE, true},
        {"no S/PDIF part", nullptr, nullptr, 0, S_OK, FALSE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The temporary string lives until the end of this statement, which covers the call to
        // Device.
        Device(c.spdif ? Scenario(c.spdif).c_str() : L"device dev\nendpoint spk device=dev\n");
        // Taken once the device is loaded, so the objects held by the host are part of the
        // baseline.
        LONG hostObjects = SimLiveObjects();
        if (c.faultTarget)
            SimInjectFault(c.faultTarget, 4, SIM_FAULT_RESULT, c.faultResult, -1, c.faultIndex);
        {
            // The inner block destroys the page before the live objects are counted again.
            CPPSpdifIO page;
            page.Construct(IDD_PP_SPDIF_IO, 0);
            EXPECT_EQ(c.exists, page.Init(m_device, m_endpoint));
            // Three lookups mean inputs 0, 1 and 2 were asked once each; any other count means the
            // probing stopped early or repeated itself.
            EXPECT_EQ(c.inputsProbed, SimCallCount(L"spdif", 4) == 3) << "input lookups: " << SimCallCount(L"spdif", 4);
        }
        Settle();
        EXPECT_EQ(hostObjects, SimLiveObjects()) << "the page released every object it obtained";
        SimClearFaults();
        Reset();
    }
}

} // namespace
