/*
 * Reads and sets a speaker volume through winmm, converting between the control's steps and its
 * raw values while keeping the proportion between channels. Opening a mixer fetches the line and
 * control descriptions once; later calls take the channel count and range from those copies and
 * fetch only the channel values afresh. A set therefore reads the channels first, works out new
 * raw values and writes them all back. The remembered balance links the calls: setting silence
 * marks it for use, and the next non-zero set uses or drops it.
 */
#include "device/mixer/MasterVolEx.h"

#include <algorithm>
#include <cwchar>
#include <new>
#include <string>

namespace {

// The answer of every operation that finds the mixer closed, the control unread or unfit,
// or a record it refuses.
const DWORD kNotReady = 1;

// value x numerator / denominator, rounded half away from zero (the values are never
// negative); the denominator is not 0.
DWORD Scale(DWORD value, DWORD numerator, DWORD denominator)
{
    // Multiplying in 64 bits keeps the product of any two DWORDs whole. With 100 steps on a range
    // of 65535, step 50 gives 3276750 / 100 = 32767 remainder 50; the doubled remainder reaches
    // 100, so the result is 32768.
    unsigned long long product = static_cast<unsigned long long>(value) * numerator;
    unsigned long long quotient = product / denominator;
    unsigned long long remainder = product % denominator;
    return static_cast<DWORD>(remainder * 2 >= denominator ? quotient + 1 : quotient);
}

DWORD Loudest(const std::vector<DWORD>& values)
{
    // max_element returns end() for an empty vector, which must not be dereferenced, so having no
    // channels counts as silence.
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

// The returned structure points into values, so the vector must outlive the winmm call and must
// not be resized before it.
MIXERCONTROLDETAILS ValueDetails(DWORD controlId, std::vector<DWORD>& values)
{
    static_assert(sizeof(MIXERCONTROLDETAILS_UNSIGNED) == sizeof(DWORD), "one DWORD per channel");
    MIXERCONTROLDETAILS details{};
    details.cbStruct = sizeof(MIXERCONTROLDETAILS);
    details.dwControlID = controlId;
    details.cChannels = static_cast<DWORD>(values.size());
    details.cbDetails = sizeof(MIXERCONTROLDETAILS_UNSIGNED);
    details.paDetails = values.data();
    return details;
}

} // namespace

// Zeroed structures have cbStruct 0, which IsRead takes as not read.
CMasterVolEx::CMasterVolEx() : m_line{}, m_control{} {}

CMasterVolEx::~CMasterVolEx()
{
    Close();
}

MMRESULT CMasterVolEx::Open(UINT mixerId, HWND window)
{
    Close();
    if (MMRESULT result = m_mixer.Open(mixerId, window, MIXER_OBJECTF_MIXER))
        return result;

    MIXERLINEW line{};
    line.cbStruct = sizeof(MIXERLINEW);
    line.dwComponentType = MIXERLINE_COMPONENTTYPE_DST_SPEAKERS;
    if (MMRESULT result = Winmm().mixerGetLineInfoW(m_mixer.object(), &line,
                                                     MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_COMPONENTTYPE))
        return result;

    MIXERCONTROLW control{};
    control.cbStruct = sizeof(MIXERCONTROLW);
    MIXERLINECONTROLSW controls{};
    controls.cbStruct = sizeof(MIXERLINECONTROLSW);
    controls.dwLineID = line.dwLineID;
    controls.dwControlType = MIXERCONTROL_CONTROLTYPE_VOLUME;
    controls.cControls = 1;
    controls.cbmxctrl = sizeof(MIXERCONTROLW);
    controls.pamxctrl = &control;
    if (MMRESULT result = Winmm().mixerGetLineControlsW(m_mixer.object(), &controls,
                                                         MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ONEBYTYPE))
        return result;

    // Both copies are stored only after both queries succeeded. After a failure they keep the
    // zeros that Close left, so the other operations see an unread control rather than half of
    // one.
    m_line = line;
    m_control = control;
    return MMSYSERR_NOERROR;
}

UINT CMasterVolEx::FindMixerByName(const wchar_t* name)
{
    if (!name)
        return 0;
    // The product names, by id; a mixer that gives no caps keeps an empty name, which
    // matches nothing.
    std::vector<std::wstring> products(Winmm().mixerGetNumDevs());
    for (UINT id = 0; id < products.size(); ++id) {
        MIXERCAPSW caps{};
        if (Winmm().mixerGetDevCapsW(id, &caps, sizeof(caps)) != MMSYSERR_NOERROR)
            continue;
        // Ends the name within the array whatever the driver filled in, so the copy into a string
        // cannot run past it.
        caps.szPname[MAXPNAMELEN - 1] = L'\0';
        products[id] = caps.szPname;
    }
    // An equal name wins over every name that merely holds the tail, wherever it stands.
    for (UINT id = 0; id < products.size(); ++id)
        if (!products[id].empty() && _wcsicmp(products[id].c_str(), name) == 0)
            return id;
    // For the name "Out [A] [B]" the tail is "[B]", which a product called "Mixer [B]" contains.
    const wchar_t* tail = wcsrchr(name, L'[');
    if (!tail)
        return 0;
    // Anywhere but at the first character: a name that begins with the tail may still hold
    // it again further on.
    for (UINT id = 0; id < products.size(); ++id)
        if (products[id].size() > 1 && wcsstr(products[id].c_str() + 1, tail))
            return id;
    return 0;
}

MMRESULT CMasterVolEx::OpenByName(const wchar_t* name, HWND window)
{
    return Open(FindMixerByName(name), window);
}

DWORD CMasterVolEx::GetControlId(DWORD* controlId)
{
    // Steps and range are not needed here, so a control that cannot be scaled still gives its id.
    if (!controlId || !IsRead())
        return kNotReady;
    *controlId = m_control.dwControlID;
    return MMSYSERR_NOERROR;
}

MMRESULT CMasterVolEx::GetVolume(DWORD* steps)
{
    if (!steps || !IsScalable() || !IsFader())
        return kNotReady;
    std::vector<DWORD> values;
    if (MMRESULT result = ReadChannels(&values))
        return result;
    DWORD loudest = Loudest(values);
    *steps = Scale(m_control.Metrics.cSteps, loudest, Range());
    // Silence does not replace the remembered balance, so polling the volume after it was set to 0
    // keeps the balance for the next set. m_rememberedAtZero stays as it is: a non-zero read alone
    // does not make SetVolume use these values.
    if (loudest != 0)
        Remember(values, loudest);
    return MMSYSERR_NOERROR;
}

MMRESULT CMasterVolEx::SetVolume(DWORD steps)
{
    if (!IsScalable())
        return kNotReady;
    std::vector<DWORD> values;
    if (MMRESULT result = ReadChannels(&values))
        return result;
    const DWORD loudest = Loudest(values);
    const DWORD raw = Scale(steps, Range(), m_control.Metrics.cSteps);
    if (raw == 0) {
        // A second 0 in a row finds the channels silent already; remembering them then would
        // overwrite the balance with zeros.
        if (loudest != 0) {
            Remember(values, loudest);
            m_rememberedAtZero = TRUE;
        }
        std::fill(values.begin(), values.end(), 0);
    } else {
        // The balance to keep: what a volume of 0 replaced, else what the channels hold now.
        // A balance whose loudest is 0 (all channels were silent) gives every channel raw.
        const bool afterZero = m_rememberedAtZero != FALSE;
        // Both vectors have ChannelCount() entries, because Remember is given only what
        // ReadChannels filled and Open drops the old balance through Close. That keeps shares[c]
        // in range.
        const std::vector<DWORD>& shares = afterZero ? m_remembered : values;
        const DWORD sharesLoudest = afterZero ? m_rememberedLoudest : loudest;
        // raw is the target of the loudest channel and the others follow in proportion: shares of
        // 40000 and 20000 with raw 32768 give 32768 and 16384.
        for (size_t c = 0; c < values.size(); ++c)
            values[c] = sharesLoudest == 0 ? raw : Scale(raw, shares[c], sharesLoudest);
        // shares may refer to m_remembered, so this must come after the loop that reads it.
        Forget();
    }
    return WriteChannels(values);
}

DWORD CMasterVolEx::GetChannelVolumes(MasterVolChannels* record)
{
    if (!record || !IsScalable() || !IsFader())
        return kNotReady;
    std::vector<DWORD> values;
    if (ReadChannels(&values) != MMSYSERR_NOERROR)
        return kNotReady;
    DWORD* steps = new (std::nothrow) DWORD[values.size() ? values.size() : 1];
    if (!steps)
        return kNotReady;
    DWORD loudestSteps = 0;
    for (size_t c = 0; c < values.size(); ++c) {
        steps[c] = Scale(m_control.Metrics.cSteps, values[c], Range());
        loudestSteps = std::max(loudestSteps, steps[c]);
    }
    // The test is on steps, not raw values: with 100 steps on a range of 65535, a raw 300 rounds
    // to step 0 and is not remembered here, though GetVolume would remember it.
    if (loudestSteps != 0)
        Remember(values, Loudest(values));
    record->size = sizeof(MasterVolChannels);
    record->channels = static_cast<DWORD>(values.size());
    record->steps = m_control.Metrics.cSteps;
    record->values = steps;
    return MMSYSERR_NOERROR;
}

DWORD CMasterVolEx::SetChannelVolumes(const MasterVolChannels& record)
{
    // The count must match before record.values is indexed, since the loop below runs over the
    // control's own channel count.
    if (!IsScalable() || record.size != sizeof(MasterVolChannels) || record.channels != ChannelCount() ||
        !record.values)
        return kNotReady;
    std::vector<DWORD> values;
    if (ReadChannels(&values) != MMSYSERR_NOERROR)
        return kNotReady;
    std::vector<DWORD> raw(values.size());
    for (size_t c = 0; c < raw.size(); ++c)
        raw[c] = Scale(record.values[c], Range(), m_control.Metrics.cSteps);
    // raw is kept apart from values so that the replaced channels are still at hand to remember.
    // The mark then lets a later SetVolume bring their balance back.
    if (Loudest(raw) == 0) {
        Remember(values, Loudest(values));
        m_rememberedAtZero = TRUE;
    } else {
        Forget();
    }
    return WriteChannels(raw) == MMSYSERR_NOERROR ? MMSYSERR_NOERROR : kNotReady;
}

BOOL CMasterVolEx::Close()
{
    Forget();
    m_line = MIXERLINEW{};
    m_control = MIXERCONTROLW{};
    m_mixer.Close();
    return TRUE;
}

bool CMasterVolEx::IsRead() const
{
    return m_mixer && m_line.cbStruct != 0 && m_control.cbStruct != 0;
}

bool CMasterVolEx::IsScalable() const
{
    // Without steps or without a range the scaling would divide by zero: such a control
    // is treated as not read.
    return IsRead() && m_control.Metrics.cSteps != 0 && Range() != 0;
}

// Looks at m_control without asking whether it was read; the callers test IsScalable first.
bool CMasterVolEx::IsFader() const
{
    return (m_control.dwControlType & MIXERCONTROL_CT_CLASS_MASK) == MIXERCONTROL_CT_CLASS_FADER;
}

DWORD CMasterVolEx::ChannelCount() const
{
    return (m_control.fdwControl & MIXERCONTROL_CONTROLF_UNIFORM) ? 1 : m_line.cChannels;
}

DWORD CMasterVolEx::Range() const
{
    // The distance between the bounds, not the number of values: 0 to 65535 gives 65535, so raw
    // 65535 scales to exactly the full step count.
    return m_control.Bounds.dwMaximum - m_control.Bounds.dwMinimum;
}

MMRESULT CMasterVolEx::ReadChannels(std::vector<DWORD>* values)
{
    // Sizes the buffer before ValueDetails takes its address and length.
    values->assign(ChannelCount(), 0);
    MIXERCONTROLDETAILS details = ValueDetails(m_control.dwControlID, *values);
    return Winmm().mixerGetControlDetailsW(m_mixer.object(), &details,
                                           MIXER_OBJECTF_HMIXER | MIXER_GETCONTROLDETAILSF_VALUE);
}

MMRESULT CMasterVolEx::WriteChannels(std::vector<DWORD>& values)
{
    MIXERCONTROLDETAILS details = ValueDetails(m_control.dwControlID, values);
    return Winmm().mixerSetControlDetails(m_mixer.object(), &details,
                                          MIXER_OBJECTF_HMIXER | MIXER_SETCONTROLDETAILSF_VALUE);
}

// Leaves m_rememberedAtZero to the caller, since only a change to silence may set it.
void CMasterVolEx::Remember(const std::vector<DWORD>& values, DWORD loudest)
{
    m_remembered = values;
    m_rememberedLoudest = loudest;
}

void CMasterVolEx::Forget()
{
    // The three go together: a mark left set over an empty vector would make SetVolume index past
    // its end.
    m_remembered.clear();
    m_rememberedLoudest = 0;
    m_rememberedAtZero = FALSE;
}
