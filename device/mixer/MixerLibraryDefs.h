// The binary interface of the maker's mixer library, "sndctlu.dll": its entry points, the
// two records that travel through them and the result codes callers rely on. Declared
// once, for the module's binding (CMixerLibrary) and for the simulated library.
//
// Every entry point is exported under its undecorated name, uses the Windows API calling
// convention, takes only 32-bit arguments and returns a 32-bit result, 0 for success. All
// but "Initialize" take the library handle first; "Initialize" takes the address where it
// writes that handle.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cwchar>

// The entry points in the order of the binding's cache slots: X(number, name, arguments),
// where arguments counts the 32-bit arguments after the library handle ("Initialize":
// after the handle's address, which is its only argument).
#define SNDCTLU_ENTRY_POINTS(X)              \
    X(1, Initialize, 0)                      \
    X(2, UnInitialize, 0)                    \
    X(3, GetNumMixerDevice, 1)               \
    X(4, GetMixerDeviceName, 2)              \
    X(5, GetDevice, 1)                       \
    X(6, SetDevice, 2)                       \
    X(7, GetDeviceName, 1)                   \
    X(8, GetNumDes, 1)                       \
    X(9, GetDesNameByIndex, 2)               \
    X(10, GetDesNameByMxType, 2)             \
    X(11, GetNumSourcesByIndex, 2)           \
    X(12, GetNumSourcesByMxType, 2)          \
    X(13, GetNumControlsByIndex, 3)          \
    X(14, GetNumControlsByMxType, 3)         \
    X(15, GetFirstSourceInfo, 2)             \
    X(16, GetFirstSourceInfoEx, 2)           \
    X(17, GetNextSourceInfo, 1)              \
    X(18, GetNextSourceInfoEx, 1)            \
    X(19, GetFirstCtrlInfo, 1)               \
    X(20, GetNextCtrlInfo, 1)                \
    X(21, GetVolumeRange, 4)                 \
    X(22, GetVolumeByMxType, 5)              \
    X(23, SetVolumeByMxType, 5)              \
    X(24, GetVolumeByIndex, 5)               \
    X(25, SetVolumeByIndex, 5)               \
    X(26, GetVolumeByCtrlID, 3)              \
    X(27, SetVolumeByCtrlID, 3)              \
    X(28, GetUnTranslatedVolumeByCtrlID, 2)  \
    X(29, SetUnTranslatedVolumeByCtrlID, 2)  \
    X(30, GetMuteByMxType, 3)                \
    X(31, SetMuteByMxType, 3)                \
    X(32, GetMuteByIndex, 3)                 \
    X(33, SetMuteByIndex, 3)                 \
    X(34, GetMuteByCtrlID, 2)                \
    X(35, SetMuteByCtrlID, 2)                \
    X(36, GetOnOffByMxType, 3)               \
    X(37, SetOnOffByMxType, 3)               \
    X(38, GetOnOffByIndex, 3)                \
    X(39, SetOnOffByIndex, 3)                \
    X(40, GetOnOffByCtrlID, 2)               \
    X(41, SetOnOffByCtrlID, 2)               \
    X(42, GetSelectProperty, 1)              \
    X(43, GetSelectByMxType, 2)              \
    X(44, SetSelectByMxType, 2)              \
    X(45, GetSelectByName, 2)                \
    X(46, SetSelectByName, 2)                \
    X(47, GetUnTranslatedSelect, 1)          \
    X(48, SetUnTranslatedSelect, 1)          \
    X(49, MxCtrlCallback, 2)                 \
    X(50, MxSourceCallback, 3)               \
    X(51, MxSourceCallbackEx, 3)

// MIXER_ENTRY_<name>: the entry point's number (its cache slot is number - 1).
enum MixerEntry : int {
#define SNDCTLU_ENTRY_NUMBER(number, name, arguments) MIXER_ENTRY_##name = number,
    SNDCTLU_ENTRY_POINTS(SNDCTLU_ENTRY_NUMBER)
#undef SNDCTLU_ENTRY_NUMBER
};
constexpr int kMixerEntryCount = 51;

// The numbers run from 1 to kMixerEntryCount in the list's order.
inline constexpr bool MixerEntriesInOrder()
{
#define SNDCTLU_ENTRY_ORDER(n, name, arguments) n,
    constexpr int numbers[] = {SNDCTLU_ENTRY_POINTS(SNDCTLU_ENTRY_ORDER)};
#undef SNDCTLU_ENTRY_ORDER
    if (sizeof(numbers) / sizeof(numbers[0]) != kMixerEntryCount)
        return false;
    for (int i = 0; i < kMixerEntryCount; ++i)
        if (numbers[i] != i + 1)
            return false;
    return true;
}
static_assert(MixerEntriesInOrder(), "the entry points are numbered 1 to 51 in order");

