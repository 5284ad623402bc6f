/*
 * Looks up the device server's devices and endpoints, copies their id texts, and reads or changes
 * their speaker mode, decoders, upmix and switches. A lookup creates a fresh enumerator, walks it
 * by index and hands the match to the caller with its reference. A feature call asks the device,
 * or the endpoint's device, for an interface, uses it and drops it on return through CComRef. The
 * exported functions are mostly thin, with the shared work in the helpers of the unnamed
 * namespace. Objects are cast straight to their slot tables, so a caller must pass the kind of
 * object the function expects.
 */
#include "device/moxel/DeviceUtil.h"

#include <mmdeviceapi.h>
#include <strsafe.h>

#include <cwchar>
#include <initializer_list>
#include <new>

#include "device/moxel/ComRef.h"
#include "device/moxel/MoxelIds.h"
#include "device/moxel/MoxelInterfaces.h"
#include "device/moxel/MoxelRecords.h"
#include "host/WideStrBuf.h"

namespace {

// The endpoints the lookups walk: active and unplugged ones.
const DWORD kStateMask = 9;
// The same values as Core Audio's eRender and eAll; with kFlowAll a walk covers capture endpoints
// too.
const DWORD kFlowRender = 0;
const DWORD kFlowAll = 2;

// A plain cast without QueryInterface: no reference is added, and the object must really have this
// table, or the slots called would be those of another interface.
IMoxelDevice* AsDevice(IUnknown* object)
{
    return static_cast<IMoxelDevice*>(object);
}
IMoxelEndpoint* AsEndpoint(IUnknown* object)
{
    return static_cast<IMoxelEndpoint*>(object);
}

// COM must already be initialised on the calling thread, since CoCreateInstance fails otherwise. A
// failure comes back as an empty CComRef, which is what the callers test.
template <class T>
CComRef<T> CreateEnumerator(REFCLSID clsid, REFIID iid)
{
    CComRef<T> enumerator;
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, reinterpret_cast<void**>(enumerator.put()))))
        enumerator.Reset();
    return enumerator;
}

// A feature interface of a device object (its slot 9).
template <class T>
CComRef<T> DeviceFeature(IUnknown* device, REFIID iid)
{
    // T and iid must describe the same table: the slot is filled through an IUnknown** view, so
    // the compiler cannot notice a mismatched pair.
    CComRef<T> feature;
    if (!device || FAILED(AsDevice(device)->GetFeature(iid, feature.put_unknown())))
        feature.Reset();
    return feature;
}

// The device object of an endpoint (its slot 10); may succeed without one.
HRESULT EndpointDevice(IUnknown* endpoint, CComRef<IMoxelEndpointDevice>& device)
{
    return AsEndpoint(endpoint)->GetDevice(device.put());
}

// The endpoint's device's feature interface (the device's slot 8).
template <class T>
CComRef<T> EndpointDeviceFeature(IUnknown* endpoint, REFIID iid)
{
    CComRef<T> feature;
    // Needed just long enough to fetch the feature, which then lives on by its own reference after
    // the device's is dropped on return.
    CComRef<IMoxelEndpointDevice> device;
    if (!endpoint || FAILED(EndpointDevice(endpoint, device)) || !device ||
        FAILED(device->GetFeature(iid, feature.put_unknown())))
        feature.Reset();
    return feature;
}

// An id string from the server's task allocator, compared and freed.
struct TaskString {
    // Its address goes to GetId as an out parameter, so use one TaskString per query: a second
    // string written here would leak the first.
    LPWSTR text = nullptr;
    ~TaskString() { CoTaskMemFree(text); }
};

// Success codes other than S_OK count as TRUE as well, S_FALSE among them.
BOOL Succeeded(HRESULT hr)
{
    return SUCCEEDED(hr) ? TRUE : FALSE;
}

