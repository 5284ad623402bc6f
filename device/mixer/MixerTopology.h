// CMixerTopology: the lines and controls of one winmm mixer device, read through the mixer
// library and kept as copies, each line with a display name and a visible flag from the
// machine's registry; volumes, mutes, switches and the recording selection by line.
//
// Lines are addressed by a kind and an index: MIXER_KIND_PLAYBACK_DEST and
// MIXER_KIND_RECORDING_DEST (the index is ignored), MIXER_KIND_PLAYBACK_SOURCE and
// MIXER_KIND_RECORDING_SOURCE (source line i). Where an operation takes a mask, the kinds
// are OR-ed.
//
// Records handed out (MixerLine*, MixerCtrlInfo*) stay valid until the next load or free
// of their kind, or until the object goes: the destructor frees every record still held.
//
// UI thread only. CMixer (device/mixer/Mixer.h) is a twin that shares this body.
#pragma once

#include <windows.h>
#include <unknwn.h>

#include <vector>

#include "device/mixer/MixerLibrary.h"

class CMoxelMixerRegPath;
class CWideStrBuf;

enum : DWORD {
    MIXER_KIND_PLAYBACK_DEST = 1,
    MIXER_KIND_RECORDING_DEST = 2,
    MIXER_KIND_PLAYBACK_SOURCE = 4,
    MIXER_KIND_RECORDING_SOURCE = 8,
};
const DWORD kMixerKindsAll =
    MIXER_KIND_PLAYBACK_DEST | MIXER_KIND_RECORDING_DEST | MIXER_KIND_PLAYBACK_SOURCE | MIXER_KIND_RECORDING_SOURCE;

// One line as the topology keeps it.
struct MixerLine {
    MixerSourceInfo info;                  // the library's record, copied
    std::vector<MixerCtrlInfo*> controls;  // heap copies in the library's order
    BOOL visible;
    wchar_t displayName[64];               // 63 characters and the terminator
};

// What CMixerTopology and CMixer share: the fields and every operation that reads or
// writes what was loaded. Neither twin is used through this base.
class CMixerLines {
public:
    UINT GetDeviceIndex() const { return m_deviceIndex; }
    BOOL IsDeviceSelected() const { return m_deviceSelected; }
    // FALSE when there is no mixer device or index is not below their number; otherwise
    // "SetDevice" and the index is kept, TRUE when the device was selected.
    BOOL SelectDeviceByIndex(UINT index, DWORD parameter);
    // The selected device's name into buffer, at most 260 bytes with the terminator.
    BOOL GetDeviceName(wchar_t* buffer);
    // Index of the first mixer device whose name agrees with name (kMixerDeviceNameChars)
    // in its first 31 characters, case-sensitively; 0 when none does. Selects nothing.
    UINT FindDeviceByName(const wchar_t* name);

    // 1 for each of the destination kinds, plus the number of source lines of each source
    // kind in mask.
    UINT GetLineCount(DWORD mask) const;
    // The destination line for the destination kinds; source line index for the source
    // kinds; NULL when it does not exist or for any other kind.
    MixerLine* GetLine(DWORD kind, UINT index);
    // The visible flag of the playback destination or of a source line (FALSE for any
    // other line); FALSE only for a NULL pointer.
    BOOL GetLineVisible(DWORD kind, UINT index, BOOL* visible);
    // The display name of the playback destination or of a source line, cut to size bytes
    // with the terminator; FALSE for the recording destination, for a line that does not
    // exist and when buffer holds no character.
    BOOL GetLineDisplayName(DWORD kind, UINT index, wchar_t* buffer, UINT size);
    // Searches the playback destination (kind 1, index 0), the recording destination
    // (kind 2, index 1), then the playback and the recording source lines; the first line
    // with that id, the out values written only when one is found.
    MixerLine* FindLineById(DWORD lineId, DWORD* kind, UINT* index);

    // The sum of the control counts of the lines mask names (of source line `line`).
    UINT GetControlCount(DWORD mask, UINT line);
    MixerCtrlInfo* GetControl(DWORD kind, UINT line, UINT control);
    // The first control of the line with that type, whose name contains text (case
    // matters), or with that id; NULL when none.
    MixerCtrlInfo* FindControlByType(DWORD kind, UINT line, DWORD type);
    MixerCtrlInfo* FindControlByName(DWORD kind, UINT line, const wchar_t* text);
    MixerCtrlInfo* FindLineControlById(DWORD kind, UINT line, DWORD controlId);
    // Searches every loaded control in the order of FindLineById (the recording
    // destination reported as kind 2, line 1); the out values written only on a find.
    MixerCtrlInfo* FindControlById(DWORD controlId, DWORD* kind, UINT* line, UINT* control);

