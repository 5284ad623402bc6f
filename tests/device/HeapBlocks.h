// The blocks of the C++ free store (operator new and new[]) that the test program holds
// now: the module's code is linked into it, so a record it allocates and never frees stays
// counted. The simulated components are DLLs with free stores of their own and do not
// count. Compare the figure before and after a scope that should give back all it took.
#pragma once

#include <windows.h>

LONG HeapBlocksHeld();
