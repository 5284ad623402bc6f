// Class ids, interface ids and event ids of the device server.
//
// The module and the simulated server both take their ids from here, so the two cannot
// drift apart. One section per family of objects; a new feature family adds its interface
// ids in a section of its own below the last one.
#pragma once

#include <windows.h>
#include <guiddef.h>

// ---- Classes the module creates itself (CoCreateInstance, in-process, no outer object) ----
// {1155AB2C-0D17-4CA5-8D9D-D7E391E69854}
inline constexpr CLSID CLSID_MoxelEndpointEnum = {0x1155AB2C, 0x0D17, 0x4CA5, {0x8D, 0x9D, 0xD7, 0xE3, 0x91, 0xE6, 0x98, 0x54}};
// {06DE7160-FCD9-40EE-BD0C-65FE5A70A698}
inline constexpr CLSID CLSID_MoxelDeviceEnum = {0x06DE7160, 0xFCD9, 0x40EE, {0xBD, 0x0C, 0x65, 0xFE, 0x5A, 0x70, 0xA6, 0x98}};

// ---- Enumerators ----
// {B63046B3-39B0-4A9A-881C-9D546057D9C8}
inline constexpr IID IID_IMoxelEndpointEnum = {0xB63046B3, 0x39B0, 0x4A9A, {0x88, 0x1C, 0x9D, 0x54, 0x60, 0x57, 0xD9, 0xC8}};
// {3E47F87F-6DB2-4C3F-9C54-54C02A9395F3}
inline constexpr IID IID_IMoxelDeviceEnum = {0x3E47F87F, 0x6DB2, 0x4C3F, {0x9C, 0x54, 0x54, 0xC0, 0x2A, 0x93, 0x95, 0xF3}};
// Two further enumerator interfaces of the server. The module never uses them; it only
// refuses to treat an object that answers them as a feature (CMoxelBase::AttachObject).
// {97A2CE04-D8C4-4F9D-A085-2E2A67A65C8F}
inline constexpr IID IID_IMoxelEnumeratorC = {0x97A2CE04, 0xD8C4, 0x4F9D, {0xA0, 0x85, 0x2E, 0x2A, 0x67, 0xA6, 0x5C, 0x8F}};
// {9FC5E0AF-8E59-444B-A3D4-4387049C57DF}
inline constexpr IID IID_IMoxelEnumeratorD = {0x9FC5E0AF, 0x8E59, 0x444B, {0xA3, 0xD4, 0x43, 0x87, 0x04, 0x9C, 0x57, 0xDF}};

// ---- Interfaces every feature object answers through QueryInterface ----
// {4E953B53-09B5-4EEB-B41B-F94C590D2736}
inline constexpr IID IID_IMoxelNotifySource = {0x4E953B53, 0x09B5, 0x4EEB, {0xB4, 0x1B, 0xF9, 0x4C, 0x59, 0x0D, 0x27, 0x36}};
// {206FF35C-B244-451A-AEBE-0F4BA92EE9DF}
inline constexpr IID IID_IMoxelRestore = {0x206FF35C, 0xB244, 0x451A, {0xAE, 0xBE, 0x0F, 0x4B, 0xA9, 0x2E, 0xE9, 0xDF}};
// The sink interface the module implements and hands to the notify source.
// {6CB33A03-F351-4C59-9089-AE181EAC6B43}
inline constexpr IID IID_INotifySink = {0x6CB33A03, 0xF351, 0x4C59, {0x90, 0x89, 0xAE, 0x18, 0x1E, 0xAC, 0x6B, 0x43}};

// ---- Device-level interfaces of the device classes ----
// {D20A53FA-0805-4E52-AE95-EDD77AD4B511}
inline constexpr IID IID_IMoxelDeviceQuery = {0xD20A53FA, 0x0805, 0x4E52, {0xAE, 0x95, 0xED, 0xD7, 0x7A, 0xD4, 0xB5, 0x11}};
// {74108913-93FF-482B-AA30-467D6A2FACC0}
inline constexpr IID IID_IMoxelDeviceInfoEx = {0x74108913, 0x93FF, 0x482B, {0xAA, 0x30, 0x46, 0x7D, 0x6A, 0x2F, 0xAC, 0xC0}};
// {ED5591F7-A9DD-4BE5-ADC0-9DE240514506}
inline constexpr IID IID_IMoxelPhysicalDevice = {0xED5591F7, 0xA9DD, 0x4BE5, {0xAD, 0xC0, 0x9D, 0xE2, 0x40, 0x51, 0x45, 0x06}};

