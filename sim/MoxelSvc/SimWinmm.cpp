// The winmm view of the mixer model (sim/WinmmSim.h): winmm's mixer and wave-device
// functions over the mixer and wave devices of SimMixer.h, run under the model's lock with
// its call log and faults, and the change notifications that the server thread posts.
#include <windows.h>
#include <mmsystem.h>

#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "sim/MoxelSvc/SimMixer.h"
#include "sim/MoxelSvc/SimModel.h"
#include "sim/MoxelSvc/SimThread.h"
#include "sim/WinmmSim.h"

namespace sim {
namespace {

// The name of the view's calls in the call log and among the faults.
const wchar_t kWinmm[] = L"winmm";

// The functions by number, from 1 in the order of the table.
enum WinmmFunction : int {
    // Zero stands for no function, so the list's first entry gets 1. Both this enum and the names
    // in FunctionName() are generated from WINMM_API_FUNCTIONS, which keeps number and name in
    // step when the list changes.
    kNoFunction,
#define WINMM_FUNCTION_NUMBER(result, name, parameters) WINMM_##name,
    WINMM_API_FUNCTIONS(WINMM_FUNCTION_NUMBER)
#undef WINMM_FUNCTION_NUMBER
    kFunctionEnd
};

// Gives null for kNoFunction and for numbers outside the table, so a caller that builds a string
// from the result must pass a real function number, as Call() does.
const wchar_t* FunctionName(int number)
{
    // The empty string fills slot 0, so that names[number] needs no offset: the first function of
    // the list is number 1 and sits at index 1.
    static const wchar_t* const names[] = {
        L"",
#define WINMM_FUNCTION_NAME(result, name, parameters) L## #name,
        WINMM_API_FUNCTIONS(WINMM_FUNCTION_NAME)
#undef WINMM_FUNCTION_NAME
    };
    return number > kNoFunction && number < kFunctionEnd ? names[number] : nullptr;
}

// The reverse of FunctionName(), by a linear, case-sensitive search. A null name ends the loop
// before its first step and gives kNoFunction, the same as an unknown name.
int FunctionNumber(const wchar_t* name)
{
    for (int number = kNoFunction + 1; name && number < kFunctionEnd; ++number)
        if (wcscmp(FunctionName(number), name) == 0)
            return number;
    return kNoFunction;
}

const DWORD kObjectKinds = 0xF0000000;  // the MIXER_OBJECTF_ bits of a flags argument
// The subject of a call that names no device, line or control. Call() casts the subject back to
// int for TakeFault(), which turns this value into kMixAny again.
const DWORD kNoSubject = static_cast<DWORD>(kMixAny);

MixerModel& Mixers()
{
    return MixerModel::Get();
}

// For short pieces of log text: the result with its NUL has to fit into 160 characters. The
// callers here pass a few numbers at a time and join longer texts as std::wstring.
std::wstring Format(const wchar_t* format, ...)
{
    wchar_t text[160];
    va_list args;
    va_start(args, format);
    vswprintf(text, 160, format, args);
    va_end(args);
    return text;
}

// Keeps the low 32 bits only, as unsigned long has 32 bits on Windows. Mixer handles are kept as
// DWORDs and so print whole; a wider pointer value prints its lower half.
std::wstring Hex(uintptr_t value)
{
    return Format(L"0x%08lX", static_cast<unsigned long>(value));
}

// One call of the view: describe(&arguments, &subject) tells what the log and the faults
// see; a fault aimed at it answers in its place, else run() does.
template <class Describe, class Run>
DWORD Call(int function, Describe describe, Run run)
{
    return Guarded(static_cast<DWORD>(MMSYSERR_ERROR), [&]() -> DWORD {
        CallInProgress inProgress;
        Model& model = Model::Get();
        // Held from describe() through run() to SetResult(). Callers resolve devices and lines in
        // describe() and use the pointers in run(), which works only because the model can't
        // change between the two.
        ModelLock lock;
        std::wstring arguments;
        DWORD subject = kNoSubject;
        // Runs before the outcome is known, since both the log entry and the fault lookup need its
        // results. It therefore also runs for calls that a fault will answer, and must cope with
        // null and invalid arguments.
        describe(&arguments, &subject);
        BegunCall begun =
            model.BeginCall(CallKind::Winmm, model.log, kWinmm, function,
                            std::wstring(kWinmm) + L"." + FunctionName(function) + L"(" + arguments + L")",
                            FunctionName(function));
        size_t entry = begun.entry;
        Fault fault;
        // The order matters: a call that BeginCall() has switched takes the result it brought and
        // leaves the faults untouched; next a matching fault is taken; only if there is neither
        // does run() touch the model.
        DWORD result = begun.switched ? static_cast<DWORD>(begun.result)
                       : model.TakeFault(kWinmm, function, static_cast<int>(subject), &fault)
                           ? static_cast<DWORD>(fault.hr)
                           : run();
        // Reached on all three paths, so the log also holds injected results. For the functions
        // that return a count, the logged result is that count.
        model.log.SetResult(entry, static_cast<HRESULT>(result));
        return result;
    });
}

// A name into a winmm field of N characters: cut to N - 1 and NUL-terminated, or, for a
// mixer whose names fill their fields (MixDevice::fullNames), cut to N and without a NUL
// when it is that long.
template <size_t N>
void CopyName(WCHAR (&field)[N], const std::wstring& name, bool full)
{
    // With N = 16 and full set, a name of 16 characters or more fills the field without a NUL,
    // while one of 15 takes the other branch and keeps its NUL. A reader of such a field must stop
    // at N characters.
    if (full && name.size() >= N)
        wmemcpy(field, name.c_str(), N);
    else
        CopyOut(name, field, static_cast<int>(N));
}

// A structure filled whole, then copied as far as the caller's size reaches.
template <class T>
void CopyCaps(const T& caps, void* out, UINT size)
{
    // A size of 0 copies nothing and a short size gives a cut structure without an error. With a
    // size beyond sizeof(T), the bytes after the structure stay as the caller left them.
    memcpy(out, &caps, size < sizeof(T) ? size : sizeof(T));
}

// ---- Objects ----

// The mixer device that an object argument names (kind: its MIXER_OBJECTF_ bits).
MMRESULT Resolve(uintptr_t object, DWORD kind, int* device)
{
    // Writes *device only on success. Callers start it at kMixAny and rely on that value staying
    // after an error, as it then becomes the subject of the call.
    MixerModel& model = Mixers();
    // MIXER_OBJECTF_MIXER is 0, so a flags argument without object bits lands in the first case
    // and its object is taken as a device number.
    switch (kind) {
    case MIXER_OBJECTF_MIXER:
        if (object >= model.devices.size())
            return MMSYSERR_BADDEVICEID;
        *device = static_cast<int>(object);
        return MMSYSERR_NOERROR;
    case MIXER_OBJECTF_HMIXER: {
        // The handle table is keyed by 32-bit numbers, the form in which mixerOpen() hands them
        // out, hence the cut from pointer size.
        auto it = model.winmmHandles.find(static_cast<DWORD>(object));
        if (it == model.winmmHandles.end())
            return MMSYSERR_INVALHANDLE;
        // The handle is still open but no longer stands for a device. This differs from an unknown
        // handle: mixerClose() still finds the entry and can erase it.
        if (it->second.device == kMixAny)
            return MMSYSERR_NODRIVER;
        *device = it->second.device;
        return MMSYSERR_NOERROR;
    }
    case MIXER_OBJECTF_WAVEOUT:
    case MIXER_OBJECTF_WAVEIN: {
        // A wave device number is an index into its own direction's list, and the entry names the
        // mixer it belongs to. Wave-out 2 can thus resolve to mixer 0.
        const std::vector<WaveDevice>& waves = kind == MIXER_OBJECTF_WAVEOUT ? model.waveOuts : model.waveIns;
        if (object >= waves.size())
            return MMSYSERR_BADDEVICEID;
        *device = waves[object].mixer;
        return MMSYSERR_NOERROR;
    }
    // Object kinds that winmm defines but the model has no devices for. They answer differently
    // from the undefined bit patterns that reach the default case.
    case MIXER_OBJECTF_HWAVEOUT:
    case MIXER_OBJECTF_HWAVEIN:
    case MIXER_OBJECTF_MIDIOUT:
    case MIXER_OBJECTF_HMIDIOUT:
    case MIXER_OBJECTF_MIDIIN:
    case MIXER_OBJECTF_HMIDIIN:
    case MIXER_OBJECTF_AUX:
        return MMSYSERR_NOTSUPPORTED;
    default:
        return MMSYSERR_INVALFLAG;
    }
}

// The object argument and the query of a line or control call, with winmm's flag check:
// bits beyond the object kind and the query mask make the call MMSYSERR_INVALFLAG.
struct Target {
    // MMSYSERR_NOERROR is 0, so callers test this as a truth value. The device may be used only
    // when it is 0.
    MMRESULT result;
    MixDevice* device;
    // The mixer device's number, also when the object was a wave device or a handle; kMixAny as
    // long as nothing was resolved.
    int index;
};

Target ResolveTarget(HMIXEROBJ object, DWORD flags, DWORD queryMask)
{
    Target target{MMSYSERR_INVALFLAG, nullptr, kMixAny};
    // With a query mask of 0xF, flags of 0x80000002 pass, while 0x80000010 leaves bit 0x10 over
    // and is refused. The check comes before Resolve(), so bad flags win over a bad object.
    if (flags & ~(kObjectKinds | queryMask))
        return target;
    target.result = Resolve(reinterpret_cast<uintptr_t>(object), flags & kObjectKinds, &target.index);
    if (target.result == MMSYSERR_NOERROR)
        target.device = Mixers().Device(target.index);
    return target;
}

// ---- Lines ----

// Where a line stands in winmm's numbering.
struct LinePlace {
    // Points into the device, not to a copy, so it holds only while the model lock is held and the
    // lines stay put. Null means that no line matched.
    MixLine* line = nullptr;
    // An index into the list that WinmmDestinations() gives. For a source line it is the
    // destination that the source belongs to.
    DWORD destination = 0;
    DWORD source = 0;
    bool isSource = false;
};

// The line that a MIXER_GETLINEINFOF_ query of the filled-in fields asks for.
LinePlace FindLinePlace(MixDevice& device, const MIXERLINEW& asked, DWORD query)
{
    // The list is local, but its pointers lead to destinations in the device, so the line pointers
    // put into the place outlive it.
    std::vector<MixDestination*> destinations = device.WinmmDestinations();
    LinePlace place;
    // Tries the destination lines first, then the sources destination by destination, and stops at
    // the first match. When several lines share a component type, a destination therefore wins
    // over a source, and a lower number over a higher one.
    auto each = [&](auto match) {
        for (DWORD d = 0; d < destinations.size(); ++d)
            if (match(destinations[d]->line)) {
                place = LinePlace{&destinations[d]->line, d, 0, false};
                return;
            }
        for (DWORD d = 0; d < destinations.size(); ++d)
            for (DWORD s = 0; s < destinations[d]->sources.size(); ++s)
                if (match(destinations[d]->sources[s])) {
                    place = LinePlace{&destinations[d]->sources[s], d, s, true};
                    return;
                }
    };
    // An index out of range, or a query without a case here, leaves place.line null.
    // mixerGetLineInfoW() sorts out the unsupported queries first and reports the rest as
    // MIXERR_INVALLINE.
    switch (query) {
    case MIXER_GETLINEINFOF_DESTINATION:
        if (asked.dwDestination < destinations.size())
            place = LinePlace{&destinations[asked.dwDestination]->line, asked.dwDestination, 0, false};
        break;
    case MIXER_GETLINEINFOF_SOURCE:
        if (asked.dwDestination < destinations.size() &&
            asked.dwSource < destinations[asked.dwDestination]->sources.size())
            place = LinePlace{&destinations[asked.dwDestination]->sources[asked.dwSource], asked.dwDestination,
                              asked.dwSource, true};
        break;
    case MIXER_GETLINEINFOF_LINEID:
        each([&](const MixLine& line) { return line.id == asked.dwLineID; });
        break;
    case MIXER_GETLINEINFOF_COMPONENTTYPE:
        each([&](const MixLine& line) { return line.component == asked.dwComponentType; });
        break;
    }
    return place;
}

// The destination has to be the one that place.destination counts, as its sources give the
// connection count. The record is built aside and assigned whole, so what the caller had in the
// other fields is replaced by zeros.
void FillLine(const MixDevice& device, const LinePlace& place, const MixDestination& destination, MIXERLINEW* out)
{
    const MixLine& line = *place.line;
    MIXERLINEW filled{};
    filled.cbStruct = sizeof(MIXERLINEW);
    filled.dwDestination = place.destination;
    filled.dwSource = place.source;
    filled.dwLineID = line.id;
    filled.fdwLine = MIXERLINE_LINEF_ACTIVE | (place.isSource ? MIXERLINE_LINEF_SOURCE : 0);
    filled.dwComponentType = line.component;
    filled.cChannels = line.channels;
    // Only a destination has connections: one with three sources reports 3, and each of those
    // sources reports 0.
    filled.cConnections = place.isSource ? 0 : static_cast<DWORD>(destination.sources.size());
    filled.cControls = static_cast<DWORD>(line.controls.size());
    CopyName(filled.szShortName, line.name, device.fullNames);
    CopyName(filled.szName, line.name, device.fullNames);
    filled.Target.dwType = MIXERLINE_TARGETTYPE_UNDEFINED;
    CopyName(filled.Target.szPname, device.name, device.fullNames);
    *out = filled;
}

// Shows just the fields that the query reads, as the others may hold anything the caller left
// there. Target type queries and undefined ones print the query number.
std::wstring LineQueryText(const MIXERLINEW* asked, DWORD query)
{
    if (!asked)
        return L"(null)";
    switch (query) {
    case MIXER_GETLINEINFOF_DESTINATION:
        return Format(L"destination=%lu", static_cast<unsigned long>(asked->dwDestination));
    case MIXER_GETLINEINFOF_SOURCE:
        return Format(L"destination=%lu,source=%lu", static_cast<unsigned long>(asked->dwDestination),
                      static_cast<unsigned long>(asked->dwSource));
    case MIXER_GETLINEINFOF_LINEID:
        return L"line=" + Hex(asked->dwLineID);
    case MIXER_GETLINEINFOF_COMPONENTTYPE:
        return L"component=" + Hex(asked->dwComponentType);
    default:
        return L"query=" + Hex(query);
    }
}

// ---- Controls ----

DWORD ItemCount(const MixControl& control, MixDevice& device, const MixLine& line)
{
    // A selector chooses among the sources of the destination its line belongs to, so the item
    // count follows from the device and isn't stored in the control. Controls of other kinds have
    // 0 items.
    return control.IsSelector() ? static_cast<DWORD>(device.DestinationOf(line.id)->sources.size()) : 0;
}

// The control's record as winmm reports it: with the number of items the driver claims.
void FillControl(const MixControl& control, MixDevice& device, const MixLine& line, MIXERCONTROLW* out)
{
    // A nonzero reportedItems replaces the count in this record only. CheckDetails() goes by
    // ItemCount(): a selector that claims 8 items over 3 sources still takes only cMultipleItems =
    // 3 in a details call.
    const DWORD items = control.reportedItems ? control.reportedItems : ItemCount(control, device, line);
    MIXERCONTROLW filled{};
    filled.cbStruct = sizeof(MIXERCONTROLW);
    filled.dwControlID = control.id;
    filled.dwControlType = control.winmmType;
    filled.fdwControl = (control.uniform ? MIXERCONTROL_CONTROLF_UNIFORM : 0) |
                        (control.IsSelector() ? MIXERCONTROL_CONTROLF_MULTIPLE : 0);
    filled.cMultipleItems = items;
    CopyName(filled.szShortName, control.name, device.fullNames);
    CopyName(filled.szName, control.name, device.fullNames);
    // Goes by the units part of the type, so it covers the whole family of on/off controls. Their
    // bounds are 0 and 1 whatever minimum and maximum the control holds.
    bool boolean = (control.winmmType & MIXERCONTROL_CT_UNITS_MASK) == MIXERCONTROL_CT_UNITS_BOOLEAN;
    filled.Bounds.dwMinimum = boolean ? 0 : control.minimum;
    filled.Bounds.dwMaximum = boolean ? 1 : control.maximum;
    filled.Metrics.cSteps = control.steps;
    *out = filled;
}

// The entry `index` of an array whose entries are `size` bytes apart.
template <class T>
T* Entry(void* array, DWORD size, DWORD index)
{
    // Steps by the caller's entry size, which may exceed sizeof(T): with a size of 24, entry 3
    // starts at byte 72. The callers have checked that the size isn't smaller than T. Widening
    // before the product keeps it from wrapping at 32 bits in a 64-bit build.
    return reinterpret_cast<T*>(static_cast<BYTE*>(array) + static_cast<size_t>(size) * index);
}

// Expects a structure whose sizes and array pointer mixerGetLineControlsW() has checked. A query
// by ID finds the line through the control; the two others begin with the line ID in the
// structure.
MMRESULT GetLineControls(MixDevice& device, MIXERLINECONTROLSW& asked, DWORD query)
{
    MixLine* line = nullptr;
    if (query == MIXER_GETLINECONTROLSF_ONEBYID) {
        MixControl* control = device.FindControl(asked.dwControlID, &line);
        if (!control)
            return MIXERR_INVALCONTROL;
        // The caller's dwLineID is ignored on the way in and replaced with the line that owns the
        // control.
        asked.dwLineID = line->id;
        FillControl(*control, device, *line, asked.pamxctrl);
        return MMSYSERR_NOERROR;
    }
    line = device.FindLine(asked.dwLineID);
    if (!line)
        return MIXERR_INVALLINE;
    // Compares byType, not the winmmType that FillControl() reports. The first match on the line
    // is the one returned.
    if (query == MIXER_GETLINECONTROLSF_ONEBYTYPE) {
        for (const MixControl& control : line->controls)
            if (control.byType == asked.dwControlType) {
                FillControl(control, device, *line, asked.pamxctrl);
                return MMSYSERR_NOERROR;
            }
        return MIXERR_INVALCONTROL;
    }
    // Whatever is left is the query for all controls. The count must match exactly: for a line of
    // three, 2 and 4 both fail and nothing is written. A line without controls fails for every
    // count, 0 included.
    if (asked.cControls == 0 || asked.cControls != line->controls.size())
        return MMSYSERR_INVALPARAM;
    for (DWORD i = 0; i < asked.cControls; ++i)
        FillControl(line->controls[i], device, *line, Entry<MIXERCONTROLW>(asked.pamxctrl, asked.cbmxctrl, i));
    return MMSYSERR_NOERROR;
}

// The control a MIXERCONTROLDETAILS names and the shape of its values, after winmm's
// checks of the structure against it.
struct Details {
    // Both pointers lead into the device and are valid only under the lock of the call that filled
    // them.
    MixControl* control = nullptr;
    MixDestination* destination = nullptr;
    DWORD items = 0;  // selectors: the number of items; otherwise 0
    // The number of values in the caller's array: channels times items for a selector, otherwise
    // one per channel.
    DWORD entries = 0;
};

// Shared by reads, writes and the log text. The order of the checks decides the error: a structure
// that is too small comes before an unknown control, and that before a shape that doesn't fit.
// Until it returns MMSYSERR_NOERROR, *details may be only partly filled.
MMRESULT CheckDetails(MixDevice& device, const MIXERCONTROLDETAILS* asked, bool listText, Details* details)
{
    if (!asked || asked->cbStruct < sizeof(MIXERCONTROLDETAILS))
        return MMSYSERR_INVALPARAM;
    MixLine* line = nullptr;
    details->control = device.FindControl(asked->dwControlID, &line);
    if (!details->control)
        return MIXERR_INVALCONTROL;
    const MixControl& control = *details->control;
    details->destination = device.DestinationOf(line->id);
    details->items = ItemCount(control, device, *line);
    // One channel stands for all and fits any control. Otherwise the count must be the line's own,
    // and the control not uniform: on a stereo line a volume control that isn't uniform takes 1 or
    // 2, a uniform one only 1.
    bool channelsFit = asked->cChannels == 1 || (!control.uniform && asked->cChannels == line->channels);
    // For controls that aren't selectors, cMultipleItems isn't looked at. Item names exist only
    // for selectors, so asking any other control for them is an error.
    if (!channelsFit || (control.IsSelector() && asked->cMultipleItems != details->items) ||
        (listText && !control.IsSelector()))
        return MMSYSERR_INVALPARAM;
    // The lower limit for cbDetails, not the exact size. Entry() steps by what the caller gave, so
    // larger entries work too.
    DWORD entrySize = listText ? sizeof(MIXERCONTROLDETAILS_LISTTEXTW) : sizeof(MIXERCONTROLDETAILS_UNSIGNED);
    if (asked->cbDetails < entrySize || !asked->paDetails)
        return MMSYSERR_INVALPARAM;
    // A selector with 4 items takes 4 values for one channel and 8 for two, with the items of the
    // first channel in front.
    details->entries = asked->cChannels * (control.IsSelector() ? details->items : 1);
    return MMSYSERR_NOERROR;
}

// Fills the caller's array from the model, one entry at a time. Nothing is written unless
// CheckDetails() has passed the whole structure.
MMRESULT GetDetails(MixDevice& device, const MIXERCONTROLDETAILS* asked, DWORD query)
{
    Details details;
    if (MMRESULT result = CheckDetails(device, asked, query == MIXER_GETCONTROLDETAILSF_LISTTEXT, &details))
        return result;
    const MixControl& control = *details.control;
    for (DWORD i = 0; i < details.entries; ++i) {
        if (query == MIXER_GETCONTROLDETAILSF_LISTTEXT) {
            // Maps the running index to an item: with 4 items and 2 channels, entry 5 is item 1 of
            // the second channel. A selector with no items has no entries, so the loop body and
            // its division by zero aren't reached.
            const MixLine& source = details.destination->sources[i % details.items];
            auto* text = Entry<MIXERCONTROLDETAILS_LISTTEXTW>(asked->paDetails, asked->cbDetails, i);
            *text = MIXERCONTROLDETAILS_LISTTEXTW{};
            text->dwParam1 = source.id;
            text->dwParam2 = source.component;
            CopyName(text->szName, source.name, device.fullNames);
            continue;
        }
        // A selector's state belongs to the source and not to a channel, so each channel repeats
        // the same flags. For other controls one channel asks for the combined Value(), while a
        // full set reads channels[i] and relies on the control having an entry for each channel of
        // its line.
        DWORD value = control.IsSelector() ? (details.destination->sources[i % details.items].selected ? 1 : 0)
                      : asked->cChannels == 1 ? control.Value()
                                              : control.channels[i];
        Entry<MIXERCONTROLDETAILS_UNSIGNED>(asked->paDetails, asked->cbDetails, i)->dwValue = value;
    }
    return MMSYSERR_NOERROR;
}

MMRESULT SetDetails(MixDevice& device, int index, const MIXERCONTROLDETAILS* asked)
{
    Details details;
    // A write carries plain values, never item names, so the entry size is checked against the
    // unsigned form.
    if (MMRESULT result = CheckDetails(device, asked, false, &details))
        return result;
    MixControl& control = *details.control;
    auto value = [&](DWORD i) { return Entry<MIXERCONTROLDETAILS_UNSIGNED>(asked->paDetails, asked->cbDetails, i)->dwValue; };
    // A single value goes to all channels; a full set goes to them one by one. The notification
    // follows even when the new value equals the old one.
    if (!control.IsSelector()) {
        if (asked->cChannels == 1)
            control.SetAll(value(0));
        else
            for (DWORD c = 0; c < asked->cChannels; ++c)
                control.channels[c] = value(c);
        NotifyControlChange(index, control.id);
        return MMSYSERR_NOERROR;
    }
    std::vector<MixLine>& sources = details.destination->sources;
    // This type lets any number of sources be on, none included, so each flag is taken over by
    // itself. The other selectors, handled below, keep exactly one.
    if (control.winmmType == MIXERCONTROL_CONTROLTYPE_MIXER) {
        for (DWORD i = 0; i < details.items; ++i)
            sources[i].selected = value(i) != 0;
    } else {
        // The item count serves as the mark for nothing chosen, as valid items end one below it.
        DWORD chosen = details.items;
        // The first nonzero value is taken, but a source not yet selected displaces one that is.
        // With item 0 selected, values 1,1,0 switch to item 1, so a caller may set the new flag
        // without clearing the old. Values 0,1,1 stay with item 1, as it wasn't selected before.
        // Only the first channel's values are read.
        for (DWORD i = 0; i < details.items; ++i)
            if (value(i) && (chosen == details.items || (!sources[i].selected && sources[chosen].selected)))
                chosen = i;
        // All values were zero, or there are no items. The selection is still as it was, since the
        // flags are written only after this test.
        if (chosen == details.items)
            return MIXERR_INVALVALUE;
        for (DWORD i = 0; i < details.items; ++i)
            sources[i].selected = i == chosen;
    }
    // Comes after the flags are complete, since the selection belongs to the destination and all
    // its selectors show it.
    NotifySelectionChange(index, *details.destination);
    return MMSYSERR_NOERROR;
}

// The arguments of a details call; for a write that passes the checks, also the values
// written.
std::wstring DetailsText(HMIXEROBJ object, const MIXERCONTROLDETAILS* asked, DWORD flags, const Target& target,
                         bool written)
{
    // Runs while the call is being described, before any fault or check has decided it, so it has
    // to accept a null structure and an object that didn't resolve.
    std::wstring text = Hex(reinterpret_cast<uintptr_t>(object)) + L",";
    if (!asked)
        return text + L"(null)," + Hex(flags);
    text += L"control=" + Hex(asked->dwControlID) + Format(L",channels=%lu", static_cast<unsigned long>(asked->cChannels));
    Details details;
    // Repeats the checks of the write itself, so paDetails is read only when its pointer, entry
    // size and count fit. When they don't, the text simply has no values.
    if (written && target.device && CheckDetails(*target.device, asked, false, &details) == MMSYSERR_NOERROR) {
        text += L",values=";
        // The text is made before SetDetails() runs, so it shows what the caller sent, not what
        // the control or the selector made of it.
        for (DWORD i = 0; i < details.entries; ++i)
            text += (i ? L"," : L"") +
                    std::to_wstring(Entry<MIXERCONTROLDETAILS_UNSIGNED>(asked->paDetails, asked->cbDetails, i)->dwValue);
    }
    return text + L"," + Hex(flags);
}

// mixerGetControlDetailsW (write false) and mixerSetControlDetails: the same checks of
// object and flags, then a read or a write.
MMRESULT ControlDetails(int function, HMIXEROBJ object, LPMIXERCONTROLDETAILS details, DWORD flags, bool write)
{
    // ResolveTarget() gets the read mask for both directions, which is right only as long as the
    // two masks are equal.
    static_assert(MIXER_GETCONTROLDETAILSF_QUERYMASK == MIXER_SETCONTROLDETAILSF_QUERYMASK, "one query mask");
    const DWORD query = flags & MIXER_GETCONTROLDETAILSF_QUERYMASK;
    // Filled in by the first lambda and used by the second. Call() runs them in that order under
    // one lock, so target.device is still valid in the second.
    Target target{};
    return Call(
        function,
        [&](std::wstring* text, DWORD* subject) {
            // Must come before DetailsText(), which needs the device to check and print the
            // values.
            target = ResolveTarget(object, flags, MIXER_GETCONTROLDETAILSF_QUERYMASK);
            *text = DetailsText(object, details, flags, target, write);
            // The subject is the control ID, not the device number, and it is set even if no such
            // control exists. A fault can thus be aimed at one control.
            if (details)
                *subject = details->dwControlID;
        },
        [&]() -> DWORD {
            if (target.result)
                return target.result;
            // Reads know two queries, values and list text; anything above is an invalid flag. A
            // null structure gets as far as CheckDetails(), which answers MMSYSERR_INVALPARAM.
            if (!write)
                return query > MIXER_GETCONTROLDETAILSF_LISTTEXT ? static_cast<DWORD>(MMSYSERR_INVALFLAG)
                                                                 : GetDetails(*target.device, details, query);
            if (query == MIXER_SETCONTROLDETAILSF_CUSTOM)
                return MMSYSERR_NOTSUPPORTED;
            return query != MIXER_SETCONTROLDETAILSF_VALUE ? static_cast<DWORD>(MMSYSERR_INVALFLAG)
                                                           : SetDetails(*target.device, target.index, details);
        });
}

// ---- The functions ----

namespace view {

UINT WINAPI mixerGetNumDevs(void)
{
    // The result is a count and not an error code, so the code of an injected fault reaches the
    // caller as the number of devices.
    return Call(WINMM_mixerGetNumDevs, [](std::wstring*, DWORD*) {},
                [] { return static_cast<DWORD>(Mixers().devices.size()); });
}

MMRESULT WINAPI mixerGetDevCapsW(UINT_PTR mixerId, LPMIXERCAPSW caps, UINT size)
{
    // Stays kMixAny if the ID doesn't resolve, and the call is then logged and matched without a
    // particular device.
    int device = kMixAny;
    // The ID may be a device number or an open handle, with no flag to tell which. Device numbers
    // are tried first, so a value below the device count is read as a number even if a handle has
    // the same value.
    auto resolve = [&] {
        return mixerId < Mixers().devices.size() ? Resolve(mixerId, MIXER_OBJECTF_MIXER, &device)
               : Mixers().winmmHandles.count(static_cast<DWORD>(mixerId))
                   ? Resolve(mixerId, MIXER_OBJECTF_HMIXER, &device)
                   : static_cast<MMRESULT>(MMSYSERR_BADDEVICEID);
    };
    MMRESULT resolved = MMSYSERR_NOERROR;
    return Call(
        WINMM_mixerGetDevCapsW,
        [&](std::wstring* text, DWORD* subject) {
            *text = (mixerId < 0x10000 ? std::to_wstring(mixerId) : Hex(mixerId)) + Format(L",%u", size);
            resolved = resolve();
            *subject = static_cast<DWORD>(device);
        },
        [&]() -> DWORD {
            // A bad ID is reported ahead of a null caps pointer.
            if (resolved)
                return resolved;
            if (!caps)
                return MMSYSERR_INVALPARAM;
            MixDevice& mixer = *Mixers().Device(device);
            MIXERCAPSW filled{};
            filled.vDriverVersion = 0x0100;
            CopyName(filled.szPname, mixer.name, mixer.fullNames);
            filled.cDestinations = static_cast<DWORD>(mixer.WinmmDestinations().size());
            // The caller's size decides how much arrives; a short one isn't an error.
            CopyCaps(filled, caps, size);
            return MMSYSERR_NOERROR;
        });
}

// Opens by any object kind that Resolve() accepts: given a wave device or an existing handle, it
// makes a new, independent handle to the same mixer. The instance argument is ignored.
MMRESULT WINAPI mixerOpen(LPHMIXER mixer, UINT id, DWORD_PTR callback, DWORD_PTR, DWORD flags)
{
    int device = kMixAny;
    MMRESULT resolved = MMSYSERR_NOERROR;
    const DWORD callbackKind = flags & CALLBACK_TYPEMASK;
    return Call(
        WINMM_mixerOpen,
        [&](std::wstring* text, DWORD* subject) {
            // No handle comes of a failed open, whatever made it fail.
            if (mixer)
                *mixer = nullptr;
            *text = std::to_wstring(id) + L"," + Hex(callback) + L"," + Hex(flags);
            // Only no callback or a window callback is accepted; other kinds and stray bits fail
            // before the object is looked at, so the subject is then kMixAny.
            resolved = (flags & ~(kObjectKinds | CALLBACK_TYPEMASK)) != 0 ||
                               (callbackKind != CALLBACK_NULL && callbackKind != CALLBACK_WINDOW)
                           ? static_cast<MMRESULT>(MMSYSERR_INVALFLAG)
                           : Resolve(id, flags & kObjectKinds, &device);
            *subject = static_cast<DWORD>(device);
        },
        [&]() -> DWORD {
            if (resolved)
                return resolved;
            HWND window = reinterpret_cast<HWND>(callback);
            // Checked after flags and object, so their errors win. The window is tested only if
            // the flags ask for one; otherwise the callback argument is ignored.
            if (!mixer || (callbackKind == CALLBACK_WINDOW && !IsWindow(window)))
                return MMSYSERR_INVALPARAM;
            MixerModel& model = Mixers();
            // Each open moves on by 0x10 and closing doesn't move it back, so a closed handle's
            // number isn't handed out again by the next open. NotifyControlChange() relies on this
            // when it looks a handle up later.
            DWORD handle = model.nextWinmmHandle;
            model.nextWinmmHandle += 0x10;
            // A null window marks a handle without notifications, which NotifyControlChange()
            // skips.
            model.winmmHandles[handle] = WinmmHandle{device, callbackKind == CALLBACK_WINDOW ? window : nullptr};
            *mixer = reinterpret_cast<HMIXER>(static_cast<uintptr_t>(handle));
            return MMSYSERR_NOERROR;
        });
}

MMRESULT WINAPI mixerClose(HMIXER mixer)
{
    const DWORD handle = static_cast<DWORD>(reinterpret_cast<uintptr_t>(mixer));
    return Call(
        WINMM_mixerClose,
        [&](std::wstring* text, DWORD* subject) {
            *text = Hex(handle);
            // The device is looked up here because the entry is gone once the second lambda has
            // erased it. An unknown handle leaves the subject unset. The erase then returns 0,
            // which becomes MMSYSERR_INVALHANDLE, as does a second close.
            auto it = Mixers().winmmHandles.find(handle);
            if (it != Mixers().winmmHandles.end())
                *subject = static_cast<DWORD>(it->second.device);
        },
        [&]() -> DWORD { return Mixers().winmmHandles.erase(handle) ? MMSYSERR_NOERROR : MMSYSERR_INVALHANDLE; });
}

MMRESULT WINAPI mixerGetID(HMIXEROBJ object, UINT* mixerId, DWORD flags)
{
    Target target{};
    return Call(
        WINMM_mixerGetID,
        [&](std::wstring* text, DWORD* subject) {
            *text = Hex(reinterpret_cast<uintptr_t>(object)) + L"," + Hex(flags);
            // This call has no queries, so the mask is 0 and any bit outside the object kind is an
            // invalid flag.
            target = ResolveTarget(object, flags, 0);
            *subject = static_cast<DWORD>(target.index);
        },
        [&]() -> DWORD {
            if (target.result)
                return target.result;
            if (!mixerId)
                return MMSYSERR_INVALPARAM;
            *mixerId = static_cast<UINT>(target.index);
            return MMSYSERR_NOERROR;
        });
}

MMRESULT WINAPI mixerGetLineInfoW(HMIXEROBJ object, LPMIXERLINEW line, DWORD flags)
{
    const DWORD query = flags & MIXER_GETLINEINFOF_QUERYMASK;
    Target target{};
    // Found while the call is described, so that the line's ID can be the subject of a fault, and
    // used again to fill the answer.
    LinePlace place;
    return Call(
        WINMM_mixerGetLineInfoW,
        [&](std::wstring* text, DWORD* subject) {
            *text = Hex(reinterpret_cast<uintptr_t>(object)) + L"," + LineQueryText(line, query) + L"," + Hex(flags);
            target = ResolveTarget(object, flags, MIXER_GETLINEINFOF_QUERYMASK);
            // The structure is searched with only if its size covers the fields that the query
            // reads.
            if (target.device && line && line->cbStruct >= sizeof(MIXERLINEW))
                place = FindLinePlace(*target.device, *line, query);
            if (place.line)
                *subject = place.line->id;
        },
        [&]() -> DWORD {
            if (target.result)
                return target.result;
            if (!line || line->cbStruct < sizeof(MIXERLINEW))
                return MMSYSERR_INVALPARAM;
            // These two tests come before the one for a missing line, because FindLinePlace()
            // finds nothing for such queries and they would otherwise end as MIXERR_INVALLINE.
            if (query == MIXER_GETLINEINFOF_TARGETTYPE)
                return MMSYSERR_NOTSUPPORTED;
            if (query > MIXER_GETLINEINFOF_TARGETTYPE)
                return MMSYSERR_INVALFLAG;
            if (!place.line)
                return MIXERR_INVALLINE;
            // The list of destinations is built anew here. place.destination still fits it because
            // the lock has been held since the line was found.
            FillLine(*target.device, place, *target.device->WinmmDestinations()[place.destination], line);
            return MMSYSERR_NOERROR;
        });
}

MMRESULT WINAPI mixerGetLineControlsW(HMIXEROBJ object, LPMIXERLINECONTROLSW controls, DWORD flags)
{
    const DWORD query = flags & MIXER_GETLINECONTROLSF_QUERYMASK;
    Target target{};
    return Call(
        WINMM_mixerGetLineControlsW,
        [&](std::wstring* text, DWORD* subject) {
            *text = Hex(reinterpret_cast<uintptr_t>(object)) + L",";
            if (controls) {
                // A query by control ID has that control as its subject; the others have the line.
                // The ID is taken from the caller as it stands, whether or not it exists.
                bool byId = query == MIXER_GETLINECONTROLSF_ONEBYID;
                *text += byId ? L"control=" + Hex(controls->dwControlID)
                              : L"line=" + Hex(controls->dwLineID) +
                                    (query == MIXER_GETLINECONTROLSF_ONEBYTYPE ? L",type=" + Hex(controls->dwControlType)
                                                                               : L"");
                *subject = byId ? controls->dwControlID : controls->dwLineID;
            } else {
                *text += L"(null)";
            }
            *text += L"," + Hex(flags);
            target = ResolveTarget(object, flags, MIXER_GETLINECONTROLSF_QUERYMASK);
        },
        [&]() -> DWORD {
            if (target.result)
                return target.result;
            // cbmxctrl is the distance between entries, so it must cover at least one
            // MIXERCONTROLW. GetLineControls() writes through pamxctrl without further checks.
            if (!controls || controls->cbStruct < sizeof(MIXERLINECONTROLSW) ||
                controls->cbmxctrl < sizeof(MIXERCONTROLW) || !controls->pamxctrl)
                return MMSYSERR_INVALPARAM;
            // Leaves the three queries that GetLineControls() tells apart: all, by ID and by type.
            if (query > MIXER_GETLINECONTROLSF_ONEBYTYPE)
                return MMSYSERR_INVALFLAG;
            return GetLineControls(*target.device, *controls, query);
        });
}

MMRESULT WINAPI mixerGetControlDetailsW(HMIXEROBJ object, LPMIXERCONTROLDETAILS details, DWORD flags)
{
    return ControlDetails(WINMM_mixerGetControlDetailsW, object, details, flags, false);
}

MMRESULT WINAPI mixerSetControlDetails(HMIXEROBJ object, LPMIXERCONTROLDETAILS details, DWORD flags)
{
    return ControlDetails(WINMM_mixerSetControlDetails, object, details, flags, true);
}

// The wave devices of one direction: their number and their caps.
template <class Caps>
MMRESULT WaveCaps(int function, bool output, UINT_PTR id, Caps* caps, UINT size)
{
    // The subject is the wave device's own number, not that of its mixer, so a fault aimed here
    // counts in the list of that direction.
    return Call(
        function,
        [&](std::wstring* text, DWORD* subject) {
            *text = (id < 0x10000 ? std::to_wstring(id) : Hex(id)) + Format(L",%u", size);
            *subject = static_cast<DWORD>(id);
        },
        [&]() -> DWORD {
            const std::vector<WaveDevice>& waves = output ? Mixers().waveOuts : Mixers().waveIns;
            // An ID of -1, winmm's wave mapper, is a huge unsigned number here and so ends as a
            // bad device ID as well.
            if (id >= waves.size())
                return MMSYSERR_BADDEVICEID;
            if (!caps)
                return MMSYSERR_INVALPARAM;
            Caps filled{};
            filled.vDriverVersion = 0x0100;
            // Whether a long name loses its NUL is a property of the mixer that the wave device
            // belongs to.
            CopyName(filled.szPname, waves[id].name, Mixers().Device(waves[id].mixer)->fullNames);
            filled.dwFormats = WAVE_FORMAT_4S16 | WAVE_FORMAT_48S16;
            filled.wChannels = 2;
            // Must be decided at compile time, since WAVEINCAPSW has no dwSupport field and an
            // ordinary if wouldn't compile for it.
            if constexpr (std::is_same_v<Caps, WAVEOUTCAPSW>)
                filled.dwSupport = WAVECAPS_VOLUME | WAVECAPS_LRVOLUME;
            CopyCaps(filled, caps, size);
            return MMSYSERR_NOERROR;
        });
}

UINT WINAPI waveOutGetNumDevs(void)
{
    return Call(WINMM_waveOutGetNumDevs, [](std::wstring*, DWORD*) {},
                [] { return static_cast<DWORD>(Mixers().waveOuts.size()); });
}

MMRESULT WINAPI waveOutGetDevCapsW(UINT_PTR deviceId, LPWAVEOUTCAPSW caps, UINT size)
{
    return WaveCaps(WINMM_waveOutGetDevCapsW, true, deviceId, caps, size);
}

UINT WINAPI waveInGetNumDevs(void)
{
    return Call(WINMM_waveInGetNumDevs, [](std::wstring*, DWORD*) {},
                [] { return static_cast<DWORD>(Mixers().waveIns.size()); });
}

MMRESULT WINAPI waveInGetDevCapsW(UINT_PTR deviceId, LPWAVEINCAPSW caps, UINT size)
{
    return WaveCaps(WINMM_waveInGetDevCapsW, false, deviceId, caps, size);
}

} // namespace view

} // namespace

// ---- Change notifications ----

void NotifyControlChange(int device, DWORD controlId)
{
    // Without a particular device there is no handle to match. The handle table is read below
    // without taking the lock, so the caller must hold it, as SetDetails() does inside Call().
    if (device == kMixAny)
        return;
    // Handle and window are copied, because the table may have changed by the time the task runs.
    std::vector<std::pair<DWORD, HWND>> targets;
    for (const auto& entry : Mixers().winmmHandles)
        if (entry.second.device == device && entry.second.window)
            targets.emplace_back(entry.first, entry.second.window);
    if (targets.empty())
        return;
    // Captures by value, as the task outlives this function. Posting from there keeps the message
    // off the thread that made the change.
    QueueTask([targets, controlId] {
        ModelLock lock;
        MixerModel& model = Mixers();
        // A handle closed since the change gets no message. One that is still in the table is
        // posted to the window noted at the time of the change.
        for (const auto& target : targets)
            if (model.winmmHandles.count(target.first))
                PostMessageW(target.second, MM_MIXM_CONTROL_CHANGE, static_cast<WPARAM>(target.first),
                             static_cast<LPARAM>(controlId));
        // Set before the lock is released, so another thread that receives the message and then
        // calls WinmmSimNotifierThread() sees this thread's ID. It is set even if all the handles
        // were closed in the meantime.
        model.notifierThread = GetCurrentThreadId();
    });
}

// The selectors of a destination share the selected flags of its sources, so a change through one
// changes what all of them report. Each gets a message of its own, since a message carries one
// control ID.
void NotifySelectionChange(int device, MixDestination& destination)
{
    for (const MixControl& control : destination.line.controls)
        if (control.IsSelector())
            NotifyControlChange(device, control.id);
}

} // namespace sim

