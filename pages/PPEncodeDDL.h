// The Dolby Digital Live encoder page (page flag 0x80, also in place of the combined
// encoder page when a device offers only this encoder): a check box switches real-time
// Dolby Digital Live encoding on or off for one output of the device, a drop-down list
// shows the outputs that can carry it, and a static the status.
//
// The page first looks among the maker's render endpoints for a digital output (S/PDIF or
// digital audio interface). When it finds one it works on that endpoint and hides the list,
// its label and the status; otherwise it works on the host's device and endpoint objects.
// Before encoding starts it saves the speaker mode and the decoder switches under its
// backup key and selects the five-speaker mode with both decoders on; switching off, or a
// failed start, puts them back. A failed switch shows its text in the status static.
//
// The page refreshes from the encoder model on every change it hears of: the device's
// events, Core Audio endpoint notifications of digital render outputs, and the monitoring
// library's status message through its hidden window, which it ignores when the message
// names the page's own window (the echo of its own switch).
#pragma once

#include <memory>

#include "afxwin.h"
#include "device/encoder/Encoder.h"
#include "device/moxel/ComRef.h"
#include "device/moxel/MoxelRealtimeEncoder.h"
#include "pages/common/CallbackWnd.h"
#include "pages/common/EncoderEndpoint.h"

// The values kept under "Software\Norvane Labs\Bitriver\DDLive\<key>".
enum DDLiveBackup {
    DDLIVE_BACKUP_SPKMUTE = 0,    // "BakSpkMute" (DWORD)
    DDLIVE_BACKUP_SPKCONFIG = 1,  // "BakSpkConfig" (16 bytes)
};

class CPPEncodeDDL : public CPropertyPage {
public:
    // The argument is not used (the page registry passes 0).
    explicit CPPEncodeDDL(int unused);
    // Releases the notification client, the enumerator, the hidden window, the device and
    // the digital endpoint, and deletes the encoder model.
    ~CPPEncodeDDL() override;

    // TRUE (the page exists) when the model finds the Dolby Digital Live encoder, or any
    // encoder, for the digital endpoint or the host's objects. FALSE with Core Audio but no
    // endpoint, for a device without its information record or name, and when the model
    // cannot take the host's objects.
    BOOL Init(IUnknown* device, IUnknown* endpoint);
    // Switches Dolby Digital Live off wherever it runs (the kept output when none reports
    // it), which puts the user's speaker mode and decoder switches back, as the box's
    // switch-off does, and shows it once the window exists. 0 when that worked (or there was
    // nothing to switch off), the model's failure code otherwise (what did not come back
    // keeps its backup); 0 without a model.
    DWORD Restore(DWORD value1, DWORD value2);

    // The status static shows the text of a switching result (nothing for results that
    // show none).
    void ShowStatus(DWORD code);

    BOOL OnInitDialog() override;
    // Both destroy the page's window.
    void OnOK() override;
    void OnCancel() override;
    // The monitoring-status message refreshes the page; a click inside the logo (its edges
    // included) shows what it stands for.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The sheet's help command reached the page.
    virtual void OnHelp();

    // Device events: the monitoring status (2058 with value 0 or 0x80000003) and 2121 post
    // the monitoring-status message to the page, 2059 posts WM_ENCODER_STATUS_TEXT; S_OK.
    // E_FAIL without a context.
    static HRESULT WINAPI OnDeviceEvent(DWORD eventId, DWORD code, DWORD value, void* context);

    // Save and change (TRUE) or restore (FALSE) through the encoder model.
    void SwapSpeakerConfig(CString key, BOOL enable);
    void SwapDecoderStates(CString key, BOOL enable);

    // The speaker backups under "Software\Norvane Labs\Bitriver\DDLive\<key>" (current
    // user). Nothing in the module calls them. A DWORD backup reads as missing when it
    // reads as 0xFFFFFFFF; the speaker mode's when it cannot be read.
    BOOL IsDDLiveBackupMissing(DDLiveBackup kind, const CString& key);
    // The 16 bytes of data for the speaker mode, value for the mute.
    BOOL WriteDDLiveBackup(DDLiveBackup kind, const CString& key, const void* data, DWORD value);
    // The speaker mode into data (16 bytes): TRUE when read. The mute into *value (0 when
    // missing), which is also returned.
    DWORD ReadDDLiveBackup(DDLiveBackup kind, const CString& key, void* data, DWORD* value);
    BOOL DeleteDDLiveBackup(DDLiveBackup kind, const CString& key);
    // Shows the status of encoding off (string 469). Nothing in the module calls it.
    void ShowDefaultStatus();

protected:
    void DoDataExchange(CDataExchange* dx) override;
    // The window's notification client and logo go with it, however it goes; the hidden
    // window stays until the page is deleted.
    afx_msg void OnDestroy();
    afx_msg void OnEnable();
    afx_msg void OnOutputSelChange();
    afx_msg LRESULT OnEndpointChange(WPARAM id, LPARAM);
    afx_msg LRESULT OnEndpointPropertyChange(WPARAM, LPARAM);
    afx_msg LRESULT OnStatusText(WPARAM, LPARAM);
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    DECLARE_MESSAGE_MAP()

private:
    // The first of the maker's render endpoints with a digital node type that the model
    // takes; the page then works on it. FALSE when there is none.
    BOOL FindDigitalEndpoint(IUnknown* device);
    // Refills the list from the model: the box is checked exactly when an output encodes,
    // and the kept output is that one (else the first). FALSE (nothing changes) without a
    // window or when source is the page's own window, FALSE without a model.
    BOOL UpdateControls(WPARAM source, LPARAM value);
    // The status of the running encoding; FALSE (nothing changes) while the box is off.
    BOOL UpdateStatusText();
    // The digital endpoint's id with Core Audio ("" without a digital endpoint), the device
    // name without.
    CString BackupKey() const;
    // Saves the speaker mode and the decoder switches under the backup key, changes them
    // for encoding and switches the kept output on; a failure puts them back, shows why and
    // unchecks the box.
    void SwitchOn();
    // Switches Dolby Digital Live off on every output that encodes it (the kept output when
    // none reports it) and puts back what is saved under the backup key; a failure shows why
    // and checks the box again (false).
    bool SwitchOff();
    // After a switch-off or a failed switch-on: puts back the speaker mode and the decoder
    // switches saved under key.
    void RestoreSaved(const CString& key);
    void OnLogoClick();

    CButton m_enable;
    CStatic m_label;
    CComboBox m_outputs;
    CStatic m_status;
    CStatic m_logo;
    CBitmap m_logoBitmap;             // the logo shown, for as long as the window lives
    CString m_deviceName;             // the host device's name
    CComRef<IMMDeviceEnumerator> m_enumerator;  // NULL without Core Audio
    CEndpointNotifications m_notifications;
    CCallbackWndDDL* m_pCallbackWnd = nullptr;  // owned
    CComRef<IUnknown> m_digitalEndpoint;
    CComRef<IUnknown> m_hostDevice;
    std::unique_ptr<CEncoder> m_pEncoder;
    // The output the check box switches: written by every refresh and by a choice in the
    // list; -1 until an output is listed.
    int m_nOutput = -1;
    BOOL m_bHostPath = TRUE;          // FALSE while the page works on a digital endpoint
    CMoxelDolbyDigitalLive m_ddl;
};
