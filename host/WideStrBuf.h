// CWideStrBuf: an owned wide-character buffer filled from ANSI text of the system code
// page, where device and mixer names arrive as ANSI text.
//
// Text of 260 bytes or more is refused. After a successful Assign the caller reads
// m_data directly; m_capacity is its size in characters, terminator included.
#pragma once

#include <windows.h>

class CWideStrBuf {
public:
    // An empty holder: no buffer until Assign allocates one.
    CWideStrBuf() = default;
    // Room for `size` characters plus the terminator, holding "".
    explicit CWideStrBuf(int size);
    // An empty holder filled with Assign(text): empty still when Assign refuses the text.
    explicit CWideStrBuf(const char* text);
    ~CWideStrBuf();
    CWideStrBuf(const CWideStrBuf&) = delete;
    CWideStrBuf& operator=(const CWideStrBuf&) = delete;

    // Converts `text` into the buffer, replacing a buffer too small for it. Returns the
    // wide characters written, terminator included; 0 for NULL, for text of 260 bytes or
    // more (buffer unchanged) and for a failed conversion (buffer then holds "").
    int Assign(const char* text);
    // The buffer after a successful Assign, else NULL.
    const wchar_t* Convert(const char* text);

    static const int kMaxTextBytes = 260;

    wchar_t* m_data = nullptr;
    int m_capacity = 0;

private:
    void Free();
};
