// What the simulated server's feature objects share: access to their node and feature in
// the model, their event, the logging macros of their methods, and the helpers for out
// values. Each feature family lives in a source of its own and hands its objects to
// CreateFeatureObject (SimObjects.cpp) through the family's factory declared below.
#pragma once

#include <windows.h>

#include <cstring>
#include <cwctype>
#include <string>

#include "sim/MoxelSvc/SimObjects.h"

namespace sim {

// ---- Model access for the objects ----

template <class F>
HRESULT WithNode(const std::wstring& name, F f)
{
    ModelLock lock;
    Node* node = Model::Get().FindNode(name);
    return node ? f(*node) : kGone;
}

template <class F>
HRESULT WithFeature(const std::wstring& node, const wchar_t* kind, F f)
{
    return WithNode(node, [&](Node& n) {
        Feature* feature = n.FindFeature(kind);
        return feature ? f(*feature) : kGone;
    });
}

// Queues the feature's own event (if it has one) for the sinks advised on it.
inline void RaiseFeatureEvent(const std::wstring& node, const Feature& feature, DWORD code, DWORD value)
{
    if (feature.kind->eventId)
        Model::Get().RaiseEvent(std::wstring(feature.kind->name) + L"@" + node, feature.kind->eventId,
                                code, value);
}

inline HRESULT RestoreFeature(const std::wstring& node, Feature& feature)
{
    feature.values = feature.defaults;
    RaiseFeatureEvent(node, feature, 0, 0);
    return S_OK;
}

// ---- Out values ----

// A text into a single-byte field: NUL-terminated when it is shorter than the field,
// else the field's full width without a NUL.
template <size_t N>
void FillText(char (&field)[N], const std::wstring& text)
{
    std::string ansi = ToAnsi(text);
    size_t length = ansi.size() < N ? ansi.size() : N;
    memset(field, 0, N);
    memcpy(field, ansi.data(), length);
}

// A copy of the text from the task allocator.
inline HRESULT GiveString(const std::wstring& text, LPWSTR* out)
{
    if (!out)
        return E_POINTER;
    size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    *out = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
    if (!*out)
        return E_OUTOFMEMORY;
    memcpy(*out, text.c_str(), bytes);
    return S_OK;
}

// Clears an out pointer of a faulted call; nullptr for calls without one.
template <class T>
void Clear(T** out)
{
    if (out)
        *out = nullptr;
}
inline void Clear(std::nullptr_t) {}

// ---- Numbered parts of a feature: keys "<prefix><N>" and "<prefix><N>.<key>" ----

// One more than the highest N of the prefix's keys; 0 when there is none.
inline DWORD IndexedCount(const Values& values, const wchar_t* prefix)
{
    size_t length = wcslen(prefix);
    DWORD count = 0;
    for (const auto& entry : values.All()) {
        const std::wstring& key = entry.first;
        if (key.compare(0, length, prefix) != 0 || key.size() == length || !iswdigit(key[length]))
            continue;
        DWORD index = static_cast<DWORD>(_wtoi(key.c_str() + length));
        if (index + 1 > count)
            count = index + 1;
    }
    return count;
}

// "<prefix><index>.<key>", or "<prefix><index>" for an empty key.
inline std::wstring IndexedKey(const wchar_t* prefix, DWORD index, const wchar_t* key)
{
    std::wstring text = prefix + std::to_wstring(index);
    return *key ? text + L"." + key : text;
}

// ---- Method bodies ----

#define SIM_RESERVED(n)                                                   \
    STDMETHOD(Reserved##n)() override                                     \
    {                                                                     \
        SimCall call(Name(), n, kNoIndex, L"");                           \
        return call.Return(call.Faulted() ? call.TheFault().hr : E_NOTIMPL); \
    }

// Starts a method: logs it and returns the fault's result (after clearing the out value)
// when a fault matches.
#define SIM_BEGIN(slot, index, out, ...)                        \
    SimCall call(Name(), slot, index, __VA_ARGS__);             \
    if (call.Faulted()) {                                       \
        Clear(out);                                             \
        return call.Return(call.TheFault().hr);                 \
    }

// ---- Feature objects ----

class SimFeatureObject {
public:
    SimFeatureObject(const std::wstring& node, const FeatureKind* kind) : m_node(node), m_kind(kind) {}

protected:
    template <class F>
    HRESULT With(F f) const
    {
        return WithFeature(m_node, m_kind->name, f);
    }
    void Raise(const Feature& feature, DWORD code, DWORD value) const
    {
        RaiseFeatureEvent(m_node, feature, code, value);
    }
    HRESULT RestoreThis()
    {
        return With([&](Feature& feature) { return RestoreFeature(m_node, feature); });
    }
    // The number under key into *out, fallback when the key is missing; E_POINTER for NULL.
    // T is DWORD, UINT or BOOL.
    template <class T>
    HRESULT ReadNumber(const std::wstring& key, DWORD fallback, T* out) const
    {
        static_assert(sizeof(T) == sizeof(DWORD), "a 32-bit out value");
        if (!out)
            return E_POINTER;
        return With([&](Feature& feature) {
            *out = static_cast<T>(feature.values.Dword(key, fallback));
            return S_OK;
        });
    }
    // Sets the number under key and raises the feature's event (code, the number).
    HRESULT StoreNumber(const std::wstring& key, DWORD value, DWORD code = 0) const
    {
        return With([&](Feature& feature) {
            feature.values.Set(key, std::to_wstring(value));
            Raise(feature, code, value);
            return S_OK;
        });
    }

    std::wstring m_node;
    const FeatureKind* m_kind;
};

// A feature's object with its primary interface I: named "<kind>@<node>" and answering
// the kind's interface id.
template <class I>
class SimFeatureCom : public SimCom<I>, public SimFeatureObject {
public:
    SimFeatureCom(const std::wstring& node, const FeatureKind* kind)
        : SimCom<I>(kind->name, node, std::wstring(kind->name) + L"@" + node, kind->iid), SimFeatureObject(node, kind)
    {
    }
    // The name lives in a base that depends on I; the logging macros need it unqualified.
    const std::wstring& Name() const { return SimObject::Name(); }
    HRESULT Restore() override { return RestoreThis(); }
};

// The object of a numbered part of a feature (an HDMI output, a jack): named
// "<kind>@<node>" like a feature, kept under "<kind>@<node>#<index>".
template <class Create>
IUnknown* ObtainPart(const wchar_t* kind, const std::wstring& node, DWORD index, Create create)
{
    return Model::Get().Obtain(std::wstring(kind) + L"@" + node + L"#" + std::to_wstring(index),
                               [&] { return static_cast<SimObject*>(create()); });
}

// ---- Feature families in sources of their own ----
// Each gives the object for a kind of its family, NULL for any other kind.
SimObject* CreateSpeakerFeature(const std::wstring& node, const FeatureKind* kind);  // SimSpeakers.cpp
SimObject* CreateHdmiFeature(const std::wstring& node, const FeatureKind* kind);     // SimHdmi.cpp
SimObject* CreateJackFeature(const std::wstring& node, const FeatureKind* kind);     // SimJacks.cpp

} // namespace sim
