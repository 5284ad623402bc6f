#include "host/WideStrBuf.h"

#include <cstring>
#include <new>

CWideStrBuf::CWideStrBuf(int size)
{
    // A negative size leaves the holder without a buffer, like the default constructor.
    if (size < 0) return;
    m_data = new wchar_t[static_cast<size_t>(size) + 1];
    m_capacity = size + 1;
    m_data[0] = L'\0';
}

CWideStrBuf::CWideStrBuf(const char* text)
{
    Assign(text);
}

CWideStrBuf::~CWideStrBuf()
{
    Free();
}

void CWideStrBuf::Free()
{
    delete[] m_data;
    m_data = nullptr;
    m_capacity = 0;
}

int CWideStrBuf::Assign(const char* text)
{
    if (!text) return 0;
    // The scan stops at 260 bytes even without a terminator; 259 is the longest length accepted.
    size_t length = strnlen(text, kMaxTextBytes);
    if (length >= static_cast<size_t>(kMaxTextBytes)) return 0;

    // Each byte yields at most one wide character, so length + 1 always suffices.
    if (m_data && m_capacity > 0 && static_cast<size_t>(m_capacity) <= length) Free();
    if (!m_data) {
        m_data = new wchar_t[length + 1];
        m_capacity = static_cast<int>(length + 1);
    }
    m_data[0] = L'\0';
    int written = MultiByteToWideChar(CP_ACP, 0, text, -1, m_data, m_capacity);
    if (written <= 0) {
        m_data[0] = L'\0';
        return 0;
    }
    return written;
}

const wchar_t* CWideStrBuf::Convert(const char* text)
{
    return Assign(text) ? m_data : nullptr;
}
