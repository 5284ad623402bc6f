// Screenshots of the demo programs: what a user sees of a window, saved as a PNG file.
#pragma once

#include <windows.h>

#include <string>

// Saves the screen's pixels under the window's rectangle, caption and frame included, whoever
// drew them (Wine itself for an unmanaged window, as under Xvfb, or the window manager), as a
// PNG file. False when the window has no size or the file cannot be written.
bool CaptureWindow(HWND wnd, const std::wstring& path);
