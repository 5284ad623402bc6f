/*
 * Copies the lines and controls of a winmm mixer device out of the mixer library into heap
 * records, then answers lookups from those copies and sends volume, mute, switch and selection
 * changes straight to the library. The calls build on each other: Init loads the library, a device
 * must be selected, and LoadTopology then fills the kinds its flags name. Loading relies on a
 * position the library keeps: fetching a line record makes that line current, and the control
 * enumeration that follows reads the current line. Display names and visibility come from the
 * registry, so without a registry path the lines load but stay hidden. Setting a value leaves the
 * loaded copies as they were, so they show the state at load time.
 */
#include "device/mixer/MixerTopology.h"

#include <cwchar>
#include <string>

#include "device/moxel/MoxelMixerRegPath.h"
#include "host/RegApi.h"
#include "host/WideStrBuf.h"

namespace {

// Line types that are never shown, and the display names that hide a line of type 11.
const DWORD kHiddenLineTypes[] = {1, 3, 10};
const DWORD kNamedHiddenLineType = 11;
const wchar_t* const kHiddenNames[] = {L"Wave", L"WaveDS", L"MIDI"};

// Names are compared over this many characters when a device is selected by name.
const size_t kDeviceNameMatch = 31;

// The name the library wrote into a record, ending at the field's end when it has no NUL.
template <size_t N>
std::wstring NameOf(const wchar_t (&field)[N])
{
    return std::wstring(field, MixerNameLength(field));
}

// Types 1, 3 and 10 are hidden whatever their name. Type 11 is hidden only when its whole display
// name equals a listed one, ignoring case: "midi" is hidden, "MIDI Synth" is shown. Other types
// are shown.
bool HiddenLine(DWORD lineType, const wchar_t* displayName)
{
    for (DWORD type : kHiddenLineTypes)
        if (lineType == type)
            return true;
    if (lineType != kNamedHiddenLineType)
        return false;
    for (const wchar_t* name : kHiddenNames)
        if (_wcsicmp(displayName, name) == 0)
            return true;
    return false;
}

// The line's first control for which match is true; NULL without a line or a match.
template <class Match>
MixerCtrlInfo* FirstControlWhere(MixerLine* line, Match match)
{
    // Accepting NULL lets callers pass the result of Line() unchecked, so a bad kind or index ends
    // as "no control".
    if (!line)
        return nullptr;
    for (MixerCtrlInfo* control : line->controls)
        if (match(*control))
            return control;
    return nullptr;
}

MixerCtrlInfo* FirstControl(MixerLine* line, DWORD type)
{
    return FirstControlWhere(line, [&](const MixerCtrlInfo& control) { return control.type == type; });
}

} // namespace

CMixerLines::CMixerLines() = default;

// Whatever the owner did not free goes with the object.
CMixerLines::~CMixerLines()
{
    // The playback destination needs its own call because FreeAllButPlayback ignores that flag
    // even in kMixerKindsAll.
    FreeControls(m_playbackDest);
    FreeAllButPlayback(kMixerKindsAll);
}

// Clears only the destination records. Controls and source lines from an earlier load stay until
// their kind is loaded or freed again.
void CMixerLines::Open()
{
    m_deviceSelected = FALSE;
    m_library.Initialize();
    m_playbackDest.info = MixerSourceInfo{};
    m_recordingDest.info = MixerSourceInfo{};
}

