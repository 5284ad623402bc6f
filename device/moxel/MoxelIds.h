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
// The speaker-configuration interface, and the speaker control reached from it by
// QueryInterface.
// {764D8FF3-530C-4417-A288-4A1E06284711}
inline constexpr IID IID_IMoxelSpeakerConfig = {0x764D8FF3, 0x530C, 0x4417, {0xA2, 0x88, 0x4A, 0x1E, 0x06, 0x28, 0x47, 0x11}};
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
