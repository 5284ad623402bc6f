// The Core Audio stand-in as the module and the system's own components meet it: the
// device server's endpoints and foreign ones by flow and state, their properties, and clean
// failures for what it does not model.
#include <mmdeviceapi.h>
#include <mmsystem.h>
#include <propsys.h>

#include <vector>

#include "device/coreaudio/EndpointProperty.h"
#include "tests/device/SimTest.h"

namespace {

using CoreAudioStandIn = SimTest;

// Checks with EXPECT because gtest's ASSERT macros return without a value and so cannot be used in
// a function that returns one. A failure thus hands back an empty reference, which the
// ASSERT_TRUE(enumerator) in a caller stops on.
CComRef<IMMDeviceEnumerator> Enumerator()
{
    CComRef<IMMDeviceEnumerator> enumerator;
    EXPECT_EQ(S_OK, CreateDeviceEnumerator(enumerator.put())) << "the prefix's server of the class is the stand-in";
    return enumerator;
}

// The text is copied into the returned string before id goes out of scope. A failed GetId becomes
// the marker "<failed>", which no endpoint in these scenarios has as its id, so a failure can be
// compared like any other result.
std::wstring IdOf(IMMDevice* device)
{
    CTaskMem<WCHAR> id;
    return SUCCEEDED(device->GetId(id.put())) ? id.get() : L"<failed>";
}

TEST_F(CoreAudioStandIn, AnswersWhatItModelsAndFailsTheRestCleanly)
{
    // A single render endpoint and no capture one, so the default render endpoint is certain and a
    // request for a default capture endpoint has nothing to find.
    LoadCoreAudio(L"endpoint {sim}.spk\nproperty {sim}.spk physicalspeakers value=0x3F\n");
    {
        CComRef<IMMDeviceEnumerator> enumerator = Enumerator();
        ASSERT_TRUE(enumerator);
        CComRef<IMMDevice> device;
        EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_NOT_FOUND), enumerator->GetDefaultAudioEndpoint(eCapture, eConsole, device.put()))
            << "no capture endpoint";
        ASSERT_EQ(S_OK, enumerator->GetDefaultAudioEndpoint(eRender, eConsole, device.put()));
        EXPECT_EQ(L"{sim}.spk", IdOf(device.get()));
        EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_NOT_FOUND), enumerator->GetDevice(L"{sim}.other", device.put()));
        EXPECT_EQ(E_POINTER, enumerator->RegisterEndpointNotificationCallback(nullptr));
        CComRef<IMMDeviceCollection> all;
        // The device states occupy the bits of 0x0F, so 0x10 lies outside the mask and must be
        // rejected rather than give an empty list.
        EXPECT_EQ(E_INVALIDARG, enumerator->EnumAudioEndpoints(eRender, 0x10, all.put()));
        EXPECT_EQ(nullptr, all.get());

        // The refused lookup of {sim}.other wrote through this same reference, so the endpoint is
        // fetched afresh before it is used.
        ASSERT_EQ(S_OK, enumerator->GetDevice(L"{sim}.spk", device.put()));
        // Starts out non-null, pointing at itself, so the null check after the call proves that
        // Activate cleared the output on failure.
        void* activated = &activated;
        EXPECT_EQ(E_NOTIMPL, device->Activate(__uuidof(IMMEndpoint), CLSCTX_ALL, nullptr, &activated));
        EXPECT_EQ(nullptr, activated);
        CComRef<IPropertyStore> store;
        EXPECT_EQ(E_ACCESSDENIED, device->OpenPropertyStore(STGM_READWRITE, store.put()));
        ASSERT_EQ(S_OK, device->OpenPropertyStore(STGM_READ, store.put()));
        CPropVariant value;
        // The value=0x3F of the scenario has to come back as a VT_UI4 holding the same number.
        ASSERT_EQ(S_OK, store->GetValue(kPKeyAudioEndpointPhysicalSpeakers, value.put()));
        EXPECT_EQ(VT_UI4, value.get().vt);
        EXPECT_EQ(0x3Fu, value.get().ulVal);
        // A missing property is not an error: the call succeeds and the type is VT_EMPTY. A reader
        // therefore has to check the type and not just the result code.
        ASSERT_EQ(S_OK, store->GetValue(kPKeyAudioEndpointFormFactor, value.put())) << "a property the endpoint lacks";
        EXPECT_EQ(VT_EMPTY, value.get().vt);
        EXPECT_EQ(STG_E_ACCESSDENIED, store->SetValue(kPKeyAudioEndpointFormFactor, value.get()));
    }
    // Wine's winmm builds its device list from the same class, and lets everything go.
    CaSimClearCallLog();
    // Called for its side effect on the call log, not for its count. The log was cleared just
    // before, so the enumerator made by this test is not counted as one of winmm's.
    waveOutGetNumDevs();
    EXPECT_EQ(1, CaSimCallCount(L"CreateInstance")) << "winmm asked the stand-in";
    // With LE and the 1 on the left this reads "at least one call"; how often winmm lists the
    // endpoints is left open.
    EXPECT_LE(1, CaSimCallCount(L"EnumAudioEndpoints"));
}

