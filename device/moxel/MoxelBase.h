// CMoxelBase: the base of every feature wrapper.
//
// A wrapper finds one feature interface of the device server on the host's device or
// endpoint object (Attach), holds it (m_pUnknown, plus a typed pointer of the derived
// wrapper, one reference each), forwards calls to it and lets a page receive the
// server's events about it (Advise). Destroying a wrapper unadvises every sink and
// releases every reference it holds.
//
// Conventions the wrappers share:
// - Forwarder: a method that calls one slot of the wrapper's interface. E_FAIL without
//   calling when nothing is attached; otherwise the interface's HRESULT unchanged.
// - BOOL forwarder: FALSE when nothing is attached, else TRUE exactly when the HRESULT is
//   not negative (S_FALSE counts as success).
// - Enable pair: SetEnabled(on) calls the on slot for non-zero, else the off slot;
//   IsEnabled(BOOL*) calls the state slot.
#pragma once

#include <windows.h>

#include "device/moxel/Advise.h"
#include "device/moxel/ComRef.h"
#include "device/moxel/MoxelInterfaces.h"

// How a wrapper finds its interface on the host's objects.
enum class MoxelPattern {
    // With an endpoint: the endpoint's device (endpoint slot 10) is asked for the
    // device-level feature (its slot 8). A1 then falls back to the endpoint itself
    // (endpoint slot 9) when that gave nothing; A2 fails instead. With only a device:
    // the device's lookup (slot 9).
    A1,
    A2,
    // The endpoint when given, else the device: slot 9.
    B,
};

// What a lookup that succeeded without an interface means for Attach.
enum class MoxelNullRule {
    Accept,          // attach succeeds with nothing attached
    DeviceOnlyPath,  // refused when only the device was given, accepted on the endpoint path
    Refuse,          // refused on every path
};

// Looks the feature up on the host's objects as the pattern says. FALSE when the lookup
// fails or the null rule refuses a NULL result; TRUE otherwise, with *feature holding one
// reference or NULL. Both objects NULL gives FALSE.
BOOL MoxelFindFeature(IUnknown* device, IUnknown* endpoint, REFIID iid, MoxelPattern pattern,
                      MoxelNullRule nullRule, IUnknown** feature);

// The direct lookup of pattern B (the endpoint when given, else the device: slot 9), for a
// wrapper that looks at the lookup's HRESULT itself. *feature is NULL after a failure. The
// caller has already refused two NULL objects.
HRESULT MoxelLookupFeature(IUnknown* device, IUnknown* endpoint, REFIID iid, IUnknown** feature);

class CMoxelBase : public CAdvise {
public:
    CMoxelBase() = default;
    ~CMoxelBase() override;

    // The base takes a reference on whatever m_pUnknown holds and returns TRUE. Derived
    // wrappers find their interface first, store it in their typed pointer and in
    // m_pUnknown, then call this, so that the two pointers hold one reference each.
    virtual BOOL Attach(IUnknown* device, IUnknown* endpoint);

    // Unadvises all, releases m_pUnknown; TRUE. Derived wrappers also release their typed
    // pointer.
    virtual BOOL Detach();

    // Registers a callback for the events of the attached object; the notify source is
    // asked for on the first advise. Returns the cookie; 0 when nothing is attached, the
    // object has no notify source or the server refuses.
    virtual DWORD Advise(MoxelEventCallback callback, void* context);

    virtual BOOL Unadvise(DWORD cookie);

    // Restores the feature's defaults through its restore interface. E_FAIL when nothing
    // is attached; QueryInterface's failure when the object has no restore interface.
    virtual HRESULT RestoreDefaults();

    // Attaches any server object that is not an enumerator (detaching first what is
    // attached); FALSE for NULL or an enumerator.
    BOOL AttachObject(IUnknown* object);

    // A new bare wrapper attached to the same object; NULL when nothing is attached or the
    // object cannot be attached. The caller deletes it.
    CMoxelBase* Clone();

