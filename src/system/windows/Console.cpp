#include "system/Console.h"

#include "system/windows/Utf16.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

// The C run-time's own splitting of the command line into wide arguments,
// by the rules that give main its narrow ones.
struct MsvcrtStartupInfo {
    int newMode;
};
extern "C" int __wgetmainargs(int* argc, wchar_t*** argv, wchar_t*** env, int expandWildcards,
                              MsvcrtStartupInfo* info);

namespace morvane {

namespace {

bool IsConsole(DWORD standardHandle)
{
    const HANDLE handle = ::GetStdHandle(standardHandle);
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode);
}

} // namespace

ConsoleSession::ConsoleSession()
{
    // In text mode the run-time would write "\r\n" for every "\n".
    std::fflush(stdout);
    std::fflush(stderr);
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);

    errorIsTerminal_ = IsConsole(STD_ERROR_HANDLE);
    if (!errorIsTerminal_ && !IsConsole(STD_OUTPUT_HANDLE))
        return;

    // The console is shared with the shell that started us: put back its
    // code page when we are done.
    const UINT codePage = ::GetConsoleOutputCP();
    ::SetConsoleOutputCP(CP_UTF8);
    restore_ = [codePage] {
        std::fflush(stdout);
        std::fflush(stderr);
        ::SetConsoleOutputCP(codePage);
    };
}

ConsoleSession::~ConsoleSession()
{
    if (restore_)
        restore_();
}

// The narrow argv holds the arguments in the ANSI code page, where a name
// in another script has become question marks; the wide ones are whole. A
// Windows program answers "/?" with its help.
std::vector<std::string> ConsoleSession::Arguments(int, char**) const
{
    int argc = 0;
    wchar_t** argv = nullptr;
    wchar_t** env = nullptr;
    MsvcrtStartupInfo info{0};
    std::vector<std::string> arguments;
    if (::__wgetmainargs(&argc, &argv, &env, 0, &info) < 0)
        return arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(std::wstring_view(argv[i]) == L"/?" ? "--help" : Utf8FromWide(argv[i]));
    return arguments;
}

} // namespace morvane
