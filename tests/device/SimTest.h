// Fixture of the device tests: a fresh simulated device server and Core Audio stand-in for
// every test, and the check afterwards that the code under test released every object of
// either that it obtained and unadvised every sink.
#pragma once

#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "device/moxel/ComRef.h"
#include "device/moxel/NotifySink.h"
#include "sim/CoreAudioSim.h"
#include "sim/MoxelSim.h"

class SimTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SimReset());
        ASSERT_TRUE(CaSimReset());
        // Counted from what an earlier test may have leaked, so that a leak fails only the
        // test that made it.
        m_objects = SimLiveObjects();
        m_sinks = CNotifySink::LiveCount();
    }

    void TearDown() override
    {
        ASSERT_TRUE(SimWaitIdle(5000));
        EXPECT_EQ(m_objects, SimLiveObjects()) << "server objects still held\n" << CallLog();
        EXPECT_EQ(0, SimLiveSinks()) << "sinks still held by the server";
        EXPECT_EQ(m_sinks, CNotifySink::LiveCount()) << "sinks still alive";
        EXPECT_EQ(0, CaSimLiveObjects()) << "Core Audio objects still held";
    }

    LONG m_objects = 0;
    LONG m_sinks = 0;

public:
    // Helpers, also for the free functions of a test file.
    static void Load(const wchar_t* scenario)
    {
        ASSERT_TRUE(SimLoadScenario(scenario)) << Narrow(SimLastError());
    }

    static CComRef<IUnknown> Device(const wchar_t* name) { return CComRef<IUnknown>(SimGetDevice(name)); }
    static CComRef<IUnknown> Endpoint(const wchar_t* name) { return CComRef<IUnknown>(SimGetEndpoint(name)); }

    // The server's name of an object ("exactbitplay@dev"), "" for NULL or a foreign object.
    static std::wstring NameOf(IUnknown* object)
    {
        wchar_t name[128] = L"";
        return SimObjectName(object, name, 128) ? name : L"";
    }

    static std::wstring Value(const wchar_t* target, const wchar_t* key)
    {
        wchar_t value[256] = L"";
        return SimGetValue(target, key, value, 256) ? value : L"<none>";
    }

    static std::string CallLog()
    {
        int length = SimGetCallLog(nullptr, 0);
        std::wstring text(static_cast<size_t>(length) + 1, L'\0');
        SimGetCallLog(&text[0], length + 1);
        text.resize(static_cast<size_t>(length));
        return Narrow(text.c_str());
    }

    // Core Audio endpoints and properties (sim/CoreAudioSim.h).
    static void LoadCoreAudio(const wchar_t* scenario)
    {
        ASSERT_TRUE(CaSimLoadScenario(scenario)) << Narrow(CaSimLastError());
    }

    static bool LogHas(const wchar_t* line)
    {
        std::string log = CallLog();
        return log.find(Narrow(line)) != std::string::npos;
    }

    static std::string Narrow(const wchar_t* text)
    {
        std::string out;
        for (; text && *text; ++text)
            out += *text < 128 ? static_cast<char>(*text) : '?';
        return out;
    }
};

// Records the device events a callback receives; the test gives it as the context.
struct EventRecorder {
    LONG count = 0;
    DWORD eventId = 0;
    DWORD code = 0;
    DWORD value = 0;
    DWORD thread = 0;

    static HRESULT WINAPI Callback(DWORD eventId, DWORD code, DWORD value, void* context)
    {
        auto* self = static_cast<EventRecorder*>(context);
        self->eventId = eventId;
        self->code = code;
        self->value = value;
        self->thread = GetCurrentThreadId();
        InterlockedIncrement(&self->count);
        return S_OK;
    }
};
