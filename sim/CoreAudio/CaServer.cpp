// CoreAudioSim.dll's exports: the COM server entry points. Its endpoints, faults, log and
// live objects are the simulator model's (MoxelSvc.dll), which also exports the control
// functions of sim/CoreAudioSim.h. Nothing here lets an exception out.
#include <windows.h>
#include <objbase.h>
#include <olectl.h>

#include <string>

#include "sim/CoreAudio/CaObjects.h"
#include "sim/SimFacades.h"
#include "sim/common/SimSupport.h"

using sim::Guarded;

namespace {

HMODULE g_module = nullptr;

// {BCDE0395-E52F-467C-8E3D-C4579291692E}
const CLSID kClsidMMDeviceEnumerator = {0xBCDE0395, 0xE52F, 0x467C, {0x8E, 0x3D, 0xC4, 0x57, 0x92, 0x91, 0x69, 0x2E}};
const wchar_t kServerKey[] = L"Software\\Classes\\CLSID\\{BCDE0395-E52F-467C-8E3D-C4579291692E}\\InprocServer32";
// Where registration keeps the server it replaced, for unregistration to put back.
const wchar_t kSavedParent[] = L"Software\\QuennetSim";
const wchar_t kSavedKey[] = L"Software\\QuennetSim\\CoreAudio";

class Factory : public IClassFactory {
public:
    STDMETHOD(QueryInterface)(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
            *out = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHOD_(ULONG, AddRef)() override { return 2; }
    STDMETHOD_(ULONG, Release)() override { return 1; }
    STDMETHOD(CreateInstance)(IUnknown* outer, REFIID iid, void** out) override
    {
        return Guarded(E_UNEXPECTED, [&] {
            if (!out)
                return E_POINTER;
            *out = nullptr;
            if (outer)
                return CLASS_E_NOAGGREGATION;
            return casim::CreateEnumerator(iid, out);
        });
    }
    STDMETHOD(LockServer)(BOOL lock) override
    {
        SimCoreAudioFacade()->LockServer(lock);
        return S_OK;
    }
} g_factory;

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void*)
{
    if (reason == DLL_PROCESS_ATTACH)
        g_module = instance;
    return SimFacadeAttach(instance, reason, L"CoreAudioSim.dll");
}

// ---- COM server ----

extern "C" HRESULT WINAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!IsEqualCLSID(clsid, kClsidMMDeviceEnumerator))
        return CLASS_E_CLASSNOTAVAILABLE;
    return g_factory.QueryInterface(iid, out);
}

extern "C" HRESULT WINAPI DllCanUnloadNow()
{
    return SimCoreAudioFacade()->CanUnload() ? S_OK : S_FALSE;
}

// Serves the class in place of the registered server, which is kept for unregistration
// (unless this module is that server already).
extern "C" HRESULT WINAPI DllRegisterServer()
{
    return Guarded(SELFREG_E_CLASS, [&] {
        std::wstring path = sim::ModulePath(g_module);
        if (path.empty())
            return SELFREG_E_CLASS;
        std::wstring current = sim::ReadMachineString(kServerKey, nullptr);
        if (!current.empty() && lstrcmpiW(current.c_str(), path.c_str()) != 0) {
            if (!sim::WriteMachineString(kSavedKey, L"Server", current) ||
                !sim::WriteMachineString(kSavedKey, L"ThreadingModel",
                                         sim::ReadMachineString(kServerKey, L"ThreadingModel")))
                return SELFREG_E_CLASS;
        }
        if (!sim::WriteMachineString(kServerKey, nullptr, path) ||
            !sim::WriteMachineString(kServerKey, L"ThreadingModel", L"Both"))
            return SELFREG_E_CLASS;
        return S_OK;
    });
}

// Puts back the server that registration replaced; without one, removes this module's
// registration.
extern "C" HRESULT WINAPI DllUnregisterServer()
{
    return Guarded(SELFREG_E_CLASS, [] {
        if (sim::MachineKeyExists(kSavedKey)) {
            std::wstring server = sim::ReadMachineString(kSavedKey, L"Server");
            std::wstring model = sim::ReadMachineString(kSavedKey, L"ThreadingModel");
            if (!sim::WriteMachineString(kServerKey, nullptr, server) ||
                !sim::WriteMachineString(kServerKey, L"ThreadingModel", model))
                return SELFREG_E_CLASS;
            RegDeleteKeyW(HKEY_LOCAL_MACHINE, kSavedKey);
            RegDeleteKeyW(HKEY_LOCAL_MACHINE, kSavedParent);  // refused while other keys remain
            return S_OK;
        }
        LONG r = RegDeleteKeyW(HKEY_LOCAL_MACHINE, kServerKey);
        return r == ERROR_SUCCESS || r == ERROR_FILE_NOT_FOUND ? S_OK : SELFREG_E_CLASS;
    });
}
