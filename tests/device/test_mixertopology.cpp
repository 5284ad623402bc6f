// The mixer topology (and its console-control twin) on a simulated mixer device, with the
// line names in the machine's registry.
#include <string>

#include "device/mixer/Mixer.h"
#include "device/mixer/MixerTopology.h"
#include "tests/device/HeapBlocks.h"
#include "tests/device/MixerTest.h"

namespace {

// Runs a mixer topology class and its console-control counterpart against a simulated mixer that
// is described by script lines, and checks which lines, controls, names and error results come
// back. A test loads the script, writes display names to the registry, selects the mixer device
// and then loads the kinds of line it needs. Selection has to come first, since a load without a
// selected device fails. Expectations are checked through the topology's own getters, through the
// simulator's state, and through a log of the library calls. Failures are injected just before the
// call under test, so their order relative to the loads matters.
const wchar_t kLongName[] = L"A display name of seventy characters, which is more than a line keeps";
// The first 63 characters of the name above, ending after "line"; with the terminator that makes
// 64, which is also the size of the buffer in DisplayName.
const wchar_t kLongNameKept[] = L"A display name of seventy characters, which is more than a line";

// One mixer device: a playback destination with volume, mute and a second volume; a
// recording destination with one control; playback source lines of the types that decide
// visibility, one without controls; two recording source lines, the first selected.
const wchar_t kMixer[] =
    L"mixer mx name=\"Speakers [Sim Audio]\"\n"
    L"mixerdest mx playback name=Master id=0xFFFF0000 type=4\n"
    L"mixerctrl mx 0xFFFF0000 name=\"Master Volume\" id=1 type=1 max=65535 value=30000\n"
    L"mixerctrl mx 0xFFFF0000 name=\"Master Mute\" id=2 type=5\n"
    L"mixerctrl mx 0xFFFF0000 name=\"Master Volume 2\" id=3 type=2 max=100\n"
    L"mixerdest mx recording name=Recording id=0xFFFF0001\n"
    L"mixerctrl mx 0xFFFF0001 name=\"Recording Select\" id=9 type=8\n"
    L"mixersource mx playback name=\"Line In\" id=0x10 type=1\n"
    L"mixerctrl mx 0x10 name=\"Line Volume\" id=0x11 type=0 extra=7 max=65535\n"
    L"mixerctrl mx 0x10 name=\"Line Mute\" id=0x12 type=5 value=1\n"
    L"mixersource mx playback name=Mic id=0x20 type=5\n"
    L"mixerctrl mx 0x20 name=\"Mic Volume\" id=0x21 type=0\n"
    L"mixersource mx playback name=Wave id=0x30 type=11\n"
    L"mixerctrl mx 0x30 name=\"Wave Volume\" id=0x31\n"
    L"mixersource mx playback name=\"SW Synth\" id=0x40 type=11\n"
    L"mixerctrl mx 0x40 name=\"Synth Volume\" id=0x41\n"
    L"mixersource mx playback name=Aux id=0x50 type=5\n"
    L"mixerctrl mx 0x50 name=\"Aux Volume\" id=0x51\n"
    L"mixersource mx playback name=CD id=0x60 type=5\n"
    L"mixersource mx playback name=Long id=0x70 type=5\n"
    L"mixerctrl mx 0x70 name=\"Long Volume\" id=0x71\n"
    L"mixersource mx playback name=Phone id=0xB0 type=3\n"
    L"mixersource mx playback name=\"PC Speaker\" id=0xC0 type=10\n"
    L"mixersource mx playback name=\"Wave DS\" id=0xD0 type=11\n"
    L"mixersource mx playback name=\"MIDI Synth\" id=0xE0 type=11\n"
    L"mixersource mx recording name=\"Mic In\" id=0x80 type=5 selected=1\n"
    L"mixerctrl mx 0x80 name=\"Mic Boost\" id=0x81 type=7 flags=0x40\n"
    L"mixersource mx recording name=\"Line In\" id=0x90 type=1\n"
    L"mixerctrl mx 0x90 name=\"Line In Volume\" id=0x91\n";

// A recording source line whose name fills the record's 80 characters and goes on; its
// registry value is named by those 80.
const std::wstring kFullLineName(80, L'N');

// Playback source lines in the fixture's order.
enum { kLineIn, kMic, kWave, kSynth, kAux, kCD, kLong, kPhone, kSpeaker, kWaveDS, kMidi, kPlaybackLines };

// Holds the device reference and the helpers that the tests share. Topologies opened through Open
// are locals of the test bodies, so they are gone before TearDown releases the device they point
// to.
class MixerTopologyTest : public MixerTest {
protected:
    // The device with its mixer registry path, its mixer device and the line names.
    void LoadDevice()
    {
        // The registry path is a feature of the device, not of the mixer, and the playback name
        // equals the mixer's name in kMixer.
        Load((L"device dev playback=\"Speakers [Sim Audio]\"\n"
              L"feature dev mixerregpath path=\"" + RegPath() + L"\"\n").c_str());
        Load(kMixer);
        // The scripted name has 84 characters, 80 from kFullLineName and four more, so the record
        // can hold only the first 80. The line becomes recording source 2, after the two in
        // kMixer.
        Load((L"mixersource mx recording name=" + kFullLineName + L"NNNN id=0xA0 type=5\n"
              L"mixerctrl mx 0xA0 id=0xA1\n").c_str());
        WriteNames(NamesKey());
    }
    // Writes one registry value per line, named after the line and holding its display name. The
    // ASSERT macros leave only this helper on a failure, and the calling test goes on.
    void WriteNames(const std::wstring& key) const
    {
        CRegApi machine(HKEY_LOCAL_MACHINE);
        // Aux has no entry on purpose, which gives the tests a line without a registry value. The
        // playback and recording lines called "Line In" share one entry, because the value name is
        // the line name alone.
        const struct {
            const wchar_t* line;
            const wchar_t* name;
        } names[] = {
            {L"Master", L"Speakers"}, {L"Recording", L"Recording Mixer"}, {L"Line In", L"Line In"},
            {L"Mic", L"Microphone"}, {L"Wave", L"wave"},                  {L"SW Synth", L"Wave Out"},
            {L"CD", L"CD Audio"},    {L"Long", kLongName},                {L"Mic In", L"Microphone In"},
            {L"Phone", L"Telephone"}, {L"PC Speaker", L"PC Speaker"},      {L"Wave DS", L"WAVEDS"},
            {L"MIDI Synth", L"midi"},
        };
        for (const auto& n : names)
            ASSERT_TRUE(machine.WriteString(key.c_str(), n.line, n.name));
        // The value name is the 80 characters that fit the record, not the 84 of the script, so
        // the lookup has to work with a name that fills its field.
        ASSERT_TRUE(machine.WriteString(key.c_str(), kFullLineName.c_str(), L"Full Name"));
    }

