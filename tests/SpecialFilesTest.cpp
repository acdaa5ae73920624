// Pipes in place of the model or the object, as a batch over a folder of
// unpacked archive files may meet them. Each must end at once with a failure
// and leave the pipe as it was: never wait for a writer, and never replace a
// pipe or a device by a plain file.

#include "TestSupport.h"
#include "conversion/Conversion.h"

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

TEST(SpecialFiles, PipesEndAtOnceAndStayPipes)
{
    TempDir dir;
    const char* pipes[] = {"pipe.gmt", "car.lwo", "sink", "car.glb", "lib.mtl", "obj.obj"};
    for (const char* pipe : pipes)
        ASSERT_EQ(::mkfifo((dir / pipe).c_str(), 0600), 0) << pipe;
    fs::create_symlink("sink", dir / "linked.lwo");
    for (const char* model : {"car.gmt", "linked.gmt", "lib.gmt", "obj.gmt"})
        WriteFile(dir / model, BuildGmt(GmtModel{}));

    struct Row {
        const char* input;
        Format format;
        const char* message;
    };
    const Row rows[] = {
        {"pipe.gmt", Format::Lwo, "Read beyond end of file"}, // nobody writes to it: an empty file
        {"car.gmt", Format::Lwo, "File access denied"},       // its object is a pipe
        {"linked.gmt", Format::Lwo, "File access denied"},    // its object links to a pipe
        {"car.gmt", Format::Gltf, "File access denied"},
        {"lib.gmt", Format::Obj, "File access denied"}, // its library is a pipe: no object either
        {"obj.gmt", Format::Obj, "File access denied"}, // its object is a pipe: no library either
    };
    auto tables = std::make_unique<MeshTables>();
    for (const Row& row : rows) {
        RandomGenerator random(1);
        EXPECT_EQ(FailureMessage([&] {
                      ConvertFile(dir / row.input, *tables, random, {}, FileCalls::System(), row.format);
                  }),
                  row.message)
            << row.input;
    }

    for (const char* pipe : pipes)
        EXPECT_TRUE(fs::is_fifo(dir / pipe)) << pipe;
    EXPECT_EQ(dir.Names().size(), 11u) << "no temporary file and no other output is left";
}

#endif

} // namespace
} // namespace morvane::test
