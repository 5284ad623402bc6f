// The satellites as a user of each culture meets them: the same strings, templates and
// controls as en-US, format strings with en-US's placeholders, and texts that fit their
// controls in the template's own font.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "afxwin.h"
#include "host/UILanguage.h"
#include "pages/common/EncoderEndpoint.h"
#include "pages/common/EncoderStatus.h"
#include "resources/resource.h"
#include "tests/common/WindowText.h"
#include "Cultures.h"
#include "SatelliteFiles.h"

namespace {

// The control ids and classes of a template, in their order.
std::vector<std::wstring> Layout(HMODULE module, WORD id)
{
    Dialog dialog(module, id);
    std::vector<std::wstring> layout;
    if (!dialog.Window())
        return {L"(the template does not make a dialog)"};
    // The cast to WORD makes an id of -1 read 65535, so a plain label may give "65535 Static". The
    // position in the list counts too when layouts are compared.
    for (HWND control : dialog.Controls())
        layout.push_back(std::to_wstring(WORD(GetDlgCtrlID(control))) + L" " + ClassOf(control));
    return layout;
}

// The printf placeholders of a text, in their order ("%%" included).
std::vector<std::wstring> Placeholders(const std::wstring& text)
{
    std::vector<std::wstring> found;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != L'%')
            continue;
        size_t end = i + 1;
        // Skips flags, width, precision and size letters up to the conversion: "%5.1f of %d" gives
        // "%5.1f" and "%d". A space is a flag, so "100% sure" gives "% s", as printf would read
        // it.
        while (end < text.size() && wcschr(L"-+ #0123456789.*hlIw", text[end]))
            ++end;
        if (end < text.size() && wcschr(L"%diouxXeEfgGaAcCsSpn", text[end])) {
            found.push_back(text.substr(i, end - i + 1));
            // Jumps past the conversion, so the second % of "%%" does not start a new placeholder:
            // "%%d" gives "%%" alone.
            i = end;
        }
    }
    return found;
}

std::string Narrow(const std::wstring& text)
{
    // A length of -1 counts the terminator too, so even an empty text asks for one byte; the
    // resize drops that terminator again.
    std::string out(WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], int(out.size()), nullptr, nullptr);
    out.resize(out.size() - 1);
    return out;
}

// What a control's text needs and has, in pixels; empty when it fits. Measured as the
// control draws it: statics word-wrap within their client area; check boxes and radio
// buttons leave room for the box; push buttons and group boxes for their frame.
std::string Misfit(HWND control, const std::wstring& text)
{
    const std::wstring cls = ClassOf(control);
    const LONG style = GetWindowLongW(control, GWL_STYLE);
    RECT client;
    GetClientRect(control, &client);
    HDC dc = GetDC(control);
    // A DC from GetDC starts with the system font, so the control's own must be selected or the
    // sizes would be wrong. The old one goes back before the DC is released.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics;
    GetTextMetricsW(dc, &metrics);

    int room = client.right, height = client.bottom;
    UINT flags = DT_CALCRECT | DT_SINGLELINE;
    bool measured = true;
    if (_wcsicmp(cls.c_str(), L"Static") == 0) {
        const LONG type = style & SS_TYPEMASK;
        // These types wrap. Of the others just two single-line ones are measured, and statics such
        // as icons or bitmaps are passed over.
        if (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT)
            flags = DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS;
        else
            measured = type == SS_LEFTNOWORDWRAP || type == SS_SIMPLE;
        // Without this style an & marks the next letter for underlining and takes no width; with
        // it the & is drawn and must be measured.
        if (style & SS_NOPREFIX)
            flags |= DT_NOPREFIX;
    } else if (_wcsicmp(cls.c_str(), L"Button") == 0) {
        const LONG type = style & BS_TYPEMASK;
        if (type == BS_GROUPBOX)
            room -= 2 * metrics.tmAveCharWidth + 4;
        else if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON)
            room -= 2 * (GetSystemMetrics(SM_CXEDGE) + 2);
        else
            room -= GetSystemMetrics(SM_CXMENUCHECK) + metrics.tmAveCharWidth / 2;
        if (style & BS_MULTILINE)
            flags = DT_CALCRECT | DT_WORDBREAK;
    } else if (_wcsicmp(cls.c_str(), L"ComboBox") == 0) {
        // An item in the closed list, beside the drop-down arrow.
        room -= GetSystemMetrics(SM_CXVSCROLL) + 2 * GetSystemMetrics(SM_CXEDGE) + 2;
        // Takes the height out of the check: for a combo box just the width of the item counts.
        height = INT_MAX;
    } else {
        measured = false;
    }

    std::string misfit;
    if (measured) {
        // The right edge is the wrapping width. Wrapped text grows downwards, but a single word
        // wider than the room widens the rectangle, so both edges are compared. In 100x20 pixels,
        // two lines of 13 need 26 and do not fit.
        RECT need = {0, 0, room, 0};
        DrawTextW(dc, text.c_str(), -1, &need, flags);
        if (need.right > room || need.bottom > height) {
            std::ostringstream out;
            out << "needs " << need.right << "x" << need.bottom << " px, has " << room << "x" << height;
            misfit = out.str();
        }
    }
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return misfit;
}

