// Fixture of the encoder-model tests: a PCI sound device whose S/PDIF endpoint carries the
// real-time encoders and a DTS Neo:PC upmix mode, whose ASIO device offers both encoders,
// and whose endpoints Core Audio knows; each part can be swapped for a case.
#pragma once

#include <windows.h>

#include <cstring>
#include <memory>
#include <string>

#include "device/encoder/Encoder.h"
#include "sim/CoreAudioSim.h"
#include "sim/LibrarySim.h"
#include "tests/device/SimTest.h"

// The ASIO device of the hardware, as PortProbe.dll reports it.
// {8A36B2D0-51E7-4C8E-9C1D-2E1B5F6A7C80}
inline constexpr GUID kAsioCard = {0x8A36B2D0, 0x51E7, 0x4C8E, {0x9C, 0x1D, 0x2E, 0x1B, 0x5F, 0x6A, 0x7C, 0x80}};
inline constexpr wchar_t kAsioCardText[] = L"{8A36B2D0-51E7-4C8E-9C1D-2E1B5F6A7C80}";

// The sound device, part by part. The host endpoint is the S/PDIF endpoint "spdif"; "spk"
// is a speaker endpoint of the same device (another node type), "spdif2" an S/PDIF
// endpoint of other hardware.
struct EncoderDevice {
    std::wstring bus = L"1";
    // The low 16 bits name the ASIO device: "0004".
    std::wstring revision = L"0x00010004";
    std::wstring encoders = L"feature spdif ddl on=0\nfeature spdif dtsi on=0\n";
    std::wstring upmix = L"feature spdif upmix on=1 current=1 mode0=1 mode1=11\n";
    std::wstring speakers = L"feature spdif speakersex mode0=stereo mode1=5point1 mode2=7point1 current=0\n";
    std::wstring decoders = L"feature dev dolby on=0\nfeature dev dts on=1\n";
    std::wstring asio = std::wstring(L"asio card guid=") + kAsioCardText + L" id=\"0004\" encoders=ddl,dtsi latencies=480,960\n";

    std::wstring Text() const
    {
        const std::wstring ids = L" vendor=0x1102 product=0x0011 subsys=0x1234 bus=" + bus + L" revision=" + revision;
        return L"device dev playback=\"Sound Card\"" + ids + L"\n" +
               L"device other playback=\"Other Card\" vendor=0x8086 product=0x0001 bus=" + bus + L"\n" +
               L"endpoint spk device=dev nodetype={DFF21CE1-F70F-11D0-B917-00A0C9223196}\n"
               L"endpoint spdif device=dev nodetype={DFF21FE5-F70F-11D0-B917-00A0C9223196}\n"
               L"endpoint spdif2 device=other nodetype={DFF21FE5-F70F-11D0-B917-00A0C9223196}\n"
               L"feature spdif2 ddl on=0\n" +
               encoders + upmix + speakers + decoders + asio;
    }
};

// The endpoints as Core Audio sees them: both endpoints of the device on one device
// interface, the S/PDIF one a digital output.
inline constexpr wchar_t kEncoderCoreAudio[] =
    L"property {sim}.spk description value=\"Speakers\"\n"
    L"property {sim}.spk interfacename value=\"Sim Sound Device\"\n"
    L"property {sim}.spk formfactor value=1\n"
    L"property {sim}.spdif description value=\"Digital Output\"\n"
    L"property {sim}.spdif interfacename value=\"Sim Sound Device\"\n"
    L"property {sim}.spdif formfactor value=8\n";

// What the model's switching does to the registry: the backup key of the host endpoint,
// removed before and after each test.
inline constexpr wchar_t kBackupKey[] = L"Software\\Norvane Labs\\Bitriver\\Encoder\\{sim}.spdif";

class EncoderTest : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        ClearBackups();
    }
    void TearDown() override
    {
        m_model.reset();
        ClearBackups();
        SimTest::TearDown();
    }

    // A fresh simulator and registry for the next case of a table.
    void Restart()
    {
        m_model.reset();
        ASSERT_TRUE(SimReset());
        ASSERT_TRUE(CaSimReset());
        ClearBackups();
    }

    static void ClearBackups()
    {
        for (const wchar_t* key : {kBackupKey, L"Software\\Norvane Labs\\Bitriver\\Encoder\\Sound Card"})
            RegDeleteKeyW(HKEY_CURRENT_USER, key);
    }

    // Loads the device and Core Audio's endpoints and makes a model of the host's objects
    // (the S/PDIF endpoint, or the device alone); returns what Init(wanted) gives.
    DWORD Start(const EncoderDevice& device, DWORD wanted, bool withEndpoint = true,
                const wchar_t* coreAudio = kEncoderCoreAudio)
    {
        Load(device.Text().c_str());
        if (coreAudio)
            LoadCoreAudio(coreAudio);
        m_model = std::make_unique<CEncoder>();
        CComRef<IUnknown> dev = withEndpoint ? CComRef<IUnknown>() : Device(L"dev");
        CComRef<IUnknown> spdif = withEndpoint ? Endpoint(L"spdif") : CComRef<IUnknown>();
        EXPECT_TRUE(m_model->SetDevices(dev.get(), spdif.get()));
        return m_model->Init(wanted);
    }

    // Whether the model is in monitoring mode, as its output state tells.
    bool Monitoring()
    {
        DWORD flags = 0;
        BOOL monitoring = 7;
        m_model->GetEncoderState(0, &flags, &monitoring);
        return monitoring == TRUE;
    }

    static std::wstring Name(CEncoder& model, int index, bool dts = false)
    {
        WCHAR name[260] = L"<none>";
        BOOL ok = dts ? model.GetDTSOutputName(index, name, TRUE) : model.GetDDLOutputName(index, name, TRUE);
        return ok ? name : L"<FALSE>";
    }

    // A backup value of the host endpoint's key: its DWORD, or its size for a binary.
    static bool BackupDword(const wchar_t* value, DWORD* data)
    {
        DWORD size = sizeof(*data);
        return RegGetValueW(HKEY_CURRENT_USER, kBackupKey, value, RRF_RT_REG_DWORD, nullptr, data, &size) ==
               ERROR_SUCCESS;
    }
    static bool BackupGuid(GUID* guid)
    {
        DWORD size = sizeof(*guid);
        return RegGetValueW(HKEY_CURRENT_USER, kBackupKey, L"BakSpkConfig", RRF_RT_REG_BINARY, nullptr, guid,
                            &size) == ERROR_SUCCESS &&
               size == sizeof(*guid);
    }
    static void StoreDword(const wchar_t* value, DWORD data)
    {
        ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueW(HKEY_CURRENT_USER, kBackupKey, value, REG_DWORD, &data, sizeof(data)));
    }
    // A binary value of size bytes, none of which makes a speaker mode's GUID.
    static void StoreBinary(const wchar_t* value, DWORD size)
    {
        BYTE data[32];
        memset(data, 0xAB, sizeof(data));
        ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueW(HKEY_CURRENT_USER, kBackupKey, value, REG_BINARY, data, size));
    }
    // Whether a backup value is there, whatever its type and size.
    static bool BackupExists(const wchar_t* value)
    {
        return RegGetValueW(HKEY_CURRENT_USER, kBackupKey, value, RRF_RT_ANY, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    }

    std::unique_ptr<CEncoder> m_model;
};
