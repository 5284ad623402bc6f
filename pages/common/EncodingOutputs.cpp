#include "pages/common/EncodingOutputs.h"

#include <algorithm>

#include "device/encoder/Encoder.h"

std::vector<DWORD> EncoderStates(CEncoder& model)
{
    // Output 0 is asked before the count: in monitoring mode that first question gathers the
    // outputs that the count then gives.
    DWORD first = 0;
    model.GetEncoderState(0, &first, nullptr);
    int count = int(std::max(model.GetDDLOutputCount(), model.GetDTSOutputCount()));
    std::vector<DWORD> states;
    for (int i = 0; i < count; ++i) {
        DWORD flags = first;
        if (i > 0)
            model.GetEncoderState(i, &flags, nullptr);  // 0 when the model tells no state
        states.push_back(flags & ENCODER_BOTH);
    }
    return states;
}

DWORD RunningEncoders(CEncoder& model)
{
    DWORD running = 0;
    for (DWORD flags : EncoderStates(model))
        running |= flags;
    return running;
}

std::vector<int> EncodingOutputs(CEncoder& model, DWORD encoders)
{
    std::vector<DWORD> states = EncoderStates(model);
    std::vector<int> outputs;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i] & encoders)
            outputs.push_back(int(i));
    return outputs;
}

DWORD SwitchEncodingOn(CEncoder& model, int chosen, DWORD encoder, HWND window, bool* trial)
{
    DWORD (CEncoder::*count)() = encoder == ENCODER_DDL ? &CEncoder::GetDDLOutputCount : &CEncoder::GetDTSOutputCount;
    *trial = chosen < 0 && (model.*count)() > 0;
    if (!*trial)
        return model.SetEncoder((model.*count)() == 0 ? 0 : chosen, encoder, window);
    // The count is read again before each try: in monitoring mode a try may gather the
    // outputs anew.
    for (int i = 0; i < int((model.*count)()); ++i)
        if (model.SetEncoder(i, encoder, window) == ENCODER_SWITCHED)
            return ENCODER_SWITCHED;
    return ENCODER_SWITCH_FAILED;
}

DWORD SwitchEncodingOff(CEncoder& model, int fallback, DWORD encoders, HWND window)
{
    std::vector<int> outputs = EncodingOutputs(model, encoders);
    if (outputs.empty())
        return model.SetEncoder(fallback, 0, window);
    DWORD result = ENCODER_SWITCHED;
    for (int output : outputs) {
        DWORD switched = model.SetEncoder(output, 0, window);
        if (result == ENCODER_SWITCHED)
            result = switched;
    }
    return result;
}
