// The fault sweep's switch of the simulator (sim/MoxelSim.h, SimSetCallSwitch): one ordinal
// over the calls of every stand-in, the K-th call failing alone or every call from the K-th
// on, each kind of call with the failure a real component gives for it.
#include <windows.h>
#include <mmdeviceapi.h>
#include <propsys.h>

#include <functional>
#include <vector>

#include "device/coreaudio/EndpointProperty.h"
#include "device/libs/MonitorLibrary.h"
#include "device/libs/QZAudEpApi.h"
#include "device/mixer/MixerLibraryDefs.h"
#include "device/mixer/WinmmApi.h"
#include "sim/LibrarySim.h"
#include "sim/MixerSim.h"
#include "sim/WinmmSim.h"
#include "tests/device/SimTest.h"

namespace {

const wchar_t kDevice[] =
    L"device dev bus=1\n"
    L"endpoint spk device=dev\n"
    L"endpoint mic device=dev flow=capture\n"
    L"asio card guid={8A36B2D0-51E7-4C8E-9C1D-2E1B5F6A7C80} encoders=ddl\n"
    L"mixer mx name=\"Speakers\"\n"
    L"mixerdest mx playback\n";
const GUID kCard = {0x8A36B2D0, 0x51E7, 0x4C8E, {0x9C, 0x1D, 0x2E, 0x1B, 0x5F, 0x6A, 0x7C, 0x80}};

using CallSwitch = SimTest;

TEST_F(CallSwitch, FailsTheKthCallOrEveryCallFromItWithWhatTheComponentGives)
{
    Load(kDevice);
    CComRef<IUnknown> device = Device(L"dev");
    CComRef<IMMDeviceEnumerator> enumerator;
    ASSERT_EQ(S_OK, CreateDeviceEnumerator(enumerator.put()));
    CComRef<IMMDevice> speakers;
    ASSERT_EQ(S_OK, enumerator->GetDevice(L"{sim}.spk", speakers.put()));
    WinmmApi winmm = {};
    ASSERT_TRUE(WinmmSimGetApi(&winmm));
    // What the opens hand out, given back once the switch is off.
    std::vector<void*> mutes;
    std::vector<DWORD> mixers;
    const HRESULT kGone = HRESULT_FROM_WIN32(ERROR_DEVICE_NOT_CONNECTED);
    const HRESULT kInvalidated = static_cast<HRESULT>(0x88890004);  // AUDCLNT_E_DEVICE_INVALIDATED
    const HRESULT kNotFound = HRESULT_FROM_WIN32(ERROR_NOT_FOUND);

    // Each call makes one counted call and answers its result (a handle, when it gives one,
    // as 0 for none and 1 for one).
    struct Case {
        const char* name;
        std::function<DWORD()> call;
        DWORD success;
        DWORD once;  // the K-th call alone
        DWORD gone;  // every call from the K-th on
    } cases[] = {
        {"device-server method", [&] {
             MoxelDeviceIds ids = {};
             ids.size = sizeof(ids);
             return DWORD(static_cast<IMoxelDevice*>(device.get())->GetIds(&ids));
         }, S_OK, DWORD(E_FAIL), DWORD(kGone)},
        {"device-server QueryInterface", [&] {
             CComRef<IUnknown> restore;
             return DWORD(device->QueryInterface(IID_IMoxelRestore, reinterpret_cast<void**>(restore.put())));
         }, S_OK, DWORD(E_NOINTERFACE), DWORD(E_NOINTERFACE)},
        {"endpoint library", [] {
             BOOL muted = FALSE;
             return DWORD(QZGetMute(L"{sim}.mic", &muted));
         }, 0, SIM_QZ_NO_RESPONSE, SIM_QZ_UNKNOWN_ENDPOINT},
        {"endpoint library's open", [&] {
             void* handle = reinterpret_cast<void*>(1);
             DWORD result = QZOpenMuteForTheOutputVolumeOfAudioInputEndpoint(L"{sim}.mic", &handle);
             if (result == 0)
                 mutes.push_back(handle);
             return handle ? result : result + 1000;  // a failed open leaves no handle
         }, 0, SIM_QZ_NO_RESPONSE + 1000, SIM_QZ_UNKNOWN_ENDPOINT + 1000},
        {"monitoring library", [] {
             return CMonitorLibrary::Stop(kCard, nullptr, nullptr);
         }, 0, SIM_QZ_NO_RESPONSE, SIM_QZ_UNKNOWN_DEVICE},
        {"Core Audio", [&] {
             CComRef<IMMDevice> endpoint;
             return DWORD(enumerator->GetDevice(L"{sim}.spk", endpoint.put()));
         }, S_OK, DWORD(E_FAIL), DWORD(kNotFound)},
        {"Core Audio on an endpoint", [&] {
             CComRef<IPropertyStore> store;
             return DWORD(speakers->OpenPropertyStore(STGM_READ, store.put()));
         }, S_OK, DWORD(E_FAIL), DWORD(kInvalidated)},
        {"mixer library", [&] {
             DWORD handle = 7;
             const DWORD arguments[] = {DWORD(reinterpret_cast<uintptr_t>(&handle))};
             DWORD result = SimMixerCall(MIXER_ENTRY_Initialize, arguments);
             if (result == 0)
                 mixers.push_back(handle);
             return handle ? result : result + 1000;
         }, 0, MIXSIM_NO_DEVICE + 1000, MIXSIM_NO_DEVICE + 1000},
        {"winmm's count", [&] { return DWORD(winmm.mixerGetNumDevs() == 1 ? 0 : 1); }, 0, 1, 1},
        {"winmm", [&] {
             MIXERCAPSW caps = {};
             return DWORD(winmm.mixerGetDevCapsW(0, &caps, sizeof(caps)));
         }, MMSYSERR_NOERROR, MMSYSERR_ERROR, MMSYSERR_NODRIVER},
        {"a stand-in's start-up", [] {
             HMODULE library = LoadLibraryW(L"PortProbe.dll");
             if (library)
                 FreeLibrary(library);
             return DWORD(library ? 0 : 1);
         }, 0, 1, 1},
    };
    for (const Case& c : cases) {
        // The calls before the K-th go through, the K-th fails; after it the rest go
        // through, or fail as well. A first call before loads what loads on first use.
        for (int mode : {SIM_CALL_FAILS, SIM_CALLS_FAIL_FROM}) {
            DWORD failure = mode == SIM_CALL_FAILS ? c.once : c.gone;
            SimSetCallSwitch(SIM_CALLS_PASS, 0);
            c.call();
            ASSERT_TRUE(SimSetCallSwitch(mode, 2));
            DWORD first = c.call();
            LONG counted = SimCallOrdinal();
            EXPECT_EQ(c.success, first) << c.name << " mode " << mode << ": before the K-th";
            if (counted != 1) {
                ADD_FAILURE() << c.name << ": one call counts as one, not " << counted;
                continue;
            }
            EXPECT_EQ(failure, c.call()) << c.name << " mode " << mode << ": the K-th";
            wchar_t switched[512] = L"";
            EXPECT_GT(SimSwitchedCall(switched, 512), 0) << c.name << ": the K-th call is named";
            DWORD third = c.call();
            if (mode == SIM_CALL_FAILS)
                EXPECT_EQ(c.success, third) << c.name << ": after the K-th";
            else
                EXPECT_NE(c.success, third) << c.name << ": after the K-th, once gone";
        }
    }
    SimSetCallSwitch(SIM_CALLS_PASS, 0);
    for (void* handle : mutes)
        QZCloseMuteForTheOutputVolumeOfAudioInputEndpoint(handle);
    for (DWORD handle : mixers)
        SimMixerCall(MIXER_ENTRY_UnInitialize, &handle);  // the handle is its first argument
}

TEST_F(CallSwitch, NamesTheSwitchedCallInTheLogAndOutlivesAReset)
{
    Load(kDevice);
    CComRef<IUnknown> device = Device(L"dev");
    ASSERT_TRUE(SimSetCallSwitch(SIM_CALL_FAILS, 2));
    MoxelDeviceIds ids = {};
    ids.size = sizeof(ids);
    auto* moxel = static_cast<IMoxelDevice*>(device.get());
    moxel->GetIds(&ids);
    moxel->GetIds(&ids);
    wchar_t switched[512] = L"";
    SimSwitchedCall(switched, 512);
    EXPECT_EQ(std::string("device@dev.8(") , Narrow(switched).substr(0, 13)) << Narrow(switched);
    EXPECT_TRUE(LogHas(L"[call 2: switched] = 0x80004005")) << CallLog();
    EXPECT_FALSE(LogHas(L"[call 1")) << "only the switched call is marked\n" << CallLog();
    // A sweep sets its device up anew within a pass: the count goes on.
    device.Reset();
    ASSERT_TRUE(SimReset());
    EXPECT_EQ(2, SimCallOrdinal());
    EXPECT_FALSE(SimSetCallSwitch(7, 1)) << "an unknown mode";
    SimSetCallSwitch(SIM_CALLS_PASS, 0);
    EXPECT_EQ(0, SimCallOrdinal());
}

} // namespace
