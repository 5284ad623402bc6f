#include "pages/mic/PageMicTestXP.h"

#include <algorithm>
#include <cwchar>
#include <vector>

#include "device/moxel/MoxelDevice.h"
#include "device/moxel/MoxelIds.h"
#include "device/moxel/MoxelInterfaces.h"
#include "device/moxel/MoxelRecords.h"
#include "host/RegApi.h"
#include "host/WideStrBuf.h"
#include "pages/mic/PageMicTest.h"
#include "resources/resource.h"

namespace {

// Ends in a backslash because the bus tag is appended directly.
const wchar_t kMixerSettingsKey[] = L"SOFTWARE\\Norvane Labs\\Norvane Leisurix\\Mixer\\";
// Indexed like m_micLines: one value for each of the two microphone lines whose mute is changed.
const wchar_t* const kSavedMutes[] = {L"MicPlayback1", L"MicPlayback2"};

// This table and the two after it are indexed like m_inputs, so entry i of each belongs to the
// same input.
const int kSliders[] = {IDC_MICTEST_INPUT1_LEVEL, IDC_MICTEST_INPUT2_LEVEL};
const int kNames[] = {IDC_MICTEST_INPUT1_NAME, IDC_MICTEST_INPUT2_NAME};
const int kSelects[] = {IDC_MICTEST_INPUT1_SELECT, IDC_MICTEST_INPUT2_SELECT};

// A device text of the information record into name (260 characters); an empty text
// leaves name as it is.
template <size_t N>
void TakeName(const char (&field)[N], wchar_t (&name)[260])
{
    // One longer than the field, so a text that fills all N characters still has room for a
    // terminator.
    char text[N + 1];
    MoxelCopyText(field, text, sizeof(text));
    CWideStrBuf wide;
    if (text[0] && wide.Assign(text) > 0) {
        // Cut at 259 characters, which leaves the last place of name for the terminator.
        size_t length = wcsnlen(wide.m_data, 259);
        wmemcpy(name, wide.m_data, length);
        name[length] = L'\0';
    }
}

// The caller fills in what the query in how reads: dwDestination, dwDestination with dwSource, or
// dwLineID. The added flag says that mixer is an open handle and not a device number.
MMRESULT LineInfo(HMIXEROBJ mixer, MIXERLINEW& line, DWORD how)
{
    line.cbStruct = sizeof(line);
    return Winmm().mixerGetLineInfoW(mixer, &line, MIXER_OBJECTF_HMIXER | how);
}

// The line's first control of the type.
bool FindControl(HMIXEROBJ mixer, DWORD lineId, DWORD type, MIXERCONTROLW& control)
{
    // One control is asked for by type, so a single MIXERCONTROLW is room enough. The call fails
    // on a line without such a control, and callers use that as their test.
    MIXERLINECONTROLSW controls = {};
    controls.cbStruct = sizeof(controls);
    controls.dwLineID = lineId;
    controls.dwControlType = type;
    controls.cControls = 1;
    controls.cbmxctrl = sizeof(control);
    controls.pamxctrl = &control;
    return Winmm().mixerGetLineControlsW(mixer, &controls, MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ONEBYTYPE) ==
           MMSYSERR_NOERROR;
}

// Reads or writes the values of a control: count entries of T per channel.
template <class T>
bool ControlDetails(HMIXEROBJ mixer, DWORD controlId, DWORD channels, DWORD items, std::vector<T>& values, bool write)
{
    // The caller must size values for the whole transfer, since the mixer gets just a pointer and
    // the size of one entry. A volume with 2 channels and items 0 needs 2 entries; a selector with
    // 1 channel and 5 items needs 5.
    MIXERCONTROLDETAILS details = {};
    details.cbStruct = sizeof(details);
    details.dwControlID = controlId;
    details.cChannels = channels;
    details.cMultipleItems = items;
    details.cbDetails = sizeof(T);
    details.paDetails = values.data();
    MMRESULT result = write ? Winmm().mixerSetControlDetails(mixer, &details, MIXER_OBJECTF_HMIXER | MIXER_SETCONTROLDETAILSF_VALUE)
                            : Winmm().mixerGetControlDetailsW(mixer, &details, MIXER_OBJECTF_HMIXER | MIXER_GETCONTROLDETAILSF_VALUE);
    return result == MMSYSERR_NOERROR;
}

bool IsPlaybackDestination(DWORD component)
{
    return component == MIXERLINE_COMPONENTTYPE_DST_DIGITAL || component == MIXERLINE_COMPONENTTYPE_DST_SPEAKERS ||
           component == MIXERLINE_COMPONENTTYPE_DST_HEADPHONES;
}

// The winmm device (waveOut or waveIn, by its caps function) whose product name matches.
template <class Caps, class GetCaps>
UINT FindWaveDevice(LPCWSTR wanted, UINT count, GetCaps getCaps)
{
    for (UINT id = 0; id < count; ++id) {
        Caps caps = {};
        if (getCaps(id, &caps, sizeof(caps)) == MMSYSERR_NOERROR &&
            CPageMicTestXP::ProductNameMatches(wanted, WinmmName(caps.szPname).c_str()))
            return id;
    }
    return UINT(-1);
}

// The new reference is taken before the old one is dropped, so passing the object already held
// cannot destroy it in between. Null just clears the holder.
void Keep(CComRef<IUnknown>& held, IUnknown* object)
{
    if (object)
        object->AddRef();
    held = CComRef<IUnknown>(object);
}

// The loop-back of the object offers the silencer or the pitch shift.
bool LoopbackOffersEffect(IMoxelEfxLoopBack* loopBack)
{
    // Either effect is enough; a failed query counts as not offered.
    for (const GUID* effect : {&IID_IMoxelSilencer, &IID_IMoxelPitchShift}) {
        BOOL offered = FALSE;
        if (SUCCEEDED(loopBack->QueryEffect(effect, &offered)) && offered)
            return true;
    }
    return false;
}

// The cast asks the object nothing, so what is passed in must really be an IMoxelDevice. An empty
// result means that there is no object or no loop-back.
CComRef<IMoxelEfxLoopBack> LoopbackOf(IUnknown* object)
{
    CComRef<IMoxelEfxLoopBack> loopBack;
    if (!object || FAILED(static_cast<IMoxelDevice*>(object)->GetFeature(IID_IMoxelEfxLoopBack, loopBack.put_unknown())))
        loopBack.Reset();
    return loopBack;
}

} // namespace

