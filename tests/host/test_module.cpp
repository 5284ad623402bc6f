// The built module as a host loads it: start-up with and without its satellite, the exports
// before any request, and the host's objects released on every way out.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlwapi.h>

#include <string>
#include <vector>

#include "CountedUnknown.h"
#include "host/pagehost.h"
#include "tools/ProcAddress.h"

namespace {

std::wstring BinFolder()
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    PathRemoveFileSpecW(path);
    return path;
}

// A folder of the test's own holding a copy of the module and, when asked, its satellite.
class ModuleCopy {
public:
    explicit ModuleCopy(bool withSatellite)
    {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        m_folder = std::wstring(temp) + L"quennet-copy-" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(m_folder.c_str(), nullptr);
        CopyFileW((BinFolder() + L"\\Quennet.dll").c_str(), Module().c_str(), FALSE);
        if (withSatellite) {
            CreateDirectoryW((m_folder + L"\\en-US").c_str(), nullptr);
            CopyFileW((BinFolder() + L"\\en-US\\Quennet.dll.mui").c_str(), Satellite().c_str(), FALSE);
        }
    }
    ~ModuleCopy()
    {
        DeleteFileW(Satellite().c_str());
        RemoveDirectoryW((m_folder + L"\\en-US").c_str());
        DeleteFileW(Module().c_str());
        RemoveDirectoryW(m_folder.c_str());
    }
    std::wstring Module() const { return m_folder + L"\\Quennet.dll"; }
    std::wstring Satellite() const { return m_folder + L"\\en-US\\Quennet.dll.mui"; }

private:
    std::wstring m_folder;
};

TEST(Module, OnVersion5ItLoadsOnlyWithTheSatelliteOfItsCulture)
{
    {
        ModuleCopy copy(false);
        HMODULE module = LoadLibraryW(copy.Module().c_str());
        EXPECT_EQ(nullptr, module) << "no en-US satellite beside the module";
        if (module)
            FreeLibrary(module);
    }
    {
        ModuleCopy copy(true);
        HMODULE module = LoadLibraryW(copy.Module().c_str());
        EXPECT_NE(nullptr, module) << "the en-US satellite is there";
        if (module)
            FreeLibrary(module);
    }
}

TEST(Module, ExportsAnswerBeforeAnyRequestAndReleaseTheHostsObjects)
{
    HMODULE module = LoadLibraryW((BinFolder() + L"\\Quennet.dll").c_str());
    ASSERT_NE(nullptr, module);
    auto doModal = ProcAddress<PFN_PPDoModal>(module, "PPDoModal");
    auto init = ProcAddress<PFN_PPInit>(module, "PPInit");
    auto unInit = ProcAddress<PFN_PPUnInit>(module, "PPUnInit");
    auto removeAll = ProcAddress<PFN_PPRemoveAll>(module, "PPRemoveAll");
    ASSERT_TRUE(doModal && init && unInit && removeAll);

    EXPECT_TRUE(doModal()) << "before PPInit: nothing is shown, the result is 1";

    CountedUnknown device, endpoint;
    init(nullptr, &device, &endpoint, 0);
    EXPECT_EQ(2, device.Refs());
    EXPECT_EQ(2, endpoint.Refs());
    EXPECT_TRUE(unInit());
    EXPECT_EQ(1, device.Refs()) << "PPUnInit releases the device object";
    EXPECT_EQ(1, endpoint.Refs());

    // These objects are no device server's, so no page may be asked for.
    init(nullptr, &device, &endpoint, 0);
    EXPECT_EQ(2, device.Refs());
    removeAll();
    FreeLibrary(module);
    EXPECT_EQ(1, device.Refs()) << "unloading releases what PPInit held";
    EXPECT_EQ(1, endpoint.Refs());
}

// The user's language setting, whatever it holds, never keeps the module from loading: any
// value that is no language of the module's gives the English satellite.
TEST(Module, LoadsWhateverTheLanguageSettingHolds)
{
    const wchar_t* kKey = L"SOFTWARE\\Norvane Labs\\Norvane Language Selection\\";
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                             &key, nullptr));
    BYTE saved[64];
    DWORD savedType = 0, savedSize = sizeof(saved);
    bool hadValue = RegQueryValueExW(key, L"Lang", nullptr, &savedType, saved, &savedSize) == ERROR_SUCCESS;

    struct Case {
        const char* name;
        DWORD type;
        std::vector<BYTE> data;
    } cases[] = {
        {"text", REG_SZ, {'a', 0, 'b', 0, 0, 0}},
        {"eight bytes", REG_BINARY, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"one byte", REG_BINARY, {7}},
        {"empty", REG_BINARY, {}},
        {"all bits", REG_DWORD, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"zero", REG_DWORD, {0, 0, 0, 0}},
        {"German", REG_DWORD, {0x07, 0x04, 0, 0}},
    };
    for (const Case& c : cases) {
        RegSetValueExW(key, L"Lang", 0, c.type, c.data.data(), DWORD(c.data.size()));
        HMODULE module = LoadLibraryW((BinFolder() + L"\\Quennet.dll").c_str());
        EXPECT_NE(nullptr, module) << c.name;
        if (module)
            FreeLibrary(module);
    }

    if (hadValue)
        RegSetValueExW(key, L"Lang", 0, savedType, saved, savedSize);
    else
        RegDeleteValueW(key, L"Lang");
    RegCloseKey(key);
}

} // namespace
