// The Core Audio stand-in as the system's own components meet it: what it does not model
// fails cleanly, so Wine's winmm (which asks it too) and the module see no endpoint.
#include <mmdeviceapi.h>
#include <mmsystem.h>
#include <propsys.h>

#include "device/coreaudio/EndpointProperty.h"
#include "tests/device/SimTest.h"

namespace {

using CoreAudioStandIn = SimTest;

TEST_F(CoreAudioStandIn, AnswersWhatItModelsAndFailsTheRestCleanly)
{
    LoadCoreAudio(L"endpoint {sim}.spk\nproperty {sim}.spk physicalspeakers value=0x3F\n");
    {
        CComRef<IMMDeviceEnumerator> enumerator;
        ASSERT_EQ(S_OK, CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL,
                                         __uuidof(IMMDeviceEnumerator), reinterpret_cast<void**>(enumerator.put())))
            << "the prefix's server of the class is the stand-in";
        CComRef<IMMDeviceCollection> all;
        EXPECT_EQ(E_NOTIMPL, enumerator->EnumAudioEndpoints(eRender, DEVICE_STATE_ACTIVE, all.put()));
        EXPECT_EQ(nullptr, all.get());
        CComRef<IMMDevice> device;
        EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_NOT_FOUND), enumerator->GetDefaultAudioEndpoint(eRender, eConsole, device.put()));
        EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_NOT_FOUND), enumerator->GetDevice(L"{sim}.other", device.put()));
        EXPECT_EQ(E_NOTIMPL, enumerator->RegisterEndpointNotificationCallback(nullptr));

        ASSERT_EQ(S_OK, enumerator->GetDevice(L"{sim}.spk", device.put()));
        void* activated = &activated;
        EXPECT_EQ(E_NOTIMPL, device->Activate(__uuidof(IMMEndpoint), CLSCTX_ALL, nullptr, &activated));
        EXPECT_EQ(nullptr, activated);
        CComRef<IPropertyStore> store;
        ASSERT_EQ(S_OK, device->OpenPropertyStore(STGM_READ, store.put()));
        CPropVariant value;
        PROPERTYKEY physical = {{0x1DA5D803, 0xD492, 0x4EDD, {0x8C, 0x23, 0xE0, 0xC0, 0xFF, 0xEE, 0x7F, 0x0E}}, 3};
        ASSERT_EQ(S_OK, store->GetValue(physical, value.put()));
        EXPECT_EQ(VT_UI4, value.get().vt);
        EXPECT_EQ(0x3Fu, value.get().ulVal);
        PROPERTYKEY formFactor = physical;
        formFactor.pid = 0;
        ASSERT_EQ(S_OK, store->GetValue(formFactor, value.put())) << "a property the endpoint lacks";
        EXPECT_EQ(VT_EMPTY, value.get().vt);
        EXPECT_EQ(STG_E_ACCESSDENIED, store->SetValue(formFactor, value.get()));
    }
    // Wine's winmm builds its device list from the same class and finds nothing to play on.
    CaSimClearCallLog();
    EXPECT_EQ(0u, waveOutGetNumDevs());
    EXPECT_EQ(1, CaSimCallCount(L"CreateInstance")) << "winmm asked the stand-in";
}

} // namespace
