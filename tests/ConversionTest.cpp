// The conversion of one file over real files: output naming, read-only
// input, the temporary file renamed into place, the mapping of system errors,
// truncated inputs, and the stage callbacks.

#include "TestSupport.h"

#include "conversion/Conversion.h"
#include "core/Channels.h"
#include "core/Failures.h"
#include "lwo/LwoWriter.h"
#include "lwo/SurfaceChunks.h"
#include "system/FileChannels.h"
#include "system/Utf8Paths.h"
#include "window/StatusTexts.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace morvane {
namespace {

namespace fs = std::filesystem;
using test::BuildGmt;
using test::ByteVector;
using test::GmtModel;
using test::IoError;
using test::kDeviceError;
using test::kDiskFull;
using test::ReadFile;
using test::SameBytes;
using test::TempDir;
using test::TwoGroups;
using test::WriteFile;

struct Outcome {
    std::vector<Stage> stages;
    std::string failure;
    int code = 0;
    ConversionResult result;
};

Outcome Convert(const std::string& path, std::uint64_t seed = 1, const FileCalls& calls = FileCalls::System(),
                Format format = Format::Lwo)
{
    // One set of tables for every conversion, as the window and the command
    // line keep them (and allocating 3.8 MB each time is slow).
    static const auto tables = std::make_unique<MeshTables>();
    Outcome run;
    RandomGenerator random(seed);
    try {
        run.result = ConvertFile(
            path, *tables, random,
            {.onStage = [&](Stage s) { run.stages.push_back(s); }, .calls = calls, .format = format});
    } catch (const InOutFailure& f) {
        run.failure = f.what();
        run.code = f.Code();
    } catch (const Failure& f) {
        run.failure = f.what();
    }
    return run;
}

// The object the model converts to with `seed`, made in memory.
ByteVector Expected(const GmtModel& m, std::uint64_t seed)
{
    return test::ConvertInMemory(m, seed);
}

TEST(OutputPath, LastFourCharactersAreReplaced)
{
    struct Case {
        const char* path;
        const char* output;
    };
    const Case cases[] = {
        {"C:\\models\\car.gmt", "C:\\models\\car.lwo"},
        {"C:\\models\\CAR.GMT", "C:\\models\\CAR.lwo"},
        {"C:\\m\\model.x", "C:\\m\\mod.lwo"},
        {"/data/car.gmt", "/data/car.lwo"},
        {"/data/in.lwo", "/data/in.lwo"},
        {"a.gmt", "a.lwo"},
        {"xa.gm", "x.lwo"},
        {"a.gm", ".lwo"},
        {"abc", ".lwo"},
        {"", ".lwo"},
        // A character of UTF-8 counts once, whatever its length in bytes.
        {"ab\xC3\xA9.gm", "ab.lwo"},                           // e acute, 2 bytes
        {"x\xE2\x82\xAC.gm", "x.lwo"},                         // euro sign, 3 bytes
        {"a\xF0\x9F\x9A\x97.gm", "a.lwo"},                     // car, 4 bytes
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9x", "\xC3\xA9.lwo"}, // five characters in nine bytes
        {"\xC3\xA9.gm", ".lwo"},                               // four characters
        {"/m/\xC3\xA9t\xC3\xA9.gmt", "/m/\xC3\xA9t\xC3\xA9.lwo"},
        // Where the end is no valid UTF-8, bytes count.
        {"ab\xC3\xA9\xFF.gm", "ab\xC3\xA9.lwo"},
        {"abc\xE9.gm", "abc.lwo"},             // Latin-1
        {"ab\xA9.gmt", "ab\xA9.lwo"},          // a stray byte before four ASCII characters changes nothing
        {"a\xED\xA0\x80.gm", "a\xED\xA0.lwo"}, // a surrogate is no character
        {"a\xE0\x80\xAF.gm", "a\xE0\x80.lwo"}, // nor is an overlong form
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OutputPath(c.path), c.output) << c.path;
        EXPECT_EQ(BaseName(c.path) + ".lwo", c.output) << c.path;
    }

    // The other formats follow the same rule.
    EXPECT_EQ(OutputPath("C:\\m\\model.x", Format::Obj), "C:\\m\\mod.obj");
    EXPECT_EQ(MaterialLibraryPath("C:\\m\\model.x"), "C:\\m\\mod.mtl");
    EXPECT_EQ(OutputPath("/data/CAR.GMT", Format::Gltf), "/data/CAR.glb");
    EXPECT_EQ(OutputPath("abc", Format::Gltf), ".glb");
}

// The name a glTF object gives its node and mesh is the model's, as Blender
// names an OBJ object after its file: not the object's path, which -o may
// choose, and never cut inside a character.
TEST(ModelName, TheFilesNameWithoutItsExtension)
{
    struct Case {
        const char* path;
        const char* name;
    };
    const Case cases[] = {
        {"cars/car1_body.gmt", "car1_body"},
        {"/data/CAR.GMT", "CAR"},
        {"m/model.x", "model"},
        {"parts.v2/a.b.gmt", "a.b"},
        {"plain", "plain"},
        {".gmt", ".gmt"}, // a name that begins with its only dot has no extension
        {"..gmt", "..gmt"},
        {"\xC3\xA9t\xC3\xA9.gmt", "\xC3\xA9t\xC3\xA9"},
#ifndef _WIN32
        {"caf\xE9.gmt", "caf\xEF\xBF\xBD"}, // Latin-1, as a Linux name may be (no Windows name is)
#endif
        {"-", ""}, // standard input has no name
    };
    for (const Case& c : cases)
        EXPECT_EQ(ModelName(c.path), c.name) << c.path;
}

