// The mixer devices of the simulated mixer library and the library's entry points, run for
// sndctlu.dll (sim/MixerSim.h) under the model's lock, with its call log and faults; the
// scenario statements of the mixer and wave devices, which the winmm view (SimWinmm.cpp)
// shares.
#include "sim/MoxelSvc/SimMixer.h"

#include <windows.h>
#include <mmsystem.h>

#include <cstdint>
#include <cwchar>
#include <map>

#include "device/mixer/MixerLibraryDefs.h"
#include "sim/MixerSim.h"
#include "sim/MoxelSim.h"
#include "sim/MoxelSvc/SimModel.h"
#include "sim/MoxelSvc/SimThread.h"

namespace sim {

namespace {

// The name of the library's calls in the call log and among the faults.
const wchar_t kLogName[] = L"sndctlu";
// Also the "before the first" position of a handle. NextSource adds one to handle->line to reach
// source 0, and code here tests for a negative number, so both depend on this value being -1.
const int kAny = kMixAny;

// Written with InterlockedExchange because MixSimSetLoadable changes it without taking the model
// lock.
LONG volatile g_loadable = TRUE;

// The device that a handle has selected, by index; kAny for none.
int DeviceIndex(const MixHandle* handle)
{
    return handle ? handle->device : kAny;
}

// Searches destination 1, the number that DestinationNumber gives the word "recording". Names must
// match exactly, case included, and the first of two equal names wins. NULL means no such
// destination or no such source.
MixLine* FindRecordingSource(MixDevice& device, const std::wstring& name)
{
    MixDestination* recording = device.Destination(1);
    if (!recording)
        return nullptr;
    for (MixLine& source : recording->sources)
        if (source.name == name)
            return &source;
    return nullptr;
}

// A name into a field: NUL-terminated when shorter, else the field's full width without one.
template <size_t N>
void FillName(wchar_t (&field)[N], const std::wstring& name)
{
    // With a field of 4, "Mic" is stored with a NUL after it, while "Line" takes all 4 places and
    // has none. Longer names are cut. Readers of the field must therefore limit their read to its
    // width.
    size_t length = name.size() < N ? name.size() : N;
    wmemset(field, L'\0', N);
    wmemcpy(field, name.data(), length);
}

// The callers check info for NULL before they come here. The record is cleared first, so fields
// not set below read as zero.
void Fill(const MixLine& line, MixerSourceInfo* info)
{
    *info = MixerSourceInfo{};
    FillName(info->name, line.name);
    info->lineId = line.id;
    info->tag = line.tag;
    info->lineType = line.type;
}

void Fill(const MixControl& control, MixerCtrlInfo* info)
{
    *info = MixerCtrlInfo{};
    FillName(info->name, control.name);
    info->controlId = control.id;
    info->type = control.type;
    info->maximum = control.maximum;
    // One number stands for all channels: Value() gives the loudest.
    info->value = control.Value();
    info->extra = control.extra;
    info->flags = control.flags;
}

// ---- One call of an entry point ----

struct MixCall {
    const DWORD* args;  // args[0]: the handle, or "Initialize"'s pointer
    MixHandle* handle;  // NULL for "Initialize"

