// Looks at the Win32 window of morvane.exe from beside it, as Windows sees
// it, for the test that drives it under wine. It prints what it finds, one
// fact a line, for the test to compare:
//   WindowProbe form   the main window: client area, frame, buttons, place
//   WindowProbe box    the next message box: caption, text, icon, buttons;
//                      presses OK, then tells whether another box follows

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr auto kPatience = 30s;
constexpr auto kQuietAfterBox = 2s;
constexpr auto kPoll = 50ms;

template <class Found> HWND WaitFor(Found find, std::chrono::milliseconds patience)
{
    const auto end = std::chrono::steady_clock::now() + patience;
    do {
        if (const HWND window = find())
            return window;
        std::this_thread::sleep_for(kPoll);
    } while (std::chrono::steady_clock::now() < end);
    return nullptr;
}

std::string Text(HWND window)
{
    wchar_t text[512] = {};
    SendMessageW(window, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text));
    char utf8[1024] = {};
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
    return utf8;
}

std::string ClassName(HWND window)
{
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

const char* YesNo(bool value)
{
    return value ? "yes" : "no";
}

HWND FindBox()
{
    return FindWindowW(L"#32770", L"Morvane");
}

int ProbeForm()
{
    // Shown only once it is laid out and placed.
    const HWND form = WaitFor(
        [] {
            const HWND found = FindWindowW(L"TForm1", L"Morvane");
            return found != nullptr && IsWindowVisible(found) ? found : nullptr;
        },
        kPatience);
    if (form == nullptr) {
        std::puts("no form");
        return 1;
    }
    RECT client{}, frame{};
    GetClientRect(form, &client);
    GetWindowRect(form, &frame);
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(form, GWL_STYLE));
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(form, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& screen = monitor.rcMonitor;
    // Twice the distance between the centres, so that the frame of odd
    // size rounds either way.
    const long dx = (frame.left + frame.right) - (screen.left + screen.right);
    const long dy = (frame.top + frame.bottom) - (screen.top + screen.bottom);

    std::printf("client %ldx%ld\n", client.right - client.left, client.bottom - client.top);
    std::printf("resizable %s\n", YesNo((style & WS_THICKFRAME) != 0));
    std::printf("maximise %s\n", YesNo((style & WS_MAXIMIZEBOX) != 0));
    std::printf("minimise %s\n", YesNo((style & WS_MINIMIZEBOX) != 0));
    std::printf("system menu %s\n", YesNo((style & WS_SYSMENU) != 0));
    std::printf("frame centred %s\n", YesNo(dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1));
    return 0;
}

int ProbeBox()
{
    const HWND box = WaitFor(FindBox, kPatience);
    if (box == nullptr) {
        std::puts("no box");
        return 1;
    }
    std::printf("caption %s\n", Text(box).c_str());
    std::vector<HWND> children;
    EnumChildWindows(
        box,
        [](HWND child, LPARAM list) {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&children));
    std::string buttons;
    bool icon = false;
    for (const HWND child : children) {
        const std::string kind = ClassName(child);
        const auto style = static_cast<DWORD>(GetWindowLongPtrW(child, GWL_STYLE));
        if (kind == "Button") {
            if (!buttons.empty())
                buttons += ' ';
            buttons += Text(child);
        } else if (kind == "Static" && (style & SS_TYPEMASK) == SS_ICON) {
            icon = true;
        } else if (kind == "Static" && !Text(child).empty()) {
            std::printf("text %s\n", Text(child).c_str());
        }
    }
    std::printf("icon %s\n", YesNo(icon));
    std::printf("buttons %s\n", buttons.c_str());

    PostMessageW(box, WM_COMMAND, IDOK, 0);
    WaitFor([box] { return IsWindow(box) ? nullptr : box; }, kPatience);
    std::printf("another box %s\n", YesNo(WaitFor(FindBox, kQuietAfterBox) != nullptr));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string what = argc == 2 ? argv[1] : "";
    if (what == "form")
        return ProbeForm();
    if (what == "box")
        return ProbeBox();
    std::fputs("usage: WindowProbe form|box\n", stderr);
    return 2;
}