// ---- Small feature interfaces ----
// {4FBF8CA6-1DDB-4733-A888-121ADCE24C83}
inline constexpr IID IID_IMoxelExactbitPlay = {0x4FBF8CA6, 0x1DDB, 0x4733, {0xA8, 0x88, 0x12, 0x1A, 0xDC, 0xE2, 0x4C, 0x83}};
// {82C4C921-92FA-4053-85FF-19F3EE03E37C}
inline constexpr IID IID_IMoxelExactbitRec = {0x82C4C921, 0x92FA, 0x4053, {0x85, 0xFF, 0x19, 0xF3, 0xEE, 0x03, 0xE3, 0x7C}};
// {8659DEDD-DB64-4735-B494-0DF1FB22F377}
inline constexpr IID IID_IMoxelFeature = {0x8659DEDD, 0xDB64, 0x4735, {0xB4, 0x94, 0x0D, 0xF1, 0xFB, 0x22, 0xF3, 0x77}};
// {65089348-19E2-4F21-BDD7-A18CE3AC7542}
inline constexpr IID IID_IMoxelMixerRegPath = {0x65089348, 0x19E2, 0x4F21, {0xBD, 0xD7, 0xA1, 0x8C, 0xE3, 0xAC, 0x75, 0x42}};
// {E2255214-89EA-4713-8DAE-8B305384CF0D}
inline constexpr IID IID_IMoxelAudioProcessing = {0xE2255214, 0x89EA, 0x4713, {0x8D, 0xAE, 0x8B, 0x30, 0x53, 0x84, 0xCF, 0x0D}};
// {782B6622-CB27-43DE-8E3D-134D0823603C}
inline constexpr IID IID_IMoxelAudDevMode = {0x782B6622, 0xCB27, 0x43DE, {0x8E, 0x3D, 0x13, 0x4D, 0x08, 0x23, 0x60, 0x3C}};

// Feature ids asked through IMoxelFeature::IsSupported.
// Asked by the microphone-effects page.
// {066BD078-5AA8-4261-9BF9-97878CA7C801}
inline constexpr GUID FEATURE_MoxelMicEffect = {0x066BD078, 0x5AA8, 0x4261, {0x9B, 0xF9, 0x97, 0x87, 0x8C, 0xA7, 0xC8, 0x01}};
// Asked by the jack wrapper.
// {CC143DD3-B854-40C4-B4D1-970A05A6C5A7}
inline constexpr GUID FEATURE_MoxelJackSwitch = {0xCC143DD3, 0xB854, 0x40C4, {0xB4, 0xD1, 0x97, 0x0A, 0x05, 0xA6, 0xC5, 0xA7}};

// ---- Event ids of the notify sources (first argument of INotifySink::OnNotify) ----
// Only the ids the module reacts to are named; the server may send others.
enum : DWORD {
    MOXEL_EVENT_CLOCK = 2068,          // the sample-rate clock changed
    MOXEL_EVENT_EXACTBIT_PLAY = 2082,  // bit-matched playback was switched
};

// ---- Decoders, real-time encoders and the S/PDIF part ----
// {78075F27-6641-49B0-8F81-6B8747A06274}
inline constexpr IID IID_IMoxelDolby = {0x78075F27, 0x6641, 0x49B0, {0x8F, 0x81, 0x6B, 0x87, 0x47, 0xA0, 0x62, 0x74}};
// Reached by QueryInterface of the Dolby decoder's interface.
// {04E4FEDD-ECE2-43E6-A5F4-C60C02071B52}
inline constexpr IID IID_IMoxelDolbyDigitalBoost = {0x04E4FEDD, 0xECE2, 0x43E6, {0xA5, 0xF4, 0xC6, 0x0C, 0x02, 0x07, 0x1B, 0x52}};
// {678B4B3B-6E1F-4FCB-82A6-43F4158C1BD5}
inline constexpr IID IID_IMoxelDTS = {0x678B4B3B, 0x6E1F, 0x4FCB, {0x82, 0xA6, 0x43, 0xF4, 0x15, 0x8C, 0x1B, 0xD5}};
// {D41754F3-2ADB-48AD-A2D4-0A81B79CC834}
inline constexpr IID IID_IMoxelDolbyDigitalLive = {0xD41754F3, 0x2ADB, 0x48AD, {0xA2, 0xD4, 0x0A, 0x81, 0xB7, 0x9C, 0xC8, 0x34}};
// {942EF855-BFC3-48C4-A8E9-3023342DE628}
inline constexpr IID IID_IMoxelDTSInteractive = {0x942EF855, 0xBFC3, 0x48C4, {0xA8, 0xE9, 0x30, 0x23, 0x34, 0x2D, 0xE6, 0x28}};
// {2D421B31-8E88-4909-A4E2-CDC1241FFB1E}
inline constexpr IID IID_IMoxelSpdif = {0x2D421B31, 0x8E88, 0x4909, {0xA4, 0xE2, 0xCD, 0xC1, 0x24, 0x1F, 0xFB, 0x1E}};
// Reached by QueryInterface of an S/PDIF output object.
// {EE45F903-7A60-4679-9C2D-B80C2C5E0F85}
inline constexpr IID IID_IMoxelSpkSPDIFOut = {0xEE45F903, 0x7A60, 0x4679, {0x9C, 0x2D, 0xB8, 0x0C, 0x2C, 0x5E, 0x0F, 0x85}};
// The speaker control, reached by QueryInterface of the speaker-configuration interface
// (IID_IMoxelSpeakerConfig, below).
// {B6EF73A8-5790-4437-9003-FD4226EA6388}
inline constexpr IID IID_IMoxelSpeakerCtrl = {0xB6EF73A8, 0x5790, 0x4437, {0x90, 0x03, 0xFD, 0x42, 0x26, 0xEA, 0x63, 0x88}};