IMPLEMENT_DYNCREATE(CPageMicTestXP, CPropertyPage)

BEGIN_MESSAGE_MAP(CPageMicTestXP, CPropertyPage)
    ON_WM_HSCROLL()
    ON_MESSAGE(MM_MIXM_CONTROL_CHANGE, OnMixerControlChange)
    ON_BN_CLICKED(IDC_MICTEST_INPUT1_SELECT, OnSelectInput1)
    ON_BN_CLICKED(IDC_MICTEST_INPUT2_SELECT, OnSelectInput2)
    ON_BN_CLICKED(IDC_MICTEST_MONITOR, OnToggleMonitoring)
END_MESSAGE_MAP()

CPageMicTestXP::CPageMicTestXP() : CPropertyPage(IDD_MIC_TEST_XP) {}

CPageMicTestXP::~CPageMicTestXP()
{
    Uninit();
}

// ---- Set-up by the effects page ----

void CPageMicTestXP::SetDevices(IUnknown* first, IUnknown* second)
{
    Keep(m_first, first);
    Keep(m_second, second);
}

// Both ids are ignored, as this page finds its devices by product name.
void CPageMicTestXP::SetEndpointIds(LPCWSTR, LPCWSTR) {}

// Reads m_first and m_second, so SetDevices has to come first. When an effect is found,
// m_bMicEffect makes the page refuse volume writes and skip both the first monitoring query and
// the stop of monitoring.
int CPageMicTestXP::SetEndpoints(IUnknown* device, IUnknown* endpoint)
{
    Keep(m_device, device);
    Keep(m_endpoint, endpoint);
    // The first object's loop-back, when both have one.
    CComRef<IMoxelEfxLoopBack> loopBack = LoopbackOf(m_second.get());
    if (CComRef<IMoxelEfxLoopBack> first = LoopbackOf(m_first.get()))
        loopBack = std::move(first);
    m_bMicEffect = loopBack && LoopbackOffersEffect(loopBack.get()) ? TRUE : FALSE;
    return 0;
}

