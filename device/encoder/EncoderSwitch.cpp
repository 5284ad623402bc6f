// CEncoder: switching encoding on and off, the backups of the speaker mode and the decoder
// switches around it, and moving the upmix away from DTS Neo:PC.
#include "device/encoder/Encoder.h"

#include "device/libs/MonitorLibrary.h"
#include "device/moxel/ComRef.h"
#include "device/moxel/MoxelDTS.h"
#include "device/moxel/MoxelDolby.h"
#include "device/moxel/MoxelEndpoint.h"
#include "device/moxel/MoxelRealtimeEncoder.h"
#include "device/moxel/MoxelUpmix.h"
#include "device/speakers/SpkConfig2.h"
#include "host/RegApi.h"

namespace {

// The trailing backslash lets BackupKey append a name directly, which gives each name its own
// subkey.
const wchar_t kBackupKey[] = L"Software\\Norvane Labs\\Bitriver\\Encoder\\";
// The whole path of a backup key is cut to this many characters.
const int kBackupKeyLength = 259;
// What a switch backup reads as while none is stored.
const DWORD kNoSwitchBackup = 0xFFFFFFFF;

// Indexed by EncoderBackup, so the order here must follow the values of that enumeration.
const wchar_t* const kBackupValues[] = {
    L"BakSpkConfig",           // BACKUP_SPKCONFIG
    L"BakDTSDecode",           // BACKUP_DTSDECODE
    L"BakDolbyDigitalDecode",  // BACKUP_DOLBYDECODE
};

// Reading, writing and deleting all build their key here, so a name that gets cut still leads to
// the same key each time. The prefix takes 39 characters, which leaves 220 for the name; names
// that differ only after that share one key.
CString BackupKey(const CString& name)
{
    CString path = CString(kBackupKey) + name;
    return path.GetLength() > kBackupKeyLength ? CString(path.GetString(), kBackupKeyLength) : path;
}

// A speaker backup is exactly the 16 bytes of a GUID: the value fits 16 bytes and not 15.
// A value of any other size (cut short, or written by something else) names no mode.
bool SpeakerBackupStored(const CRegApi& registry, const CString& key)
{
    BYTE probe[sizeof(GUID)];
    return registry.ReadValue(key, kBackupValues[BACKUP_SPKCONFIG], probe, sizeof(GUID), TRUE) &&
           !registry.ReadValue(key, kBackupValues[BACKUP_SPKCONFIG], probe, sizeof(GUID) - 1, TRUE);
}

// A decoder's switch as it is backed up: 0 or 1, and 0 when it cannot be read.
template <class Decoder>
DWORD SwitchState(Decoder& decoder)
{
    BOOL on = FALSE;
    return SUCCEEDED(decoder.IsEnabled(&on)) && on ? 1 : 0;
}

} // namespace

// ---- The backups ----

BOOL CEncoder::IsBackupMissing(EncoderBackup kind, const CString& name)
{
    CRegApi registry(HKEY_CURRENT_USER);
    CString key = BackupKey(name);
    if (kind == BACKUP_SPKCONFIG)
        return !SpeakerBackupStored(registry, key);
    return registry.ReadDword(key, kBackupValues[kind], kNoSwitchBackup, TRUE) == kNoSwitchBackup;
}

// Which argument counts depends on the kind: the speaker mode is a GUID taken from data, and a
// null pointer there fails without writing; the decoder switches are stored from value, and data
// is ignored.
BOOL CEncoder::WriteBackup(EncoderBackup kind, const CString& name, const void* data, DWORD value)
{
    CRegApi registry(HKEY_CURRENT_USER);
    CString key = BackupKey(name);
    if (kind == BACKUP_SPKCONFIG)
        return data && registry.WriteBinary(key, kBackupValues[kind], data, sizeof(GUID));
    return registry.WriteDword(key, kBackupValues[kind], value);
}

DWORD CEncoder::ReadBackup(EncoderBackup kind, const CString& name, void* data, DWORD* value)
{
    CRegApi registry(HKEY_CURRENT_USER);
    CString key = BackupKey(name);
    if (kind == BACKUP_SPKCONFIG)
        return data && SpeakerBackupStored(registry, key) &&
               registry.ReadValue(key, kBackupValues[kind], data, sizeof(GUID), TRUE);
    DWORD stored = registry.ReadDword(key, kBackupValues[kind], 0, TRUE);
    if (value)
        *value = stored;
    return stored;
}