    // Pointers travel in the argument array as DWORDs and are widened to pointer size before the
    // cast. A 0 becomes NULL, which the entry points test for themselves.
    template <class T>
    T* Pointer(int i) const
    {
        return reinterpret_cast<T*>(static_cast<uintptr_t>(args[i]));
    }
    // NULL when there is no handle or the handle has no device selected, since both give kAny,
    // which MixerModel::Device turns down.
    MixDevice* Device() const { return MixerModel::Get().Device(DeviceIndex(handle)); }
    MixDestination* Destination() const
    {
        // The device is tested first because it also proves that handle is not NULL: without a
        // handle there is no device, and handle->destination is not read.
        MixDevice* device = Device();
        return device && handle->destination >= 0 ? device->Destination(static_cast<size_t>(handle->destination))
                                                   : nullptr;
    }
    // The line last returned: the positioned destination or one of its source lines.
    MixLine* CurrentLine() const
    {
        MixDestination* destination = Destination();
        if (!destination)
            return nullptr;
        // A negative line means the destination's own line. The index is not checked here; it
        // holds because GetNextSourceInfoEx moves it just to sources that exist, and SetDevice,
        // GetFirstSourceInfoEx and ResetMixers set it back.
        return handle->line < 0 ? &destination->line : &destination->sources[static_cast<size_t>(handle->line)];
    }
    // Searches the whole device for the id in args[i], whatever line the handle is positioned on.
    MixControl* Control(int i) const
    {
        MixDevice* device = Device();
        return device ? device->FindControl(args[i]) : nullptr;
    }
};

// A control's record for the ...CtrlInfo calls: the one of that index on the line last
// returned; NULL past the last.
MixControl* ControlAt(const MixCall& call, int index)
{
    // A negative index, such as kAny, gives NULL like one past the end. StepControl relies on this
    // for a "next" without a "first".
    MixLine* line = call.CurrentLine();
    return line && index >= 0 && index < static_cast<int>(line->controls.size())
               ? &line->controls[static_cast<size_t>(index)]
               : nullptr;
}

// Looks ahead without moving the handle, so that both the call and its fault subject can use it.
// From kAny the next index is 0. The handle must not be NULL, which callers make sure of by
// testing Device() first.
MixLine* NextSource(const MixCall& call)
{
    MixDestination* destination = call.Destination();
    size_t next = static_cast<size_t>(call.handle->line + 1);
    return destination && next < destination->sources.size() ? &destination->sources[next] : nullptr;
}

// The one call that comes without a handle: args[0] is the pointer that receives it. The new
// handle has no device yet, so calls that need one answer MIXSIM_NO_DEVICE until SetDevice
// succeeds.
DWORD Initialize(MixCall& call)
{
    DWORD* out = call.Pointer<DWORD>(0);
    if (!out)
        return MIXSIM_BAD_ARGUMENT;
    MixerModel& model = MixerModel::Get();
    *out = model.nextHandle++;
    model.handles[*out] = MixHandle();
    return MIXER_OK;
}

// SimMixerCall has already turned down unknown handles. The erase destroys the object that
// call.handle points to, so nothing may use call.handle afterwards.
DWORD UnInitialize(MixCall& call)
{
    MixerModel::Get().handles.erase(call.args[0]);
    return MIXER_OK;
}

DWORD GetNumMixerDevice(MixCall& call)
{
    int* count = call.Pointer<int>(1);
    if (!count)
        return MIXSIM_BAD_ARGUMENT;
    *count = static_cast<int>(MixerModel::Get().devices.size());
    return MIXER_OK;
}

// Takes the device's index from the call, not from the handle's selection, so names can be listed
// before SetDevice. The index is checked before the pointer, so an index past the end answers
// MIXSIM_NOT_FOUND even with a NULL name.
DWORD GetMixerDeviceName(MixCall& call)
{
    std::vector<MixDevice>& devices = MixerModel::Get().devices;
    // The cast to a pointer to a whole array gives FillName the field's width; a plain wchar_t
    // pointer would lose it.
    auto* name = call.Pointer<wchar_t[kMixerDeviceNameChars]>(2);
    if (call.args[1] >= devices.size())
        return MIXSIM_NOT_FOUND;
    if (!name)
        return MIXSIM_BAD_ARGUMENT;
    FillName(*name, devices[call.args[1]].name);
    return MIXER_OK;
}

// Selecting a device, even the same one again, forgets the destination, line and control reached
// so far, because those indexes belong to the former position. A refused index keeps the old
// selection.
DWORD SetDevice(MixCall& call)
{
    if (call.args[1] >= MixerModel::Get().devices.size())
        return MIXSIM_NOT_FOUND;
    *call.handle = MixHandle();
    call.handle->device = static_cast<int>(call.args[1]);
    return MIXER_OK;
}

// Positions the handle on a destination and returns that destination's own line; its source lines
// follow through GetNextSourceInfoEx.
DWORD GetFirstSourceInfoEx(MixCall& call)
{
    MixDevice* device = call.Device();
    auto* info = call.Pointer<MixerSourceInfo>(2);
    if (!device)
        return MIXSIM_NO_DEVICE;
    MixDestination* destination = device->Destination(call.args[1]);
    if (!destination)
        return MIXSIM_NOT_FOUND;
    if (!info)
        return MIXSIM_BAD_ARGUMENT;
    // The position changes after all the checks, so a failing call leaves the handle where it was.
    // Line and control go back to kAny, so the next steps start at the first source and need a new
    // GetFirstCtrlInfo.
    call.handle->destination = static_cast<int>(call.args[1]);
    call.handle->line = kAny;
    call.handle->control = kAny;
    Fill(destination->line, info);
    return MIXER_OK;
}

// Steps through the sources of the positioned destination. With two sources, the calls after
// GetFirstSourceInfoEx return source 0, source 1 and then MIXSIM_NO_MORE_LINES. The end does not
// move the handle, so asking again gives the same answer. A handle without a destination gets that
// answer too.
DWORD GetNextSourceInfoEx(MixCall& call)
{
    auto* info = call.Pointer<MixerSourceInfo>(1);
    if (!call.Device())
        return MIXSIM_NO_DEVICE;
    MixLine* next = NextSource(call);
    if (!next)
        return MIXSIM_NO_MORE_LINES;
    if (!info)
        return MIXSIM_BAD_ARGUMENT;
    ++call.handle->line;
    // The old control index counted on the previous line, so it is dropped with the move.
    call.handle->control = kAny;
    Fill(*next, info);
    return MIXER_OK;
}

// "GetFirstCtrlInfo" (first) and "GetNextCtrlInfo".
DWORD StepControl(MixCall& call, bool first)
{
    // Works on the line last returned, which can be the destination's own line or a source.
    // Device, line, control and pointer are checked in this order, and the first that fails
    // decides the result.
    auto* info = call.Pointer<MixerCtrlInfo>(1);
    if (!call.Device())
        return MIXSIM_NO_DEVICE;
    if (!call.CurrentLine())
        return MIXSIM_NOT_FOUND;
    // From control 0 the next index is 1. A "next" before any "first" gives kAny, for which
    // ControlAt returns NULL, so the answer is MIXER_NO_CONTROL. ControlIdAt repeats this rule and
    // must be changed together with it.
    int index = first ? 0 : call.handle->control < 0 ? kAny : call.handle->control + 1;
    MixControl* control = ControlAt(call, index);
    if (!control)
        return MIXER_NO_CONTROL;
    if (!info)
        return MIXSIM_BAD_ARGUMENT;
    // Stored on success alone: after the last control the handle stays there, and a repeated
    // "next" answers MIXER_NO_CONTROL again.
    call.handle->control = index;
    Fill(*control, info);
    return MIXER_OK;
}

DWORD GetFirstCtrlInfo(MixCall& call)
{
    return StepControl(call, true);
}

DWORD GetNextCtrlInfo(MixCall& call)
{
    return StepControl(call, false);
}

// The control a call by control id names (its first argument) on the current device.
DWORD CalledControl(const MixCall& call, MixControl** control)
{
    // The search needs a selected device but no position, so calls by id work right after
    // SetDevice.
    if (!call.Device())
        return MIXSIM_NO_DEVICE;
    *control = call.Control(1);
    return *control ? static_cast<DWORD>(MIXER_OK) : static_cast<DWORD>(MIXSIM_NOT_FOUND);
}

// The calls by control id: read the current value (and for "GetVolumeByCtrlID" the extra
// value) into the pointers, or write the value.
DWORD ReadControl(MixCall& call)
{
    MixControl* control = nullptr;
    if (DWORD result = CalledControl(call, &control))
        return result;
    DWORD* value = call.Pointer<DWORD>(2);
    if (!value)
        return MIXSIM_BAD_ARGUMENT;
    *value = control->Value();
    return MIXER_OK;
}

// Lets ReadControl do the checks and the value, then adds the extra value. That second pointer may
// be NULL without making the call fail. The control looked up again cannot be missing, since
// ReadControl has just found it.
DWORD GetVolumeByCtrlID(MixCall& call)
{
    DWORD result = ReadControl(call);
    if (result == MIXER_OK)
        if (DWORD* extra = call.Pointer<DWORD>(3))
            *extra = call.Control(1)->extra;
    return result;
}

DWORD WriteControl(MixCall& call)
{
    MixControl* control = nullptr;
    if (DWORD result = CalledControl(call, &control))
        return result;
    // Gives all channels the same value, so a difference between left and right is lost. The
    // notification goes out even when the value was already the same.
    control->SetAll(call.args[2]);
    NotifyControlChange(DeviceIndex(call.handle), control->id);
    return MIXER_OK;
}

// Copies the control's whole record, found by id, in the form that GetFirstCtrlInfo uses. The
// handle's position neither matters nor changes.
DWORD MxCtrlCallback(MixCall& call)
{
    MixControl* control = nullptr;
    if (DWORD result = CalledControl(call, &control))
        return result;
    auto* info = call.Pointer<MixerCtrlInfo>(2);
    if (!info)
        return MIXSIM_BAD_ARGUMENT;
    Fill(*control, info);
    return MIXER_OK;
}

DWORD GetSelectByName(MixCall& call)
{
    MixDevice* device = call.Device();
    const wchar_t* name = call.Pointer<const wchar_t>(1);
    BOOL* selected = call.Pointer<BOOL>(2);
    if (!device)
        return MIXSIM_NO_DEVICE;
    // Must come before the search, whose std::wstring parameter cannot be built from a NULL name.
    if (!name || !selected)
        return MIXSIM_BAD_ARGUMENT;
    MixLine* line = FindRecordingSource(*device, name);
    if (!line)
        return MIXSIM_NOT_FOUND;
    *selected = line->selected ? TRUE : FALSE;
    return MIXER_OK;
}

// Selecting a source clears the others, while deselecting touches just the named one. With Mic and
// Line, selecting Mic turns Line off; deselecting Mic afterwards leaves none selected.
DWORD SetSelectByName(MixCall& call)
{
    MixDevice* device = call.Device();
    const wchar_t* name = call.Pointer<const wchar_t>(1);
    if (!device)
        return MIXSIM_NO_DEVICE;
    if (!name)
        return MIXSIM_BAD_ARGUMENT;
    MixLine* line = FindRecordingSource(*device, name);
    if (!line)
        return MIXSIM_NOT_FOUND;
    // The destination exists, because FindRecordingSource found a line in it.
    MixDestination& recording = *device->Destination(1);
    if (call.args[2])
        for (MixLine& source : recording.sources)
            source.selected = false;
    // Must follow the loop, which clears this line along with the others.
    line->selected = call.args[2] != 0;
    NotifySelectionChange(DeviceIndex(call.handle), recording);
    return MIXER_OK;
}

// What BehaviourOf gives entry points that have no row in kBehaviours. The unused parameter keeps
// the signature that the run pointer needs.
DWORD NotModelled(MixCall&)
{
    return MIXSIM_NOT_MODELLED;
}

// Subjects of the calls that faults can aim at (sim/MixerSim.h).
int FirstArgument(MixCall& call)
{
    // args[0] is the handle, so this is the first argument after it: a control id, a device index
    // or a destination number, depending on the call.
    return static_cast<int>(call.args[1]);
}

// The id of the line that GetNextSourceInfoEx is about to return. It is worked out before the call
// runs, so it must leave the position alone. kAny when there is no further line.
int NextLineId(MixCall& call)
{
    MixLine* next = call.Device() ? NextSource(call) : nullptr;
    return next ? static_cast<int>(next->id) : kAny;
}

// The id of the control that StepControl would return from here, found without moving the handle;
// kAny when there is none.
int ControlIdAt(MixCall& call, bool first)
{
    if (!call.Device())
        return kAny;
    MixControl* control = ControlAt(call, first ? 0 : call.handle->control < 0 ? kAny : call.handle->control + 1);
    return control ? static_cast<int>(control->id) : kAny;
}

int FirstControlId(MixCall& call)
{
    return ControlIdAt(call, true);
}

int NextControlId(MixCall& call)
{
    return ControlIdAt(call, false);
}

// How the modelled entry points log their arguments after the handle (n decimal, x hex,
// s a wide string) and what they do. The others log theirs in hex and are NotModelled.
struct EntryBehaviour {
    int number;
    // One letter for each argument after the handle. CallText reads as many arguments as there are
    // letters, so a string that is too long would read past the caller's array.
    const char* format;
    DWORD (*run)(MixCall&);
    // Gives the subject that a fault is compared with; NULL for calls without one, which then
    // count as kAny.
    int (*subject)(MixCall&);
};
// A row ties a number to its log format, its work and its fault subject. "nxx" of
// GetVolumeByCtrlID logs args[1] in decimal and args[2] and args[3] in hex. Entry points for
// volume, mute and on/off share ReadControl and WriteControl, since the control id alone decides
// what is read or written.
const EntryBehaviour kBehaviours[] = {
    {MIXER_ENTRY_Initialize, "", Initialize, nullptr},
    {MIXER_ENTRY_UnInitialize, "", UnInitialize, nullptr},
    {MIXER_ENTRY_GetNumMixerDevice, "x", GetNumMixerDevice, nullptr},
    {MIXER_ENTRY_GetMixerDeviceName, "nx", GetMixerDeviceName, FirstArgument},
    {MIXER_ENTRY_SetDevice, "nn", SetDevice, FirstArgument},
    {MIXER_ENTRY_GetFirstSourceInfoEx, "nx", GetFirstSourceInfoEx, FirstArgument},
    {MIXER_ENTRY_GetNextSourceInfoEx, "x", GetNextSourceInfoEx, NextLineId},
    {MIXER_ENTRY_GetFirstCtrlInfo, "x", GetFirstCtrlInfo, FirstControlId},
    {MIXER_ENTRY_GetNextCtrlInfo, "x", GetNextCtrlInfo, NextControlId},
    {MIXER_ENTRY_GetVolumeByCtrlID, "nxx", GetVolumeByCtrlID, FirstArgument},
    {MIXER_ENTRY_SetVolumeByCtrlID, "nnn", WriteControl, FirstArgument},
    {MIXER_ENTRY_GetUnTranslatedVolumeByCtrlID, "nx", ReadControl, FirstArgument},
    {MIXER_ENTRY_SetUnTranslatedVolumeByCtrlID, "nn", WriteControl, FirstArgument},
    {MIXER_ENTRY_GetMuteByCtrlID, "nx", ReadControl, FirstArgument},
    {MIXER_ENTRY_SetMuteByCtrlID, "nn", WriteControl, FirstArgument},
    {MIXER_ENTRY_GetOnOffByCtrlID, "nx", ReadControl, FirstArgument},
    {MIXER_ENTRY_SetOnOffByCtrlID, "nn", WriteControl, FirstArgument},
    {MIXER_ENTRY_GetSelectByName, "sx", GetSelectByName, nullptr},
    {MIXER_ENTRY_SetSelectByName, "sn", SetSelectByName, nullptr},
    {MIXER_ENTRY_MxCtrlCallback, "nx", MxCtrlCallback, FirstArgument},
};

EntryBehaviour BehaviourOf(int number)
{
    for (const EntryBehaviour& behaviour : kBehaviours)
        if (behaviour.number == number)
            return behaviour;
    // Static because the returned behaviour points into it after the function has ended.
    static const char hex[] = "xxxxx";
    // Skips letters from the front to leave one for each argument: a count of 2 starts at offset 3
    // and leaves "xx", and 0 leaves an empty format. The string limits this to five arguments.
    return EntryBehaviour{number, hex + (5 - MixerEntryArguments(number)), NotModelled, nullptr};
}

// Copies character by character, which is right for plain ASCII such as the entry names. NULL
// gives an empty string.
std::wstring Widen(const char* text)
{
    std::wstring wide;
    for (; text && *text; ++text)
        wide += static_cast<wchar_t>(*text);
    return wide;
}

// "sndctlu.<name>(<arguments>)".
std::wstring CallText(const EntryBehaviour& behaviour, const DWORD* args)
{
    wchar_t item[32];
    // The longest item, a comma with 0x and eight digits, takes 11 characters, so 32 leave room.
    // For "Initialize" this first value is the caller's pointer, not a handle.
    swprintf(item, 32, L"0x%08lX", static_cast<unsigned long>(args[0]));
    std::wstring text = std::wstring(kLogName) + L"." + Widen(MixerEntryName(behaviour.number)) + L"(" + item;
    for (int i = 0; behaviour.format[i]; ++i) {
        // Skips args[0], which is already in the text.
        DWORD arg = args[i + 1];
        if (behaviour.format[i] == 's') {
            // The string is read from the caller's memory while the log text is built, before the
            // entry point checks anything, so NULL needs its own case here.
            const wchar_t* string = reinterpret_cast<const wchar_t*>(static_cast<uintptr_t>(arg));
            text += string ? L",\"" + std::wstring(string) + L"\"" : std::wstring(L",(null)");
            continue;
        }
        swprintf(item, 32, behaviour.format[i] == 'n' ? L",%lu" : L",0x%08lX", static_cast<unsigned long>(arg));
        text += item;
    }
    return text + L")";
}

// ---- Scenario ----

// The library's destination numbers a scenario may use.
const int kDestinations = 16;

bool DestinationNumber(const std::wstring& word, int* destination, std::wstring* error)
{
    DWORD number = 0;
    // The words are compared in lower case; LoadMixerStatement lowers them before the call.
    if (word == L"playback" || word == L"recording") {
        *destination = word == L"playback" ? 0 : 1;
        return true;
    }
    // The limit also bounds the resize in LoadLineStatement: 15 is the highest number, which makes
    // 16 entries.
    if (ParseDword(word, &number) && number < kDestinations) {
        *destination = static_cast<int>(number);
        return true;
    }
    *error = L"destination is playback, recording or a number below " + std::to_wstring(kDestinations);
    return false;
}

// A key that is left out is no error and leaves the fallback in out. A key that is there must
// parse, otherwise the statement is refused.
bool Number(const Values& values, const wchar_t* key, DWORD fallback, DWORD* out, std::wstring* error)
{
    *out = fallback;
    if (!values.Has(key) || ParseDword(values.Text(key), out))
        return true;
    *error = std::wstring(key) + L" is no number";
    return false;
}

bool CheckKeys(const Values& values, const wchar_t* keys, std::wstring* error)
{
    // Stops at the first key outside the list, so a misspelt key is reported instead of being
    // quietly ignored.
    for (const auto& entry : values.All()) {
        if (!KeyAllowed(keys, entry.first)) {
            *error = L"unknown key '" + entry.first + L"'";
            return false;
        }
    }
    return true;
}

// Line ids must differ across the whole device, not just within a destination, because FindLine
// and DestinationOf return the first line with the id.
bool LineIdFree(MixDevice& device, DWORD id, std::wstring* error)
{
    if (!device.FindLine(id))
        return true;
    *error = L"line id " + std::to_wstring(id) + L" exists already";
    return false;
}

std::wstring DestinationName(int destination)
{
    return destination == 0 ? L"Playback" : destination == 1 ? L"Recording" : L"Destination " + std::to_wstring(destination);
}

// winmm's component type of a line that the scenario leaves out.
DWORD DefaultComponent(bool source, int destination)
{
    if (source)
        return MIXERLINE_COMPONENTTYPE_SRC_UNDEFINED;
    return destination == 0 ? MIXERLINE_COMPONENTTYPE_DST_SPEAKERS
                            : destination == 1 ? MIXERLINE_COMPONENTTYPE_DST_WAVEIN : MIXERLINE_COMPONENTTYPE_DST_UNDEFINED;
}

bool LoadLineStatement(MixDevice& device, bool source, int destination, const Values& values,
                       std::wstring* error)
{
    // Destinations may come in any order. Number 3 on a device without any makes four entries, and
    // Destination() passes over those whose present flag is not set. The resize comes before the
    // reference below is taken, as it may move the entries.
    if (device.destinations.size() <= static_cast<size_t>(destination))
        device.destinations.resize(static_cast<size_t>(destination) + 1);
    MixDestination& target = device.destinations[static_cast<size_t>(destination)];
    // A source creates its destination when that is missing, so a "mixerdest" for the same number
    // has to come before its sources.
    if (!source && target.present) {
        *error = L"the destination exists already";
        return false;
    }
    const std::wstring destinationName = DestinationName(destination);
    // Destination 1 gets 0xFFFF0001 by default, far from the small default ids of sources.
    const DWORD destinationId = 0xFFFF0000 + static_cast<DWORD>(destination);
    // Gives the destination usable defaults, for the case that a source statement names it first.
    // For a "mixerdest" the line built below replaces them.
    if (!target.present) {
        target.present = true;
        target.line.name = destinationName;
        target.line.id = destinationId;
        target.line.component = DefaultComponent(false, destination);
    }
    DWORD number = static_cast<DWORD>(target.sources.size()) + 1;
    MixLine line;
    line.name = values.Text(L"name", source ? L"Source " + std::to_wstring(number) : destinationName);
    DWORD selected = 0;
    // The default id of a source holds its number, counted from 1, in the high word and its
    // destination in the low word: the second source of destination 1 gets 0x00020001.
    if (!Number(values, L"id", source ? (number << 16) + static_cast<DWORD>(destination) : destinationId,
                &line.id, error) ||
        !Number(values, L"tag", 0, &line.tag, error) || !Number(values, L"type", 0, &line.type, error) ||
        !Number(values, L"selected", 0, &selected, error) ||
        !Number(values, L"component", DefaultComponent(source, destination), &line.component, error) ||
        !Number(values, L"channels", 2, &line.channels, error))
        return false;
    // Controls that are not uniform take their number of values from the line, so zero channels
    // would leave them without any.
    if (line.channels == 0) {
        *error = L"a line has at least one channel";
        return false;
    }
    // A destination that keeps its default id skips the check, because that id was given to the
    // target above and the search would find the line itself.
    if ((source || line.id != destinationId) && !LineIdFree(device, line.id, error))
        return false;
    line.selected = selected != 0;
    if (source)
        target.sources.push_back(line);
    else
        target.line = line;
    return true;
}

// winmm's control types a scenario may name.
const struct {
    // Written in lower case, because WinmmType lowers the scenario's word before it compares.
    const wchar_t* name;
    DWORD type;
} kWinmmTypes[] = {
    {L"volume", MIXERCONTROL_CONTROLTYPE_VOLUME}, {L"mute", MIXERCONTROL_CONTROLTYPE_MUTE},
    {L"onoff", MIXERCONTROL_CONTROLTYPE_ONOFF},   {L"mux", MIXERCONTROL_CONTROLTYPE_MUX},
    {L"mixer", MIXERCONTROL_CONTROLTYPE_MIXER},
};

// winmm's type of a control of that library type, when the scenario leaves it out.
DWORD DefaultWinmmType(DWORD libraryType)
{
    // No library type leads to mux or mixer here, so a selector has to be asked for in the
    // scenario with the winmm key.
    switch (libraryType) {
    case MIXER_CTRL_LINE_VOLUME:
    case MIXER_CTRL_VOLUME1:
    case MIXER_CTRL_VOLUME2:
        return MIXERCONTROL_CONTROLTYPE_VOLUME;
    case MIXER_CTRL_MUTE:
        return MIXERCONTROL_CONTROLTYPE_MUTE;
    case MIXER_CTRL_ONOFF:
        return MIXERCONTROL_CONTROLTYPE_ONOFF;
    default:
        return MIXERCONTROL_CONTROLTYPE_CUSTOM;
    }
}

// A winmm control type under key: a name of kWinmmTypes or a number, fallback when left out.
bool WinmmType(const Values& values, const wchar_t* key, DWORD fallback, DWORD* type, std::wstring* error)
{
    // A key that is left out matches none of the names and goes on to Number, which supplies the
    // fallback.
    std::wstring text = Lower(values.Text(key));
    for (const auto& known : kWinmmTypes)
        if (text == known.name) {
            *type = known.type;
            return true;
        }
    if (Number(values, key, fallback, type, error))
        return true;
    *error = std::wstring(key) + L" is volume, mute, onoff, mux, mixer or a number";
    return false;
}

// Tells by the class bits of the type whether the control moves over a range. For these,
// LoadControlStatement takes maximum minus minimum as the default number of steps; others get 0.
bool HasSteps(DWORD winmmType)
{
    DWORD kind = winmmType & MIXERCONTROL_CT_CLASS_MASK;
    return kind == MIXERCONTROL_CT_CLASS_FADER || kind == MIXERCONTROL_CT_CLASS_SLIDER ||
           kind == MIXERCONTROL_CT_CLASS_NUMBER;
}

// "value" fills all channels, and "values" then replaces them one by one and must give exactly
// count numbers. For two channels, value=5 gives 5 and 5, while a list of 3 and 7 gives 3 and 7
// and a list of one is refused.
bool ChannelValues(const Values& values, MixControl& control, size_t count, std::wstring* error)
{
    DWORD value = 0;
    if (!Number(values, L"value", 0, &value, error))
        return false;
    control.channels.assign(count, value);
    if (!values.Has(L"values"))
        return true;
    std::vector<std::wstring> list = values.List(L"values");
    if (list.size() != count) {
        *error = L"values gives " + std::to_wstring(list.size()) + L" channels, the control has " +
                 std::to_wstring(count);
        return false;
    }
    for (size_t i = 0; i < count; ++i)
        if (!ParseDword(list[i], &control.channels[i])) {
            *error = L"values are no numbers";
            return false;
        }
    return true;
}

bool LoadControlStatement(MixDevice& device, const std::wstring& lineWord, const Values& values,
                          std::wstring* error)
{
    DWORD lineId = 0;
    // The line must have been loaded before its controls, as it is looked up by id in the device
    // built so far.
    MixLine* line = ParseDword(lineWord, &lineId) ? device.FindLine(lineId) : nullptr;
    if (!line) {
        *error = L"no line with id '" + lineWord + L"'";
        return false;
    }
    MixControl control;
    DWORD uniform = 0;
    // The order matters, since && runs from left to right: the default of winmm needs the type
    // already read, and that of bytype needs the winmm type. With device.controls at 2, the
    // default id is 0x1002.
    if (!Number(values, L"id", 0x1000 + device.controls, &control.id, error) ||
        !Number(values, L"type", 0, &control.type, error) || !Number(values, L"max", 0, &control.maximum, error) ||
        !Number(values, L"extra", 0, &control.extra, error) || !Number(values, L"flags", 0, &control.flags, error) ||
        !WinmmType(values, L"winmm", DefaultWinmmType(control.type), &control.winmmType, error) ||
        !WinmmType(values, L"bytype", control.winmmType, &control.byType, error) ||
        !Number(values, L"min", 0, &control.minimum, error) ||
        !Number(values, L"items", 0, &control.reportedItems, error))
        return false;
    if (control.reportedItems && !control.IsSelector()) {
        *error = L"items belongs to a selector";
        return false;
    }
    // An on/off kind of control has one value for all channels unless the scenario says uniform=0.
    const bool boolean = (control.winmmType & MIXERCONTROL_CT_UNITS_MASK) == MIXERCONTROL_CT_UNITS_BOOLEAN;
    if (!Number(values, L"uniform", boolean ? 1 : 0, &uniform, error) ||
        !Number(values, L"steps", HasSteps(control.winmmType) ? control.maximum - control.minimum : 0, &control.steps,
                error))
        return false;
    control.uniform = uniform != 0;
    // A uniform control stores a single value, whatever the number of channels of its line.
    if (!ChannelValues(values, control, control.uniform ? 1 : line->channels, error))
        return false;
    // Ids must differ across the device, because the calls by control id search all its lines and
    // take the first match.
    if (device.FindControl(control.id)) {
        *error = L"control id " + std::to_wstring(control.id) + L" exists already";
        return false;
    }
    // DestinationOf cannot return NULL here, since the line with this id was found above. When its
    // destination's own line has another id, the line is a source.
    if (control.IsSelector() && device.DestinationOf(lineId)->line.id != lineId) {
        *error = L"a selector belongs to a destination line";
        return false;
    }
    control.name = values.Text(L"name", L"Control " + std::to_wstring(control.id));
    // Added after the last check, so a refused statement adds no control and does not advance the
    // counter that makes default ids.
    line->controls.push_back(control);
    ++device.controls;
    return true;
}

bool LoadWaveStatement(MixerModel& model, bool output, const MixDevice& device, const Values& values)
{
    std::vector<WaveDevice>& list = output ? model.waveOuts : model.waveIns;
    // The device's index is its distance from the first element, so device must be a reference
    // into model.devices and not a copy. The third mixer gives 2.
    list.push_back(WaveDevice{values.Text(L"name", device.name), static_cast<int>(&device - &model.devices[0])});
    return true;
}

} // namespace

// ---- The shared model ----

DWORD MixControl::Value() const
{
    // Channels at 10 and 30 read as 30; a control without channels reads as 0.
    DWORD loudest = 0;
    for (DWORD value : channels)
        if (value > loudest)
            loudest = value;
    return loudest;
}

void MixControl::SetAll(DWORD value)
{
    for (DWORD& channel : channels)
        channel = value;
}

bool MixControl::IsSelector() const
{
    return winmmType == MIXERCONTROL_CONTROLTYPE_MUX || winmmType == MIXERCONTROL_CONTROLTYPE_MIXER;
}

// Takes the library's destination number. Numbers past the end and gaps left by the scenario both
// give NULL.
MixDestination* MixDevice::Destination(size_t number)
{
    return number < destinations.size() && destinations[number].present ? &destinations[number] : nullptr;
}

// Closes the gaps: with destinations 0 and 3 present, number 3 is at position 1 here. A position
// in this list must not be passed to Destination(), which counts the gaps. The pointers go stale
// when the vector of destinations grows.
std::vector<MixDestination*> MixDevice::WinmmDestinations()
{
    std::vector<MixDestination*> present;
    for (MixDestination& destination : destinations)
        if (destination.present)
            present.push_back(&destination);
    return present;
}

// The id may be that of the destination's own line or of one of its sources; both lead to the same
// destination.
MixDestination* MixDevice::DestinationOf(DWORD lineId)
{
    for (MixDestination* destination : WinmmDestinations()) {
        if (destination->line.id == lineId)
            return destination;
        for (MixLine& source : destination->sources)
            if (source.id == lineId)
                return destination;
    }
    return nullptr;
}

MixLine* MixDevice::FindLine(DWORD id)
{
    MixDestination* destination = DestinationOf(id);
    if (!destination)
        return nullptr;
    if (destination->line.id == id)
        return &destination->line;
    for (MixLine& source : destination->sources)
        if (source.id == id)
            return &source;
    return nullptr;
}

// Searches each destination's own line first and then its sources. The owner pointer may be NULL,
// and it is not written when the control is missing.
MixControl* MixDevice::FindControl(DWORD id, MixLine** owner)
{
    // The return type is spelled out because the lambda returns both a MixControl pointer and
    // nullptr, from which it could not be deduced.
    auto search = [&](MixLine& line) -> MixControl* {
        for (MixControl& control : line.controls)
            if (control.id == id) {
                if (owner)
                    *owner = &line;
                return &control;
            }
        return nullptr;
    };
    for (MixDestination* destination : WinmmDestinations()) {
        if (MixControl* found = search(destination->line))
            return found;
        for (MixLine& source : destination->sources)
            if (MixControl* found = search(source))
                return found;
    }
    return nullptr;
}

MixerModel& MixerModel::Get()
{
    static MixerModel model;
    return model;
}

// Compares the word from the scenario's "mixer" statement, case included, and not the name that
// the library reports.
MixDevice* MixerModel::FindDevice(const std::wstring& key)
{
    for (MixDevice& device : devices)
        if (device.key == key)
            return &device;
    return nullptr;
}

// Negative numbers are turned down along with those past the end, so the kAny of a handle without
// a device gives NULL.
MixDevice* MixerModel::Device(int index)
{
    return index >= 0 && index < static_cast<int>(devices.size()) ? &devices[static_cast<size_t>(index)] : nullptr;
}

bool IsMixerStatement(const std::wstring& statement)
{
    return statement == L"mixer" || statement == L"mixerdest" || statement == L"mixersource" ||
           statement == L"mixerctrl" || statement == L"waveout" || statement == L"wavein";
}

bool LoadMixerStatement(const std::vector<std::wstring>& words, std::wstring* error)
{
    MixerModel& model = MixerModel::Get();
    const std::wstring statement = Lower(words[0]);
    const bool wave = statement == L"waveout" || statement == L"wavein";
    Values values;
    // The number of words ahead of the key=value pairs: the statement and the mixer's key, and for
    // the others also words[2], a destination or a line id.
    if (!ParseValues(words, statement == L"mixer" || wave ? 2 : 3, &values, error))
        return false;
    if (statement == L"mixer") {
        DWORD fullNames = 0;
        if (!CheckKeys(values, L"name fullnames", error) || !Number(values, L"fullnames", 0, &fullNames, error))
            return false;
        if (model.FindDevice(words[1])) {
            *error = L"mixer '" + words[1] + L"' exists already";
            return false;
        }
        MixDevice device;
        device.key = words[1];
        device.name = values.Text(L"name", words[1]);
        device.fullNames = fullNames != 0;
        // Growing the vector can move the devices, so a pointer from FindDevice must not be kept
        // from one statement to the next.
        model.devices.push_back(device);
        return true;
    }
    // The other statements attach to a mixer, so its "mixer" statement has to come first.
    MixDevice* device = model.FindDevice(words[1]);
    if (!device) {
        *error = L"no mixer '" + words[1] + L"'";
        return false;
    }
    if (wave)
        return CheckKeys(values, L"name", error) && LoadWaveStatement(model, statement == L"waveout", *device, values);
    if (statement == L"mixerctrl")
        return CheckKeys(values, L"name id type max value extra flags winmm bytype min steps uniform values items", error) &&
               LoadControlStatement(*device, words[2], values, error);
    int destination = 0;
    bool source = statement == L"mixersource";
    // The keys are checked before the destination is read and the line is built, and the first
    // failure sets the error. "selected" is allowed for sources alone.
    return CheckKeys(values,
                     source ? L"name id tag type selected component channels" : L"name id tag type component channels",
                     error) &&
           DestinationNumber(Lower(words[2]), &destination, error) &&
           LoadLineStatement(*device, source, destination, values, error);
}

BOOL InjectCallFailure(const wchar_t* target, int number, DWORD code, int count, int subject)
{
    return Guarded(FALSE, [&] {
        // A number of 0 is what EntryNumber gives for an unknown name, so a misspelt entry point
        // answers FALSE instead of adding a fault.
        if (!number || count == 0)
            return FALSE;
        ModelLock lock;
        Model::Get().faults.push_back(
            Fault{target, number, SIM_FAULT_RESULT, static_cast<HRESULT>(code), count < 0 ? -1 : count, subject});
        return TRUE;
    });
}

// Counts from the log, so calls that ended in a fault or an error count too. kMixAny takes in all
// calls logged under the target's name, while 0, an unknown entry point, counts as none.
int CountCalls(const wchar_t* target, int number)
{
    return Guarded(0, [&] {
        if (!number)
            return 0;
        ModelLock lock;
        return Model::Get().log.Count([&](const CallLog::Entry& logged) {
            return logged.name == target && (number == kMixAny || logged.slot == number);
        });
    });
}

// Empties the devices but keeps the open handles, so a program that holds one can go on with it
// after it selects a device again. The function takes no model lock itself.
void ResetMixers()
{
    MixerModel& model = MixerModel::Get();
    model.devices.clear();
    model.waveOuts.clear();
    model.waveIns.clear();
    // A blank handle forgets its indexes, which pointed into the devices just cleared and which
    // CurrentLine would use unchecked.
    for (auto& entry : model.handles)
        entry.second = MixHandle();
    for (auto& entry : model.winmmHandles)
        entry.second.device = kMixAny;
    model.notifierThread = 0;
    InterlockedExchange(&g_loadable, TRUE);
}

} // namespace sim

