// Module-wide values of the page host.
//
// Start-up (CQuennetApp::InitInstance), PPSetLanguage and ExitInstance set them; the
// language code, the launchers and the exports read them. All are touched only on the
// thread that loads the module and on the host's UI thread, never concurrently.
#pragma once

#include <windows.h>

// The module's own instance handle (NULL until start-up has run). The launchers find the
// module's folder through it.
HINSTANCE GetModuleInstance();
void SetModuleInstance(HINSTANCE instance);

// The language whose resources the module uses (0 until start-up has run).
LANGID GetLanguageInEffect();
void SetLanguageInEffect(LANGID language);

// The satellite resource file the module loaded itself: always on operating-system major
// version 5, on later versions only where the system's resource loader selects none (see
// Satellite.h); NULL when none is loaded.
HMODULE GetSatelliteModule();
void SetSatelliteModule(HMODULE satellite);