// Searched in both directions, GUID to code and code to GUID. The codes are not a dense run (30
// follows 9), so an entry is found by comparing and not by indexing.
const struct {
    DWORD code;
    const GUID* mode;
} kSpeakerModes[] = {
    {0, &SPKMODE_STEREO},        {1, &SPKMODE_QUAD},          {2, &SPKMODE_5POINT1},
    {3, &SPKMODE_6POINT1},       {4, &SPKMODE_7POINT1},       {5, &SPKMODE_HEADPHONES},
    {6, &SPKMODE_CODE6},         {7, &SPKMODE_QUAD_SIDE},     {8, &SPKMODE_5POINT1_SIDE},
    {9, &SPKMODE_6POINT1_SIDE},  {30, &SPKMODE_SPEAKERS},
};

// The speaker configuration's mode at index maps to code; false when the descriptor cannot
// be read or its mode has no code.
bool ModeHasCode(IMoxelSpeakerConfig* config, UINT index, DWORD code, bool* readable)
{
    SpeakerModeInfo info = {};
    DWORD found = 0;
    *readable = SUCCEEDED(config->GetModeInfo(index, &info)) && SUCCEEDED(SpeakerModeCodeFromGuid(&info.mode, &found));
    return *readable && found == code;
}

// Walks the configuration's modes until one maps to code, then selects it by its index. The
// extended interface is preferred and is driven through the plain one's slots. With
// evenWhenCurrent false, a mode already in use is left alone and reported as success.
BOOL SelectSpeakerMode(IUnknown* device, DWORD code, bool evenWhenCurrent)
{
    CComRef<IMoxelSpeakerConfig> config = DeviceFeature<IMoxelSpeakerConfig>(device, IID_IMoxelSpeakerConfigEx);
    if (!config)
        config = DeviceFeature<IMoxelSpeakerConfig>(device, IID_IMoxelSpeakerConfig);
    UINT current = 0;
    if (!config || FAILED(config->GetCurrentMode(&current)))
        return FALSE;
    // The loop has no upper bound of its own; it ends at a match or at the first index whose
    // descriptor cannot be read or has no code, which also covers the end of the list.
    for (UINT index = 0;; ++index) {
        bool readable = false;
        if (ModeHasCode(config.get(), index, code, &readable)) {
            if (index == current && !evenWhenCurrent)
                return TRUE;
            return Succeeded(config->SelectMode(index, 0));
        }
        // Without this test a missing mode would keep the loop running past the last descriptor.
        if (!readable)
            return FALSE;
    }
}

// The type of the upmix's mode at index; false when the mode or its type cannot be read.
bool UpmixModeType(IMoxelUpmix* upmix, UINT index, DWORD* type)
{
    CComRef<IUnknown> mode;
    return SUCCEEDED(upmix->EnumMode(index, mode.put())) && mode &&
           SUCCEEDED(static_cast<IMoxelUpmixMode*>(mode.get())->GetType(type));
}

// The index of the first upmix mode of the Panora 3 type, or -1.
int FirstPanora3Mode(IMoxelUpmix* upmix)
{
    DWORD type = 0;
    // An index that cannot be read ends the search, so modes behind it are not considered.
    for (UINT index = 0; UpmixModeType(upmix, index, &type); ++index)
        if (type == MOXEL_UPMIX_PANORA3)
            return int(index);
    return -1;
}

// A failed read of the index, the mode or its type counts as "not Panora 3"; callers cannot tell
// the two apart.
bool CurrentModeIsPanora3(IMoxelUpmix* upmix)
{
    DWORD index = 0, type = 0;
    return SUCCEEDED(upmix->GetCurrentMode(&index)) && UpmixModeType(upmix, index, &type) &&
           type == MOXEL_UPMIX_PANORA3;
}

// Whether the decoder interface reads its state; *on = (state == 1), 0 on a failed read.
template <class T>
BOOL ReadDecoder(IUnknown* device, REFIID iid, BOOL* on)
{
    CComRef<T> decoder = DeviceFeature<T>(device, iid);
    if (!decoder || !on)
        return FALSE;
    // Just the value 1 means on: a state of 2 gives *on = 0 while the function still returns TRUE.
    BOOL state = 0;
    HRESULT hr = decoder->IsEnabled(&state);
    *on = SUCCEEDED(hr) && state == 1;
    return Succeeded(hr);
}

