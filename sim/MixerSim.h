// Control interface of the simulated mixer library, sndctlu.dll, whose mixer devices live
// in MoxelSvc.dll's model (so the device server, the library, the simulator's winmm view
// of sim/WinmmSim.h and whatever else looks at the mixers share one state). These functions are exports of MoxelSvc.dll (link its
// import library); sndctlu.dll itself keeps no state, and unloading it loses nothing.
//
// sndctlu.dll exports the 51 entry points of device/mixer/MixerLibraryDefs.h under their
// undecorated names, with the Windows API calling convention and the argument counts of
// that table. Builds that lack one entry point each lie in folders of their own beside it,
// under the same file name:
//   sndctlu-without-Initialize\sndctlu.dll
//   sndctlu-without-UnInitialize\sndctlu.dll
//   sndctlu-without-GetNumMixerDevice\sndctlu.dll
// A test that wants one loads it by its full path before the code under test loads
// "sndctlu.dll" by name: a loaded module of that name is the one that load gets.
//
// Behaviour a caller may rely on:
// - "Initialize" hands out a new handle on every call (never 0); every other entry point
//   checks its handle and answers MIXSIM_BAD_HANDLE for one that is not live.
//   "UnInitialize" gives the handle back. The handles live in the model: SimReset keeps
//   them (they then find no device), and MixSimLiveHandles counts them.
// - Each handle has its own current device (none until "SetDevice") and its own position:
//   "GetFirstSourceInfoEx" positions on a destination line, "GetNextSourceInfoEx" moves
//   through its source lines, "GetFirstCtrlInfo" / "GetNextCtrlInfo" walk the controls of
//   the line last returned. A failed call leaves the position where it was.
// - A name that fills its field (80 characters of a line or control name, 260 of a device
//   name) is written without a NUL.
// - The calls by control id find the control on the current device, whatever its type,
//   and read or write its current value; "GetVolumeByCtrlID" also gives its extra value
//   through its second pointer. "MxCtrlCallback" fills the control's record. The current
//   value is the loudest of the control's channel values (sim/WinmmSim.h), and a write
//   sets every channel to it; every write makes winmm's view notify (sim/WinmmSim.h).
//   "GetSelectByName" / "SetSelectByName" read and change the selection of the recording
//   source line of that name: selecting one deselects the others.
// - "GetFirstSourceInfoEx" positions on any destination number that the scenario gave.
// - The entry points whose arguments the module does not fix (GetDevice, GetNumDes, the
//   ...ByMxType and ...ByIndex families, GetVolumeRange, GetSelectProperty, the
//   untranslated selection, MxSourceCallback and MxSourceCallbackEx, ...) check the
//   handle, log their arguments and answer MIXSIM_NOT_MODELLED.
// - Every call is logged in the device server's call log (SimGetCallLog) as
//   "sndctlu.<entry point>(<arguments>) = 0x<result>", the handle first.
//
// Results besides 0 (success) and 17 (no control, or no further one):
//   MIXSIM_NO_DEVICE     1   no current device ("SetDevice" not called, or the device gone)
//   MIXSIM_NOT_FOUND     2   no such device, destination, line or control
//   MIXSIM_BAD_HANDLE    6   the handle is not live
//   MIXSIM_NO_MORE_LINES 18  no further source line (or no destination positioned)
//   MIXSIM_NOT_MODELLED  50  see above
//   MIXSIM_BAD_ARGUMENT  87  a NULL pointer
//
// Scenario statements (SimLoadScenario, sim/MoxelSim.h), in the order devices, lines,
// controls (wave devices after their mixer):
//
//   mixer <mixer> [name="..."] [fullnames=0|1]
//       A mixer device; devices are numbered in the order of their statements (for winmm
//       too: the mixer ids). name is what "GetMixerDeviceName" gives (default: <mixer>);
//       winmm gives it cut to 31 characters. fullnames=1 makes winmm's view write every
//       name of the mixer and of its wave devices that fills its field without a NUL, as
//       a driver may (sim/WinmmSim.h).
//   mixerdest <mixer> playback|recording|<N> [name="..."] [id=N] [tag=N] [type=N]
//             [component=N] [channels=N]
//       The destination line 0 (playback), 1 (recording) or N (below 16). Defaults: name
//       "Playback" / "Recording" / "Destination <N>", id 0xFFFF0000 + destination, tag 0,
//       type 0; winmm's component type 4 (speakers) for 0, 7 (wave-in) for 1, else 0; 2
//       channels.
//   mixersource <mixer> playback|recording|<N> [name="..."] [id=N] [tag=N] [type=N]
//               [selected=0|1] [component=N] [channels=N]
//       The next source line of that destination (which a first source line creates with
//       its defaults). Defaults: name "Source <number>", id (number << 16) + destination
//       with number counted from 1, tag 0, type 0, not selected; component type 0x1000
//       (undefined; 0x1003 is a microphone), 2 channels.
//   mixerctrl <mixer> <line id> [name="..."] [id=N] [type=N] [max=N] [value=N] [extra=N] [flags=N]
//             [winmm=volume|mute|onoff|mux|mixer|N] [bytype=<the same>] [min=N] [steps=N]
//             [uniform=0|1] [values=N,N,...] [items=N]
//       The next control of the line with that id. Defaults: name "Control <id>", id 0x1000
//       + the number of controls of the device so far; the numbers 0. winmm's control
//       type defaults by type: 0, 1, 2 volume, 5 mute, 7 onoff, others custom (0); mux and
//       mixer make a selector, which belongs to a destination line. min and max are
//       winmm's bounds (boolean types: always 0 and 1); steps defaults to max - min for
//       faders, sliders and numbers, else 0; uniform defaults to 1 for boolean types. The
//       control has one value per channel (1 when uniform, else its line's channels):
//       value sets them all, values each one. bytype is the type that winmm's query of one
//       control by type finds it by (default: its winmm type), for a driver that answers a
//       control of another type. items, for a selector only, is the number of items that
//       winmm's control records report (cMultipleItems), for a driver that miscounts
//       (default: its real number, which its details still take).
//   waveout <mixer> [name="..."]
//   wavein <mixer> [name="..."]
//       The next wave-out or wave-in device of winmm, numbered in statement order, which
//       belongs to that mixer. name defaults to the mixer's name.
// Line ids and control ids are unique within their mixer device.
//
// Example:
//   mixer mx name="Speakers [USB Audio]"
//   mixerdest mx playback name="Master" tag=1
//   mixersource mx playback name="Digital" id=0x20
//   mixerctrl mx 0x20 name="Digital IO" id=7 type=7 flags=0x40 value=1
//   mixersource mx recording name="Mic" id=0x31 component=0x1003 selected=1
//   mixerctrl mx 0xFFFF0001 name="Recording Source" id=8 winmm=mux
//   waveout mx
//   wavein mx name="Mic [USB Audio]"
#pragma once

