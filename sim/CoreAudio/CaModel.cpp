/*
 * Scenario text is parsed line by line into endpoints and their properties, and each property's
 * kind turns the stored values into a PROPVARIANT through its fill function. Lookups scan vectors
 * from the front and return pointers into them, so such a pointer lasts only until the vector next
 * changes. A Call covers one API call: its constructor logs the call and uses up a matching fault,
 * and Return writes the result into the same log entry. Call takes the model lock itself; the
 * lookups, Load and TakeFault do not take it here.
 */
#include "sim/CoreAudio/CaModel.h"

#include <mmreg.h>

#include <cstring>
#include <cwchar>

#include "device/coreaudio/EndpointProperty.h"

namespace casim {
namespace {

// The size value sets the blob's length independently of its content: 40 is the whole
// WAVEFORMATEXTENSIBLE, 18 would keep just its WAVEFORMATEX part, and 64 would add 24 zero bytes.
// An error return leaves value as it was.
HRESULT FillDeviceFormat(const Values& values, PROPVARIANT* value)
{
    std::wstring size = values.Text(L"size", L"40");
    // Success without touching value, so the caller must have initialised it for it to read as
    // empty.
    if (size == L"none")
        return S_OK;  // VT_EMPTY
    DWORD bytes = 0;
    if (!sim::ParseDword(size, &bytes))
        return E_INVALIDARG;
    WAVEFORMATEXTENSIBLE format;
    memset(&format, 0, sizeof(format));
    format.Format.wFormatTag = WAVE_FORMAT_EXTENSIBLE;
    format.Format.nChannels = static_cast<WORD>(values.Dword(L"channels", 2));
    format.Format.nSamplesPerSec = values.Dword(L"rate", 48000);
    format.Format.wBitsPerSample = static_cast<WORD>(values.Dword(L"bits", 16));
    // With the defaults, 2 channels * 16 bits / 8 gives 4 bytes a frame, and 48000 frames * 4
    // gives 192000 bytes a second.
    format.Format.nBlockAlign = static_cast<WORD>(format.Format.nChannels * format.Format.wBitsPerSample / 8);
    format.Format.nAvgBytesPerSec = format.Format.nSamplesPerSec * format.Format.nBlockAlign;
    // Counts only the bytes after the WAVEFORMATEX: 40 - 18 = 22.
    format.Format.cbSize = sizeof(format) - sizeof(WAVEFORMATEX);
    format.Samples.wValidBitsPerSample = format.Format.wBitsPerSample;
    // The mask is not derived from the channel count; a statement that changes channels has to
    // give a fitting mask too.
    format.dwChannelMask = values.Dword(L"mask", 0x3);
    // The blob comes from the COM task allocator because PropVariantClear frees it there. A size
    // of 0 gives a VT_BLOB with a null pointer.
    BYTE* data = bytes ? static_cast<BYTE*>(CoTaskMemAlloc(bytes)) : nullptr;
    if (bytes && !data)
        return E_OUTOFMEMORY;
    if (data) {
        memset(data, 0, bytes);
        memcpy(data, &format, bytes < sizeof(format) ? bytes : sizeof(format));
    }
    value->vt = VT_BLOB;
    value->blob.cbSize = bytes;
    value->blob.pBlobData = data;
    return S_OK;
}

HRESULT FillDword(const Values& values, PROPVARIANT* value)
{
    value->vt = VT_UI4;
    value->ulVal = values.Dword(L"value");
    return S_OK;
}

// Names are in lower case because LoadLine lowers the word before it looks here. Properties keep
// pointers to these entries, which last as long as the module.
const PropertyKind kPropertyKinds[] = {
    {L"deviceformat", &kPKeyAudioEngineDeviceFormat, L"channels mask rate bits size", FillDeviceFormat},
    {L"physicalspeakers", &kPKeyAudioEndpointPhysicalSpeakers, L"value", FillDword},
    {L"fullrangespeakers", &kPKeyAudioEndpointFullRangeSpeakers, L"value", FillDword},
};

// Both halves count: the two speaker properties share a fmtid and differ only in pid.
bool SameKey(const PROPERTYKEY& a, const PROPERTYKEY& b)
{
    return IsEqualGUID(a.fmtid, b.fmtid) && a.pid == b.pid;
}

} // namespace

const PropertyKind* FindPropertyKind(const std::wstring& name)
{
    for (const PropertyKind& kind : kPropertyKinds)
        if (name == kind.name)
            return &kind;
    return nullptr;
}

const PropertyKind* FindPropertyKind(const PROPERTYKEY& key)
{
    for (const PropertyKind& kind : kPropertyKinds)
        if (SameKey(key, *kind.key))
            return &kind;
    return nullptr;
}

Property* Endpoint::FindProperty(const PROPERTYKEY& key)
{
    for (Property& property : properties)
        if (SameKey(key, *property.kind->key))
            return &property;
    return nullptr;
}

Model& Model::Get()
{
    static Model model;
    return model;
}

Endpoint* Model::FindEndpoint(const std::wstring& id)
{
    for (Endpoint& endpoint : endpoints)
        if (endpoint.id == id)
            return &endpoint;
    return nullptr;
}

// Faults are tried in the order they are held. A count of 2 serves two calls: the first leaves 1,
// the second reaches 0 and erases the fault; a count of -1 is never lowered.
bool Model::TakeFault(const std::wstring& call, const std::wstring& id, HRESULT* hr)
{
    for (auto it = faults.begin(); it != faults.end(); ++it) {
        if (it->call != call || (!it->target.empty() && it->target != id))
            continue;
        *hr = it->hr;
        if (it->count > 0 && --it->count == 0)
            faults.erase(it);
        return true;
    }
    return false;
}

bool Model::Load(const std::wstring& text)
{
    return sim::LoadLines(text, [this](const std::wstring& line, std::wstring* error) { return LoadLine(line, error); },
                          &lastError);
}

bool Model::LoadLine(const std::wstring& line, std::wstring* error)
{
    std::vector<std::wstring> words;
    if (!sim::SplitWords(line, &words, error))
        return false;
    if (words.empty())
        return true;
    const std::wstring statement = sim::Lower(words[0]);
    Values values;
    // Values start after the statement's fixed words: a property has an endpoint id and a property
    // name before them, an endpoint just its id.
    if (!sim::ParseValues(words, statement == L"property" ? 3 : 2, &values, error))
        return false;

    if (statement == L"endpoint") {
        for (const auto& entry : values.All())
            if (!sim::KeyAllowed(L"flow state", entry.first)) {
                *error = L"unknown key '" + entry.first + L"'";
                return false;
            }
        // The default is used for this check only; the stored values stay without a flow, so
        // readers must apply the same default.
        std::wstring flow = values.Text(L"flow", L"render");
        if (flow != L"render" && flow != L"capture") {
            *error = L"flow is render or capture";
            return false;
        }
        if (FindEndpoint(words[1])) {
            *error = L"'" + words[1] + L"' exists already";
            return false;
        }
        endpoints.push_back(Endpoint{words[1], values, {}});
        return true;
    }

    if (statement == L"property") {
        Endpoint* endpoint = FindEndpoint(words[1]);
        if (!endpoint) {
            *error = L"no endpoint '" + words[1] + L"'";
            return false;
        }
        const PropertyKind* kind = FindPropertyKind(sim::Lower(words[2]));
        if (!kind) {
            *error = L"unknown property '" + words[2] + L"'";
            return false;
        }
        for (const auto& entry : values.All())
            if (!sim::KeyAllowed(kind->keys, entry.first)) {
                *error = L"unknown key '" + entry.first + L"' for " + kind->name;
                return false;
            }
        // A repeated statement replaces the values whole: a second deviceformat that gives only
        // channels puts rate back to 48000.
        if (Property* property = endpoint->FindProperty(*kind->key))
            property->values = values;
        else
            endpoint->properties.push_back(Property{kind, values});
        return true;
    }

    *error = L"unknown statement '" + words[0] + L"'";
    return false;
}

// The entry is added before the fault is looked up, so a faulted call is logged as well. One lock
// spans both steps, which keeps log order and fault use in step between threads.
Call::Call(const wchar_t* name, const std::wstring& id, const std::wstring& arguments)
{
    Model& model = Model::Get();
    ModelLock lock;
    m_entry = model.log.Add(name, -1, std::wstring(name) + L"(" + arguments + L")");
    m_faulted = model.TakeFault(name, id, &m_hr);
}

HRESULT Call::Return(HRESULT hr)
{
    ModelLock lock;
    Model::Get().log.SetResult(m_entry, hr);
    return hr;
}

} // namespace casim
