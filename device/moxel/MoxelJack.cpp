/*
 * Walks the jacks a device lists, keeps those whose endpoint id equals that of the endpoint given
 * to Attach, and turns their records into an active answer or a speaker mode choice. Both queries
 * need a successful CMoxelJackEnum::Attach with an endpoint and share ForEachEndpointJack, which
 * wraps each listed object in a short-lived CMoxelJack and hands it to a lambda with its record.
 * CMoxelJack queries its function and auxiliary interfaces on demand and holds them until Detach.
 */
#include "device/moxel/MoxelJack.h"

#include <cwchar>

#include "device/moxel/ComRef.h"
#include "device/moxel/MoxelFeature.h"
#include "device/speakers/SpkConfig2.h"

namespace {

// Asks the object once for the interface and keeps it; NULL when the object has none.
template <class I>
I* QueryOnce(IUnknown* object, REFIID iid, I*& kept)
{
    // Only a success is kept: after a failed query the pointer stays NULL and the next call asks
    // again.
    if (!kept && object) {
        void* p = nullptr;
        if (SUCCEEDED(object->QueryInterface(iid, &p)))
            kept = static_cast<I*>(p);
    }
    return kept;
}

// A headphone jack asks for these bits; the headphone mode is chosen when all are wanted.
const DWORD kHeadphoneBits = 0xF0000000;

} // namespace

// ---- CMoxelJackEnum ----

CMoxelJackEnum::~CMoxelJackEnum()
{
    CMoxelJackEnum::Detach();
}

BOOL CMoxelJackEnum::Attach(IUnknown* device, IUnknown* endpoint)
{
    if (!device && !endpoint)
        return FALSE;
    // The arguments are not compared with what is held, so moving to another endpoint takes a
    // Detach first.
    if (m_pJacks)
        return TRUE;
    if (!AttachFeature(device, endpoint, IID_IMoxelJackEnum, MoxelPattern::A2, MoxelNullRule::Accept, m_pJacks))
        return FALSE;
    // The endpoint reference is taken only after the feature attached, so a failed Attach leaves
    // none behind.
    if (endpoint) {
        endpoint->AddRef();
        m_pEndpoint = endpoint;
    }
    return TRUE;
}

BOOL CMoxelJackEnum::Detach()
{
    ReleaseAndClear(m_pJacks);
    ReleaseAndClear(m_pEndpoint);
    return CMoxelBase::Detach();
}

HRESULT CMoxelJackEnum::GetJack(DWORD index, IUnknown** jack)
{
    return m_pJacks ? m_pJacks->GetJack(index, jack) : E_FAIL;
}

template <class Visit>
BOOL CMoxelJackEnum::ForEachEndpointJack(Visit visit)
{
    if (!m_pJacks || !m_pEndpoint)
        return FALSE;
    DWORD reserved = 0;
    CTaskMem<wchar_t> endpointId;
    // The cast does no QueryInterface, so the pointer given to Attach must already be an
    // IMoxelEndpoint pointer.
    if (FAILED(static_cast<IMoxelEndpoint*>(m_pEndpoint)->GetId(&reserved, endpointId.put())) || !endpointId.get())
        return FALSE;
    for (DWORD index = 0;; ++index) {
        CComRef<IUnknown> object;
        if (FAILED(GetJack(index, object.put())))
            break;
        CMoxelJack jack;
        // A jack that cannot be attached, or whose id is unreadable or different, is skipped
        // without ending the walk.
        if (!jack.Attach(object.get()))
            continue;
        CTaskMem<wchar_t> jackEndpoint;
        if (FAILED(jack.GetEndpointId(&reserved, jackEndpoint.put())) || !jackEndpoint.get() ||
            wcscmp(jackEndpoint.get(), endpointId.get()) != 0)
            continue;
        DWORD size = 0;
        CTaskMem<BYTE> record;
        // Points into the buffer record owns, so a visitor must not keep it after returning.
        const MoxelJackRecord* fields = nullptr;
        if (SUCCEEDED(jack.GetRecord(&size, record.put())) && record.get() && size >= sizeof(MoxelJackRecord))
            fields = reinterpret_cast<const MoxelJackRecord*>(record.get());
        if (visit(jack, fields))
            break;
    }
    // TRUE means the walk could run, even if no jack matched.
    return TRUE;
}

HRESULT CMoxelJackEnum::IsSpeakerJackActive(BOOL* active)
{
    if (!active || !m_pJacks || !m_pEndpoint)
        return E_FAIL;
    CMoxelFeature feature;
    // A failed attach or query is no error here; the answer then comes from the jack records.
    if (feature.Attach(nullptr, m_pEndpoint)) {
        BOOL answer = 4;
        if (SUCCEEDED(feature.IsSupported(FEATURE_MoxelJackSwitch, &answer)) && answer) {
            *active = FALSE;
            return S_OK;
        }
    }
    GUID nodeType = GUID_NULL;
    if (FAILED(static_cast<IMoxelEndpoint*>(m_pEndpoint)->GetNodeType(&nodeType)) ||
        !IsEqualGUID(nodeType, MOXEL_NODETYPE_SPEAKER))
        return E_FAIL;
    bool found = false;
    ForEachEndpointJack([&](CMoxelJack&, const MoxelJackRecord* record) {
        // Stays false when the walk cannot start, which ends in E_FAIL with *active unwritten.
        found = record && (record->flags & MOXEL_JACK_ACTIVE);
        return found;
    });
    if (!found)
        return E_FAIL;
    *active = TRUE;
    return S_OK;
}

