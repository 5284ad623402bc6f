// Paths of the module's folder, the program launchers and the redirection engine's
// settings.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "host/Launchers.h"
#include "host/ModuleValues.h"
#include "host/RegApi.h"
#include "host/Rerouta.h"
#include "ScratchKey.h"

namespace {

// Checks the path helpers, the launchers and the engine's settings against the real file system,
// processes and registry. Where the module's folder matters, a fixture makes the test program's
// handle the module instance, so the folder cut from the program's own path is the expected
// answer. The settings tests point the accessors at a scratch key first, then compare what they
// return with what a direct registry read finds under that key. The last test runs without that
// redirection and so sees the engine's usual key name.
std::wstring ProgramFolder()
{
    WCHAR path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.rfind(L'\\'));
}

// The module instance handle set to the test program's for one test: its folder is the
// module's folder (Quennet.dll is built beside it).
class ModuleFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The handle is shared by the whole process, so it is kept before being replaced and put
        // back in TearDown; later tests would otherwise inherit this one.
        saved = GetModuleInstance();
        SetModuleInstance(GetModuleHandleW(nullptr));
    }
    void TearDown() override { SetModuleInstance(saved); }
    HINSTANCE saved = nullptr;
};

TEST(PathFolder, Cases)
{
    struct Case { const wchar_t* path; UINT size; UINT expected; const wchar_t* folder; };
    // The result is normally the folder's length: "C:\Program Files\Dir" has 20 characters. A path
    // with a colon but no backslash gives the colon's index, 1, while "C:" is kept, and a bare
    // name comes back whole.
    const Case cases[] = {
        {L"C:\\Program Files\\Dir\\Quennet.dll", MAX_PATH, 20, L"C:\\Program Files\\Dir"},
        {L"C:x.dll", MAX_PATH, 1, L"C:"},
        {L"x.dll", MAX_PATH, 5, L"x.dll"},
        {L"", MAX_PATH, 0, L""},
        {L"C:\\", MAX_PATH, 2, L"C:"},
        {L"\\\\server\\share\\a.exe", MAX_PATH, 14, L"\\\\server\\share"},
        {L"ab\\cd", 6, 2, L"ab"},              // length 5 < size 6 fits
        {L"ab\\cd", 5, 0, L"untouched"},       // length must be below the size
        {L"", 0, 0, L"untouched"},
    };
    for (const Case& c : cases) {
        // The filler separates two kinds of 0: an empty path that fits overwrites it with "", a
        // path that does not fit leaves it as it was.
        WCHAR buffer[MAX_PATH] = L"untouched";
        EXPECT_EQ(c.expected, GetPathFolder(c.path, buffer, c.size)) << "path \"" << c.path << "\"";
        EXPECT_STREQ(c.folder, buffer) << "path \"" << c.path << "\"";
    }
    WCHAR buffer[8];
    EXPECT_EQ(0u, GetPathFolder(nullptr, buffer, 8));
}

TEST_F(ModuleFolderTest, ModuleFilePathLiesInTheModuleFolder)
{
    WCHAR folder[MAX_PATH];
    ASSERT_TRUE(GetModuleDirectory(GetModuleInstance(), folder, MAX_PATH));
    EXPECT_EQ(ProgramFolder(), folder);
    // Room for three characters and the terminator: the call must fail instead of returning a cut
    // folder.
    WCHAR tiny[4];
    EXPECT_FALSE(GetModuleDirectory(GetModuleInstance(), tiny, 4));

    CString module = GetModuleFilePath(L"Quennet.dll");
    EXPECT_EQ(CString((ProgramFolder() + L"\\Quennet.dll").c_str()), module);
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(module)) << "the module is built beside the tests";
}

TEST_F(ModuleFolderTest, LaunchModuleFileRefusesAMissingFile)
{
    EXPECT_FALSE(LaunchModuleFile(nullptr, L"QZRRX2-not-installed.exe", L"/RegKey"));
    EXPECT_FALSE(LaunchModuleFile(nullptr, L"QZRRX2-not-installed.exe", nullptr));
}

