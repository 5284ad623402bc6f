// The module's eleven cultures: the language of each and the folder of its satellite.
#pragma once

#include <windows.h>

struct CultureRow { LANGID language; const wchar_t* culture; };
inline const CultureRow kModuleCultures[] = {
    {1028, L"zh-TW"}, {1031, L"de-DE"}, {1033, L"en-US"}, {1036, L"fr-FR"}, {1040, L"it-IT"},
    {1041, L"ja-JP"}, {1042, L"ko-KR"}, {1043, L"nl-NL"}, {1046, L"pt-BR"}, {2052, L"zh-CN"},
    {3082, L"es-ES"},
};
