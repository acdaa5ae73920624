// Runs that end before their time, in a child process each, in every
// output format: an interrupt removes the temporaries of the files being
// written (both of OBJ's) and ends the run with 128 + the signal's number; a
// kill, which nothing can catch, finds no temporary with a name. The earlier
// files stay whole either way.

#include "TestSupport.h"
#include "conversion/Conversion.h"
#include "system/FileChannels.h"
#include "system/Interrupts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace morvane::test {
namespace {

// The write that the signal interrupts; the objects take a dozen.
constexpr int kSignalAtWrite = 3;
constexpr std::size_t kSmallBuffer = 64;

GmtModel TwoGroups()
{
    GmtModel model;
    model.groups = {StripGroup(40, "body"), StripGroup(30, "trim")};
    return model;
}

class Interrupt : public ::testing::TestWithParam<Format> {
protected:
    void SetUp() override
    {
        WriteFile(dir_ / "car.gmt", gmt_);
        for (const std::string& name : outputs_)
            WriteFile(dir_ / name, Earlier(name));
    }

    static ByteVector Earlier(const std::string& name) { return Bytes().Text("an earlier " + name).Get(); }

    // Converts car.gmt in a child, with the interrupt handlers installed,
    // that raises `signal` in the middle of writing the object; returns the
    // child's wait status.
    int ConvertUntil(int signal, bool unnamed)
    {
        const pid_t child = ::fork();
        if (child == 0) {
            InstallInterruptHandlers();
            FileCalls calls = FileCalls::System();
            calls.outputBuffer = kSmallBuffer;
            calls.unnamedTemporaries = unnamed;
            int writes = 0;
            calls.write = [&](int fd, const void* buf, std::size_t n) {
                if (++writes == kSignalAtWrite)
                    ::raise(signal);
                return ::write(fd, buf, n);
            };
            auto tables = std::make_unique<MeshTables>();
            RandomGenerator random(1);
            try {
                ConvertFile(dir_ / "car.gmt", *tables, random, {}, calls, GetParam());
            } catch (...) {
            }
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return status;
    }

    ::testing::AssertionResult NothingLeftBehind() const
    {
        std::vector<std::string> expected = outputs_;
        expected.push_back("car.gmt");
        std::sort(expected.begin(), expected.end());
        if (dir_.Names() != expected)
            return ::testing::AssertionFailure() << "the folder holds " << dir_.Names().size() << " files";
        for (const std::string& name : outputs_) {
            if (ReadFile(dir_ / name) != Earlier(name))
                return ::testing::AssertionFailure() << name << " has changed";
        }
        return ::testing::AssertionSuccess();
    }

    TempDir dir_;
    std::vector<std::string> outputs_ = OutputNames("car", GetParam());
    ByteVector gmt_ = BuildGmt(TwoGroups());
};

TEST_P(Interrupt, RemovesTheTemporariesAndEndsWith128PlusTheSignal)
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        for (const bool unnamed : {true, false}) {
            const int status = ConvertUntil(signal, unnamed);
            ASSERT_TRUE(WIFEXITED(status)) << "signal " << signal;
            EXPECT_EQ(WEXITSTATUS(status), kExitBySignal + signal) << "signal " << signal;
            EXPECT_TRUE(NothingLeftBehind()) << "signal " << signal << (unnamed ? ", unnamed" : ", named");
        }
    }
}

TEST_P(Interrupt, AKillFindsNoNamedTemporary)
{
    const int probe = ::open(dir_.Path().c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (probe < 0)
        GTEST_SKIP() << "the temporary folder's file system has no unnamed files";
    ::close(probe);
    const int status = ConvertUntil(SIGKILL, true);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    EXPECT_TRUE(NothingLeftBehind());
}

INSTANTIATE_TEST_SUITE_P(Formats, Interrupt, ::testing::Values(Format::Lwo, Format::Obj, Format::Gltf),
                         FormatName);

} // namespace
} // namespace morvane::test
