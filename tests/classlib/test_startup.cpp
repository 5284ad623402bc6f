// The class library's DLL start-up, through a small DLL with an application object.
#include <gtest/gtest.h>

#include <string>

#include <windows.h>

namespace {

// Each test loads the DLL by name and compares the words it expects in the CLASSLIB_TEST_TRACE
// environment variable. CLASSLIB_TEST_INIT, set before the load, selects whether start-up
// succeeds. Both variables belong to the process, so the test and the DLL share them.
const wchar_t kDll[] = L"classlib_startup_test.dll";

// Reading also deletes the variable, so a call yields just what was written since the previous
// one.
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
    // Discards whatever an earlier load left in the trace.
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
    EXPECT_EQ(L"exit", TakeTrace());
}

TEST(DllStartup, InitInstanceFalseFailsTheLoadAfterExitInstance)
{
    SetEnvironmentVariableW(L"CLASSLIB_TEST_INIT", L"0");
    TakeTrace();
    HMODULE dll = LoadLibraryW(kDll);
    EXPECT_EQ(nullptr, dll);
    if (dll)
        FreeLibrary(dll);
    // Both words are already there because a refused load also detaches the DLL before
    // LoadLibraryW returns.
    EXPECT_EQ(L"init exit", TakeTrace()) << "ExitInstance runs once";
    EXPECT_EQ(nullptr, GetModuleHandleW(kDll));
    SetEnvironmentVariableW(L"CLASSLIB_TEST_INIT", nullptr);
}

} // namespace
