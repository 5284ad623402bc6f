// The simulator's winmm view of the mixer model: winmm's mixer and wave-device functions
// over the mixer devices that the simulated mixer library, sndctlu.dll, also serves
// (sim/MixerSim.h), so the two views read and write one state: a volume set through one
// reads back through the other, and a change through either reaches the windows that
// opened the mixer. These functions are exports of MoxelSvc.dll (link its import library).
//
// A test routes the module's winmm calls through the view with the module's test hook:
//   WinmmApi api;
//   WinmmSimGetApi(&api);
//   SetWinmmApiForTests(&api);   // device/mixer/WinmmApi.h; NULL puts winmm back
//
// The model as winmm sees it (scenario statements in sim/MixerSim.h):
// - Mixer ids are the library's device indexes, in the order of the mixer statements.
//   mixerGetDevCapsW gives the device's name cut to 31 characters, and as destinations the
//   present destination lines in the order of their library numbers (with a playback and
//   a recording destination, 0 and 1 as in the library).
// - Wave-out and wave-in devices are numbered in the order of their statements, each
//   belonging to one mixer; MIXER_OBJECTF_WAVEOUT / MIXER_OBJECTF_WAVEIN ids reach that
//   mixer. WAVE_MAPPER is not modelled (MMSYSERR_BADDEVICEID).
// - Object arguments may be a mixer id (MIXER_OBJECTF_MIXER), an open handle
//   (MIXER_OBJECTF_HMIXER), a wave-out or wave-in id; wave, MIDI and aux handles and ids
//   answer MMSYSERR_NOTSUPPORTED, other kinds MMSYSERR_INVALFLAG. An unknown mixer or wave
//   id gives MMSYSERR_BADDEVICEID, a handle that is not open MMSYSERR_INVALHANDLE, a handle
//   whose device went with SimReset MMSYSERR_NODRIVER (mixerClose still takes it).
// - Lines: dwLineID is the line's id, dwComponentType and cChannels the scenario's,
//   cConnections of a destination its number of source lines, fdwLine
//   MIXERLINE_LINEF_ACTIVE (and MIXERLINE_LINEF_SOURCE for a source line), Target.szPname
//   the mixer's name; names cut to 15 and 63 characters (on a mixer of fullnames=1, names
//   that long fill all 16 or 64 characters without a NUL, and so do the names of its caps,
//   controls, list items and wave devices that fill their fields). MIXER_GETLINEINFOF_DESTINATION,
//   _SOURCE, _LINEID and _COMPONENTTYPE (the first destination line of that type, else the
//   first source line) are served; _TARGETTYPE answers MMSYSERR_NOTSUPPORTED; no such
//   line: MIXERR_INVALLINE.
// - Controls: dwControlType is the scenario's winmm type; MIXERCONTROL_CONTROLF_UNIFORM
//   as the scenario says, MIXERCONTROL_CONTROLF_MULTIPLE for the selectors (MUX and MIXER),
//   whose items are the source lines of their destination (cMultipleItems their number,
//   unless the scenario's items claims another): list text = the source's name,
//   dwParam1 its line id, dwParam2 its component type; an item's value is the source's
//   selected flag, which the library's "GetSelectByName" / "SetSelectByName" share.
//   Bounds are 0 and 1 for controls of boolean units, else the scenario's minimum and
//   maximum; Metrics.cSteps the scenario's steps. MIXER_GETLINECONTROLSF_ALL, _ONEBYID
//   (which also fills dwLineID) and _ONEBYTYPE (the first control of the line whose bytype,
//   by default its type, is the one asked for) are served; no such control:
//   MIXERR_INVALCONTROL.
// - Values: one per channel, the control's channel count being 1 for a uniform control,
//   else its line's. cChannels must be 1 for a uniform control and 1 or the line's channel
//   count for any other; 1 reads the loudest channel and writes every channel, as the
//   library does. A selector's values are one per item (per channel). Writing a MIXER
//   selector sets every item's flag; writing a MUX selects one item: the first that is set
//   and was not selected before, else the first that is set (none set:
//   MIXERR_INVALVALUE). Values are stored as written, without clamping.
//   MIXER_SETCONTROLDETAILSF_CUSTOM answers MMSYSERR_NOTSUPPORTED.
// - Size and pointer checks as winmm makes them, each answering MMSYSERR_INVALPARAM: a
//   NULL structure or output pointer; MIXERLINEW.cbStruct, MIXERLINECONTROLSW.cbStruct,
//   MIXERCONTROLDETAILS.cbStruct below their structure's size; cbmxctrl below
//   sizeof(MIXERCONTROLW); cbDetails below 4 for values or below
//   sizeof(MIXERCONTROLDETAILS_LISTTEXTW) for list texts; list texts of a control that is
//   no selector; a selector's cMultipleItems other than its number of items; a cChannels
//   the rules above refuse; MIXER_GETLINECONTROLSF_ALL with a cControls other than the
//   line's number of controls (0 included). Entries are cbmxctrl or cbDetails bytes apart;
//   the structures written get cbStruct = their size. The caps functions copy at most
//   their size argument's bytes.
// - mixerOpen takes CALLBACK_NULL or CALLBACK_WINDOW (another callback kind or unknown
//   flag bits: MMSYSERR_INVALFLAG; a window that does not exist: MMSYSERR_INVALPARAM), and
//   hands out a new handle on every call (never 0, never used again in the process);
//   WinmmSimOpenHandles counts the handles not closed. SimReset keeps them open.
// - Any change of a control's value, through mixerSetControlDetails, through the library's
//   setters by control id or "SetSelectByName", or through MixSimSetControl, queues
//   MM_MIXM_CONTROL_CHANGE (wParam: the handle, lParam: the control id; a selection
//   change names the destination's selectors) for the window of every handle open on that
//   mixer with CALLBACK_WINDOW at the time of the change. The server thread posts it after
//   the call has returned, and only while the handle is still open; SimWaitIdle waits for
//   it (pumping the caller's messages). Every successful write notifies, even one that
//   leaves the value as it was; a failed one does not.
// - Every call is logged in the device server's call log (SimGetCallLog) as
//   "winmm.<function>(<arguments>) = 0x<result>": ids decimal, handles, objects and flags
//   in hex, and for the line and control calls the field that selects the line or control.
#pragma once