// Events of the decoders, encoders and S/PDIF objects, and the codes that tell which value
// changed (second argument of INotifySink::OnNotify).
enum : DWORD {
    MOXEL_EVENT_SPDIF_IN = 2052,   // an S/PDIF input: a switch or its status
    MOXEL_EVENT_DOLBY = 2054,      // the Dolby decoder
    MOXEL_EVENT_DTS = 2055,        // the DTS decoder
    MOXEL_EVENT_SPDIF_OUT = 2061,  // an S/PDIF output: its mode, or the speaker path on it
    MOXEL_EVENT_DTSI = 2120,       // the DTS Interactive encoder was switched
    MOXEL_EVENT_DDL = 2121,        // the Dolby Digital Live encoder was switched
};
enum : DWORD {
    MOXEL_CODE_DOLBY_SWITCH = 0xC0000B01,    // value: the new switch (non-zero = on)
    MOXEL_CODE_DOLBY_SETTING1 = 0xC0000B02,
    MOXEL_CODE_DOLBY_SETTING2 = 0xC0000B03,
    MOXEL_CODE_DOLBY_SETTING3 = 0xC0000B04,
    MOXEL_CODE_DOLBY_MAP_MODE = 0xC0000B05,
    MOXEL_CODE_DOLBY_BOOST = 0xC0000B06,
    MOXEL_CODE_DTS_SWITCH = 0xC0000C01,      // value: the new switch
    MOXEL_CODE_DTS_SETTING1 = 0xC0000C02,
    MOXEL_CODE_DTS_MAP_MODE = 0xC0000C03,
    MOXEL_CODE_SPDIF_IN_SWITCH1 = 0xC0000E01,
    MOXEL_CODE_SPDIF_IN_SWITCH2 = 0xC0000E02,
    MOXEL_CODE_SPDIF_IN_STATUS = 0x80000202,
    MOXEL_CODE_SPDIF_OUT_MODE = 0xC0000F01,  // value: the new mode code
};

// ---- Wireless audio and zones ----
// Wireless control, three generations (the last for endpoint-centric applications).
// {248F9F70-F38A-47EF-86A2-5C926A35B555}
inline constexpr IID IID_IMoxelWirelessCtrl = {0x248F9F70, 0xF38A, 0x47EF, {0x86, 0xA2, 0x5C, 0x92, 0x6A, 0x35, 0xB5, 0x55}};
// {FBEB5045-19A6-4D6B-A9CB-0E40F288BE90}
inline constexpr IID IID_IMoxelWirelessCtrl2 = {0xFBEB5045, 0x19A6, 0x4D6B, {0xA9, 0xCB, 0x0E, 0x40, 0xF2, 0x88, 0xBE, 0x90}};
// {AA6984D2-8E94-43A8-88E1-3D817DA47A2D}
inline constexpr IID IID_IMoxelWirelessCtrlEndpointCentricApp2 = {0xAA6984D2, 0x8E94, 0x43A8, {0x88, 0xE1, 0x3D, 0x81, 0x7D, 0xA4, 0x7A, 0x2D}};
// {04340E79-F3C2-4A83-ACC8-60E57440B68C}
inline constexpr IID IID_IMoxelWirelessRFChannel = {0x04340E79, 0xF3C2, 0x4A83, {0xAC, 0xC8, 0x60, 0xE5, 0x74, 0x40, 0xB6, 0x8C}};
// {292EF6A5-DAF2-490C-8CFB-E605BA9DB0E7}
inline constexpr IID IID_IMoxelWirelessRemoteTransport = {0x292EF6A5, 0xDAF2, 0x490C, {0x8C, 0xFB, 0xE6, 0x05, 0xBA, 0x9D, 0xB0, 0xE7}};
// {FD7F795D-1549-4D17-AA07-9F33D813BA6D}
inline constexpr IID IID_IMoxelWirelessStreamingEndpoint = {0xFD7F795D, 0x1549, 0x4D17, {0xAA, 0x07, 0x9F, 0x33, 0xD8, 0x13, 0xBA, 0x6D}};
// {4C07B161-53B8-42E6-9604-916E7FCB0695}
inline constexpr IID IID_IMoxelForEndpointCentricApp = {0x4C07B161, 0x53B8, 0x42E6, {0x96, 0x04, 0x91, 0x6E, 0x7F, 0xCB, 0x06, 0x95}};
// {FC5DAAD0-A63D-454F-A69B-E30E381F3297}
inline constexpr IID IID_IMoxelEndpointWirelessZone = {0xFC5DAAD0, 0xA63D, 0x454F, {0xA6, 0x9B, 0xE3, 0x0E, 0x38, 0x1F, 0x32, 0x97}};
// {F2E0C7CA-7B99-4269-AD98-A65109F37866}
inline constexpr IID IID_IMoxelEndpointWirelessSignalStrength = {0xF2E0C7CA, 0x7B99, 0x4269, {0xAD, 0x98, 0xA6, 0x51, 0x09, 0xF3, 0x78, 0x66}};
// {845B8B2F-C16F-45E7-BF8B-80650B5FEFC0}
inline constexpr IID IID_IMoxelWirelessResync = {0x845B8B2F, 0xC16F, 0x45E7, {0xBF, 0x8B, 0x80, 0x65, 0x0B, 0x5F, 0xEF, 0xC0}};
// The two interfaces of a zone object, both reached by QueryInterface of that object.
// {4C010B6F-852D-4E92-8CAC-AFF55B13E59C}
inline constexpr IID IID_IMoxelZone = {0x4C010B6F, 0x852D, 0x4E92, {0x8C, 0xAC, 0xAF, 0xF5, 0x5B, 0x13, 0xE5, 0x9C}};
// {BCD0B54E-C906-41FF-A672-7B732C9A9A3C}
inline constexpr IID IID_IMoxelZone2 = {0xBCD0B54E, 0xC906, 0x41FF, {0xA6, 0x72, 0x7B, 0x73, 0x2C, 0x9A, 0x9A, 0x3C}};

