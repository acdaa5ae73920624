// A form's description for the Win32 layer: a table in pixels at 96 dots
// per inch, like a Qt Designer form, since a dialog template counts in
// dialog units, which depend on the font and so cannot hold a pixel layout.
#pragma once

#include <span>
#include <string_view>

namespace morvane {

enum class ControlKind { Label, Button, Bevel };

struct ControlDescription {
    ControlKind kind;
    std::string_view name;
    int left;
    int top;
    int width;
    int height;
    std::string_view caption = {};
    // A stop of the Tab key, in the order of the table.
    bool tabStop = false;
    // A label that breaks its lines at its width.
    bool wordWrap = false;
    // A label drawn as a web link: blue, underlined, with the hand cursor.
    bool link = false;
};

struct FormDescription {
    // The window class, named after the form's class.
    std::string_view className;
    std::string_view caption = {};
    int clientWidth;
    int clientHeight;
    std::string_view fontName;
    int fontPoints;
    // In the order they are made, which is also the order of the Tab key.
    std::span<const ControlDescription> controls;
};

} // namespace morvane
