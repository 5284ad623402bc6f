// Records that device objects fill, laid out byte for byte as the device server writes them.
//
// The caller zeroes a record and sets its size field before handing it over; the server
// checks the size. Text fields are single-byte text of the system ANSI code page. The
// server normally ends each text with a NUL inside its field, but a text that fills its
// field has none, so every read of a text goes through the helpers below, which stop at
// the end of the field.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstring>
#include <cwchar>

// Information record of a device object (device slot 7).
struct MoxelDeviceInfo {
    DWORD size;               // 516
    char text[64];            // free text of the device, copied out by the device utilities
    char lookupName[128];     // a name by which devices and products are looked up
    char playbackName[64];    // playback-side device name (also the mixer device name)
    char recordingName[256];  // recording-side device name
};
static_assert(sizeof(MoxelDeviceInfo) == 516, "MoxelDeviceInfo is 516 bytes");
static_assert(offsetof(MoxelDeviceInfo, text) == 4, "text at byte 4");
static_assert(offsetof(MoxelDeviceInfo, lookupName) == 68, "lookup name at byte 68");
static_assert(offsetof(MoxelDeviceInfo, playbackName) == 196, "playback-side name at byte 196");
static_assert(offsetof(MoxelDeviceInfo, recordingName) == 260, "recording-side name at byte 260");

// Bus types of MoxelDeviceIds::bus; other values have no name.
enum : DWORD {
    MOXEL_BUS_USB = 0,
    MOXEL_BUS_PCI = 1,
    MOXEL_BUS_HDAUDIO = 3,
};

// Identification record of a device (device slot 8, endpoint's-device slot 7).
struct MoxelDeviceIds {
    DWORD size;         // 52
    DWORD reserved4;
    DWORD bus;          // MOXEL_BUS_...
    DWORD vendorId;
    DWORD productId;    // product id (USB) or device id (PCI, HD Audio)
    DWORD subsystemId;
    DWORD extraId;
    DWORD revisionId;   // its low WORD is the revision
    BYTE reserved32[20];
};
static_assert(sizeof(MoxelDeviceIds) == 52, "MoxelDeviceIds is 52 bytes");
static_assert(offsetof(MoxelDeviceIds, bus) == 8, "bus type at byte 8");
static_assert(offsetof(MoxelDeviceIds, vendorId) == 12, "vendor id at byte 12");
static_assert(offsetof(MoxelDeviceIds, productId) == 16, "product id at byte 16");
static_assert(offsetof(MoxelDeviceIds, subsystemId) == 20, "subsystem id at byte 20");
static_assert(offsetof(MoxelDeviceIds, extraId) == 24, "further id at byte 24");
static_assert(offsetof(MoxelDeviceIds, revisionId) == 28, "revision id at byte 28");

// Extended information record, asked through IMoxelDeviceInfoEx; the module passes it on
// without reading it.
struct MoxelDeviceInfoEx {
    DWORD size;  // 1028
    BYTE data[1024];
};
static_assert(sizeof(MoxelDeviceInfoEx) == 1028, "MoxelDeviceInfoEx is 1028 bytes");

// Two records describe the same physical device when the vendor, product, subsystem and
// both further ids agree; the size, the bus type and the bytes from 32 on do not count.
inline bool MoxelSameDevice(const MoxelDeviceIds& a, const MoxelDeviceIds& b)
{
    return a.vendorId == b.vendorId && a.productId == b.productId &&
           a.subsystemId == b.subsystemId && a.extraId == b.extraId &&
           a.revisionId == b.revisionId;
}

// Length of a device text: up to its NUL, or the whole field when it has none.
template <size_t N>
size_t MoxelTextLength(const char (&field)[N])
{
    return strnlen(field, N);
}

template <size_t N>
bool MoxelTextEmpty(const char (&field)[N])
{
    return field[0] == '\0';
}

// Copies a device text into buffer (size bytes), cut to fit and always NUL-terminated.
// Returns the number of bytes copied, without the NUL; 0 for a missing or empty buffer.
template <size_t N>
size_t MoxelCopyText(const char (&field)[N], char* buffer, size_t size)
{
    if (!buffer || size == 0)
        return 0;
    size_t length = MoxelTextLength(field);
    if (length > size - 1)
        length = size - 1;
    memcpy(buffer, field, length);
    buffer[length] = '\0';
    return length;
}

