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
    // and, on major version 5, loads the satellite; FALSE makes the module's load fail.
    BOOL InitInstance() override;
    // Runs when the module is unloaded: deletes the pages and the sheet, releases the host's
    // objects and frees the satellite.
    int ExitInstance() override;

    CSettingsPPS* m_pSheet = nullptr;  // created by the first PPInit
    BOOL m_bActive = FALSE;            // TRUE while PPDoModal runs the sheet

    DECLARE_MESSAGE_MAP()
};

extern CQuennetApp theApp;

// Switches the module's UI language (PPSetLanguage): 1034 is taken as 3082; on major version
// 6 and later it sets the thread UI language, on 5 (and on later versions whose resource
// loader selects no satellite) it swaps the satellite resource file (the module itself
// serves resources when the new one cannot be loaded). Pages that exist keep the language
// they were built in. FALSE only for 0.
BOOL SetModuleLanguage(LANGID language);

// Makes `resource` the class library's resource module and returns the module state.
// Start-up, PPSetLanguage and shut-down set the resource module themselves; nothing in the
// module calls this.
AFX_MODULE_STATE* SetResourceModule(HINSTANCE resource);