BOOL CPageMicTestXP::StopMonitoring()
{
    // Only a window of the page starts anything, and only it reads the devices' names that
    // the engine's session goes by: before the first one there is nothing to stop.
    if (m_bMicEffect || !m_bHadWindow)
        return TRUE;
    m_bMonitoring = TRUE;
    return RunToggle();
}

void CPageMicTestXP::Uninit()
{
    // Mutes saved by a start are given back even when the window that shows the engine's
    // session finds none running (an engine that did not start).
    if (!m_bMicEffect && (m_bMonitoring || m_bMutesSaved))
        StopMonitoring();
    CloseMixers();
    m_endpoint.Reset();
    m_device.Reset();
    m_second.Reset();
    m_first.Reset();
}

// ---- Names ----

BOOL CPageMicTestXP::GetNameKey(LPCWSTR name, CString& key)
{
    // The key is the text between the first '[' and the next ']'. Without a closing bracket it
    // runs to the end, which keeps names usable that were cut short: both "Mic [AB1]" and "Mic
    // [AB1" give "AB1". Without '[' the result is FALSE and key is untouched.
    const wchar_t* open = name ? wcschr(name, L'[') : nullptr;
    if (!open)
        return FALSE;
    const wchar_t* close = wcschr(open + 1, L']');
    key = CString(open + 1, close ? int(close - open - 1) : int(wcslen(open + 1)));
    return TRUE;
}

// Compares the bracketed keys when wanted has one, ignoring case and the text around them: "Output
// [AB1]" matches "Speakers [ab1". Without a key in wanted, the whole names must agree. Winmm
// product names hold at most 31 characters, so long ones arrive cut.
BOOL CPageMicTestXP::ProductNameMatches(LPCWSTR wanted, LPCWSTR product)
{
    CString wantedKey, productKey;
    if (!GetNameKey(wanted, wantedKey))
        return _wcsicmp(wanted ? wanted : L"", product ? product : L"") == 0;
    // A product name without a key compares as empty.
    GetNameKey(product, productKey);
    return _wcsicmp(wantedKey, productKey) == 0;
}

// ---- The window ----

void CPageMicTestXP::DoDataExchange(CDataExchange* dx)
{
    CPropertyPage::DoDataExchange(dx);
    DDX_Control(dx, IDC_MICTEST_INPUT1_LEVEL, m_slider1);
    DDX_Control(dx, IDC_MICTEST_INPUT2_LEVEL, m_slider2);
}

BOOL CPageMicTestXP::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    m_inputs[0].name.Empty();
    m_inputs[1].name.Empty();
    MoxelDeviceInfo info = {};
    if (m_device && CMoxelDevice::GetDeviceInfo(m_device.get(), &info))
        TakeName(info.playbackName, m_playbackName);
    if (m_first && CMoxelDevice::GetDeviceInfo(m_first.get(), &info))
        TakeName(info.recordingName, m_recordName);
    m_bHadWindow = TRUE;
    OpenMixers(m_playbackName, m_recordName);
    Refresh();
    if (!m_bMicEffect)
        InitMonitoringState();
    return TRUE;
}

