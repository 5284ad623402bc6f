// What the simulated server's feature objects share: access to their node and feature in
// the model, their events, the logging macros of their methods, the helpers for out values,
// and the object classes that read and write a feature's values. Each feature family keeps
// its object classes in a source of its own and makes them in its Create...Object function
// (declared at the end), which CreateFeatureObject (SimObjects.cpp) asks.
#pragma once

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <string>
#include <vector>

#include "sim/MoxelSvc/SimObjects.h"

namespace sim {

// ---- Model access for the objects ----

// Runs f on the node (or the node's feature) of that name under the model lock; kGone
// when it no longer exists.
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
void RaiseFeatureEvent(const std::wstring& node, const Feature& feature, DWORD code, DWORD value);
// Puts the feature's values back to its defaults and raises its event.
HRESULT RestoreFeature(const std::wstring& node, Feature& feature);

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

// Clears an out pointer of a faulted call; nullptr for calls without one.
template <class T>
void Clear(T** out)
{
    if (out)
        *out = nullptr;
}
inline void Clear(std::nullptr_t) {}

// ---- Floats: "%g" text under one key ----

inline std::wstring FloatText(float value)
{
    wchar_t text[32];
    swprintf(text, 32, L"%g", static_cast<double>(value));
    return text;
}

inline float ParseFloat(const std::wstring& text)
{
    return static_cast<float>(wcstod(text.c_str(), nullptr));
}

// The float under key into *out (fallback when not given).
inline HRESULT ReadFloat(const Values& values, const std::wstring& key, float* out, const wchar_t* fallback = L"0")
{
    if (!out)
        return E_POINTER;
    *out = ParseFloat(values.Text(key, fallback));
    return S_OK;
}

// A range of floats: "<prefix>min", "max", "step" and "extra" (0 when not given);
// E_NOTIMPL without "<prefix>step", so that a scenario can leave a range out.
inline HRESULT ReadRange(const Values& values, const std::wstring& prefix, float* minimum, float* maximum,
                         float* step, float* extra)
{
    if (!minimum || !maximum || !step || !extra)
        return E_POINTER;
    if (!values.Has(prefix + L"step"))
        return E_NOTIMPL;
    ReadFloat(values, prefix + L"min", minimum);
    ReadFloat(values, prefix + L"max", maximum);
    ReadFloat(values, prefix + L"step", step);
    ReadFloat(values, prefix + L"extra", extra);
    return S_OK;
}

// ---- Lists: comma-separated numbers under one key ----

// Item index of the list under key as a number into *out; false past the last item or
// for an item that is no number.
inline bool ListedNumber(const Values& values, const std::wstring& key, DWORD index, DWORD* out)
{
    std::vector<std::wstring> items = values.List(key);
    return index < items.size() && ParseDword(items[index], out);
}

// Whether the list under key holds the number.
inline bool ListHolds(const Values& values, const std::wstring& key, DWORD number)
{
    DWORD item;
    for (const std::wstring& text : values.List(key))
        if (ParseDword(text, &item) && item == number)
            return true;
    return false;
}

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
    // The feature's event for a change of key, with the code its kind gives that key.
    void RaiseFor(const Feature& feature, const std::wstring& key, DWORD value) const
    {
        DWORD code = 0;
        if (FeatureEventCode(*m_kind, key, &code))
            Raise(feature, code, value);
    }
    HRESULT RestoreThis()
    {
        return With([&](Feature& feature) { return RestoreFeature(m_node, feature); });
    }

    std::wstring m_node;
    const FeatureKind* m_kind;
};

