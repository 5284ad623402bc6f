// The playback redirection engine's stand-in as the microphone tests see it: the log of
// its starts (sim/EngineSim.h), and a module folder without the engine.
#pragma once

#include <windows.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/ModuleValues.h"
#include "sim/EngineSim.h"

// One start of the engine, as its stand-in logged it.
struct EngineStart {
    ULONGLONG created = 0;
    DWORD pid = 0;
    std::wstring program;
    std::wstring arguments;
    std::wstring host;
    std::wstring output;
    std::wstring config;
};

// A logged line: tab-separated key=value fields.
inline EngineStart ParseStart(const std::wstring& line)
{
    std::map<std::wstring, std::wstring> fields;
    for (size_t at = 0; at <= line.size();) {
        size_t end = line.find(L'\t', at);
        std::wstring field = line.substr(at, end == std::wstring::npos ? std::wstring::npos : end - at);
        size_t equals = field.find(L'=');
        if (equals != std::wstring::npos)
            fields[field.substr(0, equals)] = field.substr(equals + 1);
        if (end == std::wstring::npos)
            break;
        at = end + 1;
    }
    EngineStart start;
    start.created = _wcstoui64(fields[L"created"].c_str(), nullptr, 10);
    start.pid = wcstoul(fields[L"pid"].c_str(), nullptr, 10);
    // The program, quoted or not, then its arguments.
    const std::wstring& command = fields[L"command"];
    bool quoted = !command.empty() && command[0] == L'"';
    size_t split = quoted ? command.find(L'"', 1) : command.find(L' ');
    start.program = command.substr(quoted ? 1 : 0, split == std::wstring::npos ? std::wstring::npos : split - (quoted ? 1 : 0));
    std::wstring rest = split == std::wstring::npos ? L"" : command.substr(split + 1);
    size_t first = rest.find_first_not_of(L' ');
    start.arguments = first == std::wstring::npos ? L"" : rest.substr(first);
    start.host = fields[L"HostDevice"];
    start.output = fields[L"OutputDevice"];
    start.config = fields[L"Config"];
    return start;
}

// The engine's log for one test; on its way out the engines are let go and waited for.
class CEngineLog {
public:
    CEngineLog()
    {
        wchar_t folder[MAX_PATH];
        GetTempPathW(MAX_PATH, folder);
        m_path = std::wstring(folder) + L"quennet-engine-" + std::to_wstring(GetCurrentProcessId()) + L".log";
        DeleteFileW(m_path.c_str());
        EXPECT_TRUE(SimSetEngineLog(m_path.c_str()));
    }
    ~CEngineLog()
    {
        Release();
        SimSetEngineLog(nullptr);
        DeleteFileW(m_path.c_str());
    }
    CEngineLog(const CEngineLog&) = delete;
    CEngineLog& operator=(const CEngineLog&) = delete;

    // Waits (a bounded while) until count starts have logged; the starts so far, in the
    // order they were created.
    std::vector<EngineStart> WaitFor(size_t count)
    {
        std::vector<EngineStart> starts = Starts();
        for (int i = 0; i < 600 && starts.size() < count; ++i) {
            Sleep(100);
            starts = Starts();
        }
        return starts;
    }
    // The starts logged so far, in the order they were created.
    std::vector<EngineStart> Starts()
    {
        std::vector<EngineStart> starts = Read();
        std::sort(starts.begin(), starts.end(),
                  [](const EngineStart& a, const EngineStart& b) { return a.created < b.created; });
        for (const EngineStart& start : starts)
            if (std::find(m_pids.begin(), m_pids.end(), start.pid) == m_pids.end())
                m_pids.push_back(start.pid);
        return starts;
    }

    // Waits for count starts, lets the engines exit, and gives every start logged by then,
    // in the order they were created: more than count when something started before.
    std::vector<EngineStart> StartsOnceSettled(size_t count)
    {
        WaitFor(count);
        Release();
        return Starts();
    }

    // Lets the waiting engines exit and waits until they have.
    void Release()
    {
        SimReleaseEngines();
        for (DWORD pid : m_pids) {
            HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
            if (process) {
                EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process, 30000)) << "engine " << pid << " exits";
                CloseHandle(process);
            }
        }
        m_pids.clear();
    }

    static bool Running(DWORD pid)
    {
        HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
        bool running = process && WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
        if (process)
            CloseHandle(process);
        return running;
    }

private:
    std::vector<EngineStart> Read() const
    {
        std::vector<EngineStart> starts;
        HANDLE file = CreateFileW(m_path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return starts;
        std::string text;
        char buffer[4096];
        DWORD read = 0;
        while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read)
            text.append(buffer, read);
        CloseHandle(file);
        std::wstring wide(text.size(), L'\0');
        wide.resize(size_t(MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), &wide[0], int(wide.size()))));
        for (size_t at = 0, end; (end = wide.find(L"\r\n", at)) != std::wstring::npos; at = end + 2)
            starts.push_back(ParseStart(wide.substr(at, end - at)));
        return starts;
    }

    std::wstring m_path;
    std::vector<DWORD> m_pids;
};

// For its life the module's folder is one without the engine.
class CEngineAbsent {
public:
    CEngineAbsent() : m_saved(GetModuleInstance()) { SetModuleInstance(GetModuleHandleW(L"kernel32.dll")); }
    ~CEngineAbsent() { SetModuleInstance(m_saved); }

private:
    HINSTANCE m_saved;
};

inline std::wstring ModuleFolderFile(const wchar_t* file)
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.rfind(L'\\') + 1) + file;
}

