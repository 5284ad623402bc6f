// MoxelSvc.dll's exports: the COM server entry points and the control functions of
// sim/MoxelSim.h. Nothing here lets an exception out.
#include <windows.h>
#include <objbase.h>
#include <olectl.h>

#include <algorithm>
#include <cwchar>
#include <string>

#include "sim/EngineSim.h"
#include "sim/MoxelSim.h"
#include "sim/MoxelSvc/SimEndpointLib.h"
#include "sim/MoxelSvc/SimMixer.h"
#include "sim/MoxelSvc/SimObjects.h"

using namespace sim;

namespace {

// Serves two enumerator classes to COM and gives test code flat C functions to load, change and
// inspect the simulated model. COM clients come in through DllGetClassObject and a static factory,
// whose CreateInstance logs the call and may hit an injected fault before an object is made. The
// control functions work on the same Model singleton, mostly under its lock, so a value or fault
// set there is seen by later COM calls. Bodies that can throw run inside Guarded, whose first
// argument is the result given back on failure. SimReset puts the shared state back between
// scenarios.
HMODULE g_module = nullptr;

// The class factory of one enumerator class; static, so its references only count locks.
class SimFactory : public IClassFactory {
public:
    SimFactory(const wchar_t* name, IUnknown* (*create)()) : m_name(name), m_create(create) {}

    // Hands out the pointer without calling AddRef, since the factory is static and its reference
    // methods count nothing.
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
    // The fixed results 2 and 1 never reach zero, so a client's Release can't suggest that the
    // factory is gone.
    STDMETHOD_(ULONG, AddRef)() override { return 2; }
    STDMETHOD_(ULONG, Release)() override { return 1; }

