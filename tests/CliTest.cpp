// The command line: runs the built morvane-cli on temporary folders and
// checks its exit status, its lines and the objects it writes. Another build
// of it can stand in, such as the Windows one under wine:
//   MORVANE_CLI_COMMAND   the shell command that runs it
//   MORVANE_CLI_SYSTEM    "windows" when it is a Windows program
//   MORVANE_CLI_REFERENCE the command of a second build, whose objects it
//                         must match byte for byte

#include "TestSupport.h"

#include "conversion/Conversion.h"
#include "core/Random.h"
#include "image/ImageDecoding.h"
#include "lwo/LwoWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace morvane {
namespace {

namespace fs = std::filesystem;
using test::BuildGmt;
using test::ByteVector;
using test::GmtModel;
using test::ReadFile;
using test::SameBytes;
using test::TempDir;
using test::WriteFile;

struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::string Quote(const std::string& s)
{
    std::string q = "'";
    for (char c : s) {
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The command that runs the program under test.
const std::string& Program()
{
    static const std::string program = [] {
        const char* command = std::getenv("MORVANE_CLI_COMMAND");
        return command != nullptr ? std::string(command) : Quote(MORVANE_CLI);
    }();
    return program;
}

bool WindowsProgram()
{
    const char* system = std::getenv("MORVANE_CLI_SYSTEM");
    return system != nullptr && std::strcmp(system, "windows") == 0;
}

// `text` with "/" as the program under test separates folders in the paths
// it finds: "\" on Windows.
std::string Native(std::string text)
{
    if (WindowsProgram())
        std::replace(text.begin(), text.end(), '/', '\\');
    return text;
}

// Runs `program` in folder `cwd` with `args`, behind `prefix` (shell
// commands that run before it, or a command that runs the rest) when one is
// given, with standard output to `output` when one is given and standard
// input from `input`.
CliRun RunProgram(const std::string& program, const std::string& cwd, const std::vector<std::string>& args,
                  const std::string& prefix = "", const std::string& output = "",
                  const std::string& input = "/dev/null")
{
    static TempDir captures;
    std::string command = "cd ";
    for (const std::string& part : {Quote(cwd), std::string(" && "), prefix, program})
        command.append(part);
    for (const std::string& a : args)
        command.append(1, ' ').append(Quote(a));
    command.append(" >").append(Quote(output.empty() ? captures / "out" : output));
    command.append(" 2>").append(Quote(captures / "err"));
    command.append(" <").append(Quote(input));
    const int raw = std::system(command.c_str());
    CliRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = output.empty() ? Slurp(captures / "out") : "";
    run.err = Slurp(captures / "err");
    return run;
}

// Runs the program under test.
CliRun Cli(const std::string& cwd, const std::vector<std::string>& args, const std::string& prefix = "",
           const std::string& output = "", const std::string& input = "/dev/null")
{
    return RunProgram(Program(), cwd, args, prefix, output, input);
}

// The command line started in the background, in folder `cwd`, with the
// signals at their defaults and its standard output to `output` (a file
// descriptor), or to a file when it is -1.
class Started {
public:
    Started(const std::string& cwd, const std::vector<std::string>& args, int output = -1)
    {
        std::vector<std::string> argv = {MORVANE_CLI};
        argv.insert(argv.end(), args.begin(), args.end());
        pid_ = ::fork();
        if (pid_ != 0)
            return;
        std::vector<char*> pointers;
        for (std::string& a : argv)
            pointers.push_back(a.data());
        pointers.push_back(nullptr);
        const int out = output >= 0 ? output : ::open((files_ / "out").c_str(), O_WRONLY | O_CREAT, 0600);
        const int err = ::open((files_ / "err").c_str(), O_WRONLY | O_CREAT, 0600);
        const int none = ::open("/dev/null", O_RDONLY);
        if (::chdir(cwd.c_str()) != 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 || ::dup2(none, 0) < 0)
            ::_exit(99);
        for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ})
            std::signal(signal, SIG_DFL);
        sigset_t none_blocked;
        sigemptyset(&none_blocked);
        ::sigprocmask(SIG_SETMASK, &none_blocked, nullptr);
        ::execv(MORVANE_CLI, pointers.data());
        ::_exit(98);
    }

    pid_t Pid() const { return pid_; }
    // The file that standard output goes to, unless a descriptor was given.
    std::string Output() const { return files_ / "out"; }

    // True while the program has not ended.
    bool Running()
    {
        if (ended_)
            return false;
        const pid_t got = ::waitpid(pid_, &status_, WNOHANG);
        ended_ = got == pid_;
        return !ended_;
    }

    // Waits for the end; `status` is then the exit status, or -1 when a
    // signal ended the program.
    CliRun Wait()
    {
        if (!ended_)
            ::waitpid(pid_, &status_, 0);
        ended_ = true;
        CliRun run;
        run.status = WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
        run.out = Slurp(files_ / "out");
        run.err = Slurp(files_ / "err");
        return run;
    }

private:
    TempDir files_;
    pid_t pid_ = -1;
    int status_ = 0;
    bool ended_ = false;
};

// The prefix that runs the command line as the user nobody when the tests
// run as root, who may write anywhere; `dir` is handed to nobody. Empty
// otherwise, and nullopt when there is no way to change the user (a folder
// that cannot be handed over fails the test as well).
std::optional<std::string> AsAnotherUserThanRoot(const TempDir& dir)
{
    if (::geteuid() != 0)
        return "";
    if (std::system("command -v setpriv >/dev/null 2>&1") != 0)
        return std::nullopt;
    if (std::system(("chown -R 65534:65534 " + Quote(dir.Path())).c_str()) != 0) {
        ADD_FAILURE() << "cannot hand " << dir.Path() << " to nobody";
        return std::nullopt;
    }
    return "setpriv --reuid=65534 --regid=65534 --clear-groups ";
}

// The two groups, a different model for each `variant`.
GmtModel Model(std::size_t variant)
{
    return test::TwoGroups(4 + variant);
}

ByteVector Truncated()
{
    ByteVector bytes = BuildGmt(Model(0));
    bytes.resize(bytes.size() - 1);
    return bytes;
}

// "/m" + i + extension.
std::string Numbered(std::size_t i, const char* extension)
{
    char name[32];
    std::snprintf(name, sizeof name, "/m%zu%s", i, extension);
    return name;
}

// The object a file at batch position `position` gets with `seed`.
ByteVector ExpectedAt(const GmtModel& m, std::uint64_t seed, std::size_t position)
{
    return test::ConvertInMemory(m, RandomGenerator::DeriveSeed(seed, position));
}

TEST(Cli, ConvertsOneFileAndPrintsOneLine)
{
    TempDir dir;
    WriteFile(dir / "car.gmt", BuildGmt(Model(2)));
    const CliRun run = Cli(dir.Path(), {"--seed", "42", "car.gmt"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "car.gmt -> car.lwo (9 points, 5 triangles, 2 surfaces)\n");
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(SameBytes(ReadFile(dir / "car.lwo"), ExpectedAt(Model(2), 42, 0)));

    // A full path stays a full path; four characters are replaced whatever they are.
    WriteFile(dir / "model.x", BuildGmt(Model(0)));
    const CliRun full = Cli("/", {dir / "model.x"});
    EXPECT_EQ(full.status, 0);
    EXPECT_EQ(full.out,
              dir / "model.x" + " -> " + dir / "mod.lwo" + " (7 points, 3 triangles, 2 surfaces)\n");

    // One of a kind is no plural.
    GmtModel single;
    single.groups = {test::StripGroup(3)};
    WriteFile(dir / "one.gmt", BuildGmt(single));
    EXPECT_EQ(Cli(dir.Path(), {"one.gmt"}).out, "one.gmt -> one.lwo (3 points, 1 triangle, 1 surface)\n");
}

TEST(Cli, QuietPrintsNothingForFilesThatConvert)
{
    TempDir dir;
    WriteFile(dir / "a.gmt", BuildGmt(Model(0)));
    WriteFile(dir / "bad.gmt", Truncated());
    CliRun run = Cli(dir.Path(), {"-q", "a.gmt"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(fs::exists(dir / "a.lwo"));

    run = Cli(dir.Path(), {"--quiet", "--keep-going", "a.gmt", "bad.gmt"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "morvane-cli: bad.gmt: Read beyond end of file.\n"
                       "morvane-cli: 1 converted, 1 failed\n")
        << "failures and the summary are still reported";
}

// --report json: a JSON object per model attempted, in batch order, on
// standard output and nothing else there, -q or not; warnings and failures
// also keep their lines on standard error, and the batch its summary. A
// failure to write names the object. A byte of a path that is not UTF-8 is
// U+FFFD.
TEST(Cli, JsonReportSaysWhatWasWritten)
{
    TempDir dir;
    GmtModel car;
    for (const auto& [group, texture] : {std::pair{"body", "livery.dds"}, std::pair{"wheel", "tyre.dds"}}) {
        car.groups.push_back(test::StripGroup(3, group));
        car.groups.back().textures = {texture};
    }
    WriteFile(dir / "car.gmt", BuildGmt(car));
    WriteFile(dir / "livery.dds", test::OneBitAlphaDxt1());
    WriteFile(dir / "bad.gmt", Truncated());
    WriteFile(dir / "taken.gmt", BuildGmt(Model(0)));
    fs::create_directory(dir / "taken.obj");
    std::vector<std::string> models = {"bad.gmt", "car.gmt", "taken.gmt"};
    std::string latin1Line;
    if (!WindowsProgram()) {
        GmtModel plain = Model(0);
        plain.groups[0].textures.clear();
        WriteFile(dir / "caf\xE9.gmt", BuildGmt(plain));
        models.push_back("caf\xE9.gmt");
        latin1Line =
            "{\"input\":\"caf\xEF\xBF\xBD.gmt\",\"status\":\"converted\",\"object\":\"caf\xEF\xBF\xBD.obj\","
            "\"files\":[\"caf\xEF\xBF\xBD.obj\",\"caf_.mtl\"],\"pictures\":[],\"points\":7,"
            "\"triangles\":3,\"surfaces\":2,\"warnings\":[]}\n";
    }
    std::vector<std::string> args = {"-q",   "-k",         "-j",       "2",  "--report",
                                     "json", "--textures", "--format", "obj"};
    args.insert(args.end(), models.begin(), models.end());
    const CliRun run = Cli(dir.Path(), args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out,
              "{\"input\":\"bad.gmt\",\"status\":\"failed\",\"failure\":\"Read beyond end of file.\"}\n"
              "{\"input\":\"car.gmt\",\"status\":\"converted\",\"object\":\"car.obj\","
              "\"files\":[\"car.obj\",\"car.mtl\",\"livery.png\"],"
              "\"pictures\":[{\"source\":\"livery.dds\",\"file\":\"livery.png\"}],"
              "\"points\":6,\"triangles\":2,\"surfaces\":2,\"warnings\":[\"tyre.dds: not found\"]}\n"
              "{\"input\":\"taken.gmt\",\"status\":\"failed\",\"object\":\"taken.obj\","
              "\"failure\":\"File access denied.\"}\n" +
                  latin1Line);
    EXPECT_EQ(run.err, "morvane-cli: bad.gmt: Read beyond end of file.\n"
                       "morvane-cli: warning: car.gmt: tyre.dds: not found\n"
                       "morvane-cli: taken.gmt -> taken.obj: File access denied.\n"
                       "morvane-cli: hint: -o FOLDER writes the objects elsewhere than beside their models.\n"
                       "morvane-cli: hint: 1 picture was not found beside its model; --texture-dir DIR also "
                       "looks in DIR and every folder below it.\n"
                       "morvane-cli: " +
                           std::string(latin1Line.empty() ? "1" : "2") +
                           " converted, 2 failed; 1 picture delivered, 1 not found\n");

    // An embedded picture has its source and no file.
    const CliRun gltf = Cli(dir.Path(), {"--report", "json", "--textures", "--format", "gltf", "car.gmt"});
    EXPECT_EQ(gltf.status, 0);
    EXPECT_EQ(gltf.out, "{\"input\":\"car.gmt\",\"status\":\"converted\",\"object\":\"car.glb\","
                        "\"files\":[\"car.glb\"],\"pictures\":[{\"source\":\"livery.dds\"}],"
                        "\"points\":6,\"triangles\":2,\"surfaces\":2,"
                        "\"warnings\":[\"tyre.dds: not found; its surface keeps its colour\"]}\n");
}

TEST(Cli, FailureLines)
{
    TempDir dir;
    GmtModel range = Model(0);
    range.groups[0].strip = {0, 1, 9};
    WriteFile(dir / "range.gmt", BuildGmt(range));
    fs::create_directory(dir / "taken.lwo");
    WriteFile(dir / "taken.gmt", BuildGmt(Model(0)));
    struct Case {
        std::string path;
        std::string line;
    };
    const Case cases[] = {
        {"missing.gmt", "morvane-cli: missing.gmt: File not found.\n"},
        {"nofolder/x.gmt", "morvane-cli: nofolder/x.gmt: Invalid filename.\n"},
        {"range.gmt", "morvane-cli: range.gmt: Range check error.\n"},
        // A failure to write names the object, once the model is read.
        {"taken.gmt",
         "morvane-cli: taken.gmt -> taken.lwo: File access denied.\n"
         "morvane-cli: hint: -o FOLDER writes the objects elsewhere than beside their models.\n"},
    };
    for (const Case& c : cases) {
        const CliRun run = Cli(dir.Path(), {c.path});
        EXPECT_EQ(run.status, 1) << c.path;
        EXPECT_EQ(run.out, "") << c.path;
        EXPECT_EQ(run.err, c.line);
    }
}

// An object that cannot be replaced, or a folder where no file can be
// created, fails with "File access denied" and changes nothing. The failure
// names the object, and a batch that could not write beside its models says
// once that -o writes elsewhere. Root may write anywhere, so as root the
// command line runs as the user nobody. A Windows program sees a file
// without write bits as read-only, which refuses even root, and a folder's
// read-only attribute refuses nothing.
TEST(Cli, ReadOnlyObjectOrFolderIsAccessDenied)
{
    TempDir dir;
    std::string prefix;
    fs::create_directories(dir / "game/out");
    WriteFile(dir / "game/van.gmt", BuildGmt(Model(1)));
    if (!WindowsProgram()) {
        const std::optional<std::string> as = AsAnotherUserThanRoot(dir);
        if (!as)
            GTEST_SKIP() << "running as root without setpriv";
        prefix = *as;
    }
    WriteFile(dir / "car.gmt", BuildGmt(Model(0)));
    const ByteVector old = {'o', 'l', 'd'};
    WriteFile(dir / "car.lwo", old);
    ASSERT_EQ(::chmod((dir / "car.lwo").c_str(), 0444), 0);

    CliRun run = Cli(dir.Path(), {"car.gmt"}, prefix);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "morvane-cli: car.gmt -> car.lwo: File access denied.\n"
              "morvane-cli: hint: -o FOLDER writes the objects elsewhere than beside their models.\n");
    EXPECT_EQ(ReadFile(dir / "car.lwo"), old);
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"car.gmt", "car.lwo", "game"}));

    ASSERT_EQ(::chmod((dir / "car.lwo").c_str(), 0644), 0);
    fs::remove(dir / "car.lwo");
    if (!WindowsProgram()) {
        fs::copy_file(dir / "car.gmt", dir / "game/car.gmt");
        ASSERT_EQ(::chmod((dir / "game").c_str(), 0555), 0);
        run = Cli(dir / "game", {"-k", "car.gmt", "van.gmt"}, prefix);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err,
                  "morvane-cli: car.gmt -> car.lwo: File access denied.\n"
                  "morvane-cli: van.gmt -> van.lwo: File access denied.\n"
                  "morvane-cli: hint: -o FOLDER writes the objects elsewhere than beside their models.\n"
                  "morvane-cli: 0 converted, 2 failed\n");
        EXPECT_EQ(dir.Names("game"), (std::vector<std::string>{"car.gmt", "out", "van.gmt"}));
        // An output folder that refuses them is no reason to write elsewhere.
        ASSERT_EQ(::chmod((dir / "game/out").c_str(), 0555), 0);
        run = Cli(dir / "game", {"-k", "-o", "out", "car.gmt", "van.gmt"}, prefix);
        EXPECT_EQ(run.err, "morvane-cli: car.gmt -> out/car.lwo: File access denied.\n"
                           "morvane-cli: van.gmt -> out/van.lwo: File access denied.\n"
                           "morvane-cli: 0 converted, 2 failed\n");
        ASSERT_EQ(::chmod((dir / "game/out").c_str(), 0755), 0);
        run = Cli(dir / "game", {"-k", "-o", "out", "car.gmt", "van.gmt"}, prefix);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(dir.Names("game/out"), (std::vector<std::string>{"car.lwo", "van.lwo"}));
        ASSERT_EQ(::chmod((dir / "game").c_str(), 0755), 0);
    }

