// Runs that end before their time, in a child process each, in every
// output format: an interrupt removes the temporaries of the files being
// written (both of OBJ's) and ends the run with 128 + the signal's number; a
// kill, which nothing can catch, finds no temporary with a name. The earlier
// files stay whole either way, and an interrupt that comes while the objects
// go into place waits until all of them (OBJ's pair) are new.

#include "EarlierOutputs.h"
#include "TestSupport.h"
#include "conversion/Conversion.h"
#include "system/FileChannels.h"
#include "system/Interrupts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace morvane::test {
namespace {

// The write that the signal interrupts; the objects take a dozen.
constexpr int kSignalAtWrite = 3;
constexpr std::size_t kSmallBuffer = 64;
// Points enough for that many writes.
constexpr std::size_t kPaintPoints = 40;
constexpr std::uint64_t kSeed = 1;
// Who the child becomes when it must not be root.
constexpr uid_t kNobody = 65534;

class Interrupt : public EarlierOutputs {
protected:
    Interrupt() : EarlierOutputs(TwoGroups(kPaintPoints)) {}

    // Converts car.gmt in a child, with the interrupt handlers installed and
    // the file calls as `arrange` makes them; returns the child's wait
    // status.
    int ConvertInChild(const std::function<void(FileCalls&)>& arrange, bool asNobody = false)
    {
        const pid_t child = ::fork();
        if (child == 0) {
            // Root may write into any folder; another user may not.
            if (asNobody &&
                (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
                ::_exit(1);
            InstallInterruptHandlers();
            FileCalls calls = FileCalls::System();
            calls.outputBuffer = kSmallBuffer;
            arrange(calls);
            auto tables = std::make_unique<MeshTables>();
            RandomGenerator random(kSeed);
            try {
                ConvertFile(dir_ / "car.gmt", *tables, random, {.calls = calls, .format = GetParam()});
            } catch (...) {
            }
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return status;
    }

    // Converts car.gmt in a child that raises `signal` in the middle of
    // writing the object.
    int ConvertUntil(int signal, bool unnamed)
    {
        return ConvertInChild([&](FileCalls& calls) {
            calls.unnamedTemporaries = unnamed;
            calls.write = [signal, writes = 0](int fd, const void* buf, std::size_t n) mutable {
                if (++writes == kSignalAtWrite)
                    ::raise(signal);
                return ::write(fd, buf, n);
            };
        });
    }

    // Every output as an undisturbed conversion writes it, else a message.
    ::testing::AssertionResult AllNew() const
    {
        TempDir reference;
        WriteFile(reference / "car.gmt", gmt_);
        auto tables = std::make_unique<MeshTables>();
        RandomGenerator random(kSeed);
        ConvertFile(reference / "car.gmt", *tables, random, {.format = GetParam()});
        for (const std::string& name : outputs_) {
            const ByteVector bytes = ReadFile(dir_ / name);
            if (bytes != ReadFile(reference / name))
                return ::testing::AssertionFailure()
                       << name << (bytes == Earlier(name) ? " is the earlier file" : " is damaged") << ", "
                       << bytes.size() << " bytes";
        }
        return ::testing::AssertionSuccess();
    }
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

// The interrupt comes during the first move into place: for OBJ the library
// is new then and the object still the earlier one, a pair that names
// materials the library no longer has. It waits until both are new.
TEST_P(Interrupt, AnInterruptWhileTheObjectsGoIntoPlaceWaitsForAll)
{
    for (const bool unnamed : {true, false}) {
        const int status = ConvertInChild([unnamed](FileCalls& calls) {
            calls.unnamedTemporaries = unnamed;
            calls.rename = [moves = 0](const std::string& from, const std::string& to) mutable {
                const int result = ::rename(from.c_str(), to.c_str());
                if (++moves == 1)
                    ::raise(SIGTERM);
                return result;
            };
        });
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), kExitBySignal + SIGTERM);
        EXPECT_TRUE(AllNew()) << (unnamed ? "unnamed" : "named");
        EXPECT_EQ(dir_.Names().size(), outputs_.size() + 1) << "no temporary is left";
        SetUp();
    }
}

// In a folder where no temporary can be made, the objects are written over
// the earlier ones in place; an interrupt at the first write of that copy,
// just after the truncation, waits for the copy to end.
TEST_P(Interrupt, AnInterruptDuringACopyInPlaceWaitsForTheCopy)
{
    for (const std::string& name : outputs_)
        ASSERT_EQ(::chmod((dir_ / name).c_str(), 0666), 0);
    ASSERT_EQ(::chmod(dir_.Path().c_str(), 0555), 0);
    const int status = ConvertInChild(
        [](FileCalls& calls) {
            calls.write = [writes = 0](int fd, const void* buf, std::size_t n) mutable {
                if (++writes == 1)
                    ::raise(SIGTERM);
                return ::write(fd, buf, n);
            };
        },
        ::geteuid() == 0);
    ::chmod(dir_.Path().c_str(), 0700);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kExitBySignal + SIGTERM);
    EXPECT_TRUE(AllNew());
}

INSTANTIATE_TEST_SUITE_P(Formats, Interrupt, ::testing::Values(Format::Lwo, Format::Obj, Format::Gltf),
                         FormatName);

} // namespace
} // namespace morvane::test
