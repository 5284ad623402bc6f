// The THX effect wrappers against the simulated device server's recorders.
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "device/moxel/MoxelTHX.h"
#include "tests/device/SimTest.h"

namespace {

// The endpoint spk with every THX effect; the device dev has the surround effect only.
const wchar_t kAllEffects[] =
    L"device dev\nendpoint spk device=dev\n"
    L"feature dev thxpanora on=1\n"
    L"feature spk thxpanora on=1\nfeature spk thxlevelo\nfeature spk thxspeechlift\nfeature spk thxclarivo\n"
    L"feature spk thxsubtone\nfeature spk thxspeakereq\nfeature spk thxspeakermode\n"
    L"feature spk thxspeakermode2\nfeature spk thxeq step=1 band15.step=1\n";

// Pointer arguments show up in the call log as their %p text, so an expected line with an address
// in it has to be built at run time with the same format.
std::wstring Ptr(const void* p)
{
    wchar_t text[32];
    swprintf(text, 32, L"%p", p);
    return text;
}

// One operation of a wrapper class W, and the one call the device logs for it (without its
// result).
struct Case {
    const char* name;
    // Builds a new, unattached wrapper, so no row inherits an attachment from the row before it.
    std::function<std::unique_ptr<CMoxelBase>()> make;
    // Takes the base class so that rows of different wrapper classes fit one array; the function
    // stored here casts back to the row's own class.
    std::function<HRESULT(CMoxelBase&)> call;
    // Has the form object.slot(arguments). The test compares it with the log and also cuts it at
    // the first dot to learn where to inject a result.
    std::wstring logged;
};

// W has to be named by the caller, because it can't be deduced from a generic lambda. The
// static_cast is unchecked and holds because make and call of one row are built from the same W; a
// Case put together by hand must keep that pairing.
template <class W>
Case Row(const char* name, std::function<HRESULT(W&)> call, const std::wstring& logged)
{
    return {name, [] { return std::unique_ptr<CMoxelBase>(new W); },
            [call](CMoxelBase& wrapper) { return call(static_cast<W&>(wrapper)); }, logged};
}

class THXTest : public SimTest {
protected:
    // The call log as one line per call, without the line ends.
    static std::vector<std::string> LogLines()
    {
        // Splits at both line feed and carriage return. A CR LF pair gives an empty piece between
        // the two, which the empty() test drops, so the number of lines equals the number of
        // logged calls.
        std::vector<std::string> lines;
        std::string log = CallLog(), line;
        for (char c : log) {
            if (c == '\n' || c == '\r') {
                if (!line.empty())
                    lines.push_back(line);
                line.clear();
            } else {
                line += c;
            }
        }
        // Keeps a last line that has no line end after it.
        if (!line.empty())
            lines.push_back(line);
        return lines;
    }
};

TEST_F(THXTest, EveryOperationCallsItsSlotWithItsArgumentsAndReturnsItsResult)
{
    Load(kAllEffects);
    // The rows hold the addresses of these variables, both in their lambdas and in the expected
    // text, so the variables must outlive the loop over the cases.
    float f1 = 0, f2 = 0, f3 = 0, f4 = 0;
    BOOL on = FALSE;
    using Eq = CMoxelTHXGraphicEqualizer;
    // The four addresses in argument order, shared by the band range and master range rows;
    // swapping two outputs in a wrapper would change the logged text.
    const std::wstring floats = Ptr(&f1) + L"," + Ptr(&f2) + L"," + Ptr(&f3) + L"," + Ptr(&f4);
    // Switching on and off are separate slots without arguments, so values such as 7, 2 and 3 must
    // reach the same slot as TRUE. The slot numbers differ by class: the surround uses 3 and 4,
    // the equalizer 10 and 11, and the subtone's second switch 10 and 11 next to its first. The
    // 0xFFFFFFFF row expects 4294967295, which shows that the argument stays unsigned.
    const Case cases[] = {
        Row<CMoxelTHXPanora>("surround on", [](auto& w) { return w.SetEnabled(7); }, L"thxpanora@spk.3()"),
        Row<CMoxelTHXPanora>("surround off", [](auto& w) { return w.SetEnabled(FALSE); }, L"thxpanora@spk.4()"),
        Row<CMoxelTHXPanora>("surround 5", [](auto& w) { return w.CallSlot5(11); }, L"thxpanora@spk.5(11)"),
        Row<CMoxelTHXPanora>("surround 6", [](auto& w) { return w.CallSlot6(1, 2, 3, 4); },
            L"thxpanora@spk.6(1,2,3,4)"),
        Row<CMoxelTHXPanora>("surround 7", [](auto& w) { return w.CallSlot7(-1.5f); }, L"thxpanora@spk.7(-1.5)"),
        Row<CMoxelTHXPanora>("surround 8", [](auto& w) { return w.CallSlot8(8); }, L"thxpanora@spk.8(8)"),
        Row<CMoxelTHXLevelo>("levelo off", [](auto& w) { return w.SetEnabled(0); }, L"thxlevelo@spk.4()"),
        Row<CMoxelTHXLevelo>("levelo 6", [](auto& w) { return w.CallSlot6(5, 6, 7, 8); }, L"thxlevelo@spk.6(5,6,7,8)"),
        Row<CMoxelTHXSpeechlift>("speechlift on", [](auto& w) { return w.SetEnabled(TRUE); }, L"thxspeechlift@spk.3()"),
        Row<CMoxelTHXSpeechlift>("speechlift 7", [](auto& w) { return w.CallSlot7(0.25f); },
            L"thxspeechlift@spk.7(0.25)"),
        Row<CMoxelTHXClarivo>("clarivo 8", [](auto& w) { return w.CallSlot8(3); }, L"thxclarivo@spk.8(3)"),
        Row<CMoxelTHXClarivo>("clarivo 9", [](auto& w) { return w.CallSlot9(9, 10, 11, 12); },
            L"thxclarivo@spk.9(9,10,11,12)"),
        Row<CMoxelTHXClarivo>("clarivo 10", [](auto& w) { return w.CallSlot10(2.5f); }, L"thxclarivo@spk.10(2.5)"),
        Row<CMoxelTHXClarivo>("clarivo 11", [](auto& w) { return w.CallSlot11(4); }, L"thxclarivo@spk.11(4)"),
        Row<CMoxelTHXSubtone>("subtone on", [](auto& w) { return w.SetEnabled(TRUE); }, L"thxsubtone@spk.3()"),
        Row<CMoxelTHXSubtone>("subtone 9", [](auto& w) { return w.CallSlot9(1, 3, 5, 7); },
            L"thxsubtone@spk.9(1,3,5,7)"),
        Row<CMoxelTHXSubtone>("subtone second on", [](auto& w) { return w.SetEnabled2(2); }, L"thxsubtone@spk.10()"),
        Row<CMoxelTHXSubtone>("subtone second off", [](auto& w) { return w.SetEnabled2(FALSE); },
            L"thxsubtone@spk.11()"),
        Row<CMoxelTHXSubtone>("subtone 12", [](auto& w) { return w.CallSlot12(12); }, L"thxsubtone@spk.12(12)"),
        Row<CMoxelTHXSubtone>("subtone 13", [](auto& w) { return w.CallSlot13(1.25f); }, L"thxsubtone@spk.13(1.25)"),
        Row<CMoxelTHXSubtone>("subtone 14", [](auto& w) { return w.CallSlot14(14); }, L"thxsubtone@spk.14(14)"),
        Row<CMoxelTHXSubtone>("subtone 15", [](auto& w) { return w.CallSlot15(15, 16, 17, 18); },
            L"thxsubtone@spk.15(15,16,17,18)"),
        Row<CMoxelTHXSubtone>("subtone 16", [](auto& w) { return w.CallSlot16(-3.0f); }, L"thxsubtone@spk.16(-3)"),
        Row<CMoxelTHXSubtone>("subtone 17", [](auto& w) { return w.CallSlot17(17); }, L"thxsubtone@spk.17(17)"),
        Row<CMoxelTHXSubtone>("subtone 18", [](auto& w) { return w.CallSlot18(18); }, L"thxsubtone@spk.18(18)"),
        Row<CMoxelTHXSubtone>("subtone 19", [](auto& w) { return w.CallSlot19(19); }, L"thxsubtone@spk.19(19)"),
        Row<CMoxelTHXSpeakerEQ>("speaker EQ off", [](auto& w) { return w.SetEnabled(FALSE); }, L"thxspeakereq@spk.4()"),
        Row<CMoxelTHXSpeakerEQ>("speaker EQ 5", [](auto& w) { return w.CallSlot5(0xFFFFFFFF); },
            L"thxspeakereq@spk.5(4294967295)"),
        Row<CMoxelTHXSpeakerMode>("speaker mode 3", [](auto& w) { return w.CallSlot3(3); }, L"thxspeakermode@spk.3(3)"),
        Row<CMoxelTHXSpeakerMode>("speaker mode 4", [](auto& w) { return w.CallSlot4(4); }, L"thxspeakermode@spk.4(4)"),
        Row<CMoxelTHXSpeakerMode_V2>("speaker mode v2 4", [](auto& w) { return w.CallSlot4(40); },
            L"thxspeakermode2@spk.4(40)"),
        Row<CMoxelTHXSpeakerMode_V2>("speaker mode v2 5", [](auto& w) { return w.CallSlot5(5, 6); },
            L"thxspeakermode2@spk.5(5,6)"),
        Row<Eq>("equalizer on", [](auto& w) { return w.SetEnabled(3); }, L"thxeq@spk.10()"),
        Row<Eq>("equalizer off", [](auto& w) { return w.SetEnabled(FALSE); }, L"thxeq@spk.11()"),
        Row<Eq>("equalizer state", [&](auto& w) { return w.IsEnabled(&on); }, L"thxeq@spk.12(" + Ptr(&on) + L")"),
        Row<Eq>("equalizer band range", [&](auto& w) { return w.GetBandRangeRaw(15, &f1, &f2, &f3, &f4); },
            L"thxeq@spk.4(15," + floats + L")"),
        Row<Eq>("equalizer band level", [&](auto& w) { return w.GetBandLevelRaw(2, &f1); },
            L"thxeq@spk.5(2," + Ptr(&f1) + L")"),
        Row<Eq>("equalizer band set", [](auto& w) { return w.SetBandLevelRaw(0, -0.75f); },
            L"thxeq@spk.6(0,-0.75)"),
        Row<Eq>("equalizer master range", [&](auto& w) { return w.GetMasterRangeRaw(&f1, &f2, &f3, &f4); },
            L"thxeq@spk.7(" + floats + L")"),
        Row<Eq>("equalizer master level", [&](auto& w) { return w.GetMasterLevelRaw(&f2); },
            L"thxeq@spk.8(" + Ptr(&f2) + L")"),
        Row<Eq>("equalizer master set", [](auto& w) { return w.SetMasterLevelRaw(6.5f); },
            L"thxeq@spk.9(6.5)"),
    };
    CComRef<IUnknown> spk = Endpoint(L"spk");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CMoxelBase> wrapper = c.make();
        // The log is emptied before the detached call so that the count of 0 speaks for this call
        // alone: E_FAIL has to come from the wrapper itself, without reaching the device.
        SimClearCallLog();
        EXPECT_EQ(E_FAIL, c.call(*wrapper)) << "nothing attached";
        EXPECT_EQ(0, SimCallCount(nullptr, -1)) << CallLog();

        ASSERT_TRUE(wrapper->Attach(nullptr, spk.get()));
        // Attach looks the effect up on the endpoint, and that lookup is logged too. Without
        // clearing here the operation would not be the single line expected below.
        SimClearCallLog();
        EXPECT_EQ(S_OK, c.call(*wrapper));
        const std::vector<std::string> lines = LogLines();
        // An ASSERT rather than an EXPECT, since lines[0] is read next and an empty log would put
        // that read out of range.
        ASSERT_EQ(1u, lines.size()) << CallLog();
        EXPECT_EQ(Narrow(c.logged.c_str()) + " = 0x00000000", lines[0]);

        // Whatever the device answers comes back unchanged, successes included.
        const std::wstring logged = c.logged;
        const std::wstring target = logged.substr(0, logged.find(L'.'));
        // _wtoi stops at the opening parenthesis, so "7(-1.5)" yields slot 7.
        const int slot = _wtoi(logged.c_str() + logged.find(L'.') + 1);
        // One success code other than S_OK and one failure code: a wrapper that reduced results to
        // S_OK or E_FAIL would fail on one of them.
        for (HRESULT scripted : {S_FALSE, static_cast<HRESULT>(0x80040201)}) {
            ASSERT_TRUE(SimInjectFault(target.c_str(), slot, SIM_FAULT_RESULT, scripted, 1, -1));
            EXPECT_EQ(scripted, c.call(*wrapper));
        }

        // Detaching must bring back the state before Attach, where the operation answers E_FAIL
        // and the device sees no call.
        wrapper->Detach();
        SimClearCallLog();
        EXPECT_EQ(E_FAIL, c.call(*wrapper)) << "detached";
        EXPECT_EQ(0, SimCallCount(nullptr, -1)) << CallLog();
    }
}

