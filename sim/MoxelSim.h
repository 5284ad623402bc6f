// Control interface of the simulated device server, MoxelSvc.dll.
//
// MoxelSvc.dll is an in-process COM server that registers itself (regsvr32) for the two
// enumerator classes of device/moxel/MoxelIds.h, CLSID_MoxelEndpointEnum and
// CLSID_MoxelDeviceEnum, and serves the device, endpoint and feature objects declared in
// device/moxel/MoxelInterfaces.h from an in-memory model. Tests and the demo host script
// that model through the plain C functions below (link MoxelSvc's import library, or bind
// the PFN_ types with GetProcAddress).
//
// Behaviour a caller may rely on:
// - One object per (node, feature): while anybody holds it, every lookup of that feature
//   on that node gives the same object. Each object answers QueryInterface for its own
//   interface id (where it has one), IID_IMoxelNotifySource and IID_IMoxelRestore; its
//   IUnknown is its primary interface.
// - A setter (Enable, SetRate, ...) changes the model and queues the feature's event.
//   Events, and the server's releases of sink references (after an unadvise), are
//   delivered on the server's own thread, and never before every call into the server
//   that is in progress has returned. SimWaitIdle waits for them while pumping the
//   caller's messages, so a callback that sends messages to the caller's windows cannot
//   deadlock.
// - Every call of slot 3 and up, and every QueryInterface except for IUnknown, is logged
//   as "<name>.<slot>(<arguments>) = <hr>". Names are "<kind>@<node>": kinds device,
//   endpoint, epdevice (the device of an endpoint), the feature kinds of the scenario
//   format, clocks and clock (the clock collection and its items); the numbered parts of a
//   feature (its outputs, inputs or jacks, below) are "<kind>@<node>#I"; "notify@<name>" and
//   "restore@<name>" for an object's notify source and restore interface; endpointenum,
//   deviceenum; factory@endpointenum and factory@deviceenum for class creation (slot 3,
//   CreateInstance).
// - A target names objects: it matches a name that equals it or starts with it followed
//   by '@' or '#' ("notify" matches every notify source, "exactbitplay@spk" one feature
//   object, "hdmiout@dev" every HDMI output of dev); an empty target matches every name.
//
// Scenario format (SimLoadScenario), one statement per line, '#' starts a comment, values
// with blanks in double quotes; numbers decimal or 0x hexadecimal; GUIDs in braces:
//
//   device <name> [bus=N] [vendor=N] [product=N] [subsys=N] [extra=N] [revision=N]
//                 [text="..."] [lookup="..."] [playback="..."] [recording="..."] [id="..."]
//       A hardware device. Texts fill MoxelDeviceInfo (text at 4, lookup at 68, playback
//       at 196 - default: the name -, recording at 260); a text as long as its field is
//       written without a NUL. The numbers fill MoxelDeviceIds (bus default 3). id is the
//       device id string (default "sim:<name>").
//   endpoint <name> device=<device> [flow=render|capture] [state=N] [id="..."] [nodetype={GUID}]
//       An endpoint of a device; state bits as MOXEL_STATE_ (default 1, active); id is the
//       endpoint id string (default "{sim}.<name>"). The endpoint enumerator walks the
//       endpoints of a flow, or of both for flow 2, in statement order.
//   feature <node> <kind> [key=value ...]
//       A feature of a device (device level: device slot 9, endpoint's-device slot 8) or of
//       an endpoint (endpoint slot 9). The values given are also the feature's defaults,
//       which its restore interface puts back. Kinds and keys:
//         exactbitplay    on=0|1                            event 2082 (code 0, value: on)
//         exactbitrec     on=0|1                            event 2083 (code 0, value: on)
//         feature         supported={GUID},{GUID}...        IsSupported answers these
//         mixerregpath    path="..."                        GetRegPath's text; a path as
//                                                           long as the buffer fills it
//                                                           without a NUL
//         audioprocessing rates=N,N,... rate=N flag=N       one clock (flag default 0);
//                         clockI.rates= clockI.rate= clockI.flag=  clock number I
//                                                           event 2068 (code 0, value: rate)
//                         SetRate refuses a rate that is not in the clock's list.
//         devmode         modes={GUID},... flags=N,...      GetMode / GetModeFlag
//         devicequery     value=N                           IMoxelDeviceQuery::Query
//       Decoders and encoders. A value left out answers E_NOTIMPL (each one alone); the
//       setters raise the event with the code of the value changed:
//         dolby   on= s1= s2= s3= map= boost=     event 2054, codes 0xC0000B01 (on, value:
//                                                 the new switch), B02..B04 (s1..s3), B05
//                                                 (map), B06 (boost). QueryInterface gives
//                                                 the boost ("dolbyboost@<node>") only
//                                                 when boost is given.
//         dts     on= s1= s2= map=                event 2055, codes 0xC0000C01 (on, value:
//                                                 the new switch), C02 (s1), C03 (map)
//         ddl     on=                             event 2121 (code 0, value: on)
//         dtsi    on=                             event 2120 (code 0, value: on)
//       The S/PDIF part; I is an output's or an input's index:
//         spdif   outputs=N inputs=N              GetOutput / GetInput answer indexes below
//                                                 these (default 0)
//                 outI.modes=N,N,...              EnumMode's codes in this order (any value)
//                 outI.mode=N                     the current mode; SetMode takes listed
//                                                 codes and raises 2061 (0xC0000F01, value:
//                                                 the code) on "spdifout@<node>#I"
//                 outI.spk=0|1                    the speaker-path switch, by QueryInterface
//                                                 of the output; raises 2061 (code 0, value:
//                                                 on) on "spkspdifout@<node>#I"
//                 inI.s1=0|1 inI.s2=0|1           the input's switches; raise 2052 with
//                                                 0xC0000E01 / 0xC0000E02 (value: on) on
//                                                 "spdifin@<node>#I"
//                 inI.info=HR inI.state=HR        what GetInfo and GetState return
//                                                 (default 0, S_OK)
//                 inI.text="..."                  GetText's text (128 bytes, a NUL only
//                                                 when shorter)
//         spdifinrate rate=N                      the S/PDIF input's rate code (a device
//                                                 feature; GetRate, slot 4)
//       SimSetValue raises the event of a decoder's value with its code, and none for the
//       S/PDIF part: SimRaiseEvent stands in for a change the device makes by itself.
//       Wireless audio and zones; they raise no events. Their slots log their arguments and
//       answer S_OK unless a fault is injected (SimInjectFailure scripts any result):
//         wirelessctrl    states=N,... seconds=N,...      slot 3 (index, state*, second*):
//         wirelessctrl2   results=HR,... t=N on=0|1       item <index> of each list, with
//         wirelessecapp2                                  results' HRESULT (default S_OK);
//                                                         E_INVALIDARG past the last state.
//                                                         t is the T number (slot 6 of
//                                                         wirelessctrl, 7 of the others;
//                                                         E_NOTIMPL without it); the enable
//                                                         pair sets on
//         wirelessrf wirelessremote wirelessstream ecapp wirelesszone wirelesssignal
//         wirelessresync                                  no keys
//         zone    count=N reset=HR first=0|1 second=0|1   a zone object: QueryInterface
//                                                         answers IID_IMoxelZone (unless
//                                                         first=0) and IID_IMoxelZone2
//                                                         (unless second=0), both the same
//                                                         object "zone@<node>"; count is
//                                                         slot 3's (E_NOTIMPL without it),
//                                                         reset slot 6's HRESULT
//       A device's bus may be any number: bus=2, for one, is neither USB, PCI nor HD Audio.
//       Speaker configuration, headphone settings, HDMI, jacks and playback redirection. A
//       value left out reads as 0 (unless said otherwise), and a setter stores it:
//         speakers        (basic speaker configuration; speakersex: the extended one, with
//         speakersex       a mode list of its own)              event 2059 (code 0, value:
//                                                            the index selected)
//                         modeI=<alias or {GUID}>           the mode at the server's index I;
//                           aliases stereo quad quadside 5point1 5point1side 6point1
//                           6point1side 7point1 speakers headphones code6 bring their
//                           name, speakers and LFE flag ("5.1 Speakers", 5, 1)
//                         modeI.name="..." modeI.speakers=N modeI.lfe=0|1   override those;
//                           a name of 128 bytes or more fills the field without a NUL
//                         count=N                           the count that slot 3 gives
//                                                            in place of the modes listed
//                         current=I alt=I physical=N fullrange=N
//                         Selection by index (slot 7) and by GUID (slot 9, the first mode
//                         with that GUID) set current; both log their arguments.
//                         ctrl=N,N,...                      the speaker control, by
//                                                            QueryInterface ("speakerctrl@
//                                                            <node>"): Enum gives these
//                                                            values by index
//         headphone       ids=N,N,... settingN=0|1          the setting ids by index, and
//                                                            each setting's state
//                                                            event 2049 (code: id, value: on)
//                         A fault on GetSetting/SetSetting (slots 5, 6) takes the id as index.
//         hdmi            on=0|1 (default 1)                event 2133 (code 0, value: on)
//                         outI.modes=N,... outI.mode=N outI.setting1=0|1 outI.setting2=0|1
//                         outI.mask=N                       output I (object
//                                                            "hdmiout@<node>#I", event 2131
//                                                            from its setters)
//                         inI.modes=N,... inI.mode=N inI.on=0|1
//                                                            input I ("hdmiin@<node>#I",
//                                                            event 2132 from its setters)
//                         An output or input exists when a key of it is given.
//         jacks           jackI.functions=T,{GUID}:T,...    jack I ("jack@<node>#I") and
//                                                            the functions (type T) it can
//                                                            take
//                         jackI.function=N                  its current function; SetFunction
//                                                            raises 2115 (code 0, value: the
//                                                            index) on the jack, SimSetValue
//                                                            of it 2115 on the enumerator
//                                                            ("jacks@<node>")
//                         jackI.functionif=0                no function interface
//                                                            ("jackfunctions@<node>#I")
//                         jackI.aux=N                       an auxiliary interface giving N
//                                                            ("jackaux@<node>#I")
//                         jackI.flags=N jackI.kind=N jackI.mask=N   its MoxelJackRecord
//                         jackI.endpoint="..."              the id of its endpoint
//         rrx             (no keys)                         slots 3 to 8 log and succeed
//       The upmix and its modes. The upmix raises event 2128 for its own values, with
//       0xC0003001 (on, value: on) and 0xC0003002 (current, value: the index):
//         upmix           on=0|1 current=I slot6=N          the switch, the current mode
//                         modeI=T                           mode I ("upmixmode@<node>#I")
//                                                            and its type MOXEL_UPMIX_...;
//                                                            SetCurrentMode takes indexes
//                                                            below the last I given
//                         modeI.hr=HR                       what its type query answers
//                                                            (default S_OK; the type is
//                                                            reported with E_ACCESSDENIED)
//                         modeI.typed=0                     it does not give its type's
//                                                            interface (QueryInterface)
//                         modeI.modes=N,... modeI.rates=N,... modeI.mode=N
//                                                            Neo:PC: its mode and rate
//                                                            codes, its mode (SetMode takes
//                                                            listed codes)
//                         modeI.min=F modeI.max=F modeI.step=F modeI.extra=F modeI.level=F
//                                                            the level and its range (floats;
//                                                            no step: the range answers
//                                                            E_NOTIMPL)
//                         modeI.switch1=N modeI.switch2=N   Panora 3's switches
//       The typed interface of mode I is the object "<type>@<node>#I" (stwidening,
//       stsurround, panora1, panora2, prologic, panora3, neopc); a change made through it
//       (Neo:PC mode 0xC0003004, level 0xC0003003, value 0) raises event 2128 for the sinks
//       advised on the mode object.
//       The THX effects record their calls: every slot logs its arguments and answers
//       S_OK unless a fault (SimInjectFault) scripts another result. A switch's state is
//       kept (read it with SimGetValue):
//         thxpanora thxlevelo thxspeechlift thxclarivo   on=0|1   slots 3 (on) and 4 (off)
//         thxsubtone      on=0|1 on2=0|1                 and slots 10 and 11 for on2
//         thxspeakereq    on=0|1
//         thxspeakermode  (no keys)                      the first version of the speaker
//         thxspeakermode2 (no keys)                      mode, and its second
//         thxeq           on=0|1                         slots 10 and 11, read by slot 12
//                         bandI.min=F bandI.max=F bandI.step=F bandI.extra=F bandI.level=F
//                                                        band I (0 to 15): its range (no
//                                                        step: E_NOTIMPL) and level, which
//                                                        slot 6 sets; a band above 15
//                                                        answers E_INVALIDARG
//                         min= max= step= extra= level=  the master level, the same way
//                         A fault on a band's or a preset's slot takes the band or preset
//                         index as index.
//   asio <name> ...
//       An ASIO device of the maker's libraries (sim/LibrarySim.h).
//   epaudio <endpoint id> ...
//       The volumes and mutes that the endpoint library gives an endpoint (sim/LibrarySim.h).
//
// The mixer devices of the simulated mixer library, sndctlu.dll, have statements of their
// own in the same text: mixer, mixerdest, mixersource, mixerctrl (sim/MixerSim.h).
//       Microphone effects. Floats are written as decimals and kept as text that reads back
//       to the same 32-bit float; the log shows floats by their bits (0x3F000000):
//         ambrixenv       on=0|1 min=F max=F step=F (default 1) fourth=F (default 0) value=F
//                         A value left out answers E_NOTIMPL (the range: min or max left
//                         out). Enable/Disable raise 2077 (code 0x80000100, value 0x80000101
//                         on / 0x80000102 off), SetValue raises 2077 (code 0x80000401);
//                         eventid=N raises N instead. SimSetValue of value raises the level
//                         event, of on nothing.
//         micreverb       (no keys)                         the 24 setters (even slots 4 to
//                                                            50) log their value: integers
//                                                            signed, floats by their bits, a
//                                                            vector as three; they succeed
//         efxloopback     offers=<effect>,...               QueryEffect answers TRUE for
//                                                            these: silencer, pitchshift,
//                                                            micreverb or an effect {GUID}
//         silencer        on=0|1                            event 2129, code 0x80000101 on /
//         pitchshift      on=0|1                            0x80000102 off (pitchshift: 2130);
//                                                            on left out reads as 0;
//                                                            pitchshift's slots 6 to 10 log
//                                                            and succeed. SimSetValue raises
//                                                            nothing.
//         voxmorph        presets=<own name>,...            the presets by index ("<Custom>"
//                                                            marks the user's own); EnumPreset
//                                                            answers S_FALSE past the last
//                         current=N (default 0)             GetCurrentPreset's preset
//                         language=N langN=<name>,...       GetPresetName's names in language
//                                                            N (the own names without langN)
//                         Event 8198: SetCurrentPreset code 0x80000003 (value: the index),
//                         SetLanguage 0x80000002 when the language changes; SimSetValue of
//                         presets 0x80000001, of language 0x80000002, of current 0x80000003.
//                         SetParameters keeps its six values as parameters="a,b,c,d,e,f".
//         micdefaults     (no keys)                         slot 7 (the defaults of the
//                                                            microphone path) logs its six
//                                                            values, the GUID in braces, and
//                                                            succeeds
//
// Example:
//   device dev playback="Speakers" vendor=0x1102 product=0x0011
//   endpoint spk device=dev
//   feature dev exactbitplay on=0
//   feature dev audioprocessing rates=44100,48000,96000 rate=48000
#pragma once

