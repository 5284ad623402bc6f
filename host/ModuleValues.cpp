/*
 * Keeps three file-local values without any locking; the setters just overwrite them, so storing a
 * new satellite handle neither frees nor returns the one that was there.
 */
#include "host/ModuleValues.h"

namespace {
HINSTANCE g_moduleInstance = nullptr;
LANGID g_languageInEffect = 0;
HMODULE g_satelliteModule = nullptr;
} // namespace

HINSTANCE GetModuleInstance() { return g_moduleInstance; }
void SetModuleInstance(HINSTANCE instance) { g_moduleInstance = instance; }

LANGID GetLanguageInEffect() { return g_languageInEffect; }
void SetLanguageInEffect(LANGID language) { g_languageInEffect = language; }

HMODULE GetSatelliteModule() { return g_satelliteModule; }
void SetSatelliteModule(HMODULE satellite) { g_satelliteModule = satellite; }
