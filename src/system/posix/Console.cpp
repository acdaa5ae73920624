#include "system/Console.h"

#include <unistd.h>

namespace morvane {

ConsoleSession::ConsoleSession() : errorIsTerminal_(::isatty(STDERR_FILENO) == 1) {}

ConsoleSession::~ConsoleSession() = default;

// The bytes as the shell passed them, which a UTF-8 locale makes UTF-8.
std::vector<std::string> ConsoleSession::Arguments(int argc, char** argv) const
{
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

} // namespace morvane
