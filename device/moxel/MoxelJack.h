// The jacks of a device (CMoxelJackEnum) and one jack (CMoxelJack).
//
// CMoxelJackEnum attaches through the endpoint's device (its slot 8), without falling back
// to the endpoint itself, and keeps the endpoint; a device alone is asked directly (slot
// 9). Attach on an attached wrapper reports TRUE. Jacks come from GetJack and are attached
// with CMoxelJack::Attach(object); the caller keeps its own reference.
#pragma once

#include "device/moxel/MoxelBase.h"

class CMoxelJackEnum : public CMoxelBase {
public:
    CMoxelJackEnum() = default;
    ~CMoxelJackEnum() override;

    BOOL Attach(IUnknown* device, IUnknown* endpoint) override;
    BOOL Detach() override;

    // Slot 3: the jack object at the index (one reference for the caller); the first index
    // that fails ends the list.
    HRESULT GetJack(DWORD index, IUnknown** jack);

    // Called by nothing in the module; complete for the family. Both need the endpoint
    // given to Attach.
    // FALSE (S_OK) when the device has the jack-switch feature; otherwise, for a speaker
    // endpoint, TRUE (S_OK) when one of the endpoint's jacks is active; E_FAIL when no
    // jack of the endpoint is active or the endpoint is no speaker.
    HRESULT IsSpeakerJackActive(BOOL* active);
    // Gathers the channels the endpoint's output jacks carry and selects the speaker mode
    // that fits them best (the headphone mode when a jack carries a headphone).
    HRESULT SelectSpeakerModeFromJacks();

private:
    // Calls visit(jack, record) for every jack of the kept endpoint, in the device's order,
    // until it returns true; the record is NULL when the jack has none long enough.
    // FALSE without an endpoint or when its id cannot be read.
    template <class Visit>
    BOOL ForEachEndpointJack(Visit visit);

    IMoxelJackEnum* m_pJacks = nullptr;
    IUnknown* m_pEndpoint = nullptr;  // IMoxelEndpoint, one reference; NULL for a device
};

class CMoxelJack : public CMoxelBase {
public:
    CMoxelJack() = default;
    ~CMoxelJack() override;

    using CMoxelBase::Attach;
    // TRUE at once (keeping the first jack) when a jack is held.
    BOOL Attach(IUnknown* jack);
    // Releases the function and auxiliary interfaces, then the jack.
    BOOL Detach() override;

    // Slots 3 to 5 of the jack's function interface, which is queried on first use and
    // kept (E_FAIL when the jack has none): the functions the jack can take (the first
    // index that fails ends the list), the index of the current one, and its selection.
    HRESULT EnumFunction(DWORD index, GUID* function, DWORD* type);
    HRESULT GetFunction(DWORD* index);
    HRESULT SetFunction(DWORD index);

    // Slots 3 and 4 of the jack: its record (MoxelJackRecord, task memory) and the id of
    // the endpoint it belongs to (task memory).
    HRESULT GetRecord(DWORD* size, BYTE** record);
    HRESULT GetEndpointId(DWORD* reserved, LPWSTR* id);
    // Slot 3 of the jack's auxiliary interface, queried on first use and kept.
    HRESULT GetAuxValue(DWORD* value);

    // Called by nothing in the module: slot 6 of the function interface, E_FAIL until one
    // of the three function operations has queried that interface.
    HRESULT CallFunctionSlot6(DWORD a, DWORD b, DWORD c);

private:
    IMoxelJackFunctions* Functions();

    IMoxelJack* m_pJack = nullptr;
    IMoxelJackFunctions* m_pFunctions = nullptr;  // queried on first use
    IMoxelJackAux* m_pAux = nullptr;              // queried on first use
};