BOOL QueryFeature(IMoxelFeature* query, const GUID& feature, DWORD* status)
{
    // The server answers into a 32-bit status; 0 means present.
    return query && status ? Succeeded(query->IsSupported(feature, reinterpret_cast<BOOL*>(status))) : FALSE;
}

// Counts the modes whose flag is nonzero, going by index until GetMode fails. A mode whose flag
// cannot be read is passed over without ending the walk: flags 1, 0, unreadable, 4 give a count of
// 2. A list with no modes is a success with 0.
BOOL CountModes(IMoxelAudDevMode* modes, DWORD* count)
{
    if (!modes || !count)
        return FALSE;
    DWORD counted = 0;
    GUID mode = {};
    for (DWORD index = 0; SUCCEEDED(modes->GetMode(index, &mode)); ++index) {
        DWORD flag = 0;
        if (SUCCEEDED(modes->GetModeFlag(mode, &flag)) && flag != 0)
            ++counted;
    }
    *count = counted;
    return TRUE;
}

// A device on another bus is a success that writes nothing, so callers should give buf a known
// content first. The mask keeps the low 16 bits, which makes the text exactly four digits:
// 0x001200A2 becomes "00A2". With the terminator, buf needs five characters.
BOOL FormatPciId(const MoxelDeviceIds& ids, LPSTR buf, size_t cch)
{
    if (ids.bus != MOXEL_BUS_PCI)
        return TRUE;
    return Succeeded(StringCchPrintfA(buf, cch, "%04X", unsigned(ids.revisionId & 0xFFFF)));
}

BOOL ReadAuxSwitch(IUnknown* device, REFIID iid, DWORD* state)
{
    CComRef<IMoxelAuxSwitch> aux = DeviceFeature<IMoxelAuxSwitch>(device, iid);
    if (!aux || !state)
        return FALSE;
    // The server writes straight into the caller's variable, so a failed read is overwritten with
    // 0 below. When the interface is missing, *state is not touched.
    HRESULT hr = aux->GetState(state);
    if (FAILED(hr))
        *state = 0;
    return Succeeded(hr);
}

BOOL SetAuxSwitch(IUnknown* device, REFIID iid, BOOL on)
{
    CComRef<IMoxelAuxSwitch> aux = DeviceFeature<IMoxelAuxSwitch>(device, iid);
    if (!aux)
        return FALSE;
    return Succeeded(on ? aux->SwitchOn() : aux->SwitchOff());
}

// The slots of a switch-carrying interface (those of the Panora 3 mode).
IMoxelPanora3* AsSlots(IUnknown* object)
{
    return static_cast<IMoxelPanora3*>(object);
}

// The member pointer picks which getter slot is called, so both flag readers share the same
// checks. flag may be NULL; the result then tells just whether the slot could be read. Values
// other than 1 read as FALSE.
BOOL ReadFlag(IUnknown* object, HRESULT (STDMETHODCALLTYPE IMoxelPanora3::*read)(DWORD*), BOOL* flag)
{
    if (!object)
        return FALSE;
    DWORD value = 0;
    if (FAILED((AsSlots(object)->*read)(&value)))
        return FALSE;
    if (flag)
        *flag = value == 1;
    return TRUE;
}

CComRef<IMoxelDeviceEnum> CreateDeviceEnum()
{
    return CreateEnumerator<IMoxelDeviceEnum>(CLSID_MoxelDeviceEnum, IID_IMoxelDeviceEnum);
}