// ---- Mixers ----

void CPageMicTestXP::CloseMixers()
{
    m_playbackMixer.Close();
    m_recordMixer.Close();
    // Ids, lines and controls belong to the mixers just closed and mean nothing for the ones
    // opened next, so all of them are cleared together.
    m_playbackMixerId = m_recordMixerId = 0;
    m_playbackDestination = MIXERLINEW();
    m_waveInDestination = MIXERLINEW();
    for (MicLine& line : m_micLines)
        line = MicLine();
    for (Input& input : m_inputs)
        input = Input();
    m_selectorType = m_selectorId = m_selectorItems = 0;
}

void CPageMicTestXP::OpenMixers(LPCWSTR playbackName, LPCWSTR recordName)
{
    CloseMixers();
    const WinmmApi& winmm = Winmm();
    UINT waveOut = FindWaveDevice<WAVEOUTCAPSW>(playbackName, winmm.waveOutGetNumDevs(), winmm.waveOutGetDevCapsW);
    // Without a playback mixer the set-up ends here, and the recording mixer is not opened either.
    if (waveOut == UINT(-1) || m_playbackMixer.Open(waveOut, GetSafeHwnd(), MIXER_OBJECTF_WAVEOUT) != MMSYSERR_NOERROR)
        return;
    // The number of a wave device is not that of its mixer, and mixerGetDevCapsW needs the latter,
    // so it is asked from the open handle.
    winmm.mixerGetID(m_playbackMixer.object(), &m_playbackMixerId, MIXER_OBJECTF_HMIXER);
    UINT waveIn = FindWaveDevice<WAVEINCAPSW>(recordName, winmm.waveInGetNumDevs(), winmm.waveInGetDevCapsW);
    if (waveIn != UINT(-1) && m_recordMixer.Open(waveIn, GetSafeHwnd(), MIXER_OBJECTF_WAVEIN) == MMSYSERR_NOERROR)
        winmm.mixerGetID(m_recordMixer.object(), &m_recordMixerId, MIXER_OBJECTF_HMIXER);
    FindPlaybackLines();
    FindRecordInputs();
}

// Works in two passes: the first settles on one playback destination, the second looks among that
// destination's sources for microphone lines with a mute.
void CPageMicTestXP::FindPlaybackLines()
{
    const HMIXEROBJ mixer = m_playbackMixer.object();
    MIXERCAPSW caps = {};
    if (Winmm().mixerGetDevCapsW(m_playbackMixerId, &caps, sizeof(caps)) != MMSYSERR_NOERROR)
        return;
    bool found = false;
    for (DWORD d = 0; d < caps.cDestinations; ++d) {
        MIXERLINEW line = {};
        line.dwDestination = d;
        MIXERCONTROLW mute = {};
        // The last destination of its kind with a mute is the one the speakers play.
        if (LineInfo(mixer, line, MIXER_GETLINEINFOF_DESTINATION) == MMSYSERR_NOERROR &&
            IsPlaybackDestination(line.dwComponentType) &&
            FindControl(mixer, line.dwLineID, MIXERCONTROL_CONTROLTYPE_MUTE, mute)) {
            m_playbackDestination = line;
            found = true;
        }
    }
    if (!found)
        return;
    // The slot moves from 0 to 1 once and stays there, so later finds replace each other.
    // Microphones at sources 2, 5 and 7 leave source 2 in the first slot and 7 in the second.
    int next = 0;
    for (DWORD s = 0; s < m_playbackDestination.cConnections; ++s) {
        MicLine mic;
        mic.line.dwDestination = m_playbackDestination.dwDestination;
        mic.line.dwSource = s;
        if (LineInfo(mixer, mic.line, MIXER_GETLINEINFOF_SOURCE) != MMSYSERR_NOERROR ||
            mic.line.dwComponentType != MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE ||
            !FindControl(mixer, mic.line.dwLineID, MIXERCONTROL_CONTROLTYPE_MUTE, mic.mute))
            continue;
        // The first microphone line and the last one.
        mic.source = s;
        m_micLines[next] = mic;
        next = 1;
    }
}

