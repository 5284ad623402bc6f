// Common-control wrappers: all in the umbrella header.
#pragma once

#include "afxwin.h"
