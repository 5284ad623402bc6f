// Dialogs, property pages and sheets: all in the umbrella header.
#pragma once

#include "afxwin.h"
