#include "tools/DemoDevice.h"

#include <shlwapi.h>

#include <cstdio>

#include "sim/MoxelSim.h"
#include "tools/ProcAddress.h"

namespace {

// The demo's sound device: one HD Audio device with a speaker endpoint, bit-matched
// playback, a sample-rate clock, Dolby and DTS decoders and an S/PDIF part with one output
// and one input.
const wchar_t kScenario[] =
    L"device dev playback=\"Speakers\" recording=\"Microphone\" vendor=0x1102 product=0x0011\n"
    L"endpoint spk device=dev\n"
    L"feature dev exactbitplay on=0\n"
    L"feature dev audioprocessing rates=44100,48000,88200,96000,176400,192000 rate=48000\n"
    L"feature dev dolby on=0 s1=1 s2=0 s3=1 map=0 boost=0\n"
    L"feature dev dts on=0 s1=1 s2=0 map=0\n"
    L"feature dev spdif outputs=1 inputs=1 out0.modes=6,7,8,9 out0.mode=7 out0.spk=1 in0.s1=0 in0.s2=0\n";

} // namespace

bool DemoDevice::Open(const wchar_t* folder)
{
    wchar_t path[MAX_PATH];
    PathCombineW(path, folder, L"MoxelSvc.dll");
    sim_ = LoadLibraryW(path);
    if (!sim_)
        return false;
    auto reset = ProcAddress<PFN_SimReset>(sim_, "SimReset");
    auto load = ProcAddress<PFN_SimLoadScenario>(sim_, "SimLoadScenario");
    auto lastError = ProcAddress<PFN_SimLastError>(sim_, "SimLastError");
    auto getDevice = ProcAddress<PFN_SimGetDevice>(sim_, "SimGetDevice");
    auto getEndpoint = ProcAddress<PFN_SimGetEndpoint>(sim_, "SimGetEndpoint");
    if (!reset || !load || !lastError || !getDevice || !getEndpoint)
        return false;
    reset();
    if (!load(kScenario)) {
        wprintf(L"The demo scenario was refused: %ls\n", lastError());
        return false;
    }
    device_ = getDevice(L"dev");
    endpoint_ = getEndpoint(L"spk");
    return device_ != nullptr;
}

void DemoDevice::Close()
{
    if (device_)
        device_->Release();
    if (endpoint_)
        endpoint_->Release();
    device_ = endpoint_ = nullptr;
    if (sim_)
        FreeLibrary(sim_);
    sim_ = nullptr;
}