HRESULT CMoxelJackEnum::SelectSpeakerModeFromJacks()
{
    DWORD wanted = 0;
    // Returns false throughout, so that every matching output jack adds to wanted.
    BOOL walked = ForEachEndpointJack([&](CMoxelJack& jack, const MoxelJackRecord* record) {
        if (!record || record->kind != MOXEL_JACK_KIND_OUTPUT)
            return false;
        // The headphone flag alone sets these bits, but the channel mask below also needs a
        // nonzero auxiliary value. Two active jacks with masks 0x3 and 0xC and nonzero values give
        // wanted = 0xF.
        if (record->flags & MOXEL_JACK_HEADPHONES)
            wanted |= kHeadphoneBits;
        DWORD aux = 0;
        if ((record->flags & (MOXEL_JACK_ACTIVE | MOXEL_JACK_HEADPHONES)) && SUCCEEDED(jack.GetAuxValue(&aux)) && aux)
            wanted |= record->channelMask;
        return false;
    });
    if (!walked)
        return E_FAIL;

    CSpkConfig2 speakers;
    if (!speakers.Attach(nullptr, m_pEndpoint))
        return E_FAIL;
    UINT index = 0;
    GUID mode = GUID_NULL;
    // All four bits must be set: 0xF0000003 takes this branch, while 0x80000003 goes to
    // FindModeForMask.
    if ((wanted & kHeadphoneBits) == kHeadphoneBits) {
        UINT count = 0;
        HRESULT hr = speakers.GetRawModeCount(&count);
        if (FAILED(hr))
            return hr;
        // Modes whose info cannot be read are passed over; without a headphone mode the result is
        // E_FAIL, with no fallback to the mask search.
        for (index = 0; index < count; ++index) {
            SpeakerModeInfo record = {};
            if (SUCCEEDED(speakers.GetRawModeInfo(index, &record)) && IsEqualGUID(record.mode, SPKMODE_HEADPHONES))
                return speakers.SelectFoundMode(index, SPKMODE_HEADPHONES);
        }
        return E_FAIL;
    }
    // wanted is still 0 here when no jack contributed, and is passed on as it is.
    HRESULT hr = speakers.FindModeForMask(wanted, &index, &mode);
    if (FAILED(hr))
        return hr;
    return speakers.SelectFoundMode(index, mode);
}

// ---- CMoxelJack ----

CMoxelJack::~CMoxelJack()
{
    CMoxelJack::Detach();
}

BOOL CMoxelJack::Attach(IUnknown* jack)
{
    if (m_pJack)
        return TRUE;
    return AttachHandedObject(jack, m_pJack);
}

BOOL CMoxelJack::Detach()
{
    // The queried interfaces must go with the jack: QueryOnce returns a kept pointer without
    // looking at the object, so a leftover would answer for the next jack attached.
    ReleaseAndClear(m_pFunctions);
    ReleaseAndClear(m_pAux);
    ReleaseAndClear(m_pJack);
    return CMoxelBase::Detach();
}

IMoxelJackFunctions* CMoxelJack::Functions()
{
    // Without a jack this yields NULL, which the callers turn into E_FAIL.
    return QueryOnce(m_pJack, IID_IMoxelJackFunctions, m_pFunctions);
}

HRESULT CMoxelJack::EnumFunction(DWORD index, GUID* function, DWORD* type)
{
    IMoxelJackFunctions* functions = Functions();
    return functions ? functions->EnumFunction(index, function, type) : E_FAIL;
}

HRESULT CMoxelJack::GetFunction(DWORD* index)
{
    IMoxelJackFunctions* functions = Functions();
    return functions ? functions->GetFunction(index) : E_FAIL;
}

HRESULT CMoxelJack::SetFunction(DWORD index)
{
    IMoxelJackFunctions* functions = Functions();
    return functions ? functions->SetFunction(index) : E_FAIL;
}

HRESULT CMoxelJack::CallFunctionSlot6(DWORD a, DWORD b, DWORD c)
{
    return m_pFunctions ? m_pFunctions->Slot6(a, b, c) : E_FAIL;
}

HRESULT CMoxelJack::GetRecord(DWORD* size, BYTE** record)
{
    return m_pJack ? m_pJack->GetRecord(size, record) : E_FAIL;
}

HRESULT CMoxelJack::GetEndpointId(DWORD* reserved, LPWSTR* id)
{
    return m_pJack ? m_pJack->GetEndpointId(reserved, id) : E_FAIL;
}

HRESULT CMoxelJack::GetAuxValue(DWORD* value)
{
    // When this fails, SelectSpeakerModeFromJacks leaves the jack's channel mask out.
    IMoxelJackAux* aux = QueryOnce(m_pJack, IID_IMoxelJackAux, m_pAux);
    return aux ? aux->GetAuxValue(value) : E_FAIL;
}
