// The maker's libraries in the model (sim/LibrarySim.h): the ASIO devices that
// PortProbe.dll reports, the encoders QZAudEp.dll lists, the monitorings QZAudMon.dll runs,
// and the switches that keep a stand-in from loading.
#include "sim/MoxelSvc/SimLibraries.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <string>

#include "sim/LibrarySim.h"
#include "sim/MoxelSvc/SimCoreAudio.h"
#include "sim/MoxelSvc/SimFeature.h"
#include "sim/MoxelSvc/SimLibraryCall.h"
#include "sim/SimFacades.h"

namespace sim {
namespace {

// Takes no lock itself, so the caller must hold ModelLock for as long as it uses the reference or
// pointers into its lists; LoadAsioStatement takes none either and relies on its own caller for
// that.
LibraryPart& Part()
{
    return Model::Get().libraries;
}

// "ddl", "dtsi" or a GUID in braces.
bool ParseEncoder(const std::wstring& text, GUID* encoder)
{
    // The two words match in lower case as written; other spellings go to ParseGuid, whose failure
    // is this function's failure.
    if (text == L"ddl")
        *encoder = QZAUDENCODER_DOLBY_DIGITAL_LIVE;
    else if (text == L"dtsi")
        *encoder = QZAUDENCODER_DTS_INTERACTIVE;
    else
        return ParseGuid(text, encoder);
    return true;
}

// The GUID is parsed from the scenario text on each call. The result of ParseGuid can be ignored
// because LoadAsioStatement refuses a device whose guid does not parse.
GUID GuidOf(const AsioDevice& device)
{
    GUID guid = GUID_NULL;
    ParseGuid(device.fields.Text(L"guid"), &guid);
    return guid;
}

// Keeps the scenario's order, which GetRecommendedLatency needs: it uses a position in this list
// as the index into latencies. LoadAsioStatement has refused lists with an entry that does not
// parse, so no entry drops out here and shifts the later ones.
std::vector<GUID> EncodersOf(const AsioDevice& device)
{
    std::vector<GUID> encoders;
    for (const std::wstring& item : device.fields.List(L"encoders")) {
        GUID encoder;
        if (ParseEncoder(item, &encoder))
            encoders.push_back(encoder);
    }
    return encoders;
}

// The first device loaded wins when two share a GUID. The pointer goes into the vector of devices,
// so it holds only while the model lock is held and no device is added.
const AsioDevice* FindAsio(REFGUID guid)
{
    for (const AsioDevice& device : Part().asio)
        if (IsEqualGUID(GuidOf(device), guid))
            return &device;
    return nullptr;
}

bool Lists(const std::vector<GUID>& encoders, REFGUID encoder)
{
    return std::any_of(encoders.begin(), encoders.end(), [&](const GUID& e) { return IsEqualGUID(e, encoder); });
}

// The device and output checks that start, stop and status share; 0 when both are known.
DWORD CheckMonitorTarget(REFGUID asioDevice, LPCWSTR output, bool outputMayBeNull)
{
    // The device is checked before the output, so an unknown device with a NULL output answers
    // SIM_QZ_UNKNOWN_DEVICE.
    if (!FindAsio(asioDevice))
        return SIM_QZ_UNKNOWN_DEVICE;
    if (!output)
        return outputMayBeNull ? 0 : DWORD(SIM_QZ_BAD_ARGUMENT);
    return IsCoreAudioRenderEndpoint(output) ? 0 : DWORD(SIM_QZ_UNKNOWN_OUTPUT);
}

// What follows a change, on the simulator's thread: the status broadcast naming the
// caller's window, then the device event on the device enumerators and the encoders.
void AnnounceChange(HWND window)
{
    // The callers still hold the model lock here; queueing lets them finish and answer first. The
    // window is captured by value because the task outlives the call.
    QueueTask([window] {
        // Windows gives the same message number to everyone who registers the same text, so
        // receivers must register this text too.
        UINT message = RegisterWindowMessageW(QZAUDMON_STATUS_MESSAGE);
        PostMessageW(HWND_BROADCAST, message, reinterpret_cast<WPARAM>(window), 0);
        Model& model = Model::Get();
        ModelLock lock;
        // The names are copied out first, so that the walk over model.advises is finished before
        // the first event is raised.
        std::vector<std::wstring> names;
        for (const auto& entry : model.advises)
            for (const wchar_t* kind : {L"deviceenum", L"ddl", L"dtsi"})
                if (TargetMatches(kind, entry.first))
                    names.push_back(entry.first);
        for (const std::wstring& name : names)
            model.RaiseEvent(name, MOXEL_EVENT_MONITOR_STATUS, 0, 0);
    });
}

// The monitorings of the device (NULL: every device) on the output (NULL: every output)
// end.
void Forget(std::vector<MonitorSession>& sessions, const GUID* asioDevice, LPCWSTR output)
{
    // A NULL argument matches everything: with a NULL device and an output, that output's sessions
    // go on all devices, and with both NULL the list ends up empty. The caller holds the model
    // lock.
    sessions.erase(std::remove_if(sessions.begin(), sessions.end(),
                                  [&](const MonitorSession& session) {
                                      return (!asioDevice || IsEqualGUID(session.device, *asioDevice)) &&
                                             (!output || session.output == output);
                                  }),
                   sessions.end());
}

// Holds no state of its own: everything lives in the model. In the methods that start with
// SIM_LIBRARY_BEGIN, an injected fault returns before any argument is checked or any state
// changes.
class LibraryModel : public LibraryFacade {
public:
    bool Loads(const wchar_t* library) override
    {
        ModelLock lock;
        // A NULL library counts as an empty name, since a std::wstring cannot be built from NULL.
        // The lookup uses lower case because SimSetLibraryLoads stores names that way.
        std::wstring file = library ? library : L"";
        return LoadCounted(file, Part().refused.count(Lower(file)) == 0);
    }

