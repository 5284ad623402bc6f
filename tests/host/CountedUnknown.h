// A COM object of the tests' own that counts its references, standing in for the host's
// device and endpoint objects where only their lifetime matters.
#pragma once

#include <windows.h>
#include <unknwn.h>

class CountedUnknown : public IUnknown {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown)) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(InterlockedIncrement(&m_refs)); }
    ULONG STDMETHODCALLTYPE Release() override { return ULONG(InterlockedDecrement(&m_refs)); }

    LONG Refs() const { return m_refs; }

private:
    LONG m_refs = 1;  // the test's own reference; the object lives on the test's stack
};
