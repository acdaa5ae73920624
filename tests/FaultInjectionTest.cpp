// Makes the file operations of a conversion fail at every point, as a full
// disk or a failing drive would, for every output format. A failure must
// carry its reason and leave nothing behind: no temporary file, the input as
// it was, and every earlier output file of the same name (for OBJ the object
// and its library) byte for byte unchanged.

#include "EarlierOutputs.h"
#include "TestSupport.h"
#include "conversion/Conversion.h"
#include "core/Failures.h"
#include "system/FileChannels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace morvane::test {
namespace {

constexpr std::uint64_t kSeed = 7;
constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();
// Small enough that a model of a few hundred bytes takes dozens of reads.
constexpr std::size_t kSmallReads = 16;

enum class Call : std::size_t { Read, Write, Close };

struct Injection {
    Call call = Call::Write;
    std::size_t failAt = 0; // 1-based count of `call`; 0: nothing fails
    int error = 0;
    std::size_t chunk = kNoLimit; // the most bytes one read or write moves
    bool interrupt = false;       // every read and write is interrupted once first
    std::size_t outputBuffer = 1; // one write per byte of the object
};

// The system's file calls with the faults of an Injection, counting every
// call. A failing close still releases the file, as close() does.
class InjectedCalls {
public:
    explicit InjectedCalls(const Injection& injection) : injection_(injection)
    {
        const FileCalls& system = FileCalls::System();
        calls_.read = [this, &system](FileHandle file, void* buf, std::size_t n) -> std::ptrdiff_t {
            if (Interrupted(Call::Read) || Fails(Call::Read))
                return -1;
            return system.read(file, buf, std::min(n, injection_.chunk));
        };
        calls_.write = [this, &system](FileHandle file, const void* buf, std::size_t n) -> std::ptrdiff_t {
            if (Interrupted(Call::Write) || Fails(Call::Write))
                return -1;
            return system.write(file, buf, std::min(n, injection_.chunk));
        };
        calls_.close = [this, &system](FileHandle file) {
            const int result = system.close(file);
            return Fails(Call::Close) ? -1 : result;
        };
        calls_.rename = system.rename;
        calls_.outputBuffer = injection_.outputBuffer;
    }

    const FileCalls& Calls() const { return calls_; }
    std::size_t Count(Call call) const { return counts_[static_cast<std::size_t>(call)]; }

private:
    bool Interrupted(Call call)
    {
        if (!injection_.interrupt)
            return false;
        bool& pending = interruptPending_[static_cast<std::size_t>(call)];
        pending = !pending;
        if (pending)
            errno = EINTR;
        return pending;
    }

    bool Fails(Call call)
    {
        const std::size_t n = ++counts_[static_cast<std::size_t>(call)];
        if (call != injection_.call || n != injection_.failAt)
            return false;
        SetSystemError(injection_.error);
        return true;
    }

    Injection injection_;
    FileCalls calls_;
    std::array<std::size_t, 3> counts_{};
    std::array<bool, 2> interruptPending_{};
};

class FaultInjection : public EarlierOutputs {
protected:
    // Every output file, one after the other, in name order.
    ByteVector Outputs() const
    {
        ByteVector all;
        for (const std::string& name : outputs_) {
            const ByteVector bytes = ReadFile(dir_ / name);
            all.insert(all.end(), bytes.begin(), bytes.end());
        }
        return all;
    }

    // The message of the conversion's failure, or "" when it converted.
    std::string Convert(const Injection& injection, std::size_t* calls = nullptr, Call counted = Call::Write)
    {
        InjectedCalls injected(injection);
        RandomGenerator random(kSeed);
        const std::string message =
            FailureMessage([&] { ConvertFile(input_, *tables_, random, {}, injected.Calls(), GetParam()); });
        if (calls != nullptr)
            *calls = injected.Count(counted);
        return message;
    }