    void TearDown() override
    {
        // The reference is dropped before the base class tears down the rest of the fixture.
        m_device.Reset();
        MixerTest::TearDown();
    }

    // A topology on the device, its mixer device selected. The topology keeps the device
    // object without a reference; the test holds it.
    void Open(CMixerTopology& topology)
    {
        // The reference is stored before Init sees the raw pointer, so the object stays alive for
        // as long as the test uses the topology.
        m_device = Device(L"dev");
        ASSERT_TRUE(topology.Init(m_device.get()));
        ASSERT_TRUE(topology.SelectDeviceByName(L"Speakers [Sim Audio]", 0));
    }

    static std::wstring DisplayName(CMixerTopology& topology, DWORD kind, UINT index)
    {
        // The size handed over is in bytes, not characters: sizeof gives 128 for these 64 wide
        // characters.
        wchar_t name[64] = L"<none>";
        return topology.GetLineDisplayName(kind, index, name, sizeof(name)) ? name : L"<none>";
    }
    static BOOL Visible(CMixerTopology& topology, DWORD kind, UINT index)
    {
        // 7 is neither TRUE nor FALSE, so a call that reports success without writing the flag
        // fails the comparison in the caller.
        BOOL visible = 7;
        EXPECT_TRUE(topology.GetLineVisible(kind, index, &visible));
        return visible;
    }
    // Accepts the null that GetLine and FindLineById can return, so a missing line shows up as a
    // failed comparison and not as a crash.
    static std::wstring LineName(MixerLine* line) { return line ? line->info.name : L"<none>"; }