// The device is a source only when no endpoint is passed. An endpoint that lacks the effect, or
// whose lookup fails, makes Attach fail even though the device has the effect.
TEST_F(THXTest, AttachFindsTheEffectOnTheEndpointElseTheDevice)
{
    // The device and spk both have the effect and both start switched on, so switching one off
    // shows which object was reached. The endpoint mic has none.
    Load(L"device dev\nendpoint spk device=dev\nendpoint mic device=dev flow=capture\n"
         L"feature dev thxpanora on=1\nfeature spk thxpanora on=1\n");
    CComRef<IUnknown> dev = Device(L"dev");
    CComRef<IUnknown> spk = Endpoint(L"spk");
    CComRef<IUnknown> mic = Endpoint(L"mic");
    {
        CMoxelTHXPanora panora;
        EXPECT_FALSE(panora.Attach(nullptr, nullptr));
        EXPECT_FALSE(panora.Attach(dev.get(), mic.get())) << "an endpoint without the effect: the device is not asked";
        // A failed Attach leaves the pointer null, and the same wrapper can be attached
        // successfully afterwards, as the next step does.
        EXPECT_EQ(nullptr, panora.m_pUnknown);
        EXPECT_EQ(E_FAIL, panora.SetEnabled(FALSE));

        ASSERT_TRUE(panora.Attach(nullptr, spk.get()));
        EXPECT_EQ(L"thxpanora@spk", NameOf(panora.m_pUnknown));
        SimClearCallLog();
        // These are the arguments that failed above on the unattached wrapper. They succeed now
        // because an attached wrapper answers TRUE without looking at them, and it stays on spk;
        // moving it to another endpoint takes a Detach first.
        EXPECT_TRUE(panora.Attach(dev.get(), mic.get())) << "attached already";
        EXPECT_EQ(0, SimCallCount(nullptr, -1)) << "nothing is asked again";
        // Goes to spk, the first attachment: its value drops to 0 while the device's stays 1.
        EXPECT_EQ(S_OK, panora.SetEnabled(FALSE));
        EXPECT_EQ(L"0", Value(L"thxpanora@spk", L"on"));
        EXPECT_EQ(L"1", Value(L"thxpanora@dev", L"on"));
    }
    {
        CMoxelTHXPanora panora;
        ASSERT_TRUE(panora.Attach(dev.get(), nullptr)) << "only the device given";
        EXPECT_EQ(L"thxpanora@dev", NameOf(panora.m_pUnknown));
        // Slot 9 of the endpoint is the effect lookup. Both spk and dev have the effect here, so
        // only the injected failure can make the next Attach fail, and it must not lead to the
        // device instead.
        ASSERT_TRUE(SimInjectFailure(L"endpoint@spk", 9, E_NOINTERFACE, 1));
        CMoxelTHXPanora second;
        EXPECT_FALSE(second.Attach(dev.get(), spk.get())) << "a failed lookup";
        EXPECT_EQ(E_FAIL, second.SetEnabled(TRUE));
    }
    // Both wrappers are gone: every reference they took was given back (the fixture checks).
}

