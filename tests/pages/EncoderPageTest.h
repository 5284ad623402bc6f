// Fixture of the encoder page and dialog tests: a PCI sound device with a speaker endpoint
// and two digital outputs (S/PDIF and HDMI) that carry both real-time encoders, whose ASIO
// device offers both for encoded monitoring, and whose endpoints Core Audio knows. The
// encoder backups in the registry are removed before and after each test.
#pragma once

#include <cwchar>
#include <string>
#include <vector>

#include "PageHarness.h"
#include "device/moxel/MoxelIds.h"
#include "sim/LibrarySim.h"

inline constexpr wchar_t kAsioCardGuid[] = L"{8A36B2D0-51E7-4C8E-9C1D-2E1B5F6A7C80}";
inline constexpr wchar_t kDdlGuid[] = L"{D61422D2-3A96-11DC-9057-00142240D3B6}";
inline constexpr wchar_t kDtsiGuid[] = L"{D61422D3-3A96-11DC-9057-00142240D3B6}";
inline constexpr wchar_t kMonitorStatusMessage[] = L"QZWINMSG_AudioMonitoringStatusChanged_ASIOLoopmixInputChannel";
// The display names of the two outputs, as Core Audio describes them.
inline constexpr wchar_t kSpdifName[] = L"Digital Output (Sim Sound Device)";
inline constexpr wchar_t kHdmiName[] = L"HDMI Output (Sim Sound Device)";

struct EncoderScenario {
    // The ASIO device offers both encoders (monitoring mode); else the outputs' own encoder
    // features switch (device mode).
    bool monitoring = true;
    // The outputs carry the S/PDIF node type, so that the Dolby Digital Live page works on
    // the first of them; else every endpoint has the speaker node type and the page works on
    // the host's objects.
    bool digitalNodeTypes = true;
    std::wstring encoders = L"feature spdif ddl on=0\nfeature spdif dtsi on=0\n"
                            L"feature hdmi ddl on=0\nfeature hdmi dtsi on=0\n";
    std::wstring decoders = L"feature dev dolby on=0\nfeature dev dts on=1\n";
    std::wstring more;

    std::wstring Text() const
    {
        const std::wstring speaker = L"{DFF21CE1-F70F-11D0-B917-00A0C9223196}";
        const std::wstring output = digitalNodeTypes ? L"{DFF21FE5-F70F-11D0-B917-00A0C9223196}" : speaker;
        std::wstring text =
            L"device dev playback=\"Sound Card\" vendor=0x1102 product=0x0011 subsys=0x1234 bus=1 revision=0x00010004\n"
            L"endpoint spk device=dev nodetype=" + speaker + L"\n"
            L"endpoint spdif device=dev nodetype=" + output + L"\n"
            L"endpoint hdmi device=dev nodetype=" + output + L"\n"
            + encoders +
            L"feature spdif upmix on=1 current=0 mode0=1 mode1=11\n"
            L"feature spdif speakersex mode0=stereo mode1=5point1 mode2=7point1 current=0\n"
            L"feature spk speakersex mode0=stereo mode1=5point1 mode2=7point1 current=0\n" + decoders + more;
        if (monitoring)
            text += std::wstring(L"asio card guid=") + kAsioCardGuid + L" id=\"0004\" encoders=ddl,dtsi latencies=480,960\n";
        return text;
    }
};

// Core Audio: the speakers (form factor 1) and the two digital outputs on one device
// interface, and a digital capture endpoint of other hardware.
inline constexpr wchar_t kEncoderEndpoints[] =
    L"property {sim}.spk description value=\"Speakers\"\n"
    L"property {sim}.spk interfacename value=\"Sim Sound Device\"\n"
    L"property {sim}.spk formfactor value=1\n"
    L"property {sim}.spdif description value=\"Digital Output\"\n"
    L"property {sim}.spdif interfacename value=\"Sim Sound Device\"\n"
    L"property {sim}.spdif formfactor value=8\n"
    L"property {sim}.hdmi description value=\"HDMI Output\"\n"
    L"property {sim}.hdmi interfacename value=\"Sim Sound Device\"\n"
    L"property {sim}.hdmi formfactor value=9\n"
    L"endpoint {other}.in flow=capture\n"
    L"property {other}.in formfactor value=8\n";