// The endpoints of the flow (state mask 9), in the server's order, until visit is true.
template <class Visit>
IUnknown* WalkEndpoints(DWORD flow, Visit visit)
{
    // One enumerator serves the whole walk, so the indexes refer to the same object throughout.
    CComRef<IMoxelEndpointEnum> endpoints =
        CreateEnumerator<IMoxelEndpointEnum>(CLSID_MoxelEndpointEnum, IID_IMoxelEndpointEnum);
    if (!endpoints)
        return nullptr;
    // There is no count to ask for: the first index that yields no endpoint is taken as the end of
    // the list.
    for (DWORD index = 0;; ++index) {
        CComRef<IUnknown> endpoint;
        if (FAILED(endpoints->GetEndpoint(index, flow, kStateMask, endpoint.put())) || !endpoint)
            return nullptr;
        // Detach moves the reference to the caller. Endpoints that are turned down are released as
        // the CComRef leaves scope at the end of each round.
        if (visit(endpoint.get(), index))
            return endpoint.Detach();
    }
}

} // namespace

// ---- CCharStrBuf ----

CCharStrBuf::CCharStrBuf(const wchar_t* text)
{
    Assign(text);
}

CCharStrBuf::~CCharStrBuf()
{
    delete[] m_data;
}

int CCharStrBuf::Assign(const wchar_t* text)
{
    // At most 259 characters plus the terminator are accepted. Refusing here, before the buffer is
    // touched, is what keeps the old text in place.
    if (!text || wcsnlen(text, kMaxTextChars) >= size_t(kMaxTextChars))
        return 0;
    // The buffer holds the converted text, whose bytes may outnumber its characters (two
    // bytes a character in a double-byte code page).
    int needed = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (needed <= 0)
        return 0;
    // The buffer grows but never shrinks: with a capacity of 10 bytes, a text needing 6 reuses it
    // and one needing 12 replaces it. Pointer and capacity are cleared together, so a failed
    // allocation below leaves an empty holder and no dangling pointer.
    if (m_data && m_capacity < needed) {
        delete[] m_data;
        m_data = nullptr;
        m_capacity = 0;
    }
    if (!m_data) {
        m_data = new (std::nothrow) char[size_t(needed)];
        if (!m_data)
            return 0;
        m_capacity = needed;
    }
    // If the conversion fails, the holder then starts with an empty string instead of
    // uninitialised or old bytes.
    m_data[0] = '\0';
    return WideCharToMultiByte(CP_ACP, 0, text, -1, m_data, m_capacity, nullptr, nullptr);
}

// ---- The function in use ----

BOOL CopyEndpointId(IUnknown* pEndpoint, LPWSTR pszId, size_t cchId)
{
    if (!pEndpoint)
        return FALSE;
    DWORD reserved = 0;
    // Frees the server's string on both returns, so the copy into pszId has to be made before this
    // leaves scope.
    TaskString id;
    if (FAILED(AsEndpoint(pEndpoint)->GetId(&reserved, &id.text)))
        return FALSE;
    // A long id is cut to fit; the cut copy is what the caller gets.
    StringCchCopyW(pszId, cchId, id.text ? id.text : L"");
    return TRUE;
}

// ---- Lookups ----

BOOL IsCoreAudioPresent()
{
    // Created purely as a probe and released at once; no endpoint is opened.
    IMMDeviceEnumerator* enumerator = nullptr;
    HRESULT hr = CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_INPROC_SERVER,
                                  __uuidof(IMMDeviceEnumerator), reinterpret_cast<void**>(&enumerator));
    if (enumerator)
        enumerator->Release();
    return hr == S_OK ? TRUE : FALSE;
}

// Index 0 is the device First gives, and index 2 takes two Next calls. Each move is followed by
// Check, and a failure of either means there is no such device. The reference from GetCurrent
// passes straight to the caller.
IUnknown* GetDeviceByIndex(UINT index)
{
    CComRef<IMoxelDeviceEnum> devices = CreateDeviceEnum();
    if (!devices || FAILED(devices->First()) || FAILED(devices->Check()))
        return nullptr;
    for (UINT count = 1; count <= index; ++count)
        if (FAILED(devices->Next()) || FAILED(devices->Check()))
            return nullptr;
    IUnknown* device = nullptr;
    return SUCCEEDED(devices->GetCurrent(&device)) ? device : nullptr;
}

