// What the simulated components share besides their scenario text: the call log, the
// lock of a model, and the guards of their exports.
#pragma once

#include <windows.h>
#include <objbase.h>

#include <cstring>
#include <string>
#include <vector>

namespace sim {

// The calls a simulator logged, one line each: "<text> = 0x<hr>" once the call returned.
class CallLog {
public:
    struct Entry {
        std::wstring name;  // what the call was made on (or the call's name)
        int slot;           // -1 where calls have no slot
        std::wstring text;
    };

    // Adds a call; returns its entry for SetResult.
    size_t Add(const std::wstring& name, int slot, const std::wstring& text);
    void SetResult(size_t entry, HRESULT hr);
    // The number of entries for which match(entry) is true.
    template <class Match>
    int Count(Match match) const
    {
        int count = 0;
        for (const Entry& entry : m_entries)
            if (match(entry))
                ++count;
        return count;
    }
    // The whole log, a line a call.
    std::wstring Text() const;
    void Clear() { m_entries.clear(); }

private:
    std::vector<Entry> m_entries;
};

// A copy of the text from the task allocator, as the stand-ins hand strings out.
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

// Copies text into buffer (size characters), cut to fit and NUL-terminated; nothing for a
// NULL or empty buffer.
void CopyOut(const std::wstring& text, wchar_t* buffer, int size);

// The machine's registry as the simulators' registration uses it. WriteMachineString
// creates the key and writes a REG_SZ value (NULL name: the key's default value); empty
// text deletes the value instead. ReadMachineString gives empty text for a value that is
// missing or no string.
bool WriteMachineString(const std::wstring& path, const wchar_t* name, const std::wstring& text);
std::wstring ReadMachineString(const std::wstring& path, const wchar_t* name);
bool MachineKeyExists(const std::wstring& path);
// The module's file name; empty when it does not fit MAX_PATH.
std::wstring ModulePath(HMODULE module);

// Runs body, turning an exception into fallback: nothing may leave an export or a COM
// method of a simulator.
template <class T, class F>
T Guarded(T fallback, F body)
{
    try {
        return body();
    } catch (...) {
        return fallback;
    }
}

// The lock of a model; the thread that holds it may take it again.
class RecursiveLock {
public:
    RecursiveLock() { InitializeCriticalSection(&m_section); }
    RecursiveLock(const RecursiveLock&) = delete;
    RecursiveLock& operator=(const RecursiveLock&) = delete;
    void Lock() { EnterCriticalSection(&m_section); }
    void Unlock() { LeaveCriticalSection(&m_section); }

private:
    CRITICAL_SECTION m_section;
};

// Holds the lock of the model M (M::Get()) for a scope.
template <class M>
class ScopedModelLock {
public:
    ScopedModelLock() { M::Get().Lock(); }
    ~ScopedModelLock() { M::Get().Unlock(); }
    ScopedModelLock(const ScopedModelLock&) = delete;
    ScopedModelLock& operator=(const ScopedModelLock&) = delete;
};

} // namespace sim
