/*
 * Binds an ASIO enumeration library at run time and searches it for the device with a given
 * identifier text. The search is complete once a PortProbeMatch is constructed: it passes itself
 * as the context, and the callback writes the GUID and value into it. If the library cannot be
 * used, the match keeps its initial values and GetMatch answers FALSE.
 */
#include "device/encoder/PortProbeLibrary.h"

#include <cstring>
#include <string>

namespace {

const wchar_t kLibraryName[] = L"PortProbe.dll";

template <class F>
F Export(HMODULE module, const char* name)
{
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

} // namespace

BOOL CPortProbeLibrary::Load(LPCWSTR folder)
{
    Unload();
    std::wstring path = kLibraryName;
    if (folder)
        path = std::wstring(folder) + L"\\" + kLibraryName;
    // A path longer than the system's limit is cut to it.
    if (path.size() > MAX_PATH - 1)
        path.resize(MAX_PATH - 1);
    m_module = LoadLibraryW(path.c_str());
    if (!m_module)
        return FALSE;
    m_enum = Export<decltype(&PortProbeEnum)>(m_module, "PortProbeEnum");
    m_getInfoEx = Export<decltype(&PortProbeGetInfoEx)>(m_module, "PortProbeGetInfoEx");
    return m_enum && m_getInfoEx;
}

// The function pointers point into the library, so they are cleared along with it. Clearing also
// makes a repeated call do nothing, which happens when ~PortProbeMatch unloads and then deletes
// the object.
void CPortProbeLibrary::Unload()
{
    if (m_module)
        FreeLibrary(m_module);
    m_module = nullptr;
    m_enum = nullptr;
    m_getInfoEx = nullptr;
}

DWORD CPortProbeLibrary::Enum(PORTPROBECALLBACK callback, void* context)
{
    return m_enum ? m_enum(callback, context) : 4;
}

PortProbeMatch::PortProbeMatch(LPCSTR text) : idText(text), library(new CPortProbeLibrary)
{
    library->Load(nullptr);
    // Load also answers FALSE when only PortProbeGetInfoEx is absent; the search needs just the
    // enumeration, so that is what gets tested.
    if (library->HasEnum())
        library->Enum(PortProbeMatchCallback, this);
}

PortProbeMatch::~PortProbeMatch()
{
    library->Unload();
    delete library;
}

BOOL PortProbeMatch::GetMatch(GUID* out) const
{
    if (out)
        *out = guid;
    return !IsEqualGUID(guid, GUID_NULL);
}

BOOL WINAPI PortProbeMatchCallback(DWORD, DWORD guid0, DWORD guid1, DWORD guid2, DWORD guid3, DWORD value, DWORD,
                                   LPCSTR id, void* context)
{
    auto* match = static_cast<PortProbeMatch*>(context);
    if (match && match->idText && id && lstrcmpiA(match->idText, id) == 0) {
        const DWORD parts[4] = {guid0, guid1, guid2, guid3};
        static_assert(sizeof(parts) == sizeof(GUID), "a GUID is four DWORDs");
        memcpy(&match->guid, parts, sizeof(parts));
        match->value = value;
    }
    return TRUE;
}
