// The arrays are templates in afxcoll.h; this unit checks that the header stands alone
// and holds the three instantiations the module uses.
#include "afxcoll.h"

template class CArrayOf<void*>;
template class CArrayOf<DWORD>;
template class CArrayOf<CString>;