TEST_F(CoreAudioStandIn, ListsTheDeviceServersEndpointsAndForeignOnesByFlowAndState)
{
    // An endpoint without an id of its own is listed as {sim}. plus its name, as spk and mic show;
    // line sets its id and starts with state 8, unplugged.
    Load(L"device dev\n"
         L"endpoint spk device=dev\n"
         L"endpoint mic device=dev flow=capture\n"
         L"endpoint line device=dev state=8 id=\"{sim}.unplugged\"\n");
    // The last entry names an endpoint the device server already has. It adds no second one but
    // changes the state of {sim}.spk to 4, not present, which is why the active render list below
    // holds only {f}.hdmi.
    LoadCoreAudio(L"endpoint {f}.hdmi\n"
                  L"endpoint {f}.disabled state=2\n"
                  L"endpoint {f}.mic flow=capture\n"
                  L"endpoint {sim}.spk state=4\n");
    CComRef<IMMDeviceEnumerator> enumerator = Enumerator();
    ASSERT_TRUE(enumerator);
    // The ids are compared in order: the device server's endpoints come first, then the foreign
    // ones, each group as declared. In the third row the mask is 8 | 4 = 12, which matches
    // {sim}.unplugged (8) and {sim}.spk (4) but not {f}.disabled (2).
    const struct {
        EDataFlow flow;
        DWORD mask;
        std::vector<std::wstring> ids;
    } cases[] = {
        {eRender, DEVICE_STATE_ACTIVE, {L"{f}.hdmi"}},
        {eRender, DEVICE_STATEMASK_ALL, {L"{sim}.spk", L"{sim}.unplugged", L"{f}.hdmi", L"{f}.disabled"}},
        {eRender, DEVICE_STATE_UNPLUGGED | DEVICE_STATE_NOTPRESENT, {L"{sim}.spk", L"{sim}.unplugged"}},
        {eCapture, DEVICE_STATE_ACTIVE, {L"{sim}.mic", L"{f}.mic"}},
        {eAll, DEVICE_STATE_ACTIVE, {L"{sim}.mic", L"{f}.hdmi", L"{f}.mic"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "flow " << c.flow << " mask " << c.mask);
        CComRef<IMMDeviceCollection> endpoints;
        ASSERT_EQ(S_OK, enumerator->EnumAudioEndpoints(c.flow, c.mask, endpoints.put()));
        // A value no row can yield, so a GetCount that succeeds without writing its output is
        // noticed.
        UINT count = 99;
        ASSERT_EQ(S_OK, endpoints->GetCount(&count));
        std::vector<std::wstring> ids;
        for (UINT i = 0; i < count; ++i) {
            CComRef<IMMDevice> endpoint;
            ASSERT_EQ(S_OK, endpoints->Item(i, endpoint.put()));
            ids.push_back(IdOf(endpoint.get()));
        }
        EXPECT_EQ(c.ids, ids);
        CComRef<IMMDevice> past;
        // Valid indexes end at count - 1, so count itself is the first one that must be refused.
        EXPECT_EQ(E_INVALIDARG, endpoints->Item(count, past.put()));
    }

    // Each endpoint tells its flow and state.
    CComRef<IMMDevice> mic;
    ASSERT_EQ(S_OK, enumerator->GetDevice(L"{sim}.mic", mic.put()));
    CComRef<IMMEndpoint> endpoint;
    // The flow is not part of IMMDevice; it is asked of the same object through IMMEndpoint.
    ASSERT_EQ(S_OK, mic->QueryInterface(__uuidof(IMMEndpoint), reinterpret_cast<void**>(endpoint.put())));
    // Starts as the opposite of the expected answer, so an output left unwritten fails the check.
    EDataFlow flow = eRender;
    EXPECT_EQ(S_OK, endpoint->GetDataFlow(&flow));
    EXPECT_EQ(eCapture, flow);
    DWORD state = 0;
    EXPECT_EQ(S_OK, mic->GetState(&state));
    EXPECT_EQ(DWORD(DEVICE_STATE_ACTIVE), state);

    // What fails on request.
    ASSERT_TRUE(CaSimInjectFailure(L"QueryInterface", L"{sim}.mic", E_NOINTERFACE, 1));
    ASSERT_TRUE(CaSimInjectFailure(L"GetId", L"{sim}.mic", E_OUTOFMEMORY, 1));
    CComRef<IMMEndpoint> refused;
    EXPECT_EQ(E_NOINTERFACE, mic->QueryInterface(__uuidof(IMMEndpoint), reinterpret_cast<void**>(refused.put())));
    EXPECT_EQ(nullptr, refused.get());
    EXPECT_EQ(L"<failed>", IdOf(mic.get()));
    EXPECT_EQ(L"{sim}.mic", IdOf(mic.get())) << "once";
}

// Wine's winmm puts the default endpoint first by finding its object among a collection's
// items; without one object per endpoint its device 0 was left empty and reading its caps
// crashed.
TEST_F(CoreAudioStandIn, OneObjectPerEndpointSoWinmmListsEachOnceWithTheDefaultFirst)
{
    // The descriptions are the names winmm is expected to report further down. {f}.spk is declared
    // first and serves as the default render endpoint.
    LoadCoreAudio(L"endpoint {f}.spk\n"
                  L"property {f}.spk description value=\"Speakers\"\n"
                  L"endpoint {f}.spdif\n"
                  L"property {f}.spdif description value=\"Digital Output\"\n"
                  L"endpoint {f}.mic flow=capture\n"
                  L"property {f}.mic description value=\"Microphone\"\n");
    {
        // The block drops these references before winmm is asked, so winmm works with objects it
        // obtains itself.
        CComRef<IMMDeviceEnumerator> enumerator = Enumerator();
        ASSERT_TRUE(enumerator);
        CComRef<IMMDevice> byDefault, byId, again;
        ASSERT_EQ(S_OK, enumerator->GetDefaultAudioEndpoint(eRender, eConsole, byDefault.put()));
        ASSERT_EQ(S_OK, enumerator->GetDevice(L"{f}.spk", byId.put()));
        CComRef<IMMDeviceCollection> endpoints;
        ASSERT_EQ(S_OK, enumerator->EnumAudioEndpoints(eRender, DEVICE_STATE_ACTIVE, endpoints.put()));
        CComRef<IMMDevice> first, second;
        ASSERT_EQ(S_OK, endpoints->Item(0, first.put()));
        ASSERT_EQ(S_OK, endpoints->Item(1, second.put()));
        // Compares addresses, not ids, because winmm's search does the same. The default, the
        // lookup by id and the collection's item must all give one object, while the other
        // endpoint must give a different one.
        EXPECT_EQ(byDefault.get(), first.get());
        EXPECT_EQ(byDefault.get(), byId.get());
        EXPECT_NE(first.get(), second.get());
        // Let go, the endpoint's next object is a new one that answers as well.
        byDefault.Reset();
        // All three references point to the same object, so each has to go before it can be
        // destroyed; one left over would keep the old object in use and the next lookup would not
        // test a new one.
        byId.Reset();
        first.Reset();
        ASSERT_EQ(S_OK, enumerator->GetDevice(L"{f}.spk", again.put()));
        EXPECT_EQ(L"{f}.spk", IdOf(again.get()));
    }

    // Wine's winmm, which builds its device lists from the same class.
    std::vector<std::wstring> outNames, inNames;
    // The limit of 4 keeps a wrong, huge count from running the loop on; a wrong count still fails
    // the comparison of names below.
    for (UINT id = 0, count = waveOutGetNumDevs(); id < count && id < 4; ++id) {
        WAVEOUTCAPSW caps = {};
        ASSERT_EQ(UINT(MMSYSERR_NOERROR), waveOutGetDevCapsW(id, &caps, sizeof(caps))) << "device " << id;
        outNames.push_back(caps.szPname);
    }
    for (UINT id = 0, count = waveInGetNumDevs(); id < count && id < 4; ++id) {
        WAVEINCAPSW caps = {};
        ASSERT_EQ(UINT(MMSYSERR_NOERROR), waveInGetDevCapsW(id, &caps, sizeof(caps))) << "device " << id;
        inNames.push_back(caps.szPname);
    }
    // Order matters: the default endpoint must be device 0. The extra parentheses keep the
    // preprocessor from splitting the macro's arguments at the comma inside the braces.
    EXPECT_EQ((std::vector<std::wstring>{L"Speakers", L"Digital Output"}), outNames);
    EXPECT_EQ((std::vector<std::wstring>{L"Microphone"}), inNames);
}

TEST_F(CoreAudioStandIn, TextPropertiesAndPropertiesThatFail)
{
    // The interfacename property has both a value and a failure code. 0x80070005 is
    // E_ACCESSDENIED, and the failure must win over the value.
    LoadCoreAudio(L"endpoint {f}.spdif\n"
                  L"property {f}.spdif description value=\"Digital Output\"\n"
                  L"property {f}.spdif interfacename value=\"Sim Sound Device\" fail=0x80070005\n"
                  L"property {f}.spdif formfactor value=8\n");
    CComRef<IMMDeviceEnumerator> enumerator = Enumerator();
    CComRef<IMMDevice> device;
    ASSERT_EQ(S_OK, enumerator->GetDevice(L"{f}.spdif", device.put()));
    CComRef<IPropertyStore> store;
    ASSERT_EQ(S_OK, device->OpenPropertyStore(STGM_READ, store.put()));
    wchar_t text[64] = L"";
    // 64 is the number of elements in text, not its size in bytes.
    EXPECT_TRUE(ReadStoreText(store.get(), kPKeyDeviceDeviceDesc, text, 64));
    EXPECT_EQ(std::wstring(L"Digital Output"), text);
    CPropVariant value;
    // Asks the store directly, since the exact error code is what matters here and the ReadStore
    // helpers are only tested for success.
    EXPECT_EQ(E_ACCESSDENIED, store->GetValue(kPKeyDeviceInterfaceFriendlyName, value.put()));
    DWORD formFactor = 0;
    EXPECT_TRUE(ReadStoreDword(store.get(), kPKeyAudioEndpointFormFactor, &formFactor));
    EXPECT_EQ(8u, formFactor);
    DWORD count = 0;
    EXPECT_EQ(S_OK, store->GetCount(&count));
    // The property that cannot be read is counted too: description, interfacename and formfactor
    // make 3.
    EXPECT_EQ(3u, count);
}

TEST_F(CoreAudioStandIn, WithoutCoreAudioNoEnumeratorIsMade)
{
    CaSimSetInstalled(FALSE);
    CComRef<IMMDeviceEnumerator> enumerator;
    // Calls the creation function itself, because Enumerator() expects S_OK and would report the
    // wanted failure as an error.
    EXPECT_EQ(REGDB_E_CLASSNOTREG, CreateDeviceEnumerator(enumerator.put()));
    EXPECT_EQ(nullptr, enumerator.get());
    // Also undoes the setting made above, so the same call with the same reference now has to
    // succeed.
    ASSERT_TRUE(CaSimReset());
    EXPECT_EQ(S_OK, CreateDeviceEnumerator(enumerator.put())) << "a reset puts Core Audio back";
}

} // namespace