    // The input needs only to be readable.
    ASSERT_EQ(::chmod((dir / "car.gmt").c_str(), 0444), 0);
    run = Cli(dir.Path(), {"car.gmt"}, prefix);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::exists(dir / "car.lwo"));
}

TEST(Cli, UsageErrorsExitWithTwo)
{
    TempDir dir;
    WriteFile(dir / "a.gmt", BuildGmt(Model(0)));
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--bogus", "a.gmt"},
        {"-j", "0", "a.gmt"},
        {"-j", "x", "a.gmt"},
        {"--seed", "abc", "a.gmt"},
        {"--seed"},
        // A seed is a decimal number from 0 to 2^64 - 1 and nothing else.
        {"--seed", "", "a.gmt"},
        {"--seed=", "a.gmt"},
        {"--seed", "-1", "a.gmt"},
        {"--seed", "18446744073709551616", "a.gmt"},
        {"--seed", "99999999999999999999999", "a.gmt"},
        {"--seed", "+1", "a.gmt"},
        {"--seed", " 1", "a.gmt"},
        {"--seed", "1 ", "a.gmt"},
        {"--seed", "0x10", "a.gmt"},
        {"--seed", "1e3", "a.gmt"},
        {"--format", "fbx", "a.gmt"},
        {"--format", "1", "a.gmt"},
        {"a.gmt", "--format"},
        {"-o", "car", "a.gmt"},                         // no format in the name, none given
        {"-o", "car.gltf", "a.gmt"},                    // glTF's JSON form is not written
        {"-o", "car.obj", "--format", "gltf", "a.gmt"}, // the name and --format disagree
        {"-o", "-", "--format", "obj", "a.gmt"},        // OBJ is two files
        {"-o", "-", "a.gmt", "a.gmt"},                  // one object on standard output
        {"-o", "a.gmt", "a.gmt", "a.gmt"},              // several models need a folder
        {"-o", "a.glb", "a.gmt", "a.gmt"},              // and a name with an object's extension is none
        {"-o", "A.OBJ", "."},                           // nor for a folder's models
        {"-o", "", "a.gmt"},                            // a script's -o "$OUT" with OUT unset
        {"--output=", "a.gmt"},
        {"-"},                        // standard input without -o
        {"-o", "out/", "-", "a.gmt"}, // standard input is a model alone
        {"--report", "xml", "a.gmt"},
        {"--report", "json", "-o", "-", "a.gmt"}, // the report and the object on standard output
    };
    for (const auto& args : cases) {
        const CliRun run = Cli(dir.Path(), args);
        EXPECT_EQ(run.status, 2) << (args.empty() ? "no arguments" : args[0] + " " + args.back());
        EXPECT_NE(run.err, "");
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"a.gmt"}) << "a usage error converts nothing";
}

