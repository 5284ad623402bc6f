// MonitorBroadcast.exe: announces a change of monitoring status from outside the process
// under test, as the maker's monitoring libraries do: it registers the window message of
// that name and posts it to every top-level window of the desktop.
//
//   MonitorBroadcast <message name> [wParam] [lParam]
//
// wParam and lParam are numbers (decimal or 0x hexadecimal, default 0); wParam is the
// window that asked for the change. Exit code 0 once posted, 1 when the message cannot be
// registered or posted, 2 for a wrong command line.
#include <windows.h>

#include <cwchar>

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2 || argc > 4)
        return 2;
    UINT message = RegisterWindowMessageW(argv[1]);
    if (message == 0)
        return 1;
    WPARAM wParam = argc > 2 ? WPARAM(wcstoul(argv[2], nullptr, 0)) : 0;
    LPARAM lParam = argc > 3 ? LPARAM(wcstoul(argv[3], nullptr, 0)) : 0;
    return PostMessageW(HWND_BROADCAST, message, wParam, lParam) ? 0 : 1;
}
