// QZRRX2.exe, the stand-in of the maker's playback redirection engine: one start, as
// sim/EngineSim.h describes it. It opens no window.
#include <windows.h>

#include "sim/EngineSim.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    return SimEngineRun(GetCommandLineW());
}