using namespace sim;

// ---- Control functions of sim/WinmmSim.h ----

extern "C" BOOL __cdecl WinmmSimGetApi(WinmmApi* api)
{
    if (!api)
        return FALSE;
// Sets one pointer for each function of the list. A listed function that the view lacks, or one
// with another signature, stops the build here.
#define WINMM_VIEW_ENTRY(result, name, parameters) api->name = &view::name;
    WINMM_API_FUNCTIONS(WINMM_VIEW_ENTRY)
#undef WINMM_VIEW_ENTRY
    return TRUE;
}

extern "C" LONG __cdecl WinmmSimOpenHandles(void)
{
    ModelLock lock;
    return static_cast<LONG>(Mixers().winmmHandles.size());
}

extern "C" BOOL __cdecl WinmmSimInjectFailure(const wchar_t* function, DWORD code, int count, int subject)
{
    // The function travels as a number, the same one that Call() passes to TakeFault(). The code
    // is returned to the caller unchanged when the fault is taken.
    return InjectCallFailure(kWinmm, FunctionNumber(function), code, count, subject);
}

extern "C" int __cdecl WinmmSimCallCount(const wchar_t* function)
{
    // A null name is passed on as kMixAny, not as kNoFunction, which is what an unknown name
    // becomes.
    return CountCalls(kWinmm, function ? FunctionNumber(function) : kMixAny);
}

extern "C" DWORD __cdecl WinmmSimNotifierThread(void)
{
    // The field is written by the task in NotifyControlChange() on another thread, hence the lock
    // for a single read.
    ModelLock lock;
    return Mixers().notifierThread;
}
