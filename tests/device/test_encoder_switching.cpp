// Switching encoding on and off: what reaches the device and the monitoring library, and
// the backups of the speaker mode and the decoder switches on the real registry.
#include <cwchar>

#include "device/libs/MonitorLibrary.h"
#include "tests/device/EncoderTest.h"

namespace {

// No window has this handle. The tests only follow the value through to the monitoring library's
// calls, where the log shows it.
const HWND kWindow = reinterpret_cast<HWND>(0x1234);

// The GUIDs of the speaker modes of the fixture's list.
const GUID& kStereo = SPKMODE_STEREO;

class EncoderSwitching : public EncoderTest {
protected:
    static std::wstring WindowText()
    {
        wchar_t text[32];
        swprintf(text, 32, L"%p", static_cast<void*>(kWindow));
        return text;
    }
    static std::wstring Speaker() { return Value(L"speakersex@spdif", L"current"); }
    static bool NoBackups()
    {
        return !BackupExists(L"BakSpkConfig") && !BackupExists(L"BakDolbyDigitalDecode") &&
               !BackupExists(L"BakDTSDecode");
    }
};

// Switching on saves the speaker mode and both decoder switches, then selects the five-speaker
// mode and turns the decoders on. Here stereo, 0 and 1 are saved. Switching on again must not save
// the changed values over these, or switching off could no longer bring back the user's own
// settings.
TEST_F(EncoderSwitching, MonitoringOnTwiceKeepsTheFirstBackupAndOffRestoresIt)
{
    ASSERT_EQ(1u, Start(EncoderDevice(), ENCODER_BOTH));
    ASSERT_EQ(0u, m_model->SetEncoder(0, ENCODER_DDL, kWindow));
    EXPECT_EQ(L"1", Speaker()) << "the five-speaker mode";
    EXPECT_EQ(L"1", Value(L"dolby@dev", L"on"));
    EXPECT_EQ(L"1", Value(L"dts@dev", L"on"));
    GUID saved = GUID_NULL;
    ASSERT_TRUE(BackupGuid(&saved));
    EXPECT_TRUE(IsEqualGUID(kStereo, saved));
    DWORD dolby = 7, dts = 7;
    ASSERT_TRUE(BackupDword(L"BakDolbyDigitalDecode", &dolby));
    ASSERT_TRUE(BackupDword(L"BakDTSDecode", &dts));
    EXPECT_EQ(0u, dolby);
    EXPECT_EQ(1u, dts);

    // Every start is preceded by a stop of every output.
    std::wstring window = WindowText();
    // NULL in place of an output id stops all outputs of the ASIO device. Switching off by index,
    // further down, names the one endpoint instead.
    std::wstring stop = std::wstring(L"QZStopGlobalMonitorASIOLoopmixInputChannel(") + kAsioCardText + L",NULL," +
                        window + L") = 0x00000000\n";
    std::wstring start = std::wstring(L"QZStartGlobalMonitorASIOLoopmixInputChannelEx(") + kAsioCardText +
                         L",{sim}.spdif,480,2,0x2,{D61422D2-3A96-11DC-9057-00142240D3B6}/8," + window + L")";
    // The two lines are sought as one text, so the start must follow the stop directly in the log,
    // with no other call between them.
    EXPECT_TRUE(LogHas((stop + start).c_str())) << CallLog();

    // On again, now with DTS Interactive: the first backup stays.
    SimClearCallLog();
    ASSERT_EQ(0u, m_model->SetEncoder(0, ENCODER_DTSI, kWindow));
    ASSERT_TRUE(BackupGuid(&saved));
    EXPECT_TRUE(IsEqualGUID(kStereo, saved)) << "not the five-speaker mode now current";
    EXPECT_TRUE(LogHas(L",{sim}.spdif,960,2,0x2,{D61422D3-3A96-11DC-9057-00142240D3B6}/8,")) << CallLog();
    GUID encoder = GUID_NULL;
    EXPECT_TRUE(SimMonitorActive(L"{sim}.spdif", &encoder));

    // Off on that output: its monitoring stops and everything saved comes back.
    SimClearCallLog();
    ASSERT_EQ(0u, m_model->SetEncoder(0, 0, kWindow));
    EXPECT_TRUE(LogHas((std::wstring(L"QZStopGlobalMonitorASIOLoopmixInputChannel(") + kAsioCardText +
                        L",{sim}.spdif," + window + L")").c_str()));
    EXPECT_EQ(0, SimCallCount(L"QZStartGlobalMonitorASIOLoopmixInputChannelEx", -1));
    EXPECT_FALSE(SimMonitorActive(L"{sim}.spdif", nullptr));
    EXPECT_EQ(L"0", Speaker());
    EXPECT_EQ(L"0", Value(L"dolby@dev", L"on"));
    EXPECT_EQ(L"1", Value(L"dts@dev", L"on"));
    // The backups must be deleted once restored. Since an existing backup is never overwritten, a
    // leftover would keep the next switch-on from saving the settings of that time.
    EXPECT_TRUE(NoBackups());
}

// The saved mode is put back only while the five-speaker mode is still current. Here stereo (0)
// was saved and 1 selected, then the user chose 2; switching off sees that 2 is not its own choice
// and leaves it.
TEST_F(EncoderSwitching, OffAfterTheUserChoseAnotherModeKeepsThatMode)
{
    ASSERT_EQ(1u, Start(EncoderDevice(), ENCODER_BOTH));
    ASSERT_EQ(0u, m_model->SetEncoder(0, ENCODER_DDL, kWindow));
    ASSERT_TRUE(SimSetValue(L"speakersex@spdif", L"current", L"2"));
    ASSERT_EQ(0u, m_model->SetEncoder(0, 0, kWindow));
    EXPECT_EQ(L"2", Speaker());
    GUID saved;
    EXPECT_FALSE(BackupGuid(&saved)) << "the backup is given up";
}

TEST_F(EncoderSwitching, RestoringWithoutADolbyDecoderSetsTheDtsSwitchToItsOwnBackup)
{
    EncoderDevice device;
    device.decoders = L"feature dev dts on=1\n";
    ASSERT_EQ(1u, Start(device, ENCODER_BOTH));
    // The two backups hold opposite values, so a mix-up shows: the DTS switch must end at its own
    // 0 and not at the Dolby 1. The Dolby backup has no decoder to go back to and is deleted all
    // the same.
    StoreDword(L"BakDolbyDigitalDecode", 1);
    StoreDword(L"BakDTSDecode", 0);
    ASSERT_EQ(0u, m_model->SetEncoder(-1, 0, kWindow)) << "every output stops";
    EXPECT_TRUE(LogHas(L",NULL,")) << CallLog();
    EXPECT_EQ(L"0", Value(L"dts@dev", L"on"));
    EXPECT_TRUE(NoBackups());
}

// 0xFFFFFFFF stands for "nothing saved", so it is replaced by the decoder's present state, 0. A
// stored 0 is a genuine backup and stays, even though the DTS decoder is on at that moment.
TEST_F(EncoderSwitching, AStoredAllOnesCountsAsNoBackup)
{
    ASSERT_EQ(1u, Start(EncoderDevice(), ENCODER_BOTH));
    StoreDword(L"BakDolbyDigitalDecode", 0xFFFFFFFF);
    StoreDword(L"BakDTSDecode", 0);
    ASSERT_EQ(0u, m_model->SetEncoder(0, ENCODER_DDL, kWindow));
    DWORD dolby = 7, dts = 7;
    ASSERT_TRUE(BackupDword(L"BakDolbyDigitalDecode", &dolby));
    ASSERT_TRUE(BackupDword(L"BakDTSDecode", &dts));
    EXPECT_EQ(0u, dolby) << "written over with the decoder's switch";
    EXPECT_EQ(0u, dts) << "a stored backup is kept although the decoder was on";
}

TEST_F(EncoderSwitching, ASpeakerBackupOfAnotherSizeThanAGuidCountsAsNone)
{
    for (DWORD size : {0u, 1u, 3u, 17u}) {
        SCOPED_TRACE(testing::Message() << size << " bytes");
        Restart();
        ASSERT_EQ(1u, Start(EncoderDevice(), ENCODER_BOTH));
        StoreBinary(L"BakSpkConfig", size);
        ASSERT_EQ(0u, m_model->SetEncoder(0, ENCODER_DDL, kWindow));
        GUID saved = GUID_NULL;
        ASSERT_TRUE(BackupGuid(&saved)) << "saved anew";
        EXPECT_TRUE(IsEqualGUID(kStereo, saved));
        ASSERT_EQ(0u, m_model->SetEncoder(0, 0, kWindow));
        EXPECT_EQ(L"0", Speaker()) << "the user's mode comes back";
        EXPECT_TRUE(NoBackups());

        // One that turns up while encoding runs names no mode to put back: it goes, so that
        // the next switch-on saves the mode of then.
        ASSERT_EQ(0u, m_model->SetEncoder(0, ENCODER_DDL, kWindow));
        StoreBinary(L"BakSpkConfig", size);
        ASSERT_EQ(0u, m_model->SetEncoder(0, 0, kWindow));
        EXPECT_EQ(L"1", Speaker()) << "nothing to put back";
        EXPECT_TRUE(NoBackups());
    }
}

TEST_F(EncoderSwitching, EachDecoderComesBackToItsOwnSwitch)
{
    // Dolby on and DTS off before encoding (the fixture's device has them the other way
    // round): encoding switches both on, and off gives each its own back.
    EncoderDevice device;
    device.decoders = L"feature dev dolby on=1\nfeature dev dts on=0\n";
    ASSERT_EQ(1u, Start(device, ENCODER_BOTH));
    ASSERT_EQ(0u, m_model->SetEncoder(0, ENCODER_DDL, kWindow));
    EXPECT_EQ(L"1", Value(L"dolby@dev", L"on"));
    EXPECT_EQ(L"1", Value(L"dts@dev", L"on"));
    ASSERT_EQ(0u, m_model->SetEncoder(0, 0, kWindow));
    EXPECT_EQ(L"1", Value(L"dolby@dev", L"on"));
    EXPECT_EQ(L"0", Value(L"dts@dev", L"on"));
    EXPECT_TRUE(NoBackups());
}

TEST_F(EncoderSwitching, RestoringWithNothingSavedLeavesTheDecodersAsTheyAre)
{
    ASSERT_EQ(1u, Start(EncoderDevice(), ENCODER_BOTH));
    ASSERT_TRUE(SimSetValue(L"dolby@dev", L"on", L"1"));
    ASSERT_EQ(0u, m_model->SetEncoder(-1, 0, kWindow)) << "every output stops";
    EXPECT_EQ(L"1", Value(L"dolby@dev", L"on"));
    EXPECT_EQ(L"1", Value(L"dts@dev", L"on"));
    EXPECT_EQ(L"0", Speaker());
    m_model->SwapDolbyDecodeState(L"{sim}.spdif", FALSE);
    m_model->SwapDTSDecodeState(L"{sim}.spdif", FALSE);
    EXPECT_EQ(L"1", Value(L"dolby@dev", L"on"));
    EXPECT_EQ(L"1", Value(L"dts@dev", L"on"));
    EXPECT_TRUE(NoBackups());
}

// After a failed start nothing is encoding, so the settings go back at once. After a failed stop
// the encoder still runs and needs the changed settings, so they and the backups stay until a
// later stop succeeds.
TEST_F(EncoderSwitching, AFailedStartRestoresAndAFailedStopDoesNot)
{
    ASSERT_EQ(1u, Start(EncoderDevice(), ENCODER_BOTH));
    ASSERT_TRUE(SimInjectFailure(L"QZStartGlobalMonitorASIOLoopmixInputChannelEx", -1, 101, 1));
    EXPECT_EQ(101u, m_model->SetEncoder(0, ENCODER_DDL, kWindow)) << "the library's result, unchanged";
    EXPECT_EQ(L"0", Speaker());
    EXPECT_EQ(L"0", Value(L"dolby@dev", L"on"));
    EXPECT_EQ(L"1", Value(L"dts@dev", L"on"));
    EXPECT_TRUE(NoBackups());

    ASSERT_EQ(0u, m_model->SetEncoder(0, ENCODER_DDL, kWindow));
    // Stopping one output and stopping all of them must treat a failure alike. Each fault is used
    // up by one call, so it is set again for each index.
    for (int index : {0, -1}) {
        ASSERT_TRUE(SimInjectFailure(L"QZStopGlobalMonitorASIOLoopmixInputChannel", -1, 7, 1));
        EXPECT_EQ(7u, m_model->SetEncoder(index, 0, kWindow)) << "output " << index;
        EXPECT_EQ(L"1", Speaker());
        EXPECT_FALSE(NoBackups());
    }
    EXPECT_TRUE(SimMonitorActive(L"{sim}.spdif", nullptr));
}

// The settings are saved and changed before the index is looked at. A bad index thus returns 2
// without a start but leaves the five-speaker mode and the backups in place, and the caller has to
// switch off to get the old settings back.
TEST_F(EncoderSwitching, SwitchingOnAnOutputThatIsNotThereLeavesWhatItSaved)
{
    ASSERT_EQ(1u, Start(EncoderDevice(), ENCODER_BOTH));
    EXPECT_EQ(2u, m_model->SetEncoder(1, ENCODER_DDL, kWindow));
    EXPECT_EQ(0, SimCallCount(L"QZStartGlobalMonitorASIOLoopmixInputChannelEx", -1));
    EXPECT_EQ(L"1", Speaker()) << "saved and changed, for the next switch-off to restore";
    EXPECT_FALSE(NoBackups());
    ASSERT_EQ(0u, m_model->SetEncoder(-1, 0, kWindow));
    EXPECT_EQ(L"0", Speaker());
    EXPECT_TRUE(NoBackups());
}

TEST_F(EncoderSwitching, AModelOfADeviceAsksForDeviceMonitoringUnderTheDevicesName)
{
    EncoderDevice device;
    device.encoders = L"feature dev ddl on=0\nfeature dev dtsi on=0\n";
    device.upmix = L"feature dev upmix mode0=11\n";
    device.speakers = L"feature dev speakers mode0=stereo mode1=5point1 current=0\n";
    ASSERT_EQ(1u, Start(device, ENCODER_BOTH, false));
    ASSERT_EQ(0u, m_model->SetEncoder(0, ENCODER_DDL, kWindow));
    // A model of an endpoint passes 0x2 here; for a device host the top bit, 0x80000000, is set in
    // addition.
    EXPECT_TRUE(LogHas(L",{sim}.spdif,480,2,0x80000002,")) << CallLog();
    DWORD dolby = 7;
    DWORD size = sizeof(dolby);
    // The backup key ends in the device's display name, because a device host has no endpoint id
    // to name it by.
    EXPECT_EQ(ERROR_SUCCESS, RegGetValueW(HKEY_CURRENT_USER, L"Software\\Norvane Labs\\Bitriver\\Encoder\\Sound Card",
                                          L"BakDolbyDigitalDecode", RRF_RT_REG_DWORD, nullptr, &dolby, &size));
    ASSERT_EQ(0u, m_model->SetEncoder(-1, 0, kWindow));
}

TEST_F(EncoderSwitching, DeviceModeBacksUpOnlyForTheDtsInteractiveList)
{
    // spdif carries both encoders; "plain" only Dolby Digital Live.
    EncoderDevice device;
    // With the ASIO list empty the model works in device mode. The Dolby Digital Live list then
    // holds spdif at 0 and plain at 1, while the DTS Interactive list holds spdif alone, so index
    // 1 exists in the first list only.
    device.asio.clear();
    device.encoders += L"endpoint plain device=dev nodetype={DFF21FE5-F70F-11D0-B917-00A0C9223196}\n"
                       L"feature plain ddl on=0\n";
    // The last matching output gives the result: plain, with Dolby Digital Live alone.
    ASSERT_EQ(1u, Start(device, ENCODER_DDL));
    ASSERT_EQ(2u, m_model->GetDDLOutputCount());
    ASSERT_EQ(1u, m_model->GetDTSOutputCount());

    EXPECT_EQ(0u, m_model->SetEncoder(1, ENCODER_DDL, kWindow)) << "plain";
    EXPECT_EQ(L"1", Value(L"ddl@plain", L"on"));
    EXPECT_EQ(L"0", Speaker());
    EXPECT_TRUE(NoBackups()) << "an output only in the Dolby Digital Live list gets none";

    EXPECT_EQ(0u, m_model->SetEncoder(0, ENCODER_DTSI, kWindow)) << "spdif";
    EXPECT_EQ(L"1", Value(L"dtsi@spdif", L"on"));
    EXPECT_EQ(L"0", Value(L"ddl@spdif", L"on")) << "the other encoder is switched off";
    EXPECT_EQ(L"1", Speaker());
    EXPECT_FALSE(NoBackups());

    SimClearCallLog();
    // Unlike monitoring mode, device mode has no way to stop every output at once: -1 is refused
    // like any other index outside the lists.
    EXPECT_EQ(2u, m_model->SetEncoder(-1, 0, kWindow)) << "no output named";
    EXPECT_EQ(0, SimCallCount(nullptr, -1)) << "nothing is switched or restored";
    EXPECT_EQ(2u, m_model->SetEncoder(2, 0, kWindow)) << "past both lists";
    // Switching off writes both encoder switches. With each failing once the call returns 2 and
    // keeps the backups; the repeated call below finds the faults used up and restores.
    ASSERT_TRUE(SimInjectFailure(L"dtsi@spdif", 4, E_FAIL, 1));
    ASSERT_TRUE(SimInjectFailure(L"ddl@spdif", 4, E_FAIL, 1));
    EXPECT_EQ(2u, m_model->SetEncoder(0, 0, kWindow)) << "both switches failed";
    EXPECT_FALSE(NoBackups()) << "a failed switch restores nothing";
    EXPECT_EQ(0u, m_model->SetEncoder(0, 0, kWindow));
    EXPECT_EQ(L"0", Speaker());
    EXPECT_TRUE(NoBackups());
    ASSERT_TRUE(SimWaitIdle(5000));
}

TEST_F(EncoderSwitching, WithoutTheMonitoringLibraryASwitchFailsAndRestores)
{
    // Refused before Start, yet Init still returns 1: discovery and the choice of monitoring mode
    // do not depend on this library, which is first missed when an output is switched.
    ASSERT_TRUE(SimSetLibraryLoads(L"QZAudMon.dll", FALSE));
    ASSERT_EQ(1u, Start(EncoderDevice(), ENCODER_BOTH));
    EXPECT_EQ(CMonitorLibrary::MONITOR_LIBRARY_MISSING, m_model->SetEncoder(0, ENCODER_DDL, kWindow));
    EXPECT_EQ(L"0", Speaker());
    EXPECT_TRUE(NoBackups());
    DWORD flags = 7;
    BOOL monitoring = FALSE;
    EXPECT_FALSE(m_model->GetEncoderState(0, &flags, &monitoring));
    EXPECT_EQ(TRUE, monitoring);
    // The library that comes later is bound then.
    ASSERT_TRUE(SimSetLibraryLoads(L"QZAudMon.dll", TRUE));
    // The same model succeeds without a new Init, so a failed load must not be remembered as
    // final.
    EXPECT_EQ(0u, m_model->SetEncoder(0, ENCODER_DDL, kWindow));
    ASSERT_EQ(0u, m_model->SetEncoder(-1, 0, kWindow));
}

// A speaker mode that cannot be read is not saved: the first backup would keep it and the
// user's real mode could never be put back. Nor is it changed, since nothing could put it
// back.
TEST_F(EncoderSwitching, AnUnreadableSpeakerModeIsNeitherSavedNorChanged)
{
    for (int slot : {6, 4}) {  // the mode in use, its record
        SCOPED_TRACE(testing::Message() << "slot " << slot);
        Restart();
        ASSERT_EQ(1u, Start(EncoderDevice(), ENCODER_BOTH));
        ASSERT_TRUE(SimInjectFailure(L"speakersex@spdif", slot, E_FAIL, 1));
        ASSERT_EQ(0u, m_model->SetEncoder(0, ENCODER_DDL, kWindow));
        GUID saved;
        EXPECT_FALSE(BackupGuid(&saved));
        EXPECT_EQ(L"0", Speaker()) << "the user's mode stays";
        EXPECT_EQ(L"1", Value(L"dolby@dev", L"on")) << "the decoders are saved and switched as ever";
        ASSERT_EQ(0u, m_model->SetEncoder(-1, 0, kWindow));
        EXPECT_EQ(L"0", Speaker());
        EXPECT_EQ(L"0", Value(L"dolby@dev", L"on"));
        EXPECT_TRUE(NoBackups());
    }
}

// What does not come back when encoding stops keeps its backup, and the switch-off says it
// failed; the next switch-off puts it back. A switch-on whose backups cannot be named
// changes nothing.
TEST_F(EncoderSwitching, WhatDoesNotComeBackKeepsItsBackupAndTheSwitchSaysSo)
{
    struct Case {
        const char* name;
        const wchar_t* target;
        int slot;
        const wchar_t* backup;  // the backup that stays
    } cases[] = {
        {"the user's speaker mode refused", L"speakersex@spdif", 7, L"BakSpkConfig"},
        {"the speaker modes not counted", L"speakersex@spdif", 3, L"BakSpkConfig"},
        {"the Dolby switch refused", L"dolby@dev", 4, L"BakDolbyDigitalDecode"},
        {"the Dolby decoder not reached", L"epdevice@dev", 8, L"BakDolbyDigitalDecode"},
        {"the DTS switch refused", L"dts@dev", 4, L"BakDTSDecode"},
        {"the backups not named", L"endpoint@spdif", 7, L"BakSpkConfig"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        // DTS off before, so that each decoder has a switch to give back.
        EncoderDevice device;
        device.decoders = L"feature dev dolby on=0\nfeature dev dts on=0\n";
        ASSERT_EQ(1u, Start(device, ENCODER_BOTH));
        ASSERT_EQ(0u, m_model->SetEncoder(0, ENCODER_DDL, kWindow));
        ASSERT_TRUE(SimInjectFailure(c.target, c.slot, E_FAIL, 1));
        EXPECT_EQ(2u, m_model->SetEncoder(0, 0, kWindow)) << "encoding stopped, the settings did not all come back";
        EXPECT_FALSE(SimMonitorActive(L"{sim}.spdif", nullptr));
        EXPECT_TRUE(BackupExists(c.backup));
        EXPECT_EQ(0u, m_model->SetEncoder(-1, 0, kWindow)) << "the next switch-off";
        EXPECT_EQ(L"0", Speaker());
        EXPECT_EQ(L"0", Value(L"dolby@dev", L"on"));
        EXPECT_EQ(L"0", Value(L"dts@dev", L"on"));
        EXPECT_TRUE(NoBackups());
    }

    Restart();
    ASSERT_EQ(1u, Start(EncoderDevice(), ENCODER_BOTH));
    ASSERT_TRUE(SimInjectFailure(L"endpoint@spdif", 7, E_FAIL, 1));
    EXPECT_EQ(2u, m_model->SetEncoder(0, ENCODER_DDL, kWindow));
    EXPECT_FALSE(SimMonitorActive(L"{sim}.spdif", nullptr));
    EXPECT_EQ(L"0", Speaker());
    EXPECT_EQ(L"0", Value(L"dolby@dev", L"on"));
    EXPECT_TRUE(NoBackups());
}

TEST_F(EncoderSwitching, ABackupKeyIsCutToTheRegistrysPathLength)
{
    EncoderDevice device;
    // The key's fixed part has 39 characters and the id 306, which makes 345. Cut to 259, the key
    // keeps the first 220 characters of the id, so two ids that differ only after that point would
    // share their backups.
    const std::wstring id = L"{sim}." + std::wstring(300, L'x');
    device.encoders += L"endpoint long device=dev id=\"" + id + L"\" nodetype={DFF21FE5-F70F-11D0-B917-00A0C9223196}\n"
                       L"feature long ddl on=0\nfeature long speakersex mode0=stereo mode1=5point1 current=0\n";
    device.asio.clear();
    Load(device.Text().c_str());
    CEncoder model;
    CComRef<IUnknown> host = Endpoint(L"long");
    ASSERT_TRUE(model.SetDevices(nullptr, host.get()));
    ASSERT_EQ(1u, model.Init(ENCODER_DDL));
    // Index 0 is spdif, but the backup is filed under the host's id, and the mode saved is the
    // host's as well. The key follows the object given to SetDevices, not the output being
    // switched.
    ASSERT_EQ(0u, model.SetEncoder(0, ENCODER_DDL, kWindow)) << "spdif, which carries DTS Interactive too";
    const std::wstring key = (std::wstring(L"Software\\Norvane Labs\\Bitriver\\Encoder\\") + id).substr(0, 259);
    GUID saved = GUID_NULL;
    DWORD size = sizeof(saved);
    EXPECT_EQ(ERROR_SUCCESS, RegGetValueW(HKEY_CURRENT_USER, key.c_str(), L"BakSpkConfig", RRF_RT_REG_BINARY, nullptr,
                                          &saved, &size));
    EXPECT_TRUE(IsEqualGUID(kStereo, saved));
    ASSERT_EQ(0u, model.SetEncoder(0, 0, kWindow));
    RegDeleteKeyW(HKEY_CURRENT_USER, key.c_str());
}

// The mode with the value 11 is Neo:PC, and the step wraps around: from index 1 of three modes to
// 2, from 1 of two to 0. With one mode there is nowhere to step, so upmix itself goes off. Nothing
// changes when another mode is current or upmix is already off.
TEST_F(EncoderSwitching, DeselectNeoPCStepsToTheNextModeOrSwitchesUpmixOff)
{
    struct Case {
        const char* name;
        const wchar_t* upmix;
        const wchar_t* current;  // afterwards
        const wchar_t* on;
    } cases[] = {
        {"Neo:PC current of three", L"on=1 current=1 mode0=1 mode1=11 mode2=4", L"2", L"1"},
        {"Neo:PC the last of two", L"on=1 current=1 mode0=1 mode1=11", L"0", L"1"},
        {"Neo:PC the only mode", L"on=1 current=0 mode0=11", L"0", L"0"},
        {"another mode current", L"on=1 current=0 mode0=1 mode1=11", L"0", L"1"},
        {"upmix off", L"on=0 current=1 mode0=1 mode1=11", L"1", L"0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        EncoderDevice device;
        device.upmix = std::wstring(L"feature spdif upmix ") + c.upmix + L"\n";
        ASSERT_EQ(1u, Start(device, ENCODER_BOTH));
        m_model->DeselectNeoPCUpmix();
        EXPECT_EQ(c.current, Value(L"upmix@spdif", L"current"));
        EXPECT_EQ(c.on, Value(L"upmix@spdif", L"on"));
    }
    // A model without a Neo:PC output touches nothing.
    CEncoder empty;
    // This model was never given a host nor run through Init, so the call has to cope with having
    // no output at all.
    empty.DeselectNeoPCUpmix();
}

} // namespace