    // Runs as slot 3 under the factory's name, so SimInjectFault with "factory@endpointenum" and
    // slot 3 can make the creation itself fail. The out pointer is cleared before the fault check,
    // so an injected failure still leaves the caller with null.
    STDMETHOD(CreateInstance)(IUnknown* outer, REFIID iid, void** out) override
    {
        return Guarded(E_UNEXPECTED, [&] {
            SimCall call(m_name, 3, kNoIndex, L"%ls", InterfaceName(iid).c_str());
            if (!out)
                return call.Return(E_POINTER);
            *out = nullptr;
            if (call.Faulted())
                return call.Return(call.TheFault().hr);
            if (outer)
                return call.Return(CLASS_E_NOAGGREGATION);
            // The new object starts with one reference, held here. A successful QueryInterface
            // adds the caller's own, so the Release below leaves exactly that one; if the
            // interface is refused, the same Release drops the last reference and the object
            // deletes itself.
            IUnknown* object = m_create();
            HRESULT hr = object->QueryInterface(iid, out);
            object->Release();
            return call.Return(hr);
        });
    }
    // Changes the count without the model lock, hence the interlocked calls. DllCanUnloadNow
    // refuses to unload while the count isn't zero, so each TRUE needs a matching FALSE.
    STDMETHOD(LockServer)(BOOL lock) override
    {
        Model& model = Model::Get();
        if (lock)
            InterlockedIncrement(&model.serverLocks);
        else
            InterlockedDecrement(&model.serverLocks);
        return S_OK;
    }

private:
    std::wstring m_name;
    IUnknown* (*m_create)();
};

SimFactory g_endpointFactory(L"factory@endpointenum", CreateEndpointEnum);
SimFactory g_deviceFactory(L"factory@deviceenum", CreateDeviceEnum);

// One row per class the DLL serves. Lookup, registration and unregistration all walk this table,
// so a new class needs only a factory and a row here.
struct ServedClass {
    const CLSID* clsid;
    const wchar_t* description;
    SimFactory* factory;
};
const ServedClass kClasses[] = {
    {&CLSID_MoxelEndpointEnum, L"Simulated device server: endpoint enumerator", &g_endpointFactory},
    {&CLSID_MoxelDeviceEnum, L"Simulated device server: device enumerator", &g_deviceFactory},
};

std::wstring ClassKey(const CLSID& clsid)
{
    return L"Software\\Classes\\CLSID\\" + GuidText(clsid);
}

// Turns a null argument into an empty string, because building a std::wstring from a null pointer
// is undefined.
std::wstring Str(const wchar_t* text)
{
    return text ? text : L"";
}

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void*)
{
    if (reason == DLL_PROCESS_ATTACH) {
        // Kept for DllRegisterServer, which needs the DLL's own path rather than that of the host
        // process.
        g_module = instance;
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

// ---- COM server ----

extern "C" HRESULT WINAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // A known class with an interface the factory lacks gives E_NOINTERFACE from its
    // QueryInterface; only an unknown class falls through to CLASS_E_CLASSNOTAVAILABLE.
    for (const ServedClass& served : kClasses)
        if (IsEqualCLSID(clsid, *served.clsid))
            return served.factory->QueryInterface(iid, out);
    return CLASS_E_CLASSNOTAVAILABLE;
}

extern "C" HRESULT WINAPI DllCanUnloadNow()
{
    return Guarded(S_FALSE, [] {
        Model& model = Model::Get();
        {
            // The inner block ends the lock before StopWhenIdle runs, so the stop isn't attempted
            // with the model locked. A live object, a server lock or a held sink each keeps the
            // DLL loaded.
            ModelLock lock;
            if (model.liveObjects || model.serverLocks || model.heldSinks)
                return S_FALSE;
        }
        return StopWhenIdle() ? S_OK : S_FALSE;
    });
}

extern "C" HRESULT WINAPI DllRegisterServer()
{
    return Guarded(SELFREG_E_CLASS, [&] {
        std::wstring path = ModulePath(g_module);
        if (path.empty())
            return SELFREG_E_CLASS;
        // Stops at the first failed write and leaves the keys already written in place. The null
        // value name writes a key's default value. The keys are machine-wide, so the caller needs
        // rights to write there.
        for (const ServedClass& served : kClasses) {
            std::wstring key = ClassKey(*served.clsid);
            if (!WriteMachineString(key, nullptr, served.description) ||
                !WriteMachineString(key + L"\\InprocServer32", nullptr, path) ||
                !WriteMachineString(key + L"\\InprocServer32", L"ThreadingModel", L"Both"))
                return SELFREG_E_CLASS;
        }
        return S_OK;
    });
}

extern "C" HRESULT WINAPI DllUnregisterServer()
{
    return Guarded(SELFREG_E_CLASS, [] {
        HRESULT hr = S_OK;
        for (const ServedClass& served : kClasses) {
            // A missing key counts as success, so unregistering twice works. A real failure is
            // remembered but the loop goes on, so one stuck class doesn't keep the other
            // registered.
            LONG r = RegDeleteTreeW(HKEY_LOCAL_MACHINE, ClassKey(*served.clsid).c_str());
            if (r != ERROR_SUCCESS && r != ERROR_FILE_NOT_FOUND)
                hr = SELFREG_E_CLASS;
        }
        return hr;
    });
}

// ---- Control functions ----

extern "C" BOOL __cdecl SimReset(void)
{
    return Guarded(FALSE, [] {
        // Gives pending server work up to two seconds to finish before the state it may use is
        // cleared. The result is ignored, so the reset goes ahead after a timeout too.
        WaitIdle(2000);
        SimSetNoShow(-1);
        SimSetEngineLog(nullptr);
        SimSetEngineDelay(0);
        ResetOverlaps();
        Model& model = Model::Get();
        // Sinks are gathered under the lock but released after it, because Release runs client
        // code that could call back into the model or block.
        std::vector<INotifySink*> sinks;
        {
            ModelLock lock;
            for (auto& entry : model.advises)
                for (const AdviseRecord& record : entry.second)
                    sinks.push_back(record.sink);
            // Subtracts only the sinks that have an advise record instead of zeroing the count. A
            // sink kept by SIM_FAULT_KEEP_SINK is counted but has no record: with 3 held and 2
            // recorded, 1 stays counted until its queued release. The live object table isn't
            // touched, so interfaces a client still holds survive the reset.
            model.heldSinks -= static_cast<LONG>(sinks.size());
            model.advises.clear();
            model.nodes.clear();
            model.faults.clear();
            model.log.Clear();
            model.lastError.clear();
            model.libraries.Clear();
            ResetEndpointLibrary();
            ResetMixers();
        }
        for (INotifySink* sink : sinks)
            sink->Release();
        ResetCoreAudio();
        return TRUE;
    });
}

extern "C" BOOL __cdecl SimLoadScenario(const wchar_t* text)
{
    return Guarded(FALSE, [&] {
        ModelLock lock;
        return Model::Get().Load(Str(text)) ? TRUE : FALSE;
    });
}

extern "C" const wchar_t* __cdecl SimLastError(void)
{
    // The text stays valid until the next call that changes the model.
    ModelLock lock;
    return Model::Get().lastError.c_str();
}

namespace {

// A null name picks the first node of the wanted type in model order. The lock covers both the
// search and the creation, since the node pointer refers into model.nodes, which SimReset clears.
// The result is null when no node fits.
IUnknown* NodeObject(const wchar_t* name, bool isEndpoint)
{
    return Guarded(static_cast<IUnknown*>(nullptr), [&]() -> IUnknown* {
        Model& model = Model::Get();
        ModelLock lock;
        Node* node = nullptr;
        if (name) {
            node = model.FindNode(name, isEndpoint);
        } else {
            for (Node& candidate : model.nodes)
                if (candidate.isEndpoint == isEndpoint) {
                    node = &candidate;
                    break;
                }
        }
        if (!node)
            return nullptr;
        return isEndpoint ? ObtainEndpoint(node->name) : ObtainDevice(node->name);
    });
}

// "<kind>@<node>" split in two.
bool SplitTarget(const std::wstring& target, std::wstring* kind, std::wstring* node)
{
    // Splits at the first '@', so "a@b@c" gives kind "a" and node "b@c". Either part may come out
    // empty; callers then rely on their own lookup to fail.
    size_t at = target.find(L'@');
    if (at == std::wstring::npos)
        return false;
    *kind = target.substr(0, at);
    *node = target.substr(at + 1);
    return true;
}

} // namespace

extern "C" IUnknown* __cdecl SimGetDevice(const wchar_t* name)
{
    return NodeObject(name, false);
}

extern "C" IUnknown* __cdecl SimGetEndpoint(const wchar_t* name)
{
    return NodeObject(name, true);
}

extern "C" BOOL __cdecl SimObjectName(IUnknown* object, wchar_t* buffer, int size)
{
    return Guarded(FALSE, [&] {
        ModelLock lock;
        SimObject* found = object ? Model::Get().FindObject(object) : nullptr;
        if (!found)
            return FALSE;
        CopyOut(found->Name(), buffer, size);
        return TRUE;
    });
}

extern "C" BOOL __cdecl SimInjectFault(const wchar_t* target, int slot, int kind, HRESULT hr, int count, int index)
{
    return Guarded(FALSE, [&] {
        // A count of zero would describe a fault that never fires, so it is refused. Negative
        // counts are all stored as -1, making -5 and -1 the same. The target isn't checked against
        // the loaded nodes, so a fault can be set before its scenario.
        if (!target || count == 0)
            return FALSE;
        ModelLock lock;
        Model::Get().faults.push_back(Fault{target, slot, kind, hr, count < 0 ? -1 : count, index});
        return TRUE;
    });
}

extern "C" BOOL __cdecl SimInjectFailure(const wchar_t* target, int slot, HRESULT hr, int count)
{
    // Shorthand for a fault that only returns hr and isn't tied to an index.
    return SimInjectFault(target, slot, SIM_FAULT_RESULT, hr, count, kNoIndex);
}

extern "C" void __cdecl SimClearFaults(void)
{
    ModelLock lock;
    Model::Get().faults.clear();
}

extern "C" BOOL __cdecl SimSetCallSwitch(int mode, LONG k)
{
    return Guarded(FALSE, [&] {
        int base = mode & ~SIM_CALLS_NUMBERED;
        if (base != SIM_CALLS_PASS && base != SIM_CALL_FAILS && base != SIM_CALLS_FAIL_FROM)
            return FALSE;
        ModelLock lock;
        Model::Get().callSwitch = CallSwitch{mode, k, 0, std::wstring()};
        return TRUE;
    });
}

extern "C" LONG __cdecl SimCallOrdinal(void)
{
    ModelLock lock;
    return Model::Get().callSwitch.ordinal;
}

extern "C" int __cdecl SimSwitchedCall(wchar_t* buffer, int size)
{
    return Guarded(0, [&] {
        std::wstring text;
        {
            ModelLock lock;
            text = Model::Get().callSwitch.switched;
        }
        CopyOut(text, buffer, size);
        return static_cast<int>(text.size());
    });
}

extern "C" BOOL __cdecl SimSetValue(const wchar_t* target, const wchar_t* key, const wchar_t* value)
{
    return Guarded(FALSE, [&] {
        std::wstring kind, nodeName;
        if (!key || !SplitTarget(Str(target), &kind, &nodeName))
            return FALSE;
        Model& model = Model::Get();
        ModelLock lock;
        Node* node = model.FindNode(nodeName);
        if (!node)
            return FALSE;
        if (kind == L"device" || kind == L"endpoint") {
            // "device@x" is refused when x is an endpoint, and the other way round, so a mistaken
            // target can't change the wrong node.
            if (node->isEndpoint != (kind == L"endpoint"))
                return FALSE;
            node->fields.Set(key, Str(value));
            return TRUE;
        }
        Feature* feature = node->FindFeature(kind);
        if (!feature)
            return FALSE;
        // Stored before the event goes out, so a sink that reads the feature in response finds the
        // new value. The old value isn't compared, so setting the same value again raises the
        // event again.
        feature->values.Set(key, Str(value));
        DWORD number = 0, code = 0;
        ParseDword(Str(value), &number);
        // Only a feature kind with an event id, and a key that maps to an event code, notifies
        // clients; other keys change silently. The return value stays TRUE either way.
        if (feature->kind->eventId && FeatureEventCode(*feature->kind, key, &code))
            model.RaiseEvent(target, feature->kind->eventId, code, number);
        return TRUE;
    });
}

extern "C" BOOL __cdecl SimGetValue(const wchar_t* target, const wchar_t* key, wchar_t* buffer, int size)
{
    return Guarded(FALSE, [&] {
        std::wstring kind, nodeName;
        if (!key || !SplitTarget(Str(target), &kind, &nodeName))
            return FALSE;
        ModelLock lock;
        Node* node = Model::Get().FindNode(nodeName);
        if (!node)
            return FALSE;
        const Values* values = nullptr;
        if (kind == L"device" || kind == L"endpoint")
            values = &node->fields;
        else if (Feature* feature = node->FindFeature(kind))
            values = &feature->values;
        // A key that was never set gives FALSE and leaves the buffer untouched, which tells it
        // apart from a key holding empty text.
        if (!values || !values->Has(key))
            return FALSE;
        CopyOut(values->Text(key), buffer, size);
        return TRUE;
    });
}

// Sends the event without changing stored values, unlike SimSetValue, so tests can deliver events
// that don't match the model.
extern "C" int __cdecl SimRaiseEvent(const wchar_t* target, DWORD eventId, DWORD code, DWORD value)
{
    return Guarded(0, [&] {
        ModelLock lock;
        return Model::Get().RaiseEvent(Str(target), eventId, code, value);
    });
}

extern "C" BOOL __cdecl SimWaitIdle(DWORD timeoutMs)
{
    return Guarded(FALSE, [&] { return WaitIdle(timeoutMs) ? TRUE : FALSE; });
}

extern "C" DWORD __cdecl SimServerThreadId(void)
{
    return ServerThreadId();
}

extern "C" LONG __cdecl SimOverlappingCalls(void)
{
    return OverlappingCalls();
}

extern "C" LONG __cdecl SimLiveObjects(void)
{
    ModelLock lock;
    // Every stand-in's objects: the device server's and the Core Audio stand-in's.
    return Model::Get().liveObjects + Model::Get().coreAudio.liveObjects;
}

extern "C" LONG __cdecl SimLiveSinks(void)
{
    ModelLock lock;
    // Includes sinks kept by a fault and still waiting for their delayed release, not just those
    // with an advise record.
    return Model::Get().heldSinks;
}

extern "C" int __cdecl SimCallCount(const wchar_t* target, int slot)
{
    return Guarded(0, [&] {
        ModelLock lock;
        std::wstring name = Str(target);
        return Model::Get().log.Count([&](const CallLog::Entry& entry) {
            // A negative slot counts calls to every slot of the matching targets.
            return (slot < 0 || entry.slot == slot) && TargetMatches(name, entry.name);
        });
    });
}

extern "C" int __cdecl SimGetCallLog(wchar_t* buffer, int size)
{
    return Guarded(0, [&] {
        std::wstring text;
        {
            ModelLock lock;
            text = Model::Get().log.Text();
        }
        CopyOut(text, buffer, size);
        // Returns the length of the whole log without the terminator, not the amount copied. A
        // result of 500 for a 100-character buffer tells the caller that the text didn't fit.
        return static_cast<int>(text.size());
    });
}

extern "C" void __cdecl SimClearCallLog(void)
{
    ModelLock lock;
    Model::Get().log.Clear();
}

// Zero or more writes the value, creating the key if needed; a negative number removes it, which
// is how SimReset restores the default.
extern "C" BOOL __cdecl SimSetNoShow(int value)
{
    const wchar_t* const path = L"Software\\Norvane Labs\\Speaker Selection";
    if (value >= 0) {
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
            return FALSE;
        DWORD data = static_cast<DWORD>(value);
        LONG r = RegSetValueExW(key, L"NoShow", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof(data));
        RegCloseKey(key);
        return r == ERROR_SUCCESS;
    }
    HKEY key = nullptr;
    // Read access is needed for the key query below, and set access for deleting the value. A
    // missing key means there is nothing to remove, so it counts as success.
    LONG r = RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ | KEY_SET_VALUE, &key);
    if (r == ERROR_FILE_NOT_FOUND)
        return TRUE;
    if (r != ERROR_SUCCESS)
        return FALSE;
    r = RegDeleteValueW(key, L"NoShow");
    DWORD subkeys = 0, values = 0;
    // Counted after the value is deleted, so the key is removed only when nothing else is left in
    // it. If the query fails, the key is kept.
    bool empty = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr,
                                  nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
                 subkeys == 0 && values == 0;
    RegCloseKey(key);
    if (empty)
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, path);
    // Reports only whether the value is gone; failing to remove the empty key doesn't change the
    // result.
    return r == ERROR_SUCCESS || r == ERROR_FILE_NOT_FOUND;
}
