// The class library's DLL start-up, through a small DLL with an application object.
#include <gtest/gtest.h>

#include <string>

#include <windows.h>

namespace {

const wchar_t kDll[] = L"classlib_startup_test.dll";

// Reading also deletes the variable, so each call returns only what was written since the previous
// one. With no variable set, the zeroed buffer gives an empty string.
std::wstring TakeTrace()
{
    wchar_t trace[256] = L"";
    GetEnvironmentVariableW(L"CLASSLIB_TEST_TRACE", trace, 256);
    SetEnvironmentVariableW(L"CLASSLIB_TEST_TRACE", nullptr);
    return trace;
}

TEST(DllStartup, LoadRunsInitInstanceAndUnloadRunsExitInstance)
{
    SetEnvironmentVariableW(L"CLASSLIB_TEST_INIT", L"1");
    // Discards any trace left by an earlier load, which would otherwise show up in the comparison
    // below.
    TakeTrace();
    HMODULE dll = LoadLibraryW(kDll);
    ASSERT_NE(nullptr, dll) << "error " << GetLastError();
    EXPECT_EQ(L"init", TakeTrace());

    using ReportFn = BOOL (*)(HINSTANCE*);
    FARPROC address = GetProcAddress(dll, "StartupScopeReport");
    ASSERT_NE(nullptr, address);
    auto report = reinterpret_cast<ReportFn>(reinterpret_cast<void*>(address));
    HINSTANCE instance = nullptr;
    EXPECT_TRUE(report(&instance)) << "the DLL's own activation context is active in its scope";
    EXPECT_EQ(dll, instance);

    FreeLibrary(dll);
    // The "init" part was already taken above, so a trace of "init exit" here would mean that the
    // unload ran both.
    EXPECT_EQ(L"exit", TakeTrace());
}

TEST(DllStartup, InitInstanceFalseFailsTheLoadAfterExitInstance)
{
    SetEnvironmentVariableW(L"CLASSLIB_TEST_INIT", L"0");
    TakeTrace();
    HMODULE dll = LoadLibraryW(kDll);
    EXPECT_EQ(nullptr, dll);
    // A load that succeeds against expectation is released here, so the DLL does not stay loaded
    // for later tests.
    if (dll)
        FreeLibrary(dll);
    EXPECT_EQ(L"init exit", TakeTrace()) << "ExitInstance runs once";
    EXPECT_EQ(nullptr, GetModuleHandleW(kDll));
    SetEnvironmentVariableW(L"CLASSLIB_TEST_INIT", nullptr);
}

// The end of the process runs ExitInstance but does not wait for the class library's locks,
// which a thread that the end of the process killed may hold. The test runs this program
// again as a child that ends so.
TEST(DllStartup, TheEndOfTheProcessDoesNotWaitForAThreadKilledInsideAWindowLookUp)
{
    const wchar_t kChild[] = L"CLASSLIB_TEST_END_CHILD";
    const UINT kExitCode = 37;
    // With no buffer the call returns the size needed: 2 for "1" with its terminator, 0 when the
    // variable is absent. Only the child sees it set.
    if (GetEnvironmentVariableW(kChild, nullptr, 0)) {
        SetEnvironmentVariableW(L"CLASSLIB_TEST_INIT", L"1");
        HMODULE dll = LoadLibraryW(kDll);
        ASSERT_NE(nullptr, dll);
        FARPROC address = GetProcAddress(dll, "StartupEndProcessDuringAWindowLookUp");
        ASSERT_NE(nullptr, address);
        reinterpret_cast<void (*)(UINT)>(reinterpret_cast<void*>(address))(kExitCode);
        return;  // not reached: the process has ended
    }

    wchar_t program[MAX_PATH];
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    // The quotes keep a program path with spaces in one argument, and the filter limits the child
    // to this test.
    std::wstring command = std::wstring(L"\"") + program +
                           L"\" --gtest_filter=DllStartup.TheEndOfTheProcessDoesNotWaitForAThreadKilledInsideAWindowLookUp";
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION child = {};
    SetEnvironmentVariableW(kChild, L"1");
    // The null environment argument makes the child inherit this process's variables, so the
    // marker must be set before this call. CreateProcessW may write to the command line, hence the
    // writable buffer.
    BOOL started = CreateProcessW(program, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child);
    SetEnvironmentVariableW(kChild, nullptr);
    ASSERT_TRUE(started) << "error " << GetLastError();
    CloseHandle(child.hThread);
    DWORD waited = WaitForSingleObject(child.hProcess, 15000);
    // A hung child is ended here, so it does not outlive the test.
    if (waited != WAIT_OBJECT_0)
        TerminateProcess(child.hProcess, 1);
    DWORD exitCode = 0;
    GetExitCodeProcess(child.hProcess, &exitCode);
    CloseHandle(child.hProcess);
    EXPECT_EQ(DWORD(WAIT_OBJECT_0), waited) << "the child's end did not hang";
    // GoogleTest's own results are 0 and 1, so 37 shows that the child ended through the DLL's
    // call.
    EXPECT_EQ(kExitCode, exitCode);
}

} // namespace