BOOL CEncoder::DeleteBackup(EncoderBackup kind, const CString& name)
{
    return CRegApi(HKEY_CURRENT_USER).DeleteValue(BackupKey(name), kBackupValues[kind]);
}

// Backups are filed under the endpoint's id when there is a host endpoint, and under m_deviceKey
// otherwise. The name comes out empty when the id cannot be read.
CString CEncoder::BackupName()
{
    if (!m_pHostEndpoint)
        return m_deviceKey;
    CTaskMem<WCHAR> id;
    if (!CMoxelEndpoint::GetEndpointId(m_pHostEndpoint, id.put()) || !id.get())
        return CString();
    return CString(id.get());
}

// ---- Saving and restoring ----

BOOL CEncoder::SwapSpeakerConfig(CString name, BOOL enable)
{
    if (!m_pSpkConfig)
        return TRUE;
    if (enable) {
        UINT current = 0;
        SpeakerModeInfo record = {};
        HRESULT hr = CurrentMode(&current);
        if (SUCCEEDED(hr)) {
            m_currentSpeakerMode = static_cast<int>(current);
            hr = ModeInfo(current, &record);
        }
        // Only a mode the device reported is saved: a backup keeps the first state. Without
        // a saved mode the mode in use stays, since nothing could put it back.
        if (SUCCEEDED(hr) && IsBackupMissing(BACKUP_SPKCONFIG, name))
            WriteBackup(BACKUP_SPKCONFIG, name, &record.mode, 0);
        if (m_fiveSpeakerMode >= 0 && !IsBackupMissing(BACKUP_SPKCONFIG, name))
            SelectMode(static_cast<UINT>(m_fiveSpeakerMode));
        return TRUE;
    }
    GUID stored = GUID_NULL;
    UINT current = 0;
    if (!ReadBackup(BACKUP_SPKCONFIG, name, &stored, nullptr) ||
        (SUCCEEDED(CurrentMode(&current)) && static_cast<int>(current) != m_fiveSpeakerMode)) {
        // Nothing saved names a mode (a value of another size goes with it, so that the next
        // switch-on saves the mode of then), or the user chose another mode while encoding
        // ran, which stays.
        DeleteBackup(BACKUP_SPKCONFIG, name);
        return TRUE;
    }
    // A mode that could not be put back keeps its backup for the next restore.
    UINT count = 0;
    if (FAILED(ModeCount(&count)))
        return FALSE;
    bool unread = false;
    for (UINT i = 0; i < count; ++i) {
        SpeakerModeInfo record = {};
        if (FAILED(ModeInfo(i, &record))) {
            unread = true;
            continue;
        }
        if (IsEqualGUID(record.mode, stored)) {
            if (FAILED(SelectMode(i)))
                return FALSE;
            DeleteBackup(BACKUP_SPKCONFIG, name);
            return TRUE;
        }
    }
    // No mode of the device has the saved GUID: the backup stays for a later restore. A mode
    // that could not be read may have been the one.
    return unread ? FALSE : TRUE;
}

BOOL CEncoder::SwapDecoderStates(CString name, BOOL enable)
{
    CMoxelDolby dolby;
    CMoxelDTS dts;
    BOOL haveDolby = dolby.Attach(m_pHostDevice, m_pHostEndpoint);
    BOOL haveDts = dts.Attach(m_pHostDevice, m_pHostEndpoint);
    if (enable) {
        if (haveDolby && IsBackupMissing(BACKUP_DOLBYDECODE, name))
            WriteBackup(BACKUP_DOLBYDECODE, name, nullptr, SwitchState(dolby));
        if (haveDts && IsBackupMissing(BACKUP_DTSDECODE, name))
            WriteBackup(BACKUP_DTSDECODE, name, nullptr, SwitchState(dts));
        dts.SetEnabled(TRUE);
        dolby.SetEnabled(TRUE);
        return TRUE;
    }
    // Each saved switch comes back as it was, and a switch that was not saved stays as it is:
    // with neither saved (encoding another program began, or a second switch-off after the
    // first put them back) the decoders stay as they are. Where the two were saved apart
    // and the Dolby switch is not there, the DTS switch is the device's one switch: its own
    // value done, nothing of Dolby's is left.
    const bool dolbySaved = !IsBackupMissing(BACKUP_DOLBYDECODE, name);
    const bool dtsSaved = !IsBackupMissing(BACKUP_DTSDECODE, name);
    const DWORD dolbyState = ReadBackup(BACKUP_DOLBYDECODE, name, nullptr, nullptr);
    const DWORD dtsState = ReadBackup(BACKUP_DTSDECODE, name, nullptr, nullptr);
    bool dolbyBack = !dolbySaved || SUCCEEDED(dolby.SetEnabled(dolbyState));
    bool dtsBack = !dtsSaved || SUCCEEDED(dts.SetEnabled(dtsState));
    if (!dolbyBack && !haveDolby && dtsSaved && dtsBack && dolbyState != dtsState)
        dolbyBack = true;
    // A switch that did not come back keeps its backup for the next restore.
    if (dolbyBack)
        DeleteBackup(BACKUP_DOLBYDECODE, name);
    if (dtsBack)
        DeleteBackup(BACKUP_DTSDECODE, name);
    return dolbyBack && dtsBack ? TRUE : FALSE;
}