// --help shows each option with the word its text speaks of, not the
// option parser's types, and --texture-dir with the one folder it takes
// each time it is given.
TEST(Cli, HelpShowsEachOptionWithItsWord)
{
    const CliRun help = Cli(".", {"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* option :
         {"\n  -o,--output PATH ", "\n  --seed N ", "\n  -j,--jobs N ", "\n  --format lwo|obj|gltf ",
          "\n  --report text|json ", "\n  --texture-dir DIR "})
        EXPECT_NE(help.out.find(option), std::string::npos) << option << " in\n" << help.out;
    for (const char* noise : {"TEXT", "UINT", "DIR ...", "REQUIRED"})
        EXPECT_EQ(help.out.find(noise), std::string::npos) << noise << " in\n" << help.out;
}

// Every regular file below `folder`, with "/" between folders, sorted.
std::vector<std::string> Tree(const std::string& folder)
{
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file())
            files.push_back(entry.path().lexically_relative(folder).generic_string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// -o names the object's file for one model, or else a folder where the
// objects go, each folder named keeping its name and its tree.
TEST(Cli, OutputOptionPlacesTheObjects)
{
    struct Row {
        std::string cwd;
        std::vector<std::string> args;
        std::vector<std::string> written; // beside the models' tree, from the top
    };
    const Row rows[] = {
        {".", {"-o", "car.glb", "game/c.gmt"}, {"car.glb"}},
        {".", {"-o", "car.OBJ", "game/c.gmt"}, {"car.OBJ", "car.mtl"}}, // the library takes the stem
        {".", {"--format", "gltf", "-o", "car.bin", "game/c.gmt"}, {"car.bin"}},
        {".", {"--format", "obj", "-o", "car", "game/c.gmt"}, {"car", "car.mtl"}},
        {".", {"-o", "made", "game/c.gmt"}, {"made/c.lwo"}}, // an existing folder
        {".", {"-o", "made.glb", "game/c.gmt", "game/cars/a.gmt"}, {"made.glb/a.lwo", "made.glb/c.lwo"}},
        {".", {"-o", "new/", "game/c.gmt"}, {"new/c.lwo"}}, // a folder by its separator
        {".",
         {"-o", "new", "game/c.gmt", "game/cars"},
         {"new/c.lwo", "new/cars/a.lwo", "new/cars/sub/b.lwo"}},
        {".", {"-o", "new", "game/cars/"}, {"new/cars/a.lwo", "new/cars/sub/b.lwo"}},
        {"game/cars", {"-o", "../../new", "."}, {"new/a.lwo", "new/sub/b.lwo"}}, // "." keeps no name
        {".",
         {"--format", "obj", "-o", "made", "game/cars/sub/b.gmt", "game/c.gmt"},
         {"made/b.mtl", "made/b.obj", "made/c.mtl", "made/c.obj"}},
    };
    const std::vector<std::string> models = {"game/c.gmt", "game/cars/a.gmt", "game/cars/sub/b.gmt"};
    for (const Row& row : rows) {
        TempDir dir;
        fs::create_directories(dir / "game/cars/sub");
        fs::create_directory(dir / "made");
        fs::create_directory(dir / "made.glb");
        for (std::size_t i = 0; i < models.size(); ++i)
            WriteFile(dir / models[i], BuildGmt(Model(i)));
        std::vector<std::string> args = {"--seed", "6"};
        args.insert(args.end(), row.args.begin(), row.args.end());
        const CliRun run = Cli(dir / row.cwd, args);
        EXPECT_EQ(run.status, 0) << row.args[1] << ": " << run.err;
        std::vector<std::string> expected = models;
        expected.insert(expected.end(), row.written.begin(), row.written.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Tree(dir.Path()), expected) << row.args[1];
    }

    // The object is the model's, and the line names where it went.
    TempDir dir;
    WriteFile(dir / "c.gmt", BuildGmt(Model(2)));
    const CliRun run = Cli(dir.Path(), {"--seed", "6", "-o", "out/", "c.gmt"});
    EXPECT_EQ(run.out, "c.gmt -> out/c.lwo (9 points, 5 triangles, 2 surfaces)\n") << "as -o spells it";
    EXPECT_TRUE(SameBytes(ReadFile(dir / "out/c.lwo"), ExpectedAt(Model(2), 6, 0)));
}

// Every rule of the objects holds in an output folder: models that share an
// object there convert in batch order and are warned of, and a failure
// leaves no folder or temporary behind.
TEST(Cli, AnOutputFolderKeepsTheRulesOfTheObjects)
{
    TempDir dir;
    fs::create_directories(dir / "x");
    fs::create_directories(dir / "y");
    WriteFile(dir / "x/car.gmt", BuildGmt(Model(0)));
    WriteFile(dir / "y/car.gmt", BuildGmt(Model(1)));
    WriteFile(dir / "cut.gmt", Truncated());
    const CliRun run =
        Cli(dir.Path(), {"--seed", "2", "-j", "2", "-k", "-o", "out", "x/car.gmt", "y/car.gmt", "cut.gmt"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "morvane-cli: warning: x/car.gmt and y/car.gmt both write " + Native("out/car.lwo") +
                           "; the later one replaces the earlier.\n"
                           "morvane-cli: cut.gmt: Read beyond end of file.\n"
                           "morvane-cli: 2 converted, 1 failed\n");
    EXPECT_TRUE(SameBytes(ReadFile(dir / "out/car.lwo"), ExpectedAt(Model(1), 2, 1)));
    EXPECT_EQ(dir.Names("out"), std::vector<std::string>{"car.lwo"});

    const CliRun failed = Cli(dir.Path(), {"-o", "none/", "cut.gmt"});
    EXPECT_EQ(failed.status, 1);
    EXPECT_FALSE(fs::exists(dir / "none")) << "a folder is made only for an object";
}

// An object that -o sends elsewhere never takes its model's place, however
// its path spells the model: the files' identities decide, before anything
// is written. (Beside its model, a model with its object's name is replaced
// by its own conversion.)
TEST(Cli, AnOutputThatIsTheModelIsRefused)
{
    TempDir dir;
    fs::create_directory(dir / "sub");
    for (const char* model : {"car.gmt", "car.lwo", "car.mtl"})
        WriteFile(dir / model, BuildGmt(Model(0)));
    struct Row {
        std::vector<std::string> args;
        std::string line;
    };
    const auto denied = [](const std::string& model, const std::string& object) {
        return "morvane-cli: " + model + " -> " + object + ": File access denied.\n";
    };
    std::vector<Row> rows = {
        {{"--format", "lwo", "-o", "car.gmt", "car.gmt"}, denied("car.gmt", "car.gmt")},
        {{"--format", "lwo", "-o", "./car.gmt", "car.gmt"}, denied("car.gmt", "./car.gmt")},
        {{"--format", "gltf", "-o", dir / "car.gmt", "car.gmt"}, denied("car.gmt", dir / "car.gmt")},
        {{"--format", "obj", "-o", "sub/../car.gmt", "car.gmt"}, denied("car.gmt", "sub/../car.gmt")},
        {{"-o", ".", "car.lwo"}, denied("car.lwo", Native("./car.lwo"))}, // a folder that holds it
        {{"-o", "car.obj", "car.mtl"}, denied("car.mtl", "car.obj")},     // the OBJ object's library
    };
    if (WindowsProgram())
        rows.push_back({{"--format", "lwo", "-o", "CAR.GMT", "car.gmt"}, denied("car.gmt", "CAR.GMT")});
    for (const Row& row : rows) {
        const CliRun run = Cli(dir.Path(), row.args);
        EXPECT_EQ(run.status, 1) << row.line;
        EXPECT_EQ(run.err, row.line);
        for (const char* model : {"car.gmt", "car.lwo", "car.mtl"})
            EXPECT_TRUE(SameBytes(ReadFile(dir / model), BuildGmt(Model(0))))
                << model << " after " << row.line;
        EXPECT_EQ(dir.Names(), (std::vector<std::string>{"car.gmt", "car.lwo", "car.mtl", "sub"}))
            << row.line;
    }
}

// "-o -" writes the object to standard output and "-" reads the model from
// standard input, the same bytes as through files but for the model's name.
TEST(Cli, StandardStreams)
{
    TempDir dir;
    WriteFile(dir / "car.gmt", BuildGmt(Model(2)));
    for (const Format format : {Format::Lwo, Format::Gltf}) {
        const std::string name(TraitsOf(format).name);
        // A glTF object names its node and mesh after the model, which has
        // no name on standard input.
        const auto expected = [&](std::string_view model) {
            return test::WriteAs(format, *test::ReadModel(Model(2)), RandomGenerator::DeriveSeed(3, 0), model)
                .object;
        };
        const std::vector<std::string> common = {"--seed", "3", "--format", name};
        std::vector<std::string> toFile = common;
        toFile.insert(toFile.end(), {"-o", "file.bin", "car.gmt"});
        ASSERT_EQ(Cli(dir.Path(), toFile).status, 0) << name;
        EXPECT_TRUE(SameBytes(ReadFile(dir / "file.bin"), expected("car"))) << name;
        std::vector<std::string> toOutput = common;
        toOutput.insert(toOutput.end(), {"-o", "-", "car.gmt"});
        const CliRun out = Cli(dir.Path(), toOutput);
        EXPECT_EQ(out.status, 0) << out.err;
        EXPECT_EQ(out.err, "");
        EXPECT_TRUE(SameBytes(ByteVector(out.out.begin(), out.out.end()), expected("car"))) << name;
        std::vector<std::string> fromInput = common;
        fromInput.insert(fromInput.end(), {"-q", "-o", "in.bin", "-"});
        const CliRun in = Cli(dir.Path(), fromInput, "", "", dir / "car.gmt");
        EXPECT_EQ(in.status, 0) << in.err;
        EXPECT_TRUE(SameBytes(ReadFile(dir / "in.bin"), expected(""))) << name;
    }
    const CliRun cut = Cli(dir.Path(), {"-o", "x.lwo", "-"});
    EXPECT_EQ(cut.status, 1);
    EXPECT_EQ(cut.err, "morvane-cli: -: Read beyond end of file.\n");
}

// A model that is no regular file is read as a stream only with -o: a pipe
// waits for its writer. Without -o it is a usage error and nothing is made
// beside it, not even beside /dev/stdin that leads to a regular file.
TEST(Cli, PipesAndDevicesAreStreamsOnlyWithAnOutput)
{
    if (WindowsProgram())
        GTEST_SKIP() << "pipes among files and /dev are POSIX";
    TempDir dir;
    WriteFile(dir / "car.gmt", BuildGmt(Model(2)));
    ASSERT_EQ(::mkfifo((dir / "p.gmt").c_str(), 0600), 0);
    CliRun run = Cli(dir.Path(), {"p.gmt"});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.err.starts_with("morvane-cli: p.gmt: not a regular file")) << run.err;
    run = Cli(dir.Path(), {"/dev/stdin"}, "", "", dir / "car.gmt");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"car.gmt", "p.gmt"}));

    run =
        Cli(dir.Path(), {"--seed", "3", "-o", "p.lwo", "p.gmt"}, "{ (sleep 0.3; cat car.gmt >p.gmt) & } ; ");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(SameBytes(ReadFile(dir / "p.lwo"), ExpectedAt(Model(2), 3, 0)));
    run = Cli(dir.Path(), {"--seed", "3", "-o", "s.lwo", "/dev/stdin"}, "", "", dir / "car.gmt");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(SameBytes(ReadFile(dir / "s.lwo"), ExpectedAt(Model(2), 3, 0)));

    // /dev/shm holds ordinary files: a model there converts beside itself.
    if (fs::is_directory("/dev/shm")) {
        const fs::path shm = fs::path("/dev/shm") / ("morvane-" + std::to_string(::getpid()));
        fs::create_directories(shm);
        WriteFile(shm / "car.gmt", BuildGmt(Model(2)));
        run = Cli(dir.Path(), {"--seed", "3", (shm / "car.gmt").string()});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(SameBytes(ReadFile(shm / "car.lwo"), ExpectedAt(Model(2), 3, 0)));
        fs::remove_all(shm);
    }
}

