// What the Core Audio stand-in's COM objects share: the model they ask, and a reference
// count that also keeps the model's live count of the stand-in's objects.
#pragma once

#include <windows.h>
#include <unknwn.h>

#include "sim/SimFacades.h"

namespace casim {

inline sim::CoreAudioFacade& Model()
{
    return *SimCoreAudioFacade();
}

// An object whose primary interface is I: IUnknown and I answer QueryInterface.
template <class I>
class CaObject : public I {
public:
    CaObject() { Model().ObjectMade(); }
    virtual ~CaObject() { Model().ObjectGone(); }
    CaObject(const CaObject&) = delete;
    CaObject& operator=(const CaObject&) = delete;

    STDMETHOD(QueryInterface)(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, __uuidof(I))) {
            *out = static_cast<I*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHOD_(ULONG, AddRef)() override { return static_cast<ULONG>(InterlockedIncrement(&m_refs)); }
    // A reference more, unless the last one has already gone and the object is on its way out.
    bool AddRefIfAlive()
    {
        LONG refs = m_refs;
        while (refs != 0) {
            LONG seen = InterlockedCompareExchange(&m_refs, refs + 1, refs);
            if (seen == refs)
                return true;
            refs = seen;
        }
        return false;
    }
    STDMETHOD_(ULONG, Release)() override
    {
        LONG refs = InterlockedDecrement(&m_refs);
        if (refs == 0)
            delete this;
        return static_cast<ULONG>(refs);
    }

private:
    LONG m_refs = 1;
};

} // namespace casim