// The search ends at the first matching name even if SetDevice then fails. In that case the flag
// is FALSE but m_deviceIndex already holds the matched index.
BOOL CMixerLines::SelectDevice(const wchar_t* name, DWORD parameter, bool wholeNameAnyCase)
{
    m_deviceSelected = FALSE;
    int count = 0;
    if (m_library.GetNumMixerDevice(&count) != MIXER_OK || count <= 0)
        return FALSE;
    // Both comparisons need a real string, so NULL is replaced before the loop.
    const wchar_t* given = name ? name : L"";
    for (int i = 0; i < count; ++i) {
        if (m_library.GetMixerDeviceName(i, m_deviceName) != MIXER_OK)
            continue;
        // With the prefix comparison, two names that differ only from the 32nd character on count
        // as equal, and the lower index wins.
        bool match = wholeNameAnyCase ? _wcsicmp(given, NameOf(m_deviceName).c_str()) == 0
                                      : wcsncmp(given, NameOf(m_deviceName).c_str(), kDeviceNameMatch) == 0;
        if (match) {
            m_deviceSelected = m_library.SetDevice(i, parameter) == MIXER_OK;
            m_deviceIndex = static_cast<UINT>(i);
            break;
        }
    }
    return m_deviceSelected;
}

// An early FALSE leaves the previous selection flag and index untouched, whereas SelectDevice
// clears the flag first.
BOOL CMixerLines::SelectDeviceByIndex(UINT index, DWORD parameter)
{
    int count = 0;
    // The count is tested for being positive before the cast, since a negative one would turn into
    // a huge unsigned limit and let every index through.
    if (m_library.GetNumMixerDevice(&count) != MIXER_OK || count <= 0 || index >= static_cast<UINT>(count))
        return FALSE;
    m_deviceSelected = m_library.SetDevice(static_cast<int>(index), parameter) == MIXER_OK;
    m_deviceIndex = index;
    return m_deviceSelected;
}

// Asks the library again by m_deviceIndex instead of relying on m_deviceName, which SelectDevice
// leaves holding the last name it read.
BOOL CMixerLines::GetDeviceName(wchar_t* buffer)
{
    if (!buffer)
        return FALSE;
    m_library.GetMixerDeviceName(static_cast<int>(m_deviceIndex), m_deviceName);
    // The limit is 260 bytes, not characters: with 2-byte wchar_t that is room for 130, so a
    // 200-character name is cut to 129 plus the terminator.
    const size_t room = 260 / sizeof(wchar_t);
    std::wstring name = NameOf(m_deviceName);
    size_t length = name.size() < room ? name.size() : room - 1;
    wmemcpy(buffer, name.c_str(), length);
    buffer[length] = L'\0';
    return TRUE;
}

// A result of 0 can mean the first device or no match. The names go into a local buffer, so the
// current selection and m_deviceName are not disturbed.
UINT CMixerLines::FindDeviceByName(const wchar_t* name)
{
    int count = 0;
    if (!name || m_library.GetNumMixerDevice(&count) != MIXER_OK)
        return 0;
    for (int i = 0; i < count; ++i) {
        wchar_t deviceName[kMixerDeviceNameChars] = {};
        if (m_library.GetMixerDeviceName(i, deviceName) == MIXER_OK &&
            wcsncmp(name, NameOf(deviceName).c_str(), kDeviceNameMatch) == 0)
            return static_cast<UINT>(i);
    }
    return 0;
}

// ---- Loading ----

const wchar_t* CMixerLines::ReadSubPath(IUnknown* device, CMoxelMixerRegPath& regPath, CWideStrBuf& holder)
{
    if (!regPath.Attach(device, nullptr))
        return nullptr;
    std::string below;
    bool hasBackslash = false;
    // A path without a backslash has no part to look up under HKEY_LOCAL_MACHINE. The NULL travels
    // on to NameLine, which then leaves the lines hidden.
    if (!regPath.GetPathBelowRoot(&below, &hasBackslash) || !hasBackslash)
        return nullptr;
    return holder.Convert(below.c_str());
}

// Reads the controls of the line the library is currently positioned on, so the line's record must
// be fetched just before. Code 17 is the normal end: three successes and then 17 give three copies
// and true, and 17 at once gives an empty list and true. Any other code gives false, with the
// controls read so far left in the vector for the caller to keep or free.
bool CMixerLines::LoadControls(std::vector<MixerCtrlInfo*>& controls)
{
    MixerCtrlInfo scratch = {};
    DWORD result = m_library.GetFirstCtrlInfo(&scratch);
    while (result == MIXER_OK) {
        // The scratch record is overwritten by the next call, so each control gets its own heap
        // copy. Its address also stays valid while the vector grows.
        controls.push_back(new MixerCtrlInfo(scratch));
        result = m_library.GetNextCtrlInfo(&scratch);
    }
    return result == MIXER_NO_CONTROL;
}