    CComRef<IUnknown> m_device;
    const DWORD kAll = kMixerKindsAll;
};

// Covers the two inputs that decide visibility: the line's type and its registry name. A type 11
// line depends on both, as "wave" hides it while "Wave Out" does not.
TEST_F(MixerTopologyTest, LinesAreNamedAndShownFromTheRegistry)
{
    LoadDevice();
    CMixerTopology topology;
    Open(topology);
    ASSERT_TRUE(topology.LoadTopology(kAll));

    // The index counts within one kind, in script order. Both destinations therefore use index 0,
    // and the recording sources start again at 0.
    const struct {
        const char* name;
        DWORD kind;
        UINT index;
        BOOL visible;
        const wchar_t* displayName;
    } cases[] = {
        {"playback destination", MIXER_KIND_PLAYBACK_DEST, 0, TRUE, L"Speakers"},
        {"recording destination: neither name nor flag", MIXER_KIND_RECORDING_DEST, 0, FALSE, L"<none>"},
        {"type 1 is hidden", MIXER_KIND_PLAYBACK_SOURCE, kLineIn, FALSE, L"Line In"},
        {"type 5", MIXER_KIND_PLAYBACK_SOURCE, kMic, TRUE, L"Microphone"},
        {"type 11 \"wave\" in any case is hidden", MIXER_KIND_PLAYBACK_SOURCE, kWave, FALSE, L"wave"},
        {"type 11 \"Wave Out\"", MIXER_KIND_PLAYBACK_SOURCE, kSynth, TRUE, L"Wave Out"},
        {"type 11 \"WaveDS\" in any case is hidden", MIXER_KIND_PLAYBACK_SOURCE, kWaveDS, FALSE, L"WAVEDS"},
        {"type 11 \"MIDI\" in any case is hidden", MIXER_KIND_PLAYBACK_SOURCE, kMidi, FALSE, L"midi"},
        {"type 3 is hidden", MIXER_KIND_PLAYBACK_SOURCE, kPhone, FALSE, L"Telephone"},
        {"type 10 is hidden", MIXER_KIND_PLAYBACK_SOURCE, kSpeaker, FALSE, L"PC Speaker"},
        {"no value: hidden, no name", MIXER_KIND_PLAYBACK_SOURCE, kAux, FALSE, L""},
        {"no controls", MIXER_KIND_PLAYBACK_SOURCE, kCD, TRUE, L"CD Audio"},
        {"a long name keeps 63 characters", MIXER_KIND_PLAYBACK_SOURCE, kLong, TRUE, kLongNameKept},
        {"recording source", MIXER_KIND_RECORDING_SOURCE, 0, TRUE, L"Microphone In"},
        {"recording source of type 1", MIXER_KIND_RECORDING_SOURCE, 1, FALSE, L"Line In"},
        {"a name that fills its field", MIXER_KIND_RECORDING_SOURCE, 2, TRUE, L"Full Name"},
    };
    // Aux and the recording destination are both hidden, but differ in the name: Aux yields an
    // empty string, while the destination's lookup is refused.
    for (const auto& c : cases) {
        EXPECT_EQ(c.visible, Visible(topology, c.kind, c.index)) << c.name;
        EXPECT_EQ(Narrow(c.displayName), Narrow(DisplayName(topology, c.kind, c.index))) << c.name;
    }
    // Two destinations, eleven playback sources and three recording sources make 16; hiding a line
    // changes its flag and not the indexes of the lines after it.
    EXPECT_EQ(2u + kPlaybackLines + 3u, topology.GetLineCount(kAll)) << "hidden lines stay listed";

    wchar_t cut[4] = L"";
    // sizeof(cut) is 8 bytes, room for three wide characters and the terminator, so "Microphone"
    // comes back as "Mic" and the call still succeeds.
    ASSERT_TRUE(topology.GetLineDisplayName(MIXER_KIND_PLAYBACK_SOURCE, kMic, cut, sizeof(cut)));
    EXPECT_STREQ(L"Mic", cut) << "cut to the caller's size";
    // kPlaybackLines is 11, one past the last valid index.
    EXPECT_FALSE(topology.GetLineDisplayName(MIXER_KIND_PLAYBACK_SOURCE, kPlaybackLines, cut, sizeof(cut)));
    // One byte cannot hold even a wide terminator, so the call is refused instead of cutting the
    // name to nothing.
    EXPECT_FALSE(topology.GetLineDisplayName(MIXER_KIND_PLAYBACK_SOURCE, kMic, cut, 1));
    topology.FreeTopology(kAll);
}

// Without a path below a root, or without the key it names, every line stays hidden and
// unnamed while the load still succeeds. A device that fills the path's whole buffer
// without a terminator names the key by those 260 bytes.
TEST_F(MixerTopologyTest, LineNamesNeedTheDevicesRegistryPath)
{
    // The 6 stands for the five characters of "HKLM\" and the backslash that joins the two key
    // parts. The run of K fills whatever NamesKey leaves, so the full path has exactly 260
    // characters.
    const std::wstring longKey = NamesKey() + L"\\" + std::wstring(260 - 6 - NamesKey().size(), L'K');
    ASSERT_EQ(260u, (L"HKLM\\" + longKey).size());
    // In the second and third cases the names are still written under the usual key. The lines can
    // then be unnamed only because the device's path does not lead there.
    const struct {
        const char* name;
        std::wstring path;
        std::wstring namesKey;  // where the names are written ("": nowhere)
        bool named;
    } cases[] = {
        {"the key after the root", RegPath(), NamesKey(), true},
        {"a path without a backslash", L"NoRootHere", NamesKey(), false},
        {"a key that does not exist", RegPath() + L"\\Missing", NamesKey(), false},
        {"a path filling the whole buffer", L"HKLM\\" + longKey, longKey, true},
    };
    for (const auto& c : cases) {
        // Each case describes the device and mixer anew, so the simulation is emptied first;
        // otherwise the previous case's path and lines would still be there.
        ASSERT_TRUE(SimReset());
        Load((L"device dev\nfeature dev mixerregpath path=\"" + c.path + L"\"\n").c_str());
        Load(kMixer);
        WriteNames(c.namesKey);
        CMixerTopology topology;
        Open(topology);
        ASSERT_TRUE(topology.LoadTopology(MIXER_KIND_PLAYBACK_SOURCE)) << c.name;
        // Mic suits this check because its type 5 does not hide it, so its flag depends on the
        // registry name alone. A line of type 1 would be hidden in all four cases.
        EXPECT_EQ(c.named, Visible(topology, MIXER_KIND_PLAYBACK_SOURCE, kMic) == TRUE) << c.name;
        EXPECT_EQ(c.named ? "Microphone" : "", Narrow(DisplayName(topology, MIXER_KIND_PLAYBACK_SOURCE, kMic)))
            << c.name;
        topology.FreeTopology(MIXER_KIND_PLAYBACK_SOURCE);
    }
}

// Checks that a load copies the control records, and that a control id alone leads back to its
// kind, line and position.
TEST_F(MixerTopologyTest, ControlsAreCopiedAndFoundById)
{
    LoadDevice();
    CMixerTopology topology;
    // The two destinations are counted even when nothing is loaded, whereas source lines count
    // only once a load has found them. A nonzero count therefore does not prove that a destination
    // was loaded.
    EXPECT_EQ(2u, topology.GetLineCount(MIXER_KIND_PLAYBACK_DEST | MIXER_KIND_RECORDING_DEST)) << "before any load";
    Open(topology);
    ASSERT_TRUE(topology.LoadTopology(kAll));

    EXPECT_EQ(3u, topology.GetControlCount(MIXER_KIND_PLAYBACK_DEST, 0));
    EXPECT_EQ(0u, topology.GetControlCount(MIXER_KIND_PLAYBACK_SOURCE, kCD)) << "a line without controls";
    // The extra value must survive the copy, because SetVolume passes it back to the library
    // later.
    MixerCtrlInfo* volume = topology.GetControl(MIXER_KIND_PLAYBACK_SOURCE, kLineIn, 0);
    ASSERT_NE(nullptr, volume);
    EXPECT_STREQ(L"Line Volume", volume->name);
    EXPECT_EQ(7u, volume->extra);
    EXPECT_EQ(65535u, volume->maximum);

    // For the recording destination the line number written back is 1, although the getters
    // address it with index 0 of its kind. For source lines the number is the index within the
    // kind.
    const struct {
        DWORD id;
        DWORD kind;
        UINT line;
        UINT control;
    } found[] = {
        {2, MIXER_KIND_PLAYBACK_DEST, 0, 1},
        {9, MIXER_KIND_RECORDING_DEST, 1, 0},
        {0x12, MIXER_KIND_PLAYBACK_SOURCE, kLineIn, 1},
        {0x81, MIXER_KIND_RECORDING_SOURCE, 0, 0},
    };
    for (const auto& f : found) {
        DWORD kind = 0;
        // 99 is not a valid position here, so an output that was left unwritten cannot pass for a
        // result.
        UINT line = 99, control = 99;
        MixerCtrlInfo* info = topology.FindControlById(f.id, &kind, &line, &control);
        ASSERT_NE(nullptr, info) << f.id;
        EXPECT_EQ(f.id, info->controlId);
        EXPECT_EQ(f.kind, kind) << f.id;
        EXPECT_EQ(f.line, line) << f.id;
        EXPECT_EQ(f.control, control) << f.id;
    }
    DWORD kind = 99;
    // No control has the id 0x77. The line and control outputs are null here, and the kind keeps
    // its earlier 99.
    EXPECT_EQ(nullptr, topology.FindControlById(0x77, &kind, nullptr, nullptr));
    EXPECT_EQ(99u, kind) << "nothing written without a find";
    topology.FreeTopology(kAll);
}

TEST_F(MixerTopologyTest, LinesWhoseControlsFailAreLeftOutOrFailTheLoad)
{
    LoadDevice();
    CMixerTopology topology;
    Open(topology);

    // A source line whose second control cannot be read is left out; the others follow.
    ASSERT_TRUE(MixSimInjectFailure(L"GetNextCtrlInfo", 5, 1, 0x12));
    ASSERT_TRUE(topology.LoadTopology(MIXER_KIND_PLAYBACK_SOURCE));
    EXPECT_EQ(kPlaybackLines - 1u, topology.GetLineCount(MIXER_KIND_PLAYBACK_SOURCE));
    // With the first line gone the rest move up, so Mic is now at index 0 and the enumerators no
    // longer match the positions.
    EXPECT_EQ("Mic", Narrow(LineName(topology.GetLine(MIXER_KIND_PLAYBACK_SOURCE, 0))));

    // A destination whose second control cannot be read fails the load and keeps the
    // control read before; its record is not taken, and nothing after it is loaded.
    ASSERT_TRUE(MixSimInjectFailure(L"GetNextCtrlInfo", 5, 1, 2));
    EXPECT_FALSE(topology.LoadTopology(MIXER_KIND_PLAYBACK_DEST | MIXER_KIND_RECORDING_DEST));
    EXPECT_EQ(1u, topology.GetControlCount(MIXER_KIND_PLAYBACK_DEST, 0));
    // The destination's record exists even after the failed load, so GetLine can be dereferenced;
    // a line id of 0 shows that it was not filled in.
    EXPECT_EQ(0u, topology.GetLine(MIXER_KIND_PLAYBACK_DEST, 0)->info.lineId);
    EXPECT_EQ(0u, topology.GetControlCount(MIXER_KIND_RECORDING_DEST, 0));

    // A destination the library cannot position on keeps its record with no controls.
    ASSERT_TRUE(topology.LoadTopology(MIXER_KIND_PLAYBACK_DEST));
    ASSERT_TRUE(MixSimInjectFailure(L"GetFirstSourceInfoEx", 5, 1, 0));
    EXPECT_TRUE(topology.LoadTopology(MIXER_KIND_PLAYBACK_DEST));
    EXPECT_EQ(0xFFFF0000u, topology.GetLine(MIXER_KIND_PLAYBACK_DEST, 0)->info.lineId);
    EXPECT_EQ(0u, topology.GetControlCount(MIXER_KIND_PLAYBACK_DEST, 0));
    topology.FreeTopology(kAll);
}

// Loading a kind again must replace its lines and refresh their values, not add to them.
TEST_F(MixerTopologyTest, EachLoadReplacesItsKinds)
{
    LoadDevice();
    CMixerTopology topology;
    Open(topology);
    ASSERT_TRUE(topology.LoadTopology(MIXER_KIND_PLAYBACK_SOURCE));
    // The value is changed in the simulator, behind the topology's back, so the 4000 read below
    // can only come from the second load.
    ASSERT_TRUE(MixSimSetControl(L"mx", 0x21, 4000));
    ASSERT_TRUE(topology.LoadTopology(MIXER_KIND_PLAYBACK_SOURCE));
    // Still 11 lines after two loads, not 22.
    EXPECT_EQ(unsigned(kPlaybackLines), topology.GetLineCount(MIXER_KIND_PLAYBACK_SOURCE));
    EXPECT_EQ(4000u, topology.GetControl(MIXER_KIND_PLAYBACK_SOURCE, kMic, 0)->value);

    // The recording destination moves the library's position; the playback source lines
    // are still those of the playback destination.
    ASSERT_TRUE(topology.LoadTopology(MIXER_KIND_PLAYBACK_DEST | MIXER_KIND_RECORDING_DEST |
                                      MIXER_KIND_PLAYBACK_SOURCE));
    // Had the walk started from the recording destination, the first line would be "Mic In".
    EXPECT_EQ("Line In", Narrow(LineName(topology.GetLine(MIXER_KIND_PLAYBACK_SOURCE, 0))));
    // No load in this test asked for recording sources, so loading their destination does not
    // bring them in.
    EXPECT_EQ(0u, topology.GetLineCount(MIXER_KIND_RECORDING_SOURCE));
    topology.FreeTopology(MIXER_KIND_PLAYBACK_SOURCE);
    EXPECT_EQ(0u, topology.GetLineCount(MIXER_KIND_PLAYBACK_SOURCE));
    // Freed source lines are really gone: the lookup gives null, unlike a destination, whose
    // record remains.
    EXPECT_EQ(nullptr, topology.GetLine(MIXER_KIND_PLAYBACK_SOURCE, 0));
    topology.FreeTopology(MIXER_KIND_PLAYBACK_DEST | MIXER_KIND_RECORDING_DEST);
}

// The first two mixer names share their first 31 characters, "Sim Mixer Device With A Long Na",
// and differ only in the last word.
TEST_F(MixerTopologyTest, DevicesAreSelectedByTheirFirst31Characters)
{
    Load(L"device dev\n"
         L"mixer one name=\"Sim Mixer Device With A Long Name One\"\n"
         L"mixer two name=\"Sim Mixer Device With A Long Name Two\"\n"
         L"mixer spk name=\"Speakers [Sim Audio]\"\n");
    // Asking for "Two" selects index 0, since "One" matches first. "Speakers" fails because a
    // shorter name is no prefix match, and the lower-case name fails because case counts.
    const struct {
        const wchar_t* name;
        BOOL selected;
        UINT index;
    } cases[] = {
        {L"Sim Mixer Device With A Long Name Two", TRUE, 0},
        {L"Speakers [Sim Audio]", TRUE, 2},
        {L"speakers [sim audio]", FALSE, 0},
        {L"Speakers", FALSE, 0},
    };
    for (const auto& c : cases) {
        CMixerTopology topology;
        CComRef<IUnknown> dev = Device(L"dev");
        ASSERT_TRUE(topology.Init(dev.get()));
        EXPECT_EQ(c.selected, topology.SelectDeviceByName(c.name, 0)) << Narrow(c.name);
        EXPECT_EQ(c.selected, topology.IsDeviceSelected());
        // The index is 0 both for the first device and after a failed search, so only
        // IsDeviceSelected tells the two apart.
        EXPECT_EQ(c.index, topology.GetDeviceIndex()) << Narrow(c.name);
        // These mixers have no lines at all, which shows that a load that finds nothing still
        // succeeds once a device is selected.
        EXPECT_EQ(c.selected, topology.LoadTopology(MIXER_KIND_PLAYBACK_SOURCE)) << "loads only a selected device";
    }

    CMixerTopology topology;
    CComRef<IUnknown> dev = Device(L"dev");
    ASSERT_TRUE(topology.Init(dev.get()));
    ASSERT_TRUE(MixSimInjectFailure(L"SetDevice", 5, 1, 2));
    EXPECT_FALSE(topology.SelectDeviceByName(L"Speakers [Sim Audio]", 0)) << "a device that cannot be set";
    // The search result is kept although setting the device failed, so the index says which device
    // was found, not which is in use.
    EXPECT_EQ(2u, topology.GetDeviceIndex());
    EXPECT_FALSE(topology.Init(nullptr)) << "no device object";
}

TEST_F(MixerTopologyTest, WithoutMixerDevicesNothingIsSelectedOrLoaded)
{
    Load(L"device dev\n");
    CMixerTopology topology;
    CComRef<IUnknown> dev = Device(L"dev");
    ASSERT_TRUE(topology.Init(dev.get()));
    EXPECT_FALSE(topology.SelectDeviceByName(L"Speakers", 0));
    EXPECT_FALSE(topology.LoadTopology(MIXER_KIND_PLAYBACK_SOURCE));
    // The load has to refuse before it reaches the library, not merely pass on the library's
    // error.
    EXPECT_EQ(0, MixSimCallCount(L"GetFirstSourceInfoEx"));
}

// Follows volume and mute from a line to its matching control, and checks the effect in the
// simulator and not in the topology's own copies.
TEST_F(MixerTopologyTest, VolumeAndMuteGoToTheLinesControls)
{
    LoadDevice();
    CMixerTopology topology;
    Open(topology);
    ASSERT_TRUE(topology.LoadTopology(kAll));
    DWORD value = 0;

    EXPECT_TRUE(topology.SetVolume(MIXER_KIND_PLAYBACK_SOURCE, kLineIn, 1234));
    ASSERT_TRUE(MixSimGetControl(L"mx", 0x11, &value));
    EXPECT_EQ(1234u, value);
    // The log prints numbers in decimal: 17 is control id 0x11, 1234 the volume and 7 the extra
    // value from the script.
    EXPECT_NE(std::string::npos, CallLog().find(",17,1234,7) = 0x00000000"))
        << "set with the control's extra value\n" << CallLog();
    // The script starts "Line Mute" at 1, so the expected TRUE differs from this initial value and
    // must come from the call.
    BOOL muted = FALSE;
    EXPECT_TRUE(topology.GetMute(MIXER_KIND_PLAYBACK_SOURCE, kLineIn, &muted));
    EXPECT_EQ(TRUE, muted);
    EXPECT_TRUE(topology.SetMute(MIXER_KIND_PLAYBACK_SOURCE, kLineIn, FALSE));
    ASSERT_TRUE(MixSimGetControl(L"mx", 0x12, &value));
    EXPECT_EQ(0u, value);

    EXPECT_FALSE(topology.SetVolume(MIXER_KIND_PLAYBACK_SOURCE, kCD, 1)) << "no volume control";
    // Mic has a volume control only, so mute is refused on a line that exists.
    EXPECT_FALSE(topology.GetMute(MIXER_KIND_PLAYBACK_SOURCE, kMic, &muted)) << "no mute control";
    EXPECT_FALSE(topology.SetMute(MIXER_KIND_PLAYBACK_SOURCE, kPlaybackLines, TRUE)) << "no such line";
    ASSERT_TRUE(MixSimInjectFailure(L"SetMuteByCtrlID", 5, 1, -1));
    EXPECT_FALSE(topology.SetMute(MIXER_KIND_PLAYBACK_SOURCE, kLineIn, TRUE)) << "the library fails";

    // A change the device made itself is fetched by control id.
    ASSERT_TRUE(MixSimSetControl(L"mx", 0x21, 777));
    MixerCtrlInfo fresh = {};
    ASSERT_TRUE(topology.GetChangedControl(0x21, &fresh));
    EXPECT_EQ(777u, fresh.value);
    EXPECT_STREQ(L"Mic Volume", fresh.name);
    EXPECT_FALSE(topology.GetChangedControl(0x77, &fresh));
    topology.FreeTopology(kAll);
}

TEST_F(MixerTopologyTest, OperationsThatNoPageCalls)
{
    LoadDevice();
    CMixerTopology topology;
    Open(topology);
    // Mixer indexes start at 0, so 1 is already past the single device.
    EXPECT_FALSE(topology.SelectDeviceByIndex(1, 0)) << "only one mixer device";
    EXPECT_TRUE(topology.SelectDeviceByIndex(0, 0));
    EXPECT_EQ(0u, topology.FindDeviceByName(L"Speakers [Sim Audio]"));
    wchar_t name[130] = L"";
    // No buffer size is passed, so the caller has to bring an array that is large enough.
    ASSERT_TRUE(topology.GetDeviceName(name));
    EXPECT_STREQ(L"Speakers [Sim Audio]", name);
    ASSERT_TRUE(topology.LoadTopology(kAll));

    DWORD kind = 0;
    UINT index = 0;
    EXPECT_EQ("Wave", Narrow(LineName(topology.FindLineById(0x30, &kind, &index))));
    EXPECT_EQ(MIXER_KIND_PLAYBACK_SOURCE, kind);
    EXPECT_EQ(unsigned(kWave), index);
    // The counts of both kinds are added: three controls of the playback destination and two of
    // "Line In". One index serves both kinds because kLineIn is 0.
    EXPECT_EQ(5u, topology.GetControlCount(MIXER_KIND_PLAYBACK_DEST | MIXER_KIND_PLAYBACK_SOURCE, kLineIn));
    EXPECT_EQ(nullptr, topology.GetControl(MIXER_KIND_PLAYBACK_SOURCE, kLineIn, 2));
    EXPECT_EQ(nullptr, topology.GetControl(3, 0, 0)) << "not a kind";
    // "Mute" finds "Line Mute", so part of the control's name is enough.
    MixerCtrlInfo* mute = topology.FindControlByName(MIXER_KIND_PLAYBACK_SOURCE, kLineIn, L"Mute");
    ASSERT_NE(nullptr, mute);
    EXPECT_EQ(0x12u, mute->controlId);
    // Both searches return the same pointer, so callers share one record and do not get copies of
    // it.
    EXPECT_EQ(mute, topology.FindLineControlById(MIXER_KIND_PLAYBACK_SOURCE, kLineIn, 0x12));

    DWORD value = 0;
    EXPECT_TRUE(topology.SetVolumeById(MIXER_KIND_PLAYBACK_SOURCE, kLineIn, 0x11, 99));
    EXPECT_TRUE(topology.GetVolumeById(MIXER_KIND_PLAYBACK_SOURCE, kLineIn, 0x11, &value));
    EXPECT_EQ(99u, value);
    // The id exists, but on "Line In"; the search stays within the line given and does not fall
    // back to the whole device.
    EXPECT_FALSE(topology.SetVolumeById(MIXER_KIND_PLAYBACK_SOURCE, kMic, 0x11, 99)) << "not that line's control";

    // Destination volumes: type 1 set with its maximum; type 2 reports success whatever
    // the library answers.
    EXPECT_TRUE(topology.SetDestinationVolume(500));
    // Control 1 is set to 500 together with its maximum of 65535, where a source line's volume
    // goes out with the extra value.
    EXPECT_NE(std::string::npos, CallLog().find(",1,500,65535) = 0x00000000")) << CallLog();
    EXPECT_TRUE(topology.GetDestinationVolume(&value));
    EXPECT_EQ(500u, value);
    // The last argument is a control id here: 3 is "Master Volume 2", whose failure is swallowed,
    // and 1 below is "Master Volume", whose failure is reported.
    ASSERT_TRUE(MixSimInjectFailure(L"SetVolumeByCtrlID", 5, 1, 3));
    EXPECT_TRUE(topology.SetDestinationVolume2(50));
    ASSERT_TRUE(MixSimInjectFailure(L"SetVolumeByCtrlID", 5, 1, 1));
    EXPECT_FALSE(topology.SetDestinationVolume(50));

    // The recording selection by line name.
    UINT selected = 99;
    EXPECT_TRUE(topology.GetRecordingSelect(&selected));
    EXPECT_EQ(0u, selected);
    // Selecting "Line In" must also deselect "Mic In", as the next checks confirm by name in the
    // simulator.
    EXPECT_TRUE(topology.SetRecordingSelect(1, TRUE));
    BOOL on = FALSE;
    ASSERT_TRUE(MixSimIsSelected(L"mx", L"Line In", &on));
    EXPECT_EQ(TRUE, on);
    ASSERT_TRUE(MixSimIsSelected(L"mx", L"Mic In", &on));
    EXPECT_EQ(FALSE, on);
    EXPECT_TRUE(topology.GetRecordingSelect(&selected));
    EXPECT_EQ(1u, selected);
    // There are three recording sources, at 0 to 2, so 3 is the first index without a line.
    EXPECT_FALSE(topology.SetRecordingSelect(3, TRUE)) << "no such line";

    EXPECT_TRUE(topology.SetOnOffById(0x81, TRUE));
    // The flag is FALSE from the check of "Mic In" above, so TRUE can only come from this read.
    EXPECT_TRUE(topology.GetOnOffById(0x81, &on));
    EXPECT_EQ(TRUE, on);
    EXPECT_FALSE(topology.GetMuteById(0x77, &on)) << "no such control";
    EXPECT_EQ(35u, topology.GetType());

    // Close undoes both the selection and the load: source lines and destination controls are
    // gone, and a new load is refused until a device is selected again.
    EXPECT_TRUE(topology.Close());
    EXPECT_FALSE(topology.IsDeviceSelected());
    EXPECT_EQ(0u, topology.GetLineCount(MIXER_KIND_PLAYBACK_SOURCE | MIXER_KIND_RECORDING_SOURCE));
    EXPECT_EQ(0u, topology.GetControlCount(MIXER_KIND_PLAYBACK_DEST, 0));
    EXPECT_FALSE(topology.LoadTopology(MIXER_KIND_PLAYBACK_SOURCE));
}

// The object a console control is attached to: it gives the simulated device.
class ConsoleObject : public IMoxelConsoleObject {
public:
    // The output is set to null along with the error, as COM requires of a failed query.
    STDMETHOD(QueryInterface)(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The object lives on the test's stack, so the counts are fixed numbers and Release never
    // deletes anything.
    STDMETHOD_(ULONG, AddRef)() override { return 2; }
    STDMETHOD_(ULONG, Release)() override { return 1; }
    // The reserved methods answer E_NOTIMPL, so code that came to depend on one of them would meet
    // a failure and not a made-up result.
    STDMETHOD(Reserved3)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved4)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved5)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved6)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved7)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved8)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved9)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved10)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved11)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved12)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved13)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved14)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved15)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved16)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved17)() override { return E_NOTIMPL; }
    // A missing device becomes E_FAIL, so success comes with a non-null pointer.
    STDMETHOD(GetDevice)(IUnknown** device) override
    {
        *device = SimGetDevice(L"dev");
        return *device ? S_OK : E_FAIL;
    }
};

