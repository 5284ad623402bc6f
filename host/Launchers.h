// Paths of the module's folder and the program launchers.
//
// The module's folder is that of the module instance handle (ModuleValues.h), i.e. of the
// module whose resources are current, not the host's.
#pragma once

#include <windows.h>

#include "afxstr.h"

// Copies `path` into `buffer` cut at its last backslash (no trailing backslash) or after
// its last colon (a drive "C:" keeps its colon); a bare file name stays whole. Returns the
// position of that backslash or colon, or the whole length when there is neither (0 for
// ""). 0 and the buffer untouched when the path does not fit: its length must be less
// than `size`.
UINT GetPathFolder(LPCWSTR path, LPWSTR buffer, UINT size);

// The folder of `module`'s file (NULL: the process's program); TRUE when it is not empty.
BOOL GetModuleDirectory(HMODULE module, LPWSTR buffer, UINT size);

// The full path of `fileName` in the module's folder; empty when the folder is unknown or
// the path too long.
CString GetModuleFilePath(LPCWSTR fileName);

// Opens `fileName` from the module's folder with the default verb, that folder as the
// working folder and the given parameters (NULL: none). FALSE, without trying, when the
// file does not exist; otherwise whether the shell started it.
BOOL LaunchModuleFile(HWND owner, LPCWSTR fileName, LPCWSTR parameters);

// Starts a command line; with wait TRUE returns only when the process has ended. A failed
// start prints "CreateProcess failed (<error>).\n" to the standard output and returns FALSE.
BOOL RunProcess(LPWSTR commandLine, BOOL wait);

// The path registered for a program under HKEY_LOCAL_MACHINE "...\App Paths\<program>";
// empty when there is none.
CString GetAppPath(CString programName);

// Starts a program by its registered path (its folder as the working folder), else by its
// bare name; TRUE when the shell started it.
BOOL LaunchRegisteredApp(HWND owner, CString programName, LPCWSTR parameters);

// Every start through the shell: ShellExecuteW (owner, no verb, file, parameters, folder,
// SW_SHOWNORMAL), whose result it returns (a value above 32 means started).
HINSTANCE ShellStart(HWND owner, LPCWSTR file, LPCWSTR parameters, LPCWSTR folder);

// What ShellStart calls: ShellExecuteW unless replaced. A host or test that must start
// nothing puts its own function here; NULL puts ShellExecuteW back. Returns the function
// that was in place.
using ShellExecuteFunction = HINSTANCE(WINAPI*)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);
ShellExecuteFunction SetShellExecute(ShellExecuteFunction function);
