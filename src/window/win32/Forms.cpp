/*
 * Builds a window and its child controls from a form description and turns their window messages
 * into clicks, file drops and painting. The Form constructor registers the window classes, creates
 * the windows without a size, and then has Layout give them fonts, places and sizes, which a
 * change of DPI does again. Both window procedures find their Form through the pointer in the form
 * window's user data, and a control by its handle in the form's list. The form and its controls
 * hold their descriptions by reference, so these must outlive them.
 */
#include "window/Forms.h"

#include "window/win32/Native.h"
#include "window/win32/Resources.h"
#include "window/win32/WideText.h"

#include <shellapi.h>

#include <algorithm>
#include <stdexcept>

namespace morvane {

namespace {

// A single border that cannot be resized, the system menu and minimise.
constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
// The constructor and FrameSize must use the same two styles, or the computed frame would not
// leave the client area its described size.
constexpr DWORD kFormExStyle = 0;
// Clear of IDOK and IDCANCEL, which the dialog keys send to the form.
constexpr int kFirstControlId = 100;
constexpr COLORREF kLinkColour = RGB(0, 0, 255);
constexpr int kPointsPerInch = 72;
constexpr const wchar_t* kLabelClass = L"MorvaneLabel";

LRESULT CALLBACK FormProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK LabelProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

HINSTANCE Instance()
{
    return GetModuleHandleW(nullptr);
}

void RegisterFormClass(const std::wstring& name)
{
    // A class name can be registered once per module, so a second form with the same class name
    // uses the first registration.
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExW(Instance(), name.c_str(), &existing))
        return;
    WNDCLASSEXW formClass{};
    formClass.cbSize = sizeof formClass;
    formClass.lpfnWndProc = FormProcedure;
    formClass.hInstance = Instance();
    formClass.hIcon = LoadIconW(Instance(), MAKEINTRESOURCEW(MORVANE_ICON));
    // LoadIconW gives the icon at the large size, so the small one for the title bar is loaded at
    // the size the system asks for.
    formClass.hIconSm = static_cast<HICON>(LoadImageW(Instance(), MAKEINTRESOURCEW(MORVANE_ICON), IMAGE_ICON,
                                                      GetSystemMetrics(SM_CXSMICON),
                                                      GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    formClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    formClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    formClass.lpszClassName = name.c_str();
    if (RegisterClassExW(&formClass) == 0)
        throw std::runtime_error("cannot register the window class of a form");
}

// A label is a window of our own rather than the system's static control,
// which paints itself the moment its text is set: ours paints only when the
// form is painted, as a label drawn by its form does.
void RegisterLabelClass()
{
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExW(Instance(), kLabelClass, &existing))
        return;
    // There is no background brush: LabelProcedure answers WM_ERASEBKGND itself and PaintLabel
    // fills the whole label.
    WNDCLASSEXW labelClass{};
    labelClass.cbSize = sizeof labelClass;
    labelClass.lpfnWndProc = LabelProcedure;
    labelClass.hInstance = Instance();
    labelClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    labelClass.lpszClassName = kLabelClass;
    if (RegisterClassExW(&labelClass) == 0)
        throw std::runtime_error("cannot register the window class of a label");
}

// The BS_ and SS_ bits mean something only to the window class that ControlClass picks for the
// same kind, so the two switches must change together. A bevel leaves the switch for the last
// return.
DWORD ControlStyle(const ControlDescription& control)
{
    DWORD style = WS_CHILD | WS_VISIBLE;
    if (control.tabStop)
        style |= WS_TABSTOP;
    switch (control.kind) {
    case ControlKind::Label:
        return style;
    case ControlKind::Button:
        return style | BS_PUSHBUTTON;
    case ControlKind::Bevel:
        break;
    }
    return style | SS_ETCHEDHORZ;
}

const wchar_t* ControlClass(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Label:
        return kLabelClass;
    case ControlKind::Button:
        return L"BUTTON";
    case ControlKind::Bevel:
        break;
    }
    return L"STATIC";
}

// The caller owns the font and must delete it.
HFONT MakeFont(const FormDescription& form, UINT dpi, bool underline)
{
    // A negative height asks for the height of the characters without the leading. 8 points at 96
    // DPI give 8 * 96 / 72 = 10.67, rounded to 11, so -11; at 144 DPI they give -16.
    const int height = -MulDiv(form.fontPoints, static_cast<int>(dpi), kPointsPerInch);
    return CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, underline ? TRUE : FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                       WideText(form.fontName).c_str());
}