// A folder that holds no model is a failure of its own, at its place.
TEST(Cli, AFolderWithoutModelsFails)
{
    TempDir dir;
    fs::create_directories(dir / "empty/sub");
    WriteFile(dir / "empty/notes.txt", ByteVector{'x'});
    WriteFile(dir / "a.gmt", BuildGmt(Model(0)));
    const CliRun run = Cli(dir.Path(), {"-k", "-j", "1", "empty", "a.gmt"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "morvane-cli: empty: no GTR models (.gmt) found.\n"
                       "morvane-cli: 1 converted, 1 failed\n");
    EXPECT_EQ(run.out, "a.gmt -> a.lwo (7 points, 3 triangles, 2 surfaces)\n");
}

// --format takes glb for glTF and any letter case; of an option given
// twice the last counts.
TEST(Cli, FormatSpellingsAndRepeatedOptions)
{
    TempDir dir;
    WriteFile(dir / "c.gmt", BuildGmt(Model(0)));
    struct Row {
        std::vector<std::string> args;
        std::string object;
    };
    const Row rows[] = {
        {{"--format", "GLB"}, "c.glb"},
        {{"--format=Obj"}, "c.obj"},
        {{"--format", "gltf", "--format", "LWO"}, "c.lwo"},
        {{"-o", "x.lwo", "--output", "y.glb"}, "y.glb"},
    };
    for (const Row& row : rows) {
        std::vector<std::string> args = {"-q", "--seed", "9", "--seed", "4"};
        args.insert(args.end(), row.args.begin(), row.args.end());
        args.push_back("c.gmt");
        const CliRun run = Cli(dir.Path(), args);
        EXPECT_EQ(run.status, 0) << row.object << ": " << run.err;
        EXPECT_TRUE(fs::exists(dir / row.object)) << row.object;
        fs::remove(dir / row.object);
    }
    ASSERT_EQ(Cli(dir.Path(), {"--seed", "9", "--seed", "4", "-o", "s.lwo", "c.gmt"}).status, 0);
    EXPECT_TRUE(SameBytes(ReadFile(dir / "s.lwo"), ExpectedAt(Model(0), 4, 0)));
}

// cmd passes wildcards on, and a Windows program expands them itself:
// sorted, in any letter case; a pattern that matches nothing is "File not
// found". "/?" asks for the help.
TEST(Cli, WindowsWildcardsAndHelp)
{
    if (!WindowsProgram())
        GTEST_SKIP() << "a POSIX shell expands wildcards before the program starts";
    TempDir dir;
    fs::create_directory(dir / "m");
    WriteFile(dir / "m/b.gmt", BuildGmt(Model(1)));
    WriteFile(dir / "m/A.GMT", BuildGmt(Model(0)));
    WriteFile(dir / "m/c.txt", BuildGmt(Model(2)));
    const CliRun run = Cli(dir.Path(), {"-k", "--seed", "2", "m\\*.gmt", "none*.gmt", "m\\?.txt"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "m\\A.GMT -> m\\A.lwo (7 points, 3 triangles, 2 surfaces)\n"
                       "m\\b.gmt -> m\\b.lwo (8 points, 4 triangles, 2 surfaces)\n"
                       "m\\c.txt -> m\\c.lwo (9 points, 5 triangles, 2 surfaces)\n");
    EXPECT_EQ(run.err, "morvane-cli: none*.gmt: File not found.\n"
                       "morvane-cli: 3 converted, 1 failed\n");
    EXPECT_TRUE(SameBytes(ReadFile(dir / "m/c.lwo"), ExpectedAt(Model(2), 2, 3)));

    const CliRun help = Cli(dir.Path(), {"/?"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--output"), std::string::npos) << help.out;
}

TEST(Cli, FirstFailureEndsTheBatch)
{
    TempDir dir;
    WriteFile(dir / "a.gmt", BuildGmt(Model(0)));
    WriteFile(dir / "b.gmt", Truncated());
    WriteFile(dir / "c.gmt", BuildGmt(Model(1)));
    // One worker: by default every core converts, and a file that another
    // worker has started before the failure is finished.
    const CliRun run = Cli(dir.Path(), {"-j", "1", "a.gmt", "b.gmt", "c.gmt"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "a.gmt -> a.lwo (7 points, 3 triangles, 2 surfaces)\n");
    EXPECT_EQ(run.err, "morvane-cli: b.gmt: Read beyond end of file.\n"
                       "morvane-cli: 1 converted, 1 failed, 1 not started\n");
    EXPECT_TRUE(fs::exists(dir / "a.lwo"));
    EXPECT_FALSE(fs::exists(dir / "b.lwo"));
    EXPECT_FALSE(fs::exists(dir / "c.lwo")) << "the third file is untouched";
}

TEST(Cli, KeepGoingConvertsTheRest)
{
    TempDir dir;
    WriteFile(dir / "a.gmt", BuildGmt(Model(0)));
    WriteFile(dir / "b.gmt", Truncated());
    WriteFile(dir / "c.gmt", BuildGmt(Model(1)));
    for (const char* flag : {"-k", "--keep-going"}) {
        const CliRun run = Cli(dir.Path(), {flag, "--seed", "5", "a.gmt", "b.gmt", "missing.gmt", "c.gmt"});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "a.gmt -> a.lwo (7 points, 3 triangles, 2 surfaces)\n"
                           "c.gmt -> c.lwo (8 points, 4 triangles, 2 surfaces)\n");
        EXPECT_EQ(run.err, "morvane-cli: b.gmt: Read beyond end of file.\n"
                           "morvane-cli: missing.gmt: File not found.\n"
                           "morvane-cli: 2 converted, 2 failed\n");
        EXPECT_TRUE(SameBytes(ReadFile(dir / "c.lwo"), ExpectedAt(Model(1), 5, 3))) << "c is at position 3";
    }
}

TEST(Cli, FoldersGiveTheirGmtFilesInSortedOrder)
{
    TempDir dir;
    fs::create_directories(dir / "in/sub");
    WriteFile(dir / "in/b.GMT", BuildGmt(Model(1)));
    WriteFile(dir / "in/a.gmt", BuildGmt(Model(0)));
    WriteFile(dir / "in/sub/c.Gmt", BuildGmt(Model(2)));
    WriteFile(dir / "in/sub/A.gmt", BuildGmt(Model(3)));
    WriteFile(dir / "in/d.txt", BuildGmt(Model(0)));
    WriteFile(dir / "in/e.gmtx", BuildGmt(Model(0)));
    WriteFile(dir / "in/gmt", BuildGmt(Model(0)));
    fs::create_directory(dir / "in/folder.gmt");
    const CliRun run = Cli(dir.Path(), {"--seed", "9", "in"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, Native("in/a.gmt -> in/a.lwo (7 points, 3 triangles, 2 surfaces)\n"
                              "in/b.GMT -> in/b.lwo (8 points, 4 triangles, 2 surfaces)\n"
                              "in/sub/A.gmt -> in/sub/A.lwo (10 points, 6 triangles, 2 surfaces)\n"
                              "in/sub/c.Gmt -> in/sub/c.lwo (9 points, 5 triangles, 2 surfaces)\n"));
    EXPECT_EQ(run.err, "morvane-cli: 4 converted, 0 failed\n");
    EXPECT_FALSE(fs::exists(dir / "in/d.lwo"));
    EXPECT_FALSE(fs::exists(dir / "in/e.g.lwo"));
    EXPECT_TRUE(SameBytes(ReadFile(dir / "in/sub/A.lwo"), ExpectedAt(Model(3), 9, 2)));

    // Files and folders mix, in argument order.
    const CliRun mixed = Cli(dir.Path(), {"-q", "--seed", "3", "in/sub", "in/a.gmt"});
    EXPECT_EQ(mixed.status, 0);
    EXPECT_TRUE(SameBytes(ReadFile(dir / "in/sub/A.lwo"), ExpectedAt(Model(3), 3, 0)));
    EXPECT_TRUE(SameBytes(ReadFile(dir / "in/sub/c.lwo"), ExpectedAt(Model(2), 3, 1)));
    EXPECT_TRUE(SameBytes(ReadFile(dir / "in/a.lwo"), ExpectedAt(Model(0), 3, 2)));
}

TEST(Cli, SeedMakesTheOutputReproducible)
{
    TempDir dir;
    for (const char* name : {"x", "y"}) {
        fs::create_directory(dir / name);
        WriteFile(dir / name + "/a.gmt", BuildGmt(Model(0)));
        WriteFile(dir / name + "/b.gmt", BuildGmt(Model(0))); // the same model at position 1
    }
    ASSERT_EQ(Cli(dir / "x", {"--seed", "42", "a.gmt", "b.gmt"}).status, 0);
    ASSERT_EQ(Cli(dir / "y", {"--seed", "42", "a.gmt", "b.gmt"}).status, 0);
    EXPECT_TRUE(SameBytes(ReadFile(dir / "x/a.lwo"), ReadFile(dir / "y/a.lwo")));
    EXPECT_TRUE(SameBytes(ReadFile(dir / "x/b.lwo"), ReadFile(dir / "y/b.lwo")));
    EXPECT_TRUE(SameBytes(ReadFile(dir / "x/a.lwo"), ExpectedAt(Model(0), 42, 0)));
    EXPECT_TRUE(SameBytes(ReadFile(dir / "x/b.lwo"), ExpectedAt(Model(0), 42, 1)));
    EXPECT_NE(ReadFile(dir / "x/a.lwo"), ReadFile(dir / "x/b.lwo"))
        << "different positions, different colours";

    ASSERT_EQ(Cli(dir / "y", {"--seed", "43", "a.gmt"}).status, 0);
    EXPECT_NE(ReadFile(dir / "x/a.lwo"), ReadFile(dir / "y/a.lwo")) << "different seeds, different colours";

    // The whole range, leading zeros allowed.
    const std::pair<const char*, std::uint64_t> seeds[] = {
        {"0", 0}, {"007", 7}, {"18446744073709551615", 18446744073709551615u}};
    for (const auto& [text, seed] : seeds) {
        ASSERT_EQ(Cli(dir / "x", {"--seed", text, "a.gmt"}).status, 0) << text;
        EXPECT_TRUE(SameBytes(ReadFile(dir / "x/a.lwo"), ExpectedAt(Model(0), seed, 0))) << text;
    }
}

TEST(Cli, ParallelWorkersWriteTheSameBytes)
{
    TempDir dir;
    for (const char* name : {"one", "two", "four"}) {
        fs::create_directory(dir / name);
        for (std::size_t i = 0; i < 9; ++i) {
            const std::string file = dir / name + Numbered(i, ".gmt");
            WriteFile(file, i == 4 ? Truncated() : BuildGmt(Model(i % 5)));
        }
    }
    const CliRun one = Cli(dir / "one", {"--seed", "7", "-k", "-j", "1", "."});
    const CliRun two = Cli(dir / "two", {"--seed", "7", "-k", "-j", "2", "."});
    const CliRun four = Cli(dir / "four", {"--seed", "7", "-k", "--jobs", "4", "."});
    EXPECT_EQ(one.status, 1);
    EXPECT_EQ(two.status, 1);
    EXPECT_EQ(four.status, 1);
    EXPECT_EQ(std::count(one.out.begin(), one.out.end(), '\n'), 8);
    EXPECT_EQ(two.out, one.out);
    EXPECT_EQ(four.out, one.out);
    EXPECT_EQ(two.err, one.err);
    EXPECT_EQ(four.err, one.err);
    for (std::size_t i = 0; i < 9; ++i) {
        if (i == 4)
            continue;
        const std::string name = Numbered(i, ".lwo");
        const ByteVector reference = ReadFile(dir / "one" + name);
        EXPECT_TRUE(SameBytes(ReadFile(dir / "two" + name), reference)) << name;
        EXPECT_TRUE(SameBytes(ReadFile(dir / "four" + name), reference)) << name;
        EXPECT_TRUE(SameBytes(reference, ExpectedAt(Model(i % 5), 7, i))) << name;
    }

    // Without -k no file starts after the failure. Files that other workers
    // had already started are finished and reported, in batch order; so
    // every file is either reported and written, or untouched.
    fs::create_directory(dir / "stop");
    for (std::size_t i = 0; i < 9; ++i)
        WriteFile(dir / "stop" + Numbered(i, ".gmt"), i == 4 ? Truncated() : BuildGmt(Model(i % 5)));
    const CliRun stop = Cli(dir / "stop", {"--seed", "7", "-j", "2", "."});
    EXPECT_EQ(stop.status, 1);
    std::istringstream lines(stop.out);
    std::string line;
    std::size_t reported = 0;
    std::vector<std::string> oneLines;
    for (std::istringstream all(one.out); std::getline(all, line);)
        oneLines.push_back(line);
    while (std::getline(lines, line)) {
        ASSERT_LT(reported, oneLines.size());
        EXPECT_EQ(line, oneLines[reported]) << "reported in batch order";
        ++reported;
    }
    EXPECT_GE(reported, 4u) << "the files before the failure";
    // The summary counts what was reported; those that no worker took, if
    // any, were never started.
    const std::size_t notStarted = 8 - reported;
    EXPECT_EQ(stop.err, Native("morvane-cli: ./m4.gmt: Read beyond end of file.\n") +
                            "morvane-cli: " + std::to_string(reported) + " converted, 1 failed" +
                            (notStarted > 0 ? ", " + std::to_string(notStarted) + " not started" : "") +
                            "\n");
    for (std::size_t i = 0; i < 9; ++i) {
        const bool wasReported = i < 4 || (i > 4 && i <= reported);
        EXPECT_EQ(fs::exists(dir / "stop" + Numbered(i, ".lwo")), wasReported) << "m" << i;
        if (wasReported) {
            EXPECT_TRUE(
                SameBytes(ReadFile(dir / "stop" + Numbered(i, ".lwo")), ExpectedAt(Model(i % 5), 7, i)));
        }
    }
}

// Arguments reach the program as UTF-8 whatever the console's code page.
TEST(Cli, NamesInAnyScript)
{
    TempDir dir;
    fs::create_directories(dir / "modèles");
    WriteFile(dir / "é.gmt", BuildGmt(Model(0)));
    WriteFile(dir / "模型.gmt", BuildGmt(Model(1)));
    WriteFile(dir / "modèles/voiture.gmt", BuildGmt(Model(2)));
    const CliRun run = Cli(dir.Path(), {"--seed", "4", "é.gmt", "模型.gmt", "modèles"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              Native("é.gmt -> é.lwo (7 points, 3 triangles, 2 surfaces)\n"
                     "模型.gmt -> 模型.lwo (8 points, 4 triangles, 2 surfaces)\n"
                     "modèles/voiture.gmt -> modèles/voiture.lwo (9 points, 5 triangles, 2 surfaces)\n"));
    EXPECT_TRUE(SameBytes(ReadFile(dir / "模型.lwo"), ExpectedAt(Model(1), 4, 1)));
    EXPECT_TRUE(SameBytes(ReadFile(dir / "modèles/voiture.lwo"), ExpectedAt(Model(2), 4, 2)));
}

// On Windows "\" separates folders as "/" does, and a path with a drive
// letter is a path. Under wine, drive Z: is the root of the file system.
TEST(Cli, WindowsPaths)
{
    if (!WindowsProgram())
        GTEST_SKIP() << "a backslash is part of a name on POSIX";
    TempDir dir;
    fs::create_directories(dir / "in/sub");
    WriteFile(dir / "in/sub/car.gmt", BuildGmt(Model(0)));
    const std::string drivePath = "Z:" + Native(dir / "in/sub/car.gmt");
    const CliRun run = Cli(dir.Path(), {"--seed", "3", "in\\sub\\car.gmt", drivePath, "in/sub/car.gmt"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "in\\sub\\car.gmt -> in\\sub\\car.lwo (7 points, 3 triangles, 2 surfaces)\n" +
                           drivePath + " -> " + drivePath.substr(0, drivePath.size() - 4) +
                           ".lwo (7 points, 3 triangles, 2 surfaces)\n"
                           "in/sub/car.gmt -> in/sub/car.lwo (7 points, 3 triangles, 2 surfaces)\n");
    EXPECT_TRUE(SameBytes(ReadFile(dir / "in/sub/car.lwo"), ExpectedAt(Model(0), 3, 2)));
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"in"});
}

// Models of every kind the fixture writer makes: the sample, the fuzzer's
// seeds, and models of random sizes, groups, textures and bit patterns,
// some of them cut short or with a strip index out of range. Equal `count`
// gives equal files.
void WriteCorpus(const std::string& folder, std::size_t count)
{
    fs::create_directories(folder);
    WriteFile(folder + "/sample.gmt", ReadFile(MORVANE_SAMPLE_GMT));
    for (const auto& seed : fs::directory_iterator(MORVANE_FUZZ_CORPUS))
        fs::copy_file(seed.path(), folder + "/seed-" + seed.path().filename().string());

    std::mt19937 random(20240601);
    const auto below = [&](std::uint32_t n) { return static_cast<std::size_t>(random() % n); };
    for (std::size_t i = 0; i < count; ++i) {
        GmtModel m;
        const std::size_t groups = 1 + below(6);
        for (std::size_t g = 0; g < groups; ++g) {
            test::GmtGroup group =
                test::StripGroup(3 + below(i % 3 == 0 ? 4000 : 200), "mat" + std::to_string(g));
            for (test::GmtVertex& v : group.vertices) {
                // Every fifth model takes any bit pattern: infinities, NaNs, subnormals.
                const auto value = [&] {
                    return i % 5 == 4 ? std::bit_cast<float>(static_cast<std::uint32_t>(random()))
                                      : std::ldexp(static_cast<float>(random() % 20001) - 10000.0f,
                                                   static_cast<int>(below(40)) - 20);
                };
                v = {value(), value(), value(), value(), value()};
            }
            if (below(2) == 0)
                group.textures = {"tex" + std::to_string(g) + ".dds"};
            m.groups.push_back(group);
        }
        if (i % 11 == 10)
            m.groups.back().strip.back() = static_cast<std::uint16_t>(m.groups.back().vertices.size());
        ByteVector bytes = BuildGmt(m);
        if (i % 7 == 6)
            bytes.resize(below(static_cast<std::uint32_t>(bytes.size())));
        char name[32];
        std::snprintf(name, sizeof name, "/model_%03zu.gmt", i);
        WriteFile(folder + name, bytes);
    }
}

// Every object, line and exit status equal to those of the reference build
// with the same seed, the program under test on two workers, in every
// format.
TEST(Cli, SameObjectsAsTheReferenceBuild)
{
    const char* reference = std::getenv("MORVANE_CLI_REFERENCE");
    if (reference == nullptr)
        GTEST_SKIP() << "no reference build to compare with (MORVANE_CLI_REFERENCE)";
    constexpr std::size_t kGenerated = 60;
    for (const char* format : {"lwo", "obj", "gltf"}) {
        TempDir dir;
        WriteCorpus(dir / "mine/corpus", kGenerated);
        WriteCorpus(dir / "theirs/corpus", kGenerated);
        const CliRun mine =
            Cli(dir / "mine", {"-k", "-j", "2", "--seed", "77", "--format", format, "corpus"});
        const CliRun theirs =
            RunProgram(reference, dir / "theirs", {"-k", "--seed", "77", "--format", format, "corpus"});
        EXPECT_EQ(mine.status, 1) << "the corpus holds failing models";
        EXPECT_EQ(theirs.status, 1) << format;
        EXPECT_EQ(mine.out, Native(theirs.out)) << format;
        EXPECT_EQ(mine.err, Native(theirs.err)) << format;

        std::vector<std::string> objects;
        for (const auto& entry : fs::directory_iterator(dir / "theirs/corpus")) {
            if (entry.path().extension() != ".gmt")
                objects.push_back(entry.path().filename().string());
        }
        EXPECT_GT(objects.size(), kGenerated / 2) << format;
        for (const std::string& name : objects)
            EXPECT_TRUE(
                SameBytes(ReadFile(dir / "mine/corpus/" + name), ReadFile(dir / "theirs/corpus/" + name)))
                << name;
        EXPECT_EQ(dir.Names("mine/corpus"), dir.Names("theirs/corpus")) << format;
    }
}

// Files of one batch that write the same object convert one after the
// other in batch order, so any number of workers gives the one-worker
// result, and a warning names both. The earlier file is the larger model,
// so that a second worker would finish the later one first.
TEST(Cli, InputsThatShareAnObjectConvertInBatchOrder)
{
    TempDir dir;
    GmtModel large;
    large.groups = {test::StripGroup(2000, "large")};
    for (const char* name : {"one", "two"}) {
        fs::create_directory(dir / name);
        WriteFile(dir / name + "/car.GMT", BuildGmt(large)); // sorts before car.gmt
        WriteFile(dir / name + "/car.gmt", BuildGmt(Model(0)));
        WriteFile(dir / name + "/z.gmt", BuildGmt(Model(1)));
    }
    const CliRun one = Cli(dir / "one", {"--seed", "3", "-j", "1", "."});
    const CliRun two = Cli(dir / "two", {"--seed", "3", "-j", "2", "."});
    for (const CliRun* run : {&one, &two}) {
        EXPECT_EQ(run->status, 0);
        EXPECT_EQ(run->err, Native("morvane-cli: warning: ./car.GMT and ./car.gmt both write ./car.lwo; "
                                   "the later one replaces the earlier.\n") +
                                "morvane-cli: 3 converted, 0 failed\n");
    }
    EXPECT_EQ(two.out, one.out);
    for (const char* name : {"one", "two"}) {
        EXPECT_TRUE(SameBytes(ReadFile(dir / name + "/car.lwo"), ExpectedAt(Model(0), 3, 1))) << name;
        EXPECT_TRUE(SameBytes(ReadFile(dir / name + "/z.lwo"), ExpectedAt(Model(1), 3, 2))) << name;
    }

    // The same file twice, in any spelling, likewise.
    const CliRun twice = Cli(dir / "one", {"--seed", "4", "-j", "2", "z.gmt", "./z.gmt"});
    EXPECT_EQ(twice.status, 0);
    EXPECT_EQ(twice.err, "morvane-cli: warning: z.gmt and ./z.gmt both write ./z.lwo; "
                         "the later one replaces the earlier.\n"
                         "morvane-cli: 2 converted, 0 failed\n");
    EXPECT_TRUE(SameBytes(ReadFile(dir / "one/z.lwo"), ExpectedAt(Model(1), 4, 1)));

    // In OBJ the two share the object and its library.
    fs::create_directory(dir / "obj");
    WriteFile(dir / "obj/car.GMT", BuildGmt(large));
    WriteFile(dir / "obj/car.gmt", BuildGmt(Model(0)));
    const CliRun obj = Cli(dir / "obj", {"--seed", "3", "-j", "2", "--format", "obj", "."});
    EXPECT_EQ(obj.status, 0);
    EXPECT_EQ(obj.err, Native("morvane-cli: warning: ./car.GMT and ./car.gmt both write ./car.obj; "
                              "the later one replaces the earlier.\n") +
                           "morvane-cli: 2 converted, 0 failed\n");
    const test::Written later =
        test::WriteAs(Format::Obj, *test::ReadModel(Model(0)), RandomGenerator::DeriveSeed(3, 1), "car");
    EXPECT_TRUE(SameBytes(ReadFile(dir / "obj/car.obj"), later.object));
    EXPECT_TRUE(SameBytes(ReadFile(dir / "obj/car.mtl"), later.library));
}

// One folder by two paths, through a bind mount: a link or ".." can be
// resolved from the spelling, a mount only by asking which folder it is.
TEST(Cli, InputsThatShareAnObjectThroughAMountConvertInBatchOrder)
{
    if (WindowsProgram() || ::geteuid() != 0 || std::system("unshare -m true 2>/dev/null") != 0)
        GTEST_SKIP() << "a bind mount needs root on Linux";
    TempDir dir;
    fs::create_directory(dir / "d");
    fs::create_directory(dir / "e");
    GmtModel large;
    large.groups = {test::StripGroup(2000, "large")};
    WriteFile(dir / "d/a.gmt", BuildGmt(large));
    // The mount lives as long as the program, in a namespace of its own.
    const std::string mount =
        "unshare -m --propagation private sh -c 'mount --bind d e && exec \"$0\" \"$@\"' ";
    const CliRun run = Cli(dir.Path(), {"--seed", "5", "-j", "2", "d/a.gmt", "e/a.gmt"}, mount);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "morvane-cli: warning: d/a.gmt and e/a.gmt both write e/a.lwo; "
                       "the later one replaces the earlier.\n"
                       "morvane-cli: 2 converted, 0 failed\n");
    EXPECT_TRUE(SameBytes(ReadFile(dir / "d/a.lwo"), ExpectedAt(large, 5, 1)));
}

// Names that Windows takes for a device in every folder, whatever the
// extension, would open a serial port and wait for it; a name ending in a
// dot or a space would open another file. Each is refused, as an input and
// as an output. (Wine lists no such name in a folder walk.)
TEST(Cli, WindowsDeviceNamesAreInvalid)
{
    if (!WindowsProgram())
        GTEST_SKIP() << "POSIX has no device names outside /dev";
    TempDir dir;
    for (const char* name : {"aux.gmt", "COM1.gmt", "lpt9 .x.gmt", "nulxgmt", "ok.gmt"})
        WriteFile(dir / name, BuildGmt(Model(0)));
    const CliRun run = Cli(dir.Path(), {"-k", "--seed", "1", "aux.gmt", "COM1.gmt", "lpt9 .x.gmt", "car.gmt.",
                                        "nulxgmt", "ok.gmt"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "morvane-cli: aux.gmt: Invalid filename.\n"
                       "morvane-cli: COM1.gmt: Invalid filename.\n"
                       "morvane-cli: lpt9 .x.gmt: Invalid filename.\n"
                       "morvane-cli: car.gmt.: Invalid filename.\n"
                       "morvane-cli: nulxgmt -> nul.lwo: Invalid filename.\n" // the object is the device
                       "morvane-cli: 1 converted, 5 failed\n");
    EXPECT_EQ(run.out, "ok.gmt -> ok.lwo (7 points, 3 triangles, 2 surfaces)\n");
}

// Windows limits a path to 259 characters; the temporary beside an object
// near that limit has a longer name than the object, and still works.
TEST(Cli, WindowsPathsNearTheLimit)
{
    if (!WindowsProgram())
        GTEST_SKIP() << "MAX_PATH is Windows'";
    TempDir dir;
    // Wine shows the folder as Z: followed by its POSIX path.
    constexpr std::size_t kModelPath = 252;
    constexpr std::size_t kLongestName = 60;
    const std::string model = "/car.gmt";
    std::string folder = dir.Path();
    while (2 + folder.size() + model.size() < kModelPath) {
        folder.push_back('/');
        const std::size_t room = kModelPath - (2 + folder.size() + model.size());
        folder.append(std::min(room, kLongestName), 'f');
    }
    fs::create_directories(folder);
    WriteFile(folder + model, BuildGmt(Model(0)));
    ASSERT_EQ(2 + folder.size() + model.size(), kModelPath);
    const CliRun run = Cli(folder, {"--seed", "2", "car.gmt"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(SameBytes(ReadFile(folder + "/car.lwo"), ExpectedAt(Model(0), 2, 0)));
}

// Windows follows a symbolic link at the output path to its file, as POSIX
// does, and refuses one that leads to the model; one spelling of a file in
// another letter case is the same file.
TEST(Cli, WindowsLinksAndLetterCase)
{
    if (!WindowsProgram())
        GTEST_SKIP() << "the POSIX rules have tests of their own";
    TempDir dir;
    WriteFile(dir / "car.gmt", BuildGmt(Model(0)));
    WriteFile(dir / "van.gmt", BuildGmt(Model(1)));
    WriteFile(dir / "other.lwo", {'o', 'l', 'd'});
    fs::create_symlink("other.lwo", dir / "car.lwo");
    fs::create_symlink("van.gmt", dir / "van.lwo");
    const CliRun run = Cli(dir.Path(), {"-k", "--seed", "4", "car.gmt", "van.gmt"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "morvane-cli: van.gmt -> van.lwo: File access denied.\n"
                       "morvane-cli: hint: -o FOLDER writes the objects elsewhere than beside their models.\n"
                       "morvane-cli: 1 converted, 1 failed\n");
    EXPECT_TRUE(fs::is_symlink(dir / "car.lwo"));
    EXPECT_TRUE(SameBytes(ReadFile(dir / "other.lwo"), ExpectedAt(Model(0), 4, 0)));
    EXPECT_TRUE(SameBytes(ReadFile(dir / "van.gmt"), BuildGmt(Model(1))));

    const CliRun cased = Cli(dir.Path(), {"--seed", "4", "-j", "2", "CAR.gmt", "car.gmt"});
    EXPECT_EQ(cased.status, 0) << cased.err;
    EXPECT_EQ(cased.err, "morvane-cli: warning: CAR.gmt and car.gmt both write car.lwo; "
                         "the later one replaces the earlier.\n"
                         "morvane-cli: 2 converted, 0 failed\n");
    EXPECT_TRUE(SameBytes(ReadFile(dir / "other.lwo"), ExpectedAt(Model(0), 4, 1)));
}

// A folder that cannot be read is a failure of its own, at its place in the
// sorted batch, and the walk goes on past it.
TEST(Cli, AnUnreadableFolderIsAFailureOfItsOwn)
{
    if (WindowsProgram())
        GTEST_SKIP() << "wine ignores permission bits";
    TempDir dir;
    for (const char* folder : {"a", "b", "c", "d", "e", "f", "g", "h"}) {
        fs::create_directories(dir / "t/" + folder);
        WriteFile(dir / "t/" + folder + "/x.gmt", BuildGmt(Model(0)));
    }
    const std::optional<std::string> as = AsAnotherUserThanRoot(dir);
    if (!as)
        GTEST_SKIP() << "running as root without setpriv";
    ASSERT_EQ(::chmod((dir / "t/b").c_str(), 0), 0);

    const CliRun kept = Cli(dir.Path(), {"-k", "t"}, *as);
    EXPECT_EQ(kept.status, 1);
    EXPECT_EQ(kept.err, "morvane-cli: t/b: File access denied.\n"
                        "morvane-cli: 7 converted, 1 failed\n");
    std::string expected;
    for (const char* folder : {"a", "c", "d", "e", "f", "g", "h"}) {
        expected += std::string("t/") + folder + "/x.gmt -> t/" + folder +
                    "/x.lwo (7 points, 3 triangles, 2 surfaces)\n";
    }
    EXPECT_EQ(kept.out, expected);

    for (const char* folder : {"a", "c", "d", "e", "f", "g", "h"})
        fs::remove(dir / "t/" + folder + "/x.lwo");
    // One worker: by default every core converts, and another worker may
    // start later files before the folder's failure is known.
    const CliRun stopped = Cli(dir.Path(), {"-j", "1", "t"}, *as);
    EXPECT_EQ(stopped.status, 1);
    EXPECT_EQ(stopped.err, "morvane-cli: t/b: File access denied.\n"
                           "morvane-cli: 1 converted, 1 failed, 6 not started\n");
    EXPECT_EQ(stopped.out, "t/a/x.gmt -> t/a/x.lwo (7 points, 3 triangles, 2 surfaces)\n");
    EXPECT_FALSE(fs::exists(dir / "t/c/x.lwo")) << "the batch stops at its first failure";
}

// An existing writable object in a folder where no temporary can be made
// is written over in place, once the whole object is ready: a failure
// before that leaves it as it was.
TEST(Cli, AWritableObjectInAFolderWeMayNotWriteTo)
{
    if (WindowsProgram())
        GTEST_SKIP() << "wine ignores permission bits";
    TempDir dir;
    fs::create_directory(dir / "game");
    WriteFile(dir / "game/car.gmt", BuildGmt(Model(2)));
    WriteFile(dir / "game/cut.gmt", Truncated());
    const ByteVector old = {'o', 'l', 'd'};
    for (const char* name : {"game/car.lwo", "game/cut.lwo"})
        WriteFile(dir / name, old);
    const std::optional<std::string> as = AsAnotherUserThanRoot(dir);
    if (!as)
        GTEST_SKIP() << "running as root without setpriv";
    ASSERT_EQ(::chmod((dir / "game").c_str(), 0555), 0);
    struct stat before {};
    ASSERT_EQ(::stat((dir / "game/car.lwo").c_str(), &before), 0);

    const CliRun run = Cli(dir / "game", {"-k", "--seed", "8", "car.gmt", "cut.gmt"}, *as);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "car.gmt -> car.lwo (9 points, 5 triangles, 2 surfaces)\n");
    EXPECT_EQ(run.err, "morvane-cli: cut.gmt: Read beyond end of file.\n"
                       "morvane-cli: 1 converted, 1 failed\n");
    EXPECT_TRUE(SameBytes(ReadFile(dir / "game/car.lwo"), ExpectedAt(Model(2), 8, 0)));
    EXPECT_EQ(ReadFile(dir / "game/cut.lwo"), old);
    struct stat after {};
    ASSERT_EQ(::stat((dir / "game/car.lwo").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "written in place";
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"game"});
    EXPECT_EQ(dir.Names("game"), (std::vector<std::string>{"car.gmt", "car.lwo", "cut.gmt", "cut.lwo"}));
}

// SIGINT, SIGTERM and SIGHUP end the run with 128 + the signal's number and
// nothing more said; what was converted stays, and nothing half-written
// remains. A pipe that holds no data yet has a writer holds the second
// conversion open until the signal comes; with -o it is read as a stream.
TEST(Cli, SignalsEndTheRunWith128PlusTheSignal)
{
    if (WindowsProgram())
        GTEST_SKIP() << "POSIX signals";
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        TempDir dir;
        WriteFile(dir / "a.gmt", BuildGmt(Model(0)));
        ASSERT_EQ(::mkfifo((dir / "p.gmt").c_str(), 0600), 0);
        const int holder = ::open((dir / "p.gmt").c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(holder, 0);
        Started cli(dir.Path(), {"--seed", "1", "-o", "out", "a.gmt", "p.gmt"});
        // The first file is reported before the second is opened.
        while (cli.Running() && Slurp(cli.Output()).find('\n') == std::string::npos)
            ::usleep(1000);
        ASSERT_TRUE(cli.Running()) << "the program ended before the signal: " << cli.Wait().err;
        ASSERT_EQ(::kill(cli.Pid(), signal), 0);
        const CliRun run = cli.Wait();
        ::close(holder);
        EXPECT_EQ(run.status, 128 + signal) << "signal " << signal;
        EXPECT_EQ(run.out, "a.gmt -> out/a.lwo (7 points, 3 triangles, 2 surfaces)\n");
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(dir.Names(), (std::vector<std::string>{"a.gmt", "out", "p.gmt"}));
        EXPECT_EQ(dir.Names("out"), std::vector<std::string>{"a.lwo"});
    }
}

// A kill cannot be caught: where every object is new, each unnamed file
// takes its object's name in one step, so no kill, at whatever moment,
// leaves a named temporary behind. The moments are random; the count of
// leftovers must be zero at every one.
TEST(Cli, KillsLeaveNoTemporaryWhereTheObjectsAreNew)
{
    if (WindowsProgram())
        GTEST_SKIP() << "Windows has no unnamed files";
    TempDir dir;
    const int probe = ::open(dir.Path().c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (probe < 0)
        GTEST_SKIP() << "the temporary folder's file system has no unnamed files";
    ::close(probe);
    constexpr int kKills = 40;
    constexpr int kModels = 24;
    constexpr unsigned kLongestWait = 20000; // microseconds
    fs::create_directory(dir / "m");
    for (int i = 0; i < kModels; ++i)
        WriteFile(dir / ("m/" + std::to_string(i) + ".gmt"),
                  BuildGmt(Model(static_cast<std::size_t>(i % 3))));
    std::mt19937 random(17);
    int leftovers = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        const char* format = kill % 2 == 0 ? "obj" : "gltf";
        Started cli(dir.Path(), {"-q", "-j", "2", "--format", format, "m"});
        ::usleep(static_cast<useconds_t>(random() % kLongestWait));
        ::kill(cli.Pid(), SIGKILL);
        cli.Wait();
        for (const auto& entry : fs::directory_iterator(dir / "m")) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with(".morvane-"))
                ++leftovers;
            if (!name.ends_with(".gmt"))
                fs::remove(entry.path());
        }
    }
    EXPECT_EQ(leftovers, 0) << "in " << kKills << " kills";
}

// A closed standard output stops the batch as a closed pipe ends a program,
// with 141, and leaves every object either whole or as it was.
TEST(Cli, AClosedStandardOutputEndsTheRunWith141)
{
    if (WindowsProgram())
        GTEST_SKIP() << "wine keeps the pipes of its programs open";
    TempDir dir;
    for (std::size_t i = 0; i < 6; ++i)
        WriteFile(dir / Numbered(i, ".gmt").substr(1), BuildGmt(Model(i % 5)));
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    ::close(ends[0]); // no reader from the start
    Started cli(dir.Path(), {"--seed", "7", "-j", "2", "."}, ends[1]);
    ::close(ends[1]);
    const CliRun run = cli.Wait();
    EXPECT_EQ(run.status, 141);
    EXPECT_EQ(run.err, "");
    for (const std::string& name : dir.Names()) {
        EXPECT_FALSE(name.starts_with(".morvane-")) << name;
        if (name.ends_with(".lwo")) {
            const std::size_t i = static_cast<std::size_t>(name[1] - '0');
            EXPECT_TRUE(SameBytes(ReadFile(dir / name), ExpectedAt(Model(i % 5), 7, i))) << name;
        }
    }
}

// Past the file-size limit a write fails with EFBIG: a failure of that file,
// not the end of the program.
TEST(Cli, AFileSizeLimitFailsTheFile)
{
    if (WindowsProgram())
        GTEST_SKIP() << "Windows has no file-size limit";
    TempDir dir;
    GmtModel large;
    large.groups = {test::StripGroup(200, "large")};
    WriteFile(dir / "car.gmt", BuildGmt(large));
    const ByteVector old = {'o', 'l', 'd'};
    WriteFile(dir / "car.lwo", old);
    const CliRun run = Cli(dir.Path(), {"car.gmt"}, "ulimit -f 2; ");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "morvane-cli: car.gmt -> car.lwo: I/O error 27.\n");
    EXPECT_EQ(ReadFile(dir / "car.lwo"), old);
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"car.gmt", "car.lwo"}));
}

// A report line that cannot be written is told on standard error and fails
// the run; the conversions themselves go on.
TEST(Cli, AFailedWriteToStandardOutputFailsTheRun)
{
    if (WindowsProgram())
        GTEST_SKIP() << "wine has no /dev/full";
    TempDir dir;
    WriteFile(dir / "a.gmt", BuildGmt(Model(0)));
    WriteFile(dir / "b.gmt", BuildGmt(Model(1)));
    const CliRun run = Cli(dir.Path(), {"a.gmt", "b.gmt"}, "", "/dev/full");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "morvane-cli: write error: No space left on device\n"
                       "morvane-cli: 2 converted, 0 failed\n");
    EXPECT_TRUE(fs::exists(dir / "a.lwo"));
    EXPECT_TRUE(fs::exists(dir / "b.lwo"));
}

