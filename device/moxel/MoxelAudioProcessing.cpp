/*
 * Finds the audio-processing interface and holds it for the clock page; after a lookup that gave
 * TRUE but no interface the pointer stays null, so a later Attach looks again.
 */
#include "device/moxel/MoxelAudioProcessing.h"

CMoxelAudioProcessing::~CMoxelAudioProcessing()
{
    CMoxelAudioProcessing::Detach();
}

BOOL CMoxelAudioProcessing::Attach(IUnknown* device, IUnknown* endpoint)
{
    if (!device && !endpoint)
        return FALSE;
    if (m_pAudioProcessing)
        return TRUE;
    return AttachFeature(device, endpoint, IID_IMoxelAudioProcessing, MoxelPattern::A2,
                         MoxelNullRule::Accept, m_pAudioProcessing);
}

BOOL CMoxelAudioProcessing::Detach()
{
    CMoxelBase::Detach();
    ReleaseAndClear(m_pAudioProcessing);
    return TRUE;
}
