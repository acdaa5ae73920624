// Pipes in place of the model or the object, as a batch over a folder of
// unpacked archive files may meet them. Each must end at once with a failure
// and leave the pipe as it was: never wait for a writer, and never replace a
// pipe or a device by a plain file.

#include "TestSupport.h"
#include "conversion/Conversion.h"
#include "core/Failures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace morvane::test {
namespace {

#ifdef _WIN32

TEST(SpecialFiles, PipesEndAtOnceAndStayPipes)
{
    GTEST_SKIP() << "Windows keeps no pipes among the files of a folder";
}

#else

namespace fs = std::filesystem;

std::string ConvertMessage(const std::string& path)
{
    auto tables = std::make_unique<MeshTables>();
    RandomGenerator random(1);
    try {
        ConvertFile(path, *tables, random);
    } catch (const Failure& failure) {
        return failure.what();
    }
    return "";
}

TEST(SpecialFiles, PipesEndAtOnceAndStayPipes)
{
    TempDir dir;
    for (const char* pipe : {"pipe.gmt", "car.lwo", "sink"})
        ASSERT_EQ(::mkfifo((dir / pipe).c_str(), 0600), 0) << pipe;
    fs::create_symlink("sink", dir / "linked.lwo");
    for (const char* model : {"car.gmt", "linked.gmt"})
        WriteFile(dir / model, BuildGmt(GmtModel{}));

    struct Row {
        const char* input;
        const char* message;
    };
    const Row rows[] = {
        {"pipe.gmt", "Read beyond end of file"}, // nobody writes to it: an empty file
        {"car.gmt", "File access denied"},       // its object is a pipe
        {"linked.gmt", "File access denied"},    // its object links to a pipe
    };
    for (const Row& row : rows)
        EXPECT_EQ(ConvertMessage(dir / row.input), row.message) << row.input;

    for (const char* pipe : {"pipe.gmt", "car.lwo", "sink"})
        EXPECT_TRUE(fs::is_fifo(dir / pipe)) << pipe;
    EXPECT_EQ(dir.Names().size(), 6u) << "no temporary file is left";
}

#endif

} // namespace
} // namespace morvane::test
