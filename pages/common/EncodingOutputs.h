// Switching real-time encoding off from an encoder page, wherever it runs.
//
// A page switches one output, or "no output" (-1), off. The encoder model takes -1 only in
// monitoring mode, and the output a page names may not be the one that encodes: the output
// dialogs move the encoding to any output. So the outputs that report one of the page's
// encoders are switched off, each once (a second switch-off would restore settings that
// are no longer saved).
#pragma once

#include <windows.h>

class CEncoder;

// Switches off every output whose state reports one of encoders (16, 32 or both); when no
// output reports one, switches off fallback as the page asked. 0 when every switch-off
// worked, else the first failure's result (CEncoder::SetEncoder's codes).
DWORD SwitchEncodingOff(CEncoder& model, int fallback, DWORD encoders, HWND window);
