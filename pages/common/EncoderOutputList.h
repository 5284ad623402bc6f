// The list of outputs that the encoder pages and dialogs show: a label, a drop-down list of
// the outputs the encoder model names for one encoder, and a status static.
#pragma once

#include <functional>

#include "afxwin.h"
#include "device/encoder/Encoder.h"

struct EncoderOutputView {
    CWnd& label;
    CComboBox& list;
    CWnd& status;
    BOOL (CEncoder::*outputName)(int index, WCHAR* name, BOOL refresh);
    DWORD encoder;  // the state bit that marks an output encoding
};

// Enables or disables the label and the list together.
void EnableEncoderOutputs(const EncoderOutputView& view, BOOL enable);

// Refills the view from the model. Without a model: disables the list and empties the
// status; FALSE. Otherwise the list and the status are emptied and every output the model
// names (each asked with refresh TRUE) is added; an output whose state has the view's
// encoder is selected, its index kept in *kept, and onEncoding(monitoring) runs for it.
// With outputs but none selected item 0 is selected and kept; with none the list is
// disabled and the status emptied. TRUE.
BOOL RefillEncoderOutputs(const EncoderOutputView& view, CEncoder* model, int* kept,
                          const std::function<void(BOOL monitoring)>& onEncoding);