// Memory that cannot be had fails the file or, when not even one set of
// tables fits, the batch; threads that cannot start mean fewer workers.
// Never an abort: every limit above the least the program starts with ends
// in success or in "Out of memory".
TEST(Cli, OutOfMemoryIsAFailureNotAnAbort)
{
    if (WindowsProgram())
        GTEST_SKIP() << "wine reserves more address space than any limit here";
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers reserve more address space than any limit here";
#endif
    TempDir dir;
    for (std::size_t i = 0; i < 3; ++i)
        WriteFile(dir / Numbered(i, ".gmt").substr(1), BuildGmt(Model(i)));
    constexpr int kStepKb = 250;
    constexpr int kSteps = 48;
    const auto limited = [](int kb) { return "ulimit -v " + std::to_string(kb) + "; "; };
    int start = 1000;
    while (start < 256000 && Cli(dir.Path(), {"--version"}, limited(start)).status != 0)
        start += 1000;

    std::size_t converted = 0;
    std::size_t outOfMemory = 0;
    for (int step = 0; step < kSteps; ++step) {
        for (const char* jobs : {"1", "2"}) {
            const int kb = start + step * kStepKb;
            const CliRun run = Cli(dir.Path(), {"-q", "-k", "-j", jobs, "."}, limited(kb));
            const std::string what = "ulimit -v " + std::to_string(kb) + ", -j " + jobs;
            if (run.status == 0) {
                ++converted;
                continue;
            }
            ASSERT_EQ(run.status, 1) << what << ": " << run.err;
            // Each failure is, and the batch's summary ends the run unless the
            // batch itself found no memory.
            std::istringstream lines(run.err);
            for (std::string line; std::getline(lines, line);) {
                EXPECT_TRUE(line.ends_with("Out of memory.") ||
                            (lines.peek() == EOF && line.ends_with(" failed")))
                    << what << ": " << line;
            }
            ++outOfMemory;
        }
    }
    EXPECT_GT(converted, 0u) << "no limit was high enough";
    EXPECT_GT(outOfMemory, 0u) << "no limit was low enough";
}

