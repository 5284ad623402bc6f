// The encoder output dialogs, both twins through one fixture: opened as their owner pages
// open them, on a model of the owner's, with the device's encoding changed from outside.
#include "EncoderPageTest.h"

#include <memory>
#include <string>
#include <vector>

#include "device/encoder/Encoder.h"
#include "pages/DDLDlg.h"
#include "pages/DTSInteractiveDlg.h"
#include "resources/resource.h"

namespace {

struct Twin {
    const char* name;
    std::unique_ptr<CEncoderOutputDlg> (*make)();
    int label, list, status, logo;
    UINT logoBitmap;
    const wchar_t* encoder;  // the feature kind and the monitoring's encoder
    DWORD ownEvent;
    DWORD otherEvent;        // the twin's event, which this dialog does not follow
    UINT first, second, noEndpoint;
    UINT* monitorStatusMsg;  // the twin's hidden window class's registered message
};

template <class Dlg> std::unique_ptr<CEncoderOutputDlg> Make()
{
    return std::make_unique<Dlg>();
}

const Twin kTwins[] = {
    {"Dolby Digital Live", &Make<CDDLDlg>, IDC_DDLDLG_LABEL, IDC_DDLDLG_OUTPUTS, IDC_DDLDLG_STATUS,
     IDC_DDLDLG_LOGO, IDB_DOLBY_LOGO, L"ddl", 2121, 2120, IDS_DDL_STATUS_ON, IDS_DDL_STATUS_OUTPUT,
     IDS_DDL_STATUS_DEVICE, &CCallbackWndDDLDlg::s_uMonitorStatusMsg},
    {"DTS Interactive", &Make<CDTSInteractiveDlg>, IDC_DTSIDLG_LABEL, IDC_DTSIDLG_OUTPUTS,
     IDC_DTSIDLG_STATUS, IDC_DTSIDLG_LOGO, IDB_DTSI_OUTPUT_LOGO, L"dtsi", 2120, 2121, IDS_DTSI_STATUS_ON,
     IDS_DTSI_STATUS_OUTPUT, IDS_DTSI_STATUS_DEVICE, &CCallbackWndDTSInter::s_uMonitorStatusMsg},
};

// Another program's window, which its own changes name.
const HWND kElsewhere = reinterpret_cast<HWND>(0x4321);

class EncoderDialogs : public EncoderPageTest {
protected:
    void TearDown() override
    {
        Finish();
        EncoderPageTest::TearDown();
    }

    // Loads the device with the host's S/PDIF endpoint, makes the owner's model (both
    // encoders asked for) and the dialog; Init's result.
    BOOL Prepare(const Twin& twin, const EncoderScenario& scenario = EncoderScenario(), DWORD wanted = ENCODER_BOTH)
    {
        m_twin = &twin;
        Load(scenario, L"spdif");
        m_model = std::make_unique<CEncoder>();
        m_model->SetDevices(m_device, m_endpoint);
        m_model->Init(wanted);
        m_dialog = twin.make();
        return m_dialog->Init(m_device, m_endpoint, m_model.get());
    }
    // Opens the dialog as its owners do: destroys the window it has, creates it again and
    // shows it.
    void Open()
    {
        ASSERT_TRUE(m_dialog->Open(nullptr));
        Settle();
    }
    // Ends the dialog and the model, and starts the simulator afresh for the next twin.
    void Finish()
    {
        if (m_dialog)
            m_dialog->DestroyWindow();
        m_dialog.reset();
        m_model.reset();
        ReleaseHost();
        Settle();
        EXPECT_EQ(0, SimLiveObjects()) << "the dialog released every device object";
        EXPECT_EQ(0, SimLiveSinks());
        EXPECT_EQ(0, CaSimLiveObjects());
        SimReset();
        CaSimReset();
        ClearBackups();
    }

