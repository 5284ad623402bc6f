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
// Decoder page and its logo dialogs; 133 also in every satellite, for the page and the
// Dolby logo dialog when a decoder without setting 2 is shown without the module's own.
#define IDB_DOLBY_EX_LOGO       131   // Dolby Digital EX
#define IDB_DTS_ES_LOGO         132   // DTS ES / Neo:6
#define IDB_DOLBY_DIGITAL_LOGO  133   // Dolby Digital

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

// ---- Digital output, decoder and S/PDIF pages, and the decoder's dialogs ----
#define IDS_SPDIF_RATE_FIRST    25    // 25 + mode code 0..9: the S/PDIF output's sample rate (to 34)
#define IDS_DECODER_SPDIF_ONLY  485   // decoder page without a decoder switch (S/PDIF input only)
#define IDS_SPDIF_IN_OFF        486   // S/PDIF input list: both switches off
#define IDS_SPDIF_IN_SWITCH1    487   // S/PDIF input list: first switch
#define IDS_SPDIF_IN_DECODE     488   // S/PDIF input list: second switch, with a Dolby decoder
#define IDS_SPDIF_IN_SWITCH2    489   // S/PDIF input list: second switch, without one

#define IDD_DECODER_SMAP        616   // map-mode dialog
#define IDD_DECODER_DTS         617   // DTS settings dialog
#define IDD_DECODER_DOLBY       618   // Dolby settings dialog
#define IDD_ABOUT_DTS           619   // DTS logo dialog
#define IDD_ABOUT_DD            620   // Dolby logo dialog

#define IDC_DIGITAL_SPK         1061  // digital output page: speaker path to S/PDIF (check box)
#define IDC_DECODER_LABEL       3040  // decoder page: text that belongs with the switch
#define IDC_DECODER_ON          3041  // decoder page: switch on (radio)
#define IDC_DECODER_OFF         3042  // decoder page: switch off (radio)
#define IDC_DECODER_SMAP        3043  // decoder page: opens the map-mode dialog
#define IDC_DECODER_DOLBY_LOGO  3044  // decoder page: Dolby logo (notifying bitmap static)
#define IDC_DECODER_DTS_LOGO    3045  // decoder page: DTS logo (notifying bitmap static)
#define IDC_DECODER_DOLBY       3046  // decoder page: opens the Dolby settings dialog
#define IDC_DECODER_DTS         3047  // decoder page: opens the DTS settings dialog
#define IDC_ABOUT_DD_LOGO       3055  // Dolby logo dialog: the logo
#define IDC_ABOUT_DTS_LOGO      3056  // DTS logo dialog: the logo
#define IDC_SMAP_MODE0          3060  // map-mode dialog: map mode 0, 1, 2
#define IDC_SMAP_MODE1          3061
#define IDC_SMAP_MODE2          3062
#define IDC_DTS_SETTING1_2      3070  // DTS dialog: setting 1 values 2, 1, 0
#define IDC_DTS_SETTING1_1      3071
#define IDC_DTS_SETTING1_0      3072
#define IDC_DOLBY_SETTING3_0    3080  // Dolby dialog: setting 3 values 0, 1, 2
#define IDC_DOLBY_SETTING3_1    3081
#define IDC_DOLBY_SETTING3_2    3082
#define IDC_DOLBY_SETTING1_2    3083  // Dolby dialog: setting 1 values 2, 1, 0
#define IDC_DOLBY_SETTING1_1    3084
#define IDC_DOLBY_SETTING1_0    3085
#define IDC_DOLBY_SETTING2_2    3086  // Dolby dialog: setting 2 values 2, 1, 0
#define IDC_DOLBY_SETTING2_1    3087
#define IDC_DOLBY_SETTING2_0    3088
#define IDC_DOLBY_BOOST_LABEL   3089  // Dolby dialog: text beside the boost switch
#define IDC_DOLBY_BOOST         3090  // Dolby dialog: boost switch (check box)
#define IDC_DECODER_NOTE        3092  // decoder page: string 485 in the reduced form
#define IDC_SPDIF_INPUT         3101  // S/PDIF page: input mode (drop-down list)
#define IDC_SPDIF_OUTPUT        3103  // S/PDIF page: output mode (drop-down list)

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

