// The S/PDIF wrappers against the simulated device server, and the channel-status decoder.
#include <cstring>
#include <functional>
#include <string>

#include "device/moxel/ChStatus.h"
#include "device/moxel/MoxelSpdif.h"
#include "device/moxel/MoxelSpdifIn.h"
#include "device/moxel/MoxelSpdifOut.h"
#include "device/moxel/MoxelSpkSPDIFOut.h"
#include "tests/device/SimTest.h"

namespace {

const wchar_t kDevice[] =
    L"device dev\n"
    L"endpoint spk device=dev\n"
    L"feature dev spdif outputs=2 inputs=2 out0.modes=6,7 out0.mode=7 out0.spk=0 out1.modes=8 out1.spk=1"
    L" in0.s1=0 in1.s2=0\n";

class SpdifTest : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        Load(kDevice);
        CComRef<IUnknown> dev = Device(L"dev");
        ASSERT_TRUE(m_spdif.Attach(dev.get(), nullptr));
    }
    void TearDown() override
    {
        m_spdif.Detach();
        SimTest::TearDown();
    }

    CComRef<IUnknown> Output(DWORD index)
    {
        CComRef<IUnknown> output;
        EXPECT_EQ(S_OK, m_spdif.GetOutput(index, output.put()));
        return output;
    }
    CComRef<IUnknown> Input(DWORD index)
    {
        CComRef<IUnknown> input;
        EXPECT_EQ(S_OK, m_spdif.GetInput(index, input.put()));
        return input;
    }

    CMoxelSpdif m_spdif;
};

// What each object wrapper does with a second object, and who owns the references then.
TEST_F(SpdifTest, ObjectWrappersTreatASecondObjectEachTheirWay)
{
    LONG base = SimLiveObjects();
    {
        // The output wrapper takes the caller's reference in every case and keeps its first
        // object.
        CMoxelSpdifOut out;
        EXPECT_FALSE(out.Attach(nullptr));
        EXPECT_TRUE(out.Attach(Output(0).Detach()));
        EXPECT_FALSE(out.Attach(Output(1).Detach()));
        EXPECT_EQ(L"spdifout@dev#0", NameOf(out.m_pUnknown));
        EXPECT_EQ(base + 1, SimLiveObjects()) << "output 1 was released";
        DWORD code = 0;
        ASSERT_EQ(S_OK, out.EnumMode(1, &code));
        EXPECT_EQ(7u, code);
        EXPECT_EQ(S_FALSE, out.EnumMode(2, &code)) << "past the last mode";
    }
    EXPECT_EQ(base, SimLiveObjects());
    {
        // The speaker-path switch lets go of the first switch for the second; the caller
        // keeps its outputs.
        CMoxelSpkSPDIFOut spk;
        CComRef<IUnknown> out0 = Output(0), out1 = Output(1);
        EXPECT_FALSE(spk.Attach(nullptr));
        EXPECT_TRUE(spk.Attach(out0.get()));
        EXPECT_TRUE(spk.Attach(out1.get()));
        EXPECT_EQ(L"spkspdifout@dev#1", NameOf(spk.m_pUnknown));
        EXPECT_EQ(base + 3, SimLiveObjects()) << "two outputs and one switch";
        BOOL on = FALSE;
        ASSERT_EQ(S_OK, spk.IsEnabled(&on));
        EXPECT_EQ(TRUE, on);
    }
    EXPECT_EQ(base, SimLiveObjects());
    {
        // The input wrapper refuses a second object, which stays the caller's.
        CMoxelSpdifIn in;
        CComRef<IUnknown> in1 = Input(1);
        EXPECT_TRUE(in.Attach(Input(0).Detach()));
        EXPECT_FALSE(in.Attach(in1.get()));
        EXPECT_EQ(L"spdifin@dev#0", NameOf(in.m_pUnknown));
        BOOL on = 7;
        EXPECT_EQ(S_OK, in.GetSetting1(&on));
        EXPECT_EQ(E_NOTIMPL, in.GetSetting2(&on)) << "input 0 has no second switch";
    }
    EXPECT_EQ(base, SimLiveObjects());

    // An output without the speaker-path interface does not attach the switch.
    ASSERT_TRUE(SimSetValue(L"spdif@dev", L"out0.spk", L"0"));
    SimInjectFailure(L"spdifout", 0, E_NOINTERFACE, 1);
    CMoxelSpkSPDIFOut spk;
    EXPECT_FALSE(spk.Attach(Output(0).get()));
    EXPECT_EQ(nullptr, spk.m_pUnknown);
}

