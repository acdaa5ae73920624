// morvane-cli: converts GTR models to LightWave, OBJ or glTF objects from a terminal.

#include "cli/Batch.h"
#include "conversion/BatchPaths.h"
#include "conversion/TextureDelivery.h"
#include "core/Failures.h"
#include "system/Console.h"
#include "system/Interrupts.h"
#include "system/Temporaries.h"
#include "system/Utf8Paths.h"
#include "system/Wildcards.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <new>
#include <optional>
#include <system_error>
#include <thread>

namespace {

constexpr const char* kProgram = "morvane-cli";
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr std::size_t kMaxJobs = 256;

void PrintFailure(const std::string& path, const std::string& message)
{
    std::cerr << kProgram << ": " << path << ": " << morvane::Sentence(message) << '\n';
}

// The report lines, each written out at once. A closed standard output ends
// the run as a closed pipe would; any other failed write is told once on
// standard error and makes the run fail.
class ReportOutput {
public:
    void Line(const std::string& line)
    {
        if (failed_)
            return;
        if (std::fwrite(line.data(), 1, line.size(), stdout) == line.size() &&
            std::fputc('\n', stdout) != EOF && std::fflush(stdout) == 0)
            return;
        const int error = errno;
        if (error == EPIPE)
            morvane::RemoveTemporariesAndExit(morvane::kExitClosedOutput);
        failed_ = true;
        std::cerr << kProgram << ": write error: " << std::strerror(error) << '\n';
    }

    bool Failed() const { return failed_; }

private:
    bool failed_ = false;
};

// A counter on standard error, redrawn after a carriage return and wiped
// with spaces, which every terminal and console understands.
class Progress {
public:
    Progress(std::size_t total, bool quiet, const morvane::ConsoleSession& console)
        : total_(total), enabled_(!quiet && total > 1 && console.ErrorIsTerminal())
    {
    }
    ~Progress() { Clear(); }

    void Show(std::size_t done)
    {
        if (!enabled_)
            return;
        shown_ = std::fprintf(stderr, "\r[%zu/%zu]", done, total_) - 1;
        std::fflush(stderr);
    }

    void Clear()
    {
        if (shown_ > 0)
            std::fprintf(stderr, "\r%*s\r", shown_, "");
        shown_ = 0;
    }

private:
    std::size_t total_;
    bool enabled_;
    int shown_ = 0; // the width of the counter on the screen
};

// A usage error: the message, the short usage and the way to more.
int UsageError(const std::string& message)
{
    std::cerr << kProgram << ": " << message << "\nUsage: " << kProgram
              << " [-k] [-q] [-j N] [--seed N] [--format lwo|obj|gltf] [-o PATH] [--textures]"
                 " [--texture-dir DIR]... PATH...\nTry '"
              << kProgram << " --help' for more.\n";
    return kExitUsage;
}

// The formats by name, as --format and the extension of -o give them.
const std::map<std::string, morvane::Format> kFormatNames = {
    {"lwo", morvane::Format::Lwo}, {"obj", morvane::Format::Obj}, {"gltf", morvane::Format::Gltf},
    {"glb", morvane::Format::Gltf}};

// The format that the name of an object file says, by its extension in any
// letter case.
std::optional<morvane::Format> FormatOfName(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || path.find_first_of("/\\", dot) != std::string::npos)
        return std::nullopt;
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto format = kFormatNames.find(extension);
    if (format == kFormatNames.end() || extension == "gltf") // a .gltf file is JSON, not ours
        return std::nullopt;
    return format->second;
}