// Compares name, without regard to case, with two names of each device: its lookup name and its
// playback name. The first device matching either one wins.
IUnknown* FindDeviceByName(LPCWSTR name)
{
    // The device records hold ANSI names, so name is converted once before the walk. A NULL name,
    // or one too long for the holder, leaves no buffer and ends the search below.
    CCharStrBuf ansi(name);
    CComRef<IMoxelDeviceEnum> devices = CreateDeviceEnum();
    if (!ansi.Get() || !devices)
        return nullptr;
    // A failed first step lets the walk go on when the check passes.
    if (FAILED(devices->First()) && FAILED(devices->Check()))
        return nullptr;
    for (bool first = true;; first = false) {
        if (!first && (FAILED(devices->Next()) || FAILED(devices->Check())))
            return nullptr;
        CComRef<IUnknown> device;
        if (FAILED(devices->GetCurrent(device.put())) || !device)
            return nullptr;
        MoxelDeviceInfo info = {};
        info.size = sizeof(info);
        // A failed query on the first device ends the search, whereas a later device that fails is
        // skipped. The continue still runs the loop's step, so the walk moves on with Next.
        if (FAILED(AsDevice(device.get())->GetInfo(&info))) {
            if (first)
                return nullptr;
            continue;
        }
        // One byte longer than the fixed-size field, so a name that fills its field completely
        // still has room for a terminator.
        char lookup[sizeof(info.lookupName) + 1];
        char playback[sizeof(info.playbackName) + 1];
        MoxelCopyText(info.lookupName, lookup, sizeof(lookup));
        MoxelCopyText(info.playbackName, playback, sizeof(playback));
        if (lstrcmpiA(lookup, ansi.Get()) == 0 || lstrcmpiA(playback, ansi.Get()) == 0)
            return device.Detach();
    }
}

// The walk's own index is the position asked for, so the numbering covers active and unplugged
// render endpoints together.
IUnknown* GetRenderEndpointByIndex(UINT index)
{
    return WalkEndpoints(kFlowRender, [&](IUnknown*, DWORD position) { return position == index; });
}

IUnknown* FindEndpointById(LPCWSTR id, DWORD flow)
{
    if (!id)
        return nullptr;
    // Ids are compared without regard to case. An endpoint whose id cannot be read is passed over,
    // and the walk goes on.
    return WalkEndpoints(flow, [&](IUnknown* endpoint, DWORD) {
        DWORD reserved = 0;
        TaskString candidate;
        return SUCCEEDED(AsEndpoint(endpoint)->GetId(&reserved, &candidate.text)) && candidate.text &&
               lstrcmpiW(candidate.text, id) == 0;
    });
}

// Finds an endpoint of the given node type that sits on the same device, judged by equal device
// strings. pEndpoint is not excluded: if its own type is kind, it can be the one returned, with a
// new reference.
IUnknown* FindSiblingEndpoint(IUnknown* pEndpoint, GUID kind)
{
    wchar_t device[260] = {};
    if (!pEndpoint || !GetEndpointDeviceString(pEndpoint, device, 260))
        return nullptr;
    return WalkEndpoints(kFlowAll, [&](IUnknown* endpoint, DWORD) {
        // The type is tested first because it is the cheaper check: the device string takes an
        // extra object and a string allocation for each endpoint.
        GUID type = {};
        wchar_t other[260] = {};
        return SUCCEEDED(AsEndpoint(endpoint)->GetNodeType(&type)) && IsEqualGUID(type, kind) &&
               GetEndpointDeviceString(endpoint, other, 260) && lstrcmpW(other, device) == 0;
    });
}

// ---- Texts ----