#include <windows.h>
#include <unknwn.h>

// Fault kinds of SimInjectFault.
enum SimFaultKind {
    // The call does nothing, clears its out values and returns the given HRESULT. With a
    // success code this gives a lookup that succeeds with NULL (S_OK on a lookup slot),
    // S_FALSE from an enumeration step, or an advise that succeeds with cookie 0.
    SIM_FAULT_RESULT = 0,
    // For an advise (notify slots 3 and 4): the server takes a reference on the sink,
    // returns the given HRESULT and drops that reference about 200 ms later on its own
    // thread.
    SIM_FAULT_KEEP_SINK = 1,
    // The call waits hr milliseconds (the HRESULT argument read as a count) and then runs as
    // usual, still counting as a call in progress.
    SIM_FAULT_DELAY = 2,
};

#ifdef __cplusplus
extern "C" {
#endif

// Empties the model (nodes, mixer devices, faults, call log, and the parts of the other stand-ins: Core
// Audio's, CaSimReset, and the maker's libraries', sim/LibrarySim.h), after waiting up to
// 2 s for pending deliveries, and removes "NoShow" (SimSetNoShow); releases every sink the
// server still holds. Objects that callers still hold
// stay alive but answer HRESULT_FROM_WIN32(ERROR_DEVICE_NOT_CONNECTED).
BOOL __cdecl SimReset(void);

// Adds the scenario's statements to the model. FALSE at the first bad line (the lines
// before it stay applied); SimLastError says why.
BOOL __cdecl SimLoadScenario(const wchar_t* text);
const wchar_t* __cdecl SimLastError(void);

// The device or endpoint object of a node, with one reference for the caller; NULL for an
// unknown name. A NULL name gives the first device or endpoint of the model.
IUnknown* __cdecl SimGetDevice(const wchar_t* name);
IUnknown* __cdecl SimGetEndpoint(const wchar_t* name);

// The name of a server object (any of its interfaces) into buffer; FALSE when the pointer
// is not a live server object.
BOOL __cdecl SimObjectName(IUnknown* object, wchar_t* buffer, int size);

// Fault injection: the next count calls (-1: every call) of slot on the target misbehave.
// index -1 matches every call; otherwise only calls whose index argument (enumeration
// index, rate index, mode index; for the device enumerator the entry moved to) is index.
// Slot 0 is QueryInterface for anything but IUnknown.
BOOL __cdecl SimInjectFailure(const wchar_t* target, int slot, HRESULT hr, int count);
BOOL __cdecl SimInjectFault(const wchar_t* target, int slot, int kind, HRESULT hr, int count, int index);
void __cdecl SimClearFaults(void);

// ---- The fault sweep's switch ----
// Every call into any stand-in counts, in the order the calls begin, whichever thread makes
// them: the device server's objects (every logged call: QueryInterface and slot 3 up, the
// notify sources' advises and the restore interfaces), Core Audio's objects and device
// topology with the registrations of notification clients (sim/CoreAudioSim.h), the
// functions of QZAudEp.dll, QZAudMon.dll and PortProbe.dll (sim/LibrarySim.h), the mixer
// library's entry points (sim/MixerSim.h), winmm's view (sim/WinmmSim.h), and the start-up
// of every stand-in beside the module (logged as "LoadLibrary(<file name>)"). Calls that
// are not logged (AddRef, Release, and Core Audio's collection counts, endpoint states and
// property-store counts) do not count.
//
// The switch fails the call of ordinal k (SIM_CALL_FAILS) or every call from k on, as when
// the device has gone away (SIM_CALLS_FAIL_FROM). A switched call does nothing and answers
// what a real component gives for a failure of that call:
//   device-server objects   QueryInterface E_NOINTERFACE; others E_FAIL, or
//                           HRESULT_FROM_WIN32(ERROR_DEVICE_NOT_CONNECTED) once gone
//   QZAudEp.dll, QZAudMon.dll, PortProbe.dll
//                           SIM_QZ_NO_RESPONSE (300); once gone SIM_QZ_UNKNOWN_DEVICE for
//                           the calls about an ASIO device or encoder, SIM_QZ_UNKNOWN_ENDPOINT
//                           for the others. The opens and registrations leave a NULL handle.
//   Core Audio              QueryInterface E_NOINTERFACE; others E_FAIL; once gone
//                           REGDB_E_CLASSNOTREG for CreateInstance, E_NOTFOUND for GetDevice,
//                           GetDefaultAudioEndpoint and Item, AUDCLNT_E_DEVICE_INVALIDATED for
//                           the others; out pointers are cleared
//   the mixer library       MIXSIM_NO_DEVICE ("Initialize" leaves a NULL handle)
//   winmm's view            the ...GetNumDevs functions 0; others MMSYSERR_ERROR, once gone
//                           MMSYSERR_NODRIVER (mixerOpen leaves a NULL handle)
//   a stand-in's start-up   refused: LoadLibrary gives NULL
// A switched call is marked in its log as "<call> [call <ordinal>: switched] = <result>". Injected
// faults (SimInjectFailure and the others) apply to the calls the switch lets through.
enum SimCallSwitchMode {
    SIM_CALLS_PASS = 0,       // nothing fails; the calls are counted
    SIM_CALL_FAILS = 1,       // the call of ordinal k fails
    SIM_CALLS_FAIL_FROM = 2,  // every call from ordinal k on fails
    // Added to a mode: every other call's log line carries its ordinal too, "<call> [call
    // <ordinal>] = <result>".
    SIM_CALLS_NUMBERED = 0x100,
};
// Sets the switch and counts anew from 1. SimReset keeps the switch and the count, so that a
// sweep may set its device up again within one pass. FALSE for an unknown mode.
BOOL __cdecl SimSetCallSwitch(int mode, LONG k);
// Calls counted since the switch was set.
LONG __cdecl SimCallOrdinal(void);
// The logged text of the call of ordinal k (without its result) into buffer; its length, 0
// while that call has not come.
int __cdecl SimSwitchedCall(wchar_t* buffer, int size);

// Changes a value as the device itself would (another program, a button on the device):
// target is "<feature kind>@<node>" with a key of the scenario format, and the feature's
// event is queued; or "device@<node>" / "endpoint@<node>" with a key of that statement.
BOOL __cdecl SimSetValue(const wchar_t* target, const wchar_t* key, const wchar_t* value);
// The current value into buffer; FALSE when the target or key does not exist.
BOOL __cdecl SimGetValue(const wchar_t* target, const wchar_t* key, wchar_t* buffer, int size);

// Queues an event for every sink advised on the object named target (for example
// "exactbitplay@spk"); returns the number of sinks it was queued for.
int __cdecl SimRaiseEvent(const wchar_t* target, DWORD eventId, DWORD code, DWORD value);

// Waits until no event or release is pending or being delivered, pumping the calling
// thread's messages. FALSE on time-out, or when called on the server thread.
BOOL __cdecl SimWaitIdle(DWORD timeoutMs);
// The thread that delivers events (0 before the first delivery).
DWORD __cdecl SimServerThreadId(void);
// Calls that began while a call from another thread was in progress, since the last
// SimReset: 0 when the callers never called the server from two threads at once.
LONG __cdecl SimOverlappingCalls(void);

// The machine-wide switch that hides the speaker-mode list: HKLM "Software\Norvane
// Labs\Speaker Selection\" "NoShow" as a REG_DWORD; a negative value removes it (and its
// key when nothing else is left there). SimReset removes it too. FALSE when the registry
// refuses.
BOOL __cdecl SimSetNoShow(int value);

// Server objects in existence (the Core Audio stand-in's included), and sink references the
// server holds (advise records and pending deliveries and releases). Both are 0 when callers released everything and
// unadvised every sink (after SimWaitIdle).
LONG __cdecl SimLiveObjects(void);
LONG __cdecl SimLiveSinks(void);

// Number of logged calls of slot (-1: any slot) on the target.
int __cdecl SimCallCount(const wchar_t* target, int slot);
// The call log, one call a line; returns the length of the whole log (without the NUL),
// copying what fits into buffer (which may be NULL).
int __cdecl SimGetCallLog(wchar_t* buffer, int size);
void __cdecl SimClearCallLog(void);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
// Sets "NoShow" for the life of the object and removes it afterwards.
class CSimNoShow {
public:
    explicit CSimNoShow(int value) { SimSetNoShow(value); }
    ~CSimNoShow() { SimSetNoShow(-1); }
    CSimNoShow(const CSimNoShow&) = delete;
    CSimNoShow& operator=(const CSimNoShow&) = delete;
};
#endif

// For hosts that bind the functions at run time.
typedef BOOL(__cdecl* PFN_SimReset)(void);
typedef BOOL(__cdecl* PFN_SimLoadScenario)(const wchar_t*);
typedef const wchar_t*(__cdecl* PFN_SimLastError)(void);
typedef IUnknown*(__cdecl* PFN_SimGetDevice)(const wchar_t*);
typedef IUnknown*(__cdecl* PFN_SimGetEndpoint)(const wchar_t*);
typedef BOOL(__cdecl* PFN_SimWaitIdle)(DWORD);
typedef BOOL(__cdecl* PFN_SimSetNoShow)(int);
typedef void(__cdecl* PFN_SimClearCallLog)(void);