// Checks the streams and -o against the models named, and settles the
// format; a message when they do not go together.
std::optional<std::string> CheckOutput(const std::vector<std::string>& paths, const std::string& output,
                                       morvane::Placement placement, bool formatGiven, morvane::Format& format)
{
    const std::string stream(morvane::kStandardStream);
    for (const std::string& path : paths) {
        if (path == stream && paths.size() > 1)
            return "- (standard input) is a model of its own: give it alone";
        if (output.empty() && morvane::IsStream(path)) {
            return path == stream ? "a model from standard input needs -o to say where its object goes"
                                  : path + ": not a regular file: read it as a stream with -o, which says where "
                                           "its object goes";
        }
    }
    switch (placement) {
    case morvane::Placement::Beside:
        break;
    case morvane::Placement::StandardOutput:
        if (format == morvane::Format::Obj)
            return "-o - writes one file, and OBJ is two (the object and its library): use lwo or gltf";
        if (!morvane::NamesOneModel(paths))
            return "-o - writes the object of one model";
        break;
    case morvane::Placement::Folder: {
        std::error_code error;
        const std::filesystem::path folder = morvane::PathFromUtf8(output);
        if (std::filesystem::exists(folder, error) && !std::filesystem::is_directory(folder, error))
            return "-o " + output + ": not a folder, and several models need one";
        break;
    }
    case morvane::Placement::File: {
        const std::optional<morvane::Format> named = FormatOfName(output);
        if (!formatGiven && !named)
            return "-o " + output + ": the name says no format: end it in .lwo, .obj or .glb, give --format, or "
                                    "end it in / for a folder";
        if (formatGiven && named && *named != format)
            return "-o " + output + " and --format disagree on the format";
        if (named)
            format = *named;
        break;
    }
    }
    return std::nullopt;
}

