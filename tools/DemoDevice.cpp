#include "tools/DemoDevice.h"

#include <shlwapi.h>

#include <cstdio>

#include "sim/MoxelSim.h"
#include "tools/ProcAddress.h"

namespace {

// The demo's sound device: one HD Audio device with a speaker endpoint, bit-matched
// playback and a sample-rate clock.
const wchar_t kScenario[] =
    L"device dev playback=\"Speakers\" recording=\"Microphone\" vendor=0x1102 product=0x0011\n"
    L"endpoint spk device=dev\n"
    L"feature dev exactbitplay on=0\n"
    L"feature dev audioprocessing rates=44100,48000,88200,96000,176400,192000 rate=48000\n";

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
