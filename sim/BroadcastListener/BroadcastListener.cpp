// BroadcastListener.exe <message name>: a stand-in for a program that listens to a window
// message broadcast to every application's top-level windows.
//
// It registers the message, creates a hidden top-level window and writes to its standard
// output, one line each:
//   "ready"                          once the window exists;
//   "<wParam> <lParam>" (decimal)    for every such message the window receives.
// It ends, with exit code 0, when its standard input reaches its end (the starting program
// closes its end of the pipe, or ends), after handling the messages already queued.
// Exit code 2: no message name; 3: the window could not be created.
#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace {

UINT g_message = 0;
HANDLE g_out = INVALID_HANDLE_VALUE;

void WriteLine(const char* text)
{
    DWORD written = 0;
    WriteFile(g_out, text, static_cast<DWORD>(strlen(text)), &written, nullptr);
    WriteFile(g_out, "\n", 1, &written, nullptr);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == g_message && g_message != 0) {
        char line[64];
        snprintf(line, sizeof(line), "%lu %ld", static_cast<unsigned long>(wParam), static_cast<long>(lParam));
        WriteLine(line);
        return 0;
    }
    if (message == WM_CLOSE) {
        DestroyWindow(window);
        return 0;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Reads standard input until its end, then asks the window to close. The close is posted,
// so it comes after every message already in the window's queue.
DWORD WINAPI WatchInput(void* window)
{
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    char buffer[64];
    DWORD read = 0;
    while (ReadFile(in, buffer, sizeof(buffer), &read, nullptr) && read != 0) {
    }
    PostMessageW(static_cast<HWND>(window), WM_CLOSE, 0, 0);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2 || !argv[1][0])
        return 2;
    g_out = GetStdHandle(STD_OUTPUT_HANDLE);
    g_message = RegisterWindowMessageW(argv[1]);

    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"SimBroadcastListener";
    RegisterClassW(&windowClass);
    // A top-level window (not a message-only one), never shown: broadcasts reach it.
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"Broadcast listener", WS_POPUP, 0, 0, 0, 0,
                                  nullptr, nullptr, windowClass.hInstance, nullptr);
    if (!window || g_message == 0)
        return 3;

    HANDLE watcher = CreateThread(nullptr, 0, WatchInput, window, 0, nullptr);
    if (!watcher) {
        DestroyWindow(window);
        return 3;
    }
    WriteLine("ready");

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    CloseHandle(watcher);
    return 0;
}
