// The device utility functions against the simulated device server: the endpoint id copy,
// the lookups over the enumerators, the id texts, the speaker-mode codes and the ANSI
// string holder.
#include <cstring>
#include <functional>
#include <string>

#include "device/moxel/DeviceUtil.h"
#include "device/moxel/MoxelIds.h"
#include "tests/device/SimTest.h"

namespace {

// Runs the lookups and text functions over one small machine and checks both what they return and
// what they leave alone on failure. The two devices differ in bus and names, and the endpoints are
// spread over them so that a lookup with a missing condition would pick a wrong one: mic1 and hs
// share a node type but not a device. The endpoint long names no flow and counts as a render
// endpoint, which makes three of them. The speaker-mode and string-holder tests at the end need no
// server and run without the fixture.
const wchar_t kMachine[] =
    L"device dev bus=1 revision=0x5512AB text=\"Card text\" lookup=\"Studio Card\" playback=\"Speakers\"\n"
    L"device usb bus=0 revision=0x77 lookup=\"Headset\" playback=\"\"\n"
    L"endpoint spk1 device=dev nodetype={00000000-0000-0000-0000-0000000000A1}\n"
    L"endpoint spk2 device=dev\n"
    L"endpoint mic1 device=dev flow=capture nodetype={00000000-0000-0000-0000-0000000000B2}\n"
    L"endpoint hs device=usb flow=capture nodetype={00000000-0000-0000-0000-0000000000B2}\n"
    L"endpoint long device=usb id=\"{sim}.an-endpoint-id-longer-than-the-buffer\"\n";

// The node type of mic1 and hs in the description; no endpoint there has the type of kKindC3.
const GUID kKindB2 = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0xB2}};
const GUID kKindC3 = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0xC3}};

class DeviceUtilTest : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        Load(kMachine);
    }
};

TEST_F(DeviceUtilTest, CopyEndpointIdCutsToTheBufferAndLeavesItOnFailure)
{
    wchar_t buffer[8];
    // The fill has no terminator, so the buffer is compared with wmemcmp over its full length; a
    // string compare would run past the end.
    wmemset(buffer, L'#', 8);
    EXPECT_FALSE(CopyEndpointId(nullptr, buffer, 8));
    EXPECT_EQ(0, wmemcmp(buffer, L"########", 8)) << "a NULL endpoint leaves the buffer";

    CComRef<IUnknown> endpoint = Endpoint(L"long");
    // A cut id still counts as success, so the return value does not tell the caller that
    // characters are missing.
    EXPECT_TRUE(CopyEndpointId(endpoint.get(), buffer, 8));
    EXPECT_STREQ(L"{sim}.a", buffer) << "the first seven characters and a terminator";

    wchar_t whole[260] = {};
    EXPECT_TRUE(CopyEndpointId(endpoint.get(), whole, 260));
    EXPECT_STREQ(L"{sim}.an-endpoint-id-longer-than-the-buffer", whole);

    wmemset(buffer, L'#', 8);
    // The fault is used up by one call, so it hits just the query made by the next line.
    ASSERT_TRUE(SimInjectFailure(L"endpoint@long", 7, E_FAIL, 1));
    EXPECT_FALSE(CopyEndpointId(endpoint.get(), buffer, 8));
    EXPECT_EQ(0, wmemcmp(buffer, L"########", 8)) << "a failed id query leaves the buffer";
}

