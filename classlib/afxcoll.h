// Arrays of the class library: CPtrArray, CDWordArray and CStringArray.
//
// Each is a growable array indexed from 0. GetAt, SetAt, ElementAt, operator[] and
// RemoveAt throw std::out_of_range for a position outside the array; InsertAt and
// SetAtGrow past the end grow the array, filling the gap with empty elements
// (NULL, 0 or empty text).
#pragma once

#include <windows.h>
#include <stdexcept>
#include <vector>

#include "afxstr.h"

template <typename T>
class CArrayOf {
public:
    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_items.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    bool IsEmpty() const { return m_items.empty(); }

    // New size; added elements are empty. growBy is accepted for compatibility only.
    void SetSize(INT_PTR newSize, INT_PTR growBy = -1)
    {
        (void)growBy;
        m_items.resize(newSize > 0 ? static_cast<size_t>(newSize) : 0);
    }

    const T& GetAt(INT_PTR index) const { return m_items.at(Checked(index)); }
    void SetAt(INT_PTR index, const T& value) { m_items.at(Checked(index)) = value; }
    T& ElementAt(INT_PTR index) { return m_items.at(Checked(index)); }
    const T& operator[](INT_PTR index) const { return GetAt(index); }
    T& operator[](INT_PTR index) { return ElementAt(index); }

    T* GetData() { return m_items.empty() ? nullptr : m_items.data(); }
    const T* GetData() const { return m_items.empty() ? nullptr : m_items.data(); }

    // Returns the index of the new element.
    INT_PTR Add(const T& value) { m_items.push_back(value); return GetUpperBound(); }
    void SetAtGrow(INT_PTR index, const T& value)
    {
        if (index < 0) throw std::out_of_range("array index");
        if (index >= GetSize()) SetSize(index + 1);
        m_items[static_cast<size_t>(index)] = value;
    }
    // Inserts `count` copies of value before `index` (at or past the end: appends there).
    void InsertAt(INT_PTR index, const T& value, INT_PTR count = 1)
    {
        if (index < 0 || count < 0) throw std::out_of_range("array index");
        if (index > GetSize()) SetSize(index);
        m_items.insert(m_items.begin() + index, static_cast<size_t>(count), value);
    }
    void RemoveAt(INT_PTR index, INT_PTR count = 1)
    {
        if (index < 0 || count < 0 || index + count > GetSize()) throw std::out_of_range("array index");
        m_items.erase(m_items.begin() + index, m_items.begin() + index + count);
    }
    void RemoveAll() { m_items.clear(); }
    // Appends the other array's elements; returns the index of the first one appended.
    INT_PTR Append(const CArrayOf& other)
    {
        INT_PTR first = GetSize();
        m_items.insert(m_items.end(), other.m_items.begin(), other.m_items.end());
        return first;
    }
    void Copy(const CArrayOf& other) { m_items = other.m_items; }

private:
    static size_t Checked(INT_PTR index)
    {
        if (index < 0) throw std::out_of_range("array index");
        return static_cast<size_t>(index);
    }

    std::vector<T> m_items;
};

class CPtrArray : public CArrayOf<void*> {};
class CDWordArray : public CArrayOf<DWORD> {};
class CStringArray : public CArrayOf<CString> {
public:
    // Also takes plain text, as callers write Add(L"...").
    INT_PTR Add(LPCWSTR text) { return CArrayOf<CString>::Add(CString(text)); }
    INT_PTR Add(const CString& text) { return CArrayOf<CString>::Add(text); }
};
