// The module's winmm table: winmm's own functions by default, the simulator's winmm view of
// the mixer model when a test puts it in place, and that view against the mixer library's.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "device/mixer/MixerLibrary.h"
#include "device/mixer/WinmmApi.h"
#include "tests/device/WinmmTest.h"

namespace {

// Mixer 0 with a stereo master (volume, mute), a mono microphone source line and a
// headphone destination; mixer 1 with a recording destination whose selector lists three
// source lines, the second selected. Two wave-out devices, one of each mixer, and a
// wave-in device of mixer 1.
const wchar_t kMixers[] =
    L"mixer spk name=\"Speakers [Sim Audio]\"\n"
    L"mixerdest spk playback name=\"Master Volume\" id=0xFFFF0000\n"
    L"mixerctrl spk 0xFFFF0000 name=\"Master Volume\" id=1 type=1 max=65535 values=40000,20000 steps=64\n"
    L"mixerctrl spk 0xFFFF0000 name=\"Master Mute\" id=2 type=5\n"
    L"mixersource spk playback name=Microphone id=0x10 type=5 component=0x1003 channels=1\n"
    L"mixerctrl spk 0x10 name=\"Microphone Volume\" id=0x11 type=0 max=65535 value=32768\n"
    L"mixerctrl spk 0x10 name=\"Microphone Mute\" id=0x12 type=5 value=1\n"
    L"mixersource spk playback name=\"A source line named longer than sixty-three characters, cut by winmm\" id=0x20 component=0x1008\n"
    L"mixerdest spk 2 name=Headphones id=0xFFFF0002 component=5\n"
    L"mixer rec name=\"A recording mixer whose name is longer than 31 characters\"\n"
    L"mixerdest rec recording name=\"Recording Control\"\n"
    L"mixerctrl rec 0xFFFF0001 name=\"Recording Source\" id=8 winmm=mux\n"
    L"mixersource rec recording name=\"Line In\" id=0x31 component=0x1002\n"
    L"mixersource rec recording name=Microphone id=0x32 component=0x1003 selected=1\n"
    L"mixerctrl rec 0x32 name=\"Microphone Volume\" id=0x33 type=0 max=65535 values=1000,500\n"
    L"mixersource rec recording name=\"Mic 2\" id=0x34 component=0x1003\n"
    L"waveout spk\n"
    L"waveout rec name=\"Speakers [Other]\"\n"
    L"wavein rec name=\"Microphone [Sim Audio]\"\n";

// The mixer functions take an id and an open handle through the same HMIXEROBJ parameter, and the
// MIXER_OBJECTF_ flag of the call says which it is. So a plain number is carried in the pointer
// here. The same cast serves wave-out and wave-in ids, as in the mixerGetID calls with
// MIXER_OBJECTF_WAVEOUT.
HMIXEROBJ MixerId(UINT id)
{
    // Going through uintptr_t widens the 32-bit id to pointer size first, so the cast to a handle
    // type is between values of equal width.
    return reinterpret_cast<HMIXEROBJ>(static_cast<uintptr_t>(id));
}

// The counterpart of MixerId for a handle that mixerOpen gave. The value is unchanged, so the call
// must pass MIXER_OBJECTF_HMIXER or the handle would be read as a device id.
HMIXEROBJ Object(HMIXER mixer)
{
    return reinterpret_cast<HMIXEROBJ>(mixer);
}

// A line of mixer id `mixer` by one MIXER_GETLINEINFOF_ query; `ask` fills what it selects.
template <class Ask>
MMRESULT LineInfo(UINT mixer, DWORD query, Ask ask, MIXERLINEW* line)
{
    *line = MIXERLINEW{};
    // The size is set before `ask` runs, so that a query can spoil it on purpose: the "cbStruct
    // too small" refusal subtracts 1 from it.
    line->cbStruct = sizeof(MIXERLINEW);
    ask(*line);
    // MIXER_OBJECTF_MIXER is zero, so the query bits reach winmm exactly as given, including the
    // unknown values 5 and 0x100 of the refusal cases.
    return Winmm().mixerGetLineInfoW(MixerId(mixer), line, MIXER_OBJECTF_MIXER | query);
}

// Asks for exactly one control of the given type on a line. `flags` carries the kind of object
// only, as the query bit is added here, and `control` must point to one writable MIXERCONTROLW.
MMRESULT ControlByType(HMIXEROBJ object, DWORD flags, DWORD lineId, DWORD type, MIXERCONTROLW* control)
{
    // The braces follow the order of the struct: its size, the line id, the control type (a union
    // with the control id), the number of entries, the size of one entry and the array.
    MIXERLINECONTROLSW controls{sizeof(MIXERLINECONTROLSW), lineId, {type}, 1, sizeof(MIXERCONTROLW), control};
    return Winmm().mixerGetLineControlsW(object, &controls, flags | MIXER_GETLINECONTROLSF_ONEBYTYPE);
}

// Describes a value buffer to winmm without copying it, so `values` must outlive the call that
// uses the result. `size` is that of one entry, not of the buffer: two channels of DWORD values
// pass 4 although the buffer takes 8 bytes.
MIXERCONTROLDETAILS Details(DWORD control, DWORD channels, DWORD items, void* values, DWORD size)
{
    MIXERCONTROLDETAILS details{};
    details.cbStruct = sizeof(MIXERCONTROLDETAILS);
    details.dwControlID = control;
    details.cChannels = channels;
    details.cMultipleItems = items;
    details.cbDetails = size;
    details.paDetails = values;
    return details;
}

// Values of a control of mixer id `mixer`: count of them read, or written.
MMRESULT GetValues(UINT mixer, DWORD control, DWORD channels, DWORD items, std::vector<DWORD>* values)
{
    // A control without items has one value a channel, a selector one for each item: 2 channels
    // with 0 items make 2 entries, 1 channel with 3 items makes 3. The fill pattern shows an entry
    // that a successful call failed to write.
    values->assign(channels * (items ? items : 1), 0xCDCDCDCD);
    MIXERCONTROLDETAILS details = Details(control, channels, items, values->data(), sizeof(DWORD));
    return Winmm().mixerGetControlDetailsW(MixerId(mixer), &details, MIXER_OBJECTF_MIXER | MIXER_GETCONTROLDETAILSF_VALUE);
}

// Takes the values by copy because paDetails is a pointer to non-const data. The vector must hold
// at least channels times items entries, or one a channel when items is 0, since its length is not
// passed on.
MMRESULT SetValues(UINT mixer, DWORD control, DWORD channels, DWORD items, std::vector<DWORD> values)
{
    MIXERCONTROLDETAILS details = Details(control, channels, items, values.data(), sizeof(DWORD));
    return Winmm().mixerSetControlDetails(MixerId(mixer), &details, MIXER_OBJECTF_MIXER | MIXER_SETCONTROLDETAILSF_VALUE);
}

// Reads through GetValues for use inside a comparison. A failed read is reported with the control
// id but does not stop the test; the vector comes back at its full length, so the caller's
// comparison still has something to print.
std::vector<DWORD> Values(UINT mixer, DWORD control, DWORD channels, DWORD items = 0)
{
    std::vector<DWORD> values;
    EXPECT_EQ(MMSYSERR_NOERROR, GetValues(mixer, control, channels, items, &values)) << "control " << control;
    return values;
}

// No length is passed, so the text must end with a NUL. Names that may fill their field whole go
// through WinmmName instead.
std::string Text(const WCHAR* text)
{
    return SimTest::Narrow(text);
}

// ---- Without the hook ----

using WinmmDefaultTest = SimTest;

// Built on SimTest rather than WinmmTest, so the table is the module's default one until the inner
// block puts a hook in place.
TEST_F(WinmmDefaultTest, TableIsWinmmItselfUntilATestReplacesIt)
{
    // GetModuleHandleW finds a module that is already loaded and adds no reference to it, so
    // nothing has to be freed here, and the assertion also shows that winmm is in the process.
    HMODULE winmm = GetModuleHandleW(L"winmm.dll");
    ASSERT_NE(nullptr, winmm);
    // The list macro expands to one row for each table entry, pairing the function's name as text
    // with the pointer the table holds. A function added to WINMM_API_FUNCTIONS is thus checked
    // here without a change to the test.
    const struct {
        const char* name;
        const void* entry;
    } entries[] = {
#define WINMM_TEST_ENTRY(result, name, parameters) {#name, reinterpret_cast<const void*>(Winmm().name)},
        WINMM_API_FUNCTIONS(WINMM_TEST_ENTRY)
#undef WINMM_TEST_ENTRY
    };
    // The names double as export names, so an entry must be spelled just as winmm exports it, with
    // the W suffix where there is one.
    for (const auto& e : entries)
        EXPECT_EQ(reinterpret_cast<const void*>(GetProcAddress(winmm, e.name)), e.entry) << e.name;

    // What winmm itself lists is the machine's; whatever it is, every device it counts
    // answers its caps with a terminated name, and the next id is refused (Wine says
    // MMSYSERR_NODRIVER where it has no device at all).
    UINT mixers = Winmm().mixerGetNumDevs();
    // The number of mixers depends on the machine and may be 0, in which case the loop does
    // nothing and the check after it asks for id 0.
    for (UINT id = 0; id < mixers; ++id) {
        MIXERCAPSW caps{};
        EXPECT_EQ(MMSYSERR_NOERROR, Winmm().mixerGetDevCapsW(id, &caps, sizeof(caps))) << "mixer " << id;
        // wcsnlen returns MAXPNAMELEN when it meets no NUL within the field, so a smaller result
        // proves the name is terminated.
        EXPECT_LT(wcsnlen(caps.szPname, MAXPNAMELEN), static_cast<size_t>(MAXPNAMELEN));
    }
    MIXERCAPSW mixerCaps{};
    EXPECT_NE(MMSYSERR_NOERROR, Winmm().mixerGetDevCapsW(mixers, &mixerCaps, sizeof(mixerCaps)));
    WAVEOUTCAPSW outCaps{};
    for (UINT id = 0; id < Winmm().waveOutGetNumDevs(); ++id)
        EXPECT_EQ(MMSYSERR_NOERROR, Winmm().waveOutGetDevCapsW(id, &outCaps, sizeof(outCaps))) << "wave-out " << id;
    // Ids run from 0 to the count less one, so the count itself is the first id without a device.
    // The other checks of this kind rely on the same rule.
    EXPECT_NE(MMSYSERR_NOERROR, Winmm().waveOutGetDevCapsW(Winmm().waveOutGetNumDevs(), &outCaps, sizeof(outCaps)));
    WAVEINCAPSW inCaps{};
    for (UINT id = 0; id < Winmm().waveInGetNumDevs(); ++id)
        EXPECT_EQ(MMSYSERR_NOERROR, Winmm().waveInGetDevCapsW(id, &inCaps, sizeof(inCaps))) << "wave-in " << id;
    EXPECT_NE(MMSYSERR_NOERROR, Winmm().waveInGetDevCapsW(Winmm().waveInGetNumDevs(), &inCaps, sizeof(inCaps)));
    EXPECT_EQ(0, WinmmSimCallCount(nullptr)) << "none of these reached the simulator\n" << CallLog();

    Load(kMixers);
    {
        // The table is replaced for the length of this block only. The check after the closing
        // brace depends on the hook's destructor having put the former entries back.
        CWinmmSimHook hook;
        EXPECT_EQ(hook.api().mixerGetNumDevs, Winmm().mixerGetNumDevs);
        // The count comes from the two mixer statements of the scenario, whatever devices the
        // machine has.
        EXPECT_EQ(2u, Winmm().mixerGetNumDevs());
        // Comparing the pointers above calls nothing, so the single call in between is the only
        // one counted.
        EXPECT_EQ(1, WinmmSimCallCount(L"mixerGetNumDevs"));
    }
    EXPECT_EQ(reinterpret_cast<const void*>(GetProcAddress(winmm, "mixerGetNumDevs")),
              reinterpret_cast<const void*>(Winmm().mixerGetNumDevs))
        << "winmm's own functions are back";
}

// ---- The simulator's view ----

TEST_F(WinmmTest, DeviceCapsNameTheMixersAndTheirWaveDevices)
{
    Load(kMixers);
    ASSERT_EQ(2u, Winmm().mixerGetNumDevs());
    // The destination counts follow from the mixerdest statements: two for the speakers mixer, one
    // for the recording mixer.
    const struct {
        UINT id;
        const char* name;
        DWORD destinations;
    } mixers[] = {
        {0, "Speakers [Sim Audio]", 2},
        {1, "A recording mixer whose name is", 1},  // 31 characters and the terminator
    };
    for (const auto& m : mixers) {
        MIXERCAPSW caps{};
        ASSERT_EQ(MMSYSERR_NOERROR, Winmm().mixerGetDevCapsW(m.id, &caps, sizeof(caps)));
        EXPECT_EQ(m.name, Text(caps.szPname)) << "mixer " << m.id;
        EXPECT_EQ(m.destinations, caps.cDestinations) << "mixer " << m.id;
    }

    ASSERT_EQ(2u, Winmm().waveOutGetNumDevs());
    ASSERT_EQ(1u, Winmm().waveInGetNumDevs());
    // Wave-out and wave-in ids are counted apart, so id 0 appears in both kinds and means
    // different devices. The first wave-out statement gives no name and shows that of its mixer;
    // the last column is the mixer that the statement names.
    const struct {
        DWORD kind;
        UINT id;
        const char* name;
        UINT mixer;
    } waves[] = {
        {MIXER_OBJECTF_WAVEOUT, 0, "Speakers [Sim Audio]", 0},
        {MIXER_OBJECTF_WAVEOUT, 1, "Speakers [Other]", 1},
        {MIXER_OBJECTF_WAVEIN, 0, "Microphone [Sim Audio]", 1},
    };
    for (const auto& w : waves) {
        std::string name;
        if (w.kind == MIXER_OBJECTF_WAVEOUT) {
            WAVEOUTCAPSW caps{};
            ASSERT_EQ(MMSYSERR_NOERROR, Winmm().waveOutGetDevCapsW(w.id, &caps, sizeof(caps)));
            name = Text(caps.szPname);
        } else {
            WAVEINCAPSW caps{};
            ASSERT_EQ(MMSYSERR_NOERROR, Winmm().waveInGetDevCapsW(w.id, &caps, sizeof(caps)));
            name = Text(caps.szPname);
        }
        EXPECT_EQ(w.name, name);
        // 99 is no mixer of the scenario, so a call that reports success without writing the id
        // fails the comparison below.
        UINT mixer = 99;
        // The object parameter holds a wave device id here, and `w.kind` tells mixerGetID to read
        // it as one and to look up the mixer behind it.
        EXPECT_EQ(MMSYSERR_NOERROR, Winmm().mixerGetID(MixerId(w.id), &mixer, w.kind)) << w.name;
        EXPECT_EQ(w.mixer, mixer) << w.name;
    }

    // Refusals, and caps cut to the size asked for.
    MIXERCAPSW caps{};
    WAVEOUTCAPSW outCaps{};
    WAVEINCAPSW inCaps{};
    UINT mixer = 0;
    // Two mixers and two wave-outs make 2 the first id past the end, and the single wave-in makes
    // it 1.
    EXPECT_EQ(MMSYSERR_BADDEVICEID, Winmm().mixerGetDevCapsW(2, &caps, sizeof(caps)));
    EXPECT_EQ(MMSYSERR_INVALPARAM, Winmm().mixerGetDevCapsW(0, nullptr, sizeof(caps)));
    EXPECT_EQ(MMSYSERR_BADDEVICEID, Winmm().waveOutGetDevCapsW(2, &outCaps, sizeof(outCaps)));
    // WAVE_MAPPER is an id that winmm itself reserves for its mapper. The simulator's view lists
    // only the scenario's devices and refuses it like an id past the end.
    EXPECT_EQ(MMSYSERR_BADDEVICEID, Winmm().waveOutGetDevCapsW(WAVE_MAPPER, &outCaps, sizeof(outCaps)));
    EXPECT_EQ(MMSYSERR_BADDEVICEID, Winmm().waveInGetDevCapsW(1, &inCaps, sizeof(inCaps)));
    EXPECT_EQ(MMSYSERR_INVALPARAM, Winmm().waveInGetDevCapsW(0, nullptr, sizeof(inCaps)));
    // Mixer 1 and wave-out 1 both exist, but the flag makes this id a wave-in, of which there is
    // only number 0.
    EXPECT_EQ(MMSYSERR_BADDEVICEID, Winmm().mixerGetID(MixerId(1), &mixer, MIXER_OBJECTF_WAVEIN));
    EXPECT_EQ(MMSYSERR_NOTSUPPORTED, Winmm().mixerGetID(MixerId(0), &mixer, MIXER_OBJECTF_HWAVEOUT));
    EXPECT_EQ(MMSYSERR_INVALPARAM, Winmm().mixerGetID(MixerId(0), nullptr, MIXER_OBJECTF_MIXER));
    // The size asked for ends four bytes into the name, which is room for two 16-bit characters,
    // the S and p of \"Speakers\". The fill lets the check on cDestinations, which lies behind the
    // name, show that the copy stopped there.
    memset(&caps, 0xAB, sizeof(caps));
    ASSERT_EQ(MMSYSERR_NOERROR, Winmm().mixerGetDevCapsW(0, &caps, offsetof(MIXERCAPSW, szPname) + 4));
    EXPECT_EQ(L'S', caps.szPname[0]);
    EXPECT_EQ(L'p', caps.szPname[1]);
    EXPECT_EQ(0xABABABABu, caps.cDestinations) << "nothing written past the size";
}

TEST_F(WinmmTest, HandlesOpenOnMixersAndWaveDevicesAndCloseOnce)
{
    Load(kMixers);
    CNoticeWindow window;
    HMIXER first = nullptr;
    // This handle stays open through the loop. One case opens a mixer by it, each successful case
    // is compared with it, and the reset further down leaves it without a device.
    ASSERT_EQ(MMSYSERR_NOERROR, Winmm().mixerOpen(&first, 1, 0, 0, MIXER_OBJECTF_MIXER));
    // `id` is a device id or a handle value, as the flags say. Opening by a handle gives a new
    // handle on the same mixer, so the case that passes `first` expects mixer 1, the one `first`
    // was opened on.
    const struct {
        const char* name;
        UINT id;
        DWORD flags;
        bool window;
        MMRESULT result;
        UINT mixer;  // what mixerGetID of the handle gives
    } cases[] = {
        {"mixer 0 by id", 0, MIXER_OBJECTF_MIXER, true, MMSYSERR_NOERROR, 0},
        {"wave-out 1", 1, MIXER_OBJECTF_WAVEOUT, true, MMSYSERR_NOERROR, 1},
        {"wave-in 0", 0, MIXER_OBJECTF_WAVEIN, false, MMSYSERR_NOERROR, 1},
        {"an open handle", static_cast<UINT>(reinterpret_cast<uintptr_t>(first)), MIXER_OBJECTF_HMIXER, false,
         MMSYSERR_NOERROR, 1},
        {"no mixer 2", 2, MIXER_OBJECTF_MIXER, true, MMSYSERR_BADDEVICEID, 0},
        {"no wave-out 2", 2, MIXER_OBJECTF_WAVEOUT, true, MMSYSERR_BADDEVICEID, 0},
        {"a handle never opened", 0x1234, MIXER_OBJECTF_HMIXER, true, MMSYSERR_INVALHANDLE, 0},
        {"a wave-out handle", 0, MIXER_OBJECTF_HWAVEOUT, true, MMSYSERR_NOTSUPPORTED, 0},
        {"a function callback", 0, MIXER_OBJECTF_MIXER | CALLBACK_FUNCTION, false, MMSYSERR_INVALFLAG, 0},
        {"an unknown flag", 0, MIXER_OBJECTF_MIXER | 0x100, false, MMSYSERR_INVALFLAG, 0},
    };
    for (const auto& c : cases) {
        // Starts as something other than null, so that the null expected after a refusal can only
        // have been written by mixerOpen.
        HMIXER mixer = reinterpret_cast<HMIXER>(1);
        LONG open = WinmmSimOpenHandles();
        // The window and the CALLBACK_WINDOW flag go together: a case without a window passes 0
        // and leaves the callback bits of its flags as they are.
        DWORD_PTR callback = c.window ? reinterpret_cast<DWORD_PTR>(window.get()) : 0;
        EXPECT_EQ(c.result, Winmm().mixerOpen(&mixer, c.id, callback, 0, c.flags | (c.window ? CALLBACK_WINDOW : 0)))
            << c.name;
        if (c.result != MMSYSERR_NOERROR) {
            EXPECT_EQ(nullptr, mixer) << c.name;
            EXPECT_EQ(open, WinmmSimOpenHandles()) << c.name;
            continue;
        }
        EXPECT_EQ(open + 1, WinmmSimOpenHandles()) << c.name;
        // An open makes a handle of its own even when it was asked for by an existing one; closing
        // it must leave `first` usable.
        EXPECT_NE(first, mixer) << c.name;
        UINT id = 99;
        EXPECT_EQ(MMSYSERR_NOERROR, Winmm().mixerGetID(Object(mixer), &id, MIXER_OBJECTF_HMIXER)) << c.name;
        EXPECT_EQ(c.mixer, id) << c.name;
        MIXERCAPSW caps{};
        // The device parameter of mixerGetDevCapsW is pointer-sized and takes an open handle as
        // well as an id, with no flag to tell them apart.
        EXPECT_EQ(MMSYSERR_NOERROR, Winmm().mixerGetDevCapsW(reinterpret_cast<UINT_PTR>(mixer), &caps, sizeof(caps)))
            << "the caps by handle, " << c.name;
        EXPECT_EQ(MMSYSERR_NOERROR, Winmm().mixerClose(mixer)) << c.name;
        // The first close retires the handle value, so a second one is refused instead of closing
        // some other handle.
        EXPECT_EQ(MMSYSERR_INVALHANDLE, Winmm().mixerClose(mixer)) << "closed once, " << c.name;
    }
    HMIXER mixer = nullptr;
    EXPECT_EQ(MMSYSERR_INVALPARAM, Winmm().mixerOpen(nullptr, 0, 0, 0, MIXER_OBJECTF_MIXER));
    EXPECT_EQ(MMSYSERR_INVALPARAM, Winmm().mixerOpen(&mixer, 0, 0x1234, 0, CALLBACK_WINDOW)) << "no such window";

    // A reset takes the device away from the handle, which still closes.
    ASSERT_TRUE(SimReset());
    UINT id = 0;
    // The handle is still known, so the answer is that its device is gone and not that the handle
    // is invalid.
    EXPECT_EQ(MMSYSERR_NODRIVER, Winmm().mixerGetID(Object(first), &id, MIXER_OBJECTF_HMIXER));
    EXPECT_EQ(MMSYSERR_NOERROR, Winmm().mixerClose(first));

    // The holder closes what it opened.
    Load(kMixers);
    // Taken afresh after the reload, as the starting point for counting what the holder opens and
    // closes.
    LONG open = WinmmSimOpenHandles();
    {
        CMixerHandle held;
        EXPECT_EQ(MMSYSERR_BADDEVICEID, held.Open(5, nullptr, MIXER_OBJECTF_MIXER));
        EXPECT_FALSE(held);
        ASSERT_EQ(MMSYSERR_NOERROR, held.Open(0, window.get(), MIXER_OBJECTF_WAVEOUT));
        ASSERT_EQ(MMSYSERR_NOERROR, held.Open(0, nullptr, MIXER_OBJECTF_WAVEIN)) << "a second open closes the first";
        // Two opens have succeeded, yet the count is one above the start, because the handle on
        // wave-out 0 was closed on the way.
        EXPECT_EQ(open + 1, WinmmSimOpenHandles());
        EXPECT_EQ(MMSYSERR_NOERROR, Winmm().mixerGetID(held.object(), &id, MIXER_OBJECTF_HMIXER));
        // Wave-in 0 belongs to mixer 1 and wave-out 0 to mixer 0, so the id shows that the holder
        // now has the handle of the later open.
        EXPECT_EQ(1u, id);
    }
    // The count is back where it started once the holder has gone out of scope with its last
    // handle.
    EXPECT_EQ(open, WinmmSimOpenHandles());
}

TEST_F(WinmmTest, LineInfoByEachQuery)
{
    Load(kMixers);
    // Each query reads only some of the four input columns, and the rest are 0. `connections`
    // counts the source lines of a destination, 2 for the speakers and 3 for the recording line,
    // and is 0 for a source. Lines whose statement gives no channels have 2. Two lines of mixer 1
    // are microphones; the search by component returns the earlier one, 0x32, which is source 1
    // after Line In.
    const struct {
        const char* name;
        UINT mixer;
        DWORD query;
        DWORD destination, source, lineId, component;  // what the query reads
        // What comes back.
        DWORD id, gotDestination, gotSource, gotComponent, channels, connections, controls, flags;
    } cases[] = {
        {"destination 0", 0, MIXER_GETLINEINFOF_DESTINATION, 0, 0, 0, 0,
         0xFFFF0000, 0, 0, MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, 2, 2, 2, MIXERLINE_LINEF_ACTIVE},
        {"destination 1 is library destination 2", 0, MIXER_GETLINEINFOF_DESTINATION, 1, 0, 0, 0,
         0xFFFF0002, 1, 0, MIXERLINE_COMPONENTTYPE_DST_HEADPHONES, 2, 0, 0, MIXERLINE_LINEF_ACTIVE},
        {"source 0 of destination 0", 0, MIXER_GETLINEINFOF_SOURCE, 0, 0, 0, 0,
         0x10, 0, 0, MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, 1, 0, 2, MIXERLINE_LINEF_ACTIVE | MIXERLINE_LINEF_SOURCE},
        {"a source line by id", 1, MIXER_GETLINEINFOF_LINEID, 0, 0, 0x34, 0,
         0x34, 0, 2, MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, 2, 0, 0, MIXERLINE_LINEF_ACTIVE | MIXERLINE_LINEF_SOURCE},
        {"the wave-in destination by component", 1, MIXER_GETLINEINFOF_COMPONENTTYPE, 0, 0, 0,
         MIXERLINE_COMPONENTTYPE_DST_WAVEIN,
         0xFFFF0001, 0, 0, MIXERLINE_COMPONENTTYPE_DST_WAVEIN, 2, 3, 1, MIXERLINE_LINEF_ACTIVE},
        {"the first microphone by component", 1, MIXER_GETLINEINFOF_COMPONENTTYPE, 0, 0, 0,
         MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE,
         0x32, 0, 1, MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, 2, 0, 1, MIXERLINE_LINEF_ACTIVE | MIXERLINE_LINEF_SOURCE},
    };
    for (const auto& c : cases) {
        // Needs no initial value, since LineInfo clears it before each query and nothing of the
        // case before is left in it.
        MIXERLINEW line;
        ASSERT_EQ(MMSYSERR_NOERROR, LineInfo(c.mixer, c.query, [&](MIXERLINEW& l) {
                      l.dwDestination = c.destination;
                      l.dwSource = c.source;
                      l.dwLineID = c.lineId;
                      l.dwComponentType = c.component;
                  }, &line)) << c.name;
        EXPECT_EQ(sizeof(MIXERLINEW), line.cbStruct) << c.name;
        EXPECT_EQ(c.id, line.dwLineID) << c.name;
        EXPECT_EQ(c.gotDestination, line.dwDestination) << c.name;
        EXPECT_EQ(c.gotSource, line.dwSource) << c.name;
        EXPECT_EQ(c.gotComponent, line.dwComponentType) << c.name;
        EXPECT_EQ(c.channels, line.cChannels) << c.name;
        EXPECT_EQ(c.connections, line.cConnections) << c.name;
        EXPECT_EQ(c.controls, line.cControls) << c.name;
        EXPECT_EQ(c.flags, line.fdwLine) << c.name;
    }

    MIXERLINEW line;
    // Only the source index is set, so dwDestination stays 0 from the clearing in LineInfo and
    // this asks for the second source line of the speakers.
    ASSERT_EQ(MMSYSERR_NOERROR, LineInfo(0, MIXER_GETLINEINFOF_SOURCE, [](MIXERLINEW& l) { l.dwSource = 1; }, &line));
    // The short name field has 16 characters and the long one 64, each with its NUL, so 15 and 63
    // characters are left. The 63rd character of this name is the space after \"by\", which is why
    // the expected text ends in one.
    EXPECT_EQ("A source line n", Text(line.szShortName));
    EXPECT_EQ("A source line named longer than sixty-three characters, cut by ", Text(line.szName));
    EXPECT_EQ("Speakers [Sim Audio]", Text(line.Target.szPname));

    // The callbacks are plain function pointers, which lambdas without captures convert to, so one
    // table can hold them all. A query that winmm defines but the view does not serve gives
    // MMSYSERR_NOTSUPPORTED, while an undefined query or flag gives MMSYSERR_INVALFLAG.
    const struct {
        const char* name;
        DWORD query;
        void (*ask)(MIXERLINEW&);
        MMRESULT result;
    } refusals[] = {
        {"destination 2 of two", MIXER_GETLINEINFOF_DESTINATION, [](MIXERLINEW& l) { l.dwDestination = 2; }, MIXERR_INVALLINE},
        {"source 2 of two", MIXER_GETLINEINFOF_SOURCE, [](MIXERLINEW& l) { l.dwSource = 2; }, MIXERR_INVALLINE},
        {"no such line id", MIXER_GETLINEINFOF_LINEID, [](MIXERLINEW& l) { l.dwLineID = 0x99; }, MIXERR_INVALLINE},
        {"no wave-in line", MIXER_GETLINEINFOF_COMPONENTTYPE, [](MIXERLINEW& l) { l.dwComponentType = 7; }, MIXERR_INVALLINE},
        {"cbStruct too small", MIXER_GETLINEINFOF_DESTINATION, [](MIXERLINEW& l) { l.cbStruct -= 1; }, MMSYSERR_INVALPARAM},
        {"by target type", MIXER_GETLINEINFOF_TARGETTYPE, [](MIXERLINEW&) {}, MMSYSERR_NOTSUPPORTED},
        {"an unknown query", 5, [](MIXERLINEW&) {}, MMSYSERR_INVALFLAG},
        {"an unknown flag", 0x100, [](MIXERLINEW&) {}, MMSYSERR_INVALFLAG},
    };
    for (const auto& r : refusals)
        EXPECT_EQ(r.result, LineInfo(0, r.query, r.ask, &line)) << r.name;
    EXPECT_EQ(MMSYSERR_INVALPARAM, Winmm().mixerGetLineInfoW(MixerId(0), nullptr, MIXER_GETLINEINFOF_DESTINATION));
}

TEST_F(WinmmTest, LineControlsByTypeByIdAndAll)
{
    Load(kMixers);
    // Values that a statement leaves out are derived: the microphone volume has no steps and
    // reports its maximum, 65535, as the step count. A mute runs from 0 to 1 and is uniform,
    // meaning one value for all channels. The selector is uniform too, with one item for each of
    // the three source lines.
    const struct {
        const char* name;
        UINT mixer;
        DWORD line;
        DWORD type;
        DWORD id, controlFlags, items, minimum, maximum, steps;
    } byType[] = {
        {"the master volume", 0, 0xFFFF0000, MIXERCONTROL_CONTROLTYPE_VOLUME, 1, 0, 0, 0, 65535, 64},
        {"the master mute", 0, 0xFFFF0000, MIXERCONTROL_CONTROLTYPE_MUTE, 2, MIXERCONTROL_CONTROLF_UNIFORM, 0, 0, 1, 0},
        {"a volume without steps given", 0, 0x10, MIXERCONTROL_CONTROLTYPE_VOLUME, 0x11, 0, 0, 0, 65535, 65535},
        {"the recording selector", 1, 0xFFFF0001, MIXERCONTROL_CONTROLTYPE_MUX, 8,
         MIXERCONTROL_CONTROLF_UNIFORM | MIXERCONTROL_CONTROLF_MULTIPLE, 3, 0, 1, 0},
    };
    for (const auto& c : byType) {
        MIXERCONTROLW control{};
        ASSERT_EQ(MMSYSERR_NOERROR, ControlByType(MixerId(c.mixer), MIXER_OBJECTF_MIXER, c.line, c.type, &control))
            << c.name;
        EXPECT_EQ(sizeof(MIXERCONTROLW), control.cbStruct) << c.name;
        EXPECT_EQ(c.id, control.dwControlID) << c.name;
        // Types 0 and 1 of the scenario both have to appear as winmm's volume type, and the
        // selector as the type its winmm key names.
        EXPECT_EQ(c.type, control.dwControlType) << c.name;
        EXPECT_EQ(c.controlFlags, control.fdwControl) << c.name;
        EXPECT_EQ(c.items, control.cMultipleItems) << c.name;
        EXPECT_EQ(c.minimum, control.Bounds.dwMinimum) << c.name;
        EXPECT_EQ(c.maximum, control.Bounds.dwMaximum) << c.name;
        EXPECT_EQ(c.steps, control.Metrics.cSteps) << c.name;
    }

    // By id: the line is filled in. All: entries cbmxctrl bytes apart.
    MIXERCONTROLW control{};
    // The union holds a control id for this query, and the line id is passed as 0 because the
    // control alone decides the line.
    MIXERLINECONTROLSW byId{sizeof(MIXERLINECONTROLSW), 0, {0x33}, 1, sizeof(MIXERCONTROLW), &control};
    ASSERT_EQ(MMSYSERR_NOERROR, Winmm().mixerGetLineControlsW(MixerId(1), &byId, MIXER_GETLINECONTROLSF_ONEBYID));
    EXPECT_EQ(0x32u, byId.dwLineID);
    EXPECT_EQ("Microphone Volume", Text(control.szName));
    // The short name is cut to 15 characters and a NUL: \"Microphone\" and the space take 11,
    // which leaves room for four letters of \"Volume\".
    EXPECT_EQ("Microphone Volu", Text(control.szShortName));
    // Each entry is 12 bytes longer than a MIXERCONTROLW. Stepping by the size of the plain struct
    // would put the second control into the padding of the first, and the id check on the second
    // entry would fail.
    struct Padded {
        MIXERCONTROLW control;
        DWORD pad[3];
    } all[2] = {};
    // The count has to match the line's controls, here the volume and the mute; the refusals below
    // show that asking for one of the two fails.
    MIXERLINECONTROLSW allControls{sizeof(MIXERLINECONTROLSW), 0xFFFF0000, {0}, 2, sizeof(Padded), &all[0].control};
    ASSERT_EQ(MMSYSERR_NOERROR, Winmm().mixerGetLineControlsW(MixerId(0), &allControls, MIXER_GETLINECONTROLSF_ALL));
    EXPECT_EQ(1u, all[0].control.dwControlID);
    EXPECT_EQ(2u, all[1].control.dwControlID);
    EXPECT_EQ("Master Mute", Text(all[1].control.szName));

    // The rows are asked of mixer 0. Apart from what its name says, each row is filled in
    // properly, so the result can be put down to that one field.
    const struct {
        const char* name;
        MIXERLINECONTROLSW controls;
        DWORD flags;
        MMRESULT result;
    } refusals[] = {
        {"no mute on the headphones", {sizeof(MIXERLINECONTROLSW), 0xFFFF0002, {MIXERCONTROL_CONTROLTYPE_MUTE}, 1, sizeof(MIXERCONTROLW), &control},
         MIXER_GETLINECONTROLSF_ONEBYTYPE, MIXERR_INVALCONTROL},
        {"no such line", {sizeof(MIXERLINECONTROLSW), 0x99, {MIXERCONTROL_CONTROLTYPE_MUTE}, 1, sizeof(MIXERCONTROLW), &control},
         MIXER_GETLINECONTROLSF_ONEBYTYPE, MIXERR_INVALLINE},
        {"no such control", {sizeof(MIXERLINECONTROLSW), 0, {0x99}, 1, sizeof(MIXERCONTROLW), &control},
         MIXER_GETLINECONTROLSF_ONEBYID, MIXERR_INVALCONTROL},
        {"cbStruct too small", {sizeof(MIXERLINECONTROLSW) - 1, 0xFFFF0000, {MIXERCONTROL_CONTROLTYPE_MUTE}, 1, sizeof(MIXERCONTROLW), &control},
         MIXER_GETLINECONTROLSF_ONEBYTYPE, MMSYSERR_INVALPARAM},
        {"cbmxctrl too small", {sizeof(MIXERLINECONTROLSW), 0xFFFF0000, {MIXERCONTROL_CONTROLTYPE_MUTE}, 1, sizeof(MIXERCONTROLW) - 4, &control},
         MIXER_GETLINECONTROLSF_ONEBYTYPE, MMSYSERR_INVALPARAM},
        {"no array", {sizeof(MIXERLINECONTROLSW), 0xFFFF0000, {MIXERCONTROL_CONTROLTYPE_MUTE}, 1, sizeof(MIXERCONTROLW), nullptr},
         MIXER_GETLINECONTROLSF_ONEBYTYPE, MMSYSERR_INVALPARAM},
        {"all, but one of two", {sizeof(MIXERLINECONTROLSW), 0xFFFF0000, {0}, 1, sizeof(MIXERCONTROLW), &control},
         MIXER_GETLINECONTROLSF_ALL, MMSYSERR_INVALPARAM},
        {"all of a line without controls", {sizeof(MIXERLINECONTROLSW), 0xFFFF0002, {0}, 0, sizeof(MIXERCONTROLW), &control},
         MIXER_GETLINECONTROLSF_ALL, MMSYSERR_INVALPARAM},
        {"an unknown query", {sizeof(MIXERLINECONTROLSW), 0xFFFF0000, {0}, 1, sizeof(MIXERCONTROLW), &control},
         3, MMSYSERR_INVALFLAG},
    };
    // Each row is copied because the call takes a pointer to non-const data and may write the line
    // id into it, as the query by id above shows.
    for (auto r : refusals)
        EXPECT_EQ(r.result, Winmm().mixerGetLineControlsW(MixerId(0), &r.controls, r.flags)) << r.name;
}

TEST_F(WinmmTest, ControlDetailsReadAndWriteChannelsAndListTexts)
{
    Load(kMixers);
    EXPECT_EQ((std::vector<DWORD>{40000, 20000}), Values(0, 1, 2));
    EXPECT_EQ((std::vector<DWORD>{40000}), Values(0, 1, 1)) << "one channel reads the loudest";
    EXPECT_EQ((std::vector<DWORD>{1}), Values(0, 0x12, 1));
    // One channel with three items reads one value for each source line, in the order of the
    // statements. The 1 in the middle is the Microphone line, marked selected in the scenario.
    EXPECT_EQ((std::vector<DWORD>{0, 1, 0}), Values(1, 8, 1, 3)) << "the selector's items";

    // The write goes through winmm and is read back by the mixer's scenario name and control id,
    // so the check does not depend on the winmm read.
    ASSERT_EQ(MMSYSERR_NOERROR, SetValues(0, 1, 2, 0, {100, 50}));
    EXPECT_EQ((std::vector<DWORD>{100, 50}), Channels(L"spk", 1));
    // 70000 lies above the control's maximum of 65535 and must arrive as it is, in both channels.
    ASSERT_EQ(MMSYSERR_NOERROR, SetValues(0, 1, 1, 0, {70000}));
    EXPECT_EQ((std::vector<DWORD>{70000, 70000}), Channels(L"spk", 1)) << "one channel writes all, unclamped";

    MIXERCONTROLDETAILS_LISTTEXTW texts[3] = {};
    // One channel of three items needs three entries, and the size passed is that of a single list
    // text.
    MIXERCONTROLDETAILS details = Details(8, 1, 3, texts, sizeof(MIXERCONTROLDETAILS_LISTTEXTW));
    ASSERT_EQ(MMSYSERR_NOERROR, Winmm().mixerGetControlDetailsW(MixerId(1), &details, MIXER_GETCONTROLDETAILSF_LISTTEXT));
    // Besides its text, each item carries the id of its source line in dwParam1 and the component
    // type in dwParam2, so a selector's item can be traced to the line it stands for.
    const struct {
        const char* name;
        DWORD lineId;
        DWORD component;
    } items[] = {{"Line In", 0x31, 0x1002}, {"Microphone", 0x32, 0x1003}, {"Mic 2", 0x34, 0x1003}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(items[i].name, Text(texts[i].szName));
        EXPECT_EQ(items[i].lineId, texts[i].dwParam1) << items[i].name;
        EXPECT_EQ(items[i].component, texts[i].dwParam2) << items[i].name;
    }

    DWORD values[8] = {};
    const DWORD textSize = sizeof(MIXERCONTROLDETAILS_LISTTEXTW);
    // A structSize of 0 keeps the proper size that Details fills in; another value replaces it. A
    // size of 4 is one DWORD value, and flags of 0 ask for values.
    const struct {
        const char* name;
        UINT mixer;
        DWORD control, channels, items, size;
        bool noValues;
        DWORD flags;
        MMRESULT result;
        DWORD structSize;
    } refusals[] = {
        {"cbStruct too small", 0, 1, 2, 0, 4, false, 0, MMSYSERR_INVALPARAM, sizeof(MIXERCONTROLDETAILS) - 1},
        {"cbDetails too small", 0, 1, 2, 0, 2, false, 0, MMSYSERR_INVALPARAM, 0},
        {"three channels of a stereo line", 0, 1, 3, 0, 4, false, 0, MMSYSERR_INVALPARAM, 0},
        {"two channels of a uniform control", 0, 2, 2, 0, 4, false, 0, MMSYSERR_INVALPARAM, 0},
        {"two channels of a mono line", 0, 0x11, 2, 0, 4, false, 0, MMSYSERR_INVALPARAM, 0},
        {"a selector's items miscounted", 1, 8, 1, 2, 4, false, 0, MMSYSERR_INVALPARAM, 0},
        {"list texts of a volume", 0, 1, 1, 0, textSize, false, MIXER_GETCONTROLDETAILSF_LISTTEXT, MMSYSERR_INVALPARAM, 0},
        {"list texts in entries too small", 1, 8, 1, 3, textSize - 2, false, MIXER_GETCONTROLDETAILSF_LISTTEXT,
         MMSYSERR_INVALPARAM, 0},
        {"no values", 0, 1, 1, 0, 4, true, 0, MMSYSERR_INVALPARAM, 0},
        {"no such control", 0, 0x99, 1, 0, 4, false, 0, MIXERR_INVALCONTROL, 0},
        {"an unknown query", 0, 1, 1, 0, 4, false, 2, MMSYSERR_INVALFLAG, 0},
    };
    for (const auto& r : refusals) {
        // Room for four list texts is more than the largest case describes, which is three, so the
        // buffer itself is never the reason for a refusal.
        std::vector<BYTE> buffer(textSize * 4);
        MIXERCONTROLDETAILS asked = Details(r.control, r.channels, r.items, r.noValues ? nullptr : buffer.data(), r.size);
        if (r.structSize)
            asked.cbStruct = r.structSize;
        EXPECT_EQ(r.result, Winmm().mixerGetControlDetailsW(MixerId(r.mixer), &asked, r.flags)) << r.name;
        // The value queries for reading and writing are both 0, so the same request and flags
        // serve for the write. Rows with list-text or unknown flags are left to the read alone, as
        // their bits mean something else to mixerSetControlDetails.
        if (r.flags == MIXER_GETCONTROLDETAILSF_VALUE) {
            EXPECT_EQ(r.result, Winmm().mixerSetControlDetails(MixerId(r.mixer), &asked, r.flags))
                << "the write, " << r.name;
        }
    }
    EXPECT_EQ(MMSYSERR_INVALPARAM, Winmm().mixerGetControlDetailsW(MixerId(0), nullptr, 0));
    // The request is well formed and its buffer holds zeros, so the custom flag is the only ground
    // for refusal. Had the write been carried out, the check below would read 0 instead of 70000.
    details = Details(1, 1, 0, values, 4);
    EXPECT_EQ(MMSYSERR_NOTSUPPORTED, Winmm().mixerSetControlDetails(MixerId(0), &details, MIXER_SETCONTROLDETAILSF_CUSTOM));
    EXPECT_EQ((std::vector<DWORD>{70000, 70000}), Channels(L"spk", 1)) << "refused writes change nothing";
}

TEST_F(WinmmTest, SelectorWritesSelectAsTheirTypeSays)
{
    // Every case starts with item B selected, {0, 1, 0}. A multiplexer keeps one item, and when
    // the old one is written together with a new one the new one wins: {1, 1, 0} gives {1, 0, 0}.
    // Writing no item is an error there and leaves B selected. A mixer type takes the values as
    // written, several or none.
    const struct {
        const char* name;
        const wchar_t* type;
        std::vector<DWORD> written;
        MMRESULT result;
        std::vector<DWORD> selected;
    } cases[] = {
        {"multiplexer, the new item beside the old", L"mux", {1, 1, 0}, MMSYSERR_NOERROR, {1, 0, 0}},
        {"multiplexer, the new item after the old", L"mux", {0, 1, 1}, MMSYSERR_NOERROR, {0, 0, 1}},
        {"multiplexer, the old item alone", L"mux", {0, 1, 0}, MMSYSERR_NOERROR, {0, 1, 0}},
        {"multiplexer, nothing", L"mux", {0, 0, 0}, MIXERR_INVALVALUE, {0, 1, 0}},
        {"mixer, several items", L"mixer", {1, 0, 1}, MMSYSERR_NOERROR, {1, 0, 1}},
        {"mixer, nothing", L"mixer", {0, 0, 0}, MMSYSERR_NOERROR, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        // The selection made by one case would otherwise be the starting point of the next, and
        // the selector's type changes between cases.
        ASSERT_TRUE(SimReset());
        // The pieces join into a temporary string, which lives until the Load call has returned,
        // so handing over its c_str() is enough.
        Load((L"mixer rec\n"
              L"mixerdest rec recording\n"
              L"mixerctrl rec 0xFFFF0001 id=8 winmm=" + std::wstring(c.type) + L"\n"
              L"mixersource rec recording name=A\n"
              L"mixersource rec recording name=B selected=1\n"
              L"mixersource rec recording name=C\n").c_str());
        EXPECT_EQ(c.result, SetValues(0, 8, 1, 3, c.written)) << c.name;
        // Read back after a refused write too, to show that the selection is still the old one.
        EXPECT_EQ(c.selected, Values(0, 8, 1, 3)) << c.name;
        BOOL selected = FALSE;
        // C is the third source line, so its state in the library's view must agree with the third
        // value of the selector.
        ASSERT_TRUE(MixSimIsSelected(L"rec", L"C", &selected));
        EXPECT_EQ(c.selected[2] != 0, selected != FALSE) << "the library's view, " << c.name;
    }
}

// A value written through either view reads back through the other.
TEST_F(WinmmTest, LibraryAndWinmmShareOneState)
{
    Load(kMixers);
    CMixerLibrary library;
    ASSERT_EQ(MIXER_OK, library.Initialize());
    // Control ids and line names are looked up on the device chosen here, so this has to come
    // after Initialize and before the first call by id.
    ASSERT_EQ(MIXER_OK, library.SetDevice(0, 0));

    DWORD value = 0, extra = 0;
    ASSERT_EQ(MIXER_OK, library.GetVolumeByCtrlID(1, &value, &extra));
    EXPECT_EQ(40000u, value) << "the loudest channel";
    ASSERT_EQ(MIXER_OK, library.SetVolumeByCtrlID(1, 1234, 0));
    // A volume set through the library reaches both channels of the stereo line, although they
    // held different values before.
    EXPECT_EQ((std::vector<DWORD>{1234, 1234}), Values(0, 1, 2));
    // Unequal channels are written so that the library's single volume can be told apart: of 300
    // and 900 it must report the larger.
    ASSERT_EQ(MMSYSERR_NOERROR, SetValues(0, 1, 2, 0, {300, 900}));
    ASSERT_EQ(MIXER_OK, library.GetVolumeByCtrlID(1, &value, &extra));
    EXPECT_EQ(900u, value);

    BOOL muted = TRUE;
    ASSERT_EQ(MIXER_OK, library.SetMuteByCtrlID(0x12, FALSE));
    EXPECT_EQ((std::vector<DWORD>{0}), Values(0, 0x12, 1));
    ASSERT_EQ(MMSYSERR_NOERROR, SetValues(0, 0x12, 1, 0, {1}));
    ASSERT_EQ(MIXER_OK, library.GetMuteByCtrlID(0x12, &muted));
    EXPECT_TRUE(muted);

    // The selector lies on mixer 1, so the library is moved there before a line is selected by
    // name.
    ASSERT_EQ(MIXER_OK, library.SetDevice(1, 0));
    ASSERT_EQ(MIXER_OK, library.SetSelectByName(L"Line In", TRUE));
    // Microphone was selected at first. Selecting Line In clears it, as the selector is a
    // multiplexer.
    EXPECT_EQ((std::vector<DWORD>{1, 0, 0}), Values(1, 8, 1, 3));
    ASSERT_EQ(MMSYSERR_NOERROR, SetValues(1, 8, 1, 3, {0, 0, 1}));
    BOOL selected = FALSE;
    ASSERT_EQ(MIXER_OK, library.GetSelectByName(L"Mic 2", &selected));
    EXPECT_TRUE(selected);
    // Checked along with Mic 2, because the write must also have taken the selection away from the
    // line chosen before.
    ASSERT_EQ(MIXER_OK, library.GetSelectByName(L"Line In", &selected));
    EXPECT_FALSE(selected);
    EXPECT_EQ(MIXER_OK, library.UnInitialize());
}

TEST_F(WinmmTest, ChangesNotifyEveryWindowThatOpenedTheMixer)
{
    Load(kMixers);
    CNoticeWindow first, second, recording;
    // Declared after the windows, so the handles are destroyed first and no mixer still holds a
    // window that is already gone.
    CMixerHandle a, b, rec;
    // The first two handles reach mixer 0 by different ways, its own id and its wave-out, and the
    // third reaches mixer 1 by its wave-in.
    ASSERT_EQ(MMSYSERR_NOERROR, a.Open(0, first.get(), MIXER_OBJECTF_MIXER));
    ASSERT_EQ(MMSYSERR_NOERROR, b.Open(0, second.get(), MIXER_OBJECTF_WAVEOUT));
    ASSERT_EQ(MMSYSERR_NOERROR, rec.Open(0, recording.get(), MIXER_OBJECTF_WAVEIN));
    CMixerLibrary library;
    ASSERT_EQ(MIXER_OK, library.Initialize());
    // With the library on mixer 1, its changes must be heard by the recording window alone, while
    // the writes through winmm below go to mixer 0.
    ASSERT_EQ(MIXER_OK, library.SetDevice(1, 0));

    using Notices = std::vector<CNoticeWindow::Notice>;
    // The expected notices name handles that exist only at run time, so each row holds a function
    // that builds them. The rows run in order on one state: the second repeats the values of the
    // first and still expects notices, so a notice follows each accepted write, not each change of
    // value.
    const struct {
        const char* name;
        bool (*change)(CMixerLibrary&);
        Notices (*expected)(const CMixerHandle& a, const CMixerHandle& b, const CMixerHandle& rec);
        int window;  // 0 first and second, 2 recording
    } cases[] = {
        {"a write through winmm", [](CMixerLibrary&) { return SetValues(0, 1, 2, 0, {5, 6}) == MMSYSERR_NOERROR; },
         [](const CMixerHandle& a, const CMixerHandle& b, const CMixerHandle&) {
             return Notices{CNoticeWindow::Of(a.get(), 1), CNoticeWindow::Of(b.get(), 1)};
         }, 0},
        {"the same value again", [](CMixerLibrary&) { return SetValues(0, 1, 2, 0, {5, 6}) == MMSYSERR_NOERROR; },
         [](const CMixerHandle& a, const CMixerHandle& b, const CMixerHandle&) {
             return Notices{CNoticeWindow::Of(a.get(), 1), CNoticeWindow::Of(b.get(), 1)};
         }, 0},
        {"the device itself", [](CMixerLibrary&) { return MixSimSetControl(L"spk", 0x12, 0) != FALSE; },
         [](const CMixerHandle& a, const CMixerHandle& b, const CMixerHandle&) {
             return Notices{CNoticeWindow::Of(a.get(), 0x12), CNoticeWindow::Of(b.get(), 0x12)};
         }, 0},
        {"a refused write", [](CMixerLibrary&) { return SetValues(0, 1, 3, 0, {1, 2, 3}) == MMSYSERR_INVALPARAM; },
         [](const CMixerHandle&, const CMixerHandle&, const CMixerHandle&) { return Notices{}; }, 0},
        {"a volume through the library", [](CMixerLibrary& l) { return l.SetVolumeByCtrlID(0x33, 7, 0) == MIXER_OK; },
         [](const CMixerHandle&, const CMixerHandle&, const CMixerHandle& rec) {
             return Notices{CNoticeWindow::Of(rec.get(), 0x33)};
         }, 2},
        {"a selection through the library", [](CMixerLibrary& l) { return l.SetSelectByName(L"Line In", TRUE) == MIXER_OK; },
         [](const CMixerHandle&, const CMixerHandle&, const CMixerHandle& rec) {
             return Notices{CNoticeWindow::Of(rec.get(), 8)};
         }, 2},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.change(library)) << c.name;
        // The notices of the first window come before those of the second, the order in which the
        // expected lists name the two handles.
        Notices got = first.Take();
        Notices more = second.Take();
        got.insert(got.end(), more.begin(), more.end());
        Notices onRecording = recording.Take();
        EXPECT_EQ(c.expected(a, b, rec), c.window == 0 ? got : onRecording) << c.name;
        // Looks at the side that the check above left out, so a notice sent to the windows of the
        // wrong mixer fails the case.
        EXPECT_TRUE((c.window == 0 ? onRecording : got).empty()) << "none for the other mixer, " << c.name;
    }
    EXPECT_EQ(SimServerThreadId(), WinmmSimNotifierThread()) << "posted by the server thread";
    EXPECT_NE(GetCurrentThreadId(), WinmmSimNotifierThread());

    // A closed handle hears nothing more.
    rec.Close();
    // Line In is selected at this point, so this is a real change of the same kind that reached
    // the window while its handle was open.
    ASSERT_EQ(MIXER_OK, library.SetSelectByName(L"Mic 2", TRUE));
    EXPECT_TRUE(recording.Take().empty());
    EXPECT_EQ(MIXER_OK, library.UnInitialize());
}

TEST_F(WinmmTest, FailuresInjectedPerCallAndSubject)
{
    Load(kMixers);
    CNoticeWindow window;
    CMixerHandle mixer;
    ASSERT_EQ(MMSYSERR_NOERROR, mixer.Open(0, window.get(), MIXER_OBJECTF_MIXER));
    const struct {
        const wchar_t* function;
        int subject;
        MMRESULT (*call)(bool aimed);  // the call at the subject, or at another
    } cases[] = {
        {L"mixerGetDevCapsW", 1,
         [](bool aimed) { MIXERCAPSW c; return Winmm().mixerGetDevCapsW(aimed ? 1 : 0, &c, sizeof(c)); }},
        {L"mixerOpen", 0,
         [](bool aimed) {
             HMIXER h = nullptr;
             // Closes what it opens, so the repeated calls of the loop leave no handle behind.
             MMRESULT r = Winmm().mixerOpen(&h, aimed ? 0 : 1, 0, 0, MIXER_OBJECTF_MIXER);
             if (h)
                 Winmm().mixerClose(h);
             return r;
         }},
        {L"mixerGetLineInfoW", 0x10,
         [](bool aimed) {
             MIXERLINEW l;
             return LineInfo(0, MIXER_GETLINEINFOF_SOURCE, [&](MIXERLINEW& a) { a.dwSource = aimed ? 0 : 1; }, &l);
         }},
        {L"mixerGetLineControlsW", 0x10,
         [](bool aimed) {
             MIXERCONTROLW c;
             return ControlByType(MixerId(0), 0, aimed ? 0x10 : 0xFFFF0000, MIXERCONTROL_CONTROLTYPE_MUTE, &c);
         }},
        {L"mixerGetControlDetailsW", 2,
         [](bool aimed) {
             std::vector<DWORD> v;
             return GetValues(0, aimed ? 2 : 0x12, 1, 0, &v);
         }},
        {L"mixerSetControlDetails", 0x12, [](bool aimed) { return SetValues(0, aimed ? 0x12 : 2, 1, 0, {0}); }},
        {L"waveInGetDevCapsW", 0,
         [](bool aimed) { WAVEINCAPSW c; return Winmm().waveInGetDevCapsW(aimed ? 0 : 5, &c, sizeof(c)); }},
    };
    for (const auto& c : cases) {
        std::string name = Narrow(c.function);
        // The result without a failure is taken first and need not be success: the wave-in case
        // uses device 5, which does not exist, for its other subject.
        MMRESULT unharmed = c.call(false);
        // The failure is good for one call on this subject. The calls after it depend on that
        // order: another subject first, which must not use it up, then the aimed call, then the
        // same call again.
        ASSERT_TRUE(WinmmSimInjectFailure(c.function, 0x4321, 1, c.subject)) << name;
        EXPECT_EQ(unharmed, c.call(false)) << "another subject, " << name;
        // The call at the other subject may have changed a control and notified the window, and it
        // was logged. Both are emptied so that the checks below concern the failed call alone.
        window.Take();
        SimClearCallLog();
        EXPECT_EQ(0x4321u, c.call(true)) << name;
        EXPECT_TRUE(window.Take().empty()) << "a failed call changes nothing, " << name;
        // The aimed mixerSetControlDetails call tries to write 0 to this control, so the 1 from
        // the scenario shows that nothing was written.
        EXPECT_EQ((std::vector<DWORD>{1}), Channels(L"spk", 0x12)) << name;
        EXPECT_TRUE(LogHas((L"winmm." + std::wstring(c.function) + L"(").c_str())) << name;
        EXPECT_NE(0x4321u, c.call(true)) << "used up, " << name;
        // Once the failure is used up, the aimed write really sets the control to 0. The 1 is put
        // back for the next case, which checks it again.
        MixSimSetControl(L"spk", 0x12, 1);
    }

    // A count of -1 keeps the failure in force until it is cleared, and a subject of -1 aims at
    // none in particular. This function returns a count and no error code, so the injected 0 reads
    // as no mixers.
    ASSERT_TRUE(WinmmSimInjectFailure(L"mixerGetNumDevs", 0, -1, -1));
    EXPECT_EQ(0u, Winmm().mixerGetNumDevs());
    EXPECT_EQ(0u, Winmm().mixerGetNumDevs()) << "every call";
    SimClearFaults();
    EXPECT_EQ(2u, Winmm().mixerGetNumDevs());
    // The ANSI name is not one of the simulated functions, so nothing is armed and the failure is
    // reported to the caller.
    EXPECT_FALSE(WinmmSimInjectFailure(L"mixerGetNumDevsA", 0, 1, -1));
    EXPECT_EQ(0, WinmmSimCallCount(L"mixerGetNumDevsA"));
    // The two calls that returned the injected 0 are counted like the one that ran normally after
    // the clearing.
    EXPECT_EQ(3, WinmmSimCallCount(L"mixerGetNumDevs"));

    // Empties the log so that the whole text can be compared with a single line.
    SimClearCallLog();
    ASSERT_EQ(MMSYSERR_NOERROR, SetValues(0, 1, 2, 0, {5, 6}));
    // The line gives the object, the control, the channels with their values, the flags and, after
    // the equals sign, the result.
    EXPECT_EQ("winmm.mixerSetControlDetails(0x00000000,control=0x00000001,channels=2,values=5,6,0x00000000) = 0x00000000\n",
              CallLog());
}

// A driver that fills its name fields without a NUL and miscounts a selector's items, as
// the pages must bear: names of the field's length or longer fill it whole, shorter ones
// keep their NUL, and the items' details still take the real count.
TEST_F(WinmmTest, AMixerOfFullNamesFillsItsFieldsAndASelectorMayMiscount)
{
    // The names are longer than the fields of 64 and 32 characters they go into, and each uses a
    // letter of its own, so a name that lands in the wrong field is noticed.
    const std::wstring line64(70, L'L'), control64(70, L'C'), device32(40, L'D');
    // The wave-out has no name in its statement and takes the mixer's, so it must fill its field
    // whole as well.
    Load((L"mixer mx name=\"" + device32 + L"\" fullnames=1\n"
          L"mixerdest mx recording name=\"Rec\"\n"
          L"mixersource mx recording name=\"" + line64 + L"\" id=0x31\n"
          L"mixersource mx recording name=\"Mic\" id=0x32\n"
          L"mixerctrl mx 0xFFFF0001 name=\"" + control64 + L"\" id=8 winmm=mux items=0x7FFFFFFF\n"
          L"waveout mx\n"
          L"wavein mx name=\"" + device32 + L"\"\n")
             .c_str());
    MIXERCAPSW caps{};
    ASSERT_EQ(MMSYSERR_NOERROR, Winmm().mixerGetDevCapsW(0, &caps, sizeof(caps)));
    // All 32 characters of the field are taken by the name. Without fullnames the last would be
    // the NUL, as in the caps test above, where 31 characters remain.
    EXPECT_EQ(device32.substr(0, MAXPNAMELEN), WinmmName(caps.szPname));
    WAVEOUTCAPSW out{};
    ASSERT_EQ(MMSYSERR_NOERROR, Winmm().waveOutGetDevCapsW(0, &out, sizeof(out)));
    EXPECT_EQ(device32.substr(0, MAXPNAMELEN), WinmmName(out.szPname));
    WAVEINCAPSW in{};
    ASSERT_EQ(MMSYSERR_NOERROR, Winmm().waveInGetDevCapsW(0, &in, sizeof(in)));
    EXPECT_EQ(device32.substr(0, MAXPNAMELEN), WinmmName(in.szPname));

    MIXERLINEW line;
    ASSERT_EQ(MMSYSERR_NOERROR, LineInfo(0, MIXER_GETLINEINFOF_LINEID, [](MIXERLINEW& l) { l.dwLineID = 0x31; }, &line));
    EXPECT_EQ(line64.substr(0, MIXER_LONG_NAME_CHARS), WinmmName(line.szName));
    // The short name is cut from the same long text and fills its 16 characters, again without a
    // NUL.
    EXPECT_EQ(line64.substr(0, MIXER_SHORT_NAME_CHARS), WinmmName(line.szShortName));
    ASSERT_EQ(MMSYSERR_NOERROR, LineInfo(0, MIXER_GETLINEINFOF_LINEID, [](MIXERLINEW& l) { l.dwLineID = 0x32; }, &line));
    EXPECT_EQ("Mic", Text(line.szName)) << "a shorter name keeps its NUL";

    MIXERCONTROLW selector{};
    ASSERT_EQ(MMSYSERR_NOERROR, ControlByType(MixerId(0), MIXER_OBJECTF_MIXER, 0xFFFF0001, MIXERCONTROL_CONTROLTYPE_MUX,
                                              &selector));
    EXPECT_EQ(0x7FFFFFFFu, selector.cMultipleItems) << "the count the driver claims";
    EXPECT_EQ(control64.substr(0, MIXER_LONG_NAME_CHARS), WinmmName(selector.szName));
    MIXERCONTROLDETAILS_LISTTEXTW texts[2] = {};
    // Asks for two items, the number of source lines, and not for the 0x7FFFFFFF that the control
    // reports. A buffer sized from the reported count could not be provided.
    MIXERCONTROLDETAILS details = Details(8, 1, 2, texts, sizeof(MIXERCONTROLDETAILS_LISTTEXTW));
    ASSERT_EQ(MMSYSERR_NOERROR, Winmm().mixerGetControlDetailsW(MixerId(0), &details, MIXER_GETCONTROLDETAILSF_LISTTEXT));
    EXPECT_EQ(line64.substr(0, MIXER_LONG_NAME_CHARS), WinmmName(texts[0].szName));
    EXPECT_EQ(0x32u, texts[1].dwParam1) << "the next item follows the first's full name";
    EXPECT_EQ("Mic", Text(texts[1].szName));
}

TEST_F(WinmmTest, ScenarioRefusesWhatWinmmCannotShow)
{
    const struct {
        const char* name;
        const wchar_t* statement;
    } cases[] = {
        {"values for another number of channels", L"mixerctrl mx 0xFFFF0000 id=1 type=1 values=1,2,3"},
        {"values of a uniform control", L"mixerctrl mx 0xFFFF0000 id=1 type=5 values=1,1"},
        {"a selector on a source line", L"mixerctrl mx 0x10 id=1 winmm=mux"},
        {"an unknown winmm type", L"mixerctrl mx 0xFFFF0000 id=1 winmm=slider"},
        {"a line without channels", L"mixersource mx playback channels=0"},
        {"destination 16", L"mixerdest mx 16"},
        {"a wave device of no mixer", L"waveout nomixer"},
        {"an unknown key of a wave device", L"wavein mx channels=2"},
        {"items of a control that is no selector", L"mixerctrl mx 0x10 id=1 type=0 items=2"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(SimReset());
        // Loading this part separately, and successfully, shows that the refusal below is due to
        // the statement under test alone.
        Load(L"mixer mx\nmixerdest mx playback\nmixersource mx playback id=0x10\n");
        EXPECT_FALSE(SimLoadScenario(c.statement)) << c.name;
    }
}

} // namespace
