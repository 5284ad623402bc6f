// CMasterVolEx: the master volume of a sound device through winmm alone: the volume control
// of its mixer's speakers destination, read and set in steps of that control, with the
// balance of the channels kept across a volume of 0. Nothing in the module constructs it.
//
// What a caller may rely on:
// - Every operation but Open and Close answers 1 while the mixer is not open or its
//   speakers destination or volume control was not read, and for a control that cannot be
//   scaled (no steps, or equal bounds). GetVolume and GetChannelVolumes also answer 1 for
//   a control that is not a fader (MIXERCONTROL_CT_CLASS_FADER).
// - A uniform control counts as one channel; otherwise the destination's channel count is
//   used.
// - Steps and the control's raw values scale by its step count against its range (upper
//   minus lower bound): steps = step count x raw / range and raw = steps x range / step
//   count, rounded half away from zero.
// - A volume of 0 remembers the channel values it replaced; the next non-zero volume
//   gives the channels the remembered balance, and forgets it.
// - A mixer opened with a window makes winmm post MM_MIXM_CONTROL_CHANGE to it
//   (device/mixer/WinmmApi.h).
//
// Every winmm call goes through the module's table (Winmm()). UI thread only.
#pragma once

#include <windows.h>
#include <mmsystem.h>

#include <cstddef>
#include <vector>

#include "device/mixer/WinmmApi.h"

// The channels of the volume control as callers exchange them.
struct MasterVolChannels {
    DWORD size;      // sizeof(MasterVolChannels), 16
    DWORD channels;  // number of entries of values
    DWORD steps;     // the control's number of steps
    // One volume per channel, in steps. From GetChannelVolumes: an array of new[] that the
    // caller frees with delete[].
    DWORD* values;
};
static_assert(sizeof(MasterVolChannels) == 16, "the channel record is 16 bytes");
static_assert(offsetof(MasterVolChannels, channels) == 4, "channel count at byte 4");
static_assert(offsetof(MasterVolChannels, steps) == 8, "step count at byte 8");
static_assert(offsetof(MasterVolChannels, values) == 12, "values at byte 12");

class CMasterVolEx {
public:
    // Closed, nothing remembered.
    CMasterVolEx();
    // Closes the mixer.
    virtual ~CMasterVolEx();
    CMasterVolEx(const CMasterVolEx&) = delete;
    CMasterVolEx& operator=(const CMasterVolEx&) = delete;

    // Closes first, then opens winmm mixer mixerId (with a callback to window, none for
    // NULL) and reads its speakers destination and that line's volume control. The first
    // failing result of winmm, else MMSYSERR_NOERROR. The mixer stays open when a read
    // fails (Close or destruction closes it); the operations then answer 1.
    MMRESULT Open(UINT mixerId, HWND window);
    // The first winmm mixer, in id order, whose product name equals name regardless of
    // case; without one, when name holds a '[', the first whose product name contains
    // name's part from its last '[' on at a position after its first character (case
    // matters); 0 when none does.
    static UINT FindMixerByName(const wchar_t* name);
    // Open of FindMixerByName(name): a name that matches nothing opens mixer 0.
    MMRESULT OpenByName(const wchar_t* name, HWND window);

    // The volume control's id: 0, or 1 (also for NULL).
    DWORD GetControlId(DWORD* controlId);
    // The loudest channel in steps: 0, winmm's result when the read fails, or 1 (also for
    // NULL). A non-zero volume read is remembered.
    MMRESULT GetVolume(DWORD* steps);
    // Sets the volume in steps, each channel keeping its share of the loudest (after a
    // volume of 0: the share it had before). winmm's result of the read or the write, or 1.
    MMRESULT SetVolume(DWORD steps);
    // Fills record with the channels in steps, in a new array (see MasterVolChannels): 0, or
    // 1 (record untouched) when the read fails, for NULL or when out of memory.
    DWORD GetChannelVolumes(MasterVolChannels* record);
    // Sets each channel in steps; record.size must be 16 and record.channels the control's
    // channel count. All channels 0 remember the values they replace; any other volume
    // forgets them. 0, or 1 when the record is refused or the read or the write fails.
    DWORD SetChannelVolumes(const MasterVolChannels& record);
    // Forgets the remembered values and the line and control read, closes the mixer; TRUE.
    BOOL Close();

private:
    // Open, with the line and the control read.
    bool IsRead() const;
    // Read, with steps and a range to scale by.
    bool IsScalable() const;
    bool IsFader() const;
    DWORD ChannelCount() const;
    DWORD Range() const;
    // The control's value of every channel; winmm's result.
    MMRESULT ReadChannels(std::vector<DWORD>* values);
    MMRESULT WriteChannels(std::vector<DWORD>& values);
    void Remember(const std::vector<DWORD>& values, DWORD loudest);
    void Forget();

    CMixerHandle m_mixer;
    MIXERLINEW m_line;        // the speakers destination; zero when not read
    MIXERCONTROLW m_control;  // its volume control; zero when not read
    std::vector<DWORD> m_remembered;  // raw channel values; empty when nothing is remembered
    DWORD m_rememberedLoudest = 0;
    BOOL m_rememberedAtZero = FALSE;  // remembered because the volume went to 0
};
