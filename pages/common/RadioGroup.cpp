/*
 * Maps between three radio buttons and the values 0 to 2 by position in ids, so the array's order
 * is the mapping.
 */
#include "pages/common/RadioGroup.h"

int RadioGroup::ValueOf(UINT id) const
{
    for (int value = 0; value < 3; ++value)
        if (ids[value] == id)
            return value;
    return -1;
}

void RadioGroup::Show(CWnd& dialog, HRESULT read, DWORD value) const
{
    for (UINT id : ids)
        dialog.CheckDlgButton(int(id), BST_UNCHECKED);
    // Other success codes, such as S_FALSE, also leave the group unchecked.
    if (read == S_OK)
        dialog.CheckDlgButton(int(ids[value < 2 ? value : 2]), BST_CHECKED);
}