#include <windows.h>

enum : DWORD {
    MIXSIM_NO_DEVICE = 1,
    MIXSIM_NOT_FOUND = 2,
    MIXSIM_BAD_HANDLE = 6,
    MIXSIM_NO_MORE_LINES = 18,
    MIXSIM_NOT_MODELLED = 50,
    MIXSIM_BAD_ARGUMENT = 87,
};

#ifdef __cplusplus
extern "C" {
#endif

// FALSE makes every later load of sndctlu.dll fail (its start-up refuses); TRUE, the
// default, lets it load again. SimReset sets it back to TRUE. A module that is loaded
// already stays loaded.
void __cdecl MixSimSetLoadable(BOOL loadable);

// Handles that "Initialize" handed out and "UnInitialize" has not taken back.
LONG __cdecl MixSimLiveHandles(void);

// The next count calls (-1: every call) of the entry point named entry ("GetNextCtrlInfo")
// whose subject is subject (-1: any call) do nothing and return code. The subject of a call
// is: the device index for "GetMixerDeviceName" and "SetDevice"; the destination for
// "GetFirstSourceInfoEx"; the id of the line or control it would give for
// "GetNextSourceInfoEx", "GetFirstCtrlInfo" and "GetNextCtrlInfo"; the control id for the
// calls by control id and "MxCtrlCallback"; none (only -1 matches) for the others. FALSE
// for an unknown entry point. SimClearFaults and SimReset remove them.
BOOL __cdecl MixSimInjectFailure(const wchar_t* entry, DWORD code, int count, int subject);

// Number of logged calls of the entry point named entry (NULL: of any entry point).
int __cdecl MixSimCallCount(const wchar_t* entry);

// The current value of a control of a mixer device (its loudest channel), or a change of
// it made as the device itself would (every channel; winmm's view notifies); FALSE when
// the mixer or the control does not exist.
BOOL __cdecl MixSimGetControl(const wchar_t* mixer, DWORD controlId, DWORD* value);
BOOL __cdecl MixSimSetControl(const wchar_t* mixer, DWORD controlId, DWORD value);
// The control's value of each channel, at most count of them into values; the number of
// channels it has (0 when the mixer or the control does not exist).
int __cdecl MixSimGetChannels(const wchar_t* mixer, DWORD controlId, DWORD* values, int count);

// Whether the recording source line of that name is selected; FALSE when it does not exist.
BOOL __cdecl MixSimIsSelected(const wchar_t* mixer, const wchar_t* line, BOOL* selected);

// For sndctlu.dll only: runs entry point number (1 to 51) with its arguments (the handle,
// or "Initialize"'s pointer, first) and gives its result; and whether it may load.
DWORD __cdecl SimMixerCall(int number, const DWORD* arguments);
BOOL __cdecl SimMixerLoadable(void);

#ifdef __cplusplus
}
#endif
