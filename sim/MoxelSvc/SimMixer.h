// The mixer devices of the simulated mixer library (sim/MixerSim.h) and of the simulated
// winmm view (sim/WinmmSim.h) as part of the device server's model: the one state both
// views read and write, and what the model's scenario loader and reset ask of them.
// Everything here is guarded by the model's lock.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

namespace sim {

const int kMixAny = -1;

struct MixControl {
    std::wstring name;
    DWORD id = 0;
    DWORD type = 0;     // the library's control type
    DWORD winmmType = 0;  // MIXERCONTROL_CONTROLTYPE_...
    // The type that MIXER_GETLINECONTROLSF_ONEBYTYPE finds the control by: its own unless
    // the scenario makes it stand for another, as a driver may.
    DWORD byType = 0;
    DWORD minimum = 0;  // winmm's bounds: minimum .. maximum
    DWORD maximum = 0;  // also the library record's maximum
    DWORD steps = 0;
    bool uniform = false;
    std::vector<DWORD> channels;  // one value per channel: 1 when uniform, else the line's
    DWORD extra = 0;
    DWORD flags = 0;  // the library record's flags
    // A selector's number of items as winmm reports it (cMultipleItems), for a driver that
    // miscounts; 0: its real number, the source lines of its destination.
    DWORD reportedItems = 0;

    // What the library reads: the loudest channel; what it writes: every channel.
    DWORD Value() const;
    void SetAll(DWORD value);
    // A multiple-item control (a selector: MUX or MIXER), whose items are the source lines
    // of its destination and whose values are their selected flags.
    bool IsSelector() const;
};

struct MixLine {
    std::wstring name;
    DWORD id = 0;
    DWORD tag = 0;
    DWORD type = 0;       // the library's line type
    DWORD component = 0;  // MIXERLINE_COMPONENTTYPE_...
    DWORD channels = 2;
    bool selected = false;
    std::vector<MixControl> controls;
};

struct MixDestination {
    bool present = false;
    MixLine line;
    std::vector<MixLine> sources;
};

struct MixDevice {
    std::wstring key;
    std::wstring name;
    // By the library's destination number: 0 playback, 1 recording, others by number.
    std::vector<MixDestination> destinations;
    DWORD controls = 0;  // controls given so far, for default ids
    // winmm's view writes a name that fills its field without a NUL, as a driver may (its
    // own and its wave devices' names, its lines', controls' and list items'); otherwise it
    // cuts names to the field, NUL included.
    bool fullNames = false;

    // The destination of that library number; NULL when it is not present.
    MixDestination* Destination(size_t number);
    // The present destinations in number order: winmm's destination indexes.
    std::vector<MixDestination*> WinmmDestinations();
    MixLine* FindLine(DWORD id);
    MixControl* FindControl(DWORD id, MixLine** line = nullptr);
    // The destination whose line or one of whose source lines has that id.
    MixDestination* DestinationOf(DWORD lineId);
};

// A wave device of winmm, which belongs to one mixer device.
struct WaveDevice {
    std::wstring name;
    int mixer;  // the mixer device's index
};

// What a library handle has selected and where it stands.
struct MixHandle {
    int device = kMixAny;       // none
    int destination = kMixAny;  // none positioned
    int line = kMixAny;         // the destination line itself, else source line `line`
    int control = kMixAny;      // the control last returned of that line, none yet
};

// An open winmm mixer handle.
struct WinmmHandle {
    int device;   // kMixAny once the device is gone
    HWND window;  // CALLBACK_WINDOW's window; NULL without a callback
};

struct MixerModel {
    std::vector<MixDevice> devices;
    std::vector<WaveDevice> waveOuts;
    std::vector<WaveDevice> waveIns;
    std::map<DWORD, MixHandle> handles;
    DWORD nextHandle = 0x4D580001;
    std::map<DWORD, WinmmHandle> winmmHandles;
    DWORD nextWinmmHandle = 0x6D780010;
    DWORD notifierThread = 0;  // the thread that posted the last change notification

    static MixerModel& Get();
    MixDevice* FindDevice(const std::wstring& key);
    MixDevice* Device(int index);
};

// Whether the scenario statement (lower case) is one of the mixer statements.
bool IsMixerStatement(const std::wstring& statement);
// Applies one mixer statement (its words as split); false with error set when it is bad.
bool LoadMixerStatement(const std::vector<std::wstring>& words, std::wstring* error);
// Removes every mixer and wave device and lets sndctlu.dll load again; handles of both
// views stay live (they find no device).
void ResetMixers();

// For the control functions of both views: a failure of the calls numbered `number` of the
// view named target ("sndctlu", "winmm"), as MixSimInjectFailure describes (FALSE for
// number 0); the number of logged calls of that view numbered `number` (kMixAny: of any).
BOOL InjectCallFailure(const wchar_t* target, int number, DWORD code, int count, int subject);
int CountCalls(const wchar_t* target, int number);

// Queues MM_MIXM_CONTROL_CHANGE (handle, controlId) from the server thread to the window of
// every winmm handle open on the device with CALLBACK_WINDOW (SimWinmm.cpp).
void NotifyControlChange(int device, DWORD controlId);
// The same for every selector of the destination, whose selected source lines changed.
void NotifySelectionChange(int device, MixDestination& destination);

} // namespace sim
