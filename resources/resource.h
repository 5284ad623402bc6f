// Resource ids shared by the module's code, its own resource script and the satellite
// resource scripts. Plain #defines: windres reads this file too.
#pragma once

// Sheet and common texts
#define IDS_SHEET_CAPTION       18    // caption of the module's property sheet
#define IDS_SHEET_OK            125   // text of the sheet's single (OK) button

#define IDS_KHZ                 20    // unit after a sample rate in the clock page's list
#define IDS_EXACTBIT_DEVICE     210   // bit-matched page note when the host gave no endpoint
#define IDS_CLOCK_RATE_FAILED   459   // the clock refused a sample rate

// Logo bitmaps carried by the module itself (not by the satellites)
#define IDB_NEOPC_LOGO          127   // DTS Neo:PC dialog
#define IDB_DOLBY_LOGO          128   // combined and Dolby Digital Live pages, DDL output dialog
#define IDB_DTS_LOGO            129   // combined and DTS pages
#define IDB_DTSI_OUTPUT_LOGO    130   // DTS Interactive output dialog
#define IDB_DECODER_LOGO        131   // decoder page
#define IDB_DECODER_DOLBY_LOGO  132   // decoder page, Dolby logo dialog
#define IDB_DECODER_DTS_LOGO    133   // decoder page, DTS logo dialog

// Dialog templates of the top-level pages (satellite)
#define IDD_PP_CLOCK            601
#define IDD_PP_JACK             602
#define IDD_PP_EXACTBIT         604
#define IDD_PP_HEADPHONES       605
#define IDD_PP_DIGITAL          606
#define IDD_PP_ENCODE_DDL       607
#define IDD_PP_ENCODER          610
#define IDD_PP_ENCODE_DTS       611
#define IDD_PP_HDMI             613
#define IDD_PP_DECODER          615
#define IDD_PP_SPDIF_IO         621
#define IDD_PP_MIC_EFFECT       622

// Controls
#define IDC_EXACTBIT_NOTE       1060  // bit-matched page: note text
#define IDC_CLOCK_RATES         2102  // clock page: sample rates (drop-down list)
#define IDC_EXACTBIT_PLAY       2104  // bit-matched page: playback switch (check box)

// Headphone page (605) and HDMI page (613) with its settings dialog (614)
#define IDD_HDMI_SETTINGS       614
#define IDS_HDMI_IN_MODE1       60    // HDMI input mode code 1
#define IDS_HDMI_IN_MODE2       62    // HDMI input mode code 2
#define IDS_HDMI_IN_MODE3       63    // HDMI input mode code 3
#define IDS_HDMI_OUT_MODE0      70    // HDMI output mode code 0
#define IDS_HDMI_OUT_MODE1      72    // HDMI output mode code 1
#define IDS_HDMI_IN_MODE0       75    // HDMI input mode code 0
#define IDC_HP_PLACE            2201  // headphone page: static whose place the headphone switch takes
#define IDC_HP_SETTING1         2202  // headphone page: headphone setting 1 (check box)
#define IDC_HP_SETTING2         2203  // headphone page: headphone setting 2 (check box)
#define IDC_HP_SPEAKER_SWITCH   2204  // headphone page: headphones instead of speakers (check box)
#define IDC_HDMI_OFF            3001  // HDMI page: HDMI audio off (check box)
#define IDC_HDMI_IN_CAPTION     3002  // HDMI page: caption of the input modes
#define IDC_HDMI_IN_MODES       3003  // HDMI page: input modes (drop-down list)
#define IDC_HDMI_IN_SWITCH      3004  // HDMI page: HDMI input on (check box)
#define IDC_HDMI_OUT_CAPTION    3005  // HDMI page: caption of the output modes
#define IDC_HDMI_OUT_MODES      3006  // HDMI page: output modes (drop-down list)
#define IDC_HDMI_SETTINGS       3007  // HDMI page: opens the settings dialog (button)
#define IDC_HDMI_SETTING1       3021  // HDMI settings: output setting 1 (check box)
#define IDC_HDMI_SETTING2       3023  // HDMI settings: output setting 2 (check box)
#define IDC_HDMI_APPLY_SPEAKERS 3024  // HDMI settings: apply the output's speaker layout (button)
#define IDC_HDMI_NO_LAYOUT      3025  // HDMI settings: notice that there is no layout to apply
#define IDC_HDMI_CLOSE          3026  // HDMI settings: close (button)
