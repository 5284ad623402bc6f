// The master volume by device name (CMasterVolEx) on the simulator's winmm view: the
// speakers destination's volume control in steps, the balance across a volume of 0, the
// channel records, the controls it refuses, and winmm's failures.
#include <functional>
#include <string>
#include <vector>

#include "device/mixer/MasterVolEx.h"
#include "tests/device/WinmmTest.h"

namespace {

// Mixer 0 has a headphone destination before its speakers destination, whose line holds a
// mute before its stereo volume (200:100 of 255, in 10 steps). Each further mixer has one
// speakers destination whose volume control has the shape its name says, or lacks what
// Open reads.
const wchar_t kMixers[] =
    L"mixer spk name=\"Speakers [Sim Audio]\"\n"
    L"mixerdest spk playback name=Headphones component=5\n"
    L"mixerctrl spk 0xFFFF0000 name=\"Headphone Volume\" id=1 winmm=volume max=255 value=10\n"
    L"mixerdest spk 2 name=\"Master Volume\" component=4\n"
    L"mixerctrl spk 0xFFFF0002 name=\"Master Mute\" id=2 winmm=mute\n"
    L"mixerctrl spk 0xFFFF0002 name=\"Master Volume\" id=3 winmm=volume max=255 steps=10 values=200,100\n"
    L"mixer balance\n"
    L"mixerdest balance playback\n"
    L"mixerctrl balance 0xFFFF0000 id=1 winmm=volume max=100 values=100,50\n"
    L"mixer uniform\n"
    L"mixerdest uniform playback\n"
    L"mixerctrl uniform 0xFFFF0000 id=1 winmm=volume max=200 steps=10 uniform=1 value=50\n"
    L"mixer pan\n"
    L"mixerdest pan playback\n"
    L"mixerctrl pan 0xFFFF0000 id=1 winmm=0x40020001 bytype=volume max=100 values=40,80\n"
    L"mixer nosteps\n"
    L"mixerdest nosteps playback\n"
    L"mixerctrl nosteps 0xFFFF0000 id=1 winmm=volume max=100 steps=0 values=40,80\n"
    L"mixer flat\n"
    L"mixerdest flat playback\n"
    L"mixerctrl flat 0xFFFF0000 id=1 winmm=volume min=50 max=50 steps=10 values=50,50\n"
    L"mixer recording\n"
    L"mixerdest recording recording\n"
    L"mixerctrl recording 0xFFFF0001 id=1 winmm=volume max=100\n"
    L"mixer novolume\n"
    L"mixerdest novolume playback\n"
    L"mixerctrl novolume 0xFFFF0000 id=1 winmm=mute\n";

enum : UINT { kSpeakers, kBalance, kUniform, kPan, kNoSteps, kFlat, kRecordingOnly, kNoVolume };

using Values = std::vector<DWORD>;

// The channel record GetChannelVolumes gave, its array freed as the caller must.
struct Record {
    DWORD result;
    DWORD size;
    DWORD channels;
    DWORD steps;
    Values values;
};

Record ReadRecord(CMasterVolEx& volume)
{
    MasterVolChannels record{0xAA, 0xBB, 0xCC, nullptr};
    Record read{volume.GetChannelVolumes(&record), record.size, record.channels, record.steps, {}};
    if (record.values)
        read.values.assign(record.values, record.values + record.channels);
    delete[] record.values;
    return read;
}

// The volume in steps, of a GetVolume that must succeed.
DWORD ReadVolume(CMasterVolEx& volume)
{
    DWORD steps = 0xCDCDCDCD;
    EXPECT_EQ(MMSYSERR_NOERROR, volume.GetVolume(&steps));
    return steps;
}

DWORD WriteRecord(CMasterVolEx& volume, Values values, DWORD size = sizeof(MasterVolChannels))
{
    MasterVolChannels record{size, static_cast<DWORD>(values.size()), 10, values.data()};
    return volume.SetChannelVolumes(record);
}

using MasterVolTest = WinmmTest;

TEST_F(MasterVolTest, FindsTheMixerByProductNameOrBracketedTail)
{
    Load(L"mixer a name=\"Wave [Board A]\"\n"
         L"mixer b name=\"Speakers [USB Audio]\"\n"
         L"mixer c name=\"[USB Audio] Front\"\n"
         L"mixer d name=\"usb speakers\"\n"
         L"mixer e name=\"Desk [USB Audio]\"\n"
         L"mixer f name=\"[Dock] Desk [Dock]\"\n");
    const struct {
        const wchar_t* name;
        int failingCaps;  // a mixer whose caps fail, -1 none
        UINT expected;
    } cases[] = {
        {L"Speakers [USB Audio]", -1, 1},
        {L"SPEAKERS [usb audio]", -1, 1},        // equality ignores case
        {L"USB Speakers", -1, 3},
        {L"Headset [USB Audio]", -1, 1},         // the first product name holding "[USB Audio]"
        {L"Desk [USB Audio]", -1, 4},            // an equal name before an earlier one holding the tail
        {L"Wave [Board A] [USB Audio]", -1, 1},  // from the last '['
        {L"Headset [USB AUDIO]", -1, 0},         // containment minds case
        {L"Mic [USB Audio] Front", -1, 0},       // mixer c holds the tail only at its start
        {L"Desk [Dock]", -1, 5},                 // mixer f holds it at its start and again later
        {L"Speakers", -1, 0},                    // no '[': equality alone
        {L"", -1, 0},
        {nullptr, -1, 0},
        {L"Headset [USB Audio]", 1, 4},          // a mixer that gives no caps is passed over
    };
    for (const auto& c : cases) {
        std::string name = c.name ? Narrow(c.name) : "(null)";
        SimClearFaults();
        if (c.failingCaps >= 0) {
            ASSERT_TRUE(WinmmSimInjectFailure(L"mixerGetDevCapsW", MMSYSERR_NODRIVER, -1, c.failingCaps));
        }
        EXPECT_EQ(c.expected, CMasterVolEx::FindMixerByName(c.name)) << name;
    }
}

TEST_F(MasterVolTest, OpensTheSpeakersVolumeAndClosesItsHandle)
{
    Load(kMixers);
    const LONG before = WinmmSimOpenHandles();
    CNoticeWindow window;
    {
        CMasterVolEx volume;
        DWORD id = 0;
        DWORD steps = 0;
        MasterVolChannels record{sizeof(MasterVolChannels), 2, 10, &steps};
        EXPECT_EQ(1u, volume.GetControlId(&id)) << "closed";
        EXPECT_EQ(1u, volume.GetVolume(&steps));
        EXPECT_EQ(1u, volume.SetVolume(5));
        EXPECT_EQ(1u, ReadRecord(volume).result);
        EXPECT_EQ(1u, volume.SetChannelVolumes(record));

        // A name that matches no product name opens mixer 0: the speakers destination found
        // by its component type, and its volume control by type.
        ASSERT_EQ(MMSYSERR_NOERROR, volume.OpenByName(L"Some Other Device", window.get()));
        EXPECT_EQ(before + 1, WinmmSimOpenHandles());
        ASSERT_EQ(0u, volume.GetControlId(&id));
        EXPECT_EQ(3u, id);
        ASSERT_EQ(MMSYSERR_NOERROR, volume.SetVolume(10));
        EXPECT_EQ((Values{255, 128}), Channels(L"spk", 3)) << "127.5 rounds up";
        EXPECT_EQ((Values{10, 10}), Channels(L"spk", 1)) << "the headphone volume stays";
        std::vector<CNoticeWindow::Notice> notices = window.Take();
        ASSERT_EQ(1u, notices.size()) << "the window given to Open is told of the change";
        EXPECT_EQ(3u, notices[0].second);

        // Opening again closes first.
        ASSERT_EQ(MMSYSERR_NOERROR, volume.Open(kBalance, nullptr));
        EXPECT_EQ(before + 1, WinmmSimOpenHandles());
        EXPECT_EQ(0u, volume.GetControlId(&id));
        EXPECT_EQ(1u, id);

        EXPECT_TRUE(volume.Close());
        EXPECT_EQ(before, WinmmSimOpenHandles());
        EXPECT_EQ(1u, volume.GetVolume(&steps)) << "closed again";
        EXPECT_EQ(1u, volume.GetControlId(&id));

        ASSERT_EQ(MMSYSERR_NOERROR, volume.Open(kSpeakers, nullptr));
        EXPECT_EQ(1u, volume.GetControlId(nullptr));
        EXPECT_EQ(1u, volume.GetVolume(nullptr));
        EXPECT_EQ(1u, volume.GetChannelVolumes(nullptr));
    }
    EXPECT_EQ(before, WinmmSimOpenHandles()) << "destruction closes the mixer";
}

TEST_F(MasterVolTest, StepsScaleByTheRangeRoundedHalfAwayFromZero)
{
    Load(kMixers);
    CMasterVolEx volume;
    ASSERT_EQ(MMSYSERR_NOERROR, volume.Open(kSpeakers, nullptr));
    EXPECT_EQ(8u, ReadVolume(volume)) << "200 x 10 / 255 = 7.84";
    Record record = ReadRecord(volume);
    ASSERT_EQ(0u, record.result);
    EXPECT_EQ(16u, record.size);
    EXPECT_EQ(2u, record.channels);
    EXPECT_EQ(10u, record.steps);
    EXPECT_EQ((Values{8, 4}), record.values) << "7.84 and 3.92";

    // Setting scales steps to raw values and keeps the balance; both round half up.
    const struct {
        DWORD steps;
        Values expected;
    } sets[] = {
        {3, {77, 39}},    // 76.5, then 77 x 100 / 200 = 38.5 of the values before
        {1, {26, 13}},    // 25.5; 26 x 39 / 77 = 13.17
        {10, {255, 128}}, // 255 x 13 / 26 = 127.5
    };
    for (const auto& s : sets) {
        ASSERT_EQ(MMSYSERR_NOERROR, volume.SetVolume(s.steps)) << s.steps << " steps";
        EXPECT_EQ(s.expected, Channels(L"spk", 3)) << s.steps << " steps";
    }
    ASSERT_EQ(0u, WriteRecord(volume, {3, 1}));
    EXPECT_EQ((Values{77, 26}), Channels(L"spk", 3)) << "76.5 and 25.5";
}

TEST_F(MasterVolTest, BalanceSurvivesAVolumeOfZero)
{
    Load(kMixers);
    CMasterVolEx volume;
    ASSERT_EQ(MMSYSERR_NOERROR, volume.Open(kBalance, nullptr));
    ASSERT_EQ(100u, ReadVolume(volume));

    ASSERT_EQ(MMSYSERR_NOERROR, volume.SetVolume(0));
    EXPECT_EQ((Values{0, 0}), Channels(L"balance", 1));
    EXPECT_EQ(0u, ReadVolume(volume));
    ASSERT_EQ(MMSYSERR_NOERROR, volume.SetVolume(0)) << "a second 0 keeps what the first remembered";
    ASSERT_EQ(MMSYSERR_NOERROR, volume.SetVolume(100));
    EXPECT_EQ((Values{100, 50}), Channels(L"balance", 1)) << "back to the old level";

    ASSERT_EQ(MMSYSERR_NOERROR, volume.SetVolume(60));
    EXPECT_EQ((Values{60, 30}), Channels(L"balance", 1)) << "a change without 0 keeps the balance it finds";

    // A record of zeros remembers too; the next volume takes the balance back.
    ASSERT_EQ(0u, WriteRecord(volume, {0, 0}));
    EXPECT_EQ((Values{0, 0}), Channels(L"balance", 1));
    ASSERT_EQ(MMSYSERR_NOERROR, volume.SetVolume(80));
    EXPECT_EQ((Values{80, 40}), Channels(L"balance", 1));
    ASSERT_EQ(MMSYSERR_NOERROR, volume.SetVolume(0));
    ASSERT_EQ(0u, WriteRecord(volume, {20, 70}));
    ASSERT_EQ(MMSYSERR_NOERROR, volume.SetVolume(35));
    EXPECT_EQ((Values{10, 35}), Channels(L"balance", 1)) << "a record that is not all 0 forgot the old balance";

    // Zeros written over channels that were silent already remember a balance without a
    // loudest channel: the next volume goes to every channel.
    ASSERT_TRUE(MixSimSetControl(L"balance", 1, 0));
    ASSERT_EQ(0u, WriteRecord(volume, {0, 0}));
    ASSERT_EQ(MMSYSERR_NOERROR, volume.SetVolume(45));
    EXPECT_EQ((Values{45, 45}), Channels(L"balance", 1));
    // So does a volume set while every channel is silent, with nothing remembered.
    ASSERT_TRUE(MixSimSetControl(L"balance", 1, 0));
    ASSERT_EQ(MMSYSERR_NOERROR, volume.SetVolume(25));
    EXPECT_EQ((Values{25, 25}), Channels(L"balance", 1));
}

TEST_F(MasterVolTest, ControlShapeDecidesWhatCanBeRead)
{
    Load(kMixers);
    // A uniform control is one channel; a control that is no fader can be set but not
    // read; one without steps or without a range cannot be scaled at all.
    const struct {
        const char* name;
        UINT mixer;
        const wchar_t* key;
        DWORD volume;     // GetVolume's result: 0 and then...
        DWORD steps;      // ...this volume
        Record record;    // GetChannelVolumes
        Values set;       // SetChannelVolumes of these steps...
        DWORD setResult;
        Values after;     // ...leaves these values
    } cases[] = {
        {"uniform", kUniform, L"uniform", 0, 3, {0, 16, 1, 10, {3}}, {1}, 0, {20}},
        {"not a fader", kPan, L"pan", 1, 0, {1, 0xAA, 0xBB, 0xCC, {}}, {40, 20}, 0, {40, 20}},
        {"no steps", kNoSteps, L"nosteps", 1, 0, {1, 0xAA, 0xBB, 0xCC, {}}, {5, 10}, 1, {40, 80}},
        {"equal bounds", kFlat, L"flat", 1, 0, {1, 0xAA, 0xBB, 0xCC, {}}, {5, 10}, 1, {50, 50}},
    };
    for (const auto& c : cases) {
        CMasterVolEx volume;
        ASSERT_EQ(MMSYSERR_NOERROR, volume.Open(c.mixer, nullptr)) << c.name;
        DWORD id = 0;
        EXPECT_EQ(0u, volume.GetControlId(&id)) << c.name;
        DWORD steps = 0;
        EXPECT_EQ(c.volume, volume.GetVolume(&steps)) << c.name;
        EXPECT_EQ(c.steps, steps) << c.name;
        Record record = ReadRecord(volume);
        EXPECT_EQ(c.record.result, record.result) << c.name;
        EXPECT_EQ(c.record.size, record.size) << c.name;
        EXPECT_EQ(c.record.channels, record.channels) << c.name;
        EXPECT_EQ(c.record.steps, record.steps) << c.name;
        EXPECT_EQ(c.record.values, record.values) << c.name;
        EXPECT_EQ(c.setResult, WriteRecord(volume, c.set)) << c.name;
        EXPECT_EQ(c.after, Channels(c.key, 1)) << c.name;
    }

    // The uniform control takes one channel only; SetVolume follows the same shapes.
    CMasterVolEx volume;
    ASSERT_EQ(MMSYSERR_NOERROR, volume.Open(kUniform, nullptr));
    EXPECT_EQ(1u, WriteRecord(volume, {1, 1})) << "two channels for a uniform control";
    ASSERT_EQ(MMSYSERR_NOERROR, volume.SetVolume(7));
    EXPECT_EQ((Values{140}), Channels(L"uniform", 1));
    ASSERT_EQ(MMSYSERR_NOERROR, volume.Open(kPan, nullptr));
    ASSERT_EQ(MMSYSERR_NOERROR, volume.SetVolume(20)) << "setting needs no fader";
    EXPECT_EQ((Values{20, 10}), Channels(L"pan", 1)) << "20 steps of 100 over 40:20";
    for (UINT mixer : {kNoSteps, kFlat}) {
        ASSERT_EQ(MMSYSERR_NOERROR, volume.Open(mixer, nullptr));
        EXPECT_EQ(1u, volume.SetVolume(5)) << "mixer " << mixer;
    }
}

TEST_F(MasterVolTest, ChannelRecordsOfTheWrongShapeAreRefused)
{
    Load(kMixers);
    CMasterVolEx volume;
    ASSERT_EQ(MMSYSERR_NOERROR, volume.Open(kSpeakers, nullptr));
    const struct {
        const char* name;
        Values values;
        DWORD size;
    } refused[] = {
        {"size 12", {5, 5}, 12},
        {"size 20", {5, 5}, 20},
        {"one channel", {5}, 16},
        {"three channels", {5, 5, 5}, 16},
    };
    for (const auto& r : refused) {
        EXPECT_EQ(1u, WriteRecord(volume, r.values, r.size)) << r.name;
        EXPECT_EQ((Values{200, 100}), Channels(L"spk", 3)) << r.name;
    }
    MasterVolChannels noArray{sizeof(MasterVolChannels), 2, 10, nullptr};
    EXPECT_EQ(1u, volume.SetChannelVolumes(noArray));
    EXPECT_EQ(0, WinmmSimCallCount(L"mixerSetControlDetails")) << "nothing was written";

    ASSERT_EQ(0u, WriteRecord(volume, {10, 0}));
    EXPECT_EQ((Values{255, 0}), Channels(L"spk", 3));
    Record record = ReadRecord(volume);
    EXPECT_EQ((Values{10, 0}), record.values);
}

TEST_F(MasterVolTest, WinmmFailuresComeBackAsTheyCame)
{
    Load(kMixers);
    const LONG before = WinmmSimOpenHandles();
    // Open gives the first failing result; the mixer then stays open, unread, until the
    // object goes.
    const struct {
        const char* name;
        UINT mixer;
        const wchar_t* failing;  // injected with 0x4321, NULL: none
        MMRESULT expected;
        LONG handles;  // open while the object lives
    } opens[] = {
        {"mixerOpen", kSpeakers, L"mixerOpen", 0x4321, 0},
        {"line", kSpeakers, L"mixerGetLineInfoW", 0x4321, 1},
        {"control", kSpeakers, L"mixerGetLineControlsW", 0x4321, 1},
        {"no speakers destination", kRecordingOnly, nullptr, MIXERR_INVALLINE, 1},
        {"no volume control", kNoVolume, nullptr, MIXERR_INVALCONTROL, 1},
        {"no such mixer", 99, nullptr, MMSYSERR_BADDEVICEID, 0},
    };
    for (const auto& o : opens) {
        SimClearFaults();
        if (o.failing) {
            ASSERT_TRUE(WinmmSimInjectFailure(o.failing, 0x4321, 1, -1)) << o.name;
        }
        {
            CMasterVolEx volume;
            EXPECT_EQ(o.expected, volume.Open(o.mixer, nullptr)) << o.name;
            EXPECT_EQ(before + o.handles, WinmmSimOpenHandles()) << o.name;
            DWORD value = 0;
            EXPECT_EQ(1u, volume.GetControlId(&value)) << o.name;
            EXPECT_EQ(1u, volume.GetVolume(&value)) << o.name;
            EXPECT_EQ(1u, volume.SetVolume(5)) << o.name;
        }
        EXPECT_EQ(before, WinmmSimOpenHandles()) << o.name;
    }
    SimClearFaults();

    // Reads and writes of the channels: the volume calls give winmm's result, the record
    // calls 1; a failed write changes nothing.
    CMasterVolEx volume;
    ASSERT_EQ(MMSYSERR_NOERROR, volume.Open(kSpeakers, nullptr));
    const struct {
        const char* name;
        const wchar_t* failing;
        DWORD expected;
        std::function<DWORD()> call;
    } calls[] = {
        {"GetVolume", L"mixerGetControlDetailsW", 0x4321, [&] { DWORD s = 0; return volume.GetVolume(&s); }},
        {"SetVolume reading", L"mixerGetControlDetailsW", 0x4321, [&] { return volume.SetVolume(0); }},
        {"SetVolume writing", L"mixerSetControlDetails", 0x4321, [&] { return volume.SetVolume(0); }},
        {"GetChannelVolumes", L"mixerGetControlDetailsW", 1, [&] { return ReadRecord(volume).result; }},
        {"SetChannelVolumes reading", L"mixerGetControlDetailsW", 1, [&] { return WriteRecord(volume, {1, 1}); }},
        {"SetChannelVolumes writing", L"mixerSetControlDetails", 1, [&] { return WriteRecord(volume, {1, 1}); }},
    };
    for (const auto& c : calls) {
        ASSERT_TRUE(WinmmSimInjectFailure(c.failing, 0x4321, 1, 3)) << c.name;
        EXPECT_EQ(c.expected, c.call()) << c.name;
        EXPECT_EQ((Values{200, 100}), Channels(L"spk", 3)) << c.name;
        SimClearFaults();
    }
    Record record = ReadRecord(volume);
    EXPECT_EQ((Values{8, 4}), record.values) << "nothing was left half done";
}

} // namespace
