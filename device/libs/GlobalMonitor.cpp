/*
 * Sends a start, stop or status request to the library's input or output endpoint functions, as
 * m_bInputEndpoint selects, and reduces the answer to a BOOL.
 */
#include "device/libs/GlobalMonitor.h"

BOOL CGlobalMonitor::Switch(BOOL start, LPCWSTR source, LPCWSTR output) const
{
    tagQZAUDENDPOINTRESULT result;
    auto flag = static_cast<tagQZAUDOUTPUTMONITORINGFLAG>(m_dwOutputFlag);
    // m_dwStartParameter matters only when starting, and the flag only in the output form, where a
    // stop passes the same flag as the start did.
    if (m_bInputEndpoint)
        result = start ? QZStartGlobalMonitorAudioInputEndpoint(source, output, m_dwStartParameter)
                       : QZStopGlobalMonitorAudioInputEndpoint(source, output);
    else
        result = start ? QZStartGlobalMonitorAudioOutputEndpoint(source, output, m_dwStartParameter, flag)
                       : QZStopGlobalMonitorAudioOutputEndpoint(source, output, flag);
    return result == QZAUDENDPOINTRESULT_OK;
}

BOOL CGlobalMonitor::GetStatus(LPCWSTR source, LPCWSTR output, BOOL* active) const
{
    tagQZAUDENDPOINTRESULT result = m_bInputEndpoint ? QZGetGlobalMonitorAudioInputEndpointStatus(source, output, active)
                                                     : QZGetGlobalMonitorAudioOutputEndpointStatus(source, output, active);
    return result == QZAUDENDPOINTRESULT_OK;
}
