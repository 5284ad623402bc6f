/*
 * Binds a mixer DLL at run time and passes calls on to its entry points. Initialize loads the DLL
 * and obtains a handle from it, which is then put in front of the arguments of every forwarded
 * call. Each forwarder goes through Forward, which looks its entry up by number, caches the
 * address and answers MIXER_NO_ENTRY when there is none. UnInitialize hands the handle back,
 * unloads the DLL and empties the cache, after which Initialize can start again.
 */
#include "device/mixer/MixerLibrary.h"

namespace {

const wchar_t kLibraryName[] = L"sndctlu.dll";

// Only retypes the address: nothing checks that the export has this signature, so Fn must match
// the DLL's calling convention and parameters exactly.
template <class Fn>
Fn EntryAs(FARPROC entry)
{
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(entry));
}

} // namespace

// The handle is the library's to write; it starts at 0 so that an "Initialize" that fails
// without writing it leaves "UnInitialize" a defined value.
CMixerLibrary::CMixerLibrary() : m_module(nullptr), m_handle(0), m_entries()
{
}

// A library without "UnInitialize" cannot be told to let go of its handle, but nothing can
// use it once the binding is gone, so it is unloaded all the same.
CMixerLibrary::~CMixerLibrary()
{
    // UnInitialize normally unloads the DLL itself. MIXER_NO_ENTRY is the one answer that leaves
    // it loaded.
    if (UnInitialize() == MIXER_NO_ENTRY && m_module) {
        FreeLibrary(m_module);
        m_module = nullptr;
    }
}

DWORD CMixerLibrary::Initialize()
{
    // A second call changes nothing and answers 1, so the handle in use is not overwritten.
    if (m_module)
        return 1;
    m_module = LoadLibraryW(kLibraryName);
    if (!m_module)
        return MIXER_NOT_LOADED;
    // Looked up on every call: the cache belongs to the loaded library.
    auto initialize = EntryAs<DWORD(WINAPI*)(DWORD*)>(GetProcAddress(m_module, MixerEntryName(MIXER_ENTRY_Initialize)));
    if (!initialize) {
        FreeLibrary(m_module);
        m_module = nullptr;
        return MIXER_NO_ENTRY;
    }
    // The DLL stays loaded whatever this returns, and its result goes to the caller unchanged. A
    // further Initialize then answers 1 until UnInitialize has run.
    return initialize(&m_handle);
}

DWORD CMixerLibrary::UnInitialize()
{
    if (!m_module)
        return 1;
    auto uninitialize =
        EntryAs<DWORD(WINAPI*)(DWORD)>(GetProcAddress(m_module, MixerEntryName(MIXER_ENTRY_UnInitialize)));
    // Leaves the DLL loaded and the cache filled, so the forwarders go on working after this
    // answer.
    if (!uninitialize)
        return MIXER_NO_ENTRY;
    // Has to run before FreeLibrary, while the code it calls is still mapped. Its result is not
    // looked at.
    uninitialize(m_handle);
    FreeLibrary(m_module);
    m_module = nullptr;
    // The cached addresses point into the unloaded DLL, and a later load may place it elsewhere; a
    // stale entry would be called as if it were valid.
    for (FARPROC& entry : m_entries)
        entry = nullptr;
    return MIXER_OK;
}

FARPROC CMixerLibrary::Resolve(int number)
{
    // Entry numbers start at 1 and the array at 0, so number 1 uses m_entries[0]; a number of 0
    // would fall outside it.
    FARPROC& entry = m_entries[number - 1];
    // A failed lookup leaves the slot null, so it is tried again at the next call. Without a
    // loaded DLL the slot stays null too, and Forward reports that as MIXER_NO_ENTRY.
    if (!entry && m_module)
        entry = GetProcAddress(m_module, MixerEntryName(number));
    return entry;
}

// Number is a template argument so that the argument count can be checked at compile time. Args
// are deduced from the forwarder's parameters and become the parameter types of the function
// pointer, so changing a forwarder's signature changes how the DLL is called.
template <int Number, class... Args>
DWORD CMixerLibrary::Forward(Args... args)
{
    // With WINAPI on 32-bit Windows the callee removes its arguments from the stack, so a wrong
    // count would leave the stack pointer off after the call. The count leaves out the handle.
    static_assert(static_cast<int>(sizeof...(Args)) == MixerEntryArguments(Number),
                  "a forwarder passes as many arguments as its entry point takes");
    // Pointers are passed as well as DWORDs, so this holds only in a 32-bit build.
    static_assert(((sizeof(Args) == sizeof(DWORD)) && ...), "every argument is 32 bits wide");
    FARPROC entry = Resolve(Number);
    if (!entry)
        return MIXER_NO_ENTRY;
    // The handle goes first: GetVolumeByCtrlID with its three arguments reaches the DLL as a call
    // with four.
    return EntryAs<DWORD(WINAPI*)(DWORD, Args...)>(entry)(m_handle, args...);
}

