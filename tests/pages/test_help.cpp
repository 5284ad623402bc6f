// Help in the pages: F1 always reaches the sheet; the sheet's help command is forwarded only
// by a page that carries PSP_HASHELP.
#include "PageHarness.h"

#include <memory>

#include "pages/PPClock.h"
#include "pages/PPDecoder.h"
#include "pages/PPDigital.h"
#include "pages/PPEncodeDDL.h"
#include "pages/PPEncodeDTS.h"
#include "pages/PPEncoder.h"
#include "pages/PPExactbit.h"
#include "pages/PPHDMI.h"
#include "pages/PPHP.h"
#include "pages/PPJack.h"
#include "pages/PPMicEffect.h"
#include "pages/PPSpdifIO.h"

namespace {

using PageHelp = PageTest;

// Builds a page and returns it as its base class, so that pages of different classes share one
// function pointer type in the table below. The template id goes to Construct, because make_unique
// gives the constructor no argument.
template <class Page> std::unique_ptr<CPropertyPage> Made(UINT templateId)
{
    auto page = std::make_unique<Page>();
    page->Construct(templateId, 0);
    return page;
}

// The Dolby Digital Live page is made with one argument, as the page registry makes it.
template <> std::unique_ptr<CPropertyPage> Made<CPPEncodeDDL>(UINT templateId)
{
    auto page = std::make_unique<CPPEncodeDDL>(0);
    page->Construct(templateId, 0);
    return page;
}

// Init is reached through the concrete class. The cast is unchecked, so Page must be the class
// that Made built: each row of the table therefore names the same class twice. The conversion to
// int gives every row one signature.
template <class Page> int InitOf(CPropertyPage* page, IUnknown* device, IUnknown* endpoint)
{
    return int(static_cast<Page*>(page)->Init(device, endpoint));
}

TEST_F(PageHelp, F1AlwaysAndTheHelpCommandOnlyWithHasHelp)
{
    // Loaded once, ahead of both loops: all the pages are initialised in turn on this one device,
    // so it carries the features for all of them together.
    Device(L"device dev\nendpoint spk device=dev\n"
           L"feature dev exactbitplay on=0\n"
           L"feature dev audioprocessing rates=48000 rate=48000\n"
           L"feature dev dolby on=0 s2=0\n"
           L"feature dev spdif outputs=1 out0.modes=7 out0.spk=0\n"
           L"feature spk headphone ids=1 setting1=0\n"
           L"feature dev hdmi out0.mode=0\n"
           L"feature spk ddl on=0\n"
           L"feature dev jacks jack0.functions=64,128\n"
           L"feature spk dtsi on=0\n"
           L"feature spk upmix on=0 current=0 mode0=11\n"
           L"endpoint cap device=dev flow=capture\n"
           L"feature cap silencer on=0\n");
    struct Kind {
        const char* name;
        std::unique_ptr<CPropertyPage> (*make)(UINT);
        UINT templateId;
        int (*init)(CPropertyPage*, IUnknown*, IUnknown*);
    } kinds[] = {
        {"clock", &Made<CPPClock>, 601, &InitOf<CPPClock>},
        {"headphones", &Made<CPPHP>, 605, &InitOf<CPPHP>},
        {"bit-matched", &Made<CPPExactbit>, 604, &InitOf<CPPExactbit>},
        {"decoder", &Made<CPPDecoder>, 615, &InitOf<CPPDecoder>},
        {"S/PDIF", &Made<CPPSpdifIO>, 621, &InitOf<CPPSpdifIO>},
        {"digital output", &Made<CPPDigital>, 606, &InitOf<CPPDigital>},
        {"HDMI", &Made<CPPHDMI>, 613, &InitOf<CPPHDMI>},
        {"Dolby Digital Live", &Made<CPPEncodeDDL>, 607, &InitOf<CPPEncodeDDL>},
        {"jack", &Made<CPPJack>, 602, &InitOf<CPPJack>},
        {"DTS Interactive", &Made<CPPEncodeDTS>, 611, &InitOf<CPPEncodeDTS>},
        {"combined encoder", &Made<CPPEncoder>, 610, &InitOf<CPPEncoder>},
        {"microphone effects", &Made<CPPMicEffect>, 622, &InitOf<CPPMicEffect>},
    };
    for (const Kind& kind : kinds) {
        // Each pass makes a page of its own, so the flag set in the second pass cannot come from,
        // or leak into, another one.
        for (bool hasHelp : {false, true}) {
            std::unique_ptr<CPropertyPage> page = kind.make(kind.templateId);
            ASSERT_EQ(1, kind.init(page.get(), m_device, m_endpoint)) << kind.name;
            // Checked after Init and before the test touches the flags, so the bit is known to be
            // clear in both passes. The test then sets it ahead of Show, while the page has no
            // window yet.
            EXPECT_EQ(0u, page->GetPSP().dwFlags & PSP_HASHELP) << "pages never set it themselves";
            if (hasHelp)
                page->GetPSP().dwFlags |= PSP_HASHELP;
            ASSERT_NE(nullptr, Show(*page));
            // The checks below compare totals and not differences, so the count has to start from
            // 0 for each page.
            ASSERT_EQ(0, HelpCommandsAtSheet());

            HELPINFO info = {};
            info.cbSize = sizeof(info);
            SendMessageW(m_page, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
            EXPECT_EQ(1, HelpCommandsAtSheet()) << kind.name << ": F1 reaches the sheet";
            SendMessageW(m_page, WM_COMMAND, ID_HELP, 0);
            SendMessageW(m_page, WM_COMMAND, ID_DEFAULT_HELP, 0);
            // With the flag the total is 1 for WM_HELP, 1 for ID_HELP and 1 for ID_DEFAULT_HELP,
            // which makes 3; without it only the first counts.
            EXPECT_EQ(hasHelp ? 3 : 1, HelpCommandsAtSheet()) << kind.name << " hasHelp " << hasHelp;
            // The window has to go before the page object, which the unique_ptr deletes at the end
            // of this pass.
            Close();
        }
    }
}

} // namespace
