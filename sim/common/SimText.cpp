/*
 * Turns scenario text into words and key=value pairs, and converts values between text and
 * numbers, GUIDs, floats and ANSI. LoadLines hands each line to the caller's callback, which can
 * split it with SplitWords and pass the words to ParseValues. Values keeps everything as text and
 * converts only when a value is read, so a malformed number shows up as the caller's fallback and
 * not as a parse error. ParseValues stores keys in lower case, and lookups must use that spelling.
 */
#include "sim/common/SimText.h"

#include <objbase.h>

#include <cstring>
#include <cwchar>
#include <cwctype>

namespace sim {

std::wstring Values::Text(const std::wstring& key, const std::wstring& fallback) const
{
    auto it = m_map.find(key);
    return it == m_map.end() ? fallback : it->second;
}

DWORD Values::Dword(const std::wstring& key, DWORD fallback) const
{
    DWORD value;
    auto it = m_map.find(key);
    // The order matters: value has no initial content and is read only after ParseDword has filled
    // it.
    return it != m_map.end() && ParseDword(it->second, &value) ? value : fallback;
}

std::vector<std::wstring> Values::List(const std::wstring& key) const
{
    std::vector<std::wstring> items;
    std::wstring text = Text(key);
    size_t start = 0;
    while (start < text.size()) {
        // Empty items between commas are kept, but a trailing comma adds none: "a,,b" gives "a",
        // "" and "b", while "a," gives just "a".
        size_t comma = text.find(L',', start);
        if (comma == std::wstring::npos)
            comma = text.size();
        items.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return items;
}

bool ParseDword(const std::wstring& text, DWORD* value)
{
    if (text.empty())
        return false;
    wchar_t* end = nullptr;
    // Base 0 lets the prefix choose the radix: "10" gives 10, "0x10" gives 16 and "010" gives 8.
    unsigned long v = wcstoul(text.c_str(), &end, 0);
    if (!end || *end != L'\0')
        return false;
    *value = static_cast<DWORD>(v);
    return true;
}

bool ParseGuid(const std::wstring& text, GUID* guid)
{
    return SUCCEEDED(IIDFromString(text.c_str(), guid));
}

std::string ToAnsi(const std::wstring& text)
{
    if (text.empty())
        return std::string();
    // The first call only measures. The explicit length leaves the terminator out of the count, so
    // out gets no extra NUL.
    int size = WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                   nullptr, nullptr);
    std::string out(static_cast<size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), &out[0], size,
                            nullptr, nullptr);
    return out;
}

std::wstring GuidText(REFGUID guid)
{
    wchar_t text[40] = L"";
    StringFromGUID2(guid, text, 40);
    return text;
}

std::wstring Lower(std::wstring text)
{
    for (auto& c : text)
        c = static_cast<wchar_t>(towlower(c));
    return text;
}

std::wstring FloatText(float value)
{
    wchar_t text[32];
    swprintf(text, 32, L"%.9g", static_cast<double>(value));
    return text;
}

bool ParseFloat(const std::wstring& text, float* value)
{
    wchar_t* end = nullptr;
    float parsed = wcstof(text.c_str(), &end);
    if (text.empty() || !end || *end)
        return false;
    *value = parsed;
    return true;
}

std::wstring FloatBits(float value)
{
    DWORD bits;
    memcpy(&bits, &value, sizeof(bits));
    wchar_t text[16];
    swprintf(text, 16, L"0x%08lX", bits);
    return text;
}

namespace {

// Whether key fits pattern, where each '#' of the pattern stands for a run of digits.
bool KeyFits(const std::wstring& pattern, const std::wstring& key)
{
    size_t k = 0;
    // For "in#.s1" and the key "in10.s1", k goes from 0 to 2 over "in", to 4 over the digits and
    // to 7 at the end, which is the key's size.
    for (wchar_t p : pattern) {
        if (p == L'#') {
            size_t start = k;
            while (k < key.size() && iswdigit(key[k]))
                ++k;
            if (k == start)
                return false;
        } else if (k == key.size() || key[k++] != p) {
            return false;
        }
    }
    // Characters left over mean no fit: "mode#" refuses "mode3x".
    return k == key.size();
}

} // namespace

bool KeyAllowed(const wchar_t* keys, const std::wstring& key)
{
    const wchar_t* p = keys;
    while (*p) {
        while (*p == L' ')
            ++p;
        const wchar_t* end = p;
        while (*end && *end != L' ')
            ++end;
        // Trailing blanks leave an empty pattern here; without the first test it would allow an
        // empty key.
        if (end != p && KeyFits(std::wstring(p, end), key))
            return true;
        p = end;
    }
    return false;
}

bool SplitWords(const std::wstring& line, std::vector<std::wstring>* words, std::wstring* error)
{
    std::wstring word;
    bool inWord = false, quoted = false;
    for (wchar_t c : line) {
        if (quoted) {
            if (c == L'"')
                quoted = false;
            else
                word += c;
        } else if (c == L'"') {
            // Setting inWord as well makes "" a word of its own, though it adds no characters.
            quoted = inWord = true;
        } else if (c == L'#') {
            // An unquoted '#' ends the line even inside a word: ab#c gives "ab", which is pushed
            // after the loop.
            break;
        } else if (iswspace(c)) {
            if (inWord)
                words->push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted) {
        *error = L"unterminated quote";
        return false;
    }
    if (inWord)
        words->push_back(word);
    return true;
}

bool ParseValues(const std::vector<std::wstring>& words, size_t first, Values* values, std::wstring* error)
{
    // Exactly `first` words is fine and simply yields no pairs.
    if (words.size() < first) {
        *error = L"'" + Lower(words.empty() ? std::wstring() : words[0]) + L"' needs more words";
        return false;
    }
    for (size_t i = first; i < words.size(); ++i) {
        // The first '=' divides the word, so "a=b=c" gives key "a" and value "b=c", and "a=" gives
        // an empty value. A repeated key keeps its last value.
        size_t eq = words[i].find(L'=');
        if (eq == std::wstring::npos || eq == 0) {
            *error = L"expected key=value, found '" + words[i] + L"'";
            return false;
        }
        values->Set(Lower(words[i].substr(0, eq)), words[i].substr(eq + 1));
    }
    return true;
}

bool LoadLines(const std::wstring& text, const std::function<bool(const std::wstring&, std::wstring*)>& loadLine,
               std::wstring* lastError)
{
    size_t start = 0;
    int number = 0;
    // With <= the callback also gets the empty line after a final newline, and one empty line for
    // empty text. For "a\n" start runs 0, 2, 3 and the loop ends at 3.
    while (start <= text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos)
            end = text.size();
        std::wstring line = text.substr(start, end - start);
        ++number;
        std::wstring error;
        if (!loadLine(line, &error)) {
            *lastError = L"line " + std::to_wstring(number) + L": " + error;
            return false;
        }
        start = end + 1;
    }
    lastError->clear();
    return true;
}

} // namespace sim
