// The S/PDIF input and output page (page flag 0x400): the mode of S/PDIF input 0 (off, or
// one of its two switches) and the sample-rate mode of S/PDIF output 0, each a drop-down
// list that writes at once. The device's events refill the lists.
#pragma once

#include "afxwin.h"
#include "device/moxel/MoxelSpdif.h"
#include "device/moxel/MoxelSpdifIn.h"
#include "device/moxel/MoxelSpdifOut.h"
#include "device/moxel/MoxelSpkSPDIFOut.h"
#include "pages/common/WindowAdvises.h"

class CPPSpdifIO : public CPropertyPage {
    DECLARE_DYNCREATE(CPPSpdifIO)

public:
    CPPSpdifIO();
    ~CPPSpdifIO() override;

    // Probes the device's S/PDIF outputs and inputs; TRUE (the page exists) when output 0
    // has a speaker-path switch or a mode, or an input answers.
    BOOL Init(IUnknown* device, IUnknown* endpoint);

    BOOL OnInitDialog() override;
    // The sheet's help command reached the page.
    virtual void OnHelp();

    // Device events: every one is posted to the page as WM_SPDIF_CHANGED (event id, code).
    static HRESULT WINAPI OnSpdifEvent(DWORD eventId, DWORD code, DWORD value, void* context);
    static const UINT WM_SPDIF_CHANGED = WM_APP + 112;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg void OnInputSelChange();
    afx_msg void OnOutputSelChange();
    afx_msg LRESULT OnSpdifChanged(WPARAM eventId, LPARAM code);
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    // The window's callbacks go with it.
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    // An input that cannot give its details (E_NOTIMPL) but answers its status query with
    // S_OK or E_ACCESSDENIED is usable.
    BOOL ProbeInputStatus(CMoxelSpdifIn& input);
    void InitControls();
    void UpdateInputList();
    void UpdateOutputList();
    void ReleaseDevices();

    CComboBox m_outputList;
    CComboBox m_inputList;
    CMoxelSpdif m_spdif;
    CMoxelSpdifOut m_output;
    CMoxelSpdifIn m_inputs[3];
    CMoxelSpkSPDIFOut m_speaker;
    CWindowAdvises m_advises;      // the window's callbacks on the first input and the output
    BOOL m_bDolbyDecoder = FALSE;  // decides the text of the second input switch
};