// A feature object whose slots read and write values of its feature (or, for a part of the
// feature such as one S/PDIF input, the values under a key prefix such as "in0."). Its name
// is "<objectKind>@<nameNode>", which is also its key among the live objects; the feature's
// own object is "<kind>@<node>" and answers the kind's interface id.
template <class I>
class SimValueObject : public SimCom<I>, public SimFeatureObject {
public:
    SimValueObject(const std::wstring& node, const FeatureKind* kind)
        : SimValueObject(kind->name, node, node, kind, kind->iid)
    {
    }
    SimValueObject(const std::wstring& objectKind, const std::wstring& nameNode, const std::wstring& node,
                   const FeatureKind* kind, const IID* ownIid, const std::wstring& prefix = L"")
        : SimCom<I>(objectKind, nameNode, objectKind + L"@" + nameNode, ownIid), SimFeatureObject(node, kind),
          m_prefix(prefix)
    {
    }
    // The name lives in a base that depends on I; the logging macros need it unqualified.
    const std::wstring& Name() const { return SimObject::Name(); }
    HRESULT Restore() override { return RestoreThis(); }

protected:
    // The number under the key into *out. A value the scenario leaves out answers
    // E_NOTIMPL, so each one can be missing alone; with a fallback it reads as that.
    // T is a 32-bit DWORD, UINT or BOOL.
    template <class T>
    HRESULT ReadNumber(const std::wstring& key, T* out) const
    {
        return Read(key, out, nullptr);
    }
    template <class T>
    HRESULT ReadNumber(const std::wstring& key, T* out, DWORD fallback) const
    {
        return Read(key, out, &fallback);
    }
    // A call that only logs its arguments (already formatted) and succeeds.
    HRESULT LogOnly(int slot, const std::wstring& args)
    {
        SIM_BEGIN(slot, kNoIndex, nullptr, L"%ls", args.c_str())
        return call.Return(S_OK);
    }
    // The same, logged as the call of slot.
    template <class T>
    HRESULT GetValue(int slot, const wchar_t* key, T* out)
    {
        SIM_BEGIN(slot, kNoIndex, nullptr, L"%p", out)
        return call.Return(ReadNumber(key, out));
    }
    template <class T>
    HRESULT GetValue(int slot, const wchar_t* key, T* out, DWORD fallback)
    {
        SIM_BEGIN(slot, kNoIndex, nullptr, L"%p", out)
        return call.Return(ReadNumber(key, out, fallback));
    }
    // Changes a value that exists and raises the change (Changed); E_NOTIMPL for a missing
    // one.
    HRESULT Store(const std::wstring& key, DWORD value)
    {
        return Write(key, value, false);
    }
    // Sets the value whether or not the scenario gave it, and raises the change.
    HRESULT Put(const std::wstring& key, DWORD value)
    {
        return Write(key, value, true);
    }
    // Store and Put, logged as the call of slot.
    HRESULT SetValue(int slot, const wchar_t* key, DWORD value)
    {
        SIM_BEGIN(slot, kNoIndex, nullptr, L"%lu", value)
        return call.Return(Store(key, value));
    }
    HRESULT PutValue(int slot, const wchar_t* key, DWORD value)
    {
        SIM_BEGIN(slot, kNoIndex, nullptr, L"%lu", value)
        return call.Return(Put(key, value));
    }
    // Raises the event of a change (key without the prefix); by default the feature's
    // event with the code its kind gives the key.
    virtual void Changed(const Feature& feature, const std::wstring& key, DWORD value)
    {
        RaiseFor(feature, key, value);
    }
    // Hands out part index of this feature, an object P made with (node, kind, index) and
    // named "<objectKind>@<node>#<index>" (one reference), when exists(feature) says it is
    // there; E_INVALIDARG when not.
    template <class P, class Exists>
    HRESULT GivePart(IUnknown** out, const wchar_t* objectKind, DWORD index, Exists exists)
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        return With([&](Feature& feature) {
            if (!exists(feature))
                return E_INVALIDARG;
            std::wstring node = m_node;
            const FeatureKind* kind = m_kind;
            *out = Model::Get().Obtain(std::wstring(objectKind) + L"@" + PartNode(node, index),
                                       [&] { return static_cast<SimObject*>(new P(node, kind, index)); });
            return S_OK;
        });
    }
    // A further object of the feature that QueryInterface hands out (one reference): the
    // live object under name, else a new one from create(node, kind). NULL while the
    // scenario does not give the key.
    template <class Create>
    IUnknown* SubObject(const std::wstring& name, const wchar_t* key, Create create)
    {
        std::wstring full = m_prefix + key;
        if (FAILED(With([&](Feature& f) { return f.values.Has(full) ? S_OK : E_NOINTERFACE; })))
            return nullptr;
        std::wstring node = m_node;
        const FeatureKind* kind = m_kind;
        return Model::Get().Obtain(name, [&] { return static_cast<SimObject*>(create(node, kind)); });
    }
    // "<node>#<index>": what names a numbered part of the node's feature.
    static std::wstring PartNode(const std::wstring& node, DWORD index)
    {
        return node + L"#" + std::to_wstring(index);
    }

    std::wstring m_prefix;