// Looks up the line's library name as a registry value name under subPath. It returns without
// touching the line when there is no path or the read fails, so callers must set the hidden,
// unnamed state beforehand.
void CMixerLines::NameLine(MixerLine& line, const wchar_t* subPath)
{
    if (!subPath)
        return;
    wchar_t value[260] = {};
    std::wstring valueName = NameOf(line.info.name);
    if (!CRegApi(HKEY_LOCAL_MACHINE).ReadString(subPath, valueName.c_str(), L"Err", value, sizeof(value), TRUE))
        return;
    const size_t room = sizeof(line.displayName) / sizeof(wchar_t);
    // The display name holds 63 characters and the terminator, so a 70-character value loses its
    // last 7. The hiding test below sees the shortened name.
    size_t length = wcsnlen(value, room - 1);
    wmemcpy(line.displayName, value, length);
    line.displayName[length] = L'\0';
    line.visible = HiddenLine(line.info.lineType, line.displayName) ? FALSE : TRUE;
}

CMixerLines::LineLoad CMixerLines::LoadDestination(int destination, MixerLine& line, bool named,
                                                   const wchar_t* subPath)
{
    // The old controls go before the library is asked, so pointers to them are invalid even when
    // the result is NoLine. The old record and display name remain in that case.
    FreeControls(line);
    MixerSourceInfo scratch = {};
    if (m_library.GetFirstSourceInfoEx(destination, &scratch) != MIXER_OK)
        return LineLoad::NoLine;
    if (!LoadControls(line.controls))
        return LineLoad::ControlsFailed;
    // These defaults are final for a line loaded with named false, and for one whose name NameLine
    // cannot read.
    line.visible = FALSE;
    line.displayName[0] = L'\0';
    line.info = scratch;
    if (named)
        NameLine(line, subPath);
    return LineLoad::Loaded;
}

void CMixerLines::LoadSources(const int* destinations, int count, std::vector<MixerLine*>& lines,
                              const wchar_t* subPath)
{
    FreeLines(lines);
    MixerSourceInfo scratch = {};
    // This loop only positions the enumeration. The record it fetches is the destination line
    // itself and is overwritten by the first GetNextSourceInfoEx, so the destination never enters
    // the source list.
    for (int i = 0; i < count; ++i)
        if (m_library.GetFirstSourceInfoEx(destinations[i], &scratch) == MIXER_OK)
            break;
    while (m_library.GetNextSourceInfoEx(&scratch) == MIXER_OK) {
        MixerLine* line = new MixerLine{};
        if (!LoadControls(line->controls)) {
            // Deleting a MixerLine drops its vector of pointers but not the controls they point
            // to, so those already read are freed first. The enumeration then goes on with the
            // next line.
            FreeControls(*line);
            delete line;
            continue;
        }
        line->visible = FALSE;
        line->displayName[0] = L'\0';
        line->info = scratch;
        lines.push_back(line);
        NameLine(*line, subPath);
    }
}

void CMixerLines::LoadSourceKinds(DWORD flags, const int* playbackDestinations, int count, const wchar_t* subPath)
{
    if (flags & MIXER_KIND_PLAYBACK_SOURCE)
        LoadSources(playbackDestinations, count, m_playbackSources, subPath);
    if (flags & MIXER_KIND_RECORDING_SOURCE) {
        // Recording source lines come from destination 1 in every case; only the playback
        // destinations are the caller's choice.
        const int recording[] = {1};
        LoadSources(recording, 1, m_recordingSources, subPath);
    }
}

