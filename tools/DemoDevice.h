// The device the demo host hands to the module: the simulated device server's device and
// endpoint objects, set up from the demo scenario.
#pragma once

#include <windows.h>
#include <unknwn.h>

class DemoDevice {
public:
    DemoDevice() = default;
    ~DemoDevice() { Close(); }
    DemoDevice(const DemoDevice&) = delete;
    DemoDevice& operator=(const DemoDevice&) = delete;

    // Sets up the simulated device and its Core Audio endpoint; FALSE when the simulator is
    // not available. noShow sets "NoShow" until Close. The endpoint object handed out is the
    // speakers' ("spk", the host's), or the S/PDIF output's ("spdif"). The device offers
    // both real-time encoders, or with dtsOnly DTS Interactive alone.
    bool Open(const wchar_t* folder, bool noShow = false, const wchar_t* endpoint = L"spk", bool dtsOnly = false);
    void Close();
    // Waits until the simulated server has delivered its pending events and let go of the
    // module's sinks (it releases them a while after an unadvise): the module may be
    // unloaded only then.
    void WaitIdle() const;
    // Empties the call logs of the simulated server and of Core Audio's stand-in, which
    // otherwise grow with every call the module makes (for a host that measures what the
    // module keeps).
    void ForgetCalls() const;

    // The microphone test that the microphone effects page embeds: on the device's own
    // playback path (the microphone's effects loop-back offers its effects), over Core Audio
    // (the host gives its endpoint; the device Open sets up), or over winmm (the host gives
    // only its device).
    enum class MicTest { Loopback, CoreAudio, Winmm };
    // Sets the device up again, with the microphone of that test; FALSE when the simulator
    // refused it. The winmm test gets no endpoint object.
    bool UseMicrophone(MicTest test);

    // Lets go of the device and endpoint objects, as a host does once it has called
    // PPUnInit; the next UseMicrophone takes new ones.
    void ReleaseHostObjects();

    IUnknown* Device() const { return device_; }
    IUnknown* Endpoint() const { return endpoint_; }

private:
    bool Load(MicTest test, const wchar_t* endpoint);

    IUnknown* device_ = nullptr;
    IUnknown* endpoint_ = nullptr;
    HMODULE sim_ = nullptr;
    BOOL(__cdecl* setNoShow_)(int) = nullptr;
    BOOL(__cdecl* waitIdle_)(DWORD) = nullptr;
    void(__cdecl* clearCallLog_)() = nullptr;
    void(__cdecl* clearCoreAudioLog_)() = nullptr;
    bool noShow_ = false;
    bool dtsOnly_ = false;
};