void CPageMicTestXP::FindRecordInputs()
{
    for (Input& input : m_inputs)
        input = Input();
    m_selectorItems = 0;
    if (!m_recordMixer)
        return;
    const HMIXEROBJ mixer = m_recordMixer.object();
    MIXERCAPSW caps = {};
    if (Winmm().mixerGetDevCapsW(m_recordMixerId, &caps, sizeof(caps)) != MMSYSERR_NOERROR)
        return;
    for (DWORD d = 0; d < caps.cDestinations; ++d) {
        MIXERLINEW line = {};
        line.dwDestination = d;
        if (LineInfo(mixer, line, MIXER_GETLINEINFOF_DESTINATION) != MMSYSERR_NOERROR ||
            line.dwComponentType != MIXERLINE_COMPONENTTYPE_DST_WAVEIN)
            continue;
        MIXERCONTROLW selector = {};
        DWORD type = MIXERCONTROL_CONTROLTYPE_MUX;
        if (!FindControl(mixer, line.dwLineID, type, selector)) {
            type = MIXERCONTROL_CONTROLTYPE_MIXER;
            if (!FindControl(mixer, line.dwLineID, type, selector))
                continue;
        }
        m_selectorType = type;
        m_waveInDestination = line;
        m_selectorId = selector.dwControlID;
        // A count beyond what the selector can hold leaves it without items.
        m_selectorItems = SelectorItemCount(line, selector);
        for (Input& input : m_inputs)
            input = Input();
        std::vector<MIXERCONTROLDETAILS_LISTTEXTW> items(m_selectorItems);
        MIXERCONTROLDETAILS details = {};
        details.cbStruct = sizeof(details);
        details.dwControlID = m_selectorId;
        details.cChannels = 1;
        details.cMultipleItems = m_selectorItems;
        details.cbDetails = sizeof(MIXERCONTROLDETAILS_LISTTEXTW);
        details.paDetails = items.data();
        if (items.empty() || Winmm().mixerGetControlDetailsW(mixer, &details, MIXER_OBJECTF_HMIXER |
                                                                                  MIXER_GETCONTROLDETAILSF_LISTTEXT) !=
                                 MMSYSERR_NOERROR)
            continue;
        int next = 0;
        for (DWORD i = 0; i < m_selectorItems && next < 2; ++i) {
            MIXERLINEW source = {};
            source.dwLineID = items[i].dwParam1;
            if (LineInfo(mixer, source, MIXER_GETLINEINFOF_LINEID) == MMSYSERR_NOERROR &&
                source.dwComponentType == MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE) {
                m_inputs[next].item = i;
                m_inputs[next].name = WinmmName(items[i].szName).c_str();
                ++next;
            }
        }
    }
    // The volume of each input is that of the microphone source line of its name.
    for (DWORD s = 0; s < m_waveInDestination.cConnections; ++s) {
        MIXERLINEW source = {};
        source.dwDestination = m_waveInDestination.dwDestination;
        source.dwSource = s;
        if (LineInfo(mixer, source, MIXER_GETLINEINFOF_SOURCE) != MMSYSERR_NOERROR ||
            source.dwComponentType != MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE)
            continue;
        for (Input& input : m_inputs)
            if (input.item != kNone && _wcsicmp(WinmmName(source.szName).c_str(), input.name) == 0 &&
                FindControl(mixer, source.dwLineID, MIXERCONTROL_CONTROLTYPE_VOLUME, input.volume))
                input.hasVolume = true;
    }
}

// ---- Inputs ----