// The texts that a page puts into one of its template's controls, as the page makes them
// from the satellite's strings.
using PageTexts = std::vector<std::wstring> (*)(const Satellite&);

// The ids are template arguments so that each instance is a plain function that fits PageTexts and
// can stand in the table.
template <UINT... Ids>
std::vector<std::wstring> Strings(const Satellite& satellite)
{
    return {satellite.String(Ids)...};
}

template <UINT First, UINT Last>
std::vector<std::wstring> StringRange(const Satellite& satellite)
{
    std::vector<std::wstring> texts;
    for (UINT id = First; id <= Last; ++id)
        texts.push_back(satellite.String(id));
    return texts;
}

// Every text that an encoder page shows for the result of an encoding switch.
std::vector<std::wstring> EncoderResults(const Satellite& satellite, EncoderStatusPage page)
{
    CResourceScope resources(satellite.Module());
    std::vector<std::wstring> texts;
    for (DWORD code = 0; code <= 1001; ++code) {
        CString text;
        if (EncoderStatusText(code, page, &text) &&
            std::find(texts.begin(), texts.end(), text.GetString()) == texts.end())
            texts.push_back(text.GetString());
    }
    return texts;
}

std::vector<std::wstring> DDLStatus(const Satellite& satellite)
{
    std::vector<std::wstring> texts = EncoderResults(satellite, EncoderStatusPage::DolbyDigitalLive);
    for (const std::wstring& text : Strings<IDS_DDL_STATUS_ON, IDS_DDL_STATUS_DEVICE, IDS_DDL_STATUS_OFF>(satellite))
        texts.push_back(text);
    return texts;
}

// An encoder output dialog's status: the first string alone, the text without an output
// endpoint, and the whole status of an encoding on an output that Core Audio names, here
// with a display name of a usual length (a description and its device's name).
template <UINT First, UINT Second, UINT NoEndpoint>
std::vector<std::wstring> OutputStatus(const Satellite& satellite)
{
    CResourceScope resources(satellite.Module());
    const CString whole =
        EncoderStatusTextFor({First, Second, NoEndpoint}, L"Digital Output (High Definition Audio Device)");
    return {satellite.String(First), satellite.String(NoEndpoint), whole.GetString()};
}