TEST_F(SpdifTest, AnInputTextIsBoundByTheDevicesBuffer)
{
    CMoxelSpdifIn in;
    ASSERT_TRUE(in.Attach(Input(0).Detach()));
    CString text = L"left over";
    EXPECT_EQ(E_NOTIMPL, in.GetText(text)) << "no text scripted";
    EXPECT_TRUE(text.IsEmpty());

    const struct {
        const char* name;
        std::wstring scripted;
        std::wstring expected;
    } cases[] = {
        {"short", L"Optical in", L"Optical in"},
        {"fills the buffer, no NUL", std::wstring(128, L'x'), std::wstring(128, L'x')},
        {"longer than the buffer", std::wstring(200, L'y'), std::wstring(128, L'y')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SimSetValue(L"spdif@dev", L"in0.text", c.scripted.c_str()));
        ASSERT_EQ(S_OK, in.GetText(text));
        EXPECT_EQ(c.expected, std::wstring(text.GetString()));
    }
    CMoxelSpdifIn detached;
    EXPECT_EQ(E_FAIL, detached.GetText(text));
}

// The word length of the channel status, from the decoder and from status byte 4 alone
// (bits 32 to 39), which gives 0 where it names no length; the decoder keeps its start.
TEST(SpdifChannelStatus, WordLengthFromOneTable)
{
    const int kNoByte = -1;  // the mask is not the whole field: no byte-4 reading
    const struct {
        DWORD bits32;
        DWORD mask32;
        DWORD decoded;
        int fromByte4;
    } cases[] = {
        // Every field value, maximum 20 bits (bit 32 clear) and 24 bits (bit 32 set).
        {0x0, 0xF, 16, 0},  {0x1, 0xF, 20, 0},    // 0: not indicated
        {0x2, 0xF, 16, 16}, {0x3, 0xF, 20, 20},   // 1
        {0x4, 0xF, 18, 18}, {0x5, 0xF, 22, 22},   // 2
        {0x6, 0xF, 16, 0},  {0x7, 0xF, 20, 0},    // 3: names no length
        {0x8, 0xF, 19, 19}, {0x9, 0xF, 23, 23},   // 4
        {0xA, 0xF, 20, 20}, {0xB, 0xF, 24, 24},   // 5
        {0xC, 0xF, 17, 17}, {0xD, 0xF, 21, 21},   // 6
        {0xE, 0xF, 16, 0},  {0xF, 0xF, 20, 0},    // 7: names no length
        {0xFB, 0xFF, 24, 24},                     // the bits above 35 do not count
        // Bit 32 not valid: maximum 24 bits.
        {0x2, 0xE, 20, kNoByte}, {0xC, 0xE, 21, kNoByte}, {0x0, 0x0, 20, kNoByte},
        // Only bit 32 valid: the start value by bit 32 alone.
        {0x0, 0x1, 16, kNoByte}, {0x1, 0x1, 20, kNoByte}, {0xC, 0x1, 16, kNoByte},
        // One bit of the field not valid: the start value.
        {0x2, 0x7, 16, kNoByte}, {0xB, 0xB, 20, kNoByte},
    };
    for (const auto& c : cases) {
        ChStatusInfo info = {99, 99, 99};
        ASSERT_TRUE(CChStatus::Decode(0, c.bits32, 0x1, c.mask32, &info));
        EXPECT_EQ(c.decoded, info.wordLength) << "bits 32-63 0x" << std::hex << c.bits32 << ", mask 0x" << c.mask32;
        if (c.fromByte4 != kNoByte) {
            EXPECT_EQ(c.fromByte4, CMoxelSpdifIn::WordLengthFromStatus(BYTE(c.bits32)))
                << "status byte 4: 0x" << std::hex << c.bits32;
        }
    }
}

