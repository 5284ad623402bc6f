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