using namespace sim;

// ---- Exports for sndctlu.dll ----

extern "C" DWORD __cdecl SimMixerCall(int number, const DWORD* arguments)
{
    return Guarded(static_cast<DWORD>(MIXSIM_BAD_ARGUMENT), [&]() -> DWORD {
        // A call with an unknown number or without arguments is turned away before it reaches the
        // log.
        if (!MixerEntryName(number) || !arguments)
            return MIXSIM_BAD_ARGUMENT;
        CallInProgress inProgress;
        Model& model = Model::Get();
        ModelLock lock;
        EntryBehaviour behaviour = BehaviourOf(number);
        // Logged before the handle is checked, so calls with a bad handle show up in the log as
        // well.
        BegunCall begun = model.BeginCall(CallKind::MixerLibrary, model.log, kLogName, number,
                                          CallText(behaviour, arguments), Widen(MixerEntryName(number)));
        size_t entry = begun.entry;
        MixerModel& mixers = MixerModel::Get();
        MixCall call{arguments, nullptr};
        DWORD result;
        if (begun.switched) {
            // "Initialize" that fails gives no handle.
            if (number == MIXER_ENTRY_Initialize && call.Pointer<DWORD>(0))
                *call.Pointer<DWORD>(0) = 0;
            result = static_cast<DWORD>(begun.result);
        } else if (number != MIXER_ENTRY_Initialize && !mixers.handles.count(arguments[0])) {
            // A second "UnInitialize" of the same handle ends here, since the first has removed
            // it.
            result = MIXSIM_BAD_HANDLE;
        } else {
            // The handle is known to exist at this point, so the [] operator finds it and does not
            // insert a new one.
            if (number != MIXER_ENTRY_Initialize)
                call.handle = &mixers.handles[arguments[0]];
            Fault fault;
            // Worked out before the call runs, because running it moves the position from which
            // the "next" subjects are derived.
            int subject = behaviour.subject ? behaviour.subject(call) : kAny;
            // A fault that matches takes the place of the call: the entry point does not run, so
            // no control, selection or position changes.
            result = model.TakeFault(kLogName, number, subject, &fault) ? static_cast<DWORD>(fault.hr)
                                                                         : behaviour.run(call);
        }
        model.log.SetResult(entry, static_cast<HRESULT>(result));
        return result;
    });
}