// ---- Microphone sub-pages ----
#define IDD_MIC_AMBRIX          623   // Ambrix microphone reverb (child of the microphone effects page)
#define IDS_AMBRIX_ENVIRONMENT  228   // Ambrix sub-page: name of the reverb's one environment
#define IDC_AMBRIX_ON           3130  // Ambrix sub-page: reverb on (check box)
#define IDC_AMBRIX_ENVIRONMENT  3131  // Ambrix sub-page: environment (drop-down list)
#define IDC_AMBRIX_LEVEL        3132  // Ambrix sub-page: reverb level, 0 to 10 (slider)
#define IDC_AMBRIX_LEVEL_TEXT   3133  // Ambrix sub-page: reverb level in percent (text)
#define IDD_MIC_TEST            624   // microphone test on the device's own playback path (child)
#define IDS_MICTEST_START       226   // microphone test: toggle caption while not monitoring
#define IDS_MICTEST_STOP        227   // microphone test: toggle caption while monitoring
#define IDC_MICTEST_MONITOR     3140  // microphone test: monitoring toggle (button)
#define IDC_MICTEST_VOLUME      3141  // microphone test: microphone playback level, 0 to 100 (slider)
#define IDC_MICTEST_MUTE        3142  // microphone test: microphone playback muted (check box)
#define IDD_MIC_TEST_XP         625   // microphone test over winmm (child of the microphone effects page)
#define IDD_MIC_TEST_VISTA      626   // microphone test over Core Audio (child of the microphone effects page)
#define IDC_MICTEST_MICROPHONE  3137  // Core Audio microphone test: microphone (drop-down list)
#define IDC_MICTEST_INPUT1_LEVEL 3150 // winmm microphone test: input 1 level, 0 to 100 (slider)
#define IDC_MICTEST_INPUT2_LEVEL 3151 // winmm microphone test: input 2 level (slider)
#define IDC_MICTEST_INPUT1_NAME 3152  // winmm microphone test: input 1 name (text)
#define IDC_MICTEST_INPUT2_NAME 3153  // winmm microphone test: input 2 name (text)
#define IDC_MICTEST_INPUT1_SELECT 3154 // winmm microphone test: record from input 1 (radio button)
#define IDC_MICTEST_INPUT2_SELECT 3155 // winmm microphone test: record from input 2 (radio button)

// ---- The microphone effects page (622) ----
#define IDS_MICFX_CUSTOM        74    // effects page: shown in the preset list for the user's own settings
#define IDS_MICFX_NOTE1         222   // effects page: note above the silencer, first part
#define IDS_MICFX_NOTE2         223   // ... and its second part, shown right after the first
#define IDS_MICFX_LINK          224   // effects page: text of the link
#define IDS_MICFX_LINK_TARGET   225   // effects page: what the link opens
#define IDC_MICFX_LINK          1234  // effects page: the link, made at run time in the place of IDC_MICFX_LINK_PLACE
#define IDC_MICFX_VOICE_CAPTION 3110  // effects page: caption of the voice effects
#define IDC_MICFX_PITCHSHIFT    3111  // effects page: voice effect on (check box)
#define IDC_MICFX_PRESETS       3112  // effects page: voice-effect presets (drop-down with a read-only edit field)
#define IDC_MICFX_NOTE          3113  // effects page: note (text)
#define IDC_MICFX_LINK_PLACE    3114  // effects page: where the link goes
#define IDC_MICFX_SILENCER      3115  // effects page: noise silencer on (check box)
#define IDC_MICFX_ANCHOR1       3116  // effects page: place of the first sub-page below the page's own controls
#define IDC_MICFX_ANCHOR2       3117  // effects page: place of the second sub-page

// ---- Encoder status texts, the Dolby Digital Live page (607) and the encoder output
// dialogs (612 Dolby Digital Live, 608 DTS Interactive) ----
#define IDS_DOLBY_LOGO_CAPTION      48    // caption of the Dolby logo's message box
#define IDS_ENCODER_NO_MEMORY       401   // encoder results (the status table, EncoderStatus.cpp)
#define IDS_ENCODER_FAILED          403
#define IDS_ENCODER_BUSY            404
#define IDS_ENCODER_BAD_SETTINGS    455
#define IDS_ENCODER_DEVICE_REFUSED  459   // the same string as IDS_CLOCK_RATE_FAILED
#define IDS_ENCODER_NO_OUTPUT       460
#define IDS_ENCODER_BAD_REQUEST     461
#define IDS_ENCODER_NO_RESPONSE     462
#define IDS_ENCODER_SERVICE_MISSING 464   // followed by "(QZAudSvc.exe)"
#define IDS_DDL_STATUS_ON           467   // Dolby Digital Live runs: first line
#define IDS_DDL_STATUS_DEVICE       468   // ... on the device (no output endpoint known)
#define IDS_DDL_STATUS_OFF          469   // the page's default status
#define IDS_DDL_STATUS_OUTPUT       470   // ... second line, before the output's name
#define IDS_DTSI_STATUS_ON          472   // DTS Interactive runs: first line
#define IDS_DTSI_STATUS_DEVICE      473
#define IDS_DTSI_STATUS_OUTPUT      474
#define IDS_ENCODER_IN_USE_DDL      482   // result 600 on the Dolby Digital Live page
#define IDS_ENCODER_IN_USE_DTS      483   // ... on the DTS page
#define IDS_ENCODER_IN_USE_COMBINED 484   // ... on the combined page
#define IDS_DOLBY_LOGO_INFO         1000  // text of the Dolby logo's message box

#define IDD_DTSI_OUTPUT             608   // DTS Interactive output dialog
#define IDD_DDL_OUTPUT              612   // Dolby Digital Live output dialog