// ---- Speaker configuration, HDMI, headphone, jack and redirection interfaces ----
// Basic speaker configuration: mode list, current mode, selection by index.
// {764D8FF3-530C-4417-A288-4A1E06284711}
inline constexpr IID IID_IMoxelSpeakerConfig = {0x764D8FF3, 0x530C, 0x4417, {0xA2, 0x88, 0x4A, 0x1E, 0x06, 0x28, 0x47, 0x11}};
// Extended speaker configuration: the basic slots, then speaker information and selection by GUID.
// {62516197-CB95-42E2-8C02-2268E5F16796}
inline constexpr IID IID_IMoxelSpeakerConfigEx = {0x62516197, 0xCB95, 0x42E2, {0x8C, 0x02, 0x22, 0x68, 0xE5, 0xF1, 0x67, 0x96}};
// A further interface of the extended speaker configuration, reached by QueryInterface.
// {E833C70C-1C9F-43DA-A6BD-05001C83D8A0}
inline constexpr IID IID_IMoxelSpeakerAux = {0xE833C70C, 0x1C9F, 0x43DA, {0xA6, 0xBD, 0x05, 0x00, 0x1C, 0x83, 0xD8, 0xA0}};
// {54B0471F-D6CC-4E33-8407-2FF4FD92105C}
inline constexpr IID IID_IMoxelHdmiDevice = {0x54B0471F, 0xD6CC, 0x4E33, {0x84, 0x07, 0x2F, 0xF4, 0xFD, 0x92, 0x10, 0x5C}};
// {632F5ECF-6CA5-46FA-BFFF-33AFA0CDDF5D}
inline constexpr IID IID_IMoxelHeadphone = {0x632F5ECF, 0x6CA5, 0x46FA, {0xBF, 0xFF, 0x33, 0xAF, 0xA0, 0xCD, 0xDF, 0x5D}};
// {53C2CF48-1FD7-48C4-BCF7-1DD53F4C6DB2}
inline constexpr IID IID_IMoxelJackEnum = {0x53C2CF48, 0x1FD7, 0x48C4, {0xBC, 0xF7, 0x1D, 0xD5, 0x3F, 0x4C, 0x6D, 0xB2}};
// Interfaces of a jack object, reached by QueryInterface.
// {6B1919B5-3149-4393-AA5F-B5EC50D31F91}
inline constexpr IID IID_IMoxelJackFunctions = {0x6B1919B5, 0x3149, 0x4393, {0xAA, 0x5F, 0xB5, 0xEC, 0x50, 0xD3, 0x1F, 0x91}};
// {DCF9BFD6-4D95-4954-A9DB-F5438B46ADE2}
inline constexpr IID IID_IMoxelJackAux = {0xDCF9BFD6, 0x4D95, 0x4954, {0xA9, 0xDB, 0xF5, 0x43, 0x8B, 0x46, 0xAD, 0xE2}};
// {7510ECA5-86FE-42ED-8DEA-2FD02C0CEA78}
inline constexpr IID IID_IMoxelRrx = {0x7510ECA5, 0x86FE, 0x42ED, {0x8D, 0xEA, 0x2F, 0xD0, 0x2C, 0x0C, 0xEA, 0x78}};