// MulDiv rounds to the nearest pixel: at 120 DPI, 13 pixels become 16 (from 16.25) and 30 become
// 38 (from 37.5).
int Scale(int pixels, UINT dpi)
{
    return MulDiv(pixels, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI);
}

std::wstring WindowText(HWND window)
{
    // The length leaves out the closing zero, which GetWindowTextW also writes, hence the one
    // more; the resize then cuts the text to the characters really copied.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// Measuring and painting both take their flags from here, so that lines break in the same places
// in both. DT_NOPREFIX shows an ampersand as it is instead of underlining the next letter.
UINT LabelFormat(const ControlDescription& description)
{
    return DT_NOPREFIX | (description.wordWrap ? DT_WORDBREAK : DT_SINGLELINE);
}

HFONT LabelFont(const ControlDescription& description, const Form::Native& form)
{
    return description.link ? form.linkFont : form.font;
}

// The size of a label's text in its font: a word-wrapped label keeps the
// width of its description, however narrow its widest line, and takes the
// height of its lines.
SIZE CaptionSize(HWND label, const ControlDescription& description, HFONT font, UINT dpi)
{
    const std::wstring text = WindowText(label);
    const int wrapWidth = Scale(description.width, dpi);
    // DT_CALCRECT draws nothing and changes the rectangle: with word breaks it keeps the given
    // width and extends the bottom, on a single line it moves the right edge to the end of the
    // text.
    RECT bounds{0, 0, description.wordWrap ? wrapWidth : 0, 0};
    const HDC context = GetDC(label);
    const HGDIOBJ previous = SelectObject(context, font);
    DrawTextW(context, text.c_str(), static_cast<int>(text.size()), &bounds,
              DT_CALCRECT | LabelFormat(description));
    // The font must not stay selected in the context, because Layout later deletes it.
    SelectObject(context, previous);
    ReleaseDC(label, context);
    return {description.wordWrap ? wrapWidth : bounds.right - bounds.left, bounds.bottom - bounds.top};
}

// Sizes the label for its caption without painting anything: the form's
// area that the old and the new size cover is only marked, and painted with
// the rest of the form.
void FitToCaption(const Control::Native& label, const Form::Native& form)
{
    // Reads the form's fonts and DPI, so Layout must have set the new ones before it calls this.
    const SIZE size =
        CaptionSize(label.handle, label.description, LabelFont(label.description, form), form.dpi);
    RECT before{};
    GetWindowRect(label.handle, &before);
    // GetWindowRect answers in screen coordinates; the two corners are mapped to the form's client
    // area, where RedrawWindow expects them.
    MapWindowPoints(nullptr, form.handle, reinterpret_cast<POINT*>(&before), 2);
    SetWindowPos(label.handle, nullptr, 0, 0, size.cx, size.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW | SWP_DEFERERASE);
    const RECT after{before.left, before.top, before.left + size.cx, before.top + size.cy};
    RECT covered{};
    // A label that shrinks from 131 to 90 pixels still marks all 131, so that the end of the old
    // text is erased.
    UnionRect(&covered, &before, &after);
    RedrawWindow(form.handle, &covered, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// The outer size of the window for the described client area at the form's DPI. A client area of
// 248 by 133 is 372 by 200 at 144 DPI before the borders are added. The adjusted rectangle starts
// at negative coordinates, so the size is the difference of its edges.
SIZE FrameSize(const Form::Native& form)
{
    RECT frame{0, 0, Scale(form.description.clientWidth, form.dpi),
               Scale(form.description.clientHeight, form.dpi)};
    AdjustWindowRectExForDpi(&frame, kFormStyle, FALSE, kFormExStyle, form.dpi);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

// Places the controls, their fonts and the form's size for `dpi`; the
// description's pixels are those of 96 dots per inch.
void Layout(Form::Native& form, UINT dpi)
{
    // Set before the loop, because FitToCaption and FrameSize read the DPI from the form.
    form.dpi = dpi;
    // The old fonts stay alive until every control has been given a new one, and are deleted last.
    // On the first layout they are null, and DeleteObject does nothing.
    const HFONT oldFont = form.font;
    const HFONT oldLinkFont = form.linkFont;
    form.font = MakeFont(form.description, dpi, false);
    form.linkFont = MakeFont(form.description, dpi, true);
    for (const Control* control : form.controls) {
        const Control::Native& native = control->Handle();
        const ControlDescription& description = native.description;
        // This serves the system's controls. LabelProcedure has no case for the message, as labels
        // take their font from the form whenever they are measured or painted.
        SendMessageW(native.handle, WM_SETFONT,
                     reinterpret_cast<WPARAM>(description.link ? form.linkFont : form.font), FALSE);
        SetWindowPos(native.handle, nullptr, Scale(description.left, dpi), Scale(description.top, dpi),
                     Scale(description.width, dpi), Scale(description.height, dpi),
                     SWP_NOZORDER | SWP_NOACTIVATE);
        // The described position stays, but the height of a label, and the width of one without
        // word wrap, give way to the size of its caption.
        if (description.kind == ControlKind::Label)
            FitToCaption(native, form);
    }
    const SIZE frame = FrameSize(form);
    SetWindowPos(form.handle, nullptr, 0, 0, frame.cx, frame.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    DeleteObject(oldFont);
    DeleteObject(oldLinkFont);
}

// Null until WM_NCCREATE has stored the pointer, as some messages come before it, and again once
// ~Native has cleared it.
Form* FormOf(HWND window)
{
    return reinterpret_cast<Form*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// Null for a handle that is not in the list, which includes a control still inside its
// CreateWindowExW call.
const Control* ControlOf(const Form& form, HWND handle)
{
    const auto& controls = form.Handle().controls;
    const auto found = std::find_if(controls.begin(), controls.end(), [handle](const Control* control) {
        return control->Handle().handle == handle;
    });
    return found == controls.end() ? nullptr : *found;
}

std::vector<std::string> DroppedFiles(HDROP drop)
{
    std::vector<std::string> paths;
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // Without a buffer the call returns the length less the closing zero; the second call
        // needs room for that zero, and the resize drops it again.
        std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
        path.resize(DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
        paths.push_back(Utf8Text(path));
    }
    return paths;
}

LRESULT CALLBACK FormProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The constructor passes its Form as the creation parameter. From here on messages reach a
    // Form that is still being built: its Native exists, but the handle is null until
    // CreateWindowExW returns and the control list fills up later.
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
        return DefWindowProcW(window, message, wParam, lParam);
    }
    Form* form = FormOf(window);
    if (form == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);

    switch (message) {
    case WM_COMMAND: {
        // Enter comes from the dialog keys as IDOK with no control: it
        // clicks the button that has the focus, as on any Windows form.
        const bool enter = LOWORD(wParam) == IDOK && lParam == 0;
        // Enter passes the test for BN_CLICKED because that code is zero, like the high word of
        // the keys' message. Escape comes as IDCANCEL without a control, so `from` is null and
        // nothing happens.
        const HWND from = enter ? GetFocus() : reinterpret_cast<HWND>(lParam);
        if (HIWORD(wParam) == BN_CLICKED && from != nullptr)
            if (const auto* button = dynamic_cast<const Button*>(ControlOf(*form, from)))
                button->Click();
        return 0;
    }
    case WM_DROPFILES: {
        const auto drop = reinterpret_cast<HDROP>(wParam);
        // A busy form discards the drop, but the handle is released in either case. The paths are
        // copies, so DropFiles can run after DragFinish.
        const std::vector<std::string> paths = form->Busy() ? std::vector<std::string>{} : DroppedFiles(drop);
        DragFinish(drop);
        if (!paths.empty())
            form->DropFiles(paths);
        return 0;
    }
    case WM_SETFOCUS:
        // The form passes the focus on to its first stop of the Tab key.
        for (const Control* control : form->Handle().controls)
            if (control->Handle().description.tabStop) {
                SetFocus(control->Handle().handle);
                break;
            }
        return 0;
    case WM_DPICHANGED: {
        // Layout comes first and sets a frame size of its own; the rectangle that the system
        // suggests then decides the window's final place and size.
        Layout(form->Handle(), HIWORD(wParam));
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_DESTROY:
        if (form->Handle().quitsOnDestroy)
            PostQuitMessage(0);
        // Tells ~Form and ~Native that the window is gone, so that neither destroys it again. The
        // user data stays, as the child windows are destroyed after this message and still look up
        // their form.
        form->Handle().handle = nullptr;
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Paints the label's caption in the form's colours and the label's font.
void PaintLabel(HWND window, const Control::Native& label, const Form::Native& form)
{
    PAINTSTRUCT paint{};
    const HDC context = BeginPaint(window, &paint);
    RECT client{};
    GetClientRect(window, &client);
    // Nothing has erased the old caption before this, so the fill has to cover the whole client
    // area.
    FillRect(context, &client, GetSysColorBrush(COLOR_BTNFACE));
    // The window text is the current caption; the one in the description is only what the label
    // started with.
    const std::wstring text = WindowText(window);
    const HGDIOBJ previous = SelectObject(context, LabelFont(label.description, form));
    SetTextColor(context, label.description.link ? kLinkColour : GetSysColor(COLOR_WINDOWTEXT));
    SetBkMode(context, TRANSPARENT);
    DrawTextW(context, text.c_str(), static_cast<int>(text.size()), &client, LabelFormat(label.description));
    SelectObject(context, previous);
    EndPaint(window, &paint);
}

LRESULT CALLBACK LabelProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const Form* form = FormOf(GetParent(window));
    // Messages during the label's creation find no control yet and go to DefWindowProcW, which
    // also stores the first caption.
    const auto* label = form != nullptr ? dynamic_cast<const Label*>(ControlOf(*form, window)) : nullptr;
    if (label == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);

    switch (message) {
    case WM_ERASEBKGND:
        // The paint covers all of it.
        return 1;
    case WM_PAINT:
        PaintLabel(window, label->Handle(), form->Handle());
        return 0;
    case WM_LBUTTONDOWN:
        // With the capture, the release reaches this label even when the pointer has left it, so
        // that a press never stays open.
        SetCapture(window);
        return 0;
    case WM_LBUTTONUP:
        // A click is a press and a release of the left button on the label.
        if (GetCapture() == window) {
            ReleaseCapture();
            RECT client{};
            GetClientRect(window, &client);
            // The coordinates are signed: a release 5 pixels left of the label comes as 65531,
            // which the cast turns back into -5, outside the client area. Read as unsigned, it
            // would be wrong.
            const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            if (PtInRect(&client, at))
                label->Click();
        }
        return 0;
    case WM_SETCURSOR:
        // TRUE ends the handling here; otherwise DefWindowProcW would set the arrow of the window
        // class again.
        if (label->Handle().description.link) {
            SetCursor(LoadCursorW(nullptr, IDC_HAND));
            return TRUE;
        }
        break;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

// Here rather than in the shared window/Forms.cpp, because only here is
// Native complete: a unique_ptr of an incomplete type can be neither
// destroyed nor initialised in a constructor, which destroys it again when
// a later step fails.
Control::Control(Form& form, std::string name, std::unique_ptr<Native> native)
    : form_(form), name_(std::move(name)), native_(std::move(native))
{
}

Control::~Control() = default;

// In pixels at the current DPI, relative to the form's client area, and so not always the numbers
// of the description.
Bounds Control::BoundsRect() const
{
    RECT bounds{};
    GetWindowRect(Handle().handle, &bounds);
    MapWindowPoints(nullptr, GetParent(Handle().handle), reinterpret_cast<POINT*>(&bounds), 2);
    return {bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top};
}

void Label::SetCaption(std::string_view caption)
{
    // Our label class keeps the text and paints nothing here.
    SetWindowTextW(Handle().handle, WideText(caption).c_str());
    // Has to follow the new text, because CaptionSize reads the caption back from the window.
    FitToCaption(Handle(), Owner().Handle());
}

std::string Label::Caption() const
{
    return Utf8Text(WindowText(Handle().handle));
}

Form::Native::~Native()
{
    // Left over only when making the form failed half way: its form is gone.
    if (handle != nullptr) {
        // Without the pointer, both procedures leave the messages of the destruction to
        // DefWindowProcW instead of reaching for a Form that was never finished. WM_DESTROY then
        // posts no quit message either.
        SetWindowLongPtrW(handle, GWLP_USERDATA, 0);
        DestroyWindow(handle);
    }
    DeleteObject(font);
    DeleteObject(linkFont);
}

// Throws std::runtime_error when a class or window cannot be made; ~Native then cleans up, as
// ~Form does not run for a form whose constructor failed.
Form::Form(const FormDescription& description) : native_(std::make_unique<Native>(description))
{
    const std::wstring className = WideText(description.className);
    RegisterFormClass(className);
    RegisterLabelClass();
    Native& form = *native_;
    // The style has no WS_VISIBLE, so the window stays hidden, and its size of zero does not
    // matter until Layout has run.
    form.handle =
        CreateWindowExW(kFormExStyle, className.c_str(), WideText(description.caption).c_str(), kFormStyle,
                        CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, nullptr, nullptr, Instance(), this);
    if (form.handle == nullptr)
        throw std::runtime_error("cannot create the window of a form");

    // Numbers count up in the order of the description: six controls get 100 to 105. Lookups go by
    // handle, not by these numbers.
    int id = kFirstControlId;
    for (const ControlDescription& control : description.controls) {
        // The order of creation is also the order in which the Tab key visits the stops.
        const HWND handle = CreateWindowExW(
            0, ControlClass(control.kind), WideText(control.caption).c_str(), ControlStyle(control), 0, 0, 0,
            0, form.handle, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id++)), Instance(), nullptr);
        if (handle == nullptr)
            throw std::runtime_error("cannot create the control " + std::string(control.name));
        auto native = std::make_unique<Control::Native>(Control::Native{handle, control});
        std::string name(control.name);
        std::unique_ptr<Control> made;
        switch (control.kind) {
        case ControlKind::Label:
            made = std::make_unique<Label>(*this, std::move(name), std::move(native));
            break;
        case ControlKind::Button:
            made = std::make_unique<Button>(*this, std::move(name), std::move(native));
            break;
        case ControlKind::Bevel:
            made = std::make_unique<Bevel>(*this, std::move(name), std::move(native));
            break;
        }
        // The form's list only borrows the control, and must take the pointer before the move
        // leaves `made` null.
        form.controls.push_back(made.get());
        controls_.push_back(std::move(made));
    }
    // Needs the complete list of controls, so it comes after the loop.
    Layout(form, GetDpiForWindow(form.handle));
    DragAcceptFiles(form.handle, TRUE);
}

// A window that the user has closed already has a null handle here and is not destroyed twice.
Form::~Form()
{
    // The window goes first: its messages may still ask for the controls.
    if (native_->handle != nullptr)
        DestroyWindow(native_->handle);
}

void Form::Show()
{
    Native& form = *native_;
    // Only the first call centres the form; later ones leave it where the user has moved it.
    if (!form.centred) {
        form.centred = true;
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromWindow(form.handle, MONITOR_DEFAULTTOPRIMARY), &monitor);
        const RECT& screen = monitor.rcMonitor;
        const SIZE frame = FrameSize(form);
        // On a monitor from 0 to 1920, a frame 260 wide starts at (1920 - 260) / 2 = 830; a
        // monitor that begins at 1920 adds its own left edge, giving 2750.
        SetWindowPos(form.handle, nullptr, screen.left + (screen.right - screen.left - frame.cx) / 2,
                     screen.top + (screen.bottom - screen.top - frame.cy) / 2, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ShowWindow(form.handle, SW_SHOW);
    UpdateWindow(form.handle);
}

// SetCaption only marks its area. This paints the form and its controls before it returns, so new
// captions show even while no message loop runs.
void Form::Repaint()
{
    RedrawWindow(native_->handle, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

} // namespace morvane
