#include "tools/DemoDevice.h"

// Until the simulated device server exists the demo runs without device objects.
bool DemoDevice::Open(const wchar_t*)
{
    return false;
}

void DemoDevice::Close()
{
    if (device_)
        device_->Release();
    if (endpoint_)
        endpoint_->Release();
    device_ = endpoint_ = nullptr;
}