// Pastes the name into its MIXER_ENTRY_ constant, so a forwarder names its entry once and a
// misspelled name does not compile.
#define MIXER_FORWARD(name, ...) Forward<MIXER_ENTRY_##name>(__VA_ARGS__)

DWORD CMixerLibrary::GetNumMixerDevice(int* count) { return MIXER_FORWARD(GetNumMixerDevice, count); }
// No length goes along with name, so the caller's buffer must already be as large as the DLL
// expects.
DWORD CMixerLibrary::GetMixerDeviceName(int index, wchar_t* name) { return MIXER_FORWARD(GetMixerDeviceName, index, name); }
DWORD CMixerLibrary::SetDevice(int index, DWORD parameter) { return MIXER_FORWARD(SetDevice, index, parameter); }
DWORD CMixerLibrary::GetFirstSourceInfoEx(int destination, MixerSourceInfo* line)
{
    return MIXER_FORWARD(GetFirstSourceInfoEx, destination, line);
}
// Names no destination, unlike the first call, so the walk can continue only from what the record
// or the DLL's own state holds.
DWORD CMixerLibrary::GetNextSourceInfoEx(MixerSourceInfo* line) { return MIXER_FORWARD(GetNextSourceInfoEx, line); }
DWORD CMixerLibrary::GetFirstCtrlInfo(MixerCtrlInfo* control) { return MIXER_FORWARD(GetFirstCtrlInfo, control); }
DWORD CMixerLibrary::GetNextCtrlInfo(MixerCtrlInfo* control) { return MIXER_FORWARD(GetNextCtrlInfo, control); }
DWORD CMixerLibrary::GetVolumeByCtrlID(DWORD controlId, DWORD* value, DWORD* extra)
{
    return MIXER_FORWARD(GetVolumeByCtrlID, controlId, value, extra);
}
// Takes value and extra by value where the get takes pointers; both are 32 bits wide, so the width
// check would not notice a mix-up.
DWORD CMixerLibrary::SetVolumeByCtrlID(DWORD controlId, DWORD value, DWORD extra)
{
    return MIXER_FORWARD(SetVolumeByCtrlID, controlId, value, extra);
}
DWORD CMixerLibrary::GetUnTranslatedVolumeByCtrlID(DWORD controlId, DWORD* value)
{
    return MIXER_FORWARD(GetUnTranslatedVolumeByCtrlID, controlId, value);
}
DWORD CMixerLibrary::GetMuteByCtrlID(DWORD controlId, BOOL* muted) { return MIXER_FORWARD(GetMuteByCtrlID, controlId, muted); }
DWORD CMixerLibrary::SetMuteByCtrlID(DWORD controlId, BOOL mute) { return MIXER_FORWARD(SetMuteByCtrlID, controlId, mute); }
DWORD CMixerLibrary::GetOnOffByCtrlID(DWORD controlId, BOOL* on) { return MIXER_FORWARD(GetOnOffByCtrlID, controlId, on); }
DWORD CMixerLibrary::SetOnOffByCtrlID(DWORD controlId, BOOL on) { return MIXER_FORWARD(SetOnOffByCtrlID, controlId, on); }
DWORD CMixerLibrary::GetSelectByName(LPCWSTR lineName, BOOL* selected)
{
    return MIXER_FORWARD(GetSelectByName, lineName, selected);
}
DWORD CMixerLibrary::SetSelectByName(LPCWSTR lineName, BOOL select) { return MIXER_FORWARD(SetSelectByName, lineName, select); }
DWORD CMixerLibrary::MxCtrlCallback(DWORD controlId, MixerCtrlInfo* control)
{
    return MIXER_FORWARD(MxCtrlCallback, controlId, control);
}

