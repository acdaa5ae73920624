// The console as a command-line program sees it, alike on every system:
// arguments in UTF-8, standard streams that pass bytes unchanged, and
// whether a line can be redrawn in place.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace morvane {

// One run of a console program. While it lives, standard output and
// standard error pass every byte unchanged (a "\n" stays one byte) and a
// console shows UTF-8 as its characters; whatever it changed in the console
// is restored when it goes.
class ConsoleSession {
public:
    ConsoleSession();
    ~ConsoleSession();
    ConsoleSession(const ConsoleSession&) = delete;
    ConsoleSession& operator=(const ConsoleSession&) = delete;

    // The arguments after the program's name, in UTF-8 whatever the
    // console's code page. `argv` is main's.
    std::vector<std::string> Arguments(int argc, char** argv) const;

    // Whether standard error is a terminal that redraws the current line on
    // "\r\033[K".
    bool ErrorRedrawsLines() const { return errorRedrawsLines_; }

private:
    bool errorRedrawsLines_ = false;
    std::function<void()> restore_;
};

} // namespace morvane
