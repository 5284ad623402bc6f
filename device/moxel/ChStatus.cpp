#include "device/moxel/ChStatus.h"

namespace {

// A field of `width` bits from bit `first` of its DWORD, or false when any of them is not
// valid.
bool Field(DWORD bits, DWORD mask, int first, int width, DWORD* value)
{
    DWORD fieldMask = ((1u << width) - 1) << first;
    if ((mask & fieldMask) != fieldMask)
        return false;
    *value = (bits & fieldMask) >> first;
    return true;
}

// Sampling-frequency codes of IEC 60958-3, bits 24 to 27 with bit 24 least significant.
// Code 1 is "not indicated"; the codes not listed are reserved.
const struct {
    DWORD code;
    DWORD hz;
} kFrequencies[] = {
    {0, 44100}, {2, 48000}, {3, 32000}, {4, 22050}, {6, 24000},
    {8, 88200}, {10, 96000}, {12, 176400}, {14, 192000},
};

// Word-length codes of IEC 60958-3, bits 33 to 35 with bit 33 least significant, for a
// maximum of 20 and of 24 bits.
const struct {
    DWORD code;
    DWORD bits20;
    DWORD bits24;
} kWordLengths[] = {
    {1, 16, 20}, {2, 18, 22}, {4, 19, 23}, {5, 20, 24}, {6, 17, 21},
};

} // namespace

BOOL CChStatus::Decode(DWORD bits0, DWORD bits32, DWORD mask0, DWORD mask32, ChStatusInfo* info)
{
    if (bits0 == 0xFFFFFFFF || mask0 == 0 || !info)
        return FALSE;

    DWORD maximum24 = 1;
    Field(bits32, mask32, 0, 1, &maximum24);
    info->wordLength = maximum24 ? 20 : 16;
    DWORD code = 0;
    if (Field(bits32, mask32, 1, 3, &code)) {
        for (const auto& length : kWordLengths)
            if (length.code == code)
                info->wordLength = maximum24 ? length.bits24 : length.bits20;
    }

    info->frequency = 0;
    if (Field(bits0, mask0, 24, 4, &code)) {
        for (const auto& frequency : kFrequencies)
            if (frequency.code == code)
                info->frequency = frequency.hz;
    }

    info->channel = 0;
    Field(bits0, mask0, 20, 4, &info->channel);
    return TRUE;
}

BOOL CChStatus::DecodeEx(DWORD, DWORD, DWORD, DWORD, ChStatusInfo*)
{
    return FALSE;
}
