#include "tools/DemoDevice.h"

#include <shlwapi.h>

#include <cstdio>
#include <string>

#include "sim/CoreAudioSim.h"
#include "sim/MoxelSim.h"
#include "tools/ProcAddress.h"

namespace {

// The demo's sound device: one PCI device with a speaker endpoint, bit-matched playback, a
// sample-rate clock, Dolby and DTS decoders, an S/PDIF part with one output and one input,
// headphone settings, a speaker list, an HDMI part and a switchable jack.
const wchar_t kScenario[] =
    L"device dev playback=\"Speakers\" recording=\"Microphone\" bus=1 vendor=0x1102 product=0x0011"
    L" subsys=0x1234 revision=0x0004\n"
    L"endpoint spk device=dev\n"
    L"feature dev exactbitplay on=0\n"
    L"feature dev audioprocessing rates=44100,48000,88200,96000,176400,192000 rate=48000\n"
    L"feature dev dolby on=0 s1=1 s2=0 s3=1 map=0 boost=0\n"
    L"feature dev dts on=0 s1=1 s2=0 map=0\n"
    L"feature dev spdif outputs=1 inputs=1 out0.modes=6,7,8,9 out0.mode=7 out0.spk=1 in0.s1=0 in0.s2=0\n"
    // Headphone settings and a speaker list with a headphone mode on the endpoint, and an
    // HDMI part with one output and one input on the device.
    L"feature spk headphone ids=1,2 setting1=1 setting2=0\n"
    L"feature spk speakersex mode0=7point1 mode1=stereo mode2=5point1 mode3=headphones current=1\n"
    L"feature dev hdmi on=1 out0.modes=0,1 out0.mode=1 out0.setting1=1 out0.setting2=0 out0.mask=0x3F"
    L" in0.modes=0,1,2,3 in0.mode=0 in0.on=1\n"
    // Real-time encoding: the S/PDIF output endpoint has a speaker list with a five-speaker
    // mode and an upmix with DTS Neo:PC, as the speakers have (so that the host's endpoint
    // leads to a Neo:PC output); the encoders follow (kBothEncoders, kDTSOnly).
    L"endpoint spdif device=dev nodetype={DFF21FE5-F70F-11D0-B917-00A0C9223196}\n"
    L"feature spdif speakersex mode0=stereo mode1=5point1 mode2=7point1 current=0\n"
    L"feature spdif upmix on=0 current=0 mode0=1 mode1=11 mode1.modes=0,1 mode1.rates=0,1 mode1.mode=0"
    L" mode1.min=-10 mode1.max=10 mode1.step=0.5 mode1.level=0\n"
    L"feature spk upmix on=0 current=0 mode0=1 mode1=11 mode1.modes=0,1 mode1.rates=0,1 mode1.mode=0"
    L" mode1.min=-10 mode1.max=10 mode1.step=0.5 mode1.level=0\n"
    // A digital I/O jack that works as an output (type 64) or an input (type 128); the jack
    // page switches it.
    L"feature dev jacks jack0.functions=64,128 jack0.function=0\n";

// The device's ASIO device offers Dolby Digital Live and DTS Interactive, both on the
// S/PDIF output: the combined encoder page.
const wchar_t kBothEncoders[] =
    L"feature spdif ddl on=0\n"
    L"feature spdif dtsi on=0\n"
    L"asio card guid={8A36B2D0-51E7-4C8E-9C1D-2E1B5F6A7C80} id=\"0004\" encoders=ddl,dtsi latencies=480,960\n";
// DTS-only hardware: the DTS Interactive page in the encoder's place.
const wchar_t kDTSOnly[] =
    L"feature spdif dtsi on=0\n"
    L"asio card guid={8A36B2D0-51E7-4C8E-9C1D-2E1B5F6A7C80} id=\"0004\" encoders=dtsi latencies=960\n";

// The endpoints as Windows Core Audio sees them: a stereo device format on the speakers,
// and the S/PDIF output as a digital output of the same device interface.
const wchar_t kCoreAudioScenario[] =
    L"property {sim}.spk deviceformat channels=2 mask=0x3\n"
    L"property {sim}.spk description value=\"Speakers\"\n"
    L"property {sim}.spk interfacename value=\"Sim Sound Device\"\n"
    L"property {sim}.spk formfactor value=1\n"
    L"property {sim}.spdif deviceformat channels=2 mask=0x3\n"
    L"property {sim}.spdif description value=\"Digital Output\"\n"
    L"property {sim}.spdif interfacename value=\"Sim Sound Device\"\n"
    L"property {sim}.spdif formfactor value=8\n";

// The microphone of each test: its effects (the silencer, the voice effect with its presets)
// and, for the test on the device's own path, the reverb and a loop-back that offers them.
// Only that microphone reports the microphone-effect feature, so the others show the link.
const wchar_t kMicEffects[] =
    L"feature mic silencer on=1\n"
    L"feature mic pitchshift on=1\n"
    L"feature mic voxmorph presets=\"Robot,Alien,Deep voice,Chipmunk\" current=1\n";
const wchar_t kLoopbackMic[] =
    L"endpoint mic device=dev flow=capture\n"
    L"feature mic efxloopback offers=pitchshift,silencer,micreverb\n"
    L"feature mic micreverb\n"
    L"feature mic ambrixenv on=1 min=0 max=10 value=4\n"
    L"feature mic feature supported={066BD078-5AA8-4261-9BF9-97878CA7C801}\n";
const wchar_t kCoreAudioMic[] =
    L"endpoint mic device=dev flow=capture\n"
    L"feature mic feature supported=\n";
const wchar_t kWinmmMic[] =
    L"device mic playback=\"\" recording=\"Microphone\" bus=1 vendor=0x1102 product=0x0011 subsys=0x1234"
    L" revision=0x0004\n"
    L"feature mic feature supported=\n";
const wchar_t kCoreAudioMicProperties[] =
    L"property {sim}.mic description value=\"Microphone\"\n"
    L"property {sim}.mic formfactor value=4\n";

} // namespace

