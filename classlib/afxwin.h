// The class library: everything in one include.
//
// Our own small library with the class names the module's code is written against:
// application object and module state (afxapp.h), message maps (afxmsgmap.h), windows
// (afxwnd.h), dialogs and data exchange (afxdialog.h), property pages and sheets
// (afxpropsheet.h), control wrappers (afxctrls.h), GDI objects (afxgdi.h), strings
// (afxstr.h) and arrays (afxcoll.h). Only what the module uses is there.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include "afxbase.h"
#include "afxstr.h"
#include "afxcoll.h"
#include "afxmsgmap.h"
#include "afxapp.h"
#include "afxwnd.h"
#include "afxdialog.h"
#include "afxpropsheet.h"
#include "afxctrls.h"
#include "afxgdi.h"
