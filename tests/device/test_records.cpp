// The device records: identity of two devices, and texts that fill their fields.
#include <cstring>
#include <string>

#include "device/moxel/MoxelDevice.h"
#include "tests/device/SimTest.h"

namespace {

TEST(DeviceIds, SameDeviceComparesTheFiveIdFields)
{
    struct Case {
        const char* name;
        size_t offset;  // byte changed in the second record
        bool same;
    };
    const Case cases[] = {
        {"size", 0, true},      {"byte 4", 4, true},     {"bus type", 8, true},
        {"vendor", 12, false},  {"product", 16, false},  {"subsystem", 20, false},
        {"id at 24", 24, false}, {"revision", 28, false}, {"byte 32", 32, true},
        {"last byte", 51, true},
    };
    // The initialisers fill consecutive four-byte fields, so the offsets of the cases follow from
    // them: the size at 0, the vendor 0x1102 at 12, the product 0x11 at 16, the subsystem 0x1234
    // at 20, 5 at 24 and the revision 6 at 28. The rest, up to byte 51, is zero.
    MoxelDeviceIds a = {sizeof(MoxelDeviceIds), 1, MOXEL_BUS_PCI, 0x1102, 0x11, 0x1234, 5, 6, {}};
    for (const Case& c : cases) {
        MoxelDeviceIds b = a;
        // XOR with a non-zero value changes the byte whatever it held, so b differs from a in
        // exactly this one byte: at offset 12 the vendor's low byte 0x02 becomes 0x58.
        reinterpret_cast<BYTE*>(&b)[c.offset] ^= 0x5A;
        EXPECT_EQ(c.same, MoxelSameDevice(a, b)) << c.name;
    }
}

class DeviceTextTest : public SimTest {};

TEST_F(DeviceTextTest, TextsThatFillTheirFieldsAreReadWithinThem)
{
    const std::string playback(64, 'P');   // no room for a NUL at 196..259
    const std::string recording(256, 'R');  // the last field: nothing of the record follows
    std::wstring scenario = L"device dev playback=" + std::wstring(playback.begin(), playback.end()) +
                            L" recording=" + std::wstring(recording.begin(), recording.end()) +
                            L" lookup=\"Name\"\n";
    Load(scenario.c_str());

    // Bytes after the record that a read running past its end would pick up.
    struct {
        MoxelDeviceInfo info;
        char after[16];
    } block;
    memset(&block, 0, sizeof(block));
    // These bytes hold no NUL, so a length that ran on past recordingName would come out above
    // 256.
    memset(block.after, 'X', sizeof(block.after));
    CComRef<IUnknown> dev = Device(L"dev");
    ASSERT_TRUE(CMoxelDevice::GetDeviceInfo(dev.get(), &block.info));
    // Without a non-NUL character in the last byte, the length of 64 below would only show that a
    // terminator was found, not that the read stops at the field's end.
    ASSERT_NE('\0', block.info.playbackName[63]) << "the device filled the field";

    EXPECT_EQ(64u, MoxelTextLength(block.info.playbackName));
    EXPECT_EQ(256u, MoxelTextLength(block.info.recordingName));
    EXPECT_EQ(4u, MoxelTextLength(block.info.lookupName));

    char copy[300];
    EXPECT_EQ(64u, MoxelCopyText(block.info.playbackName, copy, sizeof(copy)));
    EXPECT_EQ(playback, copy);
    // The size includes the terminator: 11 bytes take 10 characters and a NUL, and the result
    // counts the characters alone.
    EXPECT_EQ(10u, MoxelCopyText(block.info.recordingName, copy, 11)) << "cut to the buffer";
    EXPECT_EQ(std::string(10, 'R'), copy);

    wchar_t wide[300];
    EXPECT_EQ(256, MoxelTextToWide(block.info.recordingName, wide, 300));
    EXPECT_EQ(std::wstring(256, L'R'), wide);
    // The size counts wide characters, terminator included, so 4 leaves room for three.
    EXPECT_EQ(3, MoxelTextToWide(block.info.playbackName, wide, 4));
    EXPECT_EQ(std::wstring(L"PPP"), wide);
    EXPECT_TRUE(MoxelTextEmpty(block.info.text));
}

} // namespace