TEST(StatusText, Texts)
{
    EXPECT_EQ(StatusText(Stage::Reading), "Status: Reading GMT file ...");
    EXPECT_EQ(StatusText(Stage::Writing), "Status: Writing LWO file ...");
    EXPECT_EQ(StatusText(Stage::Ready), "Status: Ready for actions ...");
}

TEST(Conversion, WritesBesideTheInputAndReportsTheStages)
{
    TempDir dir;
    WriteFile(dir / "CAR.GMT", BuildGmt(TwoGroups()));
    const Outcome run = Convert(dir / "CAR.GMT", 11);
    ASSERT_EQ(run.failure, "");
    EXPECT_EQ(run.stages, (std::vector<Stage>{Stage::Reading, Stage::Writing, Stage::Ready}));
    EXPECT_EQ(run.result.output, dir / "CAR.lwo");
    EXPECT_EQ(run.result.points, 7u);
    EXPECT_EQ(run.result.triangles, 3u);
    EXPECT_EQ(run.result.surfaces, 2u);
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"CAR.GMT", "CAR.lwo"}));
    EXPECT_TRUE(SameBytes(ReadFile(dir / "CAR.lwo"), Expected(TwoGroups(), 11)));

    WriteFile(dir / "model.x", BuildGmt(TwoGroups()));
    ASSERT_EQ(Convert(dir / "model.x").failure, "");
    EXPECT_TRUE(fs::exists(dir / "mod.lwo"));
}

TEST(Conversion, ShortPathsWriteTheBareNameInTheWorkingFolder)
{
    TempDir dir;
    const fs::path previous = fs::current_path();
    fs::current_path(dir.Path());
    WriteFile("a.gm", BuildGmt(TwoGroups()));
    const Outcome run = Convert("a.gm");
    fs::current_path(previous);
    ASSERT_EQ(run.failure, "");
    EXPECT_EQ(run.result.output, ".lwo");
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{".lwo", "a.gm"}));
}

// The input is read and closed before any output is created, so an input
// whose name is that of one of its outputs is replaced by it.
TEST(Conversion, AnInputWithTheNameOfAnOutputIsReplacedByItsOwnConversion)
{
    struct Row {
        const char* input;
        Format format;
        std::vector<std::string> names;
    };
    const Row rows[] = {
        {"in.lwo", Format::Lwo, {"in.lwo"}},
        {"in.glb", Format::Gltf, {"in.glb"}},
        {"in.obj", Format::Obj, {"in.mtl", "in.obj"}},
        {"in.mtl", Format::Obj, {"in.mtl", "in.obj"}},
    };
    for (const Row& row : rows) {
        TempDir dir;
        WriteFile(dir / row.input, BuildGmt(TwoGroups()));
        ASSERT_EQ(Convert(dir / row.input, 5, FileCalls::System(), row.format).failure, "") << row.input;
        const test::Written expected = test::WriteAs(row.format, *test::ReadModel(TwoGroups()), 5, "in");
        const ByteVector& first = row.format == Format::Obj ? expected.library : expected.object;
        EXPECT_TRUE(SameBytes(ReadFile(dir / row.names.front()), first)) << row.input;
        EXPECT_NE(ReadFile(dir / row.input), BuildGmt(TwoGroups())) << row.input;
        EXPECT_EQ(dir.Names(), row.names) << row.input;
    }
}

// Whether nobody may write to the file at `path`: no write bits on POSIX,
// the read-only attribute on Windows.
bool IsReadOnly(const std::string& path)
{
    const fs::perms writable = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    return (fs::status(PathFromUtf8(path)).permissions() & writable) == fs::perms::none;
}

// Makes the file at `path` read-only, as IsReadOnly tells it.
void MakeReadOnly(const std::string& path)
{
    fs::permissions(PathFromUtf8(path),
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

// The input is opened for reading only.
TEST(Conversion, ReadOnlyInputConverts)
{
    TempDir dir;
    const ByteVector gmt = BuildGmt(TwoGroups());
    WriteFile(dir / "ro.gmt", gmt);
    MakeReadOnly(dir / "ro.gmt");
    const Outcome run = Convert(dir / "ro.gmt", 3);
    EXPECT_EQ(run.failure, "");
    EXPECT_TRUE(SameBytes(ReadFile(dir / "ro.lwo"), Expected(TwoGroups(), 3)));
    EXPECT_EQ(ReadFile(dir / "ro.gmt"), gmt) << "reading never changes the input";
    EXPECT_TRUE(IsReadOnly(dir / "ro.gmt"));
}

TEST(Conversion, AnExistingObjectIsReplacedCompletely)
{
    TempDir dir;
    WriteFile(dir / "car.gmt", BuildGmt(TwoGroups()));
    WriteFile(dir / "car.lwo", ByteVector(100000, 0x55));
    ASSERT_EQ(Convert(dir / "car.gmt", 8).failure, "");
    EXPECT_TRUE(SameBytes(ReadFile(dir / "car.lwo"), Expected(TwoGroups(), 8)));

    // Converting again replaces it again; nothing is appended.
    ASSERT_EQ(Convert(dir / "car.gmt", 8).failure, "");
    EXPECT_TRUE(SameBytes(ReadFile(dir / "car.lwo"), Expected(TwoGroups(), 8)));
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"car.gmt", "car.lwo"}));
}

