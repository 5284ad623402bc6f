// CMixer: the console-control twin of CMixerTopology, which nothing in the module
// constructs. It shares the topology's body (CMixerLines) and differs in these points:
// - Init (the console control's Attach) returns TRUE at once while a device is selected;
// - device names match whole, regardless of case;
// - the registry path comes from the device that the attached console object
//   (IMoxelConsoleObject) gives;
// - LoadTopology also knows flags 16 and 32, which load destinations 4 and 3 into the
//   playback destination line, and fails when a destination it was asked for is missing;
//   the playback source lines come from destination 0, else 4, else 3;
// - FreeTopology with flag 1 frees the playback destination's controls only when flag 1
//   loaded them.
#pragma once

#include "device/mixer/ConsoleControl.h"
#include "device/mixer/MixerTopology.h"

enum : DWORD {
    MIXER_KIND_DEST4 = 16,
    MIXER_KIND_DEST3 = 32,
};

class CMixer : public CConsoleControl, public CMixerLines {
public:
    CMixer() = default;
    // Frees every line and control still loaded and unloads the library.
    ~CMixer() override = default;

    BOOL Attach(IUnknown* object) override { return Init(object); }
    BOOL Detach() override { return Close(); }
    DWORD GetType() override { return CMixerLines::GetType(); }

    BOOL Init(IUnknown* object);
    BOOL SelectDeviceByName(const wchar_t* name, DWORD parameter);
    BOOL LoadTopology(DWORD flags);
    void FreeTopology(DWORD flags);
    // Frees everything, unloads the library, clears the flags and forgets the object; TRUE.
    BOOL Close();

private:
    BOOL m_playbackByFlag1 = FALSE;  // the playback destination line was loaded by flag 1
};
