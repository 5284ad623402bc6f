/*
 * Turns the host's device or endpoint object into one attached feature object, and converts server
 * values to control integers and back. A derived wrapper's Attach goes through the lookup, stores
 * the result in two pointers and has the base Attach take the second reference; Advise and
 * RestoreDefaults then work by querying m_pUnknown. Detach unadvises before it lets go of the
 * object. The lookups clear the out pointer after a failure, so later steps can tell by null alone
 * that nothing was found.
 */
#include "device/moxel/MoxelBase.h"

#include "device/moxel/ComRef.h"

namespace {

// A lookup counts only when it succeeded; a failing server's out value is not trusted.
HRESULT Lookup(HRESULT hr, IUnknown*& found)
{
    if (FAILED(hr))
        found = nullptr;
    return hr;
}

} // namespace

BOOL MoxelFindFeature(IUnknown* device, IUnknown* endpoint, REFIID iid, MoxelPattern pattern,
                      MoxelNullRule nullRule, IUnknown** feature)
{
    *feature = nullptr;
    if (!device && !endpoint)
        return FALSE;

    IUnknown* found = nullptr;
    if (pattern == MoxelPattern::B) {
        if (FAILED(MoxelLookupFeature(device, endpoint, iid, &found)))
            return FALSE;
        if (!found && nullRule == MoxelNullRule::Refuse)
            return FALSE;
    } else if (endpoint) {
        IMoxelEndpoint* ep = static_cast<IMoxelEndpoint*>(endpoint);
        CComRef<IMoxelEndpointDevice> epDevice;
        HRESULT hr = ep->GetDevice(epDevice.put());
        if (SUCCEEDED(hr) && !epDevice)
            hr = E_POINTER;  // a device that is not there cannot be asked
        if (SUCCEEDED(hr))
            hr = Lookup(epDevice->GetFeature(iid, &found), found);
        epDevice.Reset();
        // A2 stops here only for a failure; a success with NULL goes on to the null rule below.
        if (pattern == MoxelPattern::A2 && FAILED(hr))
            return FALSE;
        // The test is on the pointer, not on the HRESULT, so A1 also asks the endpoint when the
        // device's lookup succeeded with NULL; from then on the endpoint's answer decides.
        if (pattern == MoxelPattern::A1 && !found) {
            if (FAILED(Lookup(ep->GetFeature(iid, &found), found)))
                return FALSE;
        }
        if (!found && nullRule == MoxelNullRule::Refuse)
            return FALSE;
    } else {
        if (FAILED(Lookup(static_cast<IMoxelDevice*>(device)->GetFeature(iid, &found), found)))
            return FALSE;
        if (!found && nullRule != MoxelNullRule::Accept)
            return FALSE;
    }
    *feature = found;
    return TRUE;
}

HRESULT MoxelLookupFeature(IUnknown* device, IUnknown* endpoint, REFIID iid, IUnknown** feature)
{
    *feature = nullptr;
    HRESULT hr = endpoint ? static_cast<IMoxelEndpoint*>(endpoint)->GetFeature(iid, feature)
                          : static_cast<IMoxelDevice*>(device)->GetFeature(iid, feature);
    return Lookup(hr, *feature);
}

CMoxelBase::~CMoxelBase()
{
    CMoxelBase::Detach();
}

BOOL CMoxelBase::Attach(IUnknown*, IUnknown*)
{
    if (m_pUnknown)
        m_pUnknown->AddRef();
    return TRUE;
}

BOOL CMoxelBase::Detach()
{
    UnadviseAll();
    if (m_pUnknown) {
        IUnknown* p = m_pUnknown;
        // The member is cleared before the call, so code run by Release finds no attached object
        // here.
        m_pUnknown = nullptr;
        p->Release();
    }
    return TRUE;
}

DWORD CMoxelBase::Advise(MoxelEventCallback callback, void* context)
{
    if (!m_pUnknown)
        return 0;
    if (!m_pNotifySource) {
        void* source = nullptr;
        if (FAILED(m_pUnknown->QueryInterface(IID_IMoxelNotifySource, &source)) || !source)
            return 0;
        m_pNotifySource = static_cast<IMoxelNotifySource*>(source);
    }
    return CAdvise::Advise(callback, context);
}

BOOL CMoxelBase::Unadvise(DWORD cookie)
{
    return CAdvise::Unadvise(cookie);
}

HRESULT CMoxelBase::RestoreDefaults()
{
    if (!m_pUnknown)
        return E_FAIL;
    void* p = nullptr;
    HRESULT hr = m_pUnknown->QueryInterface(IID_IMoxelRestore, &p);
    if (FAILED(hr))
        return hr;
    if (!p)
        return E_NOINTERFACE;
    CComRef<IMoxelRestore> restore(static_cast<IMoxelRestore*>(p));
    return restore->RestoreDefaults();
}

BOOL CMoxelBase::AttachObject(IUnknown* object)
{
    if (!object)
        return FALSE;
    static const IID* const refused[] = {&IID_IMoxelEndpointEnum, &IID_IMoxelDeviceEnum,
                                         &IID_IMoxelEnumeratorC, &IID_IMoxelEnumeratorD};
    for (const IID* iid : refused) {
        void* p = nullptr;
        if (SUCCEEDED(object->QueryInterface(*iid, &p)) && p) {
            static_cast<IUnknown*>(p)->Release();
            return FALSE;
        }
    }
    // The new reference comes first: the object held may be this very one.
    object->AddRef();
    // Detach is virtual, so a derived wrapper drops its typed pointer too; afterwards only
    // m_pUnknown is set.
    if (m_pUnknown)
        Detach();
    // The AddRef above already covers this pointer; calling the base Attach as well would leave
    // one reference too many.
    m_pUnknown = object;
    return TRUE;
}

CMoxelBase* CMoxelBase::Clone()
{
    if (!m_pUnknown)
        return nullptr;
    CMoxelBase* clone = new CMoxelBase;
    if (!clone->AttachObject(m_pUnknown)) {
        delete clone;
        return nullptr;
    }
    return clone;
}

int MoxelRound(double value)
{
    // The cast drops the fraction towards zero, so the half is added away from zero first: 2.4
    // becomes 2.9 and gives 2. Zero takes the second branch, where -0.5 is cut to 0.
    return static_cast<int>(value > 0 ? value + 0.5 : value - 0.5);
}

int MoxelToSteps(float value, float step)
{
    if (step == 0.0f)
        return 0;
    return MoxelRound(value / step);
}

float MoxelFromSteps(int steps, float step)
{
    return static_cast<float>(steps) * step;
}

int MoxelToPercent(float value, float minimum, float maximum)
{
    if (maximum == minimum)
        return 0;
    // With a range of -96 to 0, a value of -24 gives 72 / 96 = 0.75, so 75. Nothing is clamped: a
    // value outside the range can give less than 0 or more than 100.
    return MoxelRound((value - minimum) / (maximum - minimum) * 100.0);
}

float MoxelFromPercent(int percent, float minimum, float maximum)
{
    return static_cast<float>(minimum + (maximum - minimum) * percent / 100.0);
}