// Paths are UTF-8 however the system spells them: names in other scripts,
// in a folder whose own name is not ASCII.
TEST(Conversion, NamesInAnyScriptConvert)
{
    TempDir dir;
    fs::create_directory(PathFromUtf8(dir / "modèles"));
    const char* names[] = {"é.gmt", "模型.gmt", "modèles/voiture.gmt"};
    for (const char* name : names)
        WriteFile(dir / name, BuildGmt(TwoGroups()));
    for (const char* name : names) {
        const Outcome run = Convert(dir / name, 6);
        ASSERT_EQ(run.failure, "") << name;
        EXPECT_EQ(run.result.output, BaseName(dir / name) + ".lwo");
        EXPECT_TRUE(SameBytes(ReadFile(run.result.output), Expected(TwoGroups(), 6))) << name;
    }
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"modèles", "é.gmt", "é.lwo", "模型.gmt", "模型.lwo"}));
}

TEST(Conversion, BackslashesSeparateFolders)
{
#ifndef _WIN32
    GTEST_SKIP() << "on POSIX a backslash is part of a name";
#else
    TempDir dir;
    fs::create_directory(PathFromUtf8(dir / "sub"));
    WriteFile(dir / "sub/car.gmt", BuildGmt(TwoGroups()));
    const Outcome run = Convert(dir.Path() + "\\sub\\car.gmt", 2);
    ASSERT_EQ(run.failure, "");
    EXPECT_EQ(run.result.output, dir.Path() + "\\sub\\car.lwo");
    EXPECT_TRUE(SameBytes(ReadFile(dir / "sub/car.lwo"), Expected(TwoGroups(), 2)));
#endif
}

// A program that holds the object open and shares it with nobody (an
// editor, a viewer) keeps it: the conversion fails before writing.
TEST(Conversion, AnObjectHeldOpenElsewhereIsAccessDenied)
{
#ifndef _WIN32
    GTEST_SKIP() << "POSIX has no sharing modes that lock others out";
#else
    TempDir dir;
    WriteFile(dir / "car.gmt", BuildGmt(TwoGroups()));
    const ByteVector old = {'o', 'l', 'd'};
    WriteFile(dir / "car.lwo", old);
    const HANDLE held = ::CreateFileW(PathFromUtf8(dir / "car.lwo").c_str(), GENERIC_READ, 0, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const Outcome run = Convert(dir / "car.gmt");
    ::CloseHandle(held);
    EXPECT_EQ(run.failure, "File access denied");
    EXPECT_EQ(ReadFile(dir / "car.lwo"), old);
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"car.gmt", "car.lwo"}));
#endif
}

