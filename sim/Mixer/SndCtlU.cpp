// sndctlu.dll: the simulated mixer library. Each entry point hands its arguments to
// MoxelSvc.dll's mixer model (sim/MixerSim.h) and returns what the model answers; this
// module keeps no state. Its start-up refuses to load while the model says so.
#include <windows.h>

#include "device/mixer/MixerLibraryDefs.h"
#include "sim/MixerSim.h"

static_assert(sizeof(void*) == sizeof(DWORD), "pointers travel as 32-bit arguments");

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void*)
{
    if (reason == DLL_PROCESS_ATTACH) {
        if (!SimMixerLoadable())
            return FALSE;
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

// The handle (or "Initialize"'s pointer) a0, then the entry point's own arguments.
#define SNDCTLU_PARAMS_0 DWORD a0
#define SNDCTLU_PARAMS_1 SNDCTLU_PARAMS_0, DWORD a1
#define SNDCTLU_PARAMS_2 SNDCTLU_PARAMS_1, DWORD a2
#define SNDCTLU_PARAMS_3 SNDCTLU_PARAMS_2, DWORD a3
#define SNDCTLU_PARAMS_4 SNDCTLU_PARAMS_3, DWORD a4
#define SNDCTLU_PARAMS_5 SNDCTLU_PARAMS_4, DWORD a5
#define SNDCTLU_ARGS_0 a0
#define SNDCTLU_ARGS_1 SNDCTLU_ARGS_0, a1
#define SNDCTLU_ARGS_2 SNDCTLU_ARGS_1, a2
#define SNDCTLU_ARGS_3 SNDCTLU_ARGS_2, a3
#define SNDCTLU_ARGS_4 SNDCTLU_ARGS_3, a4
#define SNDCTLU_ARGS_5 SNDCTLU_ARGS_4, a5

#define SNDCTLU_EXPORT(number, name, arguments)                 \
    extern "C" DWORD WINAPI name(SNDCTLU_PARAMS_##arguments)    \
    {                                                           \
        const DWORD args[] = {SNDCTLU_ARGS_##arguments};        \
        return SimMixerCall(number, args);                      \
    }

SNDCTLU_ENTRY_POINTS(SNDCTLU_EXPORT)
