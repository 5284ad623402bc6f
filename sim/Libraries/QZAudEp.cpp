// QZAudEp.dll, the stand-in of the maker's endpoint library: the functions of
// device/libs/QZAudEpApi.h, answered by the simulator model (sim/LibrarySim.h).
#include "sim/SimFacades.h"

namespace {

// The encoder queries and the unmodelled exports go through this facade, the other exports through
// Endpoints(). It is fetched anew on every call, so this DLL caches no pointer and keeps no state.
// The result is dereferenced unchecked: SimLibraryFacade() must not give null here.
sim::LibraryFacade& Model()
{
    return *SimLibraryFacade();
}

// Serves whatever is tied to an endpoint id or to a handle: levels, mutes, callbacks and input
// monitoring. The same non-null precondition holds.
sim::EndpointLibraryFacade& Endpoints()
{
    return *SimEndpointLibraryFacade();
}

} // namespace

// Every reason is passed on, thread notifications included. On process attach a FALSE result makes
// LoadLibrary fail, which is how SimSetLibraryLoads takes effect; the name given here must match
// the one used there.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void*)
{
    return SimFacadeAttach(instance, reason, L"QZAudEp.dll");
}

extern "C" {

// REFGUID is a reference in C++, so only the encoders pointer can be null, and it is passed on
// unchecked.
tagQZAUDENDPOINTRESULT WINAPI QZGetAvailableAudioEncoders(REFGUID asioDevice, tagQZAUDENCODERCOLLECTION* encoders)
{
    return Model().GetAvailableAudioEncoders(asioDevice, encoders);
}

tagQZAUDENDPOINTRESULT WINAPI QZGetRecommendedDefaultBufferingLatencyOfAudioEncoder(GUID encoder, DWORD* latency)
{
    return Model().GetRecommendedLatency(encoder, latency);
}

tagQZAUDENDPOINTRESULT WINAPI QZStartGlobalMonitorAudioInputEndpoint(LPCWSTR input, LPCWSTR output, DWORD parameter)
{
    return Endpoints().StartInputMonitor(input, output, parameter);
}

tagQZAUDENDPOINTRESULT WINAPI QZStopGlobalMonitorAudioInputEndpoint(LPCWSTR input, LPCWSTR output)
{
    return Endpoints().StopInputMonitor(input, output);
}

tagQZAUDENDPOINTRESULT WINAPI QZGetGlobalMonitorAudioInputEndpointStatus(LPCWSTR input, LPCWSTR output, BOOL* active)
{
    return Endpoints().InputMonitorStatus(input, output, active);
}

// The monitoring of an output endpoint serves no page: each function answers
// SIM_QZ_NOT_MODELLED and is logged under its name.
#define SIM_UNMODELLED(function) return Model().Unmodelled(L## #function)

tagQZAUDENDPOINTRESULT WINAPI QZStartGlobalMonitorAudioOutputEndpoint(LPCWSTR, LPCWSTR, DWORD,
                                                                      tagQZAUDOUTPUTMONITORINGFLAG)
{
    // The macro holds the return statement, so nothing placed after it would run. It turns its
    // argument into a wide string, here L"QZStartGlobalMonitorAudioOutputEndpoint"; a misspelt
    // name would still compile and be logged wrongly.
    SIM_UNMODELLED(QZStartGlobalMonitorAudioOutputEndpoint);
}

tagQZAUDENDPOINTRESULT WINAPI QZStopGlobalMonitorAudioOutputEndpoint(LPCWSTR, LPCWSTR, tagQZAUDOUTPUTMONITORINGFLAG)
{
    SIM_UNMODELLED(QZStopGlobalMonitorAudioOutputEndpoint);
}

tagQZAUDENDPOINTRESULT WINAPI QZGetGlobalMonitorAudioOutputEndpointStatus(LPCWSTR, LPCWSTR, BOOL*)
{
    // Only the name is passed on, so the caller's BOOL is never written: check the result before
    // reading it.
    SIM_UNMODELLED(QZGetGlobalMonitorAudioOutputEndpointStatus);
}

// As the channel is ignored, setting channel 0 to 0.5 makes a read of channel 1 give 0.5 as well.
tagQZAUDENDPOINTRESULT WINAPI QZGetMasterVolume(LPCWSTR endpoint, int channel, float* volume)
{
    return Endpoints().GetMasterVolume(endpoint, channel, volume);
}

tagQZAUDENDPOINTRESULT WINAPI QZSetMasterVolume(LPCWSTR endpoint, int channel, float volume, const GUID* eventContext)
{
    return Endpoints().SetMasterVolume(endpoint, channel, volume, eventContext);
}

tagQZAUDENDPOINTRESULT WINAPI QZGetMute(LPCWSTR endpoint, BOOL* muted)
{
    return Endpoints().GetMute(endpoint, muted);
}

tagQZAUDENDPOINTRESULT WINAPI QZSetMute(LPCWSTR endpoint, BOOL muted, const GUID* eventContext)
{
    return Endpoints().SetMute(endpoint, muted, eventContext);
}

// Two opens for the same input give two handles, and each needs its own close.
tagQZAUDENDPOINTRESULT WINAPI QZOpenMasterVolumeForTheOutputVolumeOfAudioInputEndpoint(LPCWSTR input, void** handle)
{
    return Endpoints().OpenOutputVolume(input, handle);
}

tagQZAUDENDPOINTRESULT WINAPI QZOpenMuteForTheOutputVolumeOfAudioInputEndpoint(LPCWSTR input, void** handle)
{
    return Endpoints().OpenOutputMute(input, handle);
}

tagQZAUDENDPOINTRESULT WINAPI QZGetMasterVolumeForTheOutputVolumeOfAudioInputEndpoint(void* handle, int channel,
                                                                                      float* volume)
{
    return Endpoints().GetOutputVolume(handle, channel, volume);
}

tagQZAUDENDPOINTRESULT WINAPI QZSetMasterVolumeForTheOutputVolumeOfAudioInputEndpoint(void* handle, int channel,
                                                                                      float volume,
                                                                                      const GUID* eventContext)
{
    return Endpoints().SetOutputVolume(handle, channel, volume, eventContext);
}

// The untyped pointer may be a mute handle or an id string; it goes on uncast, and the facade has
// to tell the two apart.
tagQZAUDENDPOINTRESULT WINAPI QZGetMuteForTheOutputVolumeOfAudioInputEndpoint(const void* handleOrInput, BOOL* muted)
{
    return Endpoints().GetOutputMute(handleOrInput, muted);
}

tagQZAUDENDPOINTRESULT WINAPI QZSetMuteForTheOutputVolumeOfAudioInputEndpoint(const void* handleOrInput, BOOL muted,
                                                                              const GUID* eventContext)
{
    return Endpoints().SetOutputMute(handleOrInput, muted, eventContext);
}

// A mute handle passed here is refused with SIM_QZ_BAD_HANDLE and stays open.
tagQZAUDENDPOINTRESULT WINAPI QZCloseMasterVolumeForTheOutputVolumeOfAudioInputEndpoint(void* handle)
{
    return Endpoints().CloseOutputVolume(handle);
}

tagQZAUDENDPOINTRESULT WINAPI QZCloseMuteForTheOutputVolumeOfAudioInputEndpoint(void* handle)
{
    return Endpoints().CloseOutputMute(handle);
}

// LONG is 32 bits even in a 64-bit process, so a pointer does not fit in context there; pass an
// index or key instead.
tagQZAUDENDPOINTRESULT WINAPI QZRegisterVolumeCallback(LPCWSTR endpoint, QZAUDVOLUMECALLBACK callback, LONG context,
                                                       void** handle)
{
    return Endpoints().RegisterVolumeCallback(endpoint, callback, context, handle);
}

// Part 2 hears QZSetMuteForTheOutputVolumeOfAudioInputEndpoint but not QZSetMute, which reaches
// the volume callbacks instead.
tagQZAUDENDPOINTRESULT WINAPI QZRegisterControlChangeCallback(LPCWSTR endpoint, tagQZPARTSUBTYPE part,
                                                              QZAUDCONTROLCHANGECALLBACK callback, LONG context,
                                                              void** handle)
{
    return Endpoints().RegisterControlChangeCallback(endpoint, part, callback, context, handle);
}

// Calling this while holding a lock that the callback also takes can deadlock, because it waits
// for a running callback to finish.
tagQZAUDENDPOINTRESULT WINAPI QZUnregisterVolumeCallback(void* handle)
{
    return Endpoints().UnregisterVolumeCallback(handle);
}

tagQZAUDENDPOINTRESULT WINAPI QZUnregisterControlChangeCallback(void* handle)
{
    return Endpoints().UnregisterControlChangeCallback(handle);
}

} // extern "C"