// Clearing the vector after the deletes makes a repeated free harmless. The line's record, display
// name and visible flag are kept.
void CMixerLines::FreeControls(MixerLine& line)
{
    for (MixerCtrlInfo* control : line.controls)
        delete control;
    line.controls.clear();
}

void CMixerLines::FreeLines(std::vector<MixerLine*>& lines)
{
    for (MixerLine* line : lines) {
        FreeControls(*line);
        delete line;
    }
    lines.clear();
}

void CMixerLines::FreeAllButPlayback(DWORD flags)
{
    if (flags & MIXER_KIND_RECORDING_DEST)
        FreeControls(m_recordingDest);
    if (flags & MIXER_KIND_PLAYBACK_SOURCE)
        FreeLines(m_playbackSources);
    if (flags & MIXER_KIND_RECORDING_SOURCE)
        FreeLines(m_recordingSources);
}

// Frees no lines, so a caller that wants them gone must do that itself, as Close does. The device
// pointer is dropped without Release because no reference was taken.
void CMixerLines::Unload()
{
    m_library.UnInitialize();
    m_deviceSelected = FALSE;
    m_device = nullptr;
}

// ---- Lines ----

std::vector<MixerLine*>* CMixerLines::Sources(DWORD kind)
{
    // The kinds are compared as whole values, not tested as bits, so an OR-ed mask such as 4 | 8
    // yields NULL here and in Line.
    if (kind == MIXER_KIND_PLAYBACK_SOURCE)
        return &m_playbackSources;
    if (kind == MIXER_KIND_RECORDING_SOURCE)
        return &m_recordingSources;
    return nullptr;
}

MixerLine* CMixerLines::Line(DWORD kind, UINT index)
{
    if (kind == MIXER_KIND_PLAYBACK_DEST)
        return &m_playbackDest;
    if (kind == MIXER_KIND_RECORDING_DEST)
        return &m_recordingDest;
    std::vector<MixerLine*>* sources = Sources(kind);
    return sources && index < sources->size() ? (*sources)[index] : nullptr;
}

// Destinations count as one each whether or not they were loaded. With 5 playback and 3 recording
// source lines, a mask of 15 gives 1 + 1 + 5 + 3 = 10.
UINT CMixerLines::GetLineCount(DWORD mask) const
{
    UINT count = 0;
    if (mask & MIXER_KIND_PLAYBACK_DEST)
        ++count;
    if (mask & MIXER_KIND_RECORDING_DEST)
        ++count;
    if (mask & MIXER_KIND_PLAYBACK_SOURCE)
        count += static_cast<UINT>(m_playbackSources.size());
    if (mask & MIXER_KIND_RECORDING_SOURCE)
        count += static_cast<UINT>(m_recordingSources.size());
    return count;
}

MixerLine* CMixerLines::GetLine(DWORD kind, UINT index)
{
    return Line(kind, index);
}

BOOL CMixerLines::GetLineVisible(DWORD kind, UINT index, BOOL* visible)
{
    if (!visible)
        return FALSE;
    // The recording destination is loaded without a display name, so it is treated like a missing
    // line: the answer is FALSE in *visible, with a TRUE return.
    MixerLine* line = kind == MIXER_KIND_RECORDING_DEST ? nullptr : Line(kind, index);
    *visible = line ? line->visible : FALSE;
    return TRUE;
}

BOOL CMixerLines::GetLineDisplayName(DWORD kind, UINT index, wchar_t* buffer, UINT size)
{
    // size is in bytes and rounds down to whole characters: 21 bytes give room for 10, that is 9
    // characters and the terminator.
    size_t room = size / sizeof(wchar_t);
    MixerLine* line = kind == MIXER_KIND_RECORDING_DEST ? nullptr : Line(kind, index);
    if (!buffer || room == 0 || !line)
        return FALSE;
    size_t length = wcsnlen(line->displayName, room - 1);
    wmemcpy(buffer, line->displayName, length);
    buffer[length] = L'\0';
    return TRUE;
}