// Speaker modes, as the device server reports and accepts them in SpeakerModeInfo::mode.
// Several do not follow the usual field pattern of GUIDs; the bytes are what counts.
// {59639116-11D1-D955-A000-9D9D737F8EC9}
inline constexpr GUID SPKMODE_STEREO = {0x59639116, 0x11D1, 0xD955, {0xA0, 0x00, 0x9D, 0x9D, 0x73, 0x7F, 0x8E, 0xC9}};
// {9D74D2A0-11D1-DAE5-A000-9D9D737F8EC9}
inline constexpr GUID SPKMODE_QUAD = {0x9D74D2A0, 0x11D1, 0xDAE5, {0xA0, 0x00, 0x9D, 0x9D, 0x73, 0x7F, 0x8E, 0xC9}};
// {A726A544-7752-401C-8B45-229BCD3DAC83}
inline constexpr GUID SPKMODE_QUAD_SIDE = {0xA726A544, 0x7752, 0x401C, {0x8B, 0x45, 0x22, 0x9B, 0xCD, 0x3D, 0xAC, 0x83}};
// {B591EC40-11D1-DBC3-A000-9D9D737F8EC9}
inline constexpr GUID SPKMODE_5POINT1 = {0xB591EC40, 0x11D1, 0xDBC3, {0xA0, 0x00, 0x9D, 0x9D, 0x73, 0x7F, 0x8E, 0xC9}};
// {19FE276B-D009-4141-B06C-FD73C8587CE0}
inline constexpr GUID SPKMODE_5POINT1_SIDE = {0x19FE276B, 0xD009, 0x4141, {0xB0, 0x6C, 0xFD, 0x73, 0xC8, 0x58, 0x7C, 0xE0}};
// {1B2D3721-11D6-5795-D000-869CD73B8EB7}
inline constexpr GUID SPKMODE_6POINT1 = {0x1B2D3721, 0x11D6, 0x5795, {0xD0, 0x00, 0x86, 0x9C, 0xD7, 0x3B, 0x8E, 0xB7}};
// {F1972D70-F5E3-4AB7-A98B-F5E27FAEEF11}
inline constexpr GUID SPKMODE_6POINT1_SIDE = {0xF1972D70, 0xF5E3, 0x4AB7, {0xA9, 0x8B, 0xF5, 0xE2, 0x7F, 0xAE, 0xEF, 0x11}};
// {48FCFB81-480E-11D7-9C86-00D0B78E3BD7}
inline constexpr GUID SPKMODE_7POINT1 = {0x48FCFB81, 0x480E, 0x11D7, {0x9C, 0x86, 0x00, 0xD0, 0xB7, 0x8E, 0x3B, 0xD7}};
// The device's generic mode "Speakers", whose channel count its record gives.
// {7EE5CE0C-1160-4B2F-8627-C466AF642428}
inline constexpr GUID SPKMODE_SPEAKERS = {0x7EE5CE0C, 0x1160, 0x4B2F, {0x86, 0x27, 0xC4, 0x66, 0xAF, 0x64, 0x24, 0x28}};
// {8C0F8B81-11D1-DE1A-4544-24B700005453}
inline constexpr GUID SPKMODE_HEADPHONES = {0x8C0F8B81, 0x11D1, 0xDE1A, {0x45, 0x44, 0x24, 0xB7, 0x00, 0x00, 0x54, 0x53}};
// {4F20B661-11D2-4187-8000-62829C2C8548}
inline constexpr GUID SPKMODE_CODE6 = {0x4F20B661, 0x11D2, 0x4187, {0x80, 0x00, 0x62, 0x82, 0x9C, 0x2C, 0x85, 0x48}};

// Node type of a speaker endpoint (IMoxelEndpoint::GetNodeType).
// {DFF21CE1-F70F-11D0-B917-00A0C9223196}
inline constexpr GUID MOXEL_NODETYPE_SPEAKER = {0xDFF21CE1, 0xF70F, 0x11D0, {0xB9, 0x17, 0x00, 0xA0, 0xC9, 0x22, 0x31, 0x96}};
// Node types of the digital outputs that carry real-time encoded streams (the platform's
// KSNODETYPE_SPDIF_INTERFACE and KSNODETYPE_DIGITAL_AUDIO_INTERFACE).
// {DFF21FE5-F70F-11D0-B917-00A0C9223196}
inline constexpr GUID MOXEL_NODETYPE_SPDIF = {0xDFF21FE5, 0xF70F, 0x11D0, {0xB9, 0x17, 0x00, 0xA0, 0xC9, 0x22, 0x31, 0x96}};
// {DFF21FE2-F70F-11D0-B917-00A0C9223196}
inline constexpr GUID MOXEL_NODETYPE_DIGITAL_AUDIO = {0xDFF21FE2, 0xF70F, 0x11D0, {0xB9, 0x17, 0x00, 0xA0, 0xC9, 0x22, 0x31, 0x96}};

