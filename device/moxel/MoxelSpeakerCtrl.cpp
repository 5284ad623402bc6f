/*
 * Reaches the speaker control interface in two steps: Attach looks up the speaker configuration,
 * then AttachFromSpeakerConfig queries that object for the control interface. Enum reads a value
 * by index, and GetFirst and GetNext walk over it with a position kept in the wrapper.
 */
#include "device/moxel/MoxelSpeakerCtrl.h"

CMoxelSpeakerCtrl::~CMoxelSpeakerCtrl()
{
    CMoxelSpeakerCtrl::Detach();
}

BOOL CMoxelSpeakerCtrl::Attach(IUnknown* device, IUnknown* endpoint)
{
    if ((!device && !endpoint) || m_pCtrl)
        return FALSE;
    IUnknown* found = nullptr;
    if (!MoxelFindFeature(device, endpoint, IID_IMoxelSpeakerConfig, MoxelPattern::B, MoxelNullRule::Refuse,
                          &found))
        return FALSE;
    // The configuration object is needed only for the query; the control interface has its own
    // reference from QueryInterface and outlives this holder.
    CComRef<IUnknown> speakerConfig(found);
    return AttachFromSpeakerConfig(speakerConfig.get());
}

BOOL CMoxelSpeakerCtrl::AttachFromSpeakerConfig(IUnknown* speakerConfig)
{
    if (!speakerConfig || m_pCtrl)
        return FALSE;
    void* ctrl = nullptr;
    if (FAILED(speakerConfig->QueryInterface(IID_IMoxelSpeakerCtrl, &ctrl)) || !ctrl)
        return FALSE;
    m_pCtrl = static_cast<IMoxelSpeakerCtrl*>(ctrl);
    m_pUnknown = m_pCtrl;
    return CMoxelBase::Attach(nullptr, nullptr);
}

BOOL CMoxelSpeakerCtrl::Detach()
{
    ReleaseAndClear(m_pCtrl);
    return CMoxelBase::Detach();
}

HRESULT CMoxelSpeakerCtrl::Enum(DWORD index, DWORD* value)
{
    return m_pCtrl ? m_pCtrl->Enum(index, value) : E_FAIL;
}

HRESULT CMoxelSpeakerCtrl::GetFirst(DWORD* value)
{
    // Restarts the one shared position, so two walks on the same wrapper would disturb each other.
    m_index = 0;
    return Enum(m_index, value);
}

HRESULT CMoxelSpeakerCtrl::GetNext(DWORD* value)
{
    // Moves on before asking, even if Enum then fails: after GetFirst the calls ask for 1, 2, 3,
    // and a repeated call does not retry the same index.
    ++m_index;
    return Enum(m_index, value);
}

HRESULT CMoxelSpeakerCtrl::CallSlot4(DWORD a, DWORD b)
{
    return m_pCtrl ? m_pCtrl->Slot4(a, b) : E_FAIL;
}

HRESULT CMoxelSpeakerCtrl::CallSlot5(DWORD a, DWORD b)
{
    return m_pCtrl ? m_pCtrl->Slot5(a, b) : E_FAIL;
}