private:
    template <class T>
    HRESULT Read(const std::wstring& key, T* out, const DWORD* fallback) const
    {
        static_assert(sizeof(T) == sizeof(DWORD), "a 32-bit out value");
        if (!out)
            return E_POINTER;
        return With([&](Feature& feature) {
            if (!feature.values.Has(m_prefix + key) && !fallback)
                return E_NOTIMPL;
            *out = static_cast<T>(feature.values.Dword(m_prefix + key, fallback ? *fallback : 0));
            return S_OK;
        });
    }
    HRESULT Write(const std::wstring& key, DWORD value, bool create)
    {
        return With([&](Feature& feature) {
            if (!create && !feature.values.Has(m_prefix + key))
                return E_NOTIMPL;
            feature.values.Set(m_prefix + key, std::to_wstring(value));
            Changed(feature, key, value);
            return S_OK;
        });
    }
};

// A numbered part of a feature (an S/PDIF or HDMI output or input, a jack): the object
// "<objectKind>@<node>#<index>", whose values are the feature's keys "<part><index>.<key>".
// A change raises eventId (0: none) for the sinks advised on the part itself, with the code
// that codes gives the key (NULL: code 0 for every key; keys not listed raise nothing).
template <class I>
class SimPartObject : public SimValueObject<I> {
public:
    SimPartObject(const wchar_t* objectKind, const std::wstring& node, DWORD index, const FeatureKind* kind,
                  const IID* ownIid, const wchar_t* part, DWORD eventId, const EventCode* codes = nullptr)
        : SimValueObject<I>(objectKind, SimValueObject<I>::PartNode(node, index), node, kind, ownIid,
                            IndexedKey(part, index, L"") + L"."),
          m_index(index), m_eventId(eventId), m_codes(codes)
    {
    }

protected:
    void Changed(const Feature&, const std::wstring& key, DWORD value) override
    {
        DWORD code = 0;
        if (m_eventId && EventCodeOf(m_codes, key, &code))
            Model::Get().RaiseEvent(SimObject::Name(), m_eventId, code, value);
    }

    DWORD m_index;

private:
    DWORD m_eventId;
    const EventCode* m_codes;
};

// An on/off switch: Enable (slot 3) and Disable (4) set "on" and raise the change, IsEnabled
// (5) reads it, 0 when the scenario leaves it out.
template <class I>
class SimSwitchObject : public SimValueObject<I> {
public:
    using SimValueObject<I>::SimValueObject;
    // The logging macros need the name unqualified in a template.
    const std::wstring& Name() const { return SimObject::Name(); }

    STDMETHOD(Enable)() override { return Switch(3, 1); }
    STDMETHOD(Disable)() override { return Switch(4, 0); }
    STDMETHOD(IsEnabled)(BOOL* on) override { return this->GetValue(5, L"on", on, 0); }

private:
    HRESULT Switch(int slot, DWORD on)
    {
        SIM_BEGIN(slot, kNoIndex, nullptr, L"")
        return call.Return(this->Put(L"on", on));
    }
};

// ---- Feature families in sources of their own ----
// Each gives the object for a kind of its family, NULL for any other kind.
SimObject* CreateDecoderObject(const std::wstring& node, const FeatureKind* kind);  // SimDecoders.cpp
SimObject* CreateSpdifObject(const std::wstring& node, const FeatureKind* kind);    // SimSpdif.cpp
SimObject* CreateSpeakerObject(const std::wstring& node, const FeatureKind* kind);  // SimSpeakers.cpp
SimObject* CreateHdmiObject(const std::wstring& node, const FeatureKind* kind);     // SimHdmi.cpp
SimObject* CreateJackObject(const std::wstring& node, const FeatureKind* kind);     // SimJacks.cpp
SimObject* CreateWirelessObject(const std::wstring& node, const FeatureKind* kind); // SimWireless.cpp
SimObject* CreateUpmixObject(const std::wstring& node, const FeatureKind* kind);    // SimUpmix.cpp
SimObject* CreateMicEffectObject(const std::wstring& node, const FeatureKind* kind);  // SimMicEffects.cpp

SimObject* CreateTHXObject(const std::wstring& node, const FeatureKind* kind);      // SimTHX.cpp

} // namespace sim