BOOL GetEndpointDeviceString(IUnknown* pEndpoint, LPWSTR buf, size_t cch)
{
    if (!pEndpoint)
        return FALSE;
    CComRef<IMoxelEndpointDevice> device;
    // An endpoint without a device object has no device string: the caller's buffer holds
    // nothing it could compare.
    if (FAILED(EndpointDevice(pEndpoint, device)) || !device)
        return FALSE;
    DWORD reserved = 0;
    TaskString id;
    if (FAILED(device->GetId(&reserved, &id.text)))
        return FALSE;
    // Cut to fit when too long; the truncation is not reported, and the function still returns
    // TRUE.
    StringCchCopyW(buf, cch, id.text ? id.text : L"");
    return TRUE;
}

BOOL GetDeviceInfoText(IUnknown* pDevice, LPSTR buf, size_t cch)
{
    if (!pDevice || !buf)
        return FALSE;
    MoxelDeviceInfo info = {};
    info.size = sizeof(info);
    if (FAILED(AsDevice(pDevice)->GetInfo(&info)))
        return FALSE;
    // The extra byte leaves room for a terminator when the record's text fills its whole field.
    char text[sizeof(info.text) + 1];
    MoxelCopyText(info.text, text, sizeof(text));
    StringCchCopyA(buf, cch, text);
    return TRUE;
}

BOOL GetDeviceName(IUnknown* pDevice, LPWSTR buf, size_t cch)
{
    if (!pDevice)
        return FALSE;
    MoxelDeviceInfo info = {};
    info.size = sizeof(info);
    if (FAILED(AsDevice(pDevice)->GetInfo(&info)))
        return FALSE;
    char name[sizeof(info.playbackName) + 1];
    MoxelCopyText(info.playbackName, name, sizeof(name));
    // An empty name counts as no name, so the caller can fall back on another text instead of
    // showing a blank.
    if (!name[0])
        return FALSE;
    CWideStrBuf wide;
    if (wide.Assign(name) <= 0)
        return FALSE;
    StringCchCopyW(buf, cch, wide.m_data);
    return TRUE;
}

BOOL GetPciIdText(IUnknown* pDevice, LPSTR buf, size_t cch)
{
    if (!pDevice)
        return FALSE;
    MoxelDeviceIds ids = {};
    ids.size = sizeof(ids);
    if (FAILED(AsDevice(pDevice)->GetIds(&ids)))
        return FALSE;
    return FormatPciId(ids, buf, cch);
}

BOOL GetEndpointPciIdText(IUnknown* pEndpoint, LPSTR buf, size_t cch)
{
    if (!pEndpoint)
        return FALSE;
    CComRef<IMoxelEndpointDevice> device;
    MoxelDeviceIds ids = {};
    ids.size = sizeof(ids);
    // The tests run in order: the ids are read only after a device object has been obtained.
    if (FAILED(EndpointDevice(pEndpoint, device)) || !device || FAILED(device->GetIds(&ids)))
        return FALSE;
    return FormatPciId(ids, buf, cch);
}

// ---- Speaker modes ----

HRESULT SpeakerModeCodeFromGuid(const GUID* mode, DWORD* code)
{
    if (!mode || !code)
        return E_POINTER;
    for (const auto& entry : kSpeakerModes)
        if (IsEqualGUID(*entry.mode, *mode)) {
            *code = entry.code;
            return S_OK;
        }
    return E_FAIL;
}

// A code that is not in the table gives GUID_NULL, so callers must compare the result before using
// it. SpeakerModeCodeFromGuid reports its misses by E_FAIL instead.
GUID SpeakerModeGuidFromCode(int code)
{
    for (const auto& entry : kSpeakerModes)
        if (int(entry.code) == code)
            return *entry.mode;
    return GUID_NULL;
}