TEST_F(DeviceUtilTest, LookupsFindTheirObjectAndReleaseTheRest)
{
    const struct {
        const char* name;
        // The pointer comes back with a reference that the caller must release. Faults are
        // injected inside the lambda so that they are set when their row runs, not when the table
        // is built.
        std::function<IUnknown*()> lookup;
        const wchar_t* found;  // the server's name of the result; "" for NULL
    } cases[] = {
        {"device 0", [] { return GetDeviceByIndex(0); }, L"device@dev"},
        {"device 1", [] { return GetDeviceByIndex(1); }, L"device@usb"},
        {"device past the last", [] { return GetDeviceByIndex(2); }, L""},
        {"device by lookup name, case ignored", [] { return FindDeviceByName(L"HEADSET"); }, L"device@usb"},
        {"device by playback name", [] { return FindDeviceByName(L"speakers"); }, L"device@dev"},
        {"device by its free text: none", [] { return FindDeviceByName(L"Card text"); }, L""},
        {"device by a NULL name", [] { return FindDeviceByName(nullptr); }, L""},
        {"render endpoint 1", [] { return GetRenderEndpointByIndex(1); }, L"endpoint@spk2"},
        {"render endpoint past the last", [] { return GetRenderEndpointByIndex(3); }, L""},
        {"capture endpoint by id, case ignored", [] { return FindEndpointById(L"{SIM}.HS", 1); }, L"endpoint@hs"},
        {"render endpoint by a capture id", [] { return FindEndpointById(L"{sim}.mic1", 0); }, L""},
        {"sibling of that kind on the same device",
         [] { return FindSiblingEndpoint(CComRef<IUnknown>(SimGetEndpoint(L"spk1")).get(), kKindB2); }, L"endpoint@mic1"},
        {"no sibling of another kind",
         [] { return FindSiblingEndpoint(CComRef<IUnknown>(SimGetEndpoint(L"spk1")).get(), kKindC3); }, L""},
        {"sibling of a NULL endpoint", [] { return FindSiblingEndpoint(nullptr, kKindB2); }, L""},
        {"a failing check ends the walk",
         [] { return SimInjectFailure(L"deviceenum", 9, E_FAIL, 1) ? GetDeviceByIndex(0) : nullptr; }, L""},
        {"an unreadable first device ends the search",
         [] { return SimInjectFailure(L"device@dev", 7, E_FAIL, 1) ? FindDeviceByName(L"Headset") : nullptr; }, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Counted anew for each row; the inner scope then drops the result before the second
        // count. A device or endpoint that a walk passed over without releasing would leave the
        // count higher.
        const LONG objects = SimLiveObjects();
        {
            CComRef<IUnknown> found(c.lookup());
            EXPECT_EQ(c.found, NameOf(found.get()));
        }
        EXPECT_EQ(objects, SimLiveObjects()) << "only the result was kept, and it is released";
    }
}

TEST_F(DeviceUtilTest, DeviceStringFailsWithoutADeviceObject)
{
    CComRef<IUnknown> endpoint = Endpoint(L"spk1");
    wchar_t text[260] = L"untouched";
    // The call reports S_OK yet gives no object, so checking the result code alone would not be
    // enough. The fault works once, which is why the same request succeeds below.
    ASSERT_TRUE(SimInjectFailure(L"endpoint@spk1", 10, S_OK, 1)) << "the device lookup succeeds without a device";
    EXPECT_FALSE(GetEndpointDeviceString(endpoint.get(), text, 260));
    EXPECT_STREQ(L"untouched", text);
    EXPECT_TRUE(GetEndpointDeviceString(endpoint.get(), text, 260));
    EXPECT_STREQ(L"sim:dev", text);
}

TEST_F(DeviceUtilTest, IdTextsAndNames)
{
    CComRef<IUnknown> pci = Device(L"dev"), usb = Device(L"usb");
    char text[16];
    // The revision is 0x5512AB; its low 16 bits are 0x12AB, and the upper 0x55 is dropped.
    EXPECT_TRUE(GetPciIdText(pci.get(), text, sizeof(text)));
    EXPECT_STREQ("12AB", text) << "the low 16 bits of the revision field";
    strcpy(text, "kept");
    // TRUE here does not mean that text was written. A caller has to prepare the buffer if it
    // wants to tell the cases apart.
    EXPECT_TRUE(GetPciIdText(usb.get(), text, sizeof(text)));
    EXPECT_STREQ("kept", text) << "no id text for another bus";
    // This endpoint belongs to the device on bus 0, so the way through the endpoint gives the same
    // untouched buffer.
    CComRef<IUnknown> headset = Endpoint(L"hs");
    EXPECT_TRUE(GetEndpointPciIdText(headset.get(), text, sizeof(text)));
    EXPECT_STREQ("kept", text);

    EXPECT_TRUE(GetDeviceInfoText(pci.get(), text, sizeof(text)));
    EXPECT_STREQ("Card text", text);
    // Room for three characters and the terminator, so "Speakers" becomes "Spe".
    wchar_t name[4];
    EXPECT_TRUE(GetDeviceName(pci.get(), name, 4));
    EXPECT_STREQ(L"Spe", name) << "cut to the buffer";
    EXPECT_FALSE(GetDeviceName(usb.get(), name, 4)) << "an empty playback-side name";
}

TEST(SpeakerModeCodes, MapBothWaysOverTheTable)
{
    // The codes run from 0 to 9 and then jump to 30. The round trip also shows that no two of them
    // share a GUID, since the way back could give only one of the two codes.
    for (int code : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 30}) {
        SCOPED_TRACE(code);
        const GUID mode = SpeakerModeGuidFromCode(code);
        EXPECT_FALSE(IsEqualGUID(GUID_NULL, mode));
        DWORD back = 1234;
        EXPECT_EQ(S_OK, SpeakerModeCodeFromGuid(&mode, &back));
        EXPECT_EQ(DWORD(code), back);
    }
    // The round trip would still pass with two entries swapped, so one pair is pinned to its known
    // GUID. Code 10 lies in the gap and gives GUID_NULL.
    EXPECT_TRUE(IsEqualGUID(SPKMODE_5POINT1, SpeakerModeGuidFromCode(2)));
    EXPECT_TRUE(IsEqualGUID(GUID_NULL, SpeakerModeGuidFromCode(10)));
    DWORD code = 1234;
    EXPECT_EQ(E_FAIL, SpeakerModeCodeFromGuid(&GUID_NULL, &code));
    EXPECT_EQ(1234u, code) << "left as it was";
}

