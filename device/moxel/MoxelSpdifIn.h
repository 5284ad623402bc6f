// CMoxelSpdifIn: one S/PDIF input object (from CMoxelSpdif::GetInput): two switches, two
// status queries and a text; and the decoding of IEC 60958-3 consumer channel-status bytes.
#pragma once

#include "afxstr.h"
#include "device/moxel/MoxelBase.h"

class CMoxelSpdifIn : public CMoxelBase {
public:
    CMoxelSpdifIn() = default;
    ~CMoxelSpdifIn() override;

    // A wrapper that holds no object takes over the caller's reference on the input object
    // (and adds the base's reference): TRUE. FALSE for NULL and when an object is held
    // already; the caller then still owns its reference.
    BOOL Attach(IUnknown* input);
    // The same with the caller's reference in a holder, which the wrapper empties when it
    // takes the reference and leaves as it is otherwise.
    BOOL Attach(CComRef<IUnknown>& input);
    BOOL Detach() override;

    // Forwarders of slots 3 to 9.
    HRESULT GetInfo(DWORD* first, DWORD* second);
    HRESULT GetState(DWORD* state);
    HRESULT CallSlot5(DWORD value);
    HRESULT GetSetting1(BOOL* on);
    HRESULT SetSetting1(BOOL on);
    HRESULT GetSetting2(BOOL* on);
    HRESULT SetSetting2(BOOL on);
    // Slot 10: the input's text, converted from the ANSI code page; a text that fills the
    // device's buffer (no NUL) is taken whole and nothing beyond it. The slot's HRESULT;
    // the text is what the device left in its buffer (empty when it wrote nothing), also
    // when the slot fails.
    HRESULT GetText(CString& text);

    // Consumer channel-status byte 0: 1 for linear PCM audio (bit 1 clear), else 0.
    static int IsLinearPcm(BYTE status0);
    // Consumer channel-status byte 4: the sample word length in bits, 0 when not indicated.
    static int WordLengthFromStatus(BYTE status4);

private:
    IMoxelSpdifIn* m_pIn = nullptr;
};
