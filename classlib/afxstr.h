// CString: the class library's wide string with value semantics.
//
// Text is always UTF-16 (wchar_t). ANSI text given to a constructor is converted with the
// calling thread's ANSI code page. Out-of-range positions given to the search and slicing
// members are clamped, as callers of these members expect; they never throw for them.
#pragma once

#include <windows.h>
#include <cstdarg>
#include <string>

class CString {
public:
    CString() = default;
    // NULL gives empty text. A value made with MAKEINTRESOURCE loads that string id from
    // the resource module, as LoadString does.
    CString(LPCWSTR text);
    CString(LPCWSTR text, int length);
    // ANSI text in the thread's code page (CP_THREAD_ACP); NULL gives empty text.
    CString(LPCSTR ansiText);
    CString(wchar_t ch, int repeat = 1);
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    CString(const std::wstring& text) : m_str(text) {}

    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(LPCWSTR text);
    CString& operator=(LPCSTR ansiText);
    CString& operator=(wchar_t ch);

    CString& operator+=(const CString& text) { m_str += text.m_str; return *this; }
    CString& operator+=(LPCWSTR text);
    CString& operator+=(wchar_t ch) { m_str += ch; return *this; }

    // The text, NUL-terminated; valid until the string is next changed.
    operator LPCWSTR() const { return m_str.c_str(); }
    LPCWSTR GetString() const { return m_str.c_str(); }
    const std::wstring& str() const { return m_str; }

    int GetLength() const { return static_cast<int>(m_str.size()); }
    bool IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }

    // Direct write access. GetBuffer gives room for at least minLength characters plus the
    // terminating NUL; ReleaseBuffer(-1) ends the text at the first NUL written (or at the
    // end of the buffer), ReleaseBuffer(n) keeps exactly n characters.
    LPWSTR GetBuffer(int minLength = 0);
    LPWSTR GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

    // Loads string `id` from the resource module. A missing id gives empty text and FALSE.
    // (<windows.h> renames LoadString to LoadStringW; this header includes it first, so the
    // member has the same name in every unit.)
    BOOL LoadString(UINT id);
    BOOL LoadString(HINSTANCE module, UINT id);

    // printf-style formatting. %s and %c take wide arguments (%hs / %hc / %S narrow ones,
    // %ls / %lc wide ones); %d %i %u %x %X %o %e %f %g %p %% with flags, width, precision
    // and the h, l, ll and I64 sizes are understood. A NULL string prints "(null)".
    void Format(LPCWSTR format, ...);
    void Format(UINT formatId, ...);
    void FormatV(LPCWSTR format, va_list args);
    void AppendFormat(LPCWSTR format, ...);

    // Ordinal comparison (<0, 0, >0); CompareNoCase ignores letter case.
    int Compare(LPCWSTR text) const;
    int CompareNoCase(LPCWSTR text) const;

    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();

    // Position of the first match at or after `start`, or -1.
    int Find(wchar_t ch, int start = 0) const;
    int Find(LPCWSTR sub, int start = 0) const;
    // Position of the last occurrence of `ch`, or -1.
    int ReverseFind(wchar_t ch) const;
    int FindOneOf(LPCWSTR chars) const;

    CString Mid(int start) const;
    CString Mid(int start, int count) const;
    CString Left(int count) const;
    CString Right(int count) const;

    // Character at `index`; throws std::out_of_range for a position outside the text.
    wchar_t GetAt(int index) const;
    void SetAt(int index, wchar_t ch);
    wchar_t operator[](int index) const { return GetAt(index); }

    // Removes white space (or the given characters) from both ends / one end.
    CString& Trim();
    CString& Trim(wchar_t ch);
    CString& Trim(LPCWSTR chars);
    CString& TrimLeft();
    CString& TrimLeft(LPCWSTR chars);
    CString& TrimRight();
    CString& TrimRight(LPCWSTR chars);

    // Returns the number of replacements / of removed characters, or the new length.
    int Replace(LPCWSTR oldText, LPCWSTR newText);
    int Replace(wchar_t oldCh, wchar_t newCh);
    int Remove(wchar_t ch);
    int Insert(int index, LPCWSTR text);
    int Insert(int index, wchar_t ch);
    int Delete(int index, int count = 1);

private:
    std::wstring m_str;
};

CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, LPCWSTR b);
CString operator+(LPCWSTR a, const CString& b);
CString operator+(const CString& a, wchar_t b);
CString operator+(wchar_t a, const CString& b);

bool operator==(const CString& a, const CString& b);
bool operator==(const CString& a, LPCWSTR b);
bool operator==(LPCWSTR a, const CString& b);
bool operator!=(const CString& a, const CString& b);
bool operator!=(const CString& a, LPCWSTR b);
bool operator!=(LPCWSTR a, const CString& b);
bool operator<(const CString& a, const CString& b);
bool operator<(const CString& a, LPCWSTR b);
bool operator<(LPCWSTR a, const CString& b);

// The class library's resource module (defined with the module state).
HINSTANCE AfxGetResourceHandle();