// Core Audio's notifications on those endpoints, and whether the encoder page and the
// output dialogs refresh for them (they differ for an empty id).
struct EndpointChange {
    const char* name;
    int kind;
    const wchar_t* id;
    bool pageRefreshes;
    bool dialogRefreshes;
};
inline constexpr EndpointChange kEndpointChanges[] = {
    {"capture endpoint", CASIM_DEVICE_ADDED, L"{other}.in", false, false},
    {"speakers", CASIM_STATE_CHANGED, L"{sim}.spk", false, false},
    {"endpoint Core Audio does not know", CASIM_DEVICE_REMOVED, L"{gone}.out", true, true},
    {"empty id", CASIM_STATE_CHANGED, L"", true, false},
    {"digital output", CASIM_DEVICE_ADDED, L"{sim}.hdmi", true, true},
    {"property of a digital output", CASIM_PROPERTY_CHANGED, L"{sim}.hdmi", false, false},
};

class EncoderPageTest : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        ClearBackups();
    }
    void TearDown() override
    {
        PageTest::TearDown();
        ClearBackups();
    }

    // Loads the device and Core Audio's endpoints; the host's objects are the device and
    // the endpoint named.
    void Load(const EncoderScenario& scenario, const wchar_t* endpoint = L"spk")
    {
        Device(scenario.Text().c_str(), L"dev", endpoint);
        CoreAudio(kEncoderEndpoints);
    }

    // After a scenario whose page or dialog is gone: lets go of the host's objects, checks
    // that nothing of the device is left alive, and starts the simulator and the backups
    // afresh for the next scenario.
    void EndScenario()
    {
        ReleaseHost();
        Settle();
        EXPECT_EQ(0, SimLiveObjects()) << "every device object released";
        EXPECT_EQ(0, SimLiveSinks());
        SimReset();
        CaSimReset();
        ClearBackups();
    }

    static void ClearBackups() { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Norvane Labs\\Bitriver"); }

    // Where the encoder backups of a backup key lie, under HKEY_CURRENT_USER.
    static std::wstring BackupPath(const wchar_t* key)
    {
        return std::wstring(L"Software\\Norvane Labs\\Bitriver\\Encoder\\") + key;
    }
    // A value of the encoder backups under "...\Bitriver\Encoder\<key>": its DWORD, or
    // whether a binary one is there.
    static bool Backup(const wchar_t* key, const wchar_t* value, DWORD* data = nullptr)
    {
        const std::wstring path = BackupPath(key);
        BYTE bytes[16] = {};
        DWORD size = sizeof(bytes);
        if (RegGetValueW(HKEY_CURRENT_USER, path.c_str(), value, RRF_RT_ANY, nullptr, bytes, &size) != ERROR_SUCCESS)
            return false;
        if (data && size == sizeof(DWORD))
            *data = *reinterpret_cast<DWORD*>(bytes);
        return true;
    }

    // The user's settings of every scenario, as the pages must give them back: the speaker
    // list's first mode (stereo), the Dolby decoder off and the DTS decoder on.
    static constexpr const wchar_t* kUserSpeakerMode = L"0";
    static constexpr const wchar_t* kUserDecoders = L"0,1";
    // The speaker mode of a speaker list ("speakersex@spk") and the two decoder switches.
    static std::wstring SpeakerMode(const wchar_t* speakers) { return ValueOf(speakers, L"current"); }
    static std::wstring Decoders() { return ValueOf(L"dolby@dev", L"on") + L"," + ValueOf(L"dts@dev", L"on"); }
    static bool NoBackups(const wchar_t* key)
    {
        return !Backup(key, L"BakSpkConfig") && !Backup(key, L"BakDolbyDigitalDecode") && !Backup(key, L"BakDTSDecode");
    }

    // Device mode: the encoders named ("ddl@spdif") run, as another program or an earlier
    // window switched them on.
    static void Encode(const std::vector<const wchar_t*>& features)
    {
        for (const wchar_t* feature : features)
            ASSERT_TRUE(SimSetValue(feature, L"on", L"1")) << feature;
    }
    // What the encoder model leaves while an encoding runs that began on the user's settings:
    // the five-speaker mode of the speaker list, both decoders on, and the user's settings
    // saved under the backup key.
    static void EncodingSaved(const wchar_t* key, const wchar_t* speakers)
    {
        ASSERT_TRUE(SimSetValue(speakers, L"current", L"1"));
        ASSERT_TRUE(SimSetValue(L"dolby@dev", L"on", L"1"));
        ASSERT_TRUE(SimSetValue(L"dts@dev", L"on", L"1"));
        const std::wstring path = BackupPath(key);
        ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueW(HKEY_CURRENT_USER, path.c_str(), L"BakSpkConfig", REG_BINARY,
                                                 &SPKMODE_STEREO, sizeof(GUID)));
        const DWORD dolby = 0, dts = 1;
        ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueW(HKEY_CURRENT_USER, path.c_str(), L"BakDolbyDigitalDecode", REG_DWORD,
                                                 &dolby, sizeof(dolby)));
        ASSERT_EQ(ERROR_SUCCESS,
                  RegSetKeyValueW(HKEY_CURRENT_USER, path.c_str(), L"BakDTSDecode", REG_DWORD, &dts, sizeof(dts)));
    }

    // Which encoder the monitoring of an output runs: "ddl", "dtsi", or "" for none.
    static std::wstring Monitoring(const wchar_t* output)
    {
        GUID encoder = GUID_NULL;
        if (!SimMonitorActive(output, &encoder))
            return L"";
        wchar_t text[40] = {};
        StringFromGUID2(encoder, text, 40);
        return std::wstring(text) == kDdlGuid ? L"ddl" : std::wstring(text) == kDtsiGuid ? L"dtsi" : text;
    }

    static std::wstring WindowText(HWND wnd)
    {
        wchar_t text[512] = {};
        GetWindowTextW(wnd, text, 512);
        return text;
    }

    // The encoders' hidden monitoring windows ("MonCallback") of this thread.
    static int HiddenWindows()
    {
        int count = 0;
        EnumThreadWindows(GetCurrentThreadId(), &CountHiddenWindow, reinterpret_cast<LPARAM>(&count));
        return count;
    }
    static BOOL CALLBACK CountHiddenWindow(HWND wnd, LPARAM count)
    {
        wchar_t name[32] = {};
        GetWindowTextW(wnd, name, 32);
        if (wcscmp(name, L"MonCallback") == 0)
            ++*reinterpret_cast<int*>(count);
        return TRUE;
    }

    static std::wstring Loaded(UINT id)
    {
        CString text;
        text.LoadString(id);
        return text.GetString();
    }

    // Clicks on the corners of a logo static of the shown page and just outside them: the
    // page answers those on the logo, its right and bottom edges included, with a message
    // box of the text and caption given.
    void ExpectLogoAnswersClicks(int logo, UINT text, UINT caption)
    {
        RECT rect = Rect(logo);
        ASSERT_LT(rect.left, rect.right);
        const struct {
            LONG x;
            LONG y;
            bool shows;
        } clicks[] = {
            {rect.right, rect.bottom, true},
            {rect.left, rect.top, true},
            {rect.right + 1, rect.bottom, false},
            {rect.left, rect.bottom + 1, false},
        };
        for (const auto& click : clicks) {
            std::wstring shown =
                WithMessageBox([&] { SendMessageW(m_page, WM_LBUTTONUP, 0, MAKELPARAM(click.x, click.y)); });
            EXPECT_EQ(click.shows ? Loaded(text) : L"", shown) << "logo " << logo << " at " << click.x << "," << click.y;
            if (click.shows) {
                EXPECT_EQ(Loaded(caption), LastMessageBoxCaption());
            }
        }
    }
};
