// What the Win32 layer's forms and controls are made of. Only this layer
// includes it.
#pragma once

#include "window/Forms.h"
#include "window/win32/FormDescription.h"

#include <windows.h>

#include <vector>

namespace morvane {

struct Control::Native {
    HWND handle;
    const ControlDescription& description;
};

struct Form::Native {
    explicit Native(const FormDescription& formDescription) : description(formDescription) {}
    ~Native();
    Native(const Native&) = delete;
    Native& operator=(const Native&) = delete;

    const FormDescription& description;
    HWND handle = nullptr;
    // The controls in the order of the description, to find them by handle.
    std::vector<Control*> controls;
    // The form's font and the links' underlined one, at the form's DPI.
    HFONT font = nullptr;
    HFONT linkFont = nullptr;
    UINT dpi = USER_DEFAULT_SCREEN_DPI;
    bool centred = false;
    // Closing this form ends the message loop.
    bool quitsOnDestroy = false;
};

} // namespace morvane
