// What the feature objects of the simulated server share: access to their feature in the
// model, their events, and the logging of their calls. Each feature family keeps its
// object classes in a source of its own and makes them in its Create...Object function,
// which CreateFeatureObject (SimObjects.cpp) asks.
#pragma once

#include <windows.h>

#include <cstring>
#include <string>

#include "sim/MoxelSvc/SimObjects.h"

namespace sim {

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
// feature such as one S/PDIF input, the values under a key prefix such as "in0."). A value
// the scenario leaves out answers E_NOTIMPL, so each one can be missing alone. Its name is
// "<objectKind>@<nameNode>", which is also its key among the live objects.
template <class I>
class SimValueObject : public SimCom<I>, public SimFeatureObject {
public:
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
    template <class T>
    HRESULT GetValue(int slot, const wchar_t* key, T* out)
    {
        SIM_BEGIN(slot, kNoIndex, nullptr, L"%p", out)
        if (!out)
            return call.Return(E_POINTER);
        return call.Return(With([&](Feature& feature) {
            if (!feature.values.Has(m_prefix + key))
                return E_NOTIMPL;
            *out = static_cast<T>(feature.values.Dword(m_prefix + key));
            return S_OK;
        }));
    }
    HRESULT SetValue(int slot, const wchar_t* key, DWORD value)
    {
        SIM_BEGIN(slot, kNoIndex, nullptr, L"%lu", value)
        return call.Return(Store(key, value));
    }
    // Changes a value that exists and raises the change; E_NOTIMPL for a missing one.
    HRESULT Store(const wchar_t* key, DWORD value)
    {
        return With([&](Feature& feature) {
            if (!feature.values.Has(m_prefix + key))
                return E_NOTIMPL;
            feature.values.Set(m_prefix + key, std::to_wstring(value));
            Changed(feature, key, value);
            return S_OK;
        });
    }
    // Raises the event of a change (key without the prefix); by default the feature's
    // event with the code its kind gives the key.
    virtual void Changed(const Feature& feature, const std::wstring& key, DWORD value)
    {
        RaiseFor(feature, key, value);
    }

    std::wstring m_prefix;
};

// Objects of the feature families with sources of their own; NULL for a kind that is not
// the family's.
SimObject* CreateDecoderObject(const std::wstring& node, const FeatureKind* kind);
SimObject* CreateSpdifObject(const std::wstring& node, const FeatureKind* kind);
SimObject* CreateWirelessObject(const std::wstring& node, const FeatureKind* kind);

} // namespace sim
