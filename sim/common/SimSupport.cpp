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
    size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    wmemcpy(buffer, text.c_str(), n);
    buffer[n] = L'\0';
}

} // namespace sim