// The lines in the order of every search by id: the destinations, then the source lines.
template <class Visit>
static bool ForEachLine(MixerLine& playback, MixerLine& recording, std::vector<MixerLine*>& playbackSources,
                        std::vector<MixerLine*>& recordingSources, Visit visit)
{
    // The recording destination reports index 1, which can be passed back to Line because the
    // index is ignored for destinations. A visitor returning true ends the walk.
    if (visit(playback, MIXER_KIND_PLAYBACK_DEST, 0u) || visit(recording, MIXER_KIND_RECORDING_DEST, 1u))
        return true;
    for (UINT i = 0; i < playbackSources.size(); ++i)
        if (visit(*playbackSources[i], MIXER_KIND_PLAYBACK_SOURCE, i))
            return true;
    for (UINT i = 0; i < recordingSources.size(); ++i)
        if (visit(*recordingSources[i], MIXER_KIND_RECORDING_SOURCE, i))
            return true;
    return false;
}

// Both destination records take part even when not loaded, and a record cleared by Open has line
// id 0.
MixerLine* CMixerLines::FindLineById(DWORD lineId, DWORD* kind, UINT* index)
{
    MixerLine* found = nullptr;
    ForEachLine(m_playbackDest, m_recordingDest, m_playbackSources, m_recordingSources,
                [&](MixerLine& line, DWORD lineKind, UINT lineIndex) {
                    if (line.info.lineId != lineId)
                        return false;
                    found = &line;
                    if (kind)
                        *kind = lineKind;
                    if (index)
                        *index = lineIndex;
                    return true;
                });
    return found;
}

// ---- Controls ----

UINT CMixerLines::GetControlCount(DWORD mask, UINT line)
{
    UINT count = 0;
    for (DWORD kind : {MIXER_KIND_PLAYBACK_DEST, MIXER_KIND_RECORDING_DEST, MIXER_KIND_PLAYBACK_SOURCE,
                       MIXER_KIND_RECORDING_SOURCE})
        if (mask & kind)
            if (MixerLine* found = Line(kind, line))
                count += static_cast<UINT>(found->controls.size());
    return count;
}

MixerCtrlInfo* CMixerLines::GetControl(DWORD kind, UINT line, UINT control)
{
    MixerLine* found = Line(kind, line);
    return found && control < found->controls.size() ? found->controls[control] : nullptr;
}

MixerCtrlInfo* CMixerLines::FindControlByType(DWORD kind, UINT line, DWORD type)
{
    return FirstControl(Line(kind, line), type);
}

// Matches any part of the control's name, so the order of the controls decides between several
// hits, and an empty text finds the line's first control.
MixerCtrlInfo* CMixerLines::FindControlByName(DWORD kind, UINT line, const wchar_t* text)
{
    if (!text)
        return nullptr;
    return FirstControlWhere(Line(kind, line), [&](const MixerCtrlInfo& control) {
        return NameOf(control.name).find(text) != std::wstring::npos;
    });
}

MixerCtrlInfo* CMixerLines::FindLineControlById(DWORD kind, UINT line, DWORD controlId)
{
    return FirstControlWhere(Line(kind, line),
                             [&](const MixerCtrlInfo& control) { return control.controlId == controlId; });
}

// If several lines carry the same control id, the first in search order wins, so destinations come
// before source lines. The reported line and control indexes can be passed back to GetControl.
MixerCtrlInfo* CMixerLines::FindControlById(DWORD controlId, DWORD* kind, UINT* line, UINT* control)
{
    MixerCtrlInfo* found = nullptr;
    ForEachLine(m_playbackDest, m_recordingDest, m_playbackSources, m_recordingSources,
                [&](MixerLine& candidate, DWORD lineKind, UINT lineIndex) {
                    for (UINT i = 0; i < candidate.controls.size(); ++i) {
                        if (candidate.controls[i]->controlId != controlId)
                            continue;
                        found = candidate.controls[i];
                        if (kind)
                            *kind = lineKind;
                        if (line)
                            *line = lineIndex;
                        if (control)
                            *control = i;
                        return true;
                    }
                    return false;
                });
    return found;
}

