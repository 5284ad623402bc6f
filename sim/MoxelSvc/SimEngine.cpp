// The playback redirection engine (sim/EngineSim.h): its settings, which outlive the
// process that writes them, and what one start of QZRRX2.exe does with them.
#include <windows.h>

#include <cstdio>
#include <string>

#include "sim/EngineSim.h"
#include "sim/common/SimSupport.h"

namespace {

const wchar_t kSettingsKey[] = L"Software\\QuennetSim\\Rerouta";
const wchar_t kLogValue[] = L"Log";
const wchar_t kDelayValue[] = L"Delay";
// The engine's own settings, as the module writes them.
const wchar_t kEngineKey[] = L"SOFTWARE\\Norvane Labs\\Norvane Rerouta Engine";
// Set by SimReleaseEngines; the engines wait on it for their delay.
const wchar_t kReleaseEvent[] = L"QuennetSimReroutaRelease";
// How long a start tries to get the log to itself while other starts write theirs.
const DWORD kLogWaitMs = 10000;

// A manual-reset event that every process opens under the same name.
HANDLE ReleaseEvent()
{
    return CreateEventW(nullptr, TRUE, FALSE, kReleaseEvent);
}

// The controlling process's own handle of the event, kept for its life: a named event
// lives only while a handle is open, and a release must still hold for an engine that
// opens it after every earlier engine has exited.
HANDLE ControllerReleaseEvent()
{
    static HANDLE release = ReleaseEvent();
    return release;
}

// Writes (or, for NULL, deletes) one value of the settings.
BOOL WriteSetting(const wchar_t* name, DWORD type, const void* data, DWORD size)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return FALSE;
    LONG result = data ? RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size)
                       : RegDeleteValueW(key, name);
    RegCloseKey(key);
    return result == ERROR_SUCCESS || (!data && result == ERROR_FILE_NOT_FOUND);
}

bool ReadString(const wchar_t* path, const wchar_t* name, std::wstring* text)
{
    wchar_t buffer[1024] = {};
    DWORD size = sizeof(buffer) - sizeof(wchar_t);
    DWORD type = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, path, name, RRF_RT_REG_SZ, &type, buffer, &size) != ERROR_SUCCESS)
        return false;
    *text = buffer;
    return true;
}

bool ReadDword(const wchar_t* path, const wchar_t* name, DWORD* value)
{
    DWORD size = sizeof(*value);
    return RegGetValueW(HKEY_CURRENT_USER, path, name, RRF_RT_REG_DWORD, nullptr, value, &size) == ERROR_SUCCESS;
}

std::wstring DwordField(const wchar_t* path, const wchar_t* name)
{
    DWORD value = 0;
    return ReadDword(path, name, &value) ? std::to_wstring(value) : L"absent";
}

// The line of this start, as sim/EngineSim.h gives it.
std::wstring LogLine(const wchar_t* commandLine)
{
    FILETIME created = {}, exited = {}, kernel = {}, user = {};
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    ULONGLONG createdTime = (static_cast<ULONGLONG>(created.dwHighDateTime) << 32) | created.dwLowDateTime;

    std::wstring host, output;
    ReadString(kEngineKey, L"HostDevice", &host);
    ReadString(kEngineKey, L"OutputDevice", &output);
    std::wstring config = L"absent";
    if (!host.empty())
        config = DwordField((std::wstring(kEngineKey) + L"\\Session\\" + host).c_str(), L"Config");
    return L"created=" + std::to_wstring(createdTime) + L"\tpid=" + std::to_wstring(GetCurrentProcessId()) +
           L"\tcommand=" + (commandLine ? commandLine : L"") + L"\tHostDevice=" + host + L"\tOutputDevice=" + output +
           L"\tStartUp=" + DwordField(kEngineKey, L"StartUp") + L"\tConfig=" + config + L"\r\n";
}

// Appends the line with one write while holding the file alone, so that the lines of
// engines starting together never mix.
void Append(const std::wstring& path, const std::wstring& line)
{
    int bytes = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), nullptr, 0, nullptr,
                                    nullptr);
    std::string text(static_cast<size_t>(bytes > 0 ? bytes : 0), '\0');
    if (bytes > 0)
        WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), &text[0], bytes, nullptr,
                            nullptr);
    DWORD start = GetTickCount();
    for (;;) {
        HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                  nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            DWORD written = 0;
            WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
            CloseHandle(file);
            return;
        }
        if (GetLastError() != ERROR_SHARING_VIOLATION || GetTickCount() - start > kLogWaitMs)
            return;
        Sleep(10);
    }
}

} // namespace

extern "C" BOOL __cdecl SimSetEngineLog(const wchar_t* path)
{
    if (!path || !*path)
        return WriteSetting(kLogValue, REG_SZ, nullptr, 0);
    return WriteSetting(kLogValue, REG_SZ, path, static_cast<DWORD>((wcslen(path) + 1) * sizeof(wchar_t)));
}

extern "C" BOOL __cdecl SimSetEngineDelay(DWORD milliseconds)
{
    if (HANDLE release = ControllerReleaseEvent())
        ResetEvent(release);
    return WriteSetting(kDelayValue, REG_DWORD, milliseconds ? &milliseconds : nullptr, sizeof(milliseconds));
}

extern "C" BOOL __cdecl SimReleaseEngines(void)
{
    HANDLE release = ControllerReleaseEvent();
    return release ? SetEvent(release) : FALSE;
}

extern "C" int __cdecl SimEngineRun(const wchar_t* commandLine)
{
    return sim::Guarded(1, [&] {
        std::wstring log;
        if (ReadString(kSettingsKey, kLogValue, &log) && !log.empty())
            Append(log, LogLine(commandLine));
        DWORD delay = 0;
        if (ReadDword(kSettingsKey, kDelayValue, &delay) && delay) {
            HANDLE release = ReleaseEvent();
            if (release) {
                WaitForSingleObject(release, delay);
                CloseHandle(release);
            } else {
                Sleep(delay);
            }
        }
        return 0;
    });
}