// Converts a device text from the ANSI code page into buffer (size characters), cut to
// fit and always NUL-terminated. Returns the number of characters written, without the
// NUL; 0 for a missing or empty buffer or a failed conversion (the buffer then holds "").
template <size_t N>
int MoxelTextToWide(const char (&field)[N], wchar_t* buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    buffer[0] = L'\0';
    int length = static_cast<int>(MoxelTextLength(field));
    if (length == 0)
        return 0;
    // Text of the ANSI code page never gives more characters than it has bytes.
    wchar_t wide[N];
    int converted = MultiByteToWideChar(CP_ACP, 0, field, length, wide, static_cast<int>(N));
    if (converted <= 0)
        return 0;
    int written = converted < size - 1 ? converted : size - 1;
    wmemcpy(buffer, wide, static_cast<size_t>(written));
    buffer[written] = L'\0';
    return written;
}

// ---- Decoders, real-time encoders and the S/PDIF part ----

// The record a real-time encoder's slot 7 takes by value: eleven 32-bit words, copied whole
// into the call. Nothing in the module fills it.
struct MoxelEncoderRecord {
    DWORD words[11];
};
static_assert(sizeof(MoxelEncoderRecord) == 44, "MoxelEncoderRecord is 44 bytes");

// Size of the text buffer of an S/PDIF input (IMoxelSpdifIn::GetText).
enum : size_t { MOXEL_SPDIF_TEXT_SIZE = 128 };

// S/PDIF output mode codes and the output sample rates they stand for.
enum : DWORD {
    MOXEL_SPDIF_RATE_11025 = 0, MOXEL_SPDIF_RATE_12000 = 1, MOXEL_SPDIF_RATE_16000 = 2,
    MOXEL_SPDIF_RATE_22050 = 3, MOXEL_SPDIF_RATE_24000 = 4, MOXEL_SPDIF_RATE_32000 = 5,
    MOXEL_SPDIF_RATE_44100 = 6, MOXEL_SPDIF_RATE_48000 = 7, MOXEL_SPDIF_RATE_96000 = 8,
    MOXEL_SPDIF_RATE_192000 = 9,
    MOXEL_SPDIF_MODE_COUNT = 10,  // codes from here on name no known rate
};

// ---- Speaker configuration and jacks ----

// One speaker mode (speaker-configuration slot 4). The caller clears the whole record
// before each query; the device server sets no size field.
struct SpeakerModeInfo {
    char name[128];   // display name, ANSI; a name that fills the field has no NUL
    DWORD speakers;   // full-range speakers, the LFE channel not counted
    DWORD lfe;        // 1 when the mode has an LFE channel
    GUID mode;        // SPKMODE_... of MoxelIds.h, or a mode of the device's own
};
static_assert(sizeof(SpeakerModeInfo) == 152, "SpeakerModeInfo is 152 bytes");
static_assert(offsetof(SpeakerModeInfo, speakers) == 128, "speakers at byte 128");
static_assert(offsetof(SpeakerModeInfo, lfe) == 132, "LFE flag at byte 132");
static_assert(offsetof(SpeakerModeInfo, mode) == 136, "mode GUID at byte 136");

// The record of a jack (jack slot 3), handed out in task memory with its byte count. Only
// the fields below are read, and only when the record is long enough to hold them.
struct MoxelJackRecord {
    DWORD size;
    DWORD flags;         // MOXEL_JACK_...
    BYTE reserved8[16];
    DWORD kind;          // MOXEL_JACK_KIND_OUTPUT for a jack that carries output channels
    DWORD channelMask;   // speaker-position bits the jack carries
};
static_assert(sizeof(MoxelJackRecord) == 32, "MoxelJackRecord is 32 bytes");
static_assert(offsetof(MoxelJackRecord, flags) == 4, "jack flags at byte 4");
static_assert(offsetof(MoxelJackRecord, kind) == 24, "jack kind at byte 24");
static_assert(offsetof(MoxelJackRecord, channelMask) == 28, "jack channel mask at byte 28");

enum : DWORD {
    MOXEL_JACK_ACTIVE = 0x1,       // the jack is in use
    MOXEL_JACK_HEADPHONES = 0x2,   // the jack carries a headphone
    MOXEL_JACK_KIND_OUTPUT = 1,
};

// ---- Microphone effects ----

// A direction of the microphone reverb, passed by value as three floats.
struct MoxelVector {
    float x;
    float y;
    float z;
};
static_assert(sizeof(MoxelVector) == 12, "MoxelVector is three floats");

// A voice-effect preset as the device server fills and reads it. The module copies it
// whole and reads only the preset's own name at its start; what follows is the server's.
struct MoxelVoxmorphPresetRecord {
    WCHAR name[64];   // the preset's own name, NUL-terminated ("<Custom>" for the user's own)
    BYTE data[192];
};
static_assert(sizeof(MoxelVoxmorphPresetRecord) == 320, "MoxelVoxmorphPresetRecord is 320 bytes");
static_assert(offsetof(MoxelVoxmorphPresetRecord, name) == 0, "the preset's name leads the record");
