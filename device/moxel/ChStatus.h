// CChStatus: the consumer channel status of an IEC 60958 (S/PDIF) stream, decoded into the
// sample word length, the sampling frequency and the channel number.
//
// The status arrives as its first 64 bits in two DWORDs, stream bit n in bit (n mod 32) of
// its DWORD, with two masks of the same shape whose set bits mark the bits that are valid.
// A field is decoded only when all of its bits are valid.
#pragma once

#include <windows.h>

struct ChStatusInfo {
    DWORD wordLength;   // bits per sample
    DWORD frequency;    // sampling frequency in Hz; 0 when none is indicated
    DWORD channel;      // channel number; 0 when not valid
};
static_assert(sizeof(ChStatusInfo) == 12, "ChStatusInfo is three DWORDs");

class CChStatus {
public:
    virtual ~CChStatus() = default;

    // FALSE, leaving the record untouched, when bits 0-31 are all ones, when no bit of 0-31
    // is valid or when info is NULL; otherwise fills the record and returns TRUE.
    // Word length: bit 32 clear (and valid) gives a maximum of 20 bits, otherwise 24; the
    // length starts at 16 or 20 and bits 33-35, when valid, select one of the lengths up
    // to that maximum (values that name none keep the start). Frequency: bits 24-27.
    // Channel: bits 20-23.
    static BOOL Decode(DWORD bits0, DWORD bits32, DWORD mask0, DWORD mask32, ChStatusInfo* info);

    // Takes the same arguments and decodes nothing: FALSE in every case, the record
    // untouched.
    static BOOL DecodeEx(DWORD bits0, DWORD bits32, DWORD mask0, DWORD mask32, ChStatusInfo* info);
};
