#include "conversion/BatchRunner.h"

#include "core/Failures.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace morvane {

namespace {

using Tables = std::unique_ptr<MeshTables>;

FileOutcome ConvertOne(const BatchItem& item, std::size_t position, const BatchOptions& options,
                       MeshTables& tables, PictureSession* pictures)
{
    FileOutcome outcome;
    bool writing = false;
    try {
        outcome.input = item.path;
        if (!item.failure.empty()) {
            outcome.failure = item.failure;
            return outcome;
        }
        RandomGenerator random(RandomGenerator::DeriveSeed(options.seed, position));
        outcome.result = ConvertFile(item.path, tables, random,
                                     {.onStage = [&](Stage stage) { writing = stage == Stage::Writing; },
                                      .format = options.format,
                                      .destination = item.destination,
                                      .position = position},
                                     pictures);
    } catch (const InOutFailure& failure) {
        outcome.failure = failure.what();
        outcome.code = failure.Code();
        if (writing)
            outcome.object = ObjectPath(item, options.format);
    } catch (const Failure& failure) {
        outcome.failure = failure.what();
    } catch (const std::bad_alloc&) {
        outcome.failure = kOutOfMemory;
    }
    // A model that failed before it could say which pictures it puts beside
    // its object puts none, and later models need not wait for it.
    if (pictures != nullptr)
        pictures->Declare(position);
    return outcome;
}

std::size_t RunSerial(const std::vector<BatchItem>& items, const BatchOptions& options, MeshTables& tables,
                      PictureSession* pictures,
                      const std::function<void(std::size_t, const FileOutcome&)>& report)
{
    std::size_t failures = 0;
    for (std::size_t position = 0; position < items.size(); ++position) {
        const FileOutcome outcome = ConvertOne(items[position], position, options, tables, pictures);
        report(position, outcome);
        if (!outcome.result) {
            ++failures;
            if (!options.keepGoing)
                break;
        }
    }
    return failures;
}

// Workers take positions in order and post outcomes into their slots; the
// calling thread reports the slots in order as they fill.
class ParallelBatch {
public:
    ParallelBatch(const std::vector<BatchItem>& items, const BatchOptions& options, PictureSession* pictures)
        : items_(items), options_(options), pictures_(pictures), outcomes_(items.size()),
          ended_(items.size(), false)
    {
    }

    // Starts a worker on each set of tables and `pictureWorkers` more that
    // take only pictures, as far as threads can be had, and reports; false
    // when not even one worker with tables started.
    bool Run(std::vector<Tables>& tables, std::size_t pictureWorkers,
             const std::function<void(std::size_t, const FileOutcome&)>& report, std::size_t& failures)
    {
        // A picture queued wakes a worker waiting for work.
        if (pictures_ != nullptr) {
            pictures_->Store().OnTask([this] {
                const std::lock_guard lock(mutex_);
                changed_.notify_all();
            });
        }
        const Heard heard{pictures_};
        std::vector<std::jthread> threads;
        threads.reserve(tables.size() + pictureWorkers);
        for (Tables& own : tables) {
            try {
                threads.emplace_back([this, &own] { Work(own.get()); });
            } catch (const std::system_error&) {
                break;
            }
        }
        if (threads.empty())
            return false;
        for (std::size_t i = 0; i < pictureWorkers; ++i) {
            try {
                threads.emplace_back([this] { Work(nullptr); });
            } catch (const std::system_error&) {
                break;
            }
        }
        try {
            failures = Report(report);
        } catch (...) {
            Stop();
            throw;
        }
        return true;
    }

private:
    // Stops the store's calls into this batch once its workers have ended.
    struct Heard {
        PictureSession* pictures;
        ~Heard()
        {
            if (pictures != nullptr)
                pictures->Store().OnTask({});
        }
    };

