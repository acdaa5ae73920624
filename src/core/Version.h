// The program and its version, as every object we write names its maker.
#pragma once

#include <string_view>

namespace morvane {

inline constexpr std::string_view kGenerator = "Morvane " MORVANE_VERSION;

} // namespace morvane
