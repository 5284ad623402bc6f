// The encoder model's outputs: their display names, which Core Audio endpoints are digital
// outputs of the maker's hardware, and the state of each output.
#include <cwchar>
#include <functional>

#include "tests/device/EncoderTest.h"

namespace {

using EncoderOutputs = EncoderTest;

// With no ASIO device to match, Init falls back to device mode, where the outputs are those of the
// probe's lists and each encoder is a switch on the output itself.
EncoderDevice DeviceMode()
{
    EncoderDevice device;
    device.asio.clear();
    return device;
}

// The methods take no buffer size, so a caller must provide room for 260 characters. TRUE says
// only that the output exists: without a description the buffer stays as it was, and the result is
// still TRUE.
TEST_F(EncoderOutputs, DisplayNamesAreDescriptionAndInterfaceWithinTheBuffer)
{
    // Together the two texts overflow the buffer: 200 characters, two for the space and
    // parenthesis, then 200 more. The 259 that fit before the terminator are all of the
    // description, " (" and 57 of the interface name, so the closing parenthesis is lost.
    const std::wstring longDescription(200, L'D');
    const std::wstring longInterface(200, L'I');
    struct Case {
        const char* name;
        std::wstring properties;        // Core Audio properties of {sim}.spdif
        // Runs after Start, so a fault hits the name lookup and not the discovery that has to
        // succeed first.
        std::function<void()> before;   // Core Audio faults and switches
        std::wstring shown;             // the name; "untouched": the buffer as it was
    } cases[] = {
        {"description and interface name",
         L"property {sim}.spdif description value=\"Digital Output\"\n"
         L"property {sim}.spdif interfacename value=\"Sim Sound Device\"\n",
         nullptr, L"Digital Output (Sim Sound Device)"},
        {"no interface name: the description alone", L"property {sim}.spdif description value=\"Digital Output\"\n",
         nullptr, L"Digital Output"},
        {"no description: the buffer stays", L"property {sim}.spdif interfacename value=\"Sim Sound Device\"\n",
         nullptr, L"untouched"},
        {"a description that cannot be read",
         L"property {sim}.spdif description value=\"Digital Output\" fail=0x80004005\n"
         L"property {sim}.spdif interfacename value=\"Sim Sound Device\"\n",
         nullptr, L"untouched"},
        {"long texts are cut to the buffer together",
         L"property {sim}.spdif description value=\"" + longDescription + L"\"\n" +
             L"property {sim}.spdif interfacename value=\"" + longInterface + L"\"\n",
         nullptr, (longDescription + L" (" + longInterface).substr(0, 259)},
        {"Core Audio does not give the endpoint", L"property {sim}.spdif description value=\"Digital Output\"\n",
         [] { ASSERT_TRUE(CaSimInjectFailure(L"GetDevice", L"{sim}.spdif", E_FAIL, -1)); }, L"untouched"},
        {"without Core Audio: the endpoint's id", L"property {sim}.spdif description value=\"Digital Output\"\n",
         [] { CaSimSetInstalled(FALSE); }, L"{sim}.spdif"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        ASSERT_EQ(1u, Start(DeviceMode(), ENCODER_BOTH, true, c.properties.c_str()));
        if (c.before)
            c.before();
        // The four marker characters lie directly behind the name, so a write of even one
        // character too many, such as a terminator at index 260, changes them.
        struct {
            WCHAR name[260];
            WCHAR after[4];
        } buffer;
        wcscpy(buffer.name, L"untouched");
        wmemset(buffer.after, L'#', 4);
        EXPECT_TRUE(m_model->GetDDLOutputName(0, buffer.name, FALSE));
        EXPECT_EQ(c.shown, std::wstring(buffer.name));
        EXPECT_EQ(std::wstring(4, L'#'), std::wstring(buffer.after, 4)) << "nothing is written past the buffer";
        EXPECT_TRUE(m_model->GetDTSOutputName(0, buffer.name, FALSE));
        EXPECT_FALSE(m_model->GetDDLOutputName(1, buffer.name, FALSE)) << "one output";
        EXPECT_FALSE(m_model->GetDDLOutputName(-1, buffer.name, FALSE));
        EXPECT_FALSE(m_model->GetDDLOutputName(0, nullptr, FALSE));
    }
}

// An endpoint is listed when it renders, is active, has one of the form factors 7, 8 or 9 and
// carries exactly the interface name "Sim Sound Device". Each candidate that is not listed breaks
// one of these conditions, so a failure points at the condition that was lost.
TEST_F(EncoderOutputs, MonitoringListsTheActiveDigitalRenderEndpointsOfTheMakersInterfaces)
{
    struct Candidate {
        const char* name;
        const wchar_t* statements;  // after "endpoint {f}.<id>" / "property {f}.<id> ..."
        bool listed;
    } candidates[] = {
        {"S/PDIF", L"formfactor value=8|interfacename value=\"Sim Sound Device\"", true},
        {"digital passthrough", L"formfactor value=7|interfacename value=\"Sim Sound Device\"", true},
        {"digital display", L"formfactor value=9|interfacename value=\"Sim Sound Device\"", true},
        {"line level", L"formfactor value=2|interfacename value=\"Sim Sound Device\"", false},
        {"no form factor", L"interfacename value=\"Sim Sound Device\"", false},
        {"a form factor that cannot be read", L"formfactor value=8 fail=0x80004005|interfacename value=\"Sim Sound Device\"",
         false},
        {"the interface name in other letter case", L"formfactor value=8|interfacename value=\"sim sound device\"", false},
        {"another interface", L"formfactor value=8|interfacename value=\"Other Device\"", false},
        {"no interface name", L"formfactor value=8", false},
    };
    std::wstring coreAudio = kEncoderCoreAudio;
    // The first entry is the endpoint that kEncoderCoreAudio brings along. With the three listed
    // candidates the model has to find four names, in the order in which the endpoints were
    // declared.
    std::vector<std::wstring> expected = {L"Digital Output (Sim Sound Device)"};
    int number = 0;
    for (const Candidate& c : candidates) {
        std::wstring id = L"{f}." + std::to_wstring(number++);
        std::wstring description(c.name, c.name + strlen(c.name));
        coreAudio += L"endpoint " + id + L"\n";
        coreAudio += L"property " + id + L" description value=\"" + description + L"\"\n";
        std::wstring properties = c.statements;
        // Each piece between bars becomes a property statement of its own. For the last piece bar
        // is the length of the text, so start ends up one past it and the loop stops; "formfactor
        // value=8" is 18 long and leaves start at 19.
        for (size_t start = 0; start <= properties.size();) {
            size_t bar = properties.find(L'|', start);
            if (bar == std::wstring::npos)
                bar = properties.size();
            coreAudio += L"property " + id + L" " + properties.substr(start, bar - start) + L"\n";
            start = bar + 1;
        }
        if (c.listed)
            expected.push_back(description + L" (Sim Sound Device)");
    }
    // Neither a capture endpoint nor one that is not active.
    coreAudio += L"endpoint {f}.capture flow=capture\nproperty {f}.capture formfactor value=8\n"
                 L"property {f}.capture interfacename value=\"Sim Sound Device\"\n"
                 L"endpoint {f}.disabled state=2\nproperty {f}.disabled formfactor value=8\n"
                 L"property {f}.disabled interfacename value=\"Sim Sound Device\"\n";
    ASSERT_EQ(1u, Start(EncoderDevice(), ENCODER_BOTH, true, coreAudio.c_str()));

    // Before the names are gathered, the counts are those of the probe's lists.
    EXPECT_EQ(1u, m_model->GetDDLOutputCount());
    EXPECT_EQ(1u, m_model->GetDTSOutputCount());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(expected[i], Name(*m_model, static_cast<int>(i))) << "output " << i;
    EXPECT_EQ(L"<FALSE>", Name(*m_model, static_cast<int>(expected.size())));
    EXPECT_EQ(expected.size(), m_model->GetDDLOutputCount()) << "both encoders share the names";
    EXPECT_EQ(expected.size(), m_model->GetDTSOutputCount());

    // Index 0 with refresh gathers them again, for either encoder.
    ASSERT_TRUE(CaSimLoadScenario(L"property {f}.0 formfactor value=2\n"));
    // The endpoint {f}.0 has just become line level, but only index 0 gathers the names anew. A
    // caller that reads the list in a loop thus refreshes it once, at the start, and the indexes
    // hold still afterwards.
    EXPECT_EQ(expected[1], Name(*m_model, 1, true)) << "index 1 keeps the names";
    EXPECT_EQ(expected[0], Name(*m_model, 0, true));
    // The refresh was asked for through the Dolby Digital Live name, yet the DTS Interactive count
    // drops from 4 to 3 as well, since there is a single list of names.
    EXPECT_EQ(expected.size() - 1, m_model->GetDTSOutputCount());
    // The digital passthrough endpoint moved up from index 2 into the gap, so an index kept from
    // before a refresh can mean another output.
    EXPECT_EQ(expected[2], Name(*m_model, 1));

    // A new discovery starts without names: the counts are the probe's lists again.
    ASSERT_EQ(1u, m_model->Init(ENCODER_BOTH));
    EXPECT_EQ(1u, m_model->GetDDLOutputCount());
    EXPECT_EQ(1u, m_model->GetDTSOutputCount());
}

TEST_F(EncoderOutputs, WithoutCoreAudioTheOutputsAreTheMakersDevicesByName)
{
    ASSERT_EQ(1u, Start(EncoderDevice(), ENCODER_BOTH));
    // Core Audio goes away only after Init, and the names are gathered at the first request for
    // one. That late gathering is what has to fall back to device names.
    CaSimSetInstalled(FALSE);
    EXPECT_EQ(L"Sound Card", Name(*m_model, 0));
    EXPECT_EQ(L"Other Card", Name(*m_model, 1));
    EXPECT_EQ(L"<FALSE>", Name(*m_model, 2));
    EXPECT_EQ(2u, m_model->GetDDLOutputCount());
}

// The return value means different things in the two modes. In device mode FALSE can simply mean
// that no encoder runs; in monitoring mode an idle output gives TRUE with flags 0, and FALSE means
// a bad index or a failed query.
TEST_F(EncoderOutputs, StateIsTheEncoderRunningOnTheOutput)
{
    // Device mode: TRUE only where an encoder runs; the walk stops at the first without.
    ASSERT_EQ(1u, Start(DeviceMode(), ENCODER_BOTH));
    // Neither 7 is a value the method could give here, so the checks below show that both results
    // are written even when it returns FALSE.
    DWORD flags = 7;
    BOOL monitoring = 7;
    EXPECT_FALSE(m_model->GetEncoderState(0, &flags, &monitoring));
    EXPECT_EQ(0u, flags);
    EXPECT_EQ(FALSE, monitoring);
    // The switch is thrown behind the model's back, so the state has to be read from the device at
    // each call and not remembered from SetEncoder.
    ASSERT_TRUE(SimSetValue(L"dtsi@spdif", L"on", L"1"));
    EXPECT_TRUE(m_model->GetEncoderState(0, &flags, nullptr));
    EXPECT_EQ(DWORD(ENCODER_DTSI), flags);
    EXPECT_FALSE(m_model->GetEncoderState(1, &flags, &monitoring)) << "past the last output";
    EXPECT_FALSE(m_model->GetEncoderState(0, nullptr, &monitoring));
    ASSERT_TRUE(SimWaitIdle(5000));

    // Monitoring mode: TRUE whenever the library answers.
    Restart();
    ASSERT_EQ(1u, Start(EncoderDevice(), ENCODER_BOTH));
    flags = 7;
    EXPECT_TRUE(m_model->GetEncoderState(0, &flags, &monitoring));
    EXPECT_EQ(0u, flags) << "nothing runs yet";
    EXPECT_EQ(TRUE, monitoring);
    ASSERT_EQ(0u, m_model->SetEncoder(0, ENCODER_DTSI, nullptr));
    EXPECT_TRUE(m_model->GetEncoderState(0, &flags, &monitoring));
    EXPECT_EQ(DWORD(ENCODER_DTSI), flags);
    monitoring = 7;
    EXPECT_FALSE(m_model->GetEncoderState(1, &flags, &monitoring));
    EXPECT_EQ(TRUE, monitoring) << "past the last output, still monitoring mode";
    ASSERT_TRUE(SimInjectFailure(L"QZGetGlobalMonitorASIOLoopmixInputChannelStatus", -1, 7, 1));
    EXPECT_FALSE(m_model->GetEncoderState(0, &flags, nullptr));
    EXPECT_EQ(0u, flags);
    EXPECT_TRUE(LogHas(L"QZGetGlobalMonitorASIOLoopmixInputChannelStatus({8A36B2D0-51E7-4C8E-9C1D-2E1B5F6A7C80},"
                       L"{sim}.spdif,"));
    // Index -1 stops every output in monitoring mode, so the encoder started above does not run on
    // after the test.
    ASSERT_EQ(0u, m_model->SetEncoder(-1, 0, nullptr));
}

} // namespace