    HWND Item(int id) const { return GetDlgItem(m_dialog->GetSafeHwnd(), id); }
    HWND List() const { return Item(m_twin->list); }
    std::wstring Status() const { return WindowText(Item(m_twin->status)); }
    std::wstring StatusFor(const wchar_t* name) const
    {
        return Loaded(m_twin->first) + L"\n\n" + Loaded(m_twin->second) + L"\n\n" + name;
    }
    // The user picks an output.
    void Choose(int index) const
    {
        SendMessageW(List(), CB_SETCURSEL, index, 0);
        SendMessageW(m_dialog->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(m_twin->list, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(List()));
    }
    // Moves the list's selection without telling the dialog, so that a refresh shows.
    void Disturb() const { SendMessageW(List(), CB_SETCURSEL, WPARAM(-1), 0); }
    bool Refreshed() const { return Selection(List()) != CB_ERR; }
    int Kept() const
    {
        DWORD selection = 7;
        EXPECT_TRUE(m_dialog->GetSelection(&selection));
        return int(selection);
    }

    const Twin* m_twin = nullptr;
    std::unique_ptr<CEncoder> m_model;
    std::unique_ptr<CEncoderOutputDlg> m_dialog;
};

TEST_F(EncoderDialogs, InitNeedsItsObjectsAndTheDtsTwinItsEncoder)
{
    for (const Twin& twin : kTwins) {
        SCOPED_TRACE(twin.name);
        ASSERT_TRUE(Prepare(twin));
        EXPECT_FALSE(m_dialog->Init(nullptr, nullptr, m_model.get()));
        EXPECT_FALSE(m_dialog->Init(m_device, m_endpoint, nullptr));
        DWORD selection = 0;
        EXPECT_FALSE(m_dialog->GetSelection(nullptr));
        EXPECT_TRUE(m_dialog->GetSelection(&selection));
        EXPECT_EQ(DWORD(-1), selection) << "nothing kept before the first refresh";
        Finish();

        // Without the dialog's encoder on the host's endpoint: the Dolby Digital Live dialog
        // goes on without events; the DTS Interactive one refuses before anything else.
        Load(EncoderScenario());
        ASSERT_TRUE(SimLoadScenario(L"endpoint bare device=dev\n"));
        CComRef<IUnknown> bare(SimGetEndpoint(L"bare"));
        CEncoder model;
        std::unique_ptr<CEncoderOutputDlg> dialog = twin.make();
        CaSimClearCallLog();
        BOOL accepted = dialog->Init(m_device, bare.get(), &model);
        EXPECT_EQ(twin.encoder == std::wstring(L"ddl"), accepted != FALSE);
        EXPECT_EQ(0, SimLiveSinks()) << "no encoder, no callback";
        EXPECT_EQ(accepted ? 1 : 0, CaSimCallCount(L"CreateInstance")) << "the enumerator";
        bare.Reset();
        ReleaseHost();
        EXPECT_EQ(accepted ? 1 : 0, SimLiveObjects() - CaSimLiveObjects()) << "the object kept";
        dialog.reset();
        Finish();
    }
}

TEST_F(EncoderDialogs, ShowTheEncodingWhereverItIsSwitchedAndIgnoreTheirOwnEcho)
{
    for (const Twin& twin : kTwins) {
        SCOPED_TRACE(twin.name);
        ASSERT_TRUE(Prepare(twin));
        ASSERT_TRUE(SimSetMonitoring(L"{sim}.hdmi", twin.encoder, kElsewhere));
        Settle();
        Open();
        EXPECT_EQ(std::vector<std::wstring>({kSpdifName, kHdmiName}), Entries(List()));
        EXPECT_EQ(1, Selection(List()));
        EXPECT_EQ(1, Kept());
        EXPECT_EQ(StatusFor(kSpdifName), Status()) << "the endpoint the owner gave";
        EXPECT_TRUE(IsWindowEnabled(Item(twin.label)));
        EXPECT_EQ(1, CaSimNotificationClients());
        EXPECT_EQ(1, HiddenWindows());

        // Another program moves the encoding.
        ASSERT_TRUE(SimSetMonitoring(nullptr, nullptr, kElsewhere));
        ASSERT_TRUE(SimSetMonitoring(L"{sim}.spdif", twin.encoder, kElsewhere));
        Settle();
        EXPECT_EQ(0, Selection(List()));

        // The library's broadcast naming the dialog is the echo of its own change.
        Disturb();
        ASSERT_TRUE(BroadcastFromOutside(kMonitorStatusMessage, WPARAM(m_dialog->GetSafeHwnd()), 0));
        EXPECT_FALSE(Refreshed());
        ASSERT_TRUE(BroadcastFromOutside(kMonitorStatusMessage, 0, 0));
        EXPECT_TRUE(Refreshed());
        // Until a hidden window of the twin's class has registered the message, its id is 0:
        // WM_NULL is no status change.
        const UINT registered = *twin.monitorStatusMsg;
        *twin.monitorStatusMsg = 0;
        Disturb();
        SendMessageW(m_dialog->GetSafeHwnd(), WM_NULL, 0, 0);
        EXPECT_FALSE(Refreshed());
        *twin.monitorStatusMsg = registered;

        // Device events, from the server's thread.
        const struct {
            DWORD eventId;
            DWORD value;
            bool refreshes;
        } events[] = {
            {2058, 0, true}, {2058, 0x80000003, true}, {2058, 5, false},
            {twin.ownEvent, 0, true}, {twin.otherEvent, 0, false}, {2059, 0, false},
        };
        std::wstring target = std::wstring(twin.encoder) + L"@spdif";
        for (const auto& event : events) {
            Disturb();
            ASSERT_EQ(1, SimRaiseEvent(target.c_str(), event.eventId, 0, event.value));
            Settle();
            EXPECT_EQ(event.refreshes, Refreshed()) << "event " << event.eventId << " value " << event.value;
        }
        EXPECT_EQ(E_FAIL, CEncoderOutputDlg::OnDeviceEvent(2058, 0, 0, nullptr));

        // Closed, the dialog lets go of Core Audio and its hidden window; it keeps its choice.
        m_dialog->DestroyWindow();
        EXPECT_EQ(0, CaSimNotificationClients());
        EXPECT_EQ(0, HiddenWindows());
        EXPECT_EQ(0, Kept());
        Open();
        EXPECT_EQ(1, CaSimNotificationClients()) << "a new window registers again";
        Finish();
    }
}

TEST_F(EncoderDialogs, AChoiceMovesTheEncodingAndARefusalGivesItBack)
{
    for (const Twin& twin : kTwins) {
        SCOPED_TRACE(twin.name);
        std::wstring spdif = std::wstring(twin.encoder) + L"@spdif";
        std::wstring hdmi = std::wstring(twin.encoder) + L"@hdmi";

        // Device mode, where an output that does not encode reports no state: the encoding
        // is found on whichever output runs it and moves to the output chosen, the old one
        // off first. The user's settings, saved when it began, survive the move.
        const struct {
            const char* name;
            std::vector<int> encoding;  // the outputs that run the twin's encoder
            int chosen;
        } moves[] = {
            {"nothing encodes", {}, 1},
            {"output 0 to output 1", {0}, 1},
            {"output 1 to output 0", {1}, 0},
            {"both outputs to output 1", {0, 1}, 1},
            {"output 1 chosen again", {1}, 1},
        };
        const std::wstring outputs[] = {spdif, hdmi};
        for (const auto& move : moves) {
            SCOPED_TRACE(move.name);
            EncoderScenario deviceMode;
            deviceMode.monitoring = false;
            ASSERT_TRUE(Prepare(twin, deviceMode));
            for (int output : move.encoding)
                Encode({outputs[output].c_str()});
            if (!move.encoding.empty())
                EncodingSaved(L"{sim}.spdif", L"speakersex@spdif");
            Open();
            SimClearCallLog();
            Choose(move.chosen);
            for (int i = 0; i < 2; ++i)
                EXPECT_EQ(i == move.chosen ? L"1" : L"0", ValueOf(outputs[i].c_str(), L"on")) << "output " << i;
            if (move.encoding == std::vector<int>{move.chosen}) {
                EXPECT_EQ(0, SimCallCount(spdif.c_str(), 3) + SimCallCount(hdmi.c_str(), 3)) << CallLog();
            }
            Settle();
            EXPECT_EQ(move.chosen, Selection(List()));
            m_dialog->DestroyWindow();
            EXPECT_EQ(move.chosen, Kept());
            ASSERT_EQ(0u, m_model->SetEncoder(move.chosen, 0, nullptr));
            EXPECT_EQ(kUserSpeakerMode, SpeakerMode(L"speakersex@spdif"));
            EXPECT_EQ(kUserDecoders, Decoders());
            Finish();
        }

        // Monitoring on output 1; a move to output 0 that the library refuses gives the
        // encoding back to output 1, with the dialog's encoder, and empties the status.
        ASSERT_TRUE(Prepare(twin));
        ASSERT_TRUE(SimSetMonitoring(L"{sim}.hdmi", twin.encoder, kElsewhere));
        Settle();
        Open();
        ASSERT_FALSE(Status().empty());
        ASSERT_TRUE(SimInjectFailure(L"QZStartGlobalMonitorASIOLoopmixInputChannelEx", -1, 301, 1));
        SimClearCallLog();
        Choose(0);
        EXPECT_EQ(L"", Status());
        EXPECT_EQ(2, LogCount(L"QZStartGlobalMonitorASIOLoopmixInputChannelEx("));
        EXPECT_EQ(1, LogCount((std::wstring(L"QZStartGlobalMonitorASIOLoopmixInputChannelEx(") + kAsioCardGuid +
                               L",{sim}.spdif,").c_str()))
            << CallLog();
        EXPECT_EQ(twin.encoder, Monitoring(L"{sim}.hdmi"));
        EXPECT_EQ(L"", Monitoring(L"{sim}.spdif"));
        Settle();

        // Accepted, the move stops output 1.
        Choose(0);
        EXPECT_EQ(twin.encoder, Monitoring(L"{sim}.spdif"));
        EXPECT_EQ(L"", Monitoring(L"{sim}.hdmi"));
        Settle();
        EXPECT_EQ(0, Selection(List()));
        Finish();
    }
}

TEST_F(EncoderDialogs, RefreshForEndpointChangesOfDigitalRenderOutputsOnly)
{
    for (const Twin& twin : kTwins) {
        SCOPED_TRACE(twin.name);
        ASSERT_TRUE(Prepare(twin));
        Open();
        for (const auto& change : kEndpointChanges) {
            Disturb();
            ASSERT_EQ(1, CaSimNotify(change.kind, change.id, 1, nullptr));
            Settle();
            EXPECT_EQ(change.dialogRefreshes, Refreshed()) << change.name;
        }
        Finish();
    }
}

TEST_F(EncoderDialogs, WithoutCoreAudioEachWindowShowsItsOwnLogo)
{
    for (const Twin& twin : kTwins) {
        SCOPED_TRACE(twin.name);
        CaSimSetInstalled(FALSE);
        ASSERT_TRUE(Prepare(twin));
        Open();
        HWND logo = Item(twin.logo);
        EXPECT_EQ(int(twin.logoBitmap), LogoShown(logo));
        HGDIOBJ first = reinterpret_cast<HGDIOBJ>(SendMessageW(logo, STM_GETIMAGE, IMAGE_BITMAP, 0));
        EXPECT_EQ(0, CaSimNotificationClients());
        SendMessageW(m_dialog->GetSafeHwnd(), WM_USER + 3000, 0, 0);
        EXPECT_EQ(Loaded(twin.noEndpoint), Status());

        Open();
        EXPECT_EQ(0, GetObjectType(first)) << "the first window's logo went with it";
        EXPECT_EQ(int(twin.logoBitmap), LogoShown(Item(twin.logo)));
        Finish();
    }
}

// Counts what reaches it; a message-only window.
class CNotifyTarget : public CWnd {
public:
    CNotifyTarget() { CreateEx(0, AfxRegisterWndClass(0), L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr); }
    ~CNotifyTarget() override { DestroyWindow(); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_USER + 3503)
            ++count;
        return CWnd::WindowProc(message, wParam, lParam);
    }
    int count = 0;
};

TEST_F(EncoderDialogs, TheDtsTwinTellsItsPageOfEveryRefreshAlsoWithoutOutputs)
{
    CNotifyTarget page;
    const Twin& twin = kTwins[1];
    ASSERT_TRUE(Prepare(twin, EncoderScenario(), 0)) << "a model that found nothing";
    static_cast<CDTSInteractiveDlg*>(m_dialog.get())->m_hNotifyWnd = page.GetSafeHwnd();
    Open();
    EXPECT_EQ(0, SendMessageW(List(), CB_GETCOUNT, 0, 0));
    EXPECT_FALSE(IsWindowEnabled(List()));
    EXPECT_EQ(1, page.count);
    ASSERT_TRUE(BroadcastFromOutside(kMonitorStatusMessage, 0, 0));
    EXPECT_EQ(3, page.count) << "the broadcast reaches the dialog itself and, forwarded, its refresh message";
}

} // namespace
