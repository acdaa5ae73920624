/*
 * Decides before the toolkit starts whether the program can end without a window. The options are
 * looked at before the display, so help and version also work where there is none.
 */
#include "window/CommandLine.h"

#include "window/Toolkit.h"

#include <cstdio>
#include <string_view>

namespace morvane {

namespace {

constexpr const char* kHelp =
    "Usage: morvane [FILE|FOLDER]...\n"
    "Opens Morvane's window, which converts GTR models (.gmt) into LightWave objects\n"
    "(.lwo) beside them. Files given here convert as soon as the window is up; a\n"
    "folder stands for every .gmt file below it.\n"
    "\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n"
    "\n"
    "MORVANE_SEED=N makes the surface colours the same on every run.\n"
    "morvane-cli converts without a window, also to OBJ and glTF.\n";

} // namespace

std::optional<int> AnswerWithoutWindow(int argc, char** argv)
{
    // The first option found wins: "--version --help" prints only the version. Other arguments are
    // passed over.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // Nothing after "--" counts as an option here.
        if (argument == "--")
            break;
        if (argument == "--help") {
            std::fputs(kHelp, stdout);
            // Output is buffered, so a failed write, such as to a full disk, may show only at the
            // flush; it turns the status into 1.
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        if (argument == "--version") {
            std::printf("morvane %s\n", MORVANE_VERSION);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
    }
    if (!toolkit::HasDisplay()) {
        std::fputs("morvane: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are unset); "
                   "morvane-cli converts without one.\n",
                   stderr);
        return 1;
    }
    return std::nullopt;
}

} // namespace morvane
