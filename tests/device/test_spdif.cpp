// The S/PDIF wrappers against the simulated device server, and the channel-status decoder.
#include <functional>
#include <string>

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

TEST(SpdifChannelStatus, WordLengthAndPcmFlag)
{
    const struct {
        BYTE status4;
        int bits;
    } lengths[] = {
        {0x02, 16}, {0x04, 18}, {0x08, 19}, {0x0A, 20}, {0x0C, 17},  // maximum 20 bits
        {0x03, 20}, {0x05, 22}, {0x09, 23}, {0x0B, 24}, {0x0D, 21},  // maximum 24 bits
        {0x00, 0},  {0x06, 0},  {0x0E, 0},  {0x01, 0},  {0xFB, 24},  // not indicated; high bits ignored
    };
    for (const auto& c : lengths)
        EXPECT_EQ(c.bits, CMoxelSpdifIn::WordLengthFromStatus(c.status4)) << "status byte 4: " << int(c.status4);

    const struct {
        BYTE status0;
        int pcm;
    } flags[] = {{0x00, 1}, {0x02, 0}, {0x01, 1}, {0xFD, 1}, {0xFF, 0}};
    for (const auto& c : flags)
        EXPECT_EQ(c.pcm, CMoxelSpdifIn::IsLinearPcm(c.status0)) << "status byte 0: " << int(c.status0);
}

} // namespace