extern "C" BOOL __cdecl SimMixerLoadable(void)
{
    return Guarded(FALSE, [] {
        ModelLock lock;
        return LoadCounted(L"sndctlu.dll", g_loadable != FALSE) ? TRUE : FALSE;
    });
}

// ---- Control functions of sim/MixerSim.h ----

namespace {

// The number of the entry point named entry; 0 for none.
int EntryNumber(const wchar_t* entry)
{
    // Counting starts at 1, which leaves 0 free to mean "none". A NULL entry ends the loop at once
    // and gives 0.
    for (int number = 1; entry && number <= kMixerEntryCount; ++number)
        if (Widen(MixerEntryName(number)) == entry)
            return number;
    return 0;
}

// Runs f on the control of the mixer device (and the device's index) under the model
// lock; FALSE when either is missing.
template <class F>
BOOL WithControl(const wchar_t* mixer, DWORD controlId, F f)
{
    // f runs while the lock is held, so the control cannot change or go away under it. The return
    // value tells whether f ran.
    return Guarded(FALSE, [&] {
        ModelLock lock;
        MixerModel& model = MixerModel::Get();
        MixDevice* device = mixer ? model.FindDevice(mixer) : nullptr;
        MixControl* control = device ? device->FindControl(controlId) : nullptr;
        if (!control)
            return FALSE;
        // The distance from the first device is the index that the notifications expect.
        f(*control, static_cast<int>(device - &model.devices[0]));
        return TRUE;
    });
}

} // namespace