DWORD CPageMicTestXP::VolumeChannels(const Input& input) const
{
    // A uniform control has one value for all channels.
    if (input.volume.fdwControl & MIXERCONTROL_CONTROLF_UNIFORM)
        return 1;
    // Held between 1 and 2, because the callers' buffers have two entries: 0 channels count as 1,
    // and 6 as 2.
    return std::min<DWORD>(std::max<DWORD>(m_waveInDestination.cChannels, 1), 2);
}

BOOL CPageMicTestXP::ReadInputVolume(Input& input, DWORD& current, DWORD& maximum, DWORD& channels)
{
    channels = VolumeChannels(input);
    std::vector<MIXERCONTROLDETAILS_UNSIGNED> values(2);
    // An input without a volume control of its own has no level to read or write: its
    // empty control record would name the mixer's control 0.
    if (!m_recordMixer || !input.hasVolume || !ControlDetails(m_recordMixer.object(), input.volume.dwControlID, channels, 0, values, false))
        return FALSE;
    const double left = values[0].dwValue, right = values[channels - 1].dwValue;
    current = DWORD(std::max(left, right));
    maximum = input.volume.Bounds.dwMaximum;
    if (current != 0)
        input.balance = (left - right) / double(current);
    return TRUE;
}

// Sets the slider's range even when the read fails, since Refresh sets a position afterwards. A
// maximum of 0 gives 0 and avoids the division. Rounding matters for values the page wrote itself:
// 32767 of 65535 is 49.999 percent and shows as 50.
int CPageMicTestXP::GetInputVolume(int index)
{
    DWORD current = 0, maximum = 0, channels = 0;
    BOOL read = ReadInputVolume(m_inputs[index], current, maximum, channels);
    (index == 0 ? m_slider1 : m_slider2).SetRange(0, 100, FALSE);
    if (!read || maximum == 0)
        return 0;
    return int(double(current) * 100.0 / double(maximum) + 0.5);
}

// Reads before it writes, because the maximum, the channel count and the present balance all come
// from that read. With an endpoint or a microphone effect the page does not write the level and
// returns E_FAIL.
HRESULT CPageMicTestXP::SetInputVolume(int index, int percent)
{
    if (m_endpoint || m_bMicEffect)
        return E_FAIL;
    Input& input = m_inputs[index];
    DWORD current = 0, maximum = 0, channels = 0;
    if (!ReadInputVolume(input, current, maximum, channels))
        return E_FAIL;
    DWORD value = std::min(DWORD(double(maximum) * percent / 100.0), maximum);
    // The stored balance stays: the quieter channel keeps its share of the louder one.
    const double b = input.balance;
    // The slider sets the louder channel and the other is lowered by the balance. At 50 percent of
    // 65535 value is 32767; a balance of 0.25 gives a shift of 8191, so left gets 32767 and right
    // 24576. A negative balance lowers left instead.
    DWORD shift = DWORD(double(value) * (b > 0 ? b : -b));
    std::vector<MIXERCONTROLDETAILS_UNSIGNED> values(2);
    values[0].dwValue = b > 0 ? value : value - shift;
    values[1].dwValue = b > 0 ? value - shift : value;
    ControlDetails(m_recordMixer.object(), input.volume.dwControlID, channels, 0, values, true);
    return 0;
}

// Reads the on/off state of all the selector's items in one call and gives the first that is on. A
// mixer control may have more than one on, and the later ones are then ignored.
DWORD CPageMicTestXP::CurrentRecordItem()
{
    if (!m_recordMixer || m_selectorItems == 0)
        return kNone;
    std::vector<MIXERCONTROLDETAILS_BOOLEAN> values(m_selectorItems);
    if (!ControlDetails(m_recordMixer.object(), m_selectorId, 1, m_selectorItems, values, false))
        return kNone;
    for (DWORD i = 0; i < m_selectorItems; ++i)
        if (values[i].fValue == 1)
            return i;
    return kNone;
}