// The extra value comes from the copy made at load time. The copy's own value field is not
// updated, so reading it afterwards still gives the old level.
BOOL CMixerLines::SetVolume(DWORD kind, UINT line, DWORD value)
{
    MixerCtrlInfo* control = FindControlByType(kind, line, MIXER_CTRL_LINE_VOLUME);
    return control && m_library.SetVolumeByCtrlID(control->controlId, value, control->extra) == MIXER_OK;
}

BOOL CMixerLines::GetMute(DWORD kind, UINT line, BOOL* muted)
{
    MixerCtrlInfo* control = FindControlByType(kind, line, MIXER_CTRL_MUTE);
    return control && m_library.GetMuteByCtrlID(control->controlId, muted) == MIXER_OK;
}

BOOL CMixerLines::SetMute(DWORD kind, UINT line, BOOL mute)
{
    MixerCtrlInfo* control = FindControlByType(kind, line, MIXER_CTRL_MUTE);
    return control && m_library.SetMuteByCtrlID(control->controlId, mute) == MIXER_OK;
}

BOOL CMixerLines::SetVolumeById(DWORD kind, UINT line, DWORD controlId, DWORD value)
{
    MixerCtrlInfo* control = FindLineControlById(kind, line, controlId);
    return control && m_library.SetVolumeByCtrlID(controlId, value, control->extra) == MIXER_OK;
}

// The lookup only checks that the control belongs to this line; the level itself is read fresh
// from the library. The second output is required by the call and discarded.
BOOL CMixerLines::GetVolumeById(DWORD kind, UINT line, DWORD controlId, DWORD* value)
{
    DWORD scratch = 0;
    return FindLineControlById(kind, line, controlId) &&
           m_library.GetVolumeByCtrlID(controlId, value, &scratch) == MIXER_OK;
}

BOOL CMixerLines::SetDestinationVolume(DWORD value)
{
    MixerCtrlInfo* control = FirstControl(&m_playbackDest, MIXER_CTRL_VOLUME1);
    // Controls of types 1 and 2 take their maximum as the third argument, where the line volume of
    // type 0 takes the extra value.
    return control && m_library.SetVolumeByCtrlID(control->controlId, value, control->maximum) == MIXER_OK;
}

BOOL CMixerLines::GetDestinationVolume(DWORD* value)
{
    MixerCtrlInfo* control = FirstControl(&m_playbackDest, MIXER_CTRL_VOLUME1);
    return control && m_library.GetUnTranslatedVolumeByCtrlID(control->controlId, value) == MIXER_OK;
}

BOOL CMixerLines::SetDestinationVolume2(DWORD value)
{
    MixerCtrlInfo* control = FirstControl(&m_playbackDest, MIXER_CTRL_VOLUME2);
    if (!control)
        return FALSE;
    m_library.SetVolumeByCtrlID(control->controlId, value, control->maximum);
    return TRUE;
}

// TRUE says only that the control exists, so callers should give *value a defined content before
// the call.
BOOL CMixerLines::GetDestinationVolume2(DWORD* value)
{
    MixerCtrlInfo* control = FirstControl(&m_playbackDest, MIXER_CTRL_VOLUME2);
    if (!control)
        return FALSE;
    m_library.GetUnTranslatedVolumeByCtrlID(control->controlId, value);
    return TRUE;
}

BOOL CMixerLines::GetRecordingSelect(UINT* index)
{
    if (m_recordingSources.empty())
        return FALSE;
    DWORD result = MIXER_OK;
    for (UINT i = 0; i < m_recordingSources.size(); ++i) {
        // Reset for each line, so a selection seen at one line cannot carry over to the next. With
        // the second of three lines selected, two are asked and the index is 1. With none
        // selected, the last call's result decides the return value.
        BOOL selected = FALSE;
        result = m_library.GetSelectByName(NameOf(m_recordingSources[i]->info.name).c_str(), &selected);
        if (selected) {
            if (index)
                *index = i;
            return result == MIXER_OK;
        }
    }
    return result == MIXER_OK;
}

