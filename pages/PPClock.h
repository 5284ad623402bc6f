// The clock page (page flag 0x1): a drop-down list of the sample rates the device's clock
// offers, with the current rate selected; choosing one sets the clock at once. The page
// reads the clock when its window is created and after a failed change, never on events.
#pragma once

#include "afxwin.h"
#include "device/moxel/MoxelAudioProcessing.h"

class CPPClock : public CPropertyPage {
public:
    CPPClock();
    ~CPPClock() override;

    // Finds the device's clock (the first whose flag is 0) and its rates; 0 (no page) when
    // there is no clock or it offers no rate.
    int Init(IUnknown* device, IUnknown* endpoint);

    BOOL DestroyWindow() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    // The sheet's help command reached the page.
    virtual void OnHelp();

    // Event 2068 fills the list again. Registered with no wrapper: the page gets no events.
    static HRESULT WINAPI OnDeviceEvent(DWORD eventId, DWORD code, DWORD value, void* context);

    // The list text of a rate in Hz: "44.1 " or "48 " followed by the unit.
    static CString RateText(DWORD rate, const CString& unit);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg void OnRateChanged();
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    DECLARE_MESSAGE_MAP()

private:
    void FillList();
    void SelectCurrentRate();

    CComboBox m_rates;
    CMoxelAudioProcessing m_processing;
    CDWordArray m_rateList;               // entry i of the list shows m_rateList[i]
    IMoxelClockItem* m_pClock = nullptr;  // one reference, from Init
};
