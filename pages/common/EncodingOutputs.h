// Where real-time encoding runs, for the encoder pages and dialogs, and switching it off
// there.
//
// In device mode an output on which no encoder runs reports no state at all, and the output
// a page names may not be the one that encodes (the output dialogs move the encoding to any
// output, and other programs switch it too). So every walk here asks every output the model
// lists, the larger of its two encoders' counts, and never stops at an output without a
// state.
#pragma once

#include <windows.h>

#include <vector>

class CEncoder;

// The encoders (16, 32) that run on each output, by index; 0 where none runs or the model
// reports no state.
std::vector<DWORD> EncoderStates(CEncoder& model);

// The encoders that run on any output.
DWORD RunningEncoders(CEncoder& model);

// The outputs on which one of encoders runs, in order.
std::vector<int> EncodingOutputs(CEncoder& model, DWORD encoders);

// Switches encoder (16 or 32) on: on the output chosen (a signed index; output 0 when the
// model lists no output of that encoder); with none chosen, on the first output, in order,
// that takes it, and *trial is set. The result of the switch on the output chosen, which
// the pages show; for a trial ENCODER_SWITCHED when an output took it, else
// ENCODER_SWITCH_FAILED, which they do not.
DWORD SwitchEncodingOn(CEncoder& model, int chosen, DWORD encoder, HWND window, bool* trial);

// Switches off every output on which one of encoders (16, 32 or both) runs, each once (the
// model puts the settings saved back at the first; the others find nothing left to put
// back); when none runs one, switches off fallback as the page asked. 0 when every
// switch-off worked, else the first failure's result (CEncoder::SetEncoder's codes).
DWORD SwitchEncodingOff(CEncoder& model, int fallback, DWORD encoders, HWND window);