bool DemoDevice::Open(const wchar_t* folder, bool noShow, const wchar_t* endpoint, bool dtsOnly)
{
    wchar_t path[MAX_PATH];
    PathCombineW(path, folder, L"MoxelSvc.dll");
    sim_ = LoadLibraryW(path);
    if (!sim_)
        return false;
    setNoShow_ = ProcAddress<PFN_SimSetNoShow>(sim_, "SimSetNoShow");
    waitIdle_ = ProcAddress<PFN_SimWaitIdle>(sim_, "SimWaitIdle");
    clearCallLog_ = ProcAddress<PFN_SimClearCallLog>(sim_, "SimClearCallLog");
    clearCoreAudioLog_ = ProcAddress<PFN_CaSimClearCallLog>(sim_, "CaSimClearCallLog");
    if (!setNoShow_ || !waitIdle_ || !clearCallLog_ || !clearCoreAudioLog_)
        return false;
    noShow_ = noShow;
    dtsOnly_ = dtsOnly;
    return Load(MicTest::CoreAudio, endpoint);
}

bool DemoDevice::UseMicrophone(MicTest test)
{
    return sim_ && Load(test, test == MicTest::Winmm ? nullptr : L"spk");
}

bool DemoDevice::Load(MicTest test, const wchar_t* endpoint)
{
    auto reset = ProcAddress<PFN_SimReset>(sim_, "SimReset");
    auto load = ProcAddress<PFN_SimLoadScenario>(sim_, "SimLoadScenario");
    auto lastError = ProcAddress<PFN_SimLastError>(sim_, "SimLastError");
    auto getDevice = ProcAddress<PFN_SimGetDevice>(sim_, "SimGetDevice");
    auto getEndpoint = ProcAddress<PFN_SimGetEndpoint>(sim_, "SimGetEndpoint");
    if (!reset || !load || !lastError || !getDevice || !getEndpoint)
        return false;
    ReleaseHostObjects();
    reset();
    // "NoShow" hides the speaker list: the headphone page then offers its headphone switch.
    // The reset removes it.
    if (noShow_)
        setNoShow_(1);
    const wchar_t* mic = test == MicTest::Loopback ? kLoopbackMic : test == MicTest::Winmm ? kWinmmMic : kCoreAudioMic;
    std::wstring scenario = std::wstring(kScenario) + (dtsOnly_ ? kDTSOnly : kBothEncoders) + mic + kMicEffects;
    if (!load(scenario.c_str())) {
        wprintf(L"The demo scenario was refused: %ls\n", lastError());
        return false;
    }
    // Core Audio's endpoints are part of the same model.
    auto caLoad = ProcAddress<PFN_CaSimLoadScenario>(sim_, "CaSimLoadScenario");
    auto caLastError = ProcAddress<PFN_CaSimLastError>(sim_, "CaSimLastError");
    std::wstring coreAudio = std::wstring(kCoreAudioScenario) + (test == MicTest::Winmm ? L"" : kCoreAudioMicProperties);
    if (!caLoad || !caLastError || !caLoad(coreAudio.c_str()))
        wprintf(L"The Core Audio scenario was refused: %ls\n", caLastError ? caLastError() : L"no stand-in");
    device_ = getDevice(L"dev");
    endpoint_ = endpoint ? getEndpoint(endpoint) : nullptr;
    return device_ != nullptr;
}

void DemoDevice::WaitIdle() const
{
    if (waitIdle_)
        waitIdle_(5000);
}

void DemoDevice::ForgetCalls() const
{
    if (clearCallLog_)
        clearCallLog_();
    if (clearCoreAudioLog_)
        clearCoreAudioLog_();
}

void DemoDevice::ReleaseHostObjects()
{
    if (device_)
        device_->Release();
    if (endpoint_)
        endpoint_->Release();
    device_ = endpoint_ = nullptr;
}

void DemoDevice::Close()
{
    ReleaseHostObjects();
    if (setNoShow_)
        setNoShow_(-1);
    setNoShow_ = nullptr;
    waitIdle_ = nullptr;
    clearCallLog_ = nullptr;
    clearCoreAudioLog_ = nullptr;
    if (sim_)
        FreeLibrary(sim_);
    sim_ = nullptr;
}