#define IDC_DDL_ENABLE              2301  // DDL page: encoding on (check box)
#define IDC_DDL_OUTPUT_LABEL        2302  // DDL page: label of the output list
#define IDC_DDL_OUTPUTS             2303  // DDL page: outputs (drop-down list)
#define IDC_DDL_STATUS              2304  // DDL page: status text
#define IDC_DDL_LOGO                2306  // DDL page: logo (bitmap static, clicks reach the page)
#define IDC_DTSIDLG_LOGO            2602  // DTS Interactive output dialog: logo
#define IDC_DTSIDLG_LABEL           2604  // ... label of the output list
#define IDC_DTSIDLG_OUTPUTS         2605  // ... outputs (drop-down list)
#define IDC_DTSIDLG_STATUS          2606  // ... status text
#define IDC_DDLDLG_LOGO             2804  // Dolby Digital Live output dialog: logo
#define IDC_DDLDLG_LABEL            2806  // ... label of the output list
#define IDC_DDLDLG_OUTPUTS          2807  // ... outputs (drop-down list)
#define IDC_DDLDLG_STATUS           2808  // ... status text
#define IDC_DDLDLG_OK               2816  // ... OK
#define IDC_DTSIDLG_OK              2817  // DTS Interactive output dialog: OK

// Jack page (602)
#define IDS_JACK_FUNCTION_64    212   // jack page: the label of a jack function of type 64
#define IDS_JACK_FUNCTION_128   213   // jack page: the label of a jack function of type 128
#define IDC_JACK_LABEL          2111  // jack page: text that belongs with the switch
#define IDC_JACK_ON             2113  // jack page: switch value 1 (radio)
#define IDC_JACK_OFF            2114  // jack page: switch value 0 (radio)

// ---- The DTS Neo:PC dialog (609) ----
#define IDD_DTS_NEOPC               609
#define IDC_NEOPC_LOGO              2502  // logo (bitmap static, shown without Core Audio)
#define IDC_NEOPC_ENABLE            2503  // Neo:PC on (check box)
#define IDC_NEOPC_MODE1             2504  // mode 1 (radio)
#define IDC_NEOPC_MODE0             2505  // mode 0 (radio)
#define IDC_NEOPC_LEVEL             2506  // level of mode 0 (trackbar)
#define IDC_NEOPC_LEVEL_LOW         2507  // labels of the level's ends
#define IDC_NEOPC_LEVEL_HIGH        2508
#define IDC_NEOPC_NOTICE            2509  // rate not supported (notice)
#define IDC_NEOPC_CONTROL_PANEL     2510  // opens the Windows Sound control panel (button)
#define IDC_NEOPC_OK                2815  // OK
#define IDS_NEOPC_PANEL_CAPTION     50    // caption of the control panel's failure box
#define IDS_ENCODER_NO_LIBRARY      402   // a library was not found
#define IDS_NEOPC_RATE_UNSUPPORTED  481   // the notice

// ---- The combined encoder page (610) and the DTS Interactive page (611) ----
#define IDS_DTS_LOGO_CAPTION        49    // caption of the DTS logo's message box
#define IDS_ENCODER_OFF             52    // the combined page's "off" radio (a failure follows it)
#define IDS_DTS_LOGO_INFO           1001  // text of the DTS logo's message box

#define IDC_ENC_OFF                 2405  // combined page: encoding off (radio; shows a failure)
#define IDC_ENC_DDL                 2406  // ... Dolby Digital Live (radio)
#define IDC_ENC_DTS                 2407  // ... DTS Interactive (radio)
#define IDC_ENC_DTS_NOTE            2410  // ... note on DTS Interactive (with 2440)
#define IDC_ENC_DTS_LOGO            2411  // ... DTS logo (bitmap static, clicks reach the page)
#define IDC_ENC_DDL_LOGO            2420  // ... Dolby logo (bitmap static, clicks reach the page)
#define IDC_ENC_DDL_SETTINGS        2421  // ... opens the Dolby Digital Live output dialog
#define IDC_ENC_NEOPC_SETTINGS      2430  // ... opens the DTS Neo:PC dialog
#define IDC_ENC_NEOPC_LABEL         2431  // ... label of 2430
#define IDC_ENC_DTS_SETTINGS        2440  // ... opens the DTS Interactive output dialog
#define IDC_ENC_DTS_LABEL           2441  // ... label of 2440
#define IDC_DTS_LOGO                2702  // DTS page: logo (bitmap static, clicks reach the page)
#define IDC_DTS_ENABLE              2703  // ... encoding on (check box)
#define IDC_DTS_NEOPC_LABEL         2704  // ... label of 2705
#define IDC_DTS_NEOPC_SETTINGS      2705  // ... opens the DTS Neo:PC dialog
#define IDC_DTS_OUTPUT_LABEL        2706  // ... label of 2707
#define IDC_DTS_OUTPUT_SETTINGS     2707  // ... opens the DTS Interactive output dialog