// The combined page's "off" radio: its caption, and a failure in brackets after it.
std::vector<std::wstring> EncoderOff(const Satellite& satellite)
{
    const std::wstring off = satellite.String(IDS_ENCODER_OFF);
    std::vector<std::wstring> texts = {off};
    // Builds the whole caption, such as "Off (failed)", because both parts share the radio
    // button's room and neither alone shows whether they fit.
    for (const std::wstring& failure : EncoderResults(satellite, EncoderStatusPage::Combined))
        texts.push_back(off + L" (" + failure + L")");
    return texts;
}

// The effects page's note: its two parts, one right after the other.
std::vector<std::wstring> MicEffectNote(const Satellite& satellite)
{
    // Joined with no separator and returned as one text, since wrapping depends on the whole;
    // measuring the parts apart could understate the height.
    return {satellite.String(IDS_MICFX_NOTE1) + satellite.String(IDS_MICFX_NOTE2)};
}

struct LoadedText { WORD dialog; int control; PageTexts texts; };
const LoadedText kLoadedTexts[] = {
    {IDD_PP_EXACTBIT, IDC_EXACTBIT_NOTE, Strings<IDS_EXACTBIT_DEVICE>},
    {IDD_PP_DECODER, IDC_DECODER_NOTE, Strings<IDS_DECODER_SPDIF_ONLY>},
    {IDD_PP_SPDIF_IO, IDC_SPDIF_INPUT, StringRange<IDS_SPDIF_IN_OFF, IDS_SPDIF_IN_SWITCH2>},
    {IDD_PP_SPDIF_IO, IDC_SPDIF_OUTPUT, StringRange<IDS_SPDIF_RATE_FIRST, IDS_SPDIF_RATE_FIRST + 9>},
    {IDD_PP_HDMI, IDC_HDMI_IN_MODES, StringRange<IDS_HDMI_IN_MODE0, IDS_HDMI_IN_MODE3>},
    {IDD_PP_HDMI, IDC_HDMI_OUT_MODES, StringRange<IDS_HDMI_OUT_MODE0, IDS_HDMI_OUT_MODE1>},
    {IDD_PP_JACK, IDC_JACK_ON, Strings<IDS_JACK_FUNCTION_64, IDS_JACK_FUNCTION_128>},
    {IDD_PP_JACK, IDC_JACK_OFF, Strings<IDS_JACK_FUNCTION_64, IDS_JACK_FUNCTION_128>},
    {IDD_PP_ENCODE_DDL, IDC_DDL_STATUS, DDLStatus},
    {IDD_PP_ENCODER, IDC_ENC_OFF, EncoderOff},
    {IDD_DDL_OUTPUT, IDC_DDLDLG_STATUS, OutputStatus<IDS_DDL_STATUS_ON, IDS_DDL_STATUS_OUTPUT, IDS_DDL_STATUS_DEVICE>},
    {IDD_DTSI_OUTPUT, IDC_DTSIDLG_STATUS,
     OutputStatus<IDS_DTSI_STATUS_ON, IDS_DTSI_STATUS_OUTPUT, IDS_DTSI_STATUS_DEVICE>},
    {IDD_DTS_NEOPC, IDC_NEOPC_NOTICE, Strings<IDS_NEOPC_RATE_UNSUPPORTED>},
    {IDD_MIC_AMBRIX, IDC_AMBRIX_ENVIRONMENT, Strings<IDS_AMBRIX_ENVIRONMENT>},
    {IDD_MIC_TEST, IDC_MICTEST_MONITOR, Strings<IDS_MICTEST_START, IDS_MICTEST_STOP>},
    {IDD_MIC_TEST_XP, IDC_MICTEST_MONITOR, Strings<IDS_MICTEST_START, IDS_MICTEST_STOP>},
    {IDD_MIC_TEST_VISTA, IDC_MICTEST_MONITOR, Strings<IDS_MICTEST_START, IDS_MICTEST_STOP>},
    {IDD_PP_MIC_EFFECT, IDC_MICFX_NOTE, MicEffectNote},
    // The link takes the place of this static, in its size.
    {IDD_PP_MIC_EFFECT, IDC_MICFX_LINK_PLACE, Strings<IDS_MICFX_LINK>},
    {IDD_PP_MIC_EFFECT, IDC_MICFX_PRESETS, Strings<IDS_MICFX_CUSTOM>},
};