int Run(int argc, char** argv, const morvane::ConsoleSession& console)
{
    CLI::App app("Converts GTR models (.gmt) into LightWave objects (LWO2), OBJ or glTF.", kProgram);
    std::vector<std::string> named;
    morvane::cli::BatchOptions options;
    std::optional<std::string> seedText;
    std::string output;
    bool quiet = false;
    // As in GNU tools, an option given twice takes its last value.
    constexpr auto kLastWins = CLI::MultiOptionPolicy::TakeLast;
    app.add_option("PATH", named, "A .gmt file, a folder whose .gmt files are all converted, or - for standard input")
        ->required();
    app.add_option("-o,--output", output,
                   "Where the object goes: a file for one model (its extension chooses the format), a folder "
                   "for several, or - for standard output")
        ->multi_option_policy(kLastWins);
    app.add_flag("-k,--keep-going", options.keepGoing, "Go on with the other files after a failure");
    app.add_option("--seed", seedText, "Seed of the surface colours, for reproducible output: 0 to 2^64 - 1")
        ->multi_option_policy(kLastWins)
        ->check(CLI::Validator(
            [](const std::string& text) {
                return morvane::ParseSeed(text) ? std::string() : "a seed is a decimal number from 0 to 2^64 - 1";
            },
            "SEED"));
    // Every output is the same whatever the number of workers, so by default
    // every core converts.
    options.jobs = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kMaxJobs);
    app.add_option("-j,--jobs", options.jobs, "Convert up to N files at once (default: one per core)")
        ->multi_option_policy(kLastWins)
        ->check(CLI::Range(std::size_t{1}, kMaxJobs));
    std::string format = "lwo";
    app.add_option("--format", format,
                   "Output format: lwo (default), obj (with its .mtl) or gltf (.glb), in any letter case; glb is gltf")
        ->multi_option_policy(kLastWins)
        ->check(CLI::IsMember(kFormatNames, CLI::ignore_case));
    app.add_flag("-q,--quiet", quiet, "Print nothing for the files that convert");
    bool textures = false;
    std::vector<std::string> textureFolders;
    app.add_flag(
        "--textures", textures,
        "Deliver each model's pictures with it: TGA files for lwo, PNG files for obj, embedded for gltf");
    app.add_option("--texture-dir", textureFolders,
                   "Also look for pictures in DIR, after the model's folder (repeatable; implies --textures)")
        ->type_name("DIR")
        ->allow_extra_args(false);
    // "/models/car.gmt" is a path on every system, never a Windows-style option.
    app.allow_windows_style_options(false);
    app.set_version_flag("--version", std::string(kProgram) + " " + MORVANE_VERSION);
    app.footer(
        "Without -o, each FILE.gmt is written beside it to FILE.lwo (FILE.obj and FILE.mtl, or FILE.glb):\n"
        "the path with its last four characters replaced. With -o and a folder or several models, the\n"
        "objects go into the folder -o names, each folder named keeping its name and its tree.\n"
        "Exit status: 0 all converted, 1 a file failed, 2 usage error, 128 + N ended by signal N\n"
        "(141 when standard output was closed).");

    try {
        std::vector<std::string> arguments = console.Arguments(argc, argv);
        std::reverse(arguments.begin(), arguments.end()); // the order CLI11 takes them in
        app.parse(std::move(arguments));
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        return UsageError(e.what());
    }
    std::vector<std::string> paths;
    std::vector<std::string> unmatched;
    for (morvane::CommandLinePath& expanded : morvane::ExpandWildcards(named)) {
        if (expanded.unmatched)
            unmatched.push_back(expanded.path);
        paths.push_back(std::move(expanded.path));
    }
    options.seed = seedText ? *morvane::ParseSeed(*seedText) : morvane::ClockSeed();
    std::transform(format.begin(), format.end(), format.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    options.format = kFormatNames.at(format);
    const morvane::Placement placement = morvane::ChoosePlacement(paths, output);
    if (const auto problem = CheckOutput(paths, output, placement, app.count("--format") > 0, options.format))
        return UsageError(*problem);
    // A misspelt folder would otherwise find nothing without a word. Checked
    // here rather than by CLI11, whose check passes any name on Windows.
    for (const std::string& folder : textureFolders) {
        std::error_code error;
        if (!std::filesystem::is_directory(morvane::PathFromUtf8(folder), error))
            return UsageError("--texture-dir: " + folder + ": not a folder");
    }
    std::optional<morvane::TextureStore> pictures;
    if (textures || !textureFolders.empty()) {
        pictures.emplace(std::move(textureFolders), morvane::PictureKindOf(options.format));
        options.textures = &*pictures;
    }

    std::vector<morvane::BatchItem> batch = morvane::ExpandPaths(paths);
    // A pattern that matched nothing names no file, at its place.
    for (morvane::BatchItem& item : batch) {
        if (std::find(unmatched.begin(), unmatched.end(), item.path) != unmatched.end())
            item.failure = morvane::InOutMessage(morvane::InOutFailure::kFileNotFound);
    }
    morvane::PlaceObjects(batch, placement, output, options.format);
    morvane::FindSharedOutputs(batch, options.format);
    for (const morvane::BatchItem& item : batch) {
        if (item.sharesOutputWith != morvane::kNoPosition)
            std::cerr << kProgram << ": warning: " << batch[item.sharesOutputWith].path << " and "
                      << item.path << " both write " << morvane::ObjectPath(item, options.format)
                      << "; the later one replaces the earlier.\n";
    }

    // The object itself is on standard output: no report line goes there.
    quiet = quiet || placement == morvane::Placement::StandardOutput;
    ReportOutput out;
    Progress progress(batch.size(), quiet, console);
    progress.Show(0);
    const std::size_t failures = morvane::cli::RunBatch(
        batch, options, [&](std::size_t position, const morvane::cli::FileOutcome& outcome) {
            progress.Clear();
            if (outcome.result) {
                for (const std::string& warning : outcome.result->warnings)
                    std::cerr << kProgram << ": warning: " << outcome.input << ": " << warning << '\n';
                if (!quiet) {
                    const auto& r = *outcome.result;
                    out.Line(outcome.input + " -> " + r.output + " (" + std::to_string(r.points) +
                             " points, " + std::to_string(r.triangles) + " triangles, " +
                             std::to_string(r.surfaces) + " surfaces)");
                }
            } else {
                PrintFailure(outcome.input, outcome.failure);
            }
            progress.Show(position + 1);
        });
    return failures == 0 && !out.Failed() ? 0 : kExitFailed;
}

} // namespace

int main(int argc, char** argv)
{
    morvane::InstallInterruptHandlers();
    try {
        const morvane::ConsoleSession console;
        return Run(argc, argv, console);
    } catch (const std::bad_alloc&) {
        std::cerr << kProgram << ": " << morvane::Sentence(std::string(morvane::kOutOfMemory)) << '\n';
        return kExitFailed;
    }
}
