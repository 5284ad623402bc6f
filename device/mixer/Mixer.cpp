/*
 * Loads and frees the lines of a mixer for an attached console object, on top of the shared line
 * code. Init opens and attaches, a device is then selected by name, and only after that does
 * LoadTopology do anything. Close undoes it all in reverse. One flag records whether flag 1 filled
 * the playback line, which other flags can fill too.
 */
#include "device/mixer/Mixer.h"

#include "device/moxel/ComRef.h"
#include "device/moxel/MoxelInterfaces.h"
#include "device/moxel/MoxelMixerRegPath.h"
#include "host/WideStrBuf.h"

BOOL CMixer::Init(IUnknown* object)
{
    if (m_deviceSelected)
        return TRUE;
    m_playbackByFlag1 = FALSE;
    Open();
    return CConsoleControl::Attach(object);
}

BOOL CMixer::SelectDeviceByName(const wchar_t* name, DWORD parameter)
{
    return SelectDevice(name, parameter, true);
}

BOOL CMixer::LoadTopology(DWORD flags)
{
    if (!m_deviceSelected)
        return FALSE;
    CComRef<IUnknown> device;
    // The cast is unchecked, so whatever Init attached must really be an IMoxelConsoleObject.
    if (IUnknown* object = GetAttachedObject())
        static_cast<IMoxelConsoleObject*>(object)->GetDevice(device.put());
    CMoxelMixerRegPath regPath;
    CWideStrBuf holder;
    const wchar_t* subPath = device ? ReadSubPath(device.get(), regPath, holder) : nullptr;

    // The destinations the flags load into the playback and recording destination lines.
    const struct {
        DWORD flag;
        int destination;
        bool recording;
    } destinations[] = {
        {MIXER_KIND_PLAYBACK_DEST, 0, false},
        {MIXER_KIND_RECORDING_DEST, 1, true},
        {MIXER_KIND_DEST4, 4, false},
        {MIXER_KIND_DEST3, 3, false},
    };
    for (const auto& entry : destinations) {
        if (!(flags & entry.flag))
            continue;
        MixerLine& line = entry.recording ? m_recordingDest : m_playbackDest;
        // The first destination that does not load ends the call; lines loaded before it stay
        // until FreeTopology.
        if (LoadDestination(entry.destination, line, !entry.recording, subPath) != LineLoad::Loaded)
            return FALSE;
        if (entry.flag == MIXER_KIND_PLAYBACK_DEST)
            m_playbackByFlag1 = TRUE;
    }
    const int playback[] = {0, 4, 3};
    LoadSourceKinds(flags, playback, 3, subPath);
    return TRUE;
}

void CMixer::FreeTopology(DWORD flags)
{
    if ((flags & MIXER_KIND_PLAYBACK_DEST) && m_playbackByFlag1) {
        FreeControls(m_playbackDest);
        m_playbackByFlag1 = FALSE;
    }
    if (flags & (MIXER_KIND_DEST4 | MIXER_KIND_DEST3))
        FreeControls(m_playbackDest);
    FreeAllButPlayback(flags);
}

BOOL CMixer::Close()
{
    // The two extra flags free the playback controls even when flag 1 did not load them.
    FreeTopology(kMixerKindsAll | MIXER_KIND_DEST4 | MIXER_KIND_DEST3);
    Unload();
    m_playbackByFlag1 = FALSE;
    return CConsoleControl::Detach();
}