// The second version is looked up first, and the first version is the fallback. Slots 3 and 4 work
// on either one, whereas slot 5 needs the second version and answers E_FAIL after a fallback,
// although the wrapper is attached.
TEST_F(THXTest, SpeakerModeV2FallsBackUnlessTheSecondVersionAnswersExactlyS_OK)
{
    struct Case {
        const char* name;
        // Pasted behind "feature spk ", so a row with two features has to carry the line break and
        // the next "feature spk " itself.
        const wchar_t* features;
        HRESULT secondLookup;  // scripted result of the lookup of the second version; S_OK: as the device has it
        BOOL attached;
        const wchar_t* object;  // what slots 3 and 4 reach, "" for none
        // Kept apart from attached because the two differ after a fallback: attached is TRUE while
        // slot 5 answers E_FAIL.
        HRESULT slot5;
    } cases[] = {
        {"both versions", L"thxspeakermode\nfeature spk thxspeakermode2", S_OK, TRUE, L"thxspeakermode2@spk", S_OK},
        {"only the second", L"thxspeakermode2", S_OK, TRUE, L"thxspeakermode2@spk", S_OK},
        {"only the first", L"thxspeakermode", S_OK, TRUE, L"thxspeakermode@spk", E_FAIL},
        {"second answers S_FALSE", L"thxspeakermode\nfeature spk thxspeakermode2", S_FALSE, TRUE,
         L"thxspeakermode@spk", E_FAIL},
        {"neither", L"thxeq", S_OK, FALSE, L"", E_FAIL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs a model of its own; features left from the row before could satisfy a
        // lookup that this row expects to fail.
        ASSERT_TRUE(SimReset());
        Load((std::wstring(L"device dev\nendpoint spk device=dev\nfeature spk ") + c.features + L"\n").c_str());
        CComRef<IUnknown> spk = Endpoint(L"spk");
        if (c.secondLookup != S_OK) {
            // The fault is meant for one lookup, that of the second version, which comes first.
            // The lookup of the first version that follows is answered normally. S_FALSE is a
            // success code, so a check with SUCCEEDED would wrongly keep the second version here.
            ASSERT_TRUE(SimInjectFault(L"endpoint@spk", 9, SIM_FAULT_RESULT, c.secondLookup, 1, -1));
        }
        CMoxelTHXSpeakerMode_V2 mode;
        EXPECT_EQ(c.attached, mode.Attach(nullptr, spk.get()));
        // An unattached wrapper holds null, for which the expected name is the empty string of the
        // "neither" row.
        EXPECT_EQ(c.object, NameOf(mode.m_pUnknown));
        SimClearCallLog();
        EXPECT_EQ(c.attached ? S_OK : E_FAIL, mode.CallSlot3(33));
        EXPECT_EQ(c.attached ? S_OK : E_FAIL, mode.CallSlot4(44));
        EXPECT_EQ(c.slot5, mode.CallSlot5(1, 2));
        if (c.attached) {
            EXPECT_TRUE(LogHas((std::wstring(c.object) + L".3(33)").c_str())) << CallLog();
            EXPECT_TRUE(LogHas((std::wstring(c.object) + L".4(44)").c_str())) << CallLog();
        }
        // The wrapper is still in scope at the count below, so it has to give up its references
        // explicitly.
        mode.Detach();
        EXPECT_EQ(E_FAIL, mode.CallSlot3(1));
        EXPECT_EQ(E_FAIL, mode.CallSlot5(1, 2));
        // The endpoint reference held by the test counts as a live object too and has to go before
        // the check for 0.
        spk.Reset();
        EXPECT_EQ(0, SimLiveObjects()) << "every reference was let go\n" << CallLog();
    }
}

// Levels are whole numbers of steps: reading divides the device's value by the step and rounds,
// writing multiplies. Each band has its own step, 1.0 until a range call reports another, and the
// master has one that starts at 0. A range call therefore changes what later level calls mean.
TEST_F(THXTest, EqualizerBandsAndMasterCountInTheirOwnSteps)
{
    // Band 3, band 4 and the master report the steps 0.5, 0 and 0.25, so a step stored in the
    // wrong place changes the expected numbers.
    Load(L"device dev\nendpoint spk device=dev\n"
         L"feature spk thxeq band3.min=-12 band3.max=12 band3.step=0.5 band3.level=1.26 band4.min=-12 band4.max=12"
         L" band4.step=0 band4.level=3 min=-6 max=6 step=0.25 level=-1.1\n");
    CComRef<IUnknown> spk = Endpoint(L"spk");
    CMoxelTHXGraphicEqualizer eq;
    // A start value that is no step in this test, so an output left unwritten would be noticed.
    float step = 7.0f;
    EXPECT_EQ(S_OK, eq.GetBandStep(3, &step)) << "the steps are there before anything is attached";
    EXPECT_EQ(1.0f, step);
    EXPECT_EQ(0.0f, eq.GetMasterStep());
    ASSERT_TRUE(eq.Attach(nullptr, spk.get()));

    int minimum = 99, maximum = 99, level = 99;
    // This call stores the step 0.5 as well as returning the range, counted in that new step: -12
    // / 0.5 = -24 and 12 / 0.5 = 24.
    EXPECT_EQ(S_OK, eq.GetBandRange(3, &minimum, &maximum));
    EXPECT_EQ(-24, minimum);
    EXPECT_EQ(24, maximum);
    EXPECT_EQ(S_OK, eq.GetBandStep(3, &step));
    EXPECT_EQ(0.5f, step);
    // Reading the range of band 3 must leave its neighbours, and band 15 at the upper end, at 1.0.
    for (DWORD other : {0u, 2u, 4u, 15u}) {
        EXPECT_EQ(S_OK, eq.GetBandStep(other, &step));
        EXPECT_EQ(1.0f, step) << "band " << other;
    }
    // 1.26 / 0.5 is 2.52, so cutting off the fraction would give 2.
    EXPECT_EQ(S_OK, eq.GetBandLevel(3, &level));
    EXPECT_EQ(3, level) << "1.26 / 0.5 rounds to 3";
    // -5 steps of 0.5 are written to the device as -2.5.
    EXPECT_EQ(S_OK, eq.SetBandLevel(3, -5));
    EXPECT_EQ(L"-2.5", Value(L"thxeq@spk", L"band3.level"));

    // A reported step of 0 leaves the band's step as it was.
    EXPECT_EQ(S_OK, eq.GetBandRange(4, &minimum, &maximum));
    EXPECT_EQ(-12, minimum);
    EXPECT_EQ(S_OK, eq.GetBandStep(4, &step));
    EXPECT_EQ(1.0f, step);
    // The kept step of 1.0 also applies to writing, so 5 steps arrive as 5.
    EXPECT_EQ(S_OK, eq.SetBandLevel(4, 5));
    EXPECT_EQ(L"5", Value(L"thxeq@spk", L"band4.level"));

    // A failed range leaves the outputs and the step as they were; a band without a range
    // answers the device's refusal.
    ASSERT_TRUE(SimInjectFault(L"thxeq@spk", 4, SIM_FAULT_RESULT, E_ACCESSDENIED, 1, 3));
    // Back to a value the range can't produce, so that a write by the failing call would show.
    minimum = maximum = 99;
    EXPECT_EQ(E_ACCESSDENIED, eq.GetBandRange(3, &minimum, &maximum));
    EXPECT_EQ(99, minimum);
    EXPECT_EQ(99, maximum);
    // The model describes no range for band 5. The code comes from the device and is not the
    // wrapper's own E_FAIL for a refused band.
    EXPECT_EQ(E_NOTIMPL, eq.GetBandRange(5, &minimum, &maximum));
    EXPECT_EQ(S_OK, eq.GetBandStep(3, &step));
    EXPECT_EQ(0.5f, step);

    // The master level: no step before its range, then the one it reports.
    EXPECT_EQ(S_OK, eq.GetMasterLevel(&level));
    EXPECT_EQ(0, level) << "a step of 0 reads every level as 0";
    // Reads the step 0.25 along with the range: -6 / 0.25 = -24 and 6 / 0.25 = 24.
    EXPECT_EQ(S_OK, eq.GetMasterRange(&minimum, &maximum));
    EXPECT_EQ(-24, minimum);
    EXPECT_EQ(24, maximum);
    EXPECT_EQ(0.25f, eq.GetMasterStep());
    EXPECT_EQ(S_OK, eq.GetMasterLevel(&level));
    EXPECT_EQ(-4, level) << "-1.1 / 0.25 = -4.4";
    // 6 steps of 0.25 make 1.5.
    EXPECT_EQ(S_OK, eq.SetMasterLevel(6));
    EXPECT_EQ(L"1.5", Value(L"thxeq@spk", L"level"));

    // Band 16 is refused before the device is asked, by every band operation.
    SimClearCallLog();
    // One float can stand in for all the outputs, as the calls below are refused before anything
    // is written.
    float f = 0;
    EXPECT_EQ(E_FAIL, eq.GetBandRange(16, &minimum, &maximum));
    EXPECT_EQ(E_FAIL, eq.GetBandLevel(16, &level));
    EXPECT_EQ(E_FAIL, eq.SetBandLevel(16, 1));
    EXPECT_EQ(E_FAIL, eq.GetBandStep(16, &step));
    EXPECT_EQ(E_FAIL, eq.GetBandRangeRaw(16, &f, &f, &f, &f));
    EXPECT_EQ(E_FAIL, eq.GetBandLevelRaw(16, &f));
    EXPECT_EQ(E_FAIL, eq.SetBandLevelRaw(16, 1.0f));
    EXPECT_EQ(0, SimCallCount(nullptr, -1)) << CallLog();

    // The steps survive Detach and count again once attached.
    eq.Detach();
    EXPECT_EQ(E_FAIL, eq.GetBandLevel(3, &level));
    EXPECT_EQ(E_FAIL, eq.SetMasterLevel(1));
    EXPECT_EQ(E_FAIL, eq.GetMasterRange(&minimum, &maximum));
    EXPECT_EQ(S_OK, eq.GetBandStep(3, &step));
    EXPECT_EQ(0.5f, step);
    EXPECT_EQ(0.25f, eq.GetMasterStep());
    ASSERT_TRUE(eq.Attach(nullptr, spk.get()));
    // No range is read after attaching again, so the kept steps alone explain the results: 2 * 0.5
    // = 1 for the band and -2 * 0.25 = -0.5 for the master.
    EXPECT_EQ(S_OK, eq.SetBandLevel(3, 2));
    EXPECT_EQ(L"1", Value(L"thxeq@spk", L"band3.level"));
    EXPECT_EQ(S_OK, eq.SetMasterLevel(-2));
    EXPECT_EQ(L"-0.5", Value(L"thxeq@spk", L"level"));
}

// GetFirstPreset asks for index 0 and GetNextPreset for the index after the last one walked.
// GetPreset takes an index of its own and does not move the walk. The largest sizes accepted are
// 128 for the name and 64 for the levels.
TEST_F(THXTest, EqualizerPresetsWalkTheIndexesAndRefuseOversizedBuffers)
{
    Load(L"device dev\nendpoint spk device=dev\nfeature spk thxeq\n");
    CComRef<IUnknown> spk = Endpoint(L"spk");
    // Both buffers are larger than the limits, so the sizes 129 and 65 passed below are still true
    // of them: 17 floats are 68 bytes, and the size for the levels counts bytes, 64 being 16
    // floats.
    char name[129] = "";
    float levels[17] = {};
    // The device call carries the index and the two pointers; the sizes serve the wrapper's check
    // and do not appear in the log.
    const std::wstring buffers = L"," + Ptr(name) + L"," + Ptr(levels) + L")";
    CMoxelTHXGraphicEqualizer eq;
    EXPECT_EQ(E_FAIL, eq.GetFirstPreset(name, 128, levels, 64)) << "nothing attached";
    ASSERT_TRUE(eq.Attach(nullptr, spk.get()));

    SimClearCallLog();
    EXPECT_EQ(S_OK, eq.GetFirstPreset(name, 128, levels, 64));
    EXPECT_EQ(S_OK, eq.GetNextPreset(name, 128, levels, 64));
    EXPECT_EQ(S_OK, eq.GetNextPreset(name, 1, levels, 0));
    // An index outside the walk, placed after index 2. The later GetNextPreset must still ask for
    // 3, not 10.
    EXPECT_EQ(S_OK, eq.GetPreset(9, name, 128, levels, 64));
    std::vector<std::string> expected;
    for (const wchar_t* index : {L"0", L"1", L"2", L"9"})
        expected.push_back(Narrow((L"thxeq@spk.3(" + std::wstring(index) + buffers).c_str()) + " = 0x00000000");
    // Comparing whole vectors checks the order and the number of calls along with their text.
    EXPECT_EQ(expected, THXTest::LogLines());

    // Oversized buffers are refused without a call, and the walk stays where it was.
    SimClearCallLog();
    // Each size is one over its limit while the other is allowed, so both checks are tested
    // separately.
    EXPECT_EQ(E_FAIL, eq.GetPreset(0, name, 129, levels, 64));
    EXPECT_EQ(E_FAIL, eq.GetPreset(0, name, 128, levels, 65));
    EXPECT_EQ(E_FAIL, eq.GetNextPreset(name, 129, levels, 64));
    // A refused GetFirstPreset must not restart the walk either; otherwise the next call would ask
    // for index 1.
    EXPECT_EQ(E_FAIL, eq.GetFirstPreset(name, 128, levels, 65));
    EXPECT_EQ(0, SimCallCount(nullptr, -1)) << CallLog();
    ASSERT_TRUE(SimInjectFault(L"thxeq@spk", 3, SIM_FAULT_RESULT, E_INVALIDARG, 1, 3));
    EXPECT_EQ(E_INVALIDARG, eq.GetNextPreset(name, 128, levels, 64)) << "the device's answer for index 3";
    // The log was cleared before the refused calls, so the single call counted is this last one.
    EXPECT_EQ(1, SimCallCount(L"thxeq@spk", 3));
}

} // namespace
