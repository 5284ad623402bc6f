// The module's application object: start-up and shut-down of the module, and the owner of
// the modal property sheet that PPDoModal shows.
#pragma once

#include "afxwin.h"

class CSettingsPPS;

class CQuennetApp : public CWinApp {
public:
    CQuennetApp();
    ~CQuennetApp() override;

    // Runs when the host loads the module: clears the page registry, picks the UI language
    // and sets the thread's to it (version 6 and later), and loads the satellite: on major
    // version 5 always, a missing one making the module's load fail; on later versions only
    // where the system's loader selects none (en-US when the language's own is missing,
    // the module itself serving resources when that is missing too). FALSE fails the load.
    BOOL InitInstance() override;
    // Runs when the module is unloaded: deletes the pages and the sheet, releases the host's
    // objects and frees the satellite.
    int ExitInstance() override;

    CSettingsPPS* m_pSheet = nullptr;  // created by the first PPInit
    BOOL m_bActive = FALSE;            // TRUE while PPDoModal runs the sheet

    DECLARE_MESSAGE_MAP()
};

extern CQuennetApp theApp;

// Switches the module's UI language (PPSetLanguage): 1034 is taken as 3082. On major version
// 6 and later it sets the thread UI language; where the system's loader then reaches the
// satellite through the module, a satellite the module loaded itself goes and the module
// serves the resources, elsewhere the module swaps the satellite itself (en-US when the
// language's is missing). On 5 it swaps the satellite resource file (the module itself
// serves resources when the new one cannot be loaded). Pages that exist keep the language
// they were built in, with the satellite they hold. FALSE only for 0.
BOOL SetModuleLanguage(LANGID language);

// Makes `resource` the class library's resource module and returns the module state.
// Start-up, PPSetLanguage and shut-down set the resource module themselves; nothing in the
// module calls this.
AFX_MODULE_STATE* SetResourceModule(HINSTANCE resource);
