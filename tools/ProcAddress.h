// Binds an exported function by name to a typed pointer (NULL when the module lacks it).
#pragma once

#include <windows.h>

template <class Fn> Fn ProcAddress(HMODULE module, const char* name)
{
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}
