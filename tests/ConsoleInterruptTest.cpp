// A real Ctrl-C on Windows: this program shares a console with
// morvane-cli.exe, waits until the batch has temporaries open, and sends the
// console's CTRL_C_EVENT to both. The run must end with 130 and leave no
// temporary, although its workers still hold them open.

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <windows.h>

namespace morvane::test {
namespace {

constexpr int kModels = 24;
constexpr DWORD kExitByCtrlC = 130;
constexpr DWORD kLongestRun = 120000; // milliseconds

bool HasTemporary(const std::string& folder)
{
    WIN32_FIND_DATAA found{};
    const HANDLE search = ::FindFirstFileA((folder + "\\.morvane-*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    ::FindClose(search);
    return true;
}

TEST(ConsoleInterrupt, CtrlCRemovesTheTemporariesWhileWorkersWrite)
{
    // Wine gives a console only to a program on a terminal: CTest runs this
    // one under script(1).
    if (::GetConsoleCP() == 0)
        GTEST_SKIP() << "no console to send the event through";
    TempDir dir;
    GmtModel large;
    large.groups = {StripGroup(20000, "large")};
    for (int i = 0; i < kModels; ++i)
        WriteFile(dir / (std::to_string(i) + ".gmt"), BuildGmt(large));

    std::string command = "\"" MORVANE_CLI_EXE "\" -q -j 2 --format obj \"" + dir.Path() + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // The program shares this one's console. The event goes to every
    // process of a console; this one lets it pass.
    ASSERT_TRUE(::CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                 &startup, &process));
    ::SetConsoleCtrlHandler(nullptr, TRUE);
    bool sent = false;
    while (!sent && ::WaitForSingleObject(process.hProcess, 1) == WAIT_TIMEOUT) {
        if (HasTemporary(dir.Path()))
            sent = ::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
    }
    ::WaitForSingleObject(process.hProcess, kLongestRun);
    DWORD status = 0;
    ::GetExitCodeProcess(process.hProcess, &status);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    ::SetConsoleCtrlHandler(nullptr, FALSE);

    ASSERT_TRUE(sent) << "the batch ended before it had a temporary";
    EXPECT_EQ(status, kExitByCtrlC);
    EXPECT_FALSE(HasTemporary(dir.Path()));
}

} // namespace
} // namespace morvane::test