    // The attached object (one reference), NULL when detached. A page that wants the
    // events of an arbitrary server object stores the pointer here, calls the base Attach
    // (which takes the reference) and then Advise.
    IUnknown* m_pUnknown = nullptr;

protected:
    // Attach by pattern, for derived wrappers: finds the interface, stores it as the typed
    // pointer and as m_pUnknown and calls the base Attach. The caller has already refused
    // NULL arguments and handled an existing attachment.
    template <class I>
    BOOL AttachFeature(IUnknown* device, IUnknown* endpoint, REFIID iid, MoxelPattern pattern,
                       MoxelNullRule nullRule, I*& typed)
    {
        IUnknown* found = nullptr;
        if (!MoxelFindFeature(device, endpoint, iid, pattern, nullRule, &found))
            return FALSE;
        typed = static_cast<I*>(found);
        m_pUnknown = found;
        CMoxelBase::Attach(device, endpoint);
        return TRUE;
    }

    // Attach of an object that another wrapper handed out (an HDMI output, a jack), for
    // derived wrappers: the object becomes the typed pointer and m_pUnknown, each with a
    // reference of the wrapper's own; the caller keeps (and releases) its reference. FALSE
    // for NULL, which a lookup that succeeded without an object may have given. The caller
    // has already handled an existing attachment.
    template <class I>
    BOOL AttachHandedObject(IUnknown* object, I*& typed)
    {
        if (!object)
            return FALSE;
        object->AddRef();
        typed = static_cast<I*>(object);
        m_pUnknown = object;
        CMoxelBase::Attach(nullptr, nullptr);
        return TRUE;
    }
};

// A wrapper of one interface I (id Iid) found by the direct lookup (pattern B): a second
// Attach answers TRUE and asks nothing, and a lookup that succeeds without an interface
// attaches nothing. m_pTyped holds the interface with a reference of its own.
template <class I, const IID& Iid>
class CMoxelDirectT : public CMoxelBase {
public:
    CMoxelDirectT() = default;
    ~CMoxelDirectT() override { CMoxelDirectT::Detach(); }

    BOOL Attach(IUnknown* device, IUnknown* endpoint) override
    {
        if (!device && !endpoint)
            return FALSE;
        if (m_pTyped)
            return TRUE;
        return AttachFeature(device, endpoint, Iid, MoxelPattern::B, MoxelNullRule::Accept, m_pTyped);
    }
    BOOL Detach() override
    {
        ReleaseAndClear(m_pTyped);
        return CMoxelBase::Detach();
    }

protected:
    // The forwarder of one slot (of I or of a base of I): E_FAIL while nothing is attached.
    template <class C, class... P, class... A>
    HRESULT Forward(HRESULT (STDMETHODCALLTYPE C::*slot)(P...), A... args) const
    {
        return m_pTyped ? (m_pTyped->*slot)(args...) : E_FAIL;
    }
    // An enable pair: the on slot for a non-zero value, else the off slot.
    template <class C>
    HRESULT Switch(HRESULT (STDMETHODCALLTYPE C::*on)(), HRESULT (STDMETHODCALLTYPE C::*off)(), BOOL enable) const
    {
        return Forward(enable ? on : off);
    }

    I* m_pTyped = nullptr;
};

// ---- Scaled values ----
// A float from the server becomes an integer for a control by rounding half away from
// zero: 2.5 gives 3, -2.5 gives -3.
int MoxelRound(double value);
// A step-scaled value is the server's value divided by the step reported with its range,
// and is written back as the integer times the step. A step of 0 gives 0.
int MoxelToSteps(float value, float step);
float MoxelFromSteps(int steps, float step);
// A percent value is (value - minimum) / (maximum - minimum) * 100, rounded, and is
// written back as minimum + (maximum - minimum) * percent / 100. An empty range gives 0
// (and the minimum when written back).
int MoxelToPercent(float value, float minimum, float maximum);
float MoxelFromPercent(int percent, float minimum, float maximum);