// Pins down where CMixer differs from CMixerTopology: it compares names without regard to case,
// and a destination it cannot position on fails the load.
TEST_F(MixerTopologyTest, ConsoleTwinMatchesWholeNamesAndNeedsEveryDestination)
{
    LoadDevice();
    ConsoleObject console;
    CMixer mixer;
    CConsoleControl& control = mixer;
    ASSERT_TRUE(control.Attach(&console));
    EXPECT_EQ(35u, control.GetType());
    EXPECT_FALSE(mixer.SelectDeviceByName(L"Speakers", 0)) << "whole names";
    ASSERT_TRUE(mixer.SelectDeviceByName(L"SPEAKERS [sim audio]", 0)) << "in any case";
    // The call reports success but leaves the attached object in place while a device is selected;
    // Detach is what removes it.
    EXPECT_TRUE(control.Attach(nullptr)) << "a selected device stays";
    EXPECT_EQ(&console, mixer.GetAttachedObject());

    ASSERT_TRUE(mixer.LoadTopology(MIXER_KIND_PLAYBACK_DEST | MIXER_KIND_PLAYBACK_SOURCE));
    MixerLine* mic = mixer.GetLine(MIXER_KIND_PLAYBACK_SOURCE, kMic);
    ASSERT_NE(nullptr, mic);
    // The display name can only have come through ConsoleObject's GetDevice, since CMixer is given
    // no device directly.
    EXPECT_STREQ(L"Microphone", mic->displayName) << "the names of the console object's device";
    EXPECT_FALSE(mixer.LoadTopology(MIXER_KIND_DEST4)) << "a destination the device lacks";
    ASSERT_TRUE(MixSimInjectFailure(L"GetFirstSourceInfoEx", 5, 1, 1));
    // The same kind of failure on the playback destination leaves CMixerTopology with a successful
    // load and an empty control list.
    EXPECT_FALSE(mixer.LoadTopology(MIXER_KIND_RECORDING_DEST));

    // Without destination 0, the source lines are looked for on destinations 4 and 3.
    ASSERT_TRUE(MixSimInjectFailure(L"GetFirstSourceInfoEx", 5, 1, 0));
    // Clearing the log limits the count to this load: one failed try on destination 0, then one
    // each on 4 and 3. The load succeeds even so.
    SimClearCallLog();
    ASSERT_TRUE(mixer.LoadTopology(MIXER_KIND_PLAYBACK_SOURCE));
    EXPECT_EQ(3, MixSimCallCount(L"GetFirstSourceInfoEx")) << CallLog();
    EXPECT_TRUE(LogHas(L",4,")) << CallLog();

    // Detach lets go of the object and the selection together.
    EXPECT_TRUE(control.Detach());
    EXPECT_EQ(nullptr, mixer.GetAttachedObject());
    EXPECT_FALSE(mixer.IsDeviceSelected());
}