// The satellites are loaded as on major version 5, where the module loads them itself.
class Satellites : public ::testing::Test {
protected:
    // SetUp runs before the test body makes a Satellite, and TearDown after the body's locals are
    // gone, so loading and freeing both happen under version 5.
    void SetUp() override { CUILanguage::SetVersionOverrideForTest(5); }
    void TearDown() override { CUILanguage::SetVersionOverrideForTest(0); }
};

TEST_F(Satellites, EveryCultureHasEnglishsStringsTemplatesAndControls)
{
    Satellite english(1033);
    ASSERT_NE(nullptr, english.Module());
    const std::map<UINT, std::wstring> englishStrings = english.Strings();
    const std::vector<WORD> englishDialogs = english.Ids(RT_DIALOG);
    // Two empty lists would compare equal, so an enumeration that finds nothing has to stop the
    // test here.
    ASSERT_FALSE(englishStrings.empty());
    ASSERT_FALSE(englishDialogs.empty());

    for (const CultureRow& row : kModuleCultures) {
        SCOPED_TRACE(Narrow(row.culture));
        Satellite satellite(row.language);
        ASSERT_NE(nullptr, satellite.Module());
        const std::map<UINT, std::wstring> strings = satellite.Strings();
        std::vector<UINT> ids, englishIds;
        for (const auto& entry : strings) ids.push_back(entry.first);
        for (const auto& entry : englishStrings) englishIds.push_back(entry.first);
        EXPECT_EQ(englishIds, ids) << "string ids";
        for (const auto& entry : englishStrings) {
            auto found = strings.find(entry.first);
            if (found != strings.end()) {
                // The order counts, since printf takes its arguments by position: "%s %d" and "%d
                // %s" do not match.
                EXPECT_EQ(Placeholders(entry.second), Placeholders(found->second))
                    << "string " << entry.first << ": " << Narrow(found->second);
            }
        }
        ASSERT_EQ(englishDialogs, satellite.Ids(RT_DIALOG)) << "templates";
        for (WORD id : englishDialogs)
            EXPECT_EQ(Layout(english.Module(), id), Layout(satellite.Module(), id)) << "template " << id;
    }
}

TEST_F(Satellites, TextsFitTheirControlsInEveryCulture)
{
    for (const CultureRow& row : kModuleCultures) {
        SCOPED_TRACE(Narrow(row.culture));
        Satellite satellite(row.language);
        ASSERT_NE(nullptr, satellite.Module());
        for (WORD id : satellite.Ids(RT_DIALOG)) {
            Dialog dialog(satellite.Module(), id);
            ASSERT_NE(nullptr, dialog.Window()) << "template " << id;
            for (HWND control : dialog.Controls()) {
                const std::wstring text = TextOf(control);
                if (text.empty())
                    continue;
                std::string misfit = Misfit(control, text);
                EXPECT_EQ("", misfit) << "template " << id << " control " << WORD(GetDlgCtrlID(control))
                                      << ": \"" << Narrow(text) << "\"";
            }
            for (const LoadedText& loaded : kLoadedTexts) {
                if (loaded.dialog != id)
                    continue;
                HWND control = GetDlgItem(dialog.Window(), loaded.control);
                ASSERT_NE(nullptr, control) << "template " << id << " control " << loaded.control;
                // The text is not put into the control: Misfit measures it with the control's
                // font, style and room.
                for (const std::wstring& text : loaded.texts(satellite))
                    EXPECT_EQ("", Misfit(control, text)) << "template " << id << " control "
                        << loaded.control << ": \"" << Narrow(text) << "\"";
            }
        }
    }
}

}  // namespace