    std::size_t Report(const std::function<void(std::size_t, const FileOutcome&)>& report)
    {
        std::size_t failures = 0;
        for (std::size_t position = 0; position < items_.size(); ++position) {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return ended_[position] || Exhausted(position); });
            if (!ended_[position])
                break;
            if (!outcomes_[position])
                continue; // taken, but not started after a failure
            const FileOutcome outcome = std::move(*outcomes_[position]);
            lock.unlock();
            if (!outcome.result)
                ++failures;
            report(position, outcome);
        }
        return failures;
    }

    // True when no worker took `position` and, after a failure, none will.
    bool Exhausted(std::size_t position) const { return stopped_ && position >= next_; }

    void Stop()
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }

    // Whether a model is left to take, or a model under way may still
    // queue pictures.
    bool MoreToCome() const { return (!stopped_ && next_ < items_.size()) || running_ > 0; }

    bool PictureWaits() const { return pictures_ != nullptr && pictures_->Store().HasTask(); }

    // A worker takes the pictures queued before a further model, so that a
    // model's pictures are shared out and the batch holds the pictures of
    // no more models than it has workers. One without tables takes only
    // pictures.
    void Work(MeshTables* tables)
    {
        std::unique_lock lock(mutex_);
        const auto takesModel = [&] { return tables != nullptr && TakesModel(); };
        for (;;) {
            changed_.wait(lock, [&] { return PictureWaits() || !MoreToCome() || takesModel(); });
            if (PictureWaits()) {
                lock.unlock();
                pictures_->Store().RunTask();
                lock.lock();
                continue;
            }
            if (!takesModel()) {
                if (!MoreToCome())
                    return;
                continue;
            }
            const std::size_t position = next_++;
            ++running_;
            // An earlier item with the same object ends first; it was taken
            // before this one, so it is under way or done.
            const std::size_t earlier = items_[position].sharesOutputWith;
            if (earlier != kNoPosition)
                changed_.wait(lock, [&] { return ended_[earlier]; });
            if (!stopped_) {
                lock.unlock();
                FileOutcome outcome = ConvertOne(items_[position], position, options_, *tables, pictures_);
                lock.lock();
                if (!outcome.result && !options_.keepGoing)
                    stopped_ = true;
                outcomes_[position] = std::move(outcome);
            } else if (pictures_ != nullptr) {
                pictures_->Declare(position);
            }
            --running_;
            ended_[position] = true;
            changed_.notify_all();
        }
    }

    bool TakesModel() const { return !stopped_ && next_ < items_.size(); }

    const std::vector<BatchItem>& items_;
    const BatchOptions& options_;
    PictureSession* pictures_;
    std::vector<std::optional<FileOutcome>> outcomes_;
    std::vector<bool> ended_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t next_ = 0;
    std::size_t running_ = 0;
    bool stopped_ = false;
};

} // namespace

std::size_t RunBatch(const std::vector<BatchItem>& items, const BatchOptions& options,
                     const std::function<void(std::size_t, const FileOutcome&)>& report)
{
    if (items.empty())
        return 0;
    // One set of tables per worker that takes models, as many as memory
    // gives; pictures are work for every worker asked for, even beyond the
    // models, as one car has many.
    const std::size_t workers = std::clamp<std::size_t>(options.jobs, 1, items.size());
    const std::size_t pictureWorkers =
        options.pictures ? std::max<std::size_t>(options.jobs, 1) - workers : 0;
    std::vector<Tables> tables;
    tables.reserve(workers);
    try {
        while (tables.size() < workers)
            tables.push_back(std::make_unique<MeshTables>());
    } catch (const std::bad_alloc&) {
        if (tables.empty())
            throw;
    }

    std::optional<PictureSession> pictures;
    if (options.pictures)
        pictures.emplace(options.pictureFolders, TraitsOf(options.format).pictures);
    PictureSession* session = pictures ? &*pictures : nullptr;
    std::size_t failures = 0;
    if (tables.size() + pictureWorkers > 1 &&
        ParallelBatch(items, options, session).Run(tables, pictureWorkers, report, failures))
        return failures;
    // One worker needs no threads: the tables live on this one.
    return RunSerial(items, options, *tables.front(), session, report);
}

} // namespace morvane