    DWORD PortProbeEnum(PORTPROBECALLBACK callback, void* context) override
    {
        SIM_LIBRARY_BEGIN(L"PortProbeEnum", L"%p,%p", callback, context)
        if (!callback)
            return Done(call, SIM_QZ_BAD_ARGUMENT);
        // The devices are copied under the lock, so the loop below works on a snapshot even if the
        // callback changes the model.
        std::vector<AsioDevice> devices;
        {
            ModelLock lock;
            devices = Part().asio;
        }
        // The callback runs without the model lock: it may call the simulator.
        DWORD index = 0;
        for (const AsioDevice& device : devices) {
            GUID guid = GuidOf(device);
            // The 16 bytes of the GUID go out as four DWORDs in memory order.
            // {11223344-5566-7788-99AA-BBCCDDEEFF00} gives 0x11223344, 0x77885566, 0xBBAA... read
            // byte by byte from the last eight.
            DWORD parts[4];
            memcpy(parts, &guid, sizeof(parts));
            // The string lives until the end of this round of the loop, so a callback that wants
            // to keep the id must copy it.
            std::string id = ToAnsi(device.fields.Text(L"id"));
            callback(index++, parts[0], parts[1], parts[2], parts[3], device.fields.Dword(L"value"), 0, id.c_str(),
                     context);
        }
        return Done(call, 0);
    }
    DWORD PortProbeGetInfoEx() override
    {
        SIM_LIBRARY_BEGIN(L"PortProbeGetInfoEx", L"")
        return Done(call, 0);
    }