    // The line's first line-volume control, with its extra value; its first mute control.
    // FALSE without such a control; TRUE when the library succeeds.
    BOOL SetVolume(DWORD kind, UINT line, DWORD value);
    BOOL GetMute(DWORD kind, UINT line, BOOL* muted);
    BOOL SetMute(DWORD kind, UINT line, BOOL mute);
    // A control of the line by id: set with its extra value; read into *value.
    BOOL SetVolumeById(DWORD kind, UINT line, DWORD controlId, DWORD value);
    BOOL GetVolumeById(DWORD kind, UINT line, DWORD controlId, DWORD* value);
    // The playback destination's first volume control of type 1 (set with its maximum,
    // read untranslated): TRUE when the library succeeds. Of type 2: TRUE whenever the
    // control exists, whatever the library answers.
    BOOL SetDestinationVolume(DWORD value);
    BOOL GetDestinationVolume(DWORD* value);
    BOOL SetDestinationVolume2(DWORD value);
    BOOL GetDestinationVolume2(DWORD* value);
    // The first selected recording source line, by asking each in order; TRUE when the
    // deciding call succeeded (nothing written when none is selected). FALSE without
    // recording source lines.
    BOOL GetRecordingSelect(UINT* index);
    BOOL SetRecordingSelect(UINT index, BOOL select);
    // Direct calls by control id; TRUE when the library succeeds.
    BOOL GetMuteById(DWORD controlId, BOOL* muted);
    BOOL SetMuteById(DWORD controlId, BOOL mute);
    BOOL GetOnOffById(DWORD controlId, BOOL* on);
    BOOL SetOnOffById(DWORD controlId, BOOL on);
    // The current record of a control that a winmm change notification named.
    BOOL GetChangedControl(DWORD controlId, MixerCtrlInfo* control);
    BOOL SourceCallback(DWORD a1, DWORD a2, DWORD a3);

    DWORD GetType() const { return 35; }

protected:
    CMixerLines();
    ~CMixerLines();
    CMixerLines(const CMixerLines&) = delete;
    CMixerLines& operator=(const CMixerLines&) = delete;

    // Device-selected flag cleared, library loaded, both destination records cleared.
    void Open();
    // Selects the first device whose name matches (31 characters and case, or whole
    // names regardless of case); a device whose name cannot be read is passed over.
    BOOL SelectDevice(const wchar_t* name, DWORD parameter, bool wholeNameAnyCase);

    enum class LineLoad { Loaded, NoLine, ControlsFailed };
    // Positions on the destination, reads its record and controls into line (old controls
    // freed first); on success the line takes the record and, when named, its display
    // name and visibility. Controls read before a failure stay in the line.
    LineLoad LoadDestination(int destination, MixerLine& line, bool named, const wchar_t* subPath);
    // Flags 4 and 8: replaces the playback source lines with those of the first of
    // playbackDestinations that the library can position on (none answering, the
    // enumeration runs all the same), and the recording source lines with those of
    // destination 1. A source line whose controls cannot be read is left out.
    void LoadSourceKinds(DWORD flags, const int* playbackDestinations, int count, const wchar_t* subPath);
    static void FreeControls(MixerLine& line);
    static void FreeLines(std::vector<MixerLine*>& lines);
    // Frees what flags name of the recording destination and the source lines; the
    // playback destination is each twin's own.
    void FreeAllButPlayback(DWORD flags);
    // Unloads the library, clears the device-selected flag and forgets the device.
    void Unload();
    // The mixer registry path of device (attached to regPath, which the caller keeps for
    // the load), after its first backslash, in holder; NULL when there is none.
    static const wchar_t* ReadSubPath(IUnknown* device, CMoxelMixerRegPath& regPath, CWideStrBuf& holder);

    CMixerLibrary m_library;
    BOOL m_deviceSelected = FALSE;
    wchar_t m_deviceName[kMixerDeviceNameChars] = {};
    UINT m_deviceIndex = 0;
    MixerLine m_playbackDest{};
    MixerLine m_recordingDest{};
    std::vector<MixerLine*> m_playbackSources;
    std::vector<MixerLine*> m_recordingSources;
    IUnknown* m_device = nullptr;  // kept without a reference; only its registry path is read

private:
    void LoadSources(const int* destinations, int count, std::vector<MixerLine*>& lines, const wchar_t* subPath);
    bool LoadControls(std::vector<MixerCtrlInfo*>& controls);
    static void NameLine(MixerLine& line, const wchar_t* subPath);
    std::vector<MixerLine*>* Sources(DWORD kind);
    MixerLine* Line(DWORD kind, UINT index);
};

class CMixerTopology : public CMixerLines {
public:
    CMixerTopology() = default;
    // Frees every line and control still loaded and unloads the library.
    ~CMixerTopology() = default;

    // Loads the library (its result is not looked at) and keeps the device object; FALSE
    // for NULL.
    BOOL Init(IUnknown* device);
    // The first mixer device whose name agrees with name in its first 31 characters, case
    // counting; TRUE when "SetDevice" (index, parameter) selected it.
    BOOL SelectDeviceByName(const wchar_t* name, DWORD parameter);
    // Loads the kinds flags names, each replacing what was loaded of it; FALSE without a
    // selected device and when a destination's controls cannot be read. Display names come
    // from HKEY_LOCAL_MACHINE under the device's mixer registry path after its first
    // backslash; without one, every line stays hidden with an empty name.
    BOOL LoadTopology(DWORD flags);
    // Deletes the controls of the destinations and the source lines that flags name.
    void FreeTopology(DWORD flags);
    // Frees everything, unloads the library, forgets the device; TRUE.
    BOOL Close();
};
