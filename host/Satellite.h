// The satellite resource file that the module loads itself, and the pages built from it.
//
// On major version 5 the module always loads its satellite. On later versions the system's
// resource loader finds the satellite of the thread's UI language through the module's own
// handle; only where it does not (a loader that selects no satellite) does the module load
// the satellite itself, and then, as that loader would, the en-US one when the language's
// own is missing.
//
// A page built while a satellite serves the resources points into it: its template, and
// every description a host copied from it. Such a page holds a reference on the satellite
// for as long as it exists, so a language switch frees the old satellite only once the
// last page built from it is gone. Until then the page also handles its messages with that
// satellite as the resource module (the class library's resource scope of a window made
// from a template), and the module's sheet shows its own texts from it: a page stays in
// the language it was built in until the next PPInit. Only the host's UI thread (and the loading thread) use
// these functions.
#pragma once

#include <windows.h>

// TRUE when the module's own handle reaches the clock page's dialog template: the system's
// resource loader then redirects the module's resource lookups to a satellite.
BOOL LoaderReachesSatellite(HINSTANCE module);

// Makes the module itself the resource module, lets go of the satellite held, then loads
// the satellite of `language` ("en-US" for a language without a culture) from the module's
// folder and makes it the resource module. From version 6 on a missing satellite of the
// language gives the en-US one. FALSE when no satellite is loaded; the module itself then
// serves the resources.
BOOL InstallSatellite(LANGID language);

// Makes the module itself the resource module again and lets go of the satellite held.
void ReleaseSatellite();

// A reference on `resources` when it is the satellite the module loaded, for a page built
// from it; NULL otherwise. LetGoSatellite(NULL) does nothing.
HMODULE HoldSatellite(HINSTANCE resources);
void LetGoSatellite(HMODULE held);

// Test seam: 1 or 0 replaces the answer of LoaderReachesSatellite; -1 restores the probe.
void SetLoaderReachesSatelliteForTest(int answer);