// The library selects by the line's own name, not by the display name or line id, so the name must
// come from info.
BOOL CMixerLines::SetRecordingSelect(UINT index, BOOL select)
{
    MixerLine* line = Line(MIXER_KIND_RECORDING_SOURCE, index);
    return line && m_library.SetSelectByName(NameOf(line->info.name).c_str(), select) == MIXER_OK;
}

// This and the other calls by control id bypass the loaded lines, so they work without a loaded
// topology and do not check which line the control belongs to.
BOOL CMixerLines::GetMuteById(DWORD controlId, BOOL* muted)
{
    return m_library.GetMuteByCtrlID(controlId, muted) == MIXER_OK;
}

BOOL CMixerLines::SetMuteById(DWORD controlId, BOOL mute)
{
    return m_library.SetMuteByCtrlID(controlId, mute) == MIXER_OK;
}

BOOL CMixerLines::GetOnOffById(DWORD controlId, BOOL* on)
{
    return m_library.GetOnOffByCtrlID(controlId, on) == MIXER_OK;
}

BOOL CMixerLines::SetOnOffById(DWORD controlId, BOOL on)
{
    return m_library.SetOnOffByCtrlID(controlId, on) == MIXER_OK;
}

// Fills the caller's record only; the copy held in the loaded line keeps its earlier contents.
BOOL CMixerLines::GetChangedControl(DWORD controlId, MixerCtrlInfo* control)
{
    return m_library.MxCtrlCallback(controlId, control) == MIXER_OK;
}

BOOL CMixerLines::SourceCallback(DWORD a1, DWORD a2, DWORD a3)
{
    return m_library.MxSourceCallback(a1, a2, a3) == MIXER_OK;
}

// ---- CMixerTopology ----

BOOL CMixerTopology::Init(IUnknown* device)
{
    // Runs before the NULL check, so the library load is attempted even when Init returns FALSE.
    Open();
    if (!device)
        return FALSE;
    m_device = device;
    return TRUE;
}

BOOL CMixerTopology::SelectDeviceByName(const wchar_t* name, DWORD parameter)
{
    return SelectDevice(name, parameter, false);
}

BOOL CMixerTopology::LoadTopology(DWORD flags)
{
    if (!m_deviceSelected)
        return FALSE;
    // Both objects must live until the last line is named, because subPath points to text they
    // hold.
    CMoxelMixerRegPath regPath;
    CWideStrBuf holder;
    const wchar_t* subPath = ReadSubPath(m_device, regPath, holder);

    // Only a failure to read controls stops the load. A device that lacks the destination gives
    // NoLine and the remaining kinds are still loaded. On an early FALSE the kinds not yet reached
    // keep what they held before.
    if ((flags & MIXER_KIND_PLAYBACK_DEST) &&
        LoadDestination(0, m_playbackDest, true, subPath) == LineLoad::ControlsFailed)
        return FALSE;
    if ((flags & MIXER_KIND_RECORDING_DEST) &&
        LoadDestination(1, m_recordingDest, false, subPath) == LineLoad::ControlsFailed)
        return FALSE;
    const int playback[] = {0};
    LoadSourceKinds(flags, playback, 1, subPath);
    return TRUE;
}

void CMixerTopology::FreeTopology(DWORD flags)
{
    if (flags & MIXER_KIND_PLAYBACK_DEST)
        FreeControls(m_playbackDest);
    FreeAllButPlayback(flags);
}

// The device index survives closing, but the cleared flag makes LoadTopology refuse until a device
// is selected again.
BOOL CMixerTopology::Close()
{
    FreeTopology(kMixerKindsAll);
    Unload();
    return TRUE;
}
