// morvane-cli: converts GTR models to LightWave, OBJ or glTF objects from a terminal.

#include "cli/PictureHint.h"
#include "cli/Report.h"
#include "cli/Summary.h"
#include "conversion/BatchPlan.h"
#include "conversion/BatchRunner.h"
#include "core/AsciiCase.h"
#include "core/Failures.h"
#include "system/Console.h"
#include "system/Interrupts.h"
#include "system/Utf8Paths.h"
#include "system/Wildcards.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <new>
#include <optional>
#include <system_error>
#include <thread>

namespace {

constexpr const char* kProgram = "morvane-cli";
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr std::size_t kMaxJobs = 256;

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

// The formats' names that --format takes.
std::vector<std::string> FormatNames()
{
    std::vector<std::string> names;
    for (const morvane::FormatTraits& traits : morvane::Formats()) {
        names.emplace_back(traits.name);
        if (!traits.alias.empty())
            names.emplace_back(traits.alias);
    }
    return names;
}

// The formats as usage shows them, without their other names: "lwo|obj|gltf".
std::string FormatChoices()
{
    std::string choices;
    for (const morvane::FormatTraits& traits : morvane::Formats())
        choices.append(choices.empty() ? "" : "|").append(traits.name);
    return choices;
}

// A usage error: the message, the short usage and the way to more.
int UsageError(const std::string& message)
{
    std::cerr << kProgram << ": " << message << "\nUsage: " << kProgram
              << " [-k] [-q] [-j N] [--seed N] [--format " << FormatChoices()
              << "] [-o PATH] [--report text|json] [--textures] [--texture-dir DIR]... PATH...\nTry '"
              << kProgram << " --help' for more.\n";
    return kExitUsage;
}

// What a run converts and how, once its command line is read and checked.
struct Request {
    morvane::BatchOptions options;
    morvane::BatchPlan plan;
    bool quiet = false;
    morvane::cli::ReportForm report = morvane::cli::ReportForm::Text;
};

// The command line as CLI11 reads it, before it is checked.
struct GivenOptions {
    std::vector<std::string> named;
    std::optional<std::string> output;
    std::optional<std::string> seedText;
    std::string format = "lwo";
    std::string report = "text";
    bool textures = false;
    std::vector<std::string> textureFolders;
};

// The options and their help. What needs no checking goes straight into
// `request`.
void DefineOptions(CLI::App& app, GivenOptions& given, Request& request)
{
    morvane::BatchOptions& options = request.options;
    // As in GNU tools, an option given twice takes its last value.
    constexpr auto kLastWins = CLI::MultiOptionPolicy::TakeLast;
    // Each option shows the word its help speaks of, not CLI11's types.
    app.add_option("PATH", given.named,
                   "A .gmt file, a folder whose .gmt files are all converted, or - for standard input")
        ->required()
        ->option_text("...");
    app.add_option("-o,--output", given.output,
                   "Where the object goes: a file for one model (its extension chooses the format), a folder "
                   "for several, or - for standard output")
        ->option_text("PATH")
        ->multi_option_policy(kLastWins);
    app.add_flag("-k,--keep-going", options.keepGoing, "Go on with the other files after a failure");
    app.add_option("--seed", given.seedText,
                   "Seed of the surface colours, for reproducible output: 0 to 2^64 - 1")
        ->option_text("N")
        ->multi_option_policy(kLastWins)
        ->check(CLI::Validator(
            [](const std::string& text) {
                return morvane::ParseSeed(text) ? std::string()
                                                : "a seed is a decimal number from 0 to 2^64 - 1";
            },
            "SEED"));
    // Every output is the same whatever the number of workers, so by default
    // every core converts.
    options.jobs = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kMaxJobs);
    app.add_option("-j,--jobs", options.jobs,
                   "Convert up to N files at once, 1 to " + std::to_string(kMaxJobs) +
                       " (default: one per core)")
        ->option_text("N")
        ->multi_option_policy(kLastWins)
        ->check(CLI::Range(std::size_t{1}, kMaxJobs));
    app.add_option("--format", given.format,
                   "Output format: lwo (default), obj (with its .mtl) or gltf (.glb), in any letter case; "
                   "glb is gltf")
        ->option_text(FormatChoices())
        ->multi_option_policy(kLastWins)
        ->check(CLI::IsMember(FormatNames(), CLI::ignore_case));
    app.add_flag("-q,--quiet", request.quiet,
                 "Print no text line for the files that convert, and no progress counter (warnings, failures "
                 "and the summary of several models still show)");
    app.add_option("--report", given.report,
                   "What standard output says of each model: text (default), or json, one JSON object per "
                   "line for every model attempted, converted or failed, whatever -q says")
        ->option_text("text|json")
        ->multi_option_policy(kLastWins)
        ->check(CLI::IsMember({"text", "json"}, CLI::ignore_case));
    app.add_flag(
        "--textures", given.textures,
        "Deliver each model's pictures with it: TGA files for lwo, PNG files for obj, embedded for gltf");
    app.add_option("--texture-dir", given.textureFolders,
                   "Also look for pictures in DIR and every folder below it, after the model's folder; give "
                   "it once for each folder, searched in the order given (implies --textures)")
        ->option_text("DIR")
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
}