// An owner that destroys either twin with its lines still loaded leaks none of them.
TEST_F(MixerTopologyTest, DestructionFreesWhatIsStillLoaded)
{
    LoadDevice();
    // The device is fetched once, before either run, so that obtaining it cannot alter the
    // difference between the two block counts.
    m_device = Device(L"dev");
    ConsoleObject console;
    // The topology sits in its own block so that its destructor runs before the mixer is set up;
    // the mixer's runs when the lambda returns.
    auto loadBoth = [&](bool freeFirst) {
        {
            CMixerTopology topology;
            ASSERT_TRUE(topology.Init(m_device.get()));
            ASSERT_TRUE(topology.SelectDeviceByName(L"Speakers [Sim Audio]", 0));
            ASSERT_TRUE(topology.LoadTopology(kAll));
            // Makes sure there is something to leak; with nothing loaded, the comparison at the
            // end would pass without proving anything.
            ASSERT_NE(nullptr, topology.GetLine(MIXER_KIND_RECORDING_SOURCE, 0));
            if (freeFirst)
                topology.FreeTopology(kAll);
        }
        CMixer mixer;
        ASSERT_TRUE(mixer.Attach(&console));
        ASSERT_TRUE(mixer.SelectDeviceByName(L"Speakers [Sim Audio]", 0));
        ASSERT_TRUE(mixer.LoadTopology(kAll));
        ASSERT_NE(nullptr, mixer.GetLine(MIXER_KIND_PLAYBACK_SOURCE, kMic));
        if (freeFirst)
            mixer.FreeTopology(kAll);
    };
    // This run frees its lines explicitly, so the baseline does not rely on the destructors that
    // the second run tests.
    loadBoth(true);  // whatever a first load keeps for good
    const LONG before = HeapBlocksHeld();
    loadBoth(false);
    EXPECT_EQ(before, HeapBlocksHeld()) << "blocks left behind";
}

} // namespace
