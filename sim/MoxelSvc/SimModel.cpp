#include "sim/MoxelSvc/SimModel.h"

#include <cwchar>
#include <cwctype>

#include "sim/MoxelSim.h"
#include "sim/MoxelSvc/SimObjects.h"
#include "sim/MoxelSvc/SimThread.h"

namespace sim {

// Event of bit-matched recording: the device server's choice, no page listens to it.
const DWORD kEventExactbitRec = 2083;

// Event codes of the decoders' values.
const EventCode kDolbyCodes[] = {
    {L"on", MOXEL_CODE_DOLBY_SWITCH},      {L"s1", MOXEL_CODE_DOLBY_SETTING1},
    {L"s2", MOXEL_CODE_DOLBY_SETTING2},    {L"s3", MOXEL_CODE_DOLBY_SETTING3},
    {L"map", MOXEL_CODE_DOLBY_MAP_MODE},   {L"boost", MOXEL_CODE_DOLBY_BOOST},
    {nullptr, 0},
};
const EventCode kDtsCodes[] = {
    {L"on", MOXEL_CODE_DTS_SWITCH}, {L"s1", MOXEL_CODE_DTS_SETTING1}, {L"map", MOXEL_CODE_DTS_MAP_MODE},
    {nullptr, 0},
};

// The feature kinds the server knows; a later feature family adds its row here and its
// object class in SimObjects.cpp.
const FeatureKind kFeatureKinds[] = {
    {L"exactbitplay", &IID_IMoxelExactbitPlay, MOXEL_EVENT_EXACTBIT_PLAY, L"on"},
    {L"exactbitrec", &IID_IMoxelExactbitRec, kEventExactbitRec, L"on"},
    {L"feature", &IID_IMoxelFeature, 0, L"supported"},
    {L"mixerregpath", &IID_IMoxelMixerRegPath, 0, L"path"},
    {L"audioprocessing", &IID_IMoxelAudioProcessing, MOXEL_EVENT_CLOCK, L"rates rate flag current"},
    {L"devmode", &IID_IMoxelAudDevMode, 0, L"modes flags slot5 slot6 slot7 slot8"},
    {L"devicequery", &IID_IMoxelDeviceQuery, 0, L"value"},
    // Decoders, real-time encoders and the S/PDIF part (SimDecoders.cpp, SimSpdif.cpp).
    {L"dolby", &IID_IMoxelDolby, MOXEL_EVENT_DOLBY, L"on s1 s2 s3 map boost", kDolbyCodes},
    {L"dts", &IID_IMoxelDTS, MOXEL_EVENT_DTS, L"on s1 s2 map", kDtsCodes},
    {L"ddl", &IID_IMoxelDolbyDigitalLive, MOXEL_EVENT_DDL, L"on"},
    {L"dtsi", &IID_IMoxelDTSInteractive, MOXEL_EVENT_DTSI, L"on"},
    {L"spdif", &IID_IMoxelSpdif, 0,
     L"outputs inputs out#.modes out#.mode out#.spk in#.s1 in#.s2 in#.info in#.state in#.text"},
    // Wireless audio and zones (SimWireless.cpp).
    {L"wirelessctrl", &IID_IMoxelWirelessCtrl, 0, L"states seconds results t on"},
    {L"wirelessctrl2", &IID_IMoxelWirelessCtrl2, 0, L"states seconds results t on"},
    {L"wirelessecapp2", &IID_IMoxelWirelessCtrlEndpointCentricApp2, 0, L"states seconds results t on"},
    {L"wirelessrf", &IID_IMoxelWirelessRFChannel, 0, L""},
    {L"wirelessremote", &IID_IMoxelWirelessRemoteTransport, 0, L""},
    {L"wirelessstream", &IID_IMoxelWirelessStreamingEndpoint, 0, L""},
    {L"ecapp", &IID_IMoxelForEndpointCentricApp, 0, L""},
    {L"wirelesszone", &IID_IMoxelEndpointWirelessZone, 0, L""},
    {L"wirelesssignal", &IID_IMoxelEndpointWirelessSignalStrength, 0, L""},
    {L"wirelessresync", &IID_IMoxelWirelessResync, 0, L""},
    {L"zone", &IID_IMoxelZone, 0, L"count reset first second"},
};

const wchar_t* const kDeviceKeys =
    L"bus vendor product subsys extra revision text lookup playback recording id";
const wchar_t* const kEndpointKeys = L"device flow state id nodetype";

namespace {

std::wstring Lower(std::wstring text)
{
    for (auto& c : text)
        c = static_cast<wchar_t>(towlower(c));
    return text;
}

// "out12.mode" as the key lists name it, "out#.mode"; other keys as they are.
std::wstring IndexedKey(const std::wstring& key)
{
    size_t digits = key.find_first_of(L"0123456789");
    size_t dot = key.find(L'.');
    if (digits == std::wstring::npos || digits == 0 || dot == std::wstring::npos || dot <= digits)
        return key;
    for (size_t i = digits; i < dot; ++i)
        if (!iswdigit(key[i]))
            return key;
    return key.substr(0, digits) + L"#" + key.substr(dot);
}

bool KeyAllowed(const wchar_t* keys, const std::wstring& key)
{
    std::wstring list = std::wstring(L" ") + keys + L" ";
    return list.find(L" " + IndexedKey(key) + L" ") != std::wstring::npos;
}

// Splits a line into words; a double-quoted part belongs to its word without the quotes.
bool Split(const std::wstring& line, std::vector<std::wstring>* words, std::wstring* error)
{
    std::wstring word;
    bool inWord = false, quoted = false;
    for (wchar_t c : line) {
        if (quoted) {
            if (c == L'"')
                quoted = false;
            else
                word += c;
        } else if (c == L'"') {
            quoted = inWord = true;
        } else if (c == L'#') {
            break;
        } else if (iswspace(c)) {
            if (inWord)
                words->push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted) {
        *error = L"unterminated quote";
        return false;
    }
    if (inWord)
        words->push_back(word);
    return true;
}

// "clock<N>.<key>" of the clock keys; false for other keys.
bool ClockKey(const std::wstring& key, int* index, std::wstring* rest)
{
    if (key.compare(0, 5, L"clock") != 0)
        return false;
    size_t dot = key.find(L'.');
    if (dot == std::wstring::npos || dot == 5)
        return false;
    for (size_t i = 5; i < dot; ++i)
        if (!iswdigit(key[i]))
            return false;
    *index = _wtoi(key.substr(5, dot - 5).c_str());
    *rest = key.substr(dot + 1);
    return true;
}

} // namespace

// ---- Values ----

std::wstring Values::Text(const std::wstring& key, const std::wstring& fallback) const
{
    auto it = m_map.find(key);
    return it == m_map.end() ? fallback : it->second;
}

DWORD Values::Dword(const std::wstring& key, DWORD fallback) const
{
    DWORD value;
    auto it = m_map.find(key);
    return it != m_map.end() && ParseDword(it->second, &value) ? value : fallback;
}

std::vector<std::wstring> Values::List(const std::wstring& key) const
{
    std::vector<std::wstring> items;
    std::wstring text = Text(key);
    size_t start = 0;
    while (start < text.size()) {
        size_t comma = text.find(L',', start);
        if (comma == std::wstring::npos)
            comma = text.size();
        items.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return items;
}

bool ParseDword(const std::wstring& text, DWORD* value)
{
    if (text.empty())
        return false;
    wchar_t* end = nullptr;
    unsigned long v = wcstoul(text.c_str(), &end, 0);
    if (!end || *end != L'\0')
        return false;
    *value = static_cast<DWORD>(v);
    return true;
}

bool ParseGuid(const std::wstring& text, GUID* guid)
{
    return SUCCEEDED(IIDFromString(text.c_str(), guid));
}

std::string ToAnsi(const std::wstring& text)
{
    if (text.empty())
        return std::string();
    int size = WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                   nullptr, nullptr);
    std::string out(static_cast<size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), &out[0], size,
                            nullptr, nullptr);
    return out;
}

std::wstring GuidText(REFGUID guid)
{
    wchar_t text[40] = L"";
    StringFromGUID2(guid, text, 40);
    return text;
}

bool FeatureEventCode(const FeatureKind& kind, const std::wstring& key, DWORD* code)
{
    *code = 0;
    if (!kind.codes)
        return true;
    for (const EventCode* entry = kind.codes; entry->key; ++entry) {
        if (key == entry->key) {
            *code = entry->code;
            return true;
        }
    }
    return false;
}

const FeatureKind* FindFeatureKind(const std::wstring& name)
{
    for (const FeatureKind& kind : kFeatureKinds)
        if (name == kind.name)
            return &kind;
    return nullptr;
}

const FeatureKind* FindFeatureKind(REFIID iid)
{
    for (const FeatureKind& kind : kFeatureKinds)
        if (IsEqualIID(iid, *kind.iid))
            return &kind;
    return nullptr;
}

Feature* Node::FindFeature(const std::wstring& kind)
{
    for (Feature& feature : features)
        if (kind == feature.kind->name)
            return &feature;
    return nullptr;
}

Feature* Node::FindFeature(REFIID iid)
{
    for (Feature& feature : features)
        if (IsEqualIID(iid, *feature.kind->iid))
            return &feature;
    return nullptr;
}

bool TargetMatches(const std::wstring& target, const std::wstring& name)
{
    if (target.empty())
        return true;
    if (name.compare(0, target.size(), target) != 0)
        return false;
    return name.size() == target.size() || name[target.size()] == L'@';
}

// ---- Model ----

Model& Model::Get()
{
    static Model model;
    return model;
}

Model::Model()
{
    InitializeCriticalSection(&m_lock);
}

Node* Model::FindNode(const std::wstring& name)
{
    for (Node& node : nodes)
        if (node.name == name)
            return &node;
    return nullptr;
}

Node* Model::FindNode(const std::wstring& name, bool isEndpoint)
{
    Node* node = FindNode(name);
    return node && node->isEndpoint == isEndpoint ? node : nullptr;
}

std::vector<Node*> Model::Devices()
{
    std::vector<Node*> devices;
    for (Node& node : nodes)
        if (!node.isEndpoint)
            devices.push_back(&node);
    return devices;
}

void Model::Forget(SimObject* object)
{
    auto it = live.find(object->Key());
    if (it != live.end() && it->second == object)
        live.erase(it);
}

SimObject* Model::FindObject(IUnknown* anyInterface)
{
    for (auto& entry : live)
        if (entry.second->Owns(anyInterface))
            return entry.second;
    return nullptr;
}

int Model::RaiseEvent(const std::wstring& name, DWORD eventId, DWORD code, DWORD value)
{
    auto it = advises.find(name);
    if (it == advises.end())
        return 0;
    int queued = 0;
    for (const AdviseRecord& record : it->second) {
        INotifySink* sink = record.sink;
        void* context = record.context;
        sink->AddRef();
        ++heldSinks;
        QueueTask([=] {
            sink->OnNotify(eventId, code, value, context);
            sink->Release();
            ModelLock lock;
            --Model::Get().heldSinks;
        });
        ++queued;
    }
    return queued;
}

void Model::QueueRelease(INotifySink* sink, DWORD delayMs)
{
    QueueTask(
        [=] {
            sink->Release();
            ModelLock lock;
            --Model::Get().heldSinks;
        },
        delayMs);
}

bool Model::TakeFault(const std::wstring& name, int slot, int index, Fault* fault)
{
    for (auto it = faults.begin(); it != faults.end(); ++it) {
        if (it->slot != slot || !TargetMatches(it->target, name))
            continue;
        if (it->index != kNoIndex && it->index != index)
            continue;
        *fault = *it;
        if (it->count > 0 && --it->count == 0)
            faults.erase(it);
        return true;
    }
    return false;
}

size_t Model::Log(const std::wstring& name, int slot, const std::wstring& text)
{
    log.push_back(LogEntry{name, slot, text});
    return log.size() - 1;
}

void Model::LogResult(size_t entry, HRESULT hr)
{
    if (entry < log.size()) {
        wchar_t result[24];
        swprintf(result, 24, L" = 0x%08lX", static_cast<unsigned long>(hr));
        log[entry].text += result;
    }
}

// ---- Scenario ----

bool Model::Load(const std::wstring& text)
{
    size_t start = 0;
    int number = 0;
    while (start <= text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos)
            end = text.size();
        std::wstring line = text.substr(start, end - start);
        ++number;
        std::wstring error;
        if (!LoadLine(line, &error)) {
            lastError = L"line " + std::to_wstring(number) + L": " + error;
            return false;
        }
        start = end + 1;
    }
    lastError.clear();
    return true;
}

