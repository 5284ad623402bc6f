// CPortProbeLibrary: the binding to PortProbe.dll, the maker's ASIO-device enumeration
// library, and PortProbeMatch, the search for the ASIO device of one piece of hardware.
#pragma once

#include <windows.h>
#include <cguid.h>

#include "device/libs/PortProbeApi.h"

class CPortProbeLibrary {
public:
    CPortProbeLibrary() = default;
    ~CPortProbeLibrary() { Unload(); }
    CPortProbeLibrary(const CPortProbeLibrary&) = delete;
    CPortProbeLibrary& operator=(const CPortProbeLibrary&) = delete;

    // Loads "PortProbe.dll" from the folder, or by its bare name (the system's search
    // order) for NULL, and binds "PortProbeEnum" and "PortProbeGetInfoEx" each by itself.
    // TRUE only when the library loaded and both were found. A library held already is let
    // go first.
    BOOL Load(LPCWSTR folder);
    // Frees the library; every field is cleared.
    void Unload();
    // The export's result, or 4 while "PortProbeEnum" is not bound.
    DWORD Enum(PORTPROBECALLBACK callback, void* context);

    bool HasEnum() const { return m_enum != nullptr; }

private:
    HMODULE m_module = nullptr;
    decltype(&PortProbeEnum) m_enum = nullptr;
    decltype(&PortProbeGetInfoEx) m_getInfoEx = nullptr;
};

// The ASIO device whose identifier text is the one asked for (letter case ignored; the
// last device that matches wins). Construction loads the library without a folder and,
// when "PortProbeEnum" is bound, walks the devices at once; destruction lets the library
// go.
struct PortProbeMatch {
    explicit PortProbeMatch(LPCSTR idText);
    ~PortProbeMatch();
    PortProbeMatch(const PortProbeMatch&) = delete;
    PortProbeMatch& operator=(const PortProbeMatch&) = delete;

    // The matched GUID; FALSE while none matched (GUID_NULL). Called by nothing in the
    // module.
    BOOL GetMatch(GUID* guid) const;

    GUID guid = GUID_NULL;
    DWORD value = 65535;
    LPCSTR idText;
    CPortProbeLibrary* library;  // owned
};

// The enumeration callback of PortProbeMatch (context: the match).
BOOL WINAPI PortProbeMatchCallback(DWORD reserved1, DWORD guid0, DWORD guid1, DWORD guid2, DWORD guid3, DWORD value,
                                   DWORD reserved7, LPCSTR id, void* context);