TEST(CharStrBuf, TakesTextBelow260Characters)
{
    // With the terminator this makes exactly 260 characters, the longest text the holder takes.
    const std::wstring text259(259, L'x');
    CCharStrBuf buffer(text259.c_str());
    ASSERT_NE(nullptr, buffer.Get());
    EXPECT_EQ(std::string(259, 'x'), buffer.Get());
    EXPECT_EQ(4, buffer.Assign(L"abc")) << "bytes written, terminator included";
    EXPECT_STREQ("abc", buffer.Get());

    // 260 characters with no terminator among them.
    std::wstring text260(300, L'y');
    // The terminator sits at index 260, just behind the first 260 characters, so the text is one
    // character too long.
    text260[260] = L'\0';
    EXPECT_EQ(0, buffer.Assign(text260.c_str()));
    EXPECT_STREQ("abc", buffer.Get()) << "the holder is left as it was";
    EXPECT_EQ(0, buffer.Assign(nullptr));
    // A holder built from a text it refuses has no earlier content to keep, so Get gives a null
    // pointer.
    EXPECT_EQ(nullptr, CCharStrBuf(text260.c_str()).Get());
}

// Run also in a process whose ANSI code page is double-byte (QUENNET_TEST_ACP names it):
// there a character may take two bytes, and the holder still takes the whole text.
TEST(CharStrBuf, HoldsTheWholeConversionInTheAnsiCodePage)
{
    wchar_t expected[16] = {};
    // The call returns 0 when the variable is not set, and the code page check is then skipped;
    // the rest of the test holds in any code page.
    if (GetEnvironmentVariableW(L"QUENNET_TEST_ACP", expected, 16))
        ASSERT_EQ(wcstoul(expected, nullptr, 10), GetACP()) << "the process runs in the code page asked for";
    const wchar_t text[] = L"\u65E5\u672C\u8A9E Mic";
    char reference[32] = {};
    // The length -1 makes the conversion include the terminator, so the byte count can be compared
    // directly with what Assign returns. In code page 932 it is 3 * 2 + 4 + 1 = 11 for these seven
    // characters.
    const int bytes = WideCharToMultiByte(CP_ACP, 0, text, -1, reference, sizeof(reference), nullptr, nullptr);
    ASSERT_GT(bytes, 0);
    // Starts with a shorter text, so Assign has to replace it with a longer one.
    CCharStrBuf buffer(L"a");
    EXPECT_EQ(bytes, buffer.Assign(text));
    ASSERT_NE(nullptr, buffer.Get());
    EXPECT_STREQ(reference, buffer.Get());
}

} // namespace