TEST(SpdifChannelStatus, FrequencyChannelAndRefusedStatus)
{
    // Sampling-frequency codes (bits 24 to 27, bit 24 least significant) and the channel
    // number (bits 20 to 23).
    const DWORD kAll = 0x0FF00000;
    const struct {
        DWORD bits0;
        DWORD mask0;
        DWORD frequency;
        DWORD channel;
    } cases[] = {
        {0x00000000, kAll, 44100, 0},  {0x01000000, kAll, 0, 0},      {0x02000000, kAll, 48000, 0},
        {0x03000000, kAll, 32000, 0},  {0x04000000, kAll, 22050, 0},  {0x05000000, kAll, 0, 0},
        {0x06000000, kAll, 24000, 0},  {0x07000000, kAll, 0, 0},      {0x08000000, kAll, 88200, 0},
        {0x09000000, kAll, 0, 0},      {0x0A000000, kAll, 96000, 0},  {0x0B000000, kAll, 0, 0},
        {0x0C000000, kAll, 176400, 0}, {0x0D000000, kAll, 0, 0},      {0x0E000000, kAll, 192000, 0},
        {0x0F000000, kAll, 0, 0},
        {0x02000000, 0x07F00000, 0, 0},          // bit 27 not valid
        {0xF2500000, kAll, 48000, 5},           // bits above 27 do not count
        {0x00F00000, kAll, 44100, 15},
        {0x00500000, 0x07700000, 0, 0},          // bit 23 not valid
        {0x00500000, 0x00F00001, 0, 5},          // bits 24 to 27 not valid
    };
    for (const auto& c : cases) {
        ChStatusInfo info = {99, 99, 99};
        ASSERT_TRUE(CChStatus::Decode(c.bits0, 0x2, c.mask0, 0xF, &info)) << std::hex << c.bits0;
        EXPECT_EQ(c.frequency, info.frequency) << "bits 0-31 0x" << std::hex << c.bits0 << ", mask 0x" << c.mask0;
        EXPECT_EQ(c.channel, info.channel) << "bits 0-31 0x" << std::hex << c.bits0 << ", mask 0x" << c.mask0;
        EXPECT_EQ(16u, info.wordLength);
    }

    // Refused: the record stays as it was.
    const ChStatusInfo untouched = {7, 8, 9};
    ChStatusInfo info = untouched;
    EXPECT_FALSE(CChStatus::Decode(0xFFFFFFFF, 0x2, 0xFFFFFFFF, 0xF, &info)) << "all ones";
    EXPECT_FALSE(CChStatus::Decode(0x02000000, 0x2, 0, 0xF, &info)) << "no valid bit in 0-31";
    EXPECT_FALSE(CChStatus::Decode(0x02000000, 0x2, kAll, 0xF, nullptr)) << "no record";
    EXPECT_FALSE(CChStatus::DecodeEx(0x02000000, 0x2, kAll, 0xF, &info)) << "the companion decodes nothing";
    EXPECT_EQ(0, memcmp(&untouched, &info, sizeof(info)));
}

TEST(SpdifChannelStatus, PcmFlag)
{
    const struct {
        BYTE status0;
        int pcm;
    } flags[] = {{0x00, 1}, {0x02, 0}, {0x01, 1}, {0xFD, 1}, {0xFF, 0}};
    for (const auto& c : flags)
        EXPECT_EQ(c.pcm, CMoxelSpdifIn::IsLinearPcm(c.status0)) << "status byte 0: " << int(c.status0);
}

} // namespace