    std::unique_ptr<MeshTables> tables_ = std::make_unique<MeshTables>();
};

// The sweep converts once per write, so its cost grows with the square of
// the writes: the two kilobytes of a glTF file's document go out three bytes
// a write, which still stops the conversion inside every field.
TEST_P(FaultInjection, FullDiskAtAnyWriteKeepsEarlierObject)
{
    const std::size_t buffer = GetParam() == Format::Gltf ? 3 : 1;
    std::size_t writes = 0;
    ASSERT_EQ(Convert({.outputBuffer = buffer}, &writes), "");
    std::size_t bytes = 0;
    for (const std::string& name : outputs_)
        bytes += (ReadFile(dir_ / name).size() + buffer - 1) / buffer;
    ASSERT_EQ(writes, bytes) << "each full buffer goes out by itself";
    PutEarlierOutputs();

    for (std::size_t n = 1; n <= writes; ++n) {
        ASSERT_EQ(Convert({.call = Call::Write, .failAt = n, .error = kDiskFull, .outputBuffer = buffer}),
                  IoError(kDiskFull))
            << "write " << n << " of " << writes;
        ASSERT_TRUE(NothingLeftBehind()) << "write " << n << " of " << writes;
    }
}

TEST_P(FaultInjection, ReadFailingPartWayKeepsEarlierObject)
{
    std::size_t reads = 0;
    ASSERT_EQ(Convert({.chunk = kSmallReads}, &reads, Call::Read), "");
    ASSERT_GE(reads, gmt_.size() / kSmallReads) << "the input is read in small pieces";
    PutEarlierOutputs();

    for (std::size_t n = 1; n <= reads; ++n) {
        ASSERT_EQ(Convert({.call = Call::Read, .failAt = n, .error = kDeviceError, .chunk = kSmallReads}),
                  IoError(kDeviceError))
            << "read " << n << " of " << reads;
        ASSERT_TRUE(NothingLeftBehind()) << "read " << n << " of " << reads;
    }
}

// The first close is the input's, after its last record; the second is the
// first output's, where a disk that accepted the writes may still report it
// full. OBJ closes both of its files before either goes into place, so a
// failing close of the object (the third) leaves the earlier pair as it was.
TEST_P(FaultInjection, FailuresCarryTheirReason)
{
    struct Row {
        const char* what;
        Injection injection;
    };
    std::vector<Row> rows = {
        {"input close", {.call = Call::Close, .failAt = 1, .error = kDeviceError}},
        {"output close, full disk", {.call = Call::Close, .failAt = 2, .error = kDiskFull}},
        {"write over quota", {.call = Call::Write, .failAt = 3, .error = kQuotaExceeded}},
    };
    if (GetParam() == Format::Obj)
        rows.push_back({"object close", {.call = Call::Close, .failAt = 3, .error = kDeviceError}});
    for (const Row& row : rows) {
        PutEarlierOutputs();
        EXPECT_EQ(Convert(row.injection), IoError(row.injection.error)) << row.what;
        EXPECT_TRUE(NothingLeftBehind()) << row.what;
    }
}

// Reads and writes that move fewer bytes than asked, or are interrupted by a
// signal, are no failures: they are taken up again until every byte has moved.
// Windows has no signals to interrupt a call.
TEST_P(FaultInjection, ShortAndInterruptedCallsGiveTheSameObject)
{
    ASSERT_EQ(Convert({.outputBuffer = 1 << 16}), "");
    const ByteVector undisturbed = Outputs();

    const Injection injections[] = {
        {.chunk = 1, .outputBuffer = 1 << 16},
        {.chunk = 3, .outputBuffer = 7},
        {.interrupt = true, .outputBuffer = 1 << 16},
        {.chunk = 5, .interrupt = true, .outputBuffer = 1},
    };
    for (const Injection& injection : injections) {
#ifdef _WIN32
        if (injection.interrupt)
            continue;
#endif
        PutEarlierOutputs();
        ASSERT_EQ(Convert(injection), "")
            << "chunk " << injection.chunk << ", buffer " << injection.outputBuffer;
        EXPECT_TRUE(SameBytes(Outputs(), undisturbed))
            << "chunk " << injection.chunk << ", buffer " << injection.outputBuffer;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, FaultInjection, ::testing::Values(Format::Lwo, Format::Obj, Format::Gltf),
                         FormatName);

} // namespace
} // namespace morvane::test