TEST(Conversion, ANewObjectFollowsTheUmaskAReplacedOneKeepsItsMode)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows files have no mode bits";
#else
    TempDir dir;
    WriteFile(dir / "car.gmt", BuildGmt(TwoGroups()));
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ASSERT_EQ(Convert(dir / "car.gmt").failure, "");
    struct stat st {};
    ASSERT_EQ(::stat((dir / "car.lwo").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask);

    ASSERT_EQ(::chmod((dir / "car.lwo").c_str(), 0640), 0);
    ASSERT_EQ(Convert(dir / "car.gmt").failure, "");
    ASSERT_EQ(::stat((dir / "car.lwo").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // Never setuid, setgid or sticky, whatever the file it replaces.
    ASSERT_EQ(::chmod((dir / "car.lwo").c_str(), 07755), 0);
    ASSERT_EQ(Convert(dir / "car.gmt").failure, "");
    ASSERT_EQ(::stat((dir / "car.lwo").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0755u);
#endif
}

// Links, owners and temporaries as POSIX systems have them.
#ifndef _WIN32

// The object is a new file: another hard link of the one it replaces keeps
// the old bytes, and root gives it the replaced file's owner and group, as a
// careful editor's save does.
TEST(Conversion, AReplacedObjectIsANewFileWithTheOldOwner)
{
    TempDir dir;
    WriteFile(dir / "car.gmt", BuildGmt(TwoGroups()));
    const ByteVector old = {'o', 'l', 'd'};
    WriteFile(dir / "car.lwo", old);
    ASSERT_EQ(::link((dir / "car.lwo").c_str(), (dir / "kept").c_str()), 0);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown((dir / "car.lwo").c_str(), 1234, 5678), 0);
    }

    ASSERT_EQ(Convert(dir / "car.gmt", 2).failure, "");
    EXPECT_TRUE(SameBytes(ReadFile(dir / "car.lwo"), Expected(TwoGroups(), 2)));
    EXPECT_EQ(ReadFile(dir / "kept"), old);
    struct stat st {};
    ASSERT_EQ(::stat((dir / "car.lwo").c_str(), &st), 0);
    EXPECT_EQ(st.st_nlink, 1u);
    if (root) {
        EXPECT_EQ(st.st_uid, 1234u);
        EXPECT_EQ(st.st_gid, 5678u);
    }
}

// Writing through a link to another file writes that file, as writing in
// place would; a path that leads to the model itself is refused before
// anything is written, and the model stays as it was.
TEST(Conversion, LinksAtTheOutputPath)
{
    struct Row {
        const char* what;
        std::function<void(const TempDir&)> make;
        const char* failure;
        const char* written; // the file that holds the object afterwards
        Format format = Format::Lwo;
    };
    const auto symlink = [](const std::string& target, const std::string& link) {
        ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    };
    const Row rows[] = {
        {"a link to the model", [&](const TempDir& d) { symlink("car.gmt", d / "car.lwo"); },
         "File access denied", nullptr},
        {"a chain of links to the model",
         [&](const TempDir& d) {
             symlink("one", d / "car.lwo");
             symlink(d / "two", d / "one");
             symlink("car.gmt", d / "two");
         },
         "File access denied", nullptr},
        {"a hard link of the model",
         [](const TempDir& d) { ASSERT_EQ(::link((d / "car.gmt").c_str(), (d / "car.lwo").c_str()), 0); },
         "File access denied", nullptr},
        {"a link that loops", [&](const TempDir& d) { symlink("car.lwo", d / "car.lwo"); },
         "Invalid filename", nullptr},
        {"a link to another file",
         [&](const TempDir& d) {
             WriteFile(d / "other.lwo", {'o', 'l', 'd'});
             symlink("other.lwo", d / "car.lwo");
         },
         "", "other.lwo"},
        {"a dangling link", [&](const TempDir& d) { symlink("made.lwo", d / "car.lwo"); }, "", "made.lwo"},
        // OBJ writes neither file when either leads to the model.
        {"an OBJ library linked to the model", [&](const TempDir& d) { symlink("car.gmt", d / "car.mtl"); },
         "File access denied", nullptr, Format::Obj},
        {"an OBJ object linked to the model", [&](const TempDir& d) { symlink("car.gmt", d / "car.obj"); },
         "File access denied", nullptr, Format::Obj},
        {"a glTF file linked to the model", [&](const TempDir& d) { symlink("car.gmt", d / "car.glb"); },
         "File access denied", nullptr, Format::Gltf},
        // Nor when the object and its library are one file, which would end
        // up holding the library alone.
        {"an OBJ library linked to its object",
         [&](const TempDir& d) {
             WriteFile(d / "car.obj", {'o', 'l', 'd'});
             symlink("car.obj", d / "car.mtl");
         },
         "File access denied", nullptr, Format::Obj},
        {"an OBJ object linked to its library",
         [&](const TempDir& d) {
             WriteFile(d / "car.mtl", {'o', 'l', 'd'});
             symlink(d / "car.mtl", d / "car.obj");
         },
         "File access denied", nullptr, Format::Obj},
        {"an OBJ library linked to its object yet to be made",
         [&](const TempDir& d) { symlink("./car.obj", d / "car.mtl"); }, "File access denied", nullptr,
         Format::Obj},
        {"an OBJ library that is a hard link of its object",
         [](const TempDir& d) {
             WriteFile(d / "car.obj", {'o', 'l', 'd'});
             ASSERT_EQ(::link((d / "car.obj").c_str(), (d / "car.mtl").c_str()), 0);
         },
         "File access denied", nullptr, Format::Obj},
    };
    const ByteVector gmt = BuildGmt(TwoGroups());
    for (const Row& row : rows) {
        TempDir dir;
        WriteFile(dir / "car.gmt", gmt);
        row.make(dir);
        const std::vector<std::string> before = dir.Names();
        const Outcome run = Convert(dir / "car.gmt", 6, FileCalls::System(), row.format);
        EXPECT_EQ(run.failure, row.failure) << row.what;
        EXPECT_EQ(ReadFile(dir / "car.gmt"), gmt) << row.what;
        EXPECT_TRUE(fs::is_symlink(dir / "car.lwo") || row.written == nullptr) << row.what;
        if (row.written != nullptr)
            EXPECT_TRUE(SameBytes(ReadFile(dir / row.written), Expected(TwoGroups(), 6))) << row.what;
        else
            EXPECT_EQ(dir.Names(), before) << row.what;
    }
}

// In a world-writable folder with the sticky bit, such as /tmp, a link is
// followed only when it belongs to this user or to the folder's owner, so
// that nobody can aim root's conversion at a file of their choice.
TEST(Conversion, LinksInASharedStickyFolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "links of another user can only be made as root";
    constexpr uid_t kOther = 1234;
    struct Row {
        mode_t folderMode;
        uid_t folderOwner;
        uid_t linkOwner;
        bool followed;
    };
    const Row rows[] = {
        {01777, 0, kOther, false},     // neither ours nor the folder owner's
        {01777, 0, 0, true},           // ours
        {01777, kOther, kOther, true}, // the folder owner's
        {00777, 0, kOther, true},      // no sticky bit
        {01775, 0, kOther, true},      // not world-writable
    };
    for (const Row& row : rows) {
        TempDir dir;
        const std::string shared = dir / "shared";
        ASSERT_EQ(::mkdir(shared.c_str(), 0700), 0);
        WriteFile(shared + "/car.gmt", BuildGmt(TwoGroups()));
        const ByteVector victim = {'m', 'i', 'n', 'e'};
        WriteFile(dir / "victim", victim);
        ASSERT_EQ(::symlink("../victim", (shared + "/car.lwo").c_str()), 0);
        ASSERT_EQ(::lchown((shared + "/car.lwo").c_str(), row.linkOwner, row.linkOwner), 0);
        ASSERT_EQ(::chown(shared.c_str(), row.folderOwner, row.folderOwner), 0);
        ASSERT_EQ(::chmod(shared.c_str(), row.folderMode), 0);

        const Outcome run = Convert(shared + "/car.gmt", 4);
        const std::string what = "folder " + std::to_string(row.folderMode) + " of " +
                                 std::to_string(row.folderOwner) + ", link of " +
                                 std::to_string(row.linkOwner);
        if (row.followed) {
            EXPECT_EQ(run.failure, "") << what;
            EXPECT_TRUE(SameBytes(ReadFile(dir / "victim"), Expected(TwoGroups(), 4))) << what;
        } else {
            EXPECT_EQ(run.failure, "File access denied") << what;
            EXPECT_EQ(ReadFile(dir / "victim"), victim) << what;
        }
        EXPECT_TRUE(fs::is_symlink(shared + "/car.lwo")) << what;
    }
}

// Where the file system allows, the object is written into a file without a
// name, which gets one only when it is complete: even a kill or a power cut
// leaves nothing behind. Elsewhere a named temporary stands beside the target.
TEST(Conversion, TheTemporaryHasANameOnlyWhereItMust)
{
    TempDir dir;
    WriteFile(dir / "car.gmt", BuildGmt(TwoGroups()));
    const int probe = ::open(dir.Path().c_str(), O_TMPFILE | O_WRONLY, 0600);
    const bool unnamedFiles = probe >= 0;
    if (probe >= 0)
        ::close(probe);

    for (const bool unnamed : {true, false}) {
        if (unnamed && !unnamedFiles)
            continue;
        fs::remove(dir / "car.lwo");
        FileCalls calls = FileCalls::System();
        calls.unnamedTemporaries = unnamed;
        std::vector<std::string> whileWriting;
        calls.write = [&](int fd, const void* buf, std::size_t n) {
            whileWriting = dir.Names();
            return ::write(fd, buf, n);
        };
        ASSERT_EQ(Convert(dir / "car.gmt", 1, calls).failure, "");
        if (unnamed) {
            EXPECT_EQ(whileWriting, std::vector<std::string>{"car.gmt"});
        } else {
            ASSERT_EQ(whileWriting.size(), 2u);
            EXPECT_TRUE(whileWriting[0].starts_with(".morvane-")) << whileWriting[0];
        }
        EXPECT_EQ(dir.Names(), (std::vector<std::string>{"car.gmt", "car.lwo"}));
    }
    if (!unnamedFiles)
        GTEST_SKIP() << "the temporary folder's file system has no unnamed files";
}
#endif

// A file that must not be replaced: one that appears under its name while
// it is written stays as it is, and no temporary is left; otherwise it goes
// into place as with Commit().
TEST(OutputFile, CommitUnlessPresentKeepsAFileThatAppeared)
{
    TempDir dir;
    for (const bool unnamed : {true, false}) {
        FileCalls calls = FileCalls::System();
        calls.unnamedTemporaries = unnamed;
        fs::remove(dir / "skin.TGA");
        {
            OutputFile out(dir / "skin.TGA", calls);
            out.Put(std::string_view("ours"));
            WriteFile(dir / "skin.TGA", ByteVector{'u', 's', 'e', 'r'});
            EXPECT_FALSE(out.CommitUnlessPresent());
        }
        EXPECT_EQ(ReadFile(dir / "skin.TGA"), (ByteVector{'u', 's', 'e', 'r'}));
        EXPECT_EQ(dir.Names(), std::vector<std::string>{"skin.TGA"});

        fs::remove(dir / "skin.TGA");
        OutputFile out(dir / "skin.TGA", calls);
        out.Put(std::string_view("ours"));
        EXPECT_TRUE(out.CommitUnlessPresent());
        EXPECT_EQ(ReadFile(dir / "skin.TGA"), (ByteVector{'o', 'u', 'r', 's'}));
        EXPECT_EQ(dir.Names(), std::vector<std::string>{"skin.TGA"});
    }
}

// A folder at the output path fails before anything is written.
TEST(Conversion, AFolderAtTheOutputPathIsAccessDenied)
{
    TempDir dir;
    WriteFile(dir / "car.gmt", BuildGmt(TwoGroups()));
    fs::create_directory(dir / "car.lwo");
    const Outcome run = Convert(dir / "car.gmt");
    EXPECT_EQ(run.failure, "File access denied");
    EXPECT_EQ(run.code, 5);
    EXPECT_EQ(run.stages, (std::vector<Stage>{Stage::Reading, Stage::Writing}));
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"car.gmt", "car.lwo"}));
    EXPECT_TRUE(fs::is_directory(dir / "car.lwo"));
    EXPECT_TRUE(fs::is_empty(dir / "car.lwo"));
}