// The other formats: the same names, lines, seeds and failures, and the same
// bytes from any number of workers.
TEST(Cli, WritesObjAndGltfAlike)
{
    struct Row {
        const char* format;
        Format value;
        std::vector<std::string> outputs; // of m<i>
    };
    const Row rows[] = {
        {"obj", Format::Obj, {".mtl", ".obj"}},
        {"gltf", Format::Gltf, {".glb"}},
        {"lwo", Format::Lwo, {".lwo"}},
    };
    for (const Row& row : rows) {
        TempDir dir;
        for (const char* name : {"one", "two"}) {
            fs::create_directory(dir / name);
            for (std::size_t i = 0; i < 5; ++i)
                WriteFile(dir / name + Numbered(i, ".gmt"), i == 2 ? Truncated() : BuildGmt(Model(i)));
        }
        const CliRun one = Cli(dir / "one", {"--format", row.format, "--seed", "3", "-k", "."});
        const CliRun two = Cli(dir / "two", {"-k", "-j", "2", "--seed", "3", "--format", row.format, "."});
        EXPECT_EQ(one.status, 1) << row.format;
        EXPECT_EQ(one.err, Native("morvane-cli: ./m2.gmt: Read beyond end of file.\n") +
                               "morvane-cli: 4 converted, 1 failed\n")
            << row.format;
        EXPECT_EQ(one.out.substr(0, one.out.find('\n')),
                  Native("./m0.gmt -> ./m0" + row.outputs.back() + " (7 points, 3 triangles, 2 surfaces)"))
            << row.format;
        EXPECT_EQ(two.out, one.out) << row.format;
        EXPECT_EQ(two.err, one.err) << row.format;

        std::vector<std::string> names;
        for (std::size_t i = 0; i < 5; ++i) {
            names.push_back(Numbered(i, ".gmt").substr(1));
            if (i == 2)
                continue;
            for (const std::string& extension : row.outputs)
                names.push_back(Numbered(i, extension.c_str()).substr(1));
            const auto tables = test::ReadModel(Model(i));
            const std::string library = Numbered(i, ".mtl").substr(1);
            const test::Written expected = test::WriteAs(
                row.value, *tables, RandomGenerator::DeriveSeed(3, i), Numbered(i, "").substr(1));
            const std::string object = Numbered(i, row.outputs.back().c_str());
            EXPECT_TRUE(SameBytes(ReadFile(dir / "one" + object), expected.object)) << object;
            EXPECT_TRUE(SameBytes(ReadFile(dir / "two" + object), expected.object)) << object;
            if (row.value == Format::Obj) {
                EXPECT_TRUE(SameBytes(ReadFile(dir / "two/" + library), expected.library)) << library;
            }
        }
        std::sort(names.begin(), names.end());
        EXPECT_EQ(dir.Names("two"), names) << row.format;
    }
}