namespace {

// One decoder's switch saved and switched on, or restored (FALSE when a saved switch did
// not come back; its backup stays).
template <class Decoder>
BOOL SwapOneDecoder(CEncoder& model, IUnknown* device, IUnknown* endpoint, EncoderBackup kind,
                    const CString& name, BOOL enable)
{
    Decoder decoder;
    BOOL attached = decoder.Attach(device, endpoint);
    if (enable) {
        if (!attached)
            return TRUE;
        if (model.IsBackupMissing(kind, name))
            model.WriteBackup(kind, name, nullptr, SwitchState(decoder));
        decoder.SetEnabled(TRUE);
        return TRUE;
    }
    // A switch that was not saved stays as it is.
    if (model.IsBackupMissing(kind, name)) {
        model.DeleteBackup(kind, name);
        return TRUE;
    }
    if (!attached || FAILED(decoder.SetEnabled(model.ReadBackup(kind, name, nullptr, nullptr))))
        return FALSE;
    model.DeleteBackup(kind, name);
    return TRUE;
}

} // namespace

BOOL CEncoder::SwapDolbyDecodeState(CString name, BOOL enable)
{
    return SwapOneDecoder<CMoxelDolby>(*this, m_pHostDevice, m_pHostEndpoint, BACKUP_DOLBYDECODE, name, enable);
}

BOOL CEncoder::SwapDTSDecodeState(CString name, BOOL enable)
{
    return SwapOneDecoder<CMoxelDTS>(*this, m_pHostDevice, m_pHostEndpoint, BACKUP_DTSDECODE, name, enable);
}

// ---- Switching ----

DWORD CEncoder::SetEncoder(int index, DWORD flags, HWND window)
{
    return MonitoringMode() ? SetMonitorEncoder(index, flags, window) : SetDeviceEncoder(index, flags);
}

DWORD CEncoder::SetDeviceEncoder(int index, DWORD flags)
{
    if (index < 0)
        return ENCODER_SWITCH_FAILED;
    size_t at = static_cast<size_t>(index);
    bool ok = false;
    if (at < m_ddlOutputs.size()) {
        IUnknown* output = m_ddlOutputs[at];
        CMoxelDolbyDigitalLive ddl;
        if (ddl.Attach(AsDevice(output), AsEndpoint(output)))
            ok = SUCCEEDED(ddl.SetEnabled(flags & ENCODER_DDL));
    }
    if (at < m_dtsOutputs.size()) {
        IUnknown* output = m_dtsOutputs[at];
        CMoxelDTSInteractive dtsi;
        if (dtsi.Attach(AsDevice(output), AsEndpoint(output))) {
            bool switched = SUCCEEDED(dtsi.SetEnabled(flags & ENCODER_DTSI));
            ok = ok || switched;
            // The backups run for the outputs that carry DTS Interactive. Without their name
            // nothing is saved or changed; a switch-off whose settings do not all come back
            // fails, their backups staying for the next one.
            CString name = BackupName();
            if (ok && flags && !name.IsEmpty()) {
                SwapSpeakerConfig(name, TRUE);
                SwapDecoderStates(name, TRUE);
            } else if (ok && !flags && !RestoreSettings(name)) {
                ok = false;
            }
        }
    }
    return ok ? ENCODER_SWITCHED : ENCODER_SWITCH_FAILED;
}

bool CEncoder::RestoreSettings(const CString& name)
{
    if (name.IsEmpty())
        return false;
    bool speakers = SwapSpeakerConfig(name, FALSE) != FALSE;
    bool decoders = SwapDecoderStates(name, FALSE) != FALSE;
    return speakers && decoders;
}

