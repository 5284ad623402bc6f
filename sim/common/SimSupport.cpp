/*
 * Backs the simulators with a call log, bounded string copying and small registry and module
 * helpers. A call is logged in two steps: Add stores its line and returns an index, then SetResult
 * appends the HRESULT to that line. Lines therefore stand in the order of the Add calls, even
 * where calls nest.
 */
#include "sim/common/SimSupport.h"

#include <algorithm>
#include <cwchar>

namespace sim {

size_t CallLog::Add(const std::wstring& name, int slot, const std::wstring& text)
{
    m_entries.push_back(Entry{name, slot, text});
    return m_entries.size() - 1;
}

void CallLog::SetResult(size_t entry, HRESULT hr)
{
    // An index past the end, as after a Clear between the two steps, is ignored.
    if (entry >= m_entries.size())
        return;
    wchar_t result[24];
    swprintf(result, 24, L" = 0x%08lX", static_cast<unsigned long>(hr));
    m_entries[entry].text += result;
}

std::wstring CallLog::Text() const
{
    std::wstring text;
    for (const Entry& entry : m_entries)
        text += entry.text + L"\n";
    return text;
}

void CopyOut(const std::wstring& text, wchar_t* buffer, int size)
{
    if (!buffer || size <= 0)
        return;
    // One character is kept for the terminator: size 4 cuts "abcdef" to n = 3, "abc".
    size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    wmemcpy(buffer, text.c_str(), n);
    buffer[n] = L'\0';
}

bool WriteMachineString(const std::wstring& path, const wchar_t* name, const std::wstring& text)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    LONG r;
    if (text.empty()) {
        r = RegDeleteValueW(key, name);
        // Deleting a value that is already absent counts as success.
        if (r == ERROR_FILE_NOT_FOUND)
            r = ERROR_SUCCESS;
    } else {
        r = RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                           static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }
    RegCloseKey(key);
    return r == ERROR_SUCCESS;
}

std::wstring ReadMachineString(const std::wstring& path, const wchar_t* name)
{
    wchar_t text[MAX_PATH * 2] = L"";
    // The last wchar_t, zeroed above, is not offered, so text stays terminated even when the
    // stored value has no NUL.
    DWORD size = sizeof(text) - sizeof(wchar_t);
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return L"";
    DWORD type = 0;
    LONG r = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    return r == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ) ? text : L"";
}

bool MachineKeyExists(const std::wstring& path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

std::wstring ModulePath(HMODULE module)
{
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
    // A truncated path is reported as length MAX_PATH, hence >= and not >.
    return length == 0 || length >= MAX_PATH ? std::wstring() : std::wstring(path, length);
}

} // namespace sim
