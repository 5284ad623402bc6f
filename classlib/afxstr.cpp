/*
 * Holds the string class's text in a std::wstring and builds formatting, resource loading,
 * searching and editing on it. The formatting methods pass their arguments to FormatInto, which
 * walks the format once, reads each conversion into a Conversion and appends the result through
 * AppendNumber or AppendPadded. Narrow text enters through FromAnsi, which uses the thread's ANSI
 * code page. A direct write goes through GetBuffer or GetBufferSetLength, and ReleaseBuffer
 * afterwards sets the real length. Positions and counts are mostly clamped to the text, while
 * GetAt and SetAt throw on a bad index.
 */
#include "afxstr.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <stdexcept>
#include <string>

namespace {

// Converts in two passes, one to measure and one to write. A negative length means NUL-terminated
// text; an explicit length may cover text without a terminator. Failure gives an empty string.
std::wstring FromAnsi(LPCSTR text, int length = -1)
{
    // MultiByteToWideChar treats a length of 0 as an error, so empty input is answered here.
    if (!text || length == 0 || (length < 0 && !*text)) return std::wstring();
    int needed = MultiByteToWideChar(CP_THREAD_ACP, 0, text, length, nullptr, 0);
    if (needed <= 0) return std::wstring();
    std::wstring out(static_cast<size_t>(needed), L'\0');
    MultiByteToWideChar(CP_THREAD_ACP, 0, text, length, &out[0], needed);
    // With length -1 the measured size includes the terminator: "abc" needs 4 and is cut back to
    // 3. With an explicit length no terminator was added, so nothing is removed.
    if (length < 0 && !out.empty() && out.back() == L'\0') out.pop_back();
    return out;
}

// One conversion of a format string: "%[flags][width][.precision][size]type".
struct Conversion {
    std::string flags;          // any of "-+ #0"
    // A negative width given through '*' is not stored; it becomes the '-' flag and a positive
    // width.
    int width = -1;             // -1: none
    int precision = -1;         // -1: none
    // For integers Long is read like Default, as long and int are both 32 bits on Windows; for %c,
    // %C, %s and %S it forces wide text.
    enum Size { Default, Short, Long, LongLong } size = Default;
    wchar_t type = 0;
};

// Pads `body` to the conversion's width, on the left unless the '-' flag is set.
void AppendPadded(std::wstring& out, const std::wstring& body, const Conversion& conv)
{
    // The width is a minimum: a longer body is appended whole. Padding is done with spaces even
    // when the '0' flag is set.
    size_t width = conv.width > 0 ? static_cast<size_t>(conv.width) : 0;
    bool left = conv.flags.find('-') != std::string::npos;
    if (!left && body.size() < width) out.append(width - body.size(), L' ');
    out += body;
    if (left && body.size() < width) out.append(width - body.size(), L' ');
}

// Numbers go through the narrow C library formatter, the conversion rebuilt as a narrow
// one: its numeric output is plain ASCII, and this keeps the wide printf family's varying
// idea of what %s means out of the picture.
template <typename T>
void AppendNumber(std::wstring& out, const Conversion& conv, const char* sizePrefix, char type, T value)
{
    // Flags "0", width 5 and type 'd' give "%05d", so 42 comes out as "00042". The type of value
    // must match sizePrefix and type, because snprintf reads it by the format alone.
    std::string fmt = "%" + conv.flags;
    if (conv.width >= 0) fmt += std::to_string(conv.width);
    if (conv.precision >= 0) fmt += "." + std::to_string(conv.precision);
    fmt += sizePrefix;
    fmt += type;
    // The first call measures without writing. The buffer then needs one more character for the
    // NUL, which the resize below drops again. A length of 0, as "%.0d" gives for the value 0,
    // appends nothing.
    int n = std::snprintf(nullptr, 0, fmt.c_str(), value);
    if (n <= 0) return;
    std::string buf(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(&buf[0], buf.size(), fmt.c_str(), value);
    buf.resize(static_cast<size_t>(n));
    out.append(buf.begin(), buf.end());
}

// Appends to out and leaves what is already there. Each conversion must take its argument with the
// type the caller passed, or the conversions after it would read the wrong data.
void FormatInto(std::wstring& out, LPCWSTR format, va_list args)
{
    if (!format) return;
    for (const wchar_t* p = format; *p; ++p) {
        if (*p != L'%') { out += *p; continue; }
        // Keeps the position of the '%', so that an unknown conversion can be copied out
        // unchanged.
        const wchar_t* start = p++;
        if (*p == L'%') { out += L'%'; continue; }

        Conversion conv;
        while (*p && std::wcschr(L"-+ #0", *p)) conv.flags += static_cast<char>(*p++);
        if (*p == L'*') {
            conv.width = va_arg(args, int);
            // As in C, a negative '*' width means left-aligned: -8 becomes the '-' flag with width
            // 8.
            if (conv.width < 0) { conv.flags += '-'; conv.width = -conv.width; }
            ++p;
        } else if (std::iswdigit(*p)) {
            conv.width = 0;
            while (std::iswdigit(*p)) conv.width = conv.width * 10 + (*p++ - L'0');
        }
        if (*p == L'.') {
            ++p;
            // A dot without digits means precision 0, so "%.s" prints no characters.
            conv.precision = 0;
            if (*p == L'*') {
                conv.precision = va_arg(args, int);
                // A negative '*' precision counts as none given.
                if (conv.precision < 0) conv.precision = -1;
                ++p;
            } else {
                while (std::iswdigit(*p)) conv.precision = conv.precision * 10 + (*p++ - L'0');
            }
        }
        // Besides the C prefixes, the Windows forms I64 and I32 are accepted; "hh" is handled as
        // "h".
        if (*p == L'h') { conv.size = Conversion::Short; ++p; if (*p == L'h') ++p; }
        else if (*p == L'l') { ++p; conv.size = Conversion::Long; if (*p == L'l') { conv.size = Conversion::LongLong; ++p; } }
        else if (p[0] == L'I' && p[1] == L'6' && p[2] == L'4') { conv.size = Conversion::LongLong; p += 3; }
        else if (p[0] == L'I' && p[1] == L'3' && p[2] == L'2') { conv.size = Conversion::Default; p += 3; }
        else if (*p == L'z' || *p == L'j' || *p == L't') { ++p; }
        // p stays on the type character and the loop's own ++p steps past it. If the format has
        // ended, type is 0 and the default case handles it.
        conv.type = *p;

        switch (conv.type) {
        case L'd': case L'i':
            // A short arrives promoted to int, so it is fetched as int and then narrowed: 70000
            // under %hd prints 4464.
            if (conv.size == Conversion::LongLong)
                AppendNumber(out, conv, "ll", 'd', va_arg(args, long long));
            else if (conv.size == Conversion::Short)
                AppendNumber(out, conv, "", 'd', static_cast<int>(static_cast<short>(va_arg(args, int))));
            else
                AppendNumber(out, conv, "", 'd', va_arg(args, int));
            break;
        case L'u': case L'x': case L'X': case L'o': {
            char t = static_cast<char>(conv.type);
            // The same choice for unsigned values: -1 passed under %hu prints 65535.
            if (conv.size == Conversion::LongLong)
                AppendNumber(out, conv, "ll", t, va_arg(args, unsigned long long));
            else if (conv.size == Conversion::Short)
                AppendNumber(out, conv, "", t, static_cast<unsigned>(static_cast<unsigned short>(va_arg(args, unsigned))));
            else
                AppendNumber(out, conv, "", t, va_arg(args, unsigned));
            break;
        }
        case L'e': case L'E': case L'f': case L'F': case L'g': case L'G': case L'a': case L'A':
            // A float argument arrives as a double, so one fetch serves these types and the size
            // prefix is ignored.
            AppendNumber(out, conv, "", static_cast<char>(conv.type), va_arg(args, double));
            break;
        case L'p': {
            // The digits are made without flags or width, and the precision supplies the leading
            // zeros. The caller's width is applied afterwards: on 32-bit Windows "%12p" with
            // 0x1234 gives four spaces and "00001234".
            Conversion hex = conv;
            hex.flags.clear();
            hex.width = -1;
            hex.precision = 2 * static_cast<int>(sizeof(void*));
            std::wstring digits;
            AppendNumber(digits, hex, "", 'X', static_cast<unsigned>(reinterpret_cast<UINT_PTR>(va_arg(args, void*))));
            AppendPadded(out, digits, conv);
            break;
        }
        case L'c': case L'C': {
            // %c takes a wide character, %hc and %C a narrow one; an 'l' makes either wide.
            bool wide = (conv.type == L'c') == (conv.size != Conversion::Short);
            if (conv.size == Conversion::Long) wide = true;
            int value = va_arg(args, int);
            std::wstring body;
            if (wide) {
                body.assign(1, static_cast<wchar_t>(value));
            } else {
                char ch = static_cast<char>(value);
                // The explicit length of 1 is needed because ch has no terminator after it.
                body = FromAnsi(&ch, 1);
            }
            AppendPadded(out, body, conv);
            break;
        }
        case L's': case L'S': {
            // Same rule as for characters: %s is wide, %hs and %S are narrow, %ls and %lS are
            // wide. The choice also fixes the pointer type fetched from args.
            bool wide = (conv.type == L's') == (conv.size != Conversion::Short);
            if (conv.size == Conversion::Long) wide = true;
            std::wstring body;
            if (wide) {
                LPCWSTR s = va_arg(args, LPCWSTR);
                body = s ? s : L"(null)";
            } else {
                LPCSTR s = va_arg(args, LPCSTR);
                body = s ? FromAnsi(s) : std::wstring(L"(null)");
            }
            // The cut comes after conversion, so precision counts wide characters, not bytes, and
            // the argument must be NUL-terminated even when a precision is given. "%5.2s" with
            // "hello" gives three spaces and "he".
            if (conv.precision >= 0 && body.size() > static_cast<size_t>(conv.precision))
                body.resize(static_cast<size_t>(conv.precision));
            AppendPadded(out, body, conv);
            break;
        }
        // The argument is still taken from the list, so later conversions get their own.
        case L'n':
            // Writing through an argument pointer is never wanted from a format string.
            (void)va_arg(args, void*);
            break;
        default:
            // Unknown or truncated conversion: keep its text as it stands.
            out.append(start, *p ? p + 1 : p);
            // p is on the terminator here; going round the loop would step past it. A format
            // ending in a lone '%', such as "100%", keeps that '%'.
            if (!*p) return;
            break;
        }
    }
}

// wcschr also finds the terminator of chars, so a NUL character has to be ruled out separately.
bool IsIn(wchar_t ch, LPCWSTR chars) { return chars && std::wcschr(chars, ch) != nullptr && ch != 0; }

} // namespace

// A pointer value that fits in 16 bits, as MAKEINTRESOURCE makes, is taken as a string id and
// loaded; a failed load leaves the string empty.
CString::CString(LPCWSTR text)
{
    if (text && IS_INTRESOURCE(text))
        LoadString(static_cast<UINT>(reinterpret_cast<UINT_PTR>(text)));
    else if (text)
        m_str = text;
}

// The text needs no terminator and may contain NULs, but length characters must be readable. No
// string id is recognised here.
CString::CString(LPCWSTR text, int length)
{
    if (text && length > 0) m_str.assign(text, static_cast<size_t>(length));
}

CString::CString(LPCSTR ansiText) : m_str(FromAnsi(ansiText)) {}

CString::CString(wchar_t ch, int repeat)
{
    if (repeat > 0) m_str.assign(static_cast<size_t>(repeat), ch);
}

// Accepts a string id as the constructor does. NULL, or an id that cannot be loaded, empties the
// string.
CString& CString::operator=(LPCWSTR text)
{
    if (text && IS_INTRESOURCE(text))
        LoadString(static_cast<UINT>(reinterpret_cast<UINT_PTR>(text)));
    else if (text)
        m_str = text;   // std::wstring::operator= copes with text inside m_str
    else
        m_str.clear();
    return *this;
}

CString& CString::operator=(LPCSTR ansiText) { m_str = FromAnsi(ansiText); return *this; }

CString& CString::operator=(wchar_t ch) { m_str.assign(1, ch); return *this; }

// Takes text only: a string id is not recognised here, unlike in assignment. NULL appends nothing.
CString& CString::operator+=(LPCWSTR text)
{
    if (text) m_str += text;
    return *this;
}

// Grows the text but does not shrink it. Until ReleaseBuffer, GetLength reports the enlarged size:
// "abc" with GetBuffer(10) has length 10, the added part filled with NULs. The pointer is good
// until the string is next changed.
LPWSTR CString::GetBuffer(int minLength)
{
    if (minLength > GetLength()) m_str.resize(static_cast<size_t>(minLength));
    return &m_str[0];
}

// Unlike GetBuffer, this also shortens the text; a negative length counts as 0.
LPWSTR CString::GetBufferSetLength(int length)
{
    m_str.resize(length > 0 ? static_cast<size_t>(length) : 0);
    return &m_str[0];
}

// A negative newLength cuts the text at its first NUL. A length beyond the buffer is ignored and
// the text stays as it is.
void CString::ReleaseBuffer(int newLength)
{
    if (newLength < 0) {
        // Bounded by the buffer: a caller that filled it to the end without a NUL still
        // gets exactly the buffer's text.
        m_str.resize(wcsnlen(m_str.c_str(), m_str.size()));
    } else if (static_cast<size_t>(newLength) <= m_str.size()) {
        m_str.resize(static_cast<size_t>(newLength));
    }
}

BOOL CString::LoadString(UINT id)
{
    return LoadString(AfxGetResourceHandle(), id);
}

BOOL CString::LoadString(HINSTANCE module, UINT id)
{
    // With a buffer size of 0, LoadStringW hands back a read-only pointer into the
    // resource and the length of the text; the text there is not NUL-terminated.
    LPCWSTR resource = nullptr;
    int length = module ? ::LoadStringW(module, id, reinterpret_cast<LPWSTR>(&resource), 0) : 0;
    // A NULL module, a missing id and an empty resource string end alike: the text is cleared and
    // FALSE returned.
    if (length <= 0 || !resource) {
        m_str.clear();
        return FALSE;
    }
    m_str.assign(resource, static_cast<size_t>(length));
    return TRUE;
}

void CString::Format(LPCWSTR format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

// If the id cannot be loaded the format is empty, and so is the result.
void CString::Format(UINT formatId, ...)
{
    CString format;
    format.LoadString(formatId);
    va_list args;
    va_start(args, formatId);
    FormatV(format, args);
    va_end(args);
}

void CString::FormatV(LPCWSTR format, va_list args)
{
    // The result is built apart and swapped in last, so the format and the arguments may point
    // into this string's own text.
    std::wstring out;
    va_list copy;
    // Working on a copy leaves the caller's args where it was.
    va_copy(copy, args);
    FormatInto(out, format, copy);
    va_end(copy);
    m_str.swap(out);
}

void CString::AppendFormat(LPCWSTR format, ...)
{
    va_list args;
    va_start(args, format);
    // FormatInto only appends, so the present text stays in front.
    FormatInto(m_str, format, args);
    va_end(args);
}

// NULL compares as an empty string. The comparison ends at the first NUL, so text after an
// embedded one does not count.
int CString::Compare(LPCWSTR text) const
{
    return std::wcscmp(m_str.c_str(), text ? text : L"");
}

int CString::CompareNoCase(LPCWSTR text) const
{
    return _wcsicmp(m_str.c_str(), text ? text : L"");
}

CString& CString::MakeUpper()
{
    if (!m_str.empty()) CharUpperBuffW(&m_str[0], static_cast<DWORD>(m_str.size()));
    return *this;
}

CString& CString::MakeLower()
{
    if (!m_str.empty()) CharLowerBuffW(&m_str[0], static_cast<DWORD>(m_str.size()));
    return *this;
}

CString& CString::MakeReverse()
{
    std::reverse(m_str.begin(), m_str.end());
    return *this;
}

int CString::Find(wchar_t ch, int start) const
{
    if (start < 0) start = 0;
    // Here a start equal to the length finds nothing, while the substring search allows it.
    if (start >= GetLength()) return -1;
    size_t pos = m_str.find(ch, static_cast<size_t>(start));
    return pos == std::wstring::npos ? -1 : static_cast<int>(pos);
}

int CString::Find(LPCWSTR sub, int start) const
{
    if (!sub) return -1;
    if (start < 0) start = 0;
    // A start equal to the length is allowed because an empty sub matches there: in "abc",
    // Find(L"", 3) returns 3.
    if (start > GetLength()) return -1;
    size_t pos = m_str.find(sub, static_cast<size_t>(start));
    return pos == std::wstring::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(wchar_t ch) const
{
    size_t pos = m_str.rfind(ch);
    return pos == std::wstring::npos ? -1 : static_cast<int>(pos);
}

int CString::FindOneOf(LPCWSTR chars) const
{
    if (!chars || !*chars) return -1;
    size_t pos = m_str.find_first_of(chars);
    return pos == std::wstring::npos ? -1 : static_cast<int>(pos);
}

CString CString::Mid(int start) const
{
    // The count may be too large; the two-argument form cuts it to what is left.
    return Mid(start, GetLength());
}

CString CString::Mid(int start, int count) const
{
    if (start < 0) start = 0;
    if (count < 0) count = 0;
    if (start >= GetLength()) return CString();
    // start is below the length by now, so the difference is positive: "hello" with Mid(3, 10) has
    // 2 characters left and gives "lo".
    count = std::min(count, GetLength() - start);
    return CString(m_str.substr(static_cast<size_t>(start), static_cast<size_t>(count)));
}

CString CString::Left(int count) const
{
    return Mid(0, count);
}

CString CString::Right(int count) const
{
    if (count < 0) count = 0;
    // Clamping first keeps the start from going negative: for "hello", Right(2) becomes Mid(3, 2)
    // and Right(9) becomes Mid(0, 5).
    count = std::min(count, GetLength());
    return Mid(GetLength() - count, count);
}

wchar_t CString::GetAt(int index) const
{
    // The position just past the last character is rejected too.
    if (index < 0 || index >= GetLength()) throw std::out_of_range("CString::GetAt");
    return m_str[static_cast<size_t>(index)];
}

void CString::SetAt(int index, wchar_t ch)
{
    if (index < 0 || index >= GetLength()) throw std::out_of_range("CString::SetAt");
    m_str[static_cast<size_t>(index)] = ch;
}

// Trimming the right end first leaves fewer characters to move when the left end is erased.
CString& CString::Trim() { return TrimRight().TrimLeft(); }

CString& CString::Trim(wchar_t ch)
{
    wchar_t chars[2] = {ch, 0};
    return Trim(chars);
}

CString& CString::Trim(LPCWSTR chars) { return TrimRight(chars).TrimLeft(chars); }

CString& CString::TrimLeft()
{
    size_t i = 0;
    while (i < m_str.size() && std::iswspace(m_str[i])) ++i;
    m_str.erase(0, i);
    return *this;
}

// A NULL set matches no character, so nothing is trimmed.
CString& CString::TrimLeft(LPCWSTR chars)
{
    size_t i = 0;
    while (i < m_str.size() && IsIn(m_str[i], chars)) ++i;
    m_str.erase(0, i);
    return *this;
}

CString& CString::TrimRight()
{
    size_t n = m_str.size();
    while (n > 0 && std::iswspace(m_str[n - 1])) --n;
    m_str.resize(n);
    return *this;
}

CString& CString::TrimRight(LPCWSTR chars)
{
    size_t n = m_str.size();
    while (n > 0 && IsIn(m_str[n - 1], chars)) --n;
    m_str.resize(n);
    return *this;
}

int CString::Replace(LPCWSTR oldText, LPCWSTR newText)
{
    if (!oldText || !*oldText) return 0;
    // Both texts are copied first, so they may point into m_str, which changes in the loop.
    std::wstring from(oldText), to(newText ? newText : L"");
    int count = 0;
    // The search resumes behind the inserted text, so a replacement is not replaced again: "aaa"
    // with "a" changed to "aa" gives six characters and a count of 3.
    for (size_t pos = m_str.find(from); pos != std::wstring::npos; pos = m_str.find(from, pos + to.size())) {
        m_str.replace(pos, from.size(), to);
        ++count;
    }
    return count;
}

int CString::Replace(wchar_t oldCh, wchar_t newCh)
{
    int count = 0;
    for (wchar_t& c : m_str)
        if (c == oldCh) { c = newCh; ++count; }
    return count;
}

int CString::Remove(wchar_t ch)
{
    size_t before = m_str.size();
    // std::remove moves the kept characters forward in order, and erase drops the leftover tail.
    m_str.erase(std::remove(m_str.begin(), m_str.end(), ch), m_str.end());
    return static_cast<int>(before - m_str.size());
}

int CString::Insert(int index, LPCWSTR text)
{
    // An index before the start inserts at 0 and one past the end appends. The new length is
    // returned, also when text is NULL and nothing is inserted.
    index = std::max(0, std::min(index, GetLength()));
    if (text) m_str.insert(static_cast<size_t>(index), text);
    return GetLength();
}

int CString::Insert(int index, wchar_t ch)
{
    index = std::max(0, std::min(index, GetLength()));
    m_str.insert(static_cast<size_t>(index), 1, ch);
    return GetLength();
}

int CString::Delete(int index, int count)
{
    // A negative index becomes 0 without reducing count, so Delete(-2, 3) removes the first three
    // characters. A count past the end removes up to the end.
    if (index < 0) index = 0;
    if (count > 0 && index < GetLength())
        m_str.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    return GetLength();
}

CString operator+(const CString& a, const CString& b) { CString r(a); r += b; return r; }
CString operator+(const CString& a, LPCWSTR b) { CString r(a); r += b; return r; }
// The left operand goes through the constructor, so a string id is loaded here.
CString operator+(LPCWSTR a, const CString& b) { CString r(a); r += b; return r; }
CString operator+(const CString& a, wchar_t b) { CString r(a); r += b; return r; }
CString operator+(wchar_t a, const CString& b) { CString r(a, 1); r += b; return r; }

bool operator==(const CString& a, const CString& b) { return a.str() == b.str(); }
// Goes through Compare, so NULL equals an empty string.
bool operator==(const CString& a, LPCWSTR b) { return a.Compare(b) == 0; }
bool operator==(LPCWSTR a, const CString& b) { return b.Compare(a) == 0; }
bool operator!=(const CString& a, const CString& b) { return !(a == b); }
bool operator!=(const CString& a, LPCWSTR b) { return !(a == b); }
bool operator!=(LPCWSTR a, const CString& b) { return !(a == b); }
bool operator<(const CString& a, const CString& b) { return a.str() < b.str(); }
bool operator<(const CString& a, LPCWSTR b) { return a.Compare(b) < 0; }
// The operands are swapped for Compare, so the sign is turned round: a < b holds when b compares
// greater than a.
bool operator<(LPCWSTR a, const CString& b) { return b.Compare(a) > 0; }