// Textures travelling with the models. The pictures are made by ImageMagick:
// a picture of four quadrants of distinct colours, one with graded alpha,
// one cut out with 1-bit alpha.
class TexturedCar {
public:
    // car.gmt in `folder`: body and trim show Body_Paint.dds (beside it as
    // body_paint.DDS), glass shows glass.dds (only GLASS.tga, in tex/),
    // decal shows decal.dds, wheel shows tyre.dds (nowhere).
    explicit TexturedCar(const std::string& folder) : folder_(folder)
    {
        fs::create_directories(folder + "/tex");
        GmtModel m;
        const char* const groups[][2] = {{"body", "Body_Paint.dds"},
                                         {"glass", "glass.dds"},
                                         {"wheel", "tyre.dds"},
                                         {"trim", "Body_Paint.dds"},
                                         {"decal", "decal.dds"}};
        for (const auto& [name, texture] : groups) {
            m.groups.push_back(test::StripGroup(3, name));
            m.groups.back().textures = {"EMAPsky", texture};
        }
        WriteFile(folder + "/car.gmt", BuildGmt(m));
        const std::string quadrants =
            " -size 8x8 xc:red -fill lime -draw 'rectangle 4,0 7,3' -fill blue -draw 'rectangle 0,4 3,7'"
            " -fill white -draw 'rectangle 4,4 7,7' ";
        MakePicture(quadrants + "-define dds:compression=dxt1 body_paint.DDS");
        MakePicture("-size 6x5 gradient:white-navy -alpha copy -compress RLE tex/GLASS.tga");
        WriteFile(folder + "/decal.dds", test::OneBitAlphaDxt1());
    }