enum : DWORD {
    MOXEL_EVENT_HEADPHONE = 2049,    // a headphone setting changed
    MOXEL_EVENT_SPEAKERS = 2059,     // the speaker configuration changed
    MOXEL_EVENT_HDMI_OUTPUT = 2131,  // an HDMI output changed
    MOXEL_EVENT_HDMI_INPUT = 2132,   // an HDMI input changed
    MOXEL_EVENT_HDMI = 2133,         // the device's HDMI part changed (its switch)
};
// A jack's function changed; raised on the jack and on the jack enumerator.
enum : DWORD {
    MOXEL_EVENT_JACK = 2115,
};

// ---- Upmix, its modes and the monitoring status ----
// {24A019C9-CC42-4D0A-B2B6-C9B936634D08}
inline constexpr IID IID_IMoxelUpmix = {0x24A019C9, 0xCC42, 0x4D0A, {0xB2, 0xB6, 0xC9, 0xB9, 0x36, 0x63, 0x4D, 0x08}};
// The typed interfaces of the upmix modes, reached by QueryInterface of a mode object
// (IMoxelUpmix::EnumMode) whose type is the one named.
// {96E3DF49-28A1-4E85-A3D4-B68223C90E1F}, type 0
inline constexpr IID IID_IMoxelStWidening = {0x96E3DF49, 0x28A1, 0x4E85, {0xA3, 0xD4, 0xB6, 0x82, 0x23, 0xC9, 0x0E, 0x1F}};
// {F1106477-3473-47FE-8512-B1833F5293D2}, type 1
inline constexpr IID IID_IMoxelStSurround = {0xF1106477, 0x3473, 0x47FE, {0x85, 0x12, 0xB1, 0x83, 0x3F, 0x52, 0x93, 0xD2}};
// {B4D6750B-CD34-42C9-97F8-88E2B1D22FAF}, type 2
inline constexpr IID IID_IMoxelPanora1 = {0xB4D6750B, 0xCD34, 0x42C9, {0x97, 0xF8, 0x88, 0xE2, 0xB1, 0xD2, 0x2F, 0xAF}};
// {61B7B4EA-E010-41CA-A88C-DDB965DFBDD0}, type 3
inline constexpr IID IID_IMoxelPanora2 = {0x61B7B4EA, 0xE010, 0x41CA, {0xA8, 0x8C, 0xDD, 0xB9, 0x65, 0xDF, 0xBD, 0xD0}};
// {AA613CE9-3AF7-42D8-8070-830593DEF83E}, type 4
inline constexpr IID IID_IMoxelProLogic = {0xAA613CE9, 0x3AF7, 0x42D8, {0x80, 0x70, 0x83, 0x05, 0x93, 0xDE, 0xF8, 0x3E}};
// {896811BE-F919-4F41-862C-15E9FCBD8238}, type 6
inline constexpr IID IID_IMoxelPanora3 = {0x896811BE, 0xF919, 0x4F41, {0x86, 0x2C, 0x15, 0xE9, 0xFC, 0xBD, 0x82, 0x38}};
// {2495A694-2D00-4F88-BA3B-EA8E3D0E17AB}, type 11
inline constexpr IID IID_IMoxelDTSNeoPC = {0x2495A694, 0x2D00, 0x4F88, {0xBA, 0x3B, 0xEA, 0x8E, 0x3D, 0x0E, 0x17, 0xAB}};

// Mode types that an upmix mode object reports (IMoxelUpmixMode::GetType).
enum : DWORD {
    MOXEL_UPMIX_STWIDENING = 0,  // stereo widening
    MOXEL_UPMIX_STSURROUND = 1,  // stereo surround
    MOXEL_UPMIX_PANORA1 = 2,
    MOXEL_UPMIX_PANORA2 = 3,
    MOXEL_UPMIX_PROLOGIC = 4,    // Dolby Pro Logic
    MOXEL_UPMIX_PANORA3 = 6,
    MOXEL_UPMIX_NEOPC = 11,      // DTS Neo:PC
};

// Sample-rate codes of the Neo:PC interface (IMoxelDTSNeoPC::EnumSampleRate).
enum : DWORD {
    MOXEL_NEOPC_RATE_44100 = 0,
    MOXEL_NEOPC_RATE_48000 = 1,
};

enum : DWORD {
    // The upmix and its modes changed; the Neo:PC level comes with its own code.
    MOXEL_EVENT_UPMIX = 2128,
    // The status of the ASIO device's encoded monitoring changed (value 0 or
    // MOXEL_MONITOR_STATUS_VALUE), on the device enumerator and the real-time encoders.
    MOXEL_EVENT_MONITOR_STATUS = 2058,
};
enum : DWORD {
    MOXEL_CODE_UPMIX_SWITCH = 0xC0003001,   // value: on
    MOXEL_CODE_UPMIX_CURRENT = 0xC0003002,  // value: the mode index selected
    MOXEL_CODE_NEOPC_LEVEL = 0xC0003003,
    MOXEL_CODE_NEOPC_MODE = 0xC0003004,     // value: the Neo:PC mode code
    MOXEL_MONITOR_STATUS_VALUE = 0x80000003,
};