DWORD CEncoder::SetMonitorEncoder(int index, DWORD flags, HWND window)
{
    // Without the backups' name nothing of the user's could be saved or put back: no
    // encoding starts then.
    CString name = BackupName();
    if (flags) {
        if (name.IsEmpty())
            return ENCODER_SWITCH_FAILED;
        SwapSpeakerConfig(name, TRUE);
        SwapDecoderStates(name, TRUE);
    }
    FillNamesIfEmpty();
    if (index < 0 || index >= m_outputNames.GetSize()) {
        // Nothing was stopped, so encoding may still run elsewhere: what was saved stays
        // for the next switch-off.
        return flags ? ENCODER_SWITCH_FAILED : StopMonitor(nullptr, window, name);
    }
    CString channel = ChannelName(index);
    if (!flags)
        return StopMonitor(channel, window, name);
    tagQZAUDENCODING encoding = {};
    encoding.size = sizeof(encoding);
    DWORD latency = 0;
    if (flags & ENCODER_DDL) {
        encoding.encoder = QZAUDENCODER_DOLBY_DIGITAL_LIVE;
        latency = m_ddlLatency;
    } else if (flags & ENCODER_DTSI) {
        encoding.encoder = QZAUDENCODER_DTS_INTERACTIVE;
        latency = m_dtsLatency;
    }
    if (!IsEqualGUID(encoding.encoder, GUID_NULL))
        encoding.encoderFlag = QZAUDENCODING_ENCODER_SET;
    tagQZAUDOUTPUTMONITORINGFLAG flag =
        m_pHostEndpoint ? QZAUDOUTPUTMONITORINGFLAG_ENDPOINT : QZAUDOUTPUTMONITORINGFLAG_DEVICE;
    // At most one output encodes at a time.
    CMonitorLibrary::Stop(m_monitorDevice, nullptr, window);
    DWORD result = CMonitorLibrary::Start(m_monitorDevice, channel, latency, QZAUDMON_START_MODE, flag, encoding, window);
    if (result == QZAUDENDPOINTRESULT_OK)
        return ENCODER_SWITCHED;
    SwapSpeakerConfig(name, FALSE);
    SwapDolbyDecodeState(name, FALSE);
    SwapDTSDecodeState(name, FALSE);
    return result;
}

DWORD CEncoder::StopMonitor(LPCWSTR channel, HWND window, const CString& name)
{
    DWORD result = CMonitorLibrary::Stop(m_monitorDevice, channel, window);
    if (result != QZAUDENDPOINTRESULT_OK)
        return result;
    // Encoding has stopped; settings that did not come back keep their backups, and the
    // switch-off says it failed.
    return RestoreSettings(name) ? ENCODER_SWITCHED : ENCODER_SWITCH_FAILED;
}

// Acts only when the upmix is on and its current mode is DTS Neo:PC; in every other case it leaves
// the setting alone. One walk over the modes answers both questions: whether the current one is
// Neo:PC, and how many there are.
void CEncoder::DeselectNeoPCUpmix()
{
    IUnknown* device = nullptr;
    IUnknown* endpoint = nullptr;
    if (!GetNeoPCDevices(&device, &endpoint))
        return;
    CComRef<IUnknown> heldDevice(device);
    CComRef<IUnknown> heldEndpoint(endpoint);
    CMoxelUpmix upmix;
    if (!upmix.Attach(device, endpoint))
        return;
    BOOL on = FALSE;
    DWORD current = 0;
    if (FAILED(upmix.IsEnabled(&on)) || !on || FAILED(upmix.GetCurrentMode(&current)))
        return;
    DWORD count = 0;
    bool neoPCCurrent = false;
    // The walk goes on past the current mode because the wrap-around below needs the full count.
    // Anything other than S_OK ends it, and the object is put into its holder before that check so
    // that the break does not bypass the holder.
    for (UINT index = 0;; ++index) {
        IUnknown* object = nullptr;
        HRESULT hr = upmix.EnumMode(index, &object);
        CComRef<IUnknown> mode(object);
        if (hr != S_OK)
            break;
        ++count;
        if (index == current && mode) {
            CMoxelDTSNeoPC neoPC;
            neoPCCurrent = neoPC.AttachMode(mode.get()) != FALSE;
        }
    }
    if (!neoPCCurrent)
        return;
    // The next mode is taken, wrapping at the end: from mode 3 of 4, (3 + 1) % 4 gives 0. With a
    // single mode the same sum would lead back to Neo:PC, so the upmix is switched off instead.
    if (count > 1)
        upmix.SetCurrentMode((current + 1) % count);
    else
        upmix.SetEnabled(FALSE);
}
