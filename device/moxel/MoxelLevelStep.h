// CMoxelLevelStep: a level of the device in integer steps, for the wrappers whose ranges
// report a step (the upmix modes, the THX equalizer).
#pragma once

#include <windows.h>

#include "device/moxel/MoxelBase.h"

// The device's float levels as integer steps of the step its range reported, rounded half
// away from zero. The step is the initial one (1.0 unless said otherwise) until a range
// reports one; a reported 0 is kept only when keepsZero says so (and then every level
// reads as 0).
class CMoxelLevelStep {
public:
    explicit CMoxelLevelStep(bool keepsZero = false, float initial = 1.0f)
        : m_keepsZero(keepsZero), m_initial(initial), m_step(initial)
    {
    }

    // The range call `range` of the mode into steps; on failure outputs and step stay.
    template <class I>
    HRESULT Range(I* mode, HRESULT (STDMETHODCALLTYPE I::*range)(float*, float*, float*, float*), int* minimum,
                  int* maximum)
    {
        if (!mode)
            return E_FAIL;
        return RangeOf([&](float* low, float* high, float* step, float* extra) {
            return (mode->*range)(low, high, step, extra);
        }, minimum, maximum);
    }
    // The same for any range call: query(&minimum, &maximum, &step, &extra), preset to
    // 0.0, 0.0, 1.0 and 0.0.
    template <class Query>
    HRESULT RangeOf(Query query, int* minimum, int* maximum)
    {
        float low = 0.0f, high = 0.0f, step = 1.0f, extra = 0.0f;
        HRESULT hr = query(&low, &high, &step, &extra);
        if (FAILED(hr))
            return hr;
        if (step != 0.0f || m_keepsZero)
            m_step = step;
        if (minimum)
            *minimum = MoxelToSteps(low, m_step);
        if (maximum)
            *maximum = MoxelToSteps(high, m_step);
        return hr;
    }
    // The level read by `get` in steps; on failure the output stays.
    template <class I>
    HRESULT Level(I* mode, HRESULT (STDMETHODCALLTYPE I::*get)(float*), int* level)
    {
        if (!mode)
            return E_FAIL;
        return LevelOf([&](float* value) { return (mode->*get)(value); }, level);
    }
    // The same for any read: query(&value), preset to 0.0.
    template <class Query>
    HRESULT LevelOf(Query query, int* level)
    {
        float value = 0.0f;
        HRESULT hr = query(&value);
        if (SUCCEEDED(hr) && level)
            *level = MoxelToSteps(value, m_step);
        return hr;
    }
    // The float that `steps` stand for.
    float Value(int steps) const { return MoxelFromSteps(steps, m_step); }
    // The step kept from the last range that reported one.
    float Step() const { return m_step; }
    void Reset() { m_step = m_initial; }

private:
    bool m_keepsZero;
    float m_initial;
    float m_step;
};