    tagQZAUDENDPOINTRESULT GetAvailableAudioEncoders(REFGUID asioDevice,
                                                     tagQZAUDENCODERCOLLECTION* encoders) override
    {
        SIM_LIBRARY_BEGIN(L"QZGetAvailableAudioEncoders", L"%ls,%p", GuidText(asioDevice).c_str(), encoders)
        if (!encoders)
            return Done(call, SIM_QZ_BAD_ARGUMENT);
        ModelLock lock;
        const AsioDevice* device = FindAsio(asioDevice);
        if (!device)
            return Done(call, SIM_QZ_UNKNOWN_DEVICE);
        std::vector<GUID> listed = EncodersOf(*device);
        // Encoders beyond QZAUD_MAX_ENCODERS are left out without an error, which keeps the copy
        // inside the caller's fixed array. Entries past count are not written.
        encoders->count = static_cast<DWORD>(std::min<size_t>(listed.size(), QZAUD_MAX_ENCODERS));
        for (DWORD i = 0; i < encoders->count; ++i)
            encoders->encoders[i] = listed[i];
        return Done(call, 0);
    }
    tagQZAUDENDPOINTRESULT GetRecommendedLatency(REFGUID encoder, DWORD* latency) override
    {
        SIM_LIBRARY_BEGIN(L"QZGetRecommendedDefaultBufferingLatencyOfAudioEncoder", L"%ls,%p",
                          GuidText(encoder).c_str(), latency)
        if (!latency)
            return Done(call, SIM_QZ_BAD_ARGUMENT);
        ModelLock lock;
        // Entry i of latencies belongs to entry i of encoders: with ddl and dtsi listed and
        // latencies 10 and 20, dtsi answers 20. A device that lists the encoder without a latency
        // at that place is passed over, and the search goes on with the next device.
        for (const AsioDevice& device : Part().asio) {
            std::vector<GUID> listed = EncodersOf(device);
            for (size_t i = 0; i < listed.size(); ++i) {
                DWORD value = 0;
                if (IsEqualGUID(listed[i], encoder) && ListedNumber(device.fields, L"latencies", i, &value)) {
                    *latency = value;
                    return Done(call, 0);
                }
            }
        }
        return Done(call, SIM_QZ_BAD_RECORD);
    }
    // The function name passed in is the one logged, so a fault aimed at that name still takes
    // effect before the fixed answer.
    tagQZAUDENDPOINTRESULT Unmodelled(const wchar_t* function) override
    {
        SIM_LIBRARY_BEGIN(function, L"")
        return Done(call, SIM_QZ_NOT_MODELLED);
    }

    // Replaces the session of this device and output with the new encoding. The latency, mode and
    // flag go into the log text; the session keeps the device, output and encoding.
    tagQZAUDENDPOINTRESULT StartMonitor(REFGUID asioDevice, LPCWSTR output, DWORD latency, DWORD mode,
                                        tagQZAUDOUTPUTMONITORINGFLAG flag, const tagQZAUDENCODING& encoding,
                                        HWND window) override
    {
        SIM_LIBRARY_BEGIN(L"QZStartGlobalMonitorASIOLoopmixInputChannelEx", L"%ls,%ls,%lu,%lu,0x%lX,%ls/%lu,%p",
                          GuidText(asioDevice).c_str(), Text(output).c_str(), latency, mode,
                          static_cast<DWORD>(flag), GuidText(encoding.encoder).c_str(), encoding.encoderFlag, window)
        ModelLock lock;
        if (DWORD refused = CheckMonitorTarget(asioDevice, output, false))
            return Done(call, refused);
        // FindAsio cannot return NULL here, because CheckMonitorTarget found the device under the
        // same lock. The size must match exactly, and the encoder must be one that the device
        // lists.
        if (encoding.size != sizeof(encoding) || encoding.encoderFlag != QZAUDENCODING_ENCODER_SET ||
            !Lists(EncodersOf(*FindAsio(asioDevice)), encoding.encoder))
            return Done(call, SIM_QZ_BAD_RECORD);
        auto& sessions = Part().sessions;
        // Dropping the old session first keeps one session for each pair of device and output.
        // Sessions of other devices on this output stay.
        Forget(sessions, &asioDevice, output);
        sessions.push_back(MonitorSession{asioDevice, output, encoding});
        AnnounceChange(window);
        return Done(call, 0);
    }
    // A NULL output ends all sessions of the device. Stopping where nothing runs still succeeds
    // and is still announced.
    tagQZAUDENDPOINTRESULT StopMonitor(REFGUID asioDevice, LPCWSTR output, HWND window) override
    {
        SIM_LIBRARY_BEGIN(L"QZStopGlobalMonitorASIOLoopmixInputChannel", L"%ls,%ls,%p", GuidText(asioDevice).c_str(),
                          Text(output).c_str(), window)
        ModelLock lock;
        if (DWORD refused = CheckMonitorTarget(asioDevice, output, true))
            return Done(call, refused);
        Forget(Part().sessions, &asioDevice, output);
        AnnounceChange(window);
        return Done(call, 0);
    }
    tagQZAUDENDPOINTRESULT MonitorStatus(REFGUID asioDevice, LPCWSTR output, BOOL* active,
                                         tagQZAUDENCODING* encoding) override
    {
        SIM_LIBRARY_BEGIN(L"QZGetGlobalMonitorASIOLoopmixInputChannelStatus", L"%ls,%ls,%p,%p",
                          GuidText(asioDevice).c_str(), Text(output).c_str(), active, encoding)
        ModelLock lock;
        if (DWORD refused = CheckMonitorTarget(asioDevice, output, false))
            return Done(call, refused);
        // Checked after the target, so a bad device or output is reported even when these pointers
        // are NULL too.
        if (!active || !encoding)
            return Done(call, SIM_QZ_BAD_ARGUMENT);
        *active = FALSE;
        // When no session matches, active stays FALSE and encoding is left untouched.
        for (const MonitorSession& session : Part().sessions) {
            if (IsEqualGUID(session.device, asioDevice) && session.output == output) {
                *active = TRUE;
                *encoding = session.encoding;
            }
        }
        return Done(call, 0);
    }

};

LibraryModel g_facade;

} // namespace

bool LoadAsioStatement(const std::wstring& name, const Values& values, std::wstring* error)
{
    for (const auto& entry : values.All()) {
        if (!KeyAllowed(L"guid id value encoders latencies", entry.first)) {
            *error = L"unknown key '" + entry.first + L"' for asio";
            return false;
        }
    }
    GUID guid;
    // GUID_NULL is refused because GuidOf starts from that value, so a device must have a GUID of
    // its own.
    if (!ParseGuid(values.Text(L"guid"), &guid) || IsEqualGUID(guid, GUID_NULL)) {
        *error = L"asio '" + name + L"' needs guid={GUID}";
        return false;
    }
    for (const std::wstring& item : values.List(L"encoders")) {
        GUID encoder;
        if (!ParseEncoder(item, &encoder)) {
            *error = L"encoder '" + item + L"' is ddl, dtsi or a GUID";
            return false;
        }
    }
    // Reached after all checks have passed, so a refused statement leaves the list of devices as
    // it was.
    Part().asio.push_back(AsioDevice{name, values});
    return true;
}

} // namespace sim

