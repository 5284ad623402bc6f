// The mixer devices of the simulated mixer library (sim/MixerSim.h) as part of the device
// server's model: what the model's scenario loader and reset ask of them. Guarded by the
// model's lock.
#pragma once

#include <string>
#include <vector>

namespace sim {

// Whether the scenario statement (lower case) is one of the mixer statements.
bool IsMixerStatement(const std::wstring& statement);
// Applies one mixer statement (its words as split); false with error set when it is bad.
bool LoadMixerStatement(const std::vector<std::wstring>& words, std::wstring* error);
// Removes every mixer device and lets sndctlu.dll load again; handles stay live.
void ResetMixers();

} // namespace sim