// OBJ names its library by file name, since the two lie side by side: the
// name after the last folder separator, "\\" too on Windows.
TEST(Conversion, ObjNamesItsLibraryBesideIt)
{
#ifdef _WIN32
    constexpr char kSeparator = '\\';
#else
    constexpr char kSeparator = '/';
#endif
    TempDir dir;
    fs::create_directory(PathFromUtf8(dir / "my models"));
    WriteFile(dir / "my models/Cär 2.gmt", BuildGmt(TwoGroups()));
    const std::string folder = dir.Path() + kSeparator + "my models" + kSeparator;
    const Outcome run = Convert(folder + "Cär 2.gmt", 3, FileCalls::System(), Format::Obj);
    ASSERT_EQ(run.failure, "");
    EXPECT_EQ(run.stages, (std::vector<Stage>{Stage::Reading, Stage::Writing, Stage::Ready}));
    EXPECT_EQ(run.result.output, folder + "Cär 2.obj");
    EXPECT_EQ(run.result.triangles, 3u);
    const std::string object = test::Text(ReadFile(dir / "my models/Cär 2.obj"));
    EXPECT_EQ(object.substr(object.find('\n') + 1, object.find("\nv ") - object.find('\n')),
              "mtllib Cär 2.mtl\n");
    const test::Written expected = test::WriteAs(Format::Obj, *test::ReadModel(TwoGroups()), 3);
    EXPECT_TRUE(SameBytes(ReadFile(dir / "my models/Cär 2.mtl"), expected.library));
}

