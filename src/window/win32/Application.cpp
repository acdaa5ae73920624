#include "window/Toolkit.h"

#include "window/win32/Native.h"
#include "window/win32/WideText.h"

#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include <memory>

namespace morvane::toolkit {

namespace {

// Handlers posted to the message loop travel as the lParam of this message
// to a window that only receives messages; modal loops dispatch it too.
constexpr UINT kPostedHandler = WM_APP;
constexpr const wchar_t* kPostClass = L"MorvanePostedHandlers";

HWND postWindow = nullptr;

LRESULT CALLBACK PostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kPostedHandler) {
        const std::unique_ptr<std::function<void()>> handler(
            reinterpret_cast<std::function<void()>*>(lParam));
        (*handler)();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

// Every Windows session has its desktop.
bool HasDisplay()
{
    return true;
}

void Start(int&, char**)
{
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_STANDARD_CLASSES;
    InitCommonControlsEx(&controls);
    // The shell asks for a single-threaded apartment on the calling thread.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);

    WNDCLASSEXW postClass{};
    postClass.cbSize = sizeof postClass;
    postClass.lpfnWndProc = PostProcedure;
    postClass.hInstance = GetModuleHandleW(nullptr);
    postClass.lpszClassName = kPostClass;
    RegisterClassExW(&postClass);
    postWindow = CreateWindowExW(0, kPostClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
}

void Stop()
{
    DestroyWindow(postWindow);
    postWindow = nullptr;
    CoUninitialize();
}

std::vector<std::string> Arguments(int, char**)
{
    // The wide command line: argv holds the names in the ANSI code page,
    // which cannot spell every file name.
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> result;
    for (int i = 1; i < count; ++i)
        result.push_back(Utf8Text(arguments[i]));
    LocalFree(arguments);
    return result;
}

void Post(std::function<void()> handler)
{
    auto posted = std::make_unique<std::function<void()>>(std::move(handler));
    if (PostMessageW(postWindow, kPostedHandler, 0, reinterpret_cast<LPARAM>(posted.get())))
        posted.release();
}

int RunMessageLoop(Form& mainForm)
{
    const HWND main = mainForm.Handle().handle;
    mainForm.Handle().quitsOnDestroy = true;
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // The Tab, space and arrow keys of a dialog box.
        if (IsDialogMessageW(main, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

void ShowStopBox(const Form* owner, const std::string& text, const std::string& caption)
{
    const HWND window = owner != nullptr ? owner->Handle().handle : nullptr;
    MessageBoxW(window, WideText(text).c_str(), WideText(caption).c_str(),
                MB_OK | MB_ICONSTOP | (window == nullptr ? MB_TASKMODAL : 0));
}

} // namespace morvane::toolkit
