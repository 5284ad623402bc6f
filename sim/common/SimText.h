// Scenario text of the simulated components: one statement a line, words separated by
// blanks, '#' starting a comment, double quotes around values with blanks, and key=value
// pairs after the statement's leading words. Numbers are decimal or 0x hexadecimal, GUIDs
// in braces.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace sim {

// Values of a statement, by lower-case key, as the scenario gave them.
class Values {
public:
    bool Has(const std::wstring& key) const { return m_map.count(key) != 0; }
    std::wstring Text(const std::wstring& key, const std::wstring& fallback = L"") const;
    DWORD Dword(const std::wstring& key, DWORD fallback = 0) const;
    // A comma-separated list; empty for a missing key.
    std::vector<std::wstring> List(const std::wstring& key) const;
    void Set(const std::wstring& key, const std::wstring& value) { m_map[key] = value; }
    const std::map<std::wstring, std::wstring>& All() const { return m_map; }

private:
    std::map<std::wstring, std::wstring> m_map;
};

bool ParseDword(const std::wstring& text, DWORD* value);
bool ParseGuid(const std::wstring& text, GUID* guid);
std::string ToAnsi(const std::wstring& text);
std::wstring GuidText(REFGUID guid);
std::wstring Lower(std::wstring text);

// Floats as the simulators keep and log them: text that reads back to the same 32-bit float
// ("%.9g"), the parse of such text (false for text that is not wholly a number), and the
// float's bits ("0x3F000000").
std::wstring FloatText(float value);
bool ParseFloat(const std::wstring& text, float* value);
std::wstring FloatBits(float value);

// A key is allowed when the blank-separated list names it, or a pattern of it in which '#'
// stands for a run of digits ("mode#.name" allows "mode3.name", "in#.s1" allows "in0.s1").
bool KeyAllowed(const wchar_t* keys, const std::wstring& key);

// Splits a line into words; a double-quoted part belongs to its word without the quotes.
bool SplitWords(const std::wstring& line, std::vector<std::wstring>* words, std::wstring* error);
// The key=value words from words[first] on, keys in lower case; false (with error set) when
// there are fewer than `first` words or a word is no key=value.
bool ParseValues(const std::vector<std::wstring>& words, size_t first, Values* values, std::wstring* error);

// Runs loadLine on every line of the text; at the first line it refuses, *lastError says
// "line N: <its error>" and the result is false. Empty on success.
bool LoadLines(const std::wstring& text, const std::function<bool(const std::wstring&, std::wstring*)>& loadLine,
               std::wstring* lastError);

} // namespace sim
