/*
 * Finds programs beside the module or through the App Paths registry key and starts them. Shell
 * starts pass through one replaceable function pointer and use the program's folder as working
 * directory when it is known; RunProcess goes to CreateProcessW instead. The path helpers report
 * failure as 0, FALSE or an empty string, which the launchers test before starting anything.
 */
#include "host/Launchers.h"

#include <shellapi.h>
#include <shlwapi.h>

#include <cstdio>
#include <cwchar>

#include "host/ModuleValues.h"
#include "host/RegApi.h"

namespace {

const UINT kPathChars = MAX_PATH;   // 260
const wchar_t kAppPathsKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";

// ShellExecuteW reports success as a value above 32.
BOOL ShellStarted(HINSTANCE result)
{
    return reinterpret_cast<INT_PTR>(result) > 32;
}

ShellExecuteFunction g_shellExecute = ShellExecuteW;

} // namespace

HINSTANCE ShellStart(HWND owner, LPCWSTR file, LPCWSTR parameters, LPCWSTR folder)
{
    // A NULL verb makes the shell use the default action for the file.
    return g_shellExecute(owner, nullptr, file, parameters, folder, SW_SHOWNORMAL);
}

ShellExecuteFunction SetShellExecute(ShellExecuteFunction function)
{
    // The old function is returned so that the caller can put it back later; NULL restores
    // ShellExecuteW.
    ShellExecuteFunction previous = g_shellExecute;
    g_shellExecute = function ? function : ShellExecuteW;
    return previous;
}

UINT GetPathFolder(LPCWSTR path, LPWSTR buffer, UINT size)
{
    if (!path || !buffer) return 0;
    size_t length = wcslen(path);
    // Equal is too long as well, since the NUL needs a place: 259 characters fit a buffer of 260.
    if (length >= size) return 0;
    wmemcpy(buffer, path, length + 1);

    const wchar_t* last = nullptr;
    for (const wchar_t* p = buffer; *p; ++p)
        if (*p == L'\\' || *p == L':') last = p;
    // Without a separator the buffer keeps the whole text.
    if (!last) return static_cast<UINT>(length);

    UINT index = static_cast<UINT>(last - buffer);
    // The backslash is cut off but a colon is kept, as a drive letter means nothing without it.
    // "C:\Apps\a.exe" becomes "C:\Apps" and returns 7; "C:a.exe" becomes "C:" and returns 1, the
    // separator's place and not the new length.
    buffer[*last == L':' ? index + 1 : index] = L'\0';
    return index;
}

BOOL GetModuleDirectory(HMODULE module, LPWSTR buffer, UINT size)
{
    WCHAR file[kPathChars];
    DWORD length = GetModuleFileNameW(module, file, kPathChars);
    // A name cut to the buffer is no path to rely on.
    if (length == 0 || length >= kPathChars) return FALSE;
    return GetPathFolder(file, buffer, size) > 0;
}

CString GetModuleFilePath(LPCWSTR fileName)
{
    WCHAR path[kPathChars];
    if (!GetModuleDirectory(GetModuleInstance(), path, kPathChars)) return CString();
    // PathAppendW is given no size and counts on a buffer of MAX_PATH characters, so the array
    // must not be smaller.
    if (!PathAppendW(path, fileName ? fileName : L"")) return CString();
    return CString(path);
}

BOOL LaunchModuleFile(HWND owner, LPCWSTR fileName, LPCWSTR parameters)
{
    CString path = GetModuleFilePath(fileName);
    if (path.IsEmpty() || GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) return FALSE;
    WCHAR folder[kPathChars];
    if (!GetModuleDirectory(GetModuleInstance(), folder, kPathChars)) return FALSE;
    return ShellStarted(ShellStart(owner, path, parameters, folder));
}

BOOL RunProcess(LPWSTR commandLine, BOOL wait)
{
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    // With no application name the program is taken from the command line. That text must be
    // writable, because CreateProcessW may change it.
    if (!CreateProcessW(nullptr, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        std::printf("CreateProcess failed (%d).\n", static_cast<int>(GetLastError()));
        std::fflush(stdout);
        return FALSE;
    }
    // Blocks the calling thread until the program ends. The exit code is not read, so TRUE means
    // only that the program started.
    if (wait) WaitForSingleObject(process.hProcess, INFINITE);
    // Closing the handles does not stop the program; without it each start would leak two handles.
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return TRUE;
}

CString GetAppPath(CString programName)
{
    if (programName.IsEmpty()) return CString();
    CString key = CString(kAppPathsKey) + programName + L"\\";
    WCHAR path[kPathChars];
    // The size is in bytes here, 520 for 260 characters, while GetPathFolder counts characters.
    if (!CRegApi(HKEY_LOCAL_MACHINE).ReadString(key, nullptr, L"", path, sizeof(path), TRUE)) return CString();
    return CString(path);
}

BOOL LaunchRegisteredApp(HWND owner, CString programName, LPCWSTR parameters)
{
    CString path = GetAppPath(programName);
    if (!path.IsEmpty()) {
        WCHAR folder[kPathChars];
        // A path such as "\a.exe" gives 0. The folder is then emptied, so that NULL is passed and
        // the shell gets no working directory.
        if (GetPathFolder(path, folder, kPathChars) == 0) folder[0] = L'\0';
        return ShellStarted(ShellStart(owner, path, parameters, folder[0] ? folder : nullptr));
    }
    // With no registered path the bare name goes to the shell, which searches for it by its own
    // rules.
    return ShellStarted(ShellStart(owner, programName, parameters, nullptr));
}