// The entry point's name and its number of arguments after the handle, by number; NULL
// and -1 for a number that is none.
inline const char* MixerEntryName(int number)
{
#define SNDCTLU_ENTRY_NAME(n, name, arguments) #name,
    static const char* const names[] = {SNDCTLU_ENTRY_POINTS(SNDCTLU_ENTRY_NAME)};
#undef SNDCTLU_ENTRY_NAME
    return number >= 1 && number <= kMixerEntryCount ? names[number - 1] : nullptr;
}
inline constexpr int MixerEntryArguments(int number)
{
#define SNDCTLU_ENTRY_ARGUMENTS(n, name, arguments) arguments,
    constexpr int counts[] = {SNDCTLU_ENTRY_POINTS(SNDCTLU_ENTRY_ARGUMENTS)};
#undef SNDCTLU_ENTRY_ARGUMENTS
    return number >= 1 && number <= kMixerEntryCount ? counts[number - 1] : -1;
}

// Results. 0 is success for every entry point.
enum : DWORD {
    MIXER_OK = 0,
    // "GetFirstCtrlInfo" / "GetNextCtrlInfo": the line has no control, or no further one.
    MIXER_NO_CONTROL = 17,
    // The binding's own codes: the library could not be loaded, an entry point is missing.
    MIXER_NOT_LOADED = 19,
    MIXER_NO_ENTRY = 20,
};

// Control types of MixerCtrlInfo::type that callers rely on; the others are the library's.
enum : DWORD {
    MIXER_CTRL_LINE_VOLUME = 0,
    MIXER_CTRL_VOLUME1 = 1,  // volume controls of the playback destination
    MIXER_CTRL_VOLUME2 = 2,
    MIXER_CTRL_MUTE = 5,
    MIXER_CTRL_ONOFF = 7,
};
// MixerCtrlInfo::flags: the control has an on/off state.
const DWORD MIXER_CTRL_FLAG_ONOFF = 0x40;

const int kMixerNameChars = 80;           // the name area of both records, in characters
const int kMixerDeviceNameChars = 260;    // "GetMixerDeviceName"'s buffer

// One mixer line: a destination line or one of its source lines.
struct MixerSourceInfo {
    wchar_t name[kMixerNameChars];  // NUL-terminated; also the registry value name of the
                                    // line's display name
    DWORD lineId;
    DWORD reserved164;
    DWORD tag;       // 0 marks the line on which the jack page looks for its switch
    DWORD reserved172;
    DWORD lineType;  // the library's own code
};
static_assert(sizeof(MixerSourceInfo) == 180, "MixerSourceInfo is 180 bytes");
static_assert(offsetof(MixerSourceInfo, lineId) == 160, "line id at byte 160");
static_assert(offsetof(MixerSourceInfo, reserved164) == 164, "unread word at byte 164");
static_assert(offsetof(MixerSourceInfo, tag) == 168, "tag at byte 168");
static_assert(offsetof(MixerSourceInfo, reserved172) == 172, "unread word at byte 172");
static_assert(offsetof(MixerSourceInfo, lineType) == 176, "line type at byte 176");

// One control of a line.
struct MixerCtrlInfo {
    wchar_t name[kMixerNameChars];  // NUL-terminated
    DWORD controlId;  // the id that MM_MIXM_CONTROL_CHANGE carries
    DWORD type;       // MIXER_CTRL_...
    DWORD maximum;    // of a volume control; "SetVolumeByCtrlID"'s third argument for types 1, 2
    DWORD value;      // volume level, or mute or switch state
    DWORD extra;      // "SetVolumeByCtrlID"'s third argument for type 0
    DWORD flags;      // MIXER_CTRL_FLAG_...
};
static_assert(sizeof(MixerCtrlInfo) == 184, "MixerCtrlInfo is 184 bytes");
static_assert(offsetof(MixerCtrlInfo, controlId) == 160, "control id at byte 160");
static_assert(offsetof(MixerCtrlInfo, type) == 164, "control type at byte 164");
static_assert(offsetof(MixerCtrlInfo, maximum) == 168, "maximum at byte 168");
static_assert(offsetof(MixerCtrlInfo, value) == 172, "current value at byte 172");
static_assert(offsetof(MixerCtrlInfo, extra) == 176, "extra value at byte 176");
static_assert(offsetof(MixerCtrlInfo, flags) == 180, "flags at byte 180");

// Length of a name the library wrote into a field of N characters: up to its NUL, or the
// whole field when the library filled it without one.
template <size_t N>
size_t MixerNameLength(const wchar_t (&field)[N])
{
    return wcsnlen(field, N);
}
