// CMixerLibrary: the run-time binding to the maker's mixer library, "sndctlu.dll".
//
// The module does not link against the library. Initialize loads it and calls its
// "Initialize", which hands out the library handle; every other entry point is resolved by
// name the first time its method is called, kept until UnInitialize, and called with the
// library handle first and the method's own arguments after it. Each method returns the
// entry point's result unchanged (0 = success); the binding's own results are
// MIXER_NOT_LOADED (19) and MIXER_NO_ENTRY (20), see device/mixer/MixerLibraryDefs.h.
//
// Only the UI thread uses a binding. Destroying it unloads the library.
#pragma once

#include <windows.h>

#include "device/mixer/MixerLibraryDefs.h"

class CMixerLibrary {
public:
    CMixerLibrary();
    ~CMixerLibrary();
    CMixerLibrary(const CMixerLibrary&) = delete;
    CMixerLibrary& operator=(const CMixerLibrary&) = delete;

    // 1 at once (without calling the library again) when it is loaded already; 19 when it
    // cannot be loaded; 20 when it has no "Initialize" (it is unloaded again); otherwise
    // the result of its "Initialize". A caller that tests for 0 takes 1 as a failure.
    DWORD Initialize();
    // 1 when nothing is loaded; 20 when the library has no "UnInitialize" (it then stays
    // loaded, with its resolved entry points); otherwise calls it, unloads the library,
    // forgets every resolved entry point and returns 0.
    DWORD UnInitialize();

    // The entry points the module calls, with what it relies on.
    DWORD GetNumMixerDevice(int* count);
    // name: kMixerDeviceNameChars characters.
    DWORD GetMixerDeviceName(int index, wchar_t* name);
    // parameter: the callers pass 0. 0 = device index is now the current device.
    DWORD SetDevice(int index, DWORD parameter);
    // Positions on destination 0 (playback) or 1 (recording) of the current device and
    // fills its record.
    DWORD GetFirstSourceInfoEx(int destination, MixerSourceInfo* line);
    // The next source line of the positioned destination; nonzero = no more lines.
    DWORD GetNextSourceInfoEx(MixerSourceInfo* line);
    // The first and the next control of the line last returned; 17 = none (more).
    DWORD GetFirstCtrlInfo(MixerCtrlInfo* control);
    DWORD GetNextCtrlInfo(MixerCtrlInfo* control);
    DWORD GetVolumeByCtrlID(DWORD controlId, DWORD* value, DWORD* extra);
    DWORD SetVolumeByCtrlID(DWORD controlId, DWORD value, DWORD extra);
    DWORD GetUnTranslatedVolumeByCtrlID(DWORD controlId, DWORD* value);
    DWORD GetMuteByCtrlID(DWORD controlId, BOOL* muted);
    DWORD SetMuteByCtrlID(DWORD controlId, BOOL mute);
    DWORD GetOnOffByCtrlID(DWORD controlId, BOOL* on);
    DWORD SetOnOffByCtrlID(DWORD controlId, BOOL on);
    // Whether a recording source line is selected; selects or deselects one.
    DWORD GetSelectByName(LPCWSTR lineName, BOOL* selected);
    DWORD SetSelectByName(LPCWSTR lineName, BOOL select);
    // The current record of the control that an MM_MIXM_CONTROL_CHANGE named.
    DWORD MxCtrlCallback(DWORD controlId, MixerCtrlInfo* control);

    // Entry points that nothing in the module calls; they pass their arguments through.
    DWORD GetDevice(DWORD a1);
    DWORD GetDeviceName(DWORD a1);
    DWORD GetNumDes(DWORD a1);
    DWORD GetDesNameByIndex(DWORD a1, DWORD a2);
    DWORD GetDesNameByMxType(DWORD a1, DWORD a2);
    DWORD GetNumSourcesByIndex(DWORD a1, DWORD a2);
    DWORD GetNumSourcesByMxType(DWORD a1, DWORD a2);
    DWORD GetNumControlsByIndex(DWORD a1, DWORD a2, DWORD a3);
    DWORD GetNumControlsByMxType(DWORD a1, DWORD a2, DWORD a3);
    DWORD GetFirstSourceInfo(DWORD a1, DWORD a2);
    DWORD GetNextSourceInfo(DWORD a1);
    DWORD GetVolumeRange(DWORD a1, DWORD a2, DWORD a3, DWORD a4);
    DWORD GetVolumeByMxType(DWORD a1, DWORD a2, DWORD a3, DWORD a4, DWORD a5);
    DWORD SetVolumeByMxType(DWORD a1, DWORD a2, DWORD a3, DWORD a4, DWORD a5);
    DWORD GetVolumeByIndex(DWORD a1, DWORD a2, DWORD a3, DWORD a4, DWORD a5);
    DWORD SetVolumeByIndex(DWORD a1, DWORD a2, DWORD a3, DWORD a4, DWORD a5);
    DWORD SetUnTranslatedVolumeByCtrlID(DWORD a1, DWORD a2);
    DWORD GetMuteByMxType(DWORD a1, DWORD a2, DWORD a3);
    DWORD SetMuteByMxType(DWORD a1, DWORD a2, DWORD a3);
    DWORD GetMuteByIndex(DWORD a1, DWORD a2, DWORD a3);
    DWORD SetMuteByIndex(DWORD a1, DWORD a2, DWORD a3);
    DWORD GetOnOffByMxType(DWORD a1, DWORD a2, DWORD a3);
    DWORD SetOnOffByMxType(DWORD a1, DWORD a2, DWORD a3);
    DWORD GetOnOffByIndex(DWORD a1, DWORD a2, DWORD a3);
    DWORD SetOnOffByIndex(DWORD a1, DWORD a2, DWORD a3);
    DWORD GetSelectProperty(DWORD a1);
    DWORD GetSelectByMxType(DWORD a1, DWORD a2);
    DWORD SetSelectByMxType(DWORD a1, DWORD a2);
    DWORD GetUnTranslatedSelect(DWORD a1);
    DWORD SetUnTranslatedSelect(DWORD a1);
    DWORD MxSourceCallback(DWORD a1, DWORD a2, DWORD a3);
    DWORD MxSourceCallbackEx(DWORD a1, DWORD a2, DWORD a3);

    // Whether the library is loaded.
    bool IsLoaded() const { return m_module != nullptr; }

private:
    // The cached entry point of that number, resolved on first use; NULL when the library
    // is not loaded or lacks it.
    FARPROC Resolve(int number);
    // Calls entry point Number with the handle and args; 20 when it cannot be resolved.
    template <int Number, class... Args>
    DWORD Forward(Args... args);

    HMODULE m_module;
    DWORD m_handle;  // written by the library's "Initialize"
    FARPROC m_entries[kMixerEntryCount];
};