// The object names its library on a line of its own: a name with a line end
// in it fails before anything is written, in OBJ only.
TEST(Conversion, AnObjLibraryNameWithALineEndIsInvalid)
{
#ifdef _WIN32
    GTEST_SKIP() << "no Windows file name holds a line end";
#endif
    TempDir dir;
    WriteFile(dir / "two\nlines.gmt", BuildGmt(TwoGroups()));
    const Outcome run = Convert(dir / "two\nlines.gmt", 3, FileCalls::System(), Format::Obj);
    EXPECT_EQ(run.failure, "Invalid filename");
    EXPECT_EQ(run.stages, (std::vector<Stage>{Stage::Reading, Stage::Writing}));
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"two\nlines.gmt"});
    EXPECT_EQ(Convert(dir / "two\nlines.gmt", 3, FileCalls::System(), Format::Gltf).failure, "");
}

// The object is UTF-8 text: a model whose name is not UTF-8 (Latin-1 bytes
// from an old archive) gets a library whose name the object can hold.
TEST(Conversion, AnObjLibraryNameThatIsNotUtf8FollowsTheNameRule)
{
#ifdef _WIN32
    GTEST_SKIP() << "every Windows file name is Unicode";
#endif
    TempDir dir;
    WriteFile(dir / "caf\xE9 \xC3.gmt", BuildGmt(TwoGroups()));
    const Outcome run = Convert(dir / "caf\xE9 \xC3.gmt", 3, FileCalls::System(), Format::Obj);
    ASSERT_EQ(run.failure, "");
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"caf_ _.mtl", "caf\xE9 \xC3.gmt", "caf\xE9 \xC3.obj"}));
    const std::string object = test::Text(ReadFile(dir / "caf\xE9 \xC3.obj"));
    EXPECT_NE(object.find("\nmtllib caf_ _.mtl\n"), std::string::npos);
}

// Either output in the way of OBJ stops both before anything is written.
TEST(Conversion, AFolderAtEitherObjPathWritesNeither)
{
    for (const char* folder : {"car.obj", "car.mtl"}) {
        TempDir dir;
        WriteFile(dir / "car.gmt", BuildGmt(TwoGroups()));
        std::filesystem::create_directory(dir / folder);
        const Outcome run = Convert(dir / "car.gmt", 1, FileCalls::System(), Format::Obj);
        EXPECT_EQ(run.failure, "File access denied") << folder;
        EXPECT_EQ(dir.Names(), (std::vector<std::string>{"car.gmt", folder})) << folder;
    }
}

// On Windows the read-only attribute refuses whoever runs the conversion;
// on POSIX root may write to a file without write bits.
TEST(Conversion, ReadOnlyObjectIsAccessDenied)
{
#ifndef _WIN32
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write to read-only files";
#endif
    TempDir dir;
    WriteFile(dir / "car.gmt", BuildGmt(TwoGroups()));
    const ByteVector old(10, 1);
    WriteFile(dir / "car.lwo", old);
    MakeReadOnly(dir / "car.lwo");
    const Outcome run = Convert(dir / "car.gmt");
    EXPECT_EQ(run.failure, "File access denied");
    EXPECT_EQ(ReadFile(dir / "car.lwo"), old);
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"car.gmt", "car.lwo"}));
}

