// The console as a command-line program sees it, alike on every system:
// arguments in UTF-8, standard streams that pass bytes unchanged, and
// whether standard error is a terminal.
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
    // console's code page, "/?" as "--help" on Windows. `argv` is main's.
    std::vector<std::string> Arguments(int argc, char** argv) const;

    // Whether standard error is a terminal (a console on Windows), where a
    // carriage return goes back to the start of the line.
    bool ErrorIsTerminal() const { return errorIsTerminal_; }

private:
    bool errorIsTerminal_ = false;
    std::function<void()> restore_;
};

} // namespace morvane
