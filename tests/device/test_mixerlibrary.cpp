// The binding to the mixer library against the simulated library and its builds that lack
// an entry point.
#include <cstdint>
#include <memory>
#include <cstdio>
#include <string>

#include "device/mixer/MixerLibrary.h"
#include "tests/device/MixerTest.h"

namespace {

// Drives CMixerLibrary, which loads sndctlu.dll and forwards calls to its entry points, against a
// simulated library that logs calls and counts open handles. The tests follow the binding through
// loading, use, unloading and reloading, and CLibraryWithout supplies builds that lack one named
// entry point. Loadability, injected failures, the call log and the handle count are state of the
// simulation shared by the code here, so the tests set it or clear it just before the step they
// measure. The last test then runs a table of forwarders and compares the logged text exactly.
const wchar_t kMixers[] =
    L"mixer mx name=\"Speakers [Sim Audio]\"\n"
    L"mixerdest mx playback\n";

using MixerLibraryTest = MixerTest;

// Writes a value the way the simulation's log prints pointers, some numbers and results: 0x and
// eight upper-case digits, so 1 becomes 0x00000001 and 1002 becomes 0x000003EA. That is ten
// characters, which the 16-byte buffer holds with its terminator.
std::string Hex(DWORD value)
{
    char text[16];
    snprintf(text, sizeof(text), "0x%08lX", static_cast<unsigned long>(value));
    return text;
}

// Checks the result, the loaded state, a forwarded call and the handle count together, so that a
// failed Initialize is seen to leave nothing half open.
TEST_F(MixerLibraryTest, InitializeLoadsTheLibraryOrSaysWhyNot)
{
    Load(kMixers);
    const struct {
        const char* name;
        bool loadable;
        const wchar_t* lacking;  // a build without this entry point, NULL: the whole one
        DWORD expected;
    } cases[] = {
        {"the whole library", true, nullptr, MIXER_OK},
        {"a library that refuses to load", false, nullptr, MIXER_NOT_LOADED},
        {"a library without Initialize", true, L"Initialize", MIXER_NO_ENTRY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to precede Initialize, which is where the library is loaded and the refusal shows.
        MixSimSetLoadable(c.loadable ? TRUE : FALSE);
        {
            // Declared before the binding in the same block, so it is destroyed after it and the
            // lacking build stays in place for the binding's whole life.
            std::unique_ptr<CLibraryWithout> lacking;
            if (c.lacking) {
                lacking = std::make_unique<CLibraryWithout>(c.lacking);
                ASSERT_NE(nullptr, lacking->get());
            }
            CMixerLibrary library;
            EXPECT_EQ(c.expected, library.Initialize());
            EXPECT_EQ(c.expected == MIXER_OK, library.IsLoaded());
            int count = -1;
            // A forwarder without a loaded library answers MIXER_NO_ENTRY, even where Initialize
            // itself answered MIXER_NOT_LOADED.
            EXPECT_EQ(c.expected == MIXER_OK ? MIXER_OK : MIXER_NO_ENTRY, library.GetNumMixerDevice(&count));
            // The -1 put in beforehand must survive a failed call; on success the one mixer of
            // kMixers gives 1.
            EXPECT_EQ(c.expected == MIXER_OK ? 1 : -1, count);
            // A build without Initialize loads as a module but can open no handle, so the count is
            // 0 there as well.
            EXPECT_EQ(c.expected == MIXER_OK ? 1 : 0, MixSimLiveHandles());
        }
        EXPECT_EQ(0, MixSimLiveHandles()) << "the binding's destruction gives the handle back";
        // GetModuleHandleW takes no reference of its own, so asking does not keep the library
        // loaded, and null means that no load is left.
        EXPECT_EQ(nullptr, GetModuleHandleW(L"sndctlu.dll")) << "and unloads the library";
    }
    // The setting belongs to the simulation and not to this test's objects, so it is put back by
    // hand.
    MixSimSetLoadable(TRUE);
}

// Both calls that have nothing to do, a second Initialize and an UnInitialize with nothing loaded,
// answer 1, which is distinct from MIXER_OK and tells the caller that the state did not change.
TEST_F(MixerLibraryTest, SecondInitializeAnswersOneWithoutCallingTheLibrary)
{
    CMixerLibrary library;
    EXPECT_EQ(1u, library.UnInitialize()) << "nothing loaded";
    ASSERT_EQ(MIXER_OK, library.Initialize());
    // Drops the first Initialize from the log; otherwise the count of 0 two lines on could not
    // hold.
    SimClearCallLog();
    EXPECT_EQ(1u, library.Initialize());
    EXPECT_EQ(0, MixSimCallCount(nullptr)) << CallLog();
    // Still one handle: a repeated Initialize does not open a second one that a single
    // UnInitialize would leave behind.
    EXPECT_EQ(1, MixSimLiveHandles());
    EXPECT_EQ(MIXER_OK, library.UnInitialize());
    EXPECT_EQ(1, MixSimCallCount(L"UnInitialize"));
    EXPECT_EQ(1u, library.UnInitialize());
    EXPECT_FALSE(library.IsLoaded());
}

// A missing entry point does not fail Initialize. It shows when its forwarder is called, and the
// forwarders beside it go on working.
TEST_F(MixerLibraryTest, MissingEntryPointAnswers20WhileTheOthersWork)
{
    Load(kMixers);
    CLibraryWithout lacking(L"GetNumMixerDevice");
    ASSERT_NE(nullptr, lacking.get());
    CMixerLibrary library;
    ASSERT_EQ(MIXER_OK, library.Initialize());
    int count = -1;
    EXPECT_EQ(MIXER_NO_ENTRY, library.GetNumMixerDevice(&count));
    // The second call covers the case where the failed lookup has already been made once: the
    // answer must not change.
    EXPECT_EQ(MIXER_NO_ENTRY, library.GetNumMixerDevice(&count)) << "every time";
    EXPECT_EQ(-1, count);
    wchar_t name[kMixerDeviceNameChars] = L"";
    EXPECT_EQ(MIXER_OK, library.GetMixerDeviceName(0, name));
    EXPECT_STREQ(L"Speakers [Sim Audio]", name);
    // The log proves that MIXER_NO_ENTRY came from the binding and not from the library.
    EXPECT_EQ(0, MixSimCallCount(L"GetNumMixerDevice"));
    EXPECT_EQ(MIXER_OK, library.UnInitialize());
}

// The entry points resolved from one load of the library belong to it: a new load resolves
// them again, so a build that lacks one is never called through the old address.
TEST_F(MixerLibraryTest, ReloadResolvesTheEntryPointsAgain)
{
    Load(kMixers);
    CMixerLibrary library;
    int count = 0;
    ASSERT_EQ(MIXER_OK, library.Initialize());
    // This call makes the binding use the whole library's address, which is the one that must be
    // gone after the reload.
    ASSERT_EQ(MIXER_OK, library.GetNumMixerDevice(&count));
    ASSERT_EQ(MIXER_OK, library.UnInitialize());
    EXPECT_EQ(nullptr, GetModuleHandleW(L"sndctlu.dll"));
    EXPECT_EQ(MIXER_NO_ENTRY, library.GetNumMixerDevice(&count)) << "nothing loaded";

    // Brought in between the two loads, so that one binding object meets first a whole build and
    // then one that lacks the function.
    CLibraryWithout lacking(L"GetNumMixerDevice");
    ASSERT_NE(nullptr, lacking.get());
    ASSERT_EQ(MIXER_OK, library.Initialize());
    EXPECT_EQ(MIXER_NO_ENTRY, library.GetNumMixerDevice(&count));
    // The log was not cleared: of the three forwarded calls the first reached the library, while
    // the one with nothing loaded and the one on the lacking build did not.
    EXPECT_EQ(1, MixSimCallCount(L"GetNumMixerDevice")) << "only the call to the first library\n" << CallLog();
    EXPECT_EQ(MIXER_OK, library.UnInitialize());
}

// When the handle cannot be given back, UnInitialize reports MIXER_NO_ENTRY and keeps the library
// loaded and usable. The binding's destruction still lets go of the module, but the handle stays
// open.
TEST_F(MixerLibraryTest, LibraryWithoutUnInitializeStaysUntilTheBindingGoes)
{
    Load(kMixers);
    {
        CLibraryWithout lacking(L"UnInitialize");
        ASSERT_NE(nullptr, lacking.get());
        {
            // The inner block ends the binding's life before that of the lacking build, so the
            // checks after both blocks see what destruction alone has done.
            CMixerLibrary library;
            ASSERT_EQ(MIXER_OK, library.Initialize());
            int count = 0;
            ASSERT_EQ(MIXER_OK, library.GetNumMixerDevice(&count));
            EXPECT_EQ(MIXER_NO_ENTRY, library.UnInitialize());
            EXPECT_TRUE(library.IsLoaded());
            EXPECT_EQ(MIXER_OK, library.GetNumMixerDevice(&count)) << "the resolved entry points stay";
        }
    }
    EXPECT_EQ(nullptr, GetModuleHandleW(L"sndctlu.dll")) << "the binding let go of its load";
    EXPECT_EQ(1, MixSimLiveHandles());
    // The leftover handle is expected here, since this build has no entry point through which it
    // could be returned.
    ExpectHandlesLeft(1);
}

// Every forwarder reaches its own entry point with the handle first and its arguments in
// order, and hands back the entry point's result unchanged: each call here is made to fail
// with a code of its own, so the arguments are only logged, never used.
TEST_F(MixerLibraryTest, ForwardersPassTheHandleFirstAndTheResultUnchanged)
{
    Load(kMixers);
    CMixerLibrary library;
    ASSERT_EQ(MIXER_OK, library.Initialize());
    int count = 0;
    // A call that succeeds, made so that the handle's printed form can be read out of the log; the
    // binding is not asked for it.
    ASSERT_EQ(MIXER_OK, library.GetNumMixerDevice(&count));
    std::string log = CallLog();
    size_t open = log.find("sndctlu.GetNumMixerDevice(");
    ASSERT_NE(std::string::npos, open) << log;
    // sizeof counts the terminator, hence the minus one: the prefix has 26 characters, and the
    // handle's text runs from there to the first comma.
    open += sizeof("sndctlu.GetNumMixerDevice(") - 1;
    const std::string handle = log.substr(open, log.find(',', open) - open);

    // Turns a small number into a pointer that can be recognised in the log. It must not be
    // dereferenced, which is why the rows run only with a failure injected.
    auto p = [](DWORD value) { return reinterpret_cast<void*>(static_cast<uintptr_t>(value)); };
    // Argument lists for entry points whose arguments are logged in hexadecimal; h2, for example,
    // is ",0x00000001,0x00000002". Distinct numbers make swapped arguments show.
    const std::string h1 = "," + Hex(1), h2 = h1 + "," + Hex(2), h3 = h2 + "," + Hex(3), h4 = h3 + "," + Hex(4),
                      h5 = h4 + "," + Hex(5);
    const struct {
        int number;
        // The lambdas capture nothing, so they convert to this plain function pointer. The pointer
        // maker is therefore passed in as a parameter and not captured.
        DWORD (*call)(CMixerLibrary&, void* (*)(DWORD));
        // The expected text after the handle, in the form the log uses for that entry point:
        // pointers in hexadecimal, some numbers in decimal, strings in quotes.
        std::string arguments;
    } cases[] = {
        {MIXER_ENTRY_GetNumMixerDevice, [](CMixerLibrary& l, auto p) { return l.GetNumMixerDevice(static_cast<int*>(p(1))); }, h1},
        {MIXER_ENTRY_GetMixerDeviceName, [](CMixerLibrary& l, auto p) { return l.GetMixerDeviceName(2, static_cast<wchar_t*>(p(3))); }, ",2," + Hex(3)},
        {MIXER_ENTRY_GetDevice, [](CMixerLibrary& l, auto) { return l.GetDevice(1); }, h1},
        {MIXER_ENTRY_SetDevice, [](CMixerLibrary& l, auto) { return l.SetDevice(2, 3); }, ",2,3"},
        {MIXER_ENTRY_GetDeviceName, [](CMixerLibrary& l, auto) { return l.GetDeviceName(1); }, h1},
        {MIXER_ENTRY_GetNumDes, [](CMixerLibrary& l, auto) { return l.GetNumDes(1); }, h1},
        {MIXER_ENTRY_GetDesNameByIndex, [](CMixerLibrary& l, auto) { return l.GetDesNameByIndex(1, 2); }, h2},
        {MIXER_ENTRY_GetDesNameByMxType, [](CMixerLibrary& l, auto) { return l.GetDesNameByMxType(1, 2); }, h2},
        {MIXER_ENTRY_GetNumSourcesByIndex, [](CMixerLibrary& l, auto) { return l.GetNumSourcesByIndex(1, 2); }, h2},
        {MIXER_ENTRY_GetNumSourcesByMxType, [](CMixerLibrary& l, auto) { return l.GetNumSourcesByMxType(1, 2); }, h2},
        {MIXER_ENTRY_GetNumControlsByIndex, [](CMixerLibrary& l, auto) { return l.GetNumControlsByIndex(1, 2, 3); }, h3},
        {MIXER_ENTRY_GetNumControlsByMxType, [](CMixerLibrary& l, auto) { return l.GetNumControlsByMxType(1, 2, 3); }, h3},
        {MIXER_ENTRY_GetFirstSourceInfo, [](CMixerLibrary& l, auto) { return l.GetFirstSourceInfo(1, 2); }, h2},
        {MIXER_ENTRY_GetFirstSourceInfoEx, [](CMixerLibrary& l, auto p) { return l.GetFirstSourceInfoEx(1, static_cast<MixerSourceInfo*>(p(2))); }, ",1," + Hex(2)},
        {MIXER_ENTRY_GetNextSourceInfo, [](CMixerLibrary& l, auto) { return l.GetNextSourceInfo(1); }, h1},
        {MIXER_ENTRY_GetNextSourceInfoEx, [](CMixerLibrary& l, auto p) { return l.GetNextSourceInfoEx(static_cast<MixerSourceInfo*>(p(1))); }, h1},
        {MIXER_ENTRY_GetFirstCtrlInfo, [](CMixerLibrary& l, auto p) { return l.GetFirstCtrlInfo(static_cast<MixerCtrlInfo*>(p(1))); }, h1},
        {MIXER_ENTRY_GetNextCtrlInfo, [](CMixerLibrary& l, auto p) { return l.GetNextCtrlInfo(static_cast<MixerCtrlInfo*>(p(1))); }, h1},
        {MIXER_ENTRY_GetVolumeRange, [](CMixerLibrary& l, auto) { return l.GetVolumeRange(1, 2, 3, 4); }, h4},
        {MIXER_ENTRY_GetVolumeByMxType, [](CMixerLibrary& l, auto) { return l.GetVolumeByMxType(1, 2, 3, 4, 5); }, h5},
        {MIXER_ENTRY_SetVolumeByMxType, [](CMixerLibrary& l, auto) { return l.SetVolumeByMxType(1, 2, 3, 4, 5); }, h5},
        {MIXER_ENTRY_GetVolumeByIndex, [](CMixerLibrary& l, auto) { return l.GetVolumeByIndex(1, 2, 3, 4, 5); }, h5},
        {MIXER_ENTRY_SetVolumeByIndex, [](CMixerLibrary& l, auto) { return l.SetVolumeByIndex(1, 2, 3, 4, 5); }, h5},
        {MIXER_ENTRY_GetVolumeByCtrlID, [](CMixerLibrary& l, auto p) { return l.GetVolumeByCtrlID(1, static_cast<DWORD*>(p(2)), static_cast<DWORD*>(p(3))); }, ",1," + Hex(2) + "," + Hex(3)},
        {MIXER_ENTRY_SetVolumeByCtrlID, [](CMixerLibrary& l, auto) { return l.SetVolumeByCtrlID(1, 2, 3); }, ",1,2,3"},
        {MIXER_ENTRY_GetUnTranslatedVolumeByCtrlID, [](CMixerLibrary& l, auto p) { return l.GetUnTranslatedVolumeByCtrlID(1, static_cast<DWORD*>(p(2))); }, ",1," + Hex(2)},
        {MIXER_ENTRY_SetUnTranslatedVolumeByCtrlID, [](CMixerLibrary& l, auto) { return l.SetUnTranslatedVolumeByCtrlID(1, 2); }, ",1,2"},
        {MIXER_ENTRY_GetMuteByMxType, [](CMixerLibrary& l, auto) { return l.GetMuteByMxType(1, 2, 3); }, h3},
        {MIXER_ENTRY_SetMuteByMxType, [](CMixerLibrary& l, auto) { return l.SetMuteByMxType(1, 2, 3); }, h3},
        {MIXER_ENTRY_GetMuteByIndex, [](CMixerLibrary& l, auto) { return l.GetMuteByIndex(1, 2, 3); }, h3},
        {MIXER_ENTRY_SetMuteByIndex, [](CMixerLibrary& l, auto) { return l.SetMuteByIndex(1, 2, 3); }, h3},
        {MIXER_ENTRY_GetMuteByCtrlID, [](CMixerLibrary& l, auto p) { return l.GetMuteByCtrlID(1, static_cast<BOOL*>(p(2))); }, ",1," + Hex(2)},
        {MIXER_ENTRY_SetMuteByCtrlID, [](CMixerLibrary& l, auto) { return l.SetMuteByCtrlID(1, 2); }, ",1,2"},
        {MIXER_ENTRY_GetOnOffByMxType, [](CMixerLibrary& l, auto) { return l.GetOnOffByMxType(1, 2, 3); }, h3},
        {MIXER_ENTRY_SetOnOffByMxType, [](CMixerLibrary& l, auto) { return l.SetOnOffByMxType(1, 2, 3); }, h3},
        {MIXER_ENTRY_GetOnOffByIndex, [](CMixerLibrary& l, auto) { return l.GetOnOffByIndex(1, 2, 3); }, h3},
        {MIXER_ENTRY_SetOnOffByIndex, [](CMixerLibrary& l, auto) { return l.SetOnOffByIndex(1, 2, 3); }, h3},
        {MIXER_ENTRY_GetOnOffByCtrlID, [](CMixerLibrary& l, auto p) { return l.GetOnOffByCtrlID(1, static_cast<BOOL*>(p(2))); }, ",1," + Hex(2)},
        {MIXER_ENTRY_SetOnOffByCtrlID, [](CMixerLibrary& l, auto) { return l.SetOnOffByCtrlID(1, 2); }, ",1,2"},
        {MIXER_ENTRY_GetSelectProperty, [](CMixerLibrary& l, auto) { return l.GetSelectProperty(1); }, h1},
        {MIXER_ENTRY_GetSelectByMxType, [](CMixerLibrary& l, auto) { return l.GetSelectByMxType(1, 2); }, h2},
        {MIXER_ENTRY_SetSelectByMxType, [](CMixerLibrary& l, auto) { return l.SetSelectByMxType(1, 2); }, h2},
        {MIXER_ENTRY_GetSelectByName, [](CMixerLibrary& l, auto p) { return l.GetSelectByName(L"Line In", static_cast<BOOL*>(p(2))); }, ",\"Line In\"," + Hex(2)},
        {MIXER_ENTRY_SetSelectByName, [](CMixerLibrary& l, auto) { return l.SetSelectByName(L"Line In", 3); }, ",\"Line In\",3"},
        {MIXER_ENTRY_GetUnTranslatedSelect, [](CMixerLibrary& l, auto) { return l.GetUnTranslatedSelect(1); }, h1},
        {MIXER_ENTRY_SetUnTranslatedSelect, [](CMixerLibrary& l, auto) { return l.SetUnTranslatedSelect(1); }, h1},
        {MIXER_ENTRY_MxCtrlCallback, [](CMixerLibrary& l, auto p) { return l.MxCtrlCallback(1, static_cast<MixerCtrlInfo*>(p(2))); }, ",1," + Hex(2)},
        {MIXER_ENTRY_MxSourceCallback, [](CMixerLibrary& l, auto) { return l.MxSourceCallback(1, 2, 3); }, h3},
        {MIXER_ENTRY_MxSourceCallbackEx, [](CMixerLibrary& l, auto) { return l.MxSourceCallbackEx(1, 2, 3); }, h3},
    };
    // Guards the table itself: an entry point added to the library's list without a row here fails
    // this count.
    EXPECT_EQ(kMixerEntryCount - 2, static_cast<int>(sizeof(cases) / sizeof(cases[0])))
        << "every entry point but Initialize and UnInitialize has its row";
    for (const auto& c : cases) {
        std::string name = MixerEntryName(c.number);
        // The code depends on the entry's number, so a forwarder wired to another entry point
        // cannot return the expected one; entry 2 would give 1002.
        DWORD code = 1000 + static_cast<DWORD>(c.number);
        // Widening character by character is enough for the plain ASCII names of C functions.
        std::wstring wideName(name.begin(), name.end());
        ASSERT_TRUE(MixSimInjectFailure(wideName.c_str(), code, 1, -1)) << name;
        // Leaves the log empty, so that the comparison below covers exactly what this one call
        // writes.
        SimClearCallLog();
        EXPECT_EQ(code, c.call(library, p)) << name;
        // Compares the whole log and not a part of it, so an extra call, a missing handle or a
        // changed result fails as well. SetDevice(2, 3) must end its argument list in ",2,3)".
        EXPECT_EQ("sndctlu." + name + "(" + handle + c.arguments + ") = " + Hex(code) + "\n", CallLog()) << name;
    }
    EXPECT_EQ(MIXER_OK, library.UnInitialize());
}

} // namespace