// Asks the plain interface and not the extended one that SelectSpeakerMode tries first. A current
// mode without a code gives FALSE and leaves *code as it was.
BOOL GetSpeakerModeCode(IUnknown* pDevice, DWORD* code)
{
    CComRef<IMoxelSpeakerConfig> config = DeviceFeature<IMoxelSpeakerConfig>(pDevice, IID_IMoxelSpeakerConfig);
    UINT current = 0;
    SpeakerModeInfo info = {};
    if (!config || !code || FAILED(config->GetCurrentMode(&current)) || FAILED(config->GetModeInfo(current, &info)))
        return FALSE;
    return Succeeded(SpeakerModeCodeFromGuid(&info.mode, code));
}

// Makes no SelectMode call when the mode is already current; SetSpeakerModeByCode makes it even
// then.
BOOL SelectSpeakerModeByCode(IUnknown* pDevice, DWORD code)
{
    return SelectSpeakerMode(pDevice, code, false);
}

BOOL SetSpeakerModeByCode(IUnknown* pDevice, DWORD code)
{
    return SelectSpeakerMode(pDevice, code, true);
}

// ---- Decoders, features, device modes ----

BOOL IsDolbyDecodeOn(IUnknown* pDevice, BOOL* on)
{
    return ReadDecoder<IMoxelDolby>(pDevice, IID_IMoxelDolby, on);
}

BOOL IsDTSDecodeOn(IUnknown* pDevice, BOOL* on)
{
    return ReadDecoder<IMoxelDTS>(pDevice, IID_IMoxelDTS, on);
}

BOOL QueryDeviceFeature(IUnknown* pDevice, GUID feature, DWORD* status)
{
    // The temporary CComRef lives to the end of this statement, so the raw pointer from get()
    // stays valid during the call.
    return QueryFeature(DeviceFeature<IMoxelFeature>(pDevice, IID_IMoxelFeature).get(), feature, status);
}

BOOL QueryEndpointFeature(IUnknown* pEndpoint, GUID feature, DWORD* status)
{
    if (!pEndpoint)
        return FALSE;
    CComRef<IMoxelEndpointDevice> device;
    if (FAILED(EndpointDevice(pEndpoint, device)))
        return FALSE;
    CComRef<IMoxelFeature> query;
    // The device is asked first, and the endpoint itself is the fallback when there is no device
    // object or it has no feature interface. Each put_unknown releases what the slot held before.
    if (!device || FAILED(device->GetFeature(IID_IMoxelFeature, query.put_unknown())) || !query)
        if (FAILED(AsEndpoint(pEndpoint)->GetFeature(IID_IMoxelFeature, query.put_unknown())))
            query.Reset();
    return QueryFeature(query.get(), feature, status);
}

// The endpoint takes precedence: when both objects are given, the device is not asked at all, even
// if the endpoint answers neither query.
BOOL IsEitherFeaturePresent(IUnknown* pDevice, IUnknown* pEndpoint)
{
    if (!pDevice && !pEndpoint)
        return FALSE;
    for (const GUID* feature : {&FEATURE_MoxelEitherFirst, &FEATURE_MoxelEitherSecond}) {
        // Starts nonzero because 0 means present; an answer that never wrote the status would
        // otherwise pass for a feature.
        DWORD status = 4;
        BOOL answered = pEndpoint ? QueryEndpointFeature(pEndpoint, *feature, &status)
                                  : QueryDeviceFeature(pDevice, *feature, &status);
        if (answered && status == 0)
            return TRUE;
    }
    return FALSE;
}

BOOL CountDeviceModes(IUnknown* pDevice, DWORD* count)
{
    return CountModes(DeviceFeature<IMoxelAudDevMode>(pDevice, IID_IMoxelAudDevMode).get(), count);
}

BOOL CountEndpointDeviceModes(IUnknown* pEndpoint, DWORD* count)
{
    return CountModes(EndpointDeviceFeature<IMoxelAudDevMode>(pEndpoint, IID_IMoxelAudDevMode).get(), count);
}

// ---- Panora 3 ----