using namespace sim;

extern "C" LibraryFacade* __cdecl SimLibraryFacade(void)
{
    return &g_facade;
}

extern "C" BOOL __cdecl SimSetLibraryLoads(const wchar_t* library, BOOL loads)
{
    return Guarded(FALSE, [&] {
        if (!library)
            return FALSE;
        ModelLock lock;
        std::wstring name = Lower(library);
        if (loads)
            Part().refused.erase(name);
        else
            Part().refused.insert(name);
        return TRUE;
    });
}

// Looks at the output alone, whichever device feeds it, and reports the first session found. The
// encoder pointer may be NULL when just the answer matters; a NULL output answers FALSE.
extern "C" BOOL __cdecl SimMonitorActive(const wchar_t* output, GUID* encoder)
{
    return Guarded(FALSE, [&] {
        ModelLock lock;
        for (const MonitorSession& session : Part().sessions) {
            if (output && session.output == output) {
                if (encoder)
                    *encoder = session.encoding.encoder;
                return TRUE;
            }
        }
        return FALSE;
    });
}

extern "C" BOOL __cdecl SimSetMonitoring(const wchar_t* output, const wchar_t* encoder, HWND window)
{
    return Guarded(FALSE, [&] {
        ModelLock lock;
        if (output && !IsCoreAudioRenderEndpoint(output))
            return FALSE;
        auto& sessions = Part().sessions;
        // Without an encoder this ends monitoring on the output, or on all outputs when output is
        // NULL too.
        if (!encoder) {
            Forget(sessions, nullptr, output);
            AnnounceChange(window);
            return TRUE;
        }
        GUID id = GUID_NULL;
        if (!output || !ParseEncoder(encoder, &id))
            return FALSE;
        // The first loaded device that lists the encoder becomes the session's device. When none
        // does, the loop falls through to FALSE with the running sessions kept and nothing
        // announced.
        for (const AsioDevice& device : Part().asio) {
            if (!Lists(EncodersOf(device), id))
                continue;
            tagQZAUDENCODING encoding = {};
            encoding.size = sizeof(encoding);
            encoding.encoder = id;
            encoding.encoderFlag = QZAUDENCODING_ENCODER_SET;
            // The NULL device clears the output for all devices, so that it ends up with this one
            // session; StartMonitor clears just its own device's.
            Forget(sessions, nullptr, output);
            sessions.push_back(MonitorSession{GuidOf(device), output, encoding});
            AnnounceChange(window);
            return TRUE;
        }
        return FALSE;
    });
}