bool Model::LoadLine(const std::wstring& line, std::wstring* error)
{
    std::vector<std::wstring> words;
    if (!Split(line, &words, error))
        return false;
    if (words.empty())
        return true;
    const std::wstring statement = Lower(words[0]);
    size_t first = statement == L"feature" ? 3 : 2;
    if (words.size() < first) {
        *error = L"'" + statement + L"' needs more words";
        return false;
    }

    Values values;
    for (size_t i = first; i < words.size(); ++i) {
        size_t eq = words[i].find(L'=');
        if (eq == std::wstring::npos || eq == 0) {
            *error = L"expected key=value, found '" + words[i] + L"'";
            return false;
        }
        values.Set(Lower(words[i].substr(0, eq)), words[i].substr(eq + 1));
    }

    if (statement == L"device" || statement == L"endpoint") {
        bool isEndpoint = statement == L"endpoint";
        const wchar_t* keys = isEndpoint ? kEndpointKeys : kDeviceKeys;
        for (const auto& entry : values.All()) {
            if (!KeyAllowed(keys, entry.first)) {
                *error = L"unknown key '" + entry.first + L"'";
                return false;
            }
        }
        if (FindNode(words[1])) {
            *error = L"'" + words[1] + L"' exists already";
            return false;
        }
        if (isEndpoint && !FindNode(values.Text(L"device"), false)) {
            *error = L"endpoint '" + words[1] + L"' needs device=<an existing device>";
            return false;
        }
        std::wstring flow = values.Text(L"flow", L"render");
        if (isEndpoint && flow != L"render" && flow != L"capture") {
            *error = L"flow is render or capture";
            return false;
        }
        Node node;
        node.isEndpoint = isEndpoint;
        node.name = words[1];
        node.fields = values;
        nodes.push_back(node);
        return true;
    }

    if (statement == L"feature") {
        Node* node = FindNode(words[1]);
        if (!node) {
            *error = L"no device or endpoint '" + words[1] + L"'";
            return false;
        }
        const FeatureKind* kind = FindFeatureKind(Lower(words[2]));
        if (!kind) {
            *error = L"unknown feature kind '" + words[2] + L"'";
            return false;
        }
        Values normal;
        for (const auto& entry : values.All()) {
            int index;
            std::wstring rest = entry.first;
            bool clock = kind->iid == &IID_IMoxelAudioProcessing;
            if (clock && ClockKey(entry.first, &index, &rest)) {
                normal.Set(entry.first, entry.second);
            } else if (clock && entry.first != L"current") {
                normal.Set(L"clock0." + entry.first, entry.second);
            } else {
                normal.Set(entry.first, entry.second);
            }
            if (!KeyAllowed(kind->keys, rest)) {
                *error = L"unknown key '" + entry.first + L"' for " + kind->name;
                return false;
            }
        }
        Feature* feature = node->FindFeature(kind->name);
        if (!feature) {
            node->features.push_back(Feature{kind, Values(), Values()});
            feature = &node->features.back();
        }
        for (const auto& entry : normal.All()) {
            feature->values.Set(entry.first, entry.second);
            feature->defaults.Set(entry.first, entry.second);
        }
        return true;
    }

    *error = L"unknown statement '" + words[0] + L"'";
    return false;
}

} // namespace sim