TEST_F(ModuleFolderTest, LaunchModuleFileStartsTheFileInTheModuleFolder)
{
    // A batch file stands in for the engine: it records its arguments and working folder.
    const std::wstring id = std::to_wstring(GetCurrentProcessId());
    // The process id in the names keeps test programs running at the same time in this folder off
    // each other's files.
    const std::wstring script = L"launch-probe-" + id + L".cmd";
    const std::wstring record = ProgramFolder() + L"\\launch-probe-" + id + L".txt";
    const std::wstring scriptPath = ProgramFolder() + L"\\" + script;
    {
        std::ofstream out(scriptPath.c_str());
        // The record's name is relative, so it appears where the loop below looks only if the
        // script was started in the module's folder. The id is all digits, so narrowing it loses
        // nothing.
        out << "@echo [%*] [%CD%]> \"launch-probe-" << std::string(id.begin(), id.end()) << ".txt\"\r\n";
    }
    // A record left by an earlier process with the same id would end the wait at once with old
    // text.
    DeleteFileW(record.c_str());

    ASSERT_TRUE(LaunchModuleFile(nullptr, script.c_str(), L"/RegKey"));
    std::string line;
    // The launcher may return before the script has written anything, so the file is reopened
    // every 100 ms, for about 10 seconds at most.
    for (int i = 0; i < 100 && line.empty(); ++i) {
        Sleep(100);
        std::ifstream in(record.c_str());
        std::getline(in, line);
    }
    DeleteFileW(scriptPath.c_str());
    DeleteFileW(record.c_str());

    const std::wstring folder = ProgramFolder();
    EXPECT_EQ("[/RegKey] [" + std::string(folder.begin(), folder.end()) + "]", line)
        << "arguments and working folder as the program saw them";
}

TEST(RunProcess, ReportsAFailedStartOnStandardOutput)
{
    // An array, not a literal, because CreateProcessW may write into its command line.
    WCHAR missing[] = L"C:\\no-such-folder\\no-such-program.exe";
    testing::internal::CaptureStdout();
    EXPECT_FALSE(RunProcess(missing, TRUE));
    std::string printed = testing::internal::GetCapturedStdout();
    // Windows reports 2 for a missing file and 3 for a missing path; here both are missing, so
    // either is accepted.
    EXPECT_TRUE(printed == "CreateProcess failed (2).\n" || printed == "CreateProcess failed (3).\n")
        << "printed: " << printed;
}

TEST(RunProcess, WaitsForTheProcessWhenAsked)
{
    const std::wstring record = ProgramFolder() + L"\\runprocess-" + std::to_wstring(GetCurrentProcessId()) + L".txt";
    DeleteFileW(record.c_str());
    std::wstring command = L"cmd.exe /c echo done> \"" + record + L"\"";
    // TRUE asks for the wait, which is why the record can be checked straight away without
    // polling.
    ASSERT_TRUE(RunProcess(&command[0], TRUE));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(record.c_str())) << "the process had ended on return";
    DeleteFileW(record.c_str());
}

TEST(AppPath, ReadsTheRegisteredPath)
{
    const std::wstring program = L"QuennetTestProbe" + std::to_wstring(GetCurrentProcessId()) + L".exe";
    const std::wstring key = L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\" + program;
    EXPECT_TRUE(GetAppPath(CString(program.c_str())).IsEmpty());

    // App Paths keeps a program's full path in the key's default value, hence the null value name.
    // Writing under HKEY_LOCAL_MACHINE needs the rights to do so.
    ASSERT_TRUE(CRegApi(HKEY_LOCAL_MACHINE).WriteString(key.c_str(), nullptr, L"C:\\Tools\\Probe.exe"));
    EXPECT_EQ(CString(L"C:\\Tools\\Probe.exe"), GetAppPath(CString(program.c_str())));
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, key.c_str());
}

// --- The redirection engine's settings ---

class ReroutaTest : public ::testing::Test {
protected:
    void SetUp() override { ReroutaSetEngineKeyForTest(engineKey.c_str()); }
    void TearDown() override { ReroutaSetEngineKeyForTest(nullptr); }
    ScratchKey scratch{L"Rerouta"};
    // Built from scratch, so it must stay declared after it: members are initialised in
    // declaration order.
    std::wstring engineKey = scratch.Path(L"Norvane Rerouta Engine");
};