extern "C" void __cdecl MixSimSetLoadable(BOOL loadable)
{
    InterlockedExchange(&g_loadable, loadable ? TRUE : FALSE);
}

// "Initialize" adds a handle and "UnInitialize" removes it, so a number above zero after a program
// has closed its mixers shows handles left open. ResetMixers does not lower it.
extern "C" LONG __cdecl MixSimLiveHandles(void)
{
    ModelLock lock;
    return static_cast<LONG>(MixerModel::Get().handles.size());
}

extern "C" BOOL __cdecl MixSimInjectFailure(const wchar_t* entry, DWORD code, int count, int subject)
{
    return InjectCallFailure(kLogName, EntryNumber(entry), code, count, subject);
}

// NULL counts the calls of all entry points, while an unknown name gives 0.
extern "C" int __cdecl MixSimCallCount(const wchar_t* entry)
{
    return CountCalls(kLogName, entry ? EntryNumber(entry) : kAny);
}

extern "C" BOOL __cdecl MixSimGetControl(const wchar_t* mixer, DWORD controlId, DWORD* value)
{
    return value && WithControl(mixer, controlId, [&](MixControl& control, int) { *value = control.Value(); });
}

// Changes the control and notifies as WriteControl does, but without an entry in the call log, so
// a test can play a change from outside the program.
extern "C" BOOL __cdecl MixSimSetControl(const wchar_t* mixer, DWORD controlId, DWORD value)
{
    return WithControl(mixer, controlId, [&](MixControl& control, int device) {
        control.SetAll(value);
        NotifyControlChange(device, control.id);
    });
}

// Returns the control's full number of channels even when fewer fit: with count 1 and two
// channels, one value is written and 2 returned. Values may be NULL to ask for the number alone. A
// missing mixer or control gives 0.
extern "C" int __cdecl MixSimGetChannels(const wchar_t* mixer, DWORD controlId, DWORD* values, int count)
{
    int channels = 0;
    WithControl(mixer, controlId, [&](MixControl& control, int) {
        channels = static_cast<int>(control.channels.size());
        for (int i = 0; values && i < count && i < channels; ++i)
            values[i] = control.channels[static_cast<size_t>(i)];
    });
    return channels;
}

// The line is a source of the recording destination, found by name as in GetSelectByName. A
// missing mixer, line or pointer gives FALSE and writes nothing.
extern "C" BOOL __cdecl MixSimIsSelected(const wchar_t* mixer, const wchar_t* line, BOOL* selected)
{
    return Guarded(FALSE, [&] {
        ModelLock lock;
        MixDevice* device = mixer ? MixerModel::Get().FindDevice(mixer) : nullptr;
        MixLine* found = device && line ? FindRecordingSource(*device, line) : nullptr;
        if (!found || !selected)
            return FALSE;
        *selected = found->selected ? TRUE : FALSE;
        return TRUE;
    });
}
