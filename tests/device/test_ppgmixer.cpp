// The jack page's mixer switch on simulated mixer devices.
#include <string>

#include "pages/PPgMixer.h"
#include "tests/device/MixerTest.h"

namespace {

using PPgMixerTest = MixerTest;

// A mixer device whose playback destination carries the switch "Digital IO", reading
// value.
std::wstring SwitchDevice(const std::wstring& key, const std::wstring& name, int value)
{
    // The destination has no tag, which counts as tag 0, so its controls are searched.
    return L"mixer " + key + L" name=\"" + name + L"\"\nmixerdest " + key + L" playback\nmixerctrl " + key +
           L" 0xFFFF0000 name=\"Digital IO\" id=7 type=7 flags=0x40 value=" + std::to_wstring(value) + L"\n";
}

// Which device Open selects: each device's switch reads 10 + its index.
TEST_F(PPgMixerTest, OpenSelectsTheDeviceWithTheSameNameKey)
{
    // The key runs from the bracket to the end of the name, so devices 1 and 3 differ by " rev2",
    // while 4 and 5 share "[Twin]".
    const wchar_t* const devices[] = {
        L"Speakers [Other Audio]", L"Line Out [Sim Audio]", L"Plain Name", L"Speakers [Sim Audio] rev2",
        L"Dup [Twin]",             L"Other [Twin]",
    };
    std::wstring scenario;
    for (int i = 0; i < 6; ++i)
        scenario += SwitchDevice(L"m" + std::to_wstring(i), devices[i], 10 + i);
    Load(scenario.c_str());

    const struct {
        const char* name;
        const wchar_t* given;
        const wchar_t* failing;  // an entry point that fails for one device
        int failingDevice;
        // 0 is also where Open ends up when nothing matches, so those rows still expect it to
        // succeed.
        int selected;
    } cases[] = {
        {"the bracketed part decides", L"Speakers [Sim Audio]", nullptr, 0, 1},
        {"a name without brackets matches whole", L"Plain Name", nullptr, 0, 2},
        {"or not at all", L"Plain", nullptr, 0, 0},
        {"text after the bracket counts", L"Headset [Sim Audio] rev2", nullptr, 0, 3},
        {"the lower index of two", L"[Twin]", nullptr, 0, 4},
        {"unless it cannot be set", L"[Twin]", L"SetDevice", 4, 5},
        {"a device whose name cannot be read", L"Speakers [Sim Audio]", L"GetMixerDeviceName", 1, 0},
        {"letter case counts", L"speakers [sim audio]", nullptr, 0, 0},
        {"no device with the key", L"Speakers [None]", nullptr, 0, 0},
        {"an empty name", L"", nullptr, 0, 0},
    };
    for (const auto& c : cases) {
        // Faults and calls of the previous row must not carry over: the last row expects a count
        // of 0 for its own Open.
        SimClearFaults();
        SimClearCallLog();
        if (c.failing) {
            // With device 1's name unreadable, "[Sim Audio]" matches nothing else, since device
            // 3's key has more text, and Open falls back to device 0.
            ASSERT_TRUE(MixSimInjectFailure(c.failing, 5, 1, c.failingDevice));
        }
        // A new object for each row, because a switch once found is kept across Open and would go
        // on answering for the earlier device.
        CPPgMixer mixer;
        EXPECT_TRUE(mixer.Open(c.given)) << c.name;
        // Outside the 10 to 15 the devices read, so a value left unwritten cannot match.
        BOOL on = 0;
        EXPECT_TRUE(mixer.GetOnOff(L"Digital IO", &on)) << c.name;
        // The value comes back as stored, not reduced to 0 or 1, which is what lets it identify
        // the device.
        EXPECT_EQ(10 + c.selected, on) << c.name;
        if (!*c.given) {
            EXPECT_EQ(0, MixSimCallCount(L"GetMixerDeviceName")) << "no name, no search";
        }
    }
}

TEST_F(PPgMixerTest, OpenFailsWithoutALibraryOrADevice)
{
    CPPgMixer mixer;
    EXPECT_FALSE(mixer.Open(L"Speakers [Sim Audio]")) << "no mixer device";
    // GetModuleHandleW takes no reference, so asking does not itself keep the library loaded.
    EXPECT_EQ(nullptr, GetModuleHandleW(L"sndctlu.dll")) << "closed again";
    // An arbitrary mark that shows a failed read leaves the caller's variable alone.
    BOOL on = 7;
    EXPECT_FALSE(mixer.GetOnOff(L"Digital IO", &on));
    EXPECT_EQ(7, on);

    // The same object is used again: a failed Open does not prevent another try.
    Load(SwitchDevice(L"mx", L"Speakers [Sim Audio]", 1).c_str());
    MixSimSetLoadable(FALSE);
    EXPECT_FALSE(mixer.Open(L"Speakers [Sim Audio]")) << "the library refuses to load";
    MixSimSetLoadable(TRUE);

    // Only device 0 is left, and it cannot be set: FALSE, with the library kept open.
    ASSERT_TRUE(MixSimInjectFailure(L"SetDevice", 5, 1, 0));
    // "[None]" matches no name, so Open turns to device 0, whose SetDevice has been made to fail.
    EXPECT_FALSE(mixer.Open(L"Speakers [None]"));
    EXPECT_NE(nullptr, GetModuleHandleW(L"sndctlu.dll"));
    // Needed after the failed Open too, as that one left the library loaded.
    EXPECT_TRUE(mixer.Close());
}

// The switch is the first on/off control of that name, in any case, on the first playback
// line whose tag is 0; it is found once and kept until Reset.
TEST_F(PPgMixerTest, SwitchIsFoundOnceOnTheFirstLineWithTagZero)
{
    // Controls 1 and 2 sit on lines with other tags. On B, the first line with tag 0, control 3
    // has the wrong type and control 4 a longer name, so 5 is taken. Control 6 would fit, but its
    // line comes later.
    Load(L"mixer mx name=\"Speakers [Sim Audio]\"\n"
         L"mixerdest mx playback tag=1\n"
         L"mixerctrl mx 0xFFFF0000 name=\"Digital IO\" id=1 type=7 flags=0x40\n"
         L"mixersource mx playback name=A id=0x10 tag=2\n"
         L"mixerctrl mx 0x10 name=\"Digital IO\" id=2 type=7 flags=0x40\n"
         L"mixersource mx playback name=B id=0x20\n"
         L"mixerctrl mx 0x20 name=\"Digital IO\" id=3 type=5 flags=0x40\n"
         L"mixerctrl mx 0x20 name=\"Digital IO Switch\" id=4 type=7 flags=0x40\n"
         L"mixerctrl mx 0x20 name=\"Digital IO\" id=5 type=7 flags=0x40 value=1\n"
         L"mixersource mx playback name=C id=0x30\n"
         L"mixerctrl mx 0x30 name=\"Digital IO\" id=6 type=7 flags=0x40\n");
    CPPgMixer mixer;
    ASSERT_TRUE(mixer.Open(L"Speakers [Sim Audio]"));
    BOOL on = FALSE;
    ASSERT_TRUE(mixer.GetOnOff(L"digital io", &on));
    EXPECT_EQ(TRUE, on);
    // SetOnOff takes no name: it writes the control that GetOnOff found, so the read has to come
    // first.
    EXPECT_EQ(MIXER_OK, mixer.SetOnOff(FALSE));
    DWORD value = 9;
    ASSERT_TRUE(MixSimGetControl(L"mx", 5, &value));
    EXPECT_EQ(0u, value);
    for (DWORD other : {1, 2, 3, 4, 6}) {
        ASSERT_TRUE(MixSimGetControl(L"mx", other, &value));
        EXPECT_EQ(0u, value) << "control " << other << " untouched";
    }
    // One write in all, and it went to control 5.
    EXPECT_EQ(1, MixSimCallCount(L"SetOnOffByCtrlID"));

    // Kept: any name reads it, a new Open keeps it, only Reset forgets it.
    ASSERT_TRUE(MixSimSetControl(L"mx", 5, 1));
    // The name no longer matters once the switch is found. The value is read afresh, as it shows
    // the 1 just set from outside the mixer.
    EXPECT_TRUE(mixer.GetOnOff(L"another name", &on));
    EXPECT_EQ(TRUE, on);
    ASSERT_TRUE(mixer.Open(L"Speakers [Sim Audio]"));
    EXPECT_TRUE(mixer.GetOnOff(L"another name", &on));
    EXPECT_EQ(1, MixSimCallCount(L"GetFirstSourceInfoEx")) << "searched once";
    EXPECT_TRUE(mixer.Reset());
    // Not the same as MIXER_NO_CONTROL, which an open mixer returns when its search found no
    // switch.
    EXPECT_EQ(MIXER_NOT_LOADED, mixer.SetOnOff(TRUE));
    EXPECT_FALSE(mixer.GetOnOff(L"Digital IO", &on));
    EXPECT_EQ(1, MixSimCallCount(L"SetOnOffByCtrlID")) << "nothing written after Reset";
}

TEST_F(PPgMixerTest, WithoutAnOnOffStateTheSwitchIsNotReadButStillWritten)
{
    const struct {
        const char* name;
        const wchar_t* lines;
        // The first row is the odd one: GetOnOff returns FALSE there, yet it has found the control
        // and kept it for writing.
        bool cached;  // SetOnOff writes control 5
    } cases[] = {
        {"no on/off state",
         L"mixerdest mx playback\nmixerctrl mx 0xFFFF0000 name=\"Digital IO\" id=5 type=7\n", true},
        {"no control of that name",
         L"mixerdest mx playback\nmixerctrl mx 0xFFFF0000 name=\"Digital Out\" id=5 type=7 flags=0x40\n", false},
        {"no control of type 7",
         L"mixerdest mx playback\nmixerctrl mx 0xFFFF0000 name=\"Digital IO\" id=5 type=5 flags=0x40\n", false},
        {"no line with tag 0",
         L"mixerdest mx playback tag=1\nmixerctrl mx 0xFFFF0000 name=\"Digital IO\" id=5 type=7 flags=0x40\n"
         L"mixersource mx playback tag=3\n",
         false},
    };
    for (const auto& c : cases) {
        // Each row reuses the key mx and control id 5, so the previous scenario has to go first.
        ASSERT_TRUE(SimReset());
        Load(L"mixer mx name=\"Speakers [Sim Audio]\"\n");
        // Adds to the scenario already loaded; the lines refer to the mixer mx declared just
        // before.
        Load(c.lines);
        CPPgMixer mixer;
        ASSERT_TRUE(mixer.Open(L"Speakers [Sim Audio]")) << c.name;
        BOOL on = 7;
        // Called even where it must fail, because this is the call that searches for the switch
        // SetOnOff uses next.
        EXPECT_FALSE(mixer.GetOnOff(L"Digital IO", &on)) << c.name;
        EXPECT_EQ(7, on) << c.name;
        EXPECT_EQ(c.cached ? MIXER_OK : MIXER_NO_CONTROL, mixer.SetOnOff(TRUE)) << c.name;
        DWORD value = 9;
        // Asks the simulator directly, so the check does not depend on the mixer's own reading,
        // which fails in these rows.
        ASSERT_TRUE(MixSimGetControl(L"mx", 5, &value));
        EXPECT_EQ(c.cached ? 1u : 0u, value) << c.name;
    }
}

// The library writes a name that fills its field without a terminator; such names are read
// within the field: a device name by its 260 characters, a control name by its 80.
TEST_F(PPgMixerTest, NamesThatFillTheirFieldsAreReadWithinThem)
{
    // 296 characters, of which the field holds 260: the 250 x, the six of "[Long]" and four y. The
    // key is therefore "[Long]yyyy", as in the name given to Open.
    const std::wstring deviceName = std::wstring(250, L'x') + L"[Long]" + std::wstring(40, L'y');
    // 90 characters, cut by the field to "Digital IO" and 70 z.
    const std::wstring controlName = L"Digital IO" + std::wstring(80, L'z');
    // Device 0 is there as the fallback and reads 10, so a long name that failed to match would
    // show up as 10 instead of 11.
    Load((SwitchDevice(L"m0", L"Speakers [Other Audio]", 10) + L"mixer m1 name=\"" + deviceName +
          L"\"\nmixerdest m1 playback\nmixerctrl m1 0xFFFF0000 name=\"" + controlName +
          L"\" id=7 type=7 flags=0x40 value=11\n")
             .c_str());
    CPPgMixer mixer;
    ASSERT_TRUE(mixer.Open(L"Headset [Long]yyyy"));
    BOOL on = 0;
    // Asks for the name as cut to the field; the full 90 characters are more than the library can
    // report.
    EXPECT_TRUE(mixer.GetOnOff(controlName.substr(0, kMixerNameChars).c_str(), &on));
    EXPECT_EQ(11, on) << "the device with the long name, and its switch";
}

} // namespace