TEST_F(ReroutaTest, DeviceValuesRoundTrip)
{
    struct Accessors { const wchar_t* value; BOOL (*set)(LPCWSTR); BOOL (*get)(LPWSTR, UINT); };
    const Accessors values[] = {
        {L"HostDevice", ReroutaSetHostDevice, ReroutaGetHostDevice},
        {L"OutputDevice", ReroutaSetOutputDevice, ReroutaGetOutputDevice},
        {L"RenderEp", ReroutaSetRenderEp, ReroutaGetRenderEp},
        {L"Render", ReroutaSetRender, ReroutaGetRender},
    };
    for (const Accessors& v : values) {
        WCHAR buffer[64] = L"stale";
        EXPECT_FALSE(v.get(buffer, 64)) << v.value;
        EXPECT_STREQ(L"", buffer) << "an absent value reads as \"\", " << v.value;

        // The text contains the value's name, as in "Speakers (Render)", so a setter and getter
        // that share a wrong value cannot pass unnoticed.
        std::wstring text = std::wstring(L"Speakers (") + v.value + L")";
        ASSERT_TRUE(v.set(text.c_str())) << v.value;
        EXPECT_TRUE(v.get(buffer, 64)) << v.value;
        EXPECT_EQ(text, buffer);
        WCHAR stored[64];
        // This size is in bytes, 128 here, while the getters above take a count of characters, 64.
        EXPECT_TRUE(CRegApi(HKEY_CURRENT_USER).ReadString(engineKey.c_str(), v.value, L"", stored, sizeof(stored)));
        EXPECT_EQ(text, stored) << "the engine reads it under " << v.value;

        // Too small for the stored text: the getter must fail and leave "", not "Spe".
        WCHAR small[4];
        EXPECT_FALSE(v.get(small, 4)) << v.value;
        EXPECT_STREQ(L"", small);
    }
}

TEST_F(ReroutaTest, SessionConfig)
{
    DWORD value = 7;
    EXPECT_FALSE(ReroutaGetSessionConfig(L"", &value));
    EXPECT_EQ(7u, value) << "an empty session name leaves the value alone";
    EXPECT_FALSE(ReroutaSetSessionConfig(L"", 2));
    EXPECT_FALSE(ReroutaGetSessionConfig(nullptr, &value));

    // Unlike an empty name, a valid session without a setting does change the value, to the
    // 0xFFFFFFFF that marks it absent.
    EXPECT_FALSE(ReroutaGetSessionConfig(L"MicTest", &value));
    EXPECT_EQ(0xFFFFFFFFu, value);

    ASSERT_TRUE(ReroutaSetSessionConfig(L"MicTest", 2));
    // The default of 99 would show up here if the value were missing or stored under another key.
    EXPECT_EQ(2u, CRegApi(HKEY_CURRENT_USER).ReadDword(scratch.Path(L"Norvane Rerouta Engine\\Session\\MicTest").c_str(),
                                                       L"Config", 99));
    EXPECT_TRUE(ReroutaGetSessionConfig(L"MicTest", &value));
    EXPECT_EQ(2u, value);
    // Zero is a real setting and counts as present. The null pointer below asks only whether one
    // exists.
    ASSERT_TRUE(ReroutaSetSessionConfig(L"MicTest", 0));
    EXPECT_TRUE(ReroutaGetSessionConfig(L"MicTest", nullptr));

    ASSERT_TRUE(ReroutaSetSessionConfig(L"MicTest", 0xFFFFFFFF));
    value = 5;
    EXPECT_FALSE(ReroutaGetSessionConfig(L"MicTest", &value)) << "0xFFFFFFFF reads as absent";
    EXPECT_EQ(0xFFFFFFFFu, value) << "though it is stored through the pointer";
}

TEST(ReroutaSessionKey, NamesTheEngineKey)
{
    WCHAR key[260];
    ASSERT_TRUE(ReroutaGetSessionKey(L"abc", key, 260));
    EXPECT_STREQ(L"SOFTWARE\\Norvane Labs\\Norvane Rerouta Engine\\Session\\abc", key);
    EXPECT_FALSE(ReroutaGetSessionKey(L"", key, 260));
    EXPECT_FALSE(ReroutaGetSessionKey(L"abc", key, 20)) << "a cut key would name another session";
    // With the 53 characters before the session name this makes a key of 283, longer than the 260
    // allowed for above, and the read must answer FALSE.
    const std::wstring longName(230, L's');
    EXPECT_FALSE(ReroutaGetSessionConfig(longName.c_str(), nullptr));
}

} // namespace