TEST(Conversion, ReadOnlyFolderIsAccessDenied)
{
#ifdef _WIN32
    GTEST_SKIP() << "a Windows folder's read-only attribute does not stop files being created in it";
#else
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write to read-only folders";
    TempDir dir;
    WriteFile(dir / "car.gmt", BuildGmt(TwoGroups()));
    ::chmod(dir.Path().c_str(), 0555);
    const Outcome run = Convert(dir / "car.gmt");
    ::chmod(dir.Path().c_str(), 0755);
    EXPECT_EQ(run.failure, "File access denied");
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"car.gmt"}));
#endif
}

// The messages of failed opens.
TEST(Conversion, OpenFailures)
{
    TempDir dir;
    WriteFile(dir / "plain", ByteVector(10, 0));
    fs::create_directory(dir / "folder.gmt");
    struct Case {
        std::string path;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {dir / "missing.gmt", 2, "File not found"},
        {dir / "no-such-folder/car.gmt", 3, "Invalid filename"},
        {dir / "plain/car.gmt", 3, "Invalid filename"},                  // ENOTDIR
        {dir / (std::string(300, 'x') + ".gmt"), 3, "Invalid filename"}, // ENAMETOOLONG
        {dir / "folder.gmt", 5, "File access denied"},                   // EISDIR
    };
    for (const Case& c : cases) {
        const Outcome run = Convert(c.path);
        EXPECT_EQ(run.failure, c.message) << c.path;
        EXPECT_EQ(run.code, c.code) << c.path;
        EXPECT_EQ(run.stages, std::vector<Stage>{Stage::Reading}) << c.path;
    }
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"folder.gmt", "plain"})) << "nothing was created";
}

TEST(SystemFailure, Mapping)
{
    TempDir dir;
    struct Case {
        int error;
        int code;
        const char* message;
    };
#ifdef _WIN32
    const Case cases[] = {
        {ERROR_FILE_NOT_FOUND, 2, "File not found"},
        {ERROR_PATH_NOT_FOUND, 3, "Invalid filename"},
        {ERROR_INVALID_NAME, 3, "Invalid filename"},
        {ERROR_FILENAME_EXCED_RANGE, 3, "Invalid filename"},
        {ERROR_INVALID_DRIVE, 3, "Invalid filename"},
        {ERROR_BAD_NETPATH, 3, "Invalid filename"},
        {ERROR_TOO_MANY_OPEN_FILES, 4, "Too many open files"},
        {ERROR_ACCESS_DENIED, 5, "File access denied"},
        {ERROR_WRITE_PROTECT, 5, "File access denied"},
        {ERROR_SHARING_VIOLATION, 5, "File access denied"},
        {ERROR_DISK_FULL, 112, "I/O error 112"},
        {ERROR_HANDLE_DISK_FULL, 39, "I/O error 39"},
        {ERROR_NOT_READY, 21, "I/O error 21"},
    };
    for (const Case& c : cases) {
        const InOutFailure f = SystemFailure(c.error, dir / "x.gmt");
        EXPECT_EQ(f.Code(), c.code) << c.error;
        EXPECT_STREQ(f.what(), c.message) << c.error;
    }
    // What the standard library passes on from the C run-time's folder calls.
    EXPECT_STREQ(SystemFailure(std::error_code(EACCES, std::generic_category()), dir.Path()).what(),
                 "File access denied");
    EXPECT_STREQ(
        SystemFailure(std::error_code(ERROR_ACCESS_DENIED, std::system_category()), dir.Path()).what(),
        "File access denied");
#else
    const Case cases[] = {
        {ENOTDIR, 3, "Invalid filename"},   {ENAMETOOLONG, 3, "Invalid filename"},
        {EINVAL, 3, "Invalid filename"},    {ELOOP, 3, "Invalid filename"},
        {EMFILE, 4, "Too many open files"}, {ENFILE, 4, "Too many open files"},
        {EACCES, 5, "File access denied"},  {EPERM, 5, "File access denied"},
        {EROFS, 5, "File access denied"},   {EISDIR, 5, "File access denied"},
        {ETXTBSY, 5, "File access denied"}, {ENOSPC, ENOSPC, "I/O error 28"},
        {EIO, EIO, "I/O error 5"},
    };
    for (const Case& c : cases) {
        const InOutFailure f = SystemFailure(c.error, dir / "x.gmt");
        EXPECT_EQ(f.Code(), c.code) << c.error;
        EXPECT_STREQ(f.what(), c.message) << c.error;
    }
    EXPECT_STREQ(SystemFailure(ENOENT, dir / "x.gmt").what(), "File not found");
    EXPECT_STREQ(SystemFailure(ENOENT, dir / "none/x.gmt").what(), "Invalid filename");
#endif
    EXPECT_STREQ(InOutFailure(100).what(), "Read beyond end of file");
}