// ---- Microphone effects ----
// The environmental effect (Ambrix): an on/off switch and a level inside a reported range.
// {C140B58B-6F84-41D8-87AF-7107370D4E76}
inline constexpr IID IID_IMoxelAmbrixEnvironment = {0xC140B58B, 0x6F84, 0x41D8, {0x87, 0xAF, 0x71, 0x07, 0x37, 0x0D, 0x4E, 0x76}};
// The microphone reverb's parameters; also the effect id the effects loop-back is asked for.
// {E8FE922B-F959-4140-80B8-4DD49469C002}
inline constexpr IID IID_IMoxelMicReverb = {0xE8FE922B, 0xF959, 0x4140, {0x80, 0xB8, 0x4D, 0xD4, 0x94, 0x69, 0xC0, 0x02}};
// {2F57766C-6349-41C8-A62E-C40ABA2774CA}
inline constexpr IID IID_IMoxelEfxLoopBack = {0x2F57766C, 0x6349, 0x41C8, {0xA6, 0x2E, 0xC4, 0x0A, 0xBA, 0x27, 0x74, 0xCA}};
// The noise silencer; also its effect id.
// {E466EEA0-FE06-4D26-BB7B-BFFF958589F1}
inline constexpr IID IID_IMoxelSilencer = {0xE466EEA0, 0xFE06, 0x4D26, {0xBB, 0x7B, 0xBF, 0xFF, 0x95, 0x85, 0x89, 0xF1}};
// The software pitch shift; also its effect id.
// {B92DE081-305A-4565-8B11-3738BAE3524E}
inline constexpr IID IID_IMoxelPitchShift = {0xB92DE081, 0x305A, 0x4565, {0x8B, 0x11, 0x37, 0x38, 0xBA, 0xE3, 0x52, 0x4E}};
// The voice-effect presets.
// {BB7F9F09-7011-427B-9172-310CF9DBB473}
inline constexpr IID IID_IMoxelVoxmorphPreset = {0xBB7F9F09, 0x7011, 0x427B, {0x91, 0x72, 0x31, 0x0C, 0xF9, 0xDB, 0xB4, 0x73}};
// The defaults of a microphone's effects path, asked by the effects page's restore.
// {201F73FE-A5E1-4015-957B-5DC74C8D6EDB}
inline constexpr IID IID_IMoxelMicDefaults = {0x201F73FE, 0xA5E1, 0x4015, {0x95, 0x7B, 0x5D, 0xC7, 0x4C, 0x8D, 0x6E, 0xDB}};

// Events of the microphone effects and the codes they carry.
enum : DWORD {
    // An environment changed: its switch (MOXEL_CODE_AMBRIX_SWITCH) or its level
    // (MOXEL_CODE_AMBRIX_LEVEL). Devices report it under either id; both mean the same.
    MOXEL_EVENT_AMBRIX = 2077,
    MOXEL_EVENT_AMBRIX_MIC = 2086,
    MOXEL_EVENT_SILENCER = 2129,     // code: MOXEL_MIC_ON or MOXEL_MIC_OFF
    MOXEL_EVENT_PITCHSHIFT = 2130,   // code: MOXEL_MIC_ON or MOXEL_MIC_OFF
    MOXEL_EVENT_VOXMORPH = 8198,     // code: MOXEL_CODE_VOXMORPH_...
};
enum : DWORD {
    MOXEL_MIC_ON = 0x80000101,                // switched on
    MOXEL_MIC_OFF = 0x80000102,               // switched off
    MOXEL_CODE_AMBRIX_SWITCH = 0x80000100,    // value: MOXEL_MIC_ON or MOXEL_MIC_OFF
    MOXEL_CODE_AMBRIX_LEVEL = 0x80000401,     // the level changed
    MOXEL_CODE_VOXMORPH_LIST = 0x80000001,    // the preset list changed
    MOXEL_CODE_VOXMORPH_NAMES = 0x80000002,   // the presets' names changed (their language)
    MOXEL_CODE_VOXMORPH_CURRENT = 0x80000003, // another preset is active
};

