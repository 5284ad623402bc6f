#include "device/mixer/WinmmApi.h"

namespace {

// winmm's own functions, read from the module's import table when first asked for (a
// table initialised at compile time would hold the module's import stubs instead).
WinmmApi ReadOwnFunctions()
{
    WinmmApi own;
#define WINMM_API_OWN(result, name, parameters) own.name = &::name;
    WINMM_API_FUNCTIONS(WINMM_API_OWN)
#undef WINMM_API_OWN
    return own;
}

const WinmmApi& OwnFunctions()
{
    static const WinmmApi own = ReadOwnFunctions();
    return own;
}

const WinmmApi* volatile g_replacement = nullptr;

} // namespace

const WinmmApi& Winmm()
{
    const WinmmApi* replacement = g_replacement;
    return replacement ? *replacement : OwnFunctions();
}

void SetWinmmApiForTests(const WinmmApi* api)
{
    g_replacement = api;
}

DWORD SelectorItemCount(const MIXERLINEW& destination, const MIXERCONTROLW& selector)
{
    return selector.cMultipleItems <= destination.cConnections ? selector.cMultipleItems : 0;
}

MMRESULT CMixerHandle::Open(UINT id, HWND window, DWORD flags)
{
    Close();
    HMIXER mixer = nullptr;
    DWORD callback = window ? CALLBACK_WINDOW : CALLBACK_NULL;
    MMRESULT result = Winmm().mixerOpen(&mixer, id, reinterpret_cast<DWORD_PTR>(window), 0, flags | callback);
    if (result == MMSYSERR_NOERROR)
        m_mixer = mixer;
    return result;
}

void CMixerHandle::Close()
{
    if (m_mixer) {
        Winmm().mixerClose(m_mixer);
        m_mixer = nullptr;
    }
}
