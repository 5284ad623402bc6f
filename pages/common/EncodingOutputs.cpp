#include "pages/common/EncoderSwitchOff.h"

#include <algorithm>

#include "device/encoder/Encoder.h"

DWORD SwitchEncodingOff(CEncoder& model, int fallback, DWORD encoders, HWND window)
{
    // An output that does not encode may report no state at all (device mode), so every
    // listed output is asked, not only those up to the first without a state.
    int count = int(std::max(model.GetDDLOutputCount(), model.GetDTSOutputCount()));
    bool any = false;
    DWORD result = ENCODER_SWITCHED;
    for (int i = 0; i < count; ++i) {
        DWORD flags = 0;
        if (!model.GetEncoderState(i, &flags, nullptr) || !(flags & encoders))
            continue;
        any = true;
        DWORD switched = model.SetEncoder(i, 0, window);
        if (result == ENCODER_SWITCHED)
            result = switched;
    }
    return any ? result : model.SetEncoder(fallback, 0, window);
}