// ---- The S/PDIF input's rate (the DTS Neo:PC dialog, without the S/PDIF part) ----
// A device-level feature (device slot 9).
// {14E2617B-B8F7-4790-A695-F691F9EED284}
inline constexpr IID IID_IMoxelSpdifInRate = {0x14E2617B, 0xB8F7, 0x4790, {0xA6, 0x95, 0xF6, 0x91, 0xF9, 0xEE, 0xD2, 0x84}};
// Its rate codes (IMoxelSpdifInRate::GetRate).
enum : DWORD {
    MOXEL_SPDIF_IN_RATE_22050 = 0,
    MOXEL_SPDIF_IN_RATE_44100 = 1,
    MOXEL_SPDIF_IN_RATE_48000 = 2,
    MOXEL_SPDIF_IN_RATE_96000 = 3,
    MOXEL_SPDIF_IN_RATE_192000 = 4,
};

// ---- THX playback effects, one interface each (endpoint or device lookup) ----
// {019EADB9-ED74-4FF4-A2B3-5FC2EE3AA1CD}
inline constexpr IID IID_IMoxelTHXClarivo = {0x019EADB9, 0xED74, 0x4FF4, {0xA2, 0xB3, 0x5F, 0xC2, 0xEE, 0x3A, 0xA1, 0xCD}};
// {C41914CA-6F50-47B4-919E-5015C5E17769}
inline constexpr IID IID_IMoxelTHXLevelo = {0xC41914CA, 0x6F50, 0x47B4, {0x91, 0x9E, 0x50, 0x15, 0xC5, 0xE1, 0x77, 0x69}};
// {5FB52E79-5206-4CE5-A706-33C4C586D804}
inline constexpr IID IID_IMoxelTHXSpeechlift = {0x5FB52E79, 0x5206, 0x4CE5, {0xA7, 0x06, 0x33, 0xC4, 0xC5, 0x86, 0xD8, 0x04}};
// {A6C71579-E70C-4D2B-A4F2-B05DA95AB5FB}
inline constexpr IID IID_IMoxelTHXPanora = {0xA6C71579, 0xE70C, 0x4D2B, {0xA4, 0xF2, 0xB0, 0x5D, 0xA9, 0x5A, 0xB5, 0xFB}};
// {4534938A-F326-4772-A910-4635703382DC}
inline constexpr IID IID_IMoxelTHXSubtone = {0x4534938A, 0xF326, 0x4772, {0xA9, 0x10, 0x46, 0x35, 0x70, 0x33, 0x82, 0xDC}};
// {09486B95-4524-477D-B3E0-D4247E70E4D1}
inline constexpr IID IID_IMoxelTHXSpeakerEQ = {0x09486B95, 0x4524, 0x477D, {0xB3, 0xE0, 0xD4, 0x24, 0x7E, 0x70, 0xE4, 0xD1}};
// {AD936729-5FF8-4BB5-B33F-E7A83624F1BD}
inline constexpr IID IID_IMoxelTHXSpeakerMode = {0xAD936729, 0x5FF8, 0x4BB5, {0xB3, 0x3F, 0xE7, 0xA8, 0x36, 0x24, 0xF1, 0xBD}};
// The speaker mode's second version, which extends the first.
// {58D0ECF4-D14C-48D1-960E-AD0D0C17F16F}
inline constexpr IID IID_IMoxelTHXSpeakerMode2 = {0x58D0ECF4, 0xD14C, 0x48D1, {0x96, 0x0E, 0xAD, 0x0D, 0x0C, 0x17, 0xF1, 0x6F}};
// {1F38E605-074E-4877-BC30-DC1062E05ECE}
inline constexpr IID IID_IMoxelTHXGraphicEq = {0x1F38E605, 0x074E, 0x4877, {0xBC, 0x30, 0xDC, 0x10, 0x62, 0xE0, 0x5E, 0xCE}};

// Two auxiliary on/off switches of a device (device slot 9), each an IMoxelAuxSwitch.
// {36F354C3-6ABA-4153-BFDA-8C9A15A4881A}
inline constexpr IID IID_IMoxelAuxSwitch1 = {0x36F354C3, 0x6ABA, 0x4153, {0xBF, 0xDA, 0x8C, 0x9A, 0x15, 0xA4, 0x88, 0x1A}};
// {1B10F7AC-578A-4E53-A8A8-486AA46B9DC3}
inline constexpr IID IID_IMoxelAuxSwitch2 = {0x1B10F7AC, 0x578A, 0x4E53, {0xA8, 0xA8, 0x48, 0x6A, 0xA4, 0x6B, 0x9D, 0xC3}};
// The two features of which the device utilities ask whether either is present.
// {F09A3BBF-385F-476F-B081-039241BBF50F}
inline constexpr GUID FEATURE_MoxelEitherFirst = {0xF09A3BBF, 0x385F, 0x476F, {0xB0, 0x81, 0x03, 0x92, 0x41, 0xBB, 0xF5, 0x0F}};
// {BF6C447C-CF1A-4728-B650-12E01895602C}
inline constexpr GUID FEATURE_MoxelEitherSecond = {0xBF6C447C, 0xCF1A, 0x4728, {0xB6, 0x50, 0x12, 0xE0, 0x18, 0x95, 0x60, 0x2C}};
