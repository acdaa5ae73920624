// morvane-cli: converts GTR models to LightWave objects from a terminal.

#include "cli/Batch.h"
#include "cli/BatchPaths.h"
#include "system/Console.h"
#include "system/FileChannels.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace {

constexpr const char* kProgram = "morvane-cli";
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

void PrintFailure(const std::string& path, const std::string& message)
{
    std::cerr << kProgram << ": " << path << ": " << morvane::Sentence(message) << '\n';
}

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

} // namespace

int main(int argc, char** argv)
{
    const morvane::ConsoleSession console;
    CLI::App app("Converts GTR models (.gmt) into LightWave objects (.lwo) beside them.", kProgram);
    std::vector<std::string> paths;
    morvane::cli::BatchOptions options;
    std::optional<std::uint64_t> seed;
    bool quiet = false;
    app.add_option("PATH", paths, "A .gmt file, or a folder whose .gmt files are all converted")->required();
    app.add_flag("-k,--keep-going", options.keepGoing, "Go on with the other files after a failure");
    app.add_option("--seed", seed, "Seed of the surface colours, for reproducible output");
    app.add_option("-j,--jobs", options.jobs, "Convert up to N files at once")->check(CLI::Range(1, 256));
    app.add_flag("-q,--quiet", quiet, "Print nothing for the files that convert");
    // "/models/car.gmt" is a path on every system, never a Windows-style option.
    app.allow_windows_style_options(false);
    app.set_version_flag("--version", std::string(kProgram) + " " + MORVANE_VERSION);
    app.footer("Each FILE.gmt is written to FILE.lwo: the path with its last four characters replaced.\n"
               "Exit status: 0 all converted, 1 a file failed, 2 usage error.");

    try {
        std::vector<std::string> arguments = console.Arguments(argc, argv);
        std::reverse(arguments.begin(), arguments.end()); // the order CLI11 takes them in
        app.parse(std::move(arguments));
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << kProgram << ": " << e.what() << "\nUsage: " << kProgram
                  << " [-k] [-q] [-j N] [--seed N] PATH...\nTry '" << kProgram << " --help' for more.\n";
        return kExitUsage;
    }
    options.seed = seed ? *seed : morvane::ClockSeed();

    const morvane::cli::BatchPaths batch = morvane::cli::ExpandPaths(paths);
    for (const auto& [folder, error] : batch.unreadable)
        PrintFailure(folder, error);
    if (!batch.unreadable.empty() && !options.keepGoing)
        return kExitFailed;

    Progress progress(batch.files.size(), quiet, console);
    progress.Show(0);
    const std::size_t failures = morvane::cli::RunBatch(
        batch.files, options, [&](std::size_t position, const morvane::cli::FileOutcome& outcome) {
            progress.Clear();
            if (outcome.result) {
                if (!quiet) {
                    const auto& r = *outcome.result;
                    std::cout << outcome.input << " -> " << r.output << " (" << r.points << " points, "
                              << r.triangles << " triangles, " << r.surfaces << " surfaces)" << std::endl;
                }
            } else {
                PrintFailure(outcome.input, outcome.failure);
            }
            progress.Show(position + 1);
        });
    return failures == 0 && batch.unreadable.empty() ? 0 : kExitFailed;
}
