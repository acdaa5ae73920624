/*
 * Converts a list of files and reports them in list order, on the calling thread alone or with
 * several workers. Both ways go through ConvertOne, which seeds the random generator from the
 * file's position, so it does not matter which thread takes a file or when. With workers, one
 * mutex guards the next position, the stop flag and the outcome slots; slots fill in whatever
 * order conversions finish, while the calling thread waits for each in turn.
 */
#include "cli/Batch.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace morvane::cli {

namespace {

// Turns a Failure or a lack of memory into the outcome's message, so that neither leaves a
// worker's thread function, which would end the program.
FileOutcome ConvertOne(const std::string& path, std::size_t position, std::uint64_t seed, MeshTables& tables)
{
    FileOutcome outcome{path, std::nullopt, {}};
    RandomGenerator random(RandomGenerator::DeriveSeed(seed, position));
    try {
        outcome.result = ConvertFile(path, tables, random);
    } catch (const Failure& failure) {
        outcome.failure = failure.what();
    } catch (const std::bad_alloc&) {
        outcome.failure = "Out of memory";
    }
    return outcome;
}

// Workers take positions in order and post outcomes into their slots; the
// calling thread reports the slots in order as they fill.
class ParallelBatch {
public:
    ParallelBatch(const std::vector<std::string>& files, const BatchOptions& options)
        : files_(files), options_(options), outcomes_(files.size())
    {
    }

    std::size_t Run(const std::function<void(std::size_t, const FileOutcome&)>& report)
    {
        const std::size_t workers = std::min(options_.jobs, files_.size());
        // A jthread joins when destroyed, so Run does not return while a worker still uses the
        // members.
        std::vector<std::jthread> threads;
        for (std::size_t w = 0; w < workers; ++w)
            threads.emplace_back([this] { Work(); });

        std::size_t failures = 0;
        for (std::size_t position = 0; position < files_.size(); ++position) {
            std::unique_lock lock(mutex_);
            // The second condition ends the wait for a slot that will stay empty. A position
            // already taken is still waited for: if 2 fails while 3 is under way, 3 is reported
            // too.
            filled_.wait(lock, [&] { return outcomes_[position].has_value() || Exhausted(position); });
            if (!outcomes_[position])
                break;
            const FileOutcome outcome = std::move(*outcomes_[position]);
            // Released so that workers can post and take positions while report runs.
            lock.unlock();
            if (!outcome.result)
                ++failures;
            report(position, outcome);
        }
        return failures;
    }

private:
    // True when no worker took `position` and none will.
    bool Exhausted(std::size_t position) const { return stopped_ && position >= next_; }

    void Work()
    {
        // One set for each worker, reused from file to file, as conversions run outside the lock.
        MeshTables tables;
        std::unique_lock lock(mutex_);
        while (!stopped_ && next_ < files_.size()) {
            const std::size_t position = next_++;
            lock.unlock();
            FileOutcome outcome = ConvertOne(files_[position], position, options_.seed, tables);
            lock.lock();
            // Set under the lock that also guards the taking of positions, so none is taken
            // afterwards.
            if (!outcome.result && !options_.keepGoing)
                stopped_ = true;
            outcomes_[position] = std::move(outcome);
            filled_.notify_all();
        }
        stopped_ = true;
        filled_.notify_all();
    }

    const std::vector<std::string>& files_;
    const BatchOptions& options_;
    std::vector<std::optional<FileOutcome>> outcomes_;
    std::mutex mutex_;
    std::condition_variable filled_;
    std::size_t next_ = 0;
    bool stopped_ = false;
};

} // namespace

std::size_t RunBatch(const std::vector<std::string>& files, const BatchOptions& options,
                     const std::function<void(std::size_t, const FileOutcome&)>& report)
{
    if (options.jobs <= 1) {
        // One worker needs no threads: the tables live on this one.
        auto tables = std::make_unique<MeshTables>();
        std::size_t failures = 0;
        for (std::size_t position = 0; position < files.size(); ++position) {
            const FileOutcome outcome = ConvertOne(files[position], position, options.seed, *tables);
            // Comes before the check for failure, so the file that ends the batch is reported too.
            report(position, outcome);
            if (!outcome.result) {
                ++failures;
                if (!options.keepGoing)
                    break;
            }
        }
        return failures;
    }
    return ParallelBatch(files, options).Run(report);
}

} // namespace morvane::cli