// From here on the parameters are plain DWORDs. The compiler checks their number and width but not
// their meaning, and a caller with a pointer to pass has to cast it.
DWORD CMixerLibrary::GetDevice(DWORD a1) { return MIXER_FORWARD(GetDevice, a1); }
DWORD CMixerLibrary::GetDeviceName(DWORD a1) { return MIXER_FORWARD(GetDeviceName, a1); }
DWORD CMixerLibrary::GetNumDes(DWORD a1) { return MIXER_FORWARD(GetNumDes, a1); }
DWORD CMixerLibrary::GetDesNameByIndex(DWORD a1, DWORD a2) { return MIXER_FORWARD(GetDesNameByIndex, a1, a2); }
DWORD CMixerLibrary::GetDesNameByMxType(DWORD a1, DWORD a2) { return MIXER_FORWARD(GetDesNameByMxType, a1, a2); }
DWORD CMixerLibrary::GetNumSourcesByIndex(DWORD a1, DWORD a2) { return MIXER_FORWARD(GetNumSourcesByIndex, a1, a2); }
DWORD CMixerLibrary::GetNumSourcesByMxType(DWORD a1, DWORD a2) { return MIXER_FORWARD(GetNumSourcesByMxType, a1, a2); }
DWORD CMixerLibrary::GetNumControlsByIndex(DWORD a1, DWORD a2, DWORD a3)
{
    return MIXER_FORWARD(GetNumControlsByIndex, a1, a2, a3);
}
DWORD CMixerLibrary::GetNumControlsByMxType(DWORD a1, DWORD a2, DWORD a3)
{
    return MIXER_FORWARD(GetNumControlsByMxType, a1, a2, a3);
}
DWORD CMixerLibrary::GetFirstSourceInfo(DWORD a1, DWORD a2) { return MIXER_FORWARD(GetFirstSourceInfo, a1, a2); }
DWORD CMixerLibrary::GetNextSourceInfo(DWORD a1) { return MIXER_FORWARD(GetNextSourceInfo, a1); }
DWORD CMixerLibrary::GetVolumeRange(DWORD a1, DWORD a2, DWORD a3, DWORD a4)
{
    return MIXER_FORWARD(GetVolumeRange, a1, a2, a3, a4);
}
DWORD CMixerLibrary::GetVolumeByMxType(DWORD a1, DWORD a2, DWORD a3, DWORD a4, DWORD a5)
{
    return MIXER_FORWARD(GetVolumeByMxType, a1, a2, a3, a4, a5);
}
DWORD CMixerLibrary::SetVolumeByMxType(DWORD a1, DWORD a2, DWORD a3, DWORD a4, DWORD a5)
{
    return MIXER_FORWARD(SetVolumeByMxType, a1, a2, a3, a4, a5);
}
// The get and the set have the same five parameters, so pasting the wrong one of the two names
// would still compile and call the other entry.
DWORD CMixerLibrary::GetVolumeByIndex(DWORD a1, DWORD a2, DWORD a3, DWORD a4, DWORD a5)
{
    return MIXER_FORWARD(GetVolumeByIndex, a1, a2, a3, a4, a5);
}
DWORD CMixerLibrary::SetVolumeByIndex(DWORD a1, DWORD a2, DWORD a3, DWORD a4, DWORD a5)
{
    return MIXER_FORWARD(SetVolumeByIndex, a1, a2, a3, a4, a5);
}
DWORD CMixerLibrary::SetUnTranslatedVolumeByCtrlID(DWORD a1, DWORD a2)
{
    return MIXER_FORWARD(SetUnTranslatedVolumeByCtrlID, a1, a2);
}
DWORD CMixerLibrary::GetMuteByMxType(DWORD a1, DWORD a2, DWORD a3) { return MIXER_FORWARD(GetMuteByMxType, a1, a2, a3); }
DWORD CMixerLibrary::SetMuteByMxType(DWORD a1, DWORD a2, DWORD a3) { return MIXER_FORWARD(SetMuteByMxType, a1, a2, a3); }
DWORD CMixerLibrary::GetMuteByIndex(DWORD a1, DWORD a2, DWORD a3) { return MIXER_FORWARD(GetMuteByIndex, a1, a2, a3); }
DWORD CMixerLibrary::SetMuteByIndex(DWORD a1, DWORD a2, DWORD a3) { return MIXER_FORWARD(SetMuteByIndex, a1, a2, a3); }
DWORD CMixerLibrary::GetOnOffByMxType(DWORD a1, DWORD a2, DWORD a3) { return MIXER_FORWARD(GetOnOffByMxType, a1, a2, a3); }
DWORD CMixerLibrary::SetOnOffByMxType(DWORD a1, DWORD a2, DWORD a3) { return MIXER_FORWARD(SetOnOffByMxType, a1, a2, a3); }
DWORD CMixerLibrary::GetOnOffByIndex(DWORD a1, DWORD a2, DWORD a3) { return MIXER_FORWARD(GetOnOffByIndex, a1, a2, a3); }
DWORD CMixerLibrary::SetOnOffByIndex(DWORD a1, DWORD a2, DWORD a3) { return MIXER_FORWARD(SetOnOffByIndex, a1, a2, a3); }
DWORD CMixerLibrary::GetSelectProperty(DWORD a1) { return MIXER_FORWARD(GetSelectProperty, a1); }
DWORD CMixerLibrary::GetSelectByMxType(DWORD a1, DWORD a2) { return MIXER_FORWARD(GetSelectByMxType, a1, a2); }
DWORD CMixerLibrary::SetSelectByMxType(DWORD a1, DWORD a2) { return MIXER_FORWARD(SetSelectByMxType, a1, a2); }
DWORD CMixerLibrary::GetUnTranslatedSelect(DWORD a1) { return MIXER_FORWARD(GetUnTranslatedSelect, a1); }
DWORD CMixerLibrary::SetUnTranslatedSelect(DWORD a1) { return MIXER_FORWARD(SetUnTranslatedSelect, a1); }
// This and the Ex form below take the same three values after the handle; only the entry they
// resolve differs.
DWORD CMixerLibrary::MxSourceCallback(DWORD a1, DWORD a2, DWORD a3) { return MIXER_FORWARD(MxSourceCallback, a1, a2, a3); }
DWORD CMixerLibrary::MxSourceCallbackEx(DWORD a1, DWORD a2, DWORD a3)
{
    return MIXER_FORWARD(MxSourceCallbackEx, a1, a2, a3);
}
