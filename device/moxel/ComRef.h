// CComRef: the owner of one reference on a COM object, released on every way out.
#pragma once

#include <objbase.h>
#include <unknwn.h>

template <class T>
class CComRef {
public:
    CComRef() = default;
    // Takes over the reference the caller holds on p.
    explicit CComRef(T* p) : m_p(p) {}
    ~CComRef() { Reset(); }
    CComRef(const CComRef&) = delete;
    CComRef& operator=(const CComRef&) = delete;
    CComRef(CComRef&& other) noexcept : m_p(other.m_p) { other.m_p = nullptr; }
    CComRef& operator=(CComRef&& other) noexcept
    {
        if (this != &other) {
            Reset();
            m_p = other.m_p;
            other.m_p = nullptr;
        }
        return *this;
    }

    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

    // For out parameters: releases what is held and gives the slot to fill.
    T** put()
    {
        Reset();
        return &m_p;
    }
    // The same slot seen as IUnknown**, for calls that give an object as IUnknown.
    IUnknown** put_unknown()
    {
        Reset();
        return reinterpret_cast<IUnknown**>(&m_p);
    }

    void Reset()
    {
        if (m_p) {
            T* p = m_p;
            m_p = nullptr;
            p->Release();
        }
    }
    // Gives the reference to the caller.
    T* Detach()
    {
        T* p = m_p;
        m_p = nullptr;
        return p;
    }

private:
    T* m_p = nullptr;
};

// Releases a raw interface pointer that holds one reference and clears it.
template <class T>
void ReleaseAndClear(T*& p)
{
    if (p) {
        T* old = p;
        p = nullptr;
        old->Release();
    }
}

// The owner of a block from the task allocator (strings and records the device server and
// Core Audio hand out), freed with CoTaskMemFree on every way out.
template <class T>
class CTaskMem {
public:
    CTaskMem() = default;
    ~CTaskMem() { Reset(); }
    CTaskMem(const CTaskMem&) = delete;
    CTaskMem& operator=(const CTaskMem&) = delete;

    T* get() const { return m_p; }
    // For out parameters: frees what is held and gives the slot to fill.
    T** put()
    {
        Reset();
        return &m_p;
    }
    void Reset()
    {
        CoTaskMemFree(m_p);
        m_p = nullptr;
    }

private:
    T* m_p = nullptr;
};
