// Fixture of the tests that reach the simulated mixer library: the device tests' fixture,
// the check afterwards that every library handle was given back, a scratch key of the
// machine's hive for the mixer line names, and the builds of the library that lack an
// entry point.
#pragma once

#include <windows.h>

#include <string>

#include "host/RegApi.h"
#include "sim/MixerSim.h"
#include "tests/device/SimTest.h"
#include "tests/host/ScratchKey.h"

class MixerTest : public SimTest {
protected:
    MixerTest() : m_names(L"mixer") {}

    void SetUp() override
    {
        SimTest::SetUp();
        m_handles = MixSimLiveHandles();
    }
    void TearDown() override
    {
        EXPECT_EQ(m_handles, MixSimLiveHandles()) << "library handles still live\n" << CallLog();
        EXPECT_EQ(nullptr, GetModuleHandleW(L"sndctlu.dll")) << "the mixer library is still loaded";
        SimTest::TearDown();
    }

    // A handle that a library without "UnInitialize" could not give back.
    void ExpectHandlesLeft(LONG count) { m_handles += count; }

    // The machine-hive key that holds the mixer line names: its path below HKLM, and the
    // device's mixer registry path that leads there.
    std::wstring NamesKey() const { return m_names.Path(); }
    std::wstring RegPath() const { return L"HKLM\\" + m_names.Path(); }
    void WriteName(const wchar_t* line, const wchar_t* displayName) const
    {
        ASSERT_TRUE(CRegApi(HKEY_LOCAL_MACHINE).WriteString(m_names.Path().c_str(), line, displayName));
    }

    using SimTest::Narrow;
    static std::string Narrow(const std::wstring& text) { return SimTest::Narrow(text.c_str()); }

private:
    ScratchKey m_names;
    LONG m_handles = 0;
};

// A build of the mixer library that lacks one entry point, loaded by its full path for the
// life of the object, so that the binding's load by name gets it.
class CLibraryWithout {
public:
    explicit CLibraryWithout(const wchar_t* entry)
    {
        wchar_t exe[MAX_PATH] = L"";
        GetModuleFileNameW(nullptr, exe, MAX_PATH);
        std::wstring path = exe;
        path = path.substr(0, path.rfind(L'\\')) + L"\\sndctlu-without-" + entry + L"\\sndctlu.dll";
        m_module = LoadLibraryW(path.c_str());
    }
    ~CLibraryWithout()
    {
        if (m_module)
            FreeLibrary(m_module);
    }
    CLibraryWithout(const CLibraryWithout&) = delete;
    CLibraryWithout& operator=(const CLibraryWithout&) = delete;

    HMODULE get() const { return m_module; }

private:
    HMODULE m_module = nullptr;
};