TEST(Conversion, TruncatedInputFailsAndLeavesTheOldObject)
{
    TempDir dir;
    GmtModel m = TwoGroups();
    m.skipCountA = 1;
    m.skipCountB = 1;
    const ByteVector gmt = BuildGmt(m);
    ASSERT_EQ(gmt.size(), test::ReadSize(m));
    const ByteVector old = {'o', 'l', 'd'};
    WriteFile(dir / "cut.lwo", old);
    WriteFile(dir / "cut.gmt", gmt);
    for (std::size_t size = gmt.size(); size-- > 0;) {
        fs::resize_file(PathFromUtf8(dir / "cut.gmt"), size);
        const Outcome run = Convert(dir / "cut.gmt");
        ASSERT_EQ(run.failure, "Read beyond end of file") << "cut at " << size;
        ASSERT_EQ(run.code, 100);
        ASSERT_EQ(run.stages, std::vector<Stage>{Stage::Reading});
        ASSERT_EQ(ReadFile(dir / "cut.lwo"), old) << "cut at " << size;
    }
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"cut.gmt", "cut.lwo"}));

    // Bytes after the last texture record change nothing.
    for (std::size_t extra : {1u, 2u, 83u, 5000u}) {
        ByteVector longer = gmt;
        longer.insert(longer.end(), extra, 0xAB);
        WriteFile(dir / "cut.gmt", longer);
        ASSERT_EQ(Convert(dir / "cut.gmt", 21).failure, "");
        EXPECT_TRUE(SameBytes(ReadFile(dir / "cut.lwo"), Expected(m, 21))) << extra << " trailing bytes";
    }
}

// A failure while writing removes the temporary file and leaves
// the earlier object untouched.
TEST(Conversion, AFailedWriteLeavesNoTemporaryAndTheOldObject)
{
    TempDir dir;
    WriteFile(dir / "car.gmt", BuildGmt(TwoGroups()));
    const ByteVector old = {'o', 'l', 'd'};
    WriteFile(dir / "car.lwo", old);

    const FileCalls& system = FileCalls::System();
    FileCalls calls = system;
    calls.outputBuffer = 64;
    int writes = 0;
    calls.write = [&](FileHandle file, const void* buf, std::size_t n) -> std::ptrdiff_t {
        if (++writes == 3) {
            test::SetSystemError(kDiskFull);
            return -1;
        }
        return system.write(file, buf, n);
    };
    const Outcome run = Convert(dir / "car.gmt", 1, calls);
    EXPECT_EQ(run.failure, IoError(kDiskFull));
    EXPECT_EQ(run.stages, (std::vector<Stage>{Stage::Reading, Stage::Writing}));
    EXPECT_EQ(ReadFile(dir / "car.lwo"), old);
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"car.gmt", "car.lwo"})) << "no .morvane-* file is left";

    // A failing close of the finished temporary file, likewise.
    FileCalls closing = system;
    int closes = 0;
    closing.close = [&](FileHandle file) {
        ++closes;
        system.close(file);
        test::SetSystemError(kDeviceError);
        return closes == 2 ? -1 : 0; // the input's close succeeds, the output's fails
    };
    const Outcome closed = Convert(dir / "car.gmt", 1, closing);
    EXPECT_EQ(closed.failure, IoError(kDeviceError));
    EXPECT_EQ(ReadFile(dir / "car.lwo"), old);
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"car.gmt", "car.lwo"}));
}

TEST(Conversion, AFailedInputCloseEndsTheConversionBeforeWriting)
{
    TempDir dir;
    WriteFile(dir / "car.gmt", BuildGmt(TwoGroups()));
    const ByteVector old = {'o', 'l', 'd'};
    WriteFile(dir / "car.lwo", old);
    FileCalls calls = FileCalls::System();
    calls.close = [](FileHandle file) {
        FileCalls::System().close(file);
        test::SetSystemError(kDeviceError);
        return -1;
    };
    const Outcome run = Convert(dir / "car.gmt", 1, calls);
    EXPECT_EQ(run.failure, IoError(kDeviceError));
    EXPECT_EQ(run.stages, std::vector<Stage>{Stage::Reading});
    EXPECT_EQ(ReadFile(dir / "car.lwo"), old);
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"car.gmt", "car.lwo"}));
}

TEST(Conversion, TheSameTablesServeFileAfterFile)
{
    TempDir dir;
    GmtModel first = TwoGroups();
    GmtModel second;
    second.groups = {test::StripGroup(3, "one"), test::StripGroup(3, "two")};
    WriteFile(dir / "a.gmt", BuildGmt(first));
    WriteFile(dir / "b.gmt", BuildGmt(second));
    auto tables = std::make_unique<MeshTables>();
    RandomGenerator random(4);
    ConvertFile(dir / "a.gmt", *tables, random);
    const ConversionResult r = ConvertFile(dir / "b.gmt", *tables, random);
    EXPECT_EQ(r.points, 6u);
    EXPECT_EQ(r.triangles, 2u);
    // b's colours come after the two surfaces of a (draws 7 to 12); apart
    // from that it equals a conversion with fresh tables.
    EXPECT_EQ(tables->GroupTexture[1], "");
    RandomGenerator advanced(4);
    for (int draw = 0; draw < 6; ++draw)
        advanced.Random();
    MemoryOutput out;
    const auto model = test::ReadModel(second);
    WriteLwoFile(*model, out, advanced, ImageNames(*model, kClipNaming));
    EXPECT_TRUE(SameBytes(ReadFile(dir / "b.lwo"), out.Bytes()));
}

} // namespace
} // namespace morvane
