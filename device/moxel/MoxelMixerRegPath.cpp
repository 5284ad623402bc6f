/*
 * Finds the interface that reports the mixer's registry path and turns the reported text into a
 * key path without its root. GetPathBelowRoot reads through GetRegPath, so with nothing attached
 * it returns FALSE and leaves both outputs unwritten.
 */
#include "device/moxel/MoxelMixerRegPath.h"

#include <cstring>

CMoxelMixerRegPath::~CMoxelMixerRegPath()
{
    CMoxelMixerRegPath::Detach();
}

BOOL CMoxelMixerRegPath::Attach(IUnknown* device, IUnknown* endpoint)
{
    if (!device && !endpoint)
        return FALSE;
    if (m_pRegPath)
        return FALSE;
    return AttachFeature(device, endpoint, IID_IMoxelMixerRegPath, MoxelPattern::A2,
                         MoxelNullRule::Refuse, m_pRegPath);
}

BOOL CMoxelMixerRegPath::Detach()
{
    ReleaseAndClear(m_pRegPath);
    return CMoxelBase::Detach();
}

HRESULT CMoxelMixerRegPath::GetRegPath(char* buffer, UINT size, DWORD* out)
{
    return m_pRegPath ? m_pRegPath->GetRegPath(size, buffer, out) : E_FAIL;
}

BOOL CMoxelMixerRegPath::GetPathBelowRoot(std::string* below, bool* hasBackslash)
{
    char path[kPathBytes] = {};
    DWORD out = 0;
    if (FAILED(GetRegPath(path, kPathBytes, &out)))
        return FALSE;
    std::string text(path, strnlen(path, kPathBytes));
    // Only the first backslash splits the text: "HKLM\Software\X" gives "Software\X", with the
    // later backslash kept.
    size_t backslash = text.find('\\');
    *hasBackslash = backslash != std::string::npos;
    *below = *hasBackslash ? text.substr(backslash + 1) : text;
    return TRUE;
}