#include <windows.h>

#include "device/mixer/WinmmApi.h"

#ifdef __cplusplus
extern "C" {
#endif

// Fills api with the view's functions; FALSE for NULL.
BOOL __cdecl WinmmSimGetApi(WinmmApi* api);

// Handles that mixerOpen handed out and mixerClose has not taken back.
LONG __cdecl WinmmSimOpenHandles(void);

// The next count calls (-1: every call) of the function named function ("mixerOpen")
// whose subject is subject (-1: any call) do nothing and return code (for the ...GetNumDevs
// functions: give code as the number). The subject of a call is: the mixer id it resolves
// to for mixerGetDevCapsW, mixerOpen, mixerClose and mixerGetID; the device id for
// waveOutGetDevCapsW and waveInGetDevCapsW; the id of the line given for
// mixerGetLineInfoW; dwLineID for mixerGetLineControlsW, or dwControlID with
// MIXER_GETLINECONTROLSF_ONEBYID; dwControlID for mixerGetControlDetailsW and
// mixerSetControlDetails; none (only -1 matches) for the others. FALSE for an unknown
// function. SimClearFaults and SimReset remove them.
BOOL __cdecl WinmmSimInjectFailure(const wchar_t* function, DWORD code, int count, int subject);

// Number of logged calls of the function named function (NULL: of any winmm function).
int __cdecl WinmmSimCallCount(const wchar_t* function);

// The thread that posted the last MM_MIXM_CONTROL_CHANGE; 0 before the first (and after
// SimReset).
DWORD __cdecl WinmmSimNotifierThread(void);

#ifdef __cplusplus
}
#endif
