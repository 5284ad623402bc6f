// The module's exports as a host binds them: by name, from the loaded Quennet.dll.
#pragma once

#include <windows.h>

#include "host/pagehost.h"
#include "tools/ProcAddress.h"

struct ModuleExports {
    PFN_PPInit init = nullptr;
    PFN_PPDoModal doModal = nullptr;
    PFN_PPGetPage getPage = nullptr;
    PFN_PPRemoveAll removeAll = nullptr;
    PFN_PPRestore restore = nullptr;
    PFN_PPSetLanguage setLanguage = nullptr;
    PFN_PPUnInit unInit = nullptr;

    // Binds the exports a host uses; false when the module lacks one of them.
    bool Bind(HMODULE module)
    {
        init = ProcAddress<PFN_PPInit>(module, "PPInit");
        doModal = ProcAddress<PFN_PPDoModal>(module, "PPDoModal");
        getPage = ProcAddress<PFN_PPGetPage>(module, "PPGetPage");
        removeAll = ProcAddress<PFN_PPRemoveAll>(module, "PPRemoveAll");
        restore = ProcAddress<PFN_PPRestore>(module, "PPRestore");
        setLanguage = ProcAddress<PFN_PPSetLanguage>(module, "PPSetLanguage");
        unInit = ProcAddress<PFN_PPUnInit>(module, "PPUnInit");
        return init && doModal && getPage && removeAll && restore && setLanguage && unInit;
    }
};