// Settles what the options give together into `request`: the paths, the
// seed, the format, where the objects go and the pictures. Returns the exit
// status of a usage error.
std::optional<int> SettleOptions(GivenOptions& given, bool formatGiven, Request& request)
{
    morvane::BatchOptions& options = request.options;
    morvane::BatchRequest batch{.output = given.output};
    for (morvane::CommandLinePath& expanded : morvane::ExpandWildcards(given.named)) {
        if (expanded.unmatched)
            batch.unmatched.push_back(expanded.path);
        batch.paths.push_back(std::move(expanded.path));
    }
    if (formatGiven)
        batch.format = morvane::FormatNamed(given.format);
    options.seed = given.seedText ? *morvane::ParseSeed(*given.seedText) : morvane::ClockSeed();
    if (morvane::AsciiLowerCase(given.report) == "json")
        request.report = morvane::cli::ReportForm::Json;
    // A misspelt folder would otherwise find nothing without a word. Checked
    // here rather than by CLI11, whose check passes any name on Windows.
    for (const std::string& folder : given.textureFolders) {
        std::error_code error;
        if (!std::filesystem::is_directory(morvane::PathFromUtf8(folder), error))
            return UsageError("--texture-dir: " + folder + ": not a folder");
    }
    // Planned after the checks that need no plan, as it walks the folders named.
    request.plan = morvane::PlanBatch(batch);
    if (!request.plan.problem.empty())
        return UsageError(request.plan.problem);
    options.format = request.plan.format;
    options.pictures = given.textures || !given.textureFolders.empty();
    options.pictureFolders = std::move(given.textureFolders);
    // The object itself is on standard output: no report line goes there.
    if (request.plan.placement == morvane::Placement::StandardOutput) {
        if (request.report == morvane::cli::ReportForm::Json)
            return UsageError("--report json and -o - would both write to standard output");
        request.quiet = true;
    }
    return std::nullopt;
}

// Reads the command line into `request`. Returns the exit status when the
// run ends here: help, the version or a usage error.
std::optional<int> ReadOptions(int argc, char** argv, const morvane::ConsoleSession& console,
                               Request& request)
{
    CLI::App app("Converts GTR models (.gmt) into LightWave objects (LWO2), OBJ or glTF.", kProgram);
    GivenOptions given;
    DefineOptions(app, given, request);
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
    return SettleOptions(given, app.count("--format") > 0, request);
}

// Warns, before anything is written, of each object that two models write.
void WarnOfSharedOutputs(const std::vector<morvane::BatchItem>& batch, morvane::Format format)
{
    for (const morvane::BatchItem& item : batch) {
        if (item.sharesOutputWith != morvane::kNoPosition)
            std::cerr << kProgram << ": warning: " << batch[item.sharesOutputWith].path << " and "
                      << item.path << " both write " << morvane::ObjectPath(item, format)
                      << "; the later one replaces the earlier.\n";
    }
}

// Converts the batch, with a report line for each object made (unless
// quiet), its warnings and each failure, its hints, and, for more than one
// model, a summary in place of the progress counter; returns the exit
// status.
int ConvertAndReport(const std::vector<morvane::BatchItem>& batch, const Request& request,
                     const morvane::ConsoleSession& console)
{
    morvane::cli::ReportOutput out;
    morvane::cli::BatchSummary summary(request.options.pictures);
    bool refused = false; // an object denied its place beside its model
    Progress progress(batch.size(), request.quiet, console);
    progress.Show(0);
    const std::size_t failures = morvane::RunBatch(
        batch, request.options, [&](std::size_t position, const morvane::FileOutcome& outcome) {
            progress.Clear();
            if (outcome.result) {
                for (const std::string& warning : outcome.result->warnings)
                    std::cerr << kProgram << ": warning: " << outcome.input << ": " << warning << '\n';
            } else {
                std::cerr << kProgram << ": " << morvane::cli::FailureLine(outcome) << '\n';
                refused = refused ||
                          (!outcome.object.empty() && outcome.code == morvane::InOutFailure::kAccessDenied);
            }
            if (request.report == morvane::cli::ReportForm::Json)
                out.Line(morvane::cli::JsonLine(outcome));
            else if (outcome.result && !request.quiet)
                out.Line(morvane::cli::TextLine(outcome));
            summary.Add(outcome);
            progress.Show(position + 1);
        });
    progress.Clear();
    // Said once, however many objects were refused: a read-only game folder
    // is the usual reason.
    if (refused && request.plan.placement == morvane::Placement::Beside)
        std::cerr << kProgram << ": hint: -o FOLDER writes the objects elsewhere than beside their models.\n";
    if (summary.NotFound() > 0)
        std::cerr << kProgram << ": "
                  << morvane::cli::PictureHint(summary.NotFound(), batch.size(),
                                               request.options.pictureFolders)
                  << '\n';
    if (batch.size() > 1)
        std::cerr << kProgram << ": " << summary.Line(batch.size()) << '\n';
    return failures == 0 && !out.Failed() ? 0 : kExitFailed;
}

int Run(int argc, char** argv, const morvane::ConsoleSession& console)
{
    Request request;
    if (const std::optional<int> status = ReadOptions(argc, argv, console, request))
        return *status;
    WarnOfSharedOutputs(request.plan.items, request.plan.format);
    return ConvertAndReport(request.plan.items, request, console);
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
