// CMoxelStrip: a wrapper over an object handed in directly (no lookup, no interface id).
#pragma once

#include "device/moxel/MoxelBase.h"

class CMoxelStrip : public CMoxelBase {
public:
    CMoxelStrip() = default;
    ~CMoxelStrip() override;

    // FALSE for NULL. Otherwise holds the object twice (typed pointer and m_pUnknown, one
    // reference each) and returns TRUE; an object already held is detached first.
    BOOL AttachStrip(IUnknown* strip);
    // Unadvises and releases m_pUnknown first, then the typed pointer.
    BOOL Detach() override;

    IUnknown* GetStrip() const { return m_pStrip; }

private:
    IUnknown* m_pStrip = nullptr;
};