BOOL IsPanora3On(IUnknown* pDevice, DWORD* on)
{
    CComRef<IMoxelUpmix> upmix = DeviceFeature<IMoxelUpmix>(pDevice, IID_IMoxelUpmix);
    if (!upmix || !on)
        return FALSE;
    // Both a different current mode and a failed read give 0 with TRUE returned; FALSE is kept for
    // a missing interface or a NULL on.
    BOOL enabled = FALSE;
    *on = CurrentModeIsPanora3(upmix.get()) && SUCCEEDED(upmix->IsEnabled(&enabled)) ? DWORD(enabled) : 0;
    return TRUE;
}

// Selects the Panora 3 mode before switching the upmix, in both directions: turning it off also
// leaves Panora 3 as the current mode. If the switch itself fails, the mode change is not undone.
BOOL SetPanora3(IUnknown* pDevice, BOOL on)
{
    CComRef<IMoxelUpmix> upmix = DeviceFeature<IMoxelUpmix>(pDevice, IID_IMoxelUpmix);
    if (!upmix)
        return FALSE;
    int mode = FirstPanora3Mode(upmix.get());
    if (mode < 0 || FAILED(upmix->SetCurrentMode(DWORD(mode))))
        return FALSE;
    return Succeeded(on ? upmix->Enable() : upmix->Disable());
}

// Returns whether the device offers Panora 3 and reports in *active whether it is running now.
// With the mode present but another one current, the result is TRUE and *active is FALSE.
BOOL IsPanora3Available(IUnknown* pDevice, BOOL* active)
{
    CComRef<IMoxelUpmix> upmix = DeviceFeature<IMoxelUpmix>(pDevice, IID_IMoxelUpmix);
    BOOL enabled = FALSE;
    if (!upmix || !active || FAILED(upmix->IsEnabled(&enabled)))
        return FALSE;
    *active = enabled && CurrentModeIsPanora3(upmix.get()) ? TRUE : FALSE;
    // An active mode is proof enough, so the modes are searched only when it is not running.
    return *active || FirstPanora3Mode(upmix.get()) >= 0 ? TRUE : FALSE;
}

// ---- Auxiliary switches ----

BOOL GetAuxSwitch1(IUnknown* pDevice, DWORD* state)
{
    return ReadAuxSwitch(pDevice, IID_IMoxelAuxSwitch1, state);
}

BOOL SetAuxSwitch1(IUnknown* pDevice, BOOL on)
{
    return SetAuxSwitch(pDevice, IID_IMoxelAuxSwitch1, on);
}

BOOL GetAuxSwitch2(IUnknown* pDevice, DWORD* state)
{
    return ReadAuxSwitch(pDevice, IID_IMoxelAuxSwitch2, state);
}

BOOL SetAuxSwitch2(IUnknown* pDevice, BOOL on)
{
    return SetAuxSwitch(pDevice, IID_IMoxelAuxSwitch2, on);
}

// ---- Single slots ----

BOOL GetFlagSlot11(IUnknown* pInterface, BOOL* flag)
{
    return ReadFlag(pInterface, &IMoxelPanora3::GetSwitch1, flag);
}

BOOL SetFlagSlot12(IUnknown* pInterface, BOOL flag)
{
    // Any nonzero BOOL is sent as exactly 1, the value ReadFlag recognises as TRUE.
    return pInterface ? Succeeded(AsSlots(pInterface)->SetSwitch1(flag ? 1 : 0)) : FALSE;
}

BOOL GetFlagSlot13(IUnknown* pInterface, BOOL* flag)
{
    return ReadFlag(pInterface, &IMoxelPanora3::GetSwitch2, flag);
}

BOOL SetFlagSlot14(IUnknown* pInterface, BOOL flag)
{
    return pInterface ? Succeeded(AsSlots(pInterface)->SetSwitch2(flag ? 1 : 0)) : FALSE;
}

BOOL SetValueSlot8(IUnknown* pInterface, DWORD value)
{
    return pInterface ? Succeeded(AsSlots(pInterface)->Slot8(value)) : FALSE;
}
