// What the window's status line says at each stage of a conversion.
#pragma once

#include "conversion/Conversion.h"

#include <string_view>

namespace morvane {

constexpr std::string_view StatusText(Stage stage)
{
    switch (stage) {
    case Stage::Reading:
        return "Status: Reading GMT file ...";
    case Stage::Writing:
        return "Status: Writing LWO file ...";
    case Stage::Ready:
        break;
    }
    return "Status: Ready for actions ...";
}

} // namespace morvane
