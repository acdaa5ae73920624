// Unit1's form for Win32: the same form as Unit1.ui, which a test checks.

#include "window/Unit1.h"
#include "window/win32/FormDescription.h"

namespace {

using morvane::ControlKind;

// Places and sizes are pixels at 96 DPI within the client area. Button1 is the only Tab stop, so
// the form passes the focus to it. Layout fits labels to their captions: only Label3, which wraps,
// keeps its width of 232.
constexpr morvane::ControlDescription kControls[] = {
    {.kind = ControlKind::Button,
     .name = "Button1",
     .left = 144,
     .top = 48,
     .width = 100,
     .height = 30,
     .caption = "Morvane ...",
     .tabStop = true},
    {.kind = ControlKind::Label,
     .name = "Label1",
     .left = 4,
     .top = 114,
     .width = 168,
     .height = 13,
     .link = true},
    {.kind = ControlKind::Label,
     .name = "Label2",
     .left = 4,
     .top = 97,
     .width = 157,
     .height = 13,
     .caption = "Morvane: GMT to LWO converter"},
    {.kind = ControlKind::Bevel, .name = "Bevel1", .left = 4, .top = 90, .width = 240, .height = 2},
    {.kind = ControlKind::Label,
     .name = "Label3",
     .left = 8,
     .top = 4,
     .width = 232,
     .height = 39,
     .caption =
         "Browse for GMT file(s), LWO file(s) with the same name(s) will be created in the same folder.",
     .wordWrap = true},
    {.kind = ControlKind::Label,
     .name = "Label5",
     .left = 4,
     .top = 56,
     .width = 131,
     .height = 13,
     .caption = "Status: Ready for actions ..."},
};

} // namespace

// Static, as the form keeps references to it and its controls. The client size excludes the frame;
// the button and the bevel end at 244, which leaves 4 pixels of the 248.
const morvane::FormDescription Unit1Form{
    .className = "TForm1",
    .caption = "Morvane",
    .clientWidth = 248,
    .clientHeight = 133,
    .fontName = "MS Sans Serif",
    .fontPoints = 8,
    .controls = kControls,
};
