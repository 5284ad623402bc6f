// CGlobalMonitor: starts, stops and asks for a global monitoring of QZAudEp.dll, of an input
// endpoint (input form) or of an output endpoint (output form), heard through an output.
//
// A small value: the form, the parameter a start passes and the monitoring flag of the
// output form. The microphone tests use the input form {TRUE, 0xFFFFFFFF, 0}.
#pragma once

#include <windows.h>

#include "device/libs/QZAudEpApi.h"

class CGlobalMonitor {
public:
    CGlobalMonitor(BOOL inputEndpoint, DWORD startParameter, DWORD outputFlag)
        : m_bInputEndpoint(inputEndpoint), m_dwStartParameter(startParameter), m_dwOutputFlag(outputFlag)
    {
    }

    // Starts (start TRUE) or stops the monitoring of source through output; TRUE when the
    // library answers 0.
    BOOL Switch(BOOL start, LPCWSTR source, LPCWSTR output) const;
    // Whether the monitoring runs, into *active; TRUE when the library answers 0.
    BOOL GetStatus(LPCWSTR source, LPCWSTR output, BOOL* active) const;

    BOOL m_bInputEndpoint;
    DWORD m_dwStartParameter;
    DWORD m_dwOutputFlag;
};

// The form the microphone tests use.
inline CGlobalMonitor InputEndpointMonitor()
{
    return CGlobalMonitor(TRUE, 0xFFFFFFFF, 0);
}
