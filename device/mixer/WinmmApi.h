// The winmm mixer and wave-device functions the module calls, and the table it calls them
// through: Winmm().mixerOpen(...), Winmm().waveOutGetDevCapsW(...), and so on. Every call
// of the module into winmm's mixer and wave-device functions goes through Winmm(); no code
// of the module calls them directly.
//
// What a caller may rely on:
// - Winmm() gives winmm's own functions (the module links winmm) unless a test replaced
//   the table with SetWinmmApiForTests. Each entry has winmm's signature and meaning and
//   answers what winmm answers: MMSYSERR_... and MIXERR_... results, MMSYSERR_NOERROR for
//   success.
// - Mixer ids are winmm's: 0 to mixerGetNumDevs() - 1. The maker's mixer library
//   (CMixerLibrary) numbers its mixer devices the same way, so CMixerTopology's device
//   index is the mixer id that mixerOpen takes.
// - A mixer opened with CALLBACK_WINDOW makes winmm post MM_MIXM_CONTROL_CHANGE to that
//   window (wParam: the HMIXER that mixerOpen gave, lParam: the control id) whenever a
//   control of the mixer changes, whoever changed it: this module through winmm or through
//   the mixer library, another program, or the device itself. The message comes from
//   another thread and only after the call that made the change has returned; it is
//   posted, so it waits in the window's queue until the window's thread pumps it.
// - CMixerHandle owns one HMIXER and closes it through the table.
//
// Under test, sim/WinmmSim.h gives the simulator's view of the shared mixer model in this
// table's form (WinmmSimGetApi); it says what the simulated functions check and answer.
// Only the UI thread replaces the table; the entries themselves may be called from any
// thread, as winmm's may.
#pragma once

#include <windows.h>
#include <mmsystem.h>

#include <cwchar>
#include <string>

// The functions: X(result, name, parameters), in the order of the table's entries.
#define WINMM_API_FUNCTIONS(X)                                                                   \
    X(UINT, mixerGetNumDevs, (void))                                                             \
    X(MMRESULT, mixerGetDevCapsW, (UINT_PTR mixerId, LPMIXERCAPSW caps, UINT size))              \
    X(MMRESULT, mixerOpen, (LPHMIXER mixer, UINT id, DWORD_PTR callback, DWORD_PTR instance, DWORD flags)) \
    X(MMRESULT, mixerClose, (HMIXER mixer))                                                      \
    X(MMRESULT, mixerGetID, (HMIXEROBJ object, UINT * mixerId, DWORD flags))                     \
    X(MMRESULT, mixerGetLineInfoW, (HMIXEROBJ object, LPMIXERLINEW line, DWORD flags))           \
    X(MMRESULT, mixerGetLineControlsW, (HMIXEROBJ object, LPMIXERLINECONTROLSW controls, DWORD flags)) \
    X(MMRESULT, mixerGetControlDetailsW, (HMIXEROBJ object, LPMIXERCONTROLDETAILS details, DWORD flags)) \
    X(MMRESULT, mixerSetControlDetails, (HMIXEROBJ object, LPMIXERCONTROLDETAILS details, DWORD flags)) \
    X(UINT, waveOutGetNumDevs, (void))                                                           \
    X(MMRESULT, waveOutGetDevCapsW, (UINT_PTR deviceId, LPWAVEOUTCAPSW caps, UINT size))         \
    X(UINT, waveInGetNumDevs, (void))                                                            \
    X(MMRESULT, waveInGetDevCapsW, (UINT_PTR deviceId, LPWAVEINCAPSW caps, UINT size))

// One entry per function, named as the function.
struct WinmmApi {
#define WINMM_API_ENTRY(result, name, parameters) result(WINAPI* name) parameters;
    WINMM_API_FUNCTIONS(WINMM_API_ENTRY)
#undef WINMM_API_ENTRY
};

// The table the module calls.
const WinmmApi& Winmm();

// For tests: makes api the table that Winmm() gives, until the next call; NULL puts
// winmm's own functions back. The caller keeps api alive while it is in use.
void SetWinmmApiForTests(const WinmmApi* api);

// A name that winmm wrote into a fixed field of N characters (a device's szPname, a line's,
// a control's or a list item's szName): up to its NUL, or the whole field when the driver
// filled it without one. Names are read only through this, never as terminated strings.
template <size_t N>
std::wstring WinmmName(const WCHAR (&field)[N])
{
    return std::wstring(field, wcsnlen(field, N));
}

// The number of items of a selector (a MUX or MIXER control) of a destination line, as its
// record reports it, when a selector can hold that many: its items are source lines of the
// destination, so a count beyond the destination's connections is refused (0, as for a
// selector without items).
DWORD SelectorItemCount(const MIXERLINEW& destination, const MIXERCONTROLW& selector);

// Owns one open mixer handle: closes it (mixerClose through the table) on Close, on a new
// Open and on destruction.
class CMixerHandle {
public:
    CMixerHandle() = default;
    ~CMixerHandle() { Close(); }
    CMixerHandle(const CMixerHandle&) = delete;
    CMixerHandle& operator=(const CMixerHandle&) = delete;

    // mixerOpen (id, flags: a MIXER_OBJECTF_ kind of id) with CALLBACK_WINDOW to window, or
    // without a callback when window is NULL; closes the handle held first. The result is
    // mixerOpen's; the object holds a handle only on MMSYSERR_NOERROR.
    MMRESULT Open(UINT id, HWND window, DWORD flags);
    // Closes the handle held, if any.
    void Close();

    HMIXER get() const { return m_mixer; }
    // The handle as the object argument of the line and control functions, with
    // MIXER_OBJECTF_HMIXER.
    HMIXEROBJ object() const { return reinterpret_cast<HMIXEROBJ>(m_mixer); }
    explicit operator bool() const { return m_mixer != nullptr; }

private:
    HMIXER m_mixer = nullptr;
};
