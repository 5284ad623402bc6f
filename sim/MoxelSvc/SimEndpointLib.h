// The endpoint library's part of the simulator model (QZAudEp.dll, sim/LibrarySim.h): what
// the scenario loader and the reset ask of it. Guarded by the model lock.
#pragma once

#include <string>

#include "sim/common/SimText.h"

namespace sim {

// The scenario statement "epaudio <endpoint id> key=value ..."; false with error set when
// it is refused.
bool LoadEndpointAudioStatement(const std::wstring& id, const Values& values, std::wstring* error);

// Forgets the volumes, mutes and monitorings; handles and callback registrations stay
// live (and counted) until their owners give them back.
void ResetEndpointLibrary();

} // namespace sim