    static void MakePicture(const std::string& folder, const std::string& arguments)
    {
        const std::string command = "cd " + Quote(folder) + " && " + MORVANE_CONVERT + " " + arguments;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    // The pixels of the picture at `path`, as our decoders read it.
    static ByteVector PixelsOf(const std::string& path) { return DecodeImage(ReadFile(path)).rgba; }

    ByteVector Source(const std::string& name) const { return PixelsOf(folder_ + "/" + name); }

private:
    void MakePicture(const std::string& arguments) const { MakePicture(folder_, arguments); }

    std::string folder_;
};

const std::string kTyreHint =
    "morvane-cli: hint: 1 picture was not found beside the model, nor in tex or any "
    "folder below it; --texture-dir DIR also looks in DIR and every folder below it.\n";
const std::string kTyreNotFound = "morvane-cli: warning: car.gmt: tyre.dds: not found\n" + kTyreHint;

TEST(CliTextures, LwoObjectsGetTgaFilesUnderTheirClipNames)
{
    TempDir dir;
    const TexturedCar car(dir / "with");
    const TexturedCar plain(dir / "without");
    const CliRun run = Cli(dir / "with", {"--seed", "5", "--texture-dir", "tex", "car.gmt"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, kTyreNotFound);
    EXPECT_EQ(Cli(dir / "without", {"--seed", "5", "car.gmt"}).status, 0);
    EXPECT_TRUE(SameBytes(ReadFile(dir / "with/car.lwo"), ReadFile(dir / "without/car.lwo")))
        << "the object is the same with and without its pictures";

    EXPECT_EQ(TexturedCar::PixelsOf(dir / "with/Body_Paint.TGA"), car.Source("body_paint.DDS"));
    EXPECT_EQ(TexturedCar::PixelsOf(dir / "with/glass.TGA"), car.Source("tex/GLASS.tga"));
    EXPECT_EQ(TexturedCar::PixelsOf(dir / "with/decal.TGA"), car.Source("decal.dds"));
    EXPECT_FALSE(fs::exists(dir / "with/tyre.TGA"));
}

TEST(CliTextures, ObjLibrariesNamePngFilesAndTheirTransparency)
{
    TempDir dir;
    const TexturedCar car(dir.Path());
    // -q hides the report lines, never a warning.
    const CliRun run =
        Cli(dir.Path(), {"-q", "--textures", "--texture-dir", "tex", "--format", "obj", "car.gmt"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, kTyreNotFound);
    const std::string library = Slurp(dir / "car.mtl");
    for (const char* line : {"map_Kd Body_Paint.png\n", "map_Kd glass.png\nmap_d glass.png\n",
                             "map_Kd tyre.TGA\n", "map_Kd decal.png\nmap_d decal.png\n"})
        EXPECT_NE(library.find(line), std::string::npos) << line << library;
    EXPECT_EQ(library.find("map_d Body_Paint.png"), std::string::npos) << "an opaque picture";
    EXPECT_EQ(std::count(library.begin(), library.end(), '\n'), 18) << library;

    EXPECT_EQ(TexturedCar::PixelsOf(dir / "Body_Paint.png"), car.Source("body_paint.DDS"));
    EXPECT_EQ(TexturedCar::PixelsOf(dir / "glass.png"), car.Source("tex/GLASS.tga"));
    EXPECT_EQ(TexturedCar::PixelsOf(dir / "decal.png"), car.Source("decal.dds"));
}

TEST(CliTextures, GltfFilesEmbedEachPictureOnce)
{
    TempDir dir;
    const TexturedCar car(dir.Path());
    const CliRun run = Cli(dir.Path(), {"--texture-dir", "tex", "--format", "gltf", "car.gmt"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "morvane-cli: warning: car.gmt: tyre.dds: not found; its surface keeps its colour\n" +
                           kTyreHint);
    const test::Glb glb = test::SplitGlb(ReadFile(dir / "car.glb"));
    const auto count = [&](const std::string& text) {
        std::size_t n = 0;
        for (std::size_t at = glb.json.find(text); at != std::string::npos; at = glb.json.find(text, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("\"mimeType\":\"image/png\""), 3u) << glb.json;
    // The file stands alone: the wheel, whose picture is nowhere, keeps
    // its colour and names no file.
    EXPECT_EQ(count("\"uri\""), 0u) << glb.json;
    EXPECT_EQ(count("\"baseColorTexture\""), 4u) << glb.json;
    EXPECT_EQ(count("\"textures\":[{\"source\":0},{\"source\":1},{\"source\":0},{\"source\":2}]"), 1u)
        << glb.json;
    EXPECT_EQ(count("\"alphaMode\":\"BLEND\""), 1u) << glb.json;
    EXPECT_EQ(count("\"alphaMode\":\"MASK\""), 1u) << glb.json;
    EXPECT_EQ(count("\"baseColorFactor\":[1,1,1,1]"), 4u) << glb.json;
    // The node and the mesh are the model's; each image is named as the
    // picture its first group shows, as OBJ would deliver it.
    EXPECT_EQ(count("{\"name\":\"car\","), 2u) << glb.json;
    for (const char* image : {"Body_Paint.png", "glass.png", "decal.png"})
        EXPECT_EQ(count(std::string("{\"name\":\"") + image + "\","), 1u) << image << glb.json;
    EXPECT_EQ(dir.Names(),
              (std::vector<std::string>{"body_paint.DDS", "car.glb", "car.gmt", "decal.dds", "tex"}));
}

// One plan decides every image name of a model: the object's, and the
// file its picture is delivered as. OBJ delivers under the library's name
// with .png for .TGA, so names that its rule would make equal stay apart
// and nothing is hidden; LWO2 under the clip's name, which keeps the
// model's bytes unless they hold a folder.
TEST(CliTextures, PicturesAreDeliveredUnderTheObjectsImageNames)
{
    struct Group {
        const char* texture;
        const char* file; // the picture, in the model's folder
        std::uint8_t red, green, blue;
        const char* lwo; // the delivered files
        const char* obj;
    };
    const Group groups[] = {
        {"my paint.dds", "my paint.dds", 255, 0, 0, "my paint.TGA", "my_paint_2.png"},
        {"my_paint.dds", "my_paint.dds", 0, 0, 255, "my_paint.TGA", "my_paint.png"},
        {"..\\paint\\skin.dds", "skin.dds", 0, 255, 0, "___paint_skin.TGA", "___paint_skin.png"},
        {".skin.dds", ".skin.dds", 255, 255, 0, ".skin.TGA", "_skin.png"},
    };
    GmtModel m;
    for (const Group& group : groups) {
        m.groups.push_back(test::StripGroup(3, group.texture));
        m.groups.back().textures = {group.texture};
    }
    for (const char* format : {"lwo", "obj"}) {
        TempDir dir;
        WriteFile(dir / "car.gmt", BuildGmt(m));
        for (const Group& group : groups)
            WriteFile(dir / group.file, test::SolidTga(group.red, group.green, group.blue));
        ASSERT_EQ(Cli(dir.Path(), {"--format", format, "car.gmt"}).status, 0) << format;
        const std::string without = Slurp(dir / "car.mtl");
        const CliRun run = Cli(dir.Path(), {"--textures", "--format", format, "car.gmt"});
        EXPECT_EQ(run.status, 0) << format;
        EXPECT_EQ(run.err, "") << format;
        for (const Group& group : groups) {
            const std::string file = format == std::string("lwo") ? group.lwo : group.obj;
            EXPECT_EQ(TexturedCar::PixelsOf(dir / file),
                      ByteVector({group.red, group.green, group.blue, 255, group.red, group.green, group.blue,
                                  255, group.red, group.green, group.blue, 255, group.red, group.green,
                                  group.blue, 255}))
                << format << " " << file;
        }
        if (format == std::string("obj")) {
            std::string expected = without;
            for (std::size_t at = expected.find(".TGA"); at != std::string::npos; at = expected.find(".TGA"))
                expected.replace(at, 4, ".png");
            for (std::size_t at = expected.find("\nKd "); at != std::string::npos;
                 at = expected.find("\nKd ", at + 1))
                expected.replace(at + 4, expected.find('\n', at + 1) - at - 4, "1 1 1");
            EXPECT_EQ(Slurp(dir / "car.mtl"), expected) << "the library's names, with .png for .TGA";
        }
    }
}

// A file of the name is the user's: not replaced, not even read, and shown.
TEST(CliTextures, AFileOfTheNameIsLeftAsItIs)
{
    TempDir dir;
    const TexturedCar car(dir.Path());
    WriteFile(dir / "Body_Paint.TGA", ByteVector{'m', 'i', 'n', 'e'});
    WriteFile(dir / "glass.png", ByteVector{'m', 'i', 'n', 'e'});
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
    fs::last_write_time(dir / "Body_Paint.TGA", old);
    fs::last_write_time(dir / "glass.png", old);
    EXPECT_EQ(Cli(dir.Path(), {"--texture-dir", "tex", "car.gmt"}).status, 0);
    EXPECT_EQ(Cli(dir.Path(), {"--texture-dir", "tex", "--format", "obj", "car.gmt"}).status, 0);
    for (const char* name : {"Body_Paint.TGA", "glass.png"}) {
        EXPECT_EQ(ReadFile(dir / name), (ByteVector{'m', 'i', 'n', 'e'})) << name;
        EXPECT_EQ(fs::last_write_time(dir / name), old) << name;
    }
    EXPECT_NE(Slurp(dir / "car.mtl").find("map_Kd glass.png\nmap_d glass.png\n"), std::string::npos)
        << "the source still tells its transparency";
}

// A model of one small group for each of `textures`, each naming it.
GmtModel OneGroupForEachTexture(std::initializer_list<const char*> textures)
{
    GmtModel m;
    for (const char* texture : textures) {
        m.groups.push_back(test::StripGroup(3, "g"));
        m.groups.back().textures = {texture};
    }
    return m;
}

// A texture name's folder part is dropped: only the searched folders are
// searched, and the picture goes beside the object under the clip's name,
// which names no other folder.
TEST(CliTextures, NamesStayInsideTheSearchedFolders)
{
    TempDir dir;
    fs::create_directory(dir / "model");
    const GmtModel m = OneGroupForEachTexture({"../outside.dds", "sub\\inside.dds", "broken.dds"});
    WriteFile(dir / "model/car.gmt", BuildGmt(m));
    TexturedCar::MakePicture(
        dir.Path(), "-size 4x4 xc:red -define dds:compression=dxt1 -define dds:mipmaps=0 outside.dds");
    TexturedCar::MakePicture(
        dir / "model", "-size 4x4 xc:red -define dds:compression=dxt1 -define dds:mipmaps=0 inside.dds");
    ByteVector broken = ReadFile(dir / "model/inside.dds");
    broken.resize(broken.size() - 1);
    WriteFile(dir / "model/broken.dds", broken);

    const CliRun gltf = Cli(dir / "model", {"--textures", "--format", "gltf", "car.gmt"});
    EXPECT_EQ(gltf.status, 0);
    const std::string hint = "morvane-cli: hint: 1 picture was not found beside the model; --texture-dir DIR "
                             "also looks in DIR and every folder below it.\n";
    EXPECT_EQ(
        gltf.err,
        "morvane-cli: warning: car.gmt: ../outside.dds: not found; its surface keeps its colour\n"
        "morvane-cli: warning: car.gmt: broken.dds: damaged or cut short; its surface keeps its colour\n" +
            hint);
    // A texture folder that is not there is a usage error: a misspelt one
    // would otherwise find nothing without a word.
    EXPECT_EQ(Cli(dir / "model", {"--texture-dir", "nowhere", "car.gmt"}).status, 2);
    const CliRun lwo = Cli(dir / "model", {"--textures", "car.gmt"});
    EXPECT_EQ(lwo.status, 0);
    EXPECT_EQ(lwo.err, "morvane-cli: warning: car.gmt: ../outside.dds: not found\n"
                       "morvane-cli: warning: car.gmt: broken.dds: damaged or cut short\n" +
                           hint);
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"model", "outside.dds"}));
    EXPECT_EQ(dir.Names("model"), (std::vector<std::string>{"broken.dds", "car.glb", "car.gmt", "car.lwo",
                                                            "inside.dds", "sub_inside.TGA"}));
}

// A whole unpacked game is one --texture-dir: its pictures are found at any
// depth below it. What is still missing is a warning per picture and
// model, then one hint for the batch, before its summary; none when every
// picture was found.
TEST(CliTextures, ATextureFolderIsSearchedToTheBottom)
{
    TempDir dir;
    const GmtModel m = OneGroupForEachTexture({"skin.dds", "tyre.dds"});
    fs::create_directories(dir / "cars");
    WriteFile(dir / "cars/a.gmt", BuildGmt(m));
    WriteFile(dir / "cars/b.gmt", BuildGmt(m));
    fs::create_directories(dir / "Game Data/Textures/Cars");
    WriteFile(dir / "Game Data/Textures/Cars/SKIN.DDS", test::OneBitAlphaDxt1());
    const std::vector<std::string> args = {"-q",        "-j",         "1",         "--texture-dir",
                                           "Game Data", "cars/a.gmt", "cars/b.gmt"};

    const CliRun missing = Cli(dir.Path(), args);
    EXPECT_EQ(missing.status, 0);
    EXPECT_EQ(missing.err,
              "morvane-cli: warning: cars/a.gmt: tyre.dds: not found\n"
              "morvane-cli: warning: cars/b.gmt: tyre.dds: not found\n"
              "morvane-cli: hint: 2 pictures were not found beside their models, nor in Game Data or "
              "any folder below it; --texture-dir DIR also looks in DIR and every folder below it.\n"
              "morvane-cli: 2 converted, 0 failed; 1 picture delivered, 2 not found\n");
    EXPECT_EQ(dir.Names("cars"), (std::vector<std::string>{"a.gmt", "a.lwo", "b.gmt", "b.lwo", "skin.TGA"}));

    fs::create_directories(dir / "Game Data/Textures/Wheels/Tyres");
    WriteFile(dir / "Game Data/Textures/Wheels/Tyres/tyre.dds", test::OneBitAlphaDxt1());
    fs::remove(dir / "cars/skin.TGA");
    const CliRun found = Cli(dir.Path(), args);
    EXPECT_EQ(found.status, 0);
    EXPECT_EQ(found.err, "morvane-cli: 2 converted, 0 failed; 2 pictures delivered, 0 not found\n");
}

// Hostile pictures cost a few bytes of reading: a file of gigabytes that
// is no picture is refused from its first block, a megabyte of PNG that
// claims 16384 x 16384 pixels from its header.
TEST(CliTextures, HostilePicturesAreRefusedFromTheirHeader)
{
    TempDir dir;
    const GmtModel m = OneGroupForEachTexture({"huge.dds", "claims.png"});
    WriteFile(dir / "car.gmt", BuildGmt(m));
    WriteFile(dir / "huge.dds", ByteVector{});
    fs::resize_file(dir / "huge.dds", std::uintmax_t{6} << 30); // sparse: no room on the disk
    TexturedCar::MakePicture(dir.Path(), "-size 4x4 xc:red claims.png");
    ByteVector claims = ReadFile(dir / "claims.png");
    claims[16 + 2] = 0x40; // the header's width and height, big-endian: 16384
    claims[20 + 2] = 0x40;
    claims.resize(1 << 20);
    WriteFile(dir / "claims.png", claims);
    const CliRun run = Cli(dir.Path(), {"--textures", "--format", "gltf", "car.gmt"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err,
              "morvane-cli: warning: car.gmt: huge.dds: not a DDS, TGA, BMP or PNG image; its surface "
              "keeps its colour\n"
              "morvane-cli: warning: car.gmt: claims.png: more than 8192 pixels a side; its surface keeps "
              "its colour\n");
}

// Models of a batch that share pictures, in two folders: each picture is
// decoded once and every file is the same on any number of workers.
TEST(CliTextures, ParallelWorkersWriteTheSameFiles)
{
    for (const char* format : {"lwo", "obj", "gltf"}) {
        TempDir dir;
        for (const char* run : {"one", "two"}) {
            for (const char* folder : {"a", "b"}) {
                const std::string models = dir / run + "/" + folder;
                const TexturedCar car(models);
                fs::copy_file(models + "/car.gmt", models + "/car2.gmt");
            }
        }
        const std::vector<std::string> args = {"--seed", "9", "--texture-dir", "a/tex", "--format", format,
                                               "a",      "b"};
        std::vector<std::string> one = args;
        one.insert(one.begin(), {"-j", "1"});
        std::vector<std::string> two = args;
        two.insert(two.begin(), {"-j", "2"});
        const CliRun first = Cli(dir / "one", one);
        const CliRun second = Cli(dir / "two", two);
        EXPECT_EQ(first.status, 0);
        EXPECT_EQ(second.out, first.out);
        EXPECT_EQ(second.err, first.err);
        for (const char* folder : {"a", "b"}) {
            const std::vector<std::string> names = dir.Names(std::string("one/") + folder);
            EXPECT_EQ(dir.Names(std::string("two/") + folder), names) << format;
            for (const std::string& name : names) {
                if (name != "tex") {
                    EXPECT_TRUE(SameBytes(ReadFile(dir / "two/" + folder + "/" + name),
                                          ReadFile(dir / "one/" + folder + "/" + name)))
                        << format << " " << folder << "/" << name;
                }
            }
        }
    }
}

// Two cars, each in its own folder with its own wheel.dds under one group
// that names it. carA's picture is the larger, so that a second worker
// would otherwise finish carB's first.
void MakeTwoCarsWithOwnWheels(const TempDir& dir)
{
    GmtModel m;
    m.groups.push_back(test::StripGroup(3, "wheel"));
    m.groups.back().textures = {"wheel.dds"};
    for (const char* car : {"carA/a.gmt", "carB/b.gmt"}) {
        fs::create_directories(fs::path(dir / car).parent_path());
        WriteFile(dir / car, BuildGmt(m));
    }
    TexturedCar::MakePicture(dir / "carA", "-size 512x512 gradient:red-navy wheel.tga");
    TexturedCar::MakePicture(dir / "carB", "-size 4x4 xc:lime wheel.tga");
}

// The workers and the cars' batch order of a run.
struct CarOrder {
    const char* jobs;
    const char* first;
    const char* second;
};

const CarOrder kCarOrders[] = {
    {"1", "carA/a.gmt", "carB/b.gmt"}, {"2", "carA/a.gmt", "carB/b.gmt"}, {"2", "carB/b.gmt", "carA/a.gmt"}};

// Two cars sent to one folder, each with its own wheel.dds: LWO2's clips
// keep the model's names, so both want out/wheel.TGA. The first car in
// batch order puts its picture there whatever -j says, and the other is
// told.
TEST(CliTextures, TwoCarsInOneFolderTheFirstInBatchOrderDeliversTheSharedName)
{
    TempDir dir;
    MakeTwoCarsWithOwnWheels(dir);
    for (const CarOrder& row : kCarOrders) {
        fs::remove_all(dir / "out");
        const CliRun run =
            Cli(dir.Path(), {"-j", row.jobs, "--textures", "-o", "out", row.first, row.second});
        const std::string label = std::string("-j ") + row.jobs + " " + row.first + " first";
        EXPECT_EQ(run.status, 0) << label;
        EXPECT_EQ(TexturedCar::PixelsOf(dir / "out/wheel.TGA"),
                  TexturedCar::PixelsOf(fs::path(dir / row.first).replace_filename("wheel.tga").string()))
            << label;
        EXPECT_NE(run.err.find(std::string("morvane-cli: warning: ") + row.second +
                               ": wheel.dds: not delivered: " + Native("out/wheel.TGA") +
                               " is another model's picture of this batch\n"),
                  std::string::npos)
            << label << "\n"
            << run.err;
        EXPECT_EQ(dir.Names("out"), (std::vector<std::string>{"a.lwo", "b.lwo", "wheel.TGA"})) << label;
    }
}

// The same two cars in OBJ, whose image names are ours: each car shows its
// own wheel, the first in batch order under wheel.png, the other under
// wheel_2.png, which its library names. The same command again finds both
// files there and names them as they are, making no third.
TEST(CliTextures, TwoObjCarsInOneFolderEachDeliverTheirOwnPicture)
{
    TempDir dir;
    MakeTwoCarsWithOwnWheels(dir);
    for (const CarOrder& row : kCarOrders) {
        fs::remove_all(dir / "out");
        const std::string label = std::string("-j ") + row.jobs + " " + row.first + " first";
        for (int round = 0; round < 2; ++round) {
            const CliRun run = Cli(dir.Path(), {"-j", row.jobs, "--textures", "--format", "obj", "-o", "out",
                                                "--seed", "1", row.first, row.second});
            EXPECT_EQ(run.status, 0) << label;
            EXPECT_EQ(run.err.find("warning"), std::string::npos) << label << "\n" << run.err;
        }
        const auto pictureOf = [&](const char* model) {
            return TexturedCar::PixelsOf(fs::path(dir / model).replace_filename("wheel.tga").string());
        };
        EXPECT_EQ(TexturedCar::PixelsOf(dir / "out/wheel.png"), pictureOf(row.first)) << label;
        EXPECT_EQ(TexturedCar::PixelsOf(dir / "out/wheel_2.png"), pictureOf(row.second)) << label;
        const std::string second = fs::path(row.second).stem().string();
        EXPECT_NE(Slurp(dir / ("out/" + second + ".mtl")).find("map_Kd wheel_2.png\n"), std::string::npos)
            << label;
        EXPECT_EQ(dir.Names("out"),
                  (std::vector<std::string>{"a.mtl", "a.obj", "b.mtl", "b.obj", "wheel.png", "wheel_2.png"}))
            << label;
    }
}

// An object that fails once its model is read (its place is a folder)
// leaves none of its pictures beside it.
TEST(CliTextures, AFailedObjectLeavesNoPictures)
{
    for (const char* format : {"lwo", "obj"}) {
        TempDir dir;
        const TexturedCar car(dir.Path());
        fs::create_directories(dir / (format == std::string("lwo") ? "car.lwo" : "car.obj"));
        const CliRun run =
            Cli(dir.Path(), {"--textures", "--texture-dir", "tex", "--format", format, "car.gmt"});
        EXPECT_NE(run.status, 0) << format;
        for (const std::string& name : dir.Names(""))
            EXPECT_FALSE(name.ends_with(".TGA") || name.ends_with(".png")) << format << " left " << name;
    }
}

// The program under test writes the same pictures as the reference build.
TEST(CliTextures, SamePicturesAsTheReferenceBuild)
{
    const char* reference = std::getenv("MORVANE_CLI_REFERENCE");
    if (reference == nullptr)
        GTEST_SKIP() << "no reference build to compare with (MORVANE_CLI_REFERENCE)";
    for (const char* format : {"lwo", "obj", "gltf"}) {
        TempDir dir;
        const TexturedCar mine(dir / "mine");
        const TexturedCar theirs(dir / "theirs");
        const std::vector<std::string> args = {"--seed",   "3",    "--texture-dir", "tex",
                                               "--format", format, "car.gmt"};
        const CliRun mineRun = Cli(dir / "mine", args);
        const CliRun theirsRun = RunProgram(reference, dir / "theirs", args);
        EXPECT_EQ(mineRun.status, 0);
        EXPECT_EQ(mineRun.err, theirsRun.err) << format;
        const std::vector<std::string> names = dir.Names("theirs");
        EXPECT_EQ(dir.Names("mine"), names) << format;
        for (const std::string& name : names) {
            if (name != "tex") {
                EXPECT_TRUE(SameBytes(ReadFile(dir / "mine/" + name), ReadFile(dir / "theirs/" + name)))
                    << format << " " << name;
            }
        }
    }
}

} // namespace
} // namespace morvane
