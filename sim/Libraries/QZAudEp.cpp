// QZAudEp.dll, the stand-in of the maker's endpoint library: the functions of
// device/libs/QZAudEpApi.h, answered by the simulator model (sim/LibrarySim.h).
#include "sim/SimFacades.h"

namespace {

sim::LibraryFacade& Model()
{
    return *SimLibraryFacade();
}

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void*)
{
    return SimFacadeAttach(instance, reason, L"QZAudEp.dll");
}

extern "C" {

tagQZAUDENDPOINTRESULT WINAPI QZGetAvailableAudioEncoders(REFGUID asioDevice, tagQZAUDENCODERCOLLECTION* encoders)
{
    return Model().GetAvailableAudioEncoders(asioDevice, encoders);
}

tagQZAUDENDPOINTRESULT WINAPI QZGetRecommendedDefaultBufferingLatencyOfAudioEncoder(GUID encoder, DWORD* latency)
{
    return Model().GetRecommendedLatency(encoder, latency);
}

// The rest is served by the model once the pages that use it are there; until then each
// answers SIM_QZ_NOT_MODELLED and is logged under its name.
#define SIM_UNMODELLED(function) return Model().Unmodelled(L## #function)

tagQZAUDENDPOINTRESULT WINAPI QZStartGlobalMonitorAudioInputEndpoint(LPCWSTR, LPCWSTR, DWORD)
{
    SIM_UNMODELLED(QZStartGlobalMonitorAudioInputEndpoint);
}

tagQZAUDENDPOINTRESULT WINAPI QZStopGlobalMonitorAudioInputEndpoint(LPCWSTR, LPCWSTR)
{
    SIM_UNMODELLED(QZStopGlobalMonitorAudioInputEndpoint);
}

tagQZAUDENDPOINTRESULT WINAPI QZGetGlobalMonitorAudioInputEndpointStatus(LPCWSTR, LPCWSTR, BOOL*)
{
    SIM_UNMODELLED(QZGetGlobalMonitorAudioInputEndpointStatus);
}

tagQZAUDENDPOINTRESULT WINAPI QZStartGlobalMonitorAudioOutputEndpoint(LPCWSTR, LPCWSTR, DWORD,
                                                                      tagQZAUDOUTPUTMONITORINGFLAG)
{
    SIM_UNMODELLED(QZStartGlobalMonitorAudioOutputEndpoint);
}

tagQZAUDENDPOINTRESULT WINAPI QZStopGlobalMonitorAudioOutputEndpoint(LPCWSTR, LPCWSTR, tagQZAUDOUTPUTMONITORINGFLAG)
{
    SIM_UNMODELLED(QZStopGlobalMonitorAudioOutputEndpoint);
}

tagQZAUDENDPOINTRESULT WINAPI QZGetGlobalMonitorAudioOutputEndpointStatus(LPCWSTR, LPCWSTR, BOOL*)
{
    SIM_UNMODELLED(QZGetGlobalMonitorAudioOutputEndpointStatus);
}

tagQZAUDENDPOINTRESULT WINAPI QZGetMasterVolume(LPCWSTR, int, float*)
{
    SIM_UNMODELLED(QZGetMasterVolume);
}

tagQZAUDENDPOINTRESULT WINAPI QZSetMasterVolume(LPCWSTR, int, float, const GUID*)
{
    SIM_UNMODELLED(QZSetMasterVolume);
}

tagQZAUDENDPOINTRESULT WINAPI QZGetMute(LPCWSTR, BOOL*)
{
    SIM_UNMODELLED(QZGetMute);
}

tagQZAUDENDPOINTRESULT WINAPI QZSetMute(LPCWSTR, BOOL, const GUID*)
{
    SIM_UNMODELLED(QZSetMute);
}

tagQZAUDENDPOINTRESULT WINAPI QZOpenMasterVolumeForTheOutputVolumeOfAudioInputEndpoint(LPCWSTR, void**)
{
    SIM_UNMODELLED(QZOpenMasterVolumeForTheOutputVolumeOfAudioInputEndpoint);
}

tagQZAUDENDPOINTRESULT WINAPI QZOpenMuteForTheOutputVolumeOfAudioInputEndpoint(LPCWSTR, void**)
{
    SIM_UNMODELLED(QZOpenMuteForTheOutputVolumeOfAudioInputEndpoint);
}

tagQZAUDENDPOINTRESULT WINAPI QZGetMasterVolumeForTheOutputVolumeOfAudioInputEndpoint(void*, int, float*)
{
    SIM_UNMODELLED(QZGetMasterVolumeForTheOutputVolumeOfAudioInputEndpoint);
}

tagQZAUDENDPOINTRESULT WINAPI QZSetMasterVolumeForTheOutputVolumeOfAudioInputEndpoint(void*, int, float, const GUID*)
{
    SIM_UNMODELLED(QZSetMasterVolumeForTheOutputVolumeOfAudioInputEndpoint);
}

tagQZAUDENDPOINTRESULT WINAPI QZGetMuteForTheOutputVolumeOfAudioInputEndpoint(const void*, BOOL*)
{
    SIM_UNMODELLED(QZGetMuteForTheOutputVolumeOfAudioInputEndpoint);
}

tagQZAUDENDPOINTRESULT WINAPI QZSetMuteForTheOutputVolumeOfAudioInputEndpoint(const void*, BOOL, const GUID*)
{
    SIM_UNMODELLED(QZSetMuteForTheOutputVolumeOfAudioInputEndpoint);
}

tagQZAUDENDPOINTRESULT WINAPI QZCloseMasterVolumeForTheOutputVolumeOfAudioInputEndpoint(void*)
{
    SIM_UNMODELLED(QZCloseMasterVolumeForTheOutputVolumeOfAudioInputEndpoint);
}

tagQZAUDENDPOINTRESULT WINAPI QZCloseMuteForTheOutputVolumeOfAudioInputEndpoint(void*)
{
    SIM_UNMODELLED(QZCloseMuteForTheOutputVolumeOfAudioInputEndpoint);
}

tagQZAUDENDPOINTRESULT WINAPI QZRegisterVolumeCallback(LPCWSTR, QZAUDVOLUMECALLBACK, LONG, void**)
{
    SIM_UNMODELLED(QZRegisterVolumeCallback);
}

tagQZAUDENDPOINTRESULT WINAPI QZRegisterControlChangeCallback(LPCWSTR, tagQZPARTSUBTYPE, QZAUDCONTROLCHANGECALLBACK,
                                                              LONG, void**)
{
    SIM_UNMODELLED(QZRegisterControlChangeCallback);
}

tagQZAUDENDPOINTRESULT WINAPI QZUnregisterVolumeCallback(void*)
{
    SIM_UNMODELLED(QZUnregisterVolumeCallback);
}

tagQZAUDENDPOINTRESULT WINAPI QZUnregisterControlChangeCallback(void*)
{
    SIM_UNMODELLED(QZUnregisterControlChangeCallback);
}

} // extern "C"
