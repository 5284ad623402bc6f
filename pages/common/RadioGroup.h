// The three-way radio groups of the decoder's dialogs: one radio for each of the values 0,
// 1 and 2 that a decoder setting or map mode takes.
#pragma once

#include "afxwin.h"

struct RadioGroup {
    UINT ids[3];  // the radios of the values 0, 1 and 2

    // The value of a radio of the group; -1 for another id.
    int ValueOf(UINT id) const;
    // Unchecks the three radios; when the read answered S_OK, checks the radio of the
    // value (that of 2 for any value above 1).
    void Show(CWnd& dialog, HRESULT read, DWORD value) const;
};