// The selector is asked once for both inputs. If that fails, current is kNone, which no shown
// input has, and both selection marks are cleared.
void CPageMicTestXP::Refresh()
{
    const DWORD current = CurrentRecordItem();
    for (int i = 0; i < 2; ++i) {
        const Input& input = m_inputs[i];
        if (input.item == kNone) {
            for (int id : {kNames[i], kSliders[i], kSelects[i]})
                ::ShowWindow(::GetDlgItem(GetSafeHwnd(), id), SW_HIDE);
            continue;
        }
        int percent = GetInputVolume(i);
        (i == 0 ? m_slider1 : m_slider2).SetPos(percent);
        SetDlgItemText(kNames[i], input.name);
        CheckDlgButton(kSelects[i], input.item == current ? BST_CHECKED : BST_UNCHECKED);
    }
}

// The item is checked against the selector's size because it indexes values below. A successful
// read must come before the write, so a selector that cannot be read is not changed.
BOOL CPageMicTestXP::SelectRecordingInput(int index)
{
    const DWORD item = m_inputs[index].item;
    if (!m_recordMixer || m_selectorItems == 0 || item >= m_selectorItems ||
        (m_selectorType != MIXERCONTROL_CONTROLTYPE_MUX && m_selectorType != MIXERCONTROL_CONTROLTYPE_MIXER))
        return FALSE;
    std::vector<MIXERCONTROLDETAILS_BOOLEAN> values(m_selectorItems);
    if (!ControlDetails(m_recordMixer.object(), m_selectorId, 1, m_selectorItems, values, false))
        return FALSE;
    // All items are written together with just one on, so a mixer control drops its other sources
    // too: item 2 of 4 is written as 0, 0, 1, 0.
    for (MIXERCONTROLDETAILS_BOOLEAN& value : values)
        value.fValue = 0;
    values[item].fValue = 1;
    return ControlDetails(m_recordMixer.object(), m_selectorId, 1, m_selectorItems, values, true) ? TRUE : FALSE;
}

void CPageMicTestXP::OnHScroll(UINT code, UINT pos, CScrollBar* bar)
{
    // A missing bar gives a null handle, and so does a slider without a window; the extra test
    // keeps the two from matching.
    HWND from = bar ? bar->GetSafeHwnd() : nullptr;
    if (from && from == m_slider1.GetSafeHwnd())
        SetInputVolume(0, m_slider1.GetPos());
    else if (from && from == m_slider2.GetSafeHwnd())
        SetInputVolume(1, m_slider2.GetPos());
    CPropertyPage::OnHScroll(code, pos, bar);
}

// The message names the mixer by its handle in wParam. Which control changed is not looked at,
// since Refresh reads both inputs again.
LRESULT CPageMicTestXP::OnMixerControlChange(WPARAM mixer, LPARAM)
{
    // The playback mixer's own changes (the page's mutes among them) show nothing here.
    if (m_recordMixer && reinterpret_cast<HMIXER>(mixer) == m_recordMixer.get())
        Refresh();
    return 0;
}

// Sends the choice to the mixer without setting marks; the mixer's change message leads to
// Refresh, which sets them from what the selector reports.
void CPageMicTestXP::OnSelectInput1()
{
    SelectRecordingInput(0);
}

void CPageMicTestXP::OnSelectInput2()
{
    SelectRecordingInput(1);
}

// ---- Monitoring ----

BOOL CPageMicTestXP::SwapPlaybackMutes(BOOL save, DWORD& state1, DWORD& state2)
{
    DWORD* states[] = {&state1, &state2};
    BOOL all = TRUE;
    for (int i = 0; i < 2; ++i) {
        const MicLine& mic = m_micLines[i];
        std::vector<MIXERCONTROLDETAILS_BOOLEAN> value(1);
        if (save) {
            // A mute that cannot be read is left as it is: nothing could give it back.
            *states[i] = kUnsaved;
            if (mic.source == kNone || !ControlDetails(m_playbackMixer.object(), mic.mute.dwControlID, 1, 0, value, false))
                continue;
            *states[i] = value[0].fValue ? 1 : 0;
            value[0].fValue = 1;
        } else {
            if (mic.source == kNone || *states[i] == kUnsaved)
                continue;
            value[0].fValue = LONG(*states[i]);
        }
        if (!ControlDetails(m_playbackMixer.object(), mic.mute.dwControlID, 1, 0, value, true))
            all = FALSE;
    }
    return all;
}

