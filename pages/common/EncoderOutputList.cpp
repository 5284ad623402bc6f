/*
 * Fills an encoder's output list by asking the model for names at index 0, 1, 2 and so on until it
 * refuses one. The same index serves the model, the list item and *kept, so the list has to keep
 * items in the order they were added.
 */
#include "pages/common/EncoderOutputList.h"

namespace {

// Buffer of an output's display name, the terminator included.
const int kNameSize = 260;

} // namespace

void EnableEncoderOutputs(const EncoderOutputView& view, BOOL enable)
{
    view.label.EnableWindow(enable);
    view.list.EnableWindow(enable);
}

BOOL RefillEncoderOutputs(const EncoderOutputView& view, CEncoder* model, int* kept,
                          const std::function<void(BOOL monitoring)>& onEncoding)
{
    if (!model) {
        EnableEncoderOutputs(view, FALSE);
        view.status.SetWindowText(L"");
        return FALSE;
    }
    view.list.Clear();
    view.list.ResetContent();
    view.status.SetWindowText(L"");
    int count = 0;
    for (;; ++count) {
        WCHAR name[kNameSize] = L"";
        if (!(model->*view.outputName)(count, name, TRUE))
            break;
        view.list.AddString(name);
        DWORD flags = 0;
        BOOL monitoring = FALSE;
        // No break follows a match: if two outputs report the encoder, onEncoding runs for both
        // and the later one stays selected.
        if (model->GetEncoderState(count, &flags, &monitoring) && (flags & view.encoder)) {
            view.list.SetCurSel(count);
            *kept = count;
            onEncoding(monitoring);
        }
        EnableEncoderOutputs(view, TRUE);
    }
    // With three outputs and the second encoding, the selection is already 1 and stays. With none
    // encoding, item 0 is chosen without a call to onEncoding.
    if (count > 0 && view.list.GetCurSel() < 0) {
        view.list.SetCurSel(0);
        *kept = 0;
    } else if (count == 0) {
        EnableEncoderOutputs(view, FALSE);
        view.status.SetWindowText(L"");
    }
    return TRUE;
}