CString CPageMicTestXP::GetBusTag(bool* known) const
{
    return CPageMicTest::GetBusTag(m_endpoint.get(), m_device.get(), known);
}

void CPageMicTestXP::SaveMicPlayback(const CString& key, DWORD state1, DWORD state2)
{
    const CRegApi registry(HKEY_CURRENT_USER);
    m_savedMutesKey = key;
    const DWORD states[] = {state1, state2};
    for (int i = 0; i < 2; ++i) {
        if (states[i] == kUnsaved)
            registry.DeleteValue(m_savedMutesKey, kSavedMutes[i]);
        else
            registry.WriteDword(m_savedMutesKey, kSavedMutes[i], states[i]);
    }
}

void CPageMicTestXP::LoadMicPlayback(DWORD& state1, DWORD& state2)
{
    // Where the start saved them; without a start of this page, under the device's key.
    const CRegApi registry(HKEY_CURRENT_USER);
    const CString key = m_savedMutesKey.IsEmpty() ? CString(kMixerSettingsKey) + GetBusTag() : m_savedMutesKey;
    state1 = registry.ReadDword(key, kSavedMutes[0], kUnsaved);
    state2 = registry.ReadDword(key, kSavedMutes[1], kUnsaved);
}

// Asks the engine about the recording device, so a page opened while a session is running shows it
// as on. It needs m_recordName, which OnInitDialog fills beforehand. With an endpoint the state
// starts as off.
void CPageMicTestXP::InitMonitoringState()
{
    m_bMonitoring = !m_endpoint && CPageMicTest::IsEngineSessionActive(m_recordName) ? TRUE : FALSE;
    SetToggleCaption();
}

void CPageMicTestXP::SetToggleCaption()
{
    CPageMicTest::ShowMonitorCaption(*this, m_bMonitoring);
}

void CPageMicTestXP::OnToggleMonitoring()
{
    RunToggle();
}

BOOL CPageMicTestXP::RunToggle()
{
    m_bMonitoring = !m_bMonitoring;
    SetToggleCaption();
    if (m_endpoint)
        return TRUE;
    // The microphones' own playback paths are muted while the engine plays the microphone.
    // The states saved by a start stay saved until a stop gives them back: a start while
    // they are still in force (a window made again after a start whose engine did not run
    // shows no session) only mutes again, and does not save its own mutes over the user's.
    // A stop that cannot give every mute back keeps them saved and in force, for the next.
    BOOL back = TRUE;
    if (m_playbackMixer) {
        DWORD state1 = 0, state2 = 0;
        if (m_bMonitoring) {
            // The mutes are saved under the device's key, where every later stop looks: without
            // the device's ids there is none, and the lines are left as they are.
            bool known = false;
            const CString key = CString(kMixerSettingsKey) + GetBusTag(&known);
            if (known || m_bMutesSaved) {
                SwapPlaybackMutes(TRUE, state1, state2);
                if (!m_bMutesSaved)
                    SaveMicPlayback(key, state1, state2);
                m_bMutesSaved = TRUE;
            }
        } else {
            LoadMicPlayback(state1, state2);
            back = SwapPlaybackMutes(FALSE, state1, state2);
            m_bMutesSaved = !back;
            if (back)
                m_savedMutesKey.Empty();
        }
    }
    CPageMicTest::RunEngineSession(m_bMonitoring, m_recordName, m_playbackName);
    return back;
}
