/*
 * Keeps one entry per source file and moves it from Queued through Encoding to Ready, with mutex_
 * guarding all state but released while a picture is read and encoded. The queue holds the sources
 * still Queued, and the cache list holds Ready ones with no outstanding Want(). A model calls
 * Want(), then Encoded(), then Release(); Encoded() also works alone, and its result then goes
 * straight to the cache.
 */
#include "pictures/PictureStore.h"

#include "image/ImageDecoding.h"
#include "image/ImageEncoding.h"
#include "image/PictureHeader.h"

#include <algorithm>
#include <utility>

namespace morvane {

namespace {

// The header first, then no more of the file than its picture can take:
// a hostile header or a large file that is no picture costs a few bytes.
std::vector<std::uint8_t> ReadPicture(const std::string& path, const PictureFiles& files)
{
    std::uintmax_t size = 0;
    const std::unique_ptr<InputChannel> in = files.Open(path, size);
    std::vector<std::uint8_t> bytes;
    const auto readTo = [&](std::uintmax_t end) {
        while (bytes.size() < end) {
            const auto run = in->TakeRecords(1, static_cast<std::size_t>(end - bytes.size()));
            bytes.insert(bytes.end(), run.begin(), run.end());
        }
    };
    readTo(std::min<std::uintmax_t>(size, kPictureHeaderBytes));
    // When this limit is no greater than what the header read already took, the second readTo()
    // adds nothing.
    const std::uintmax_t end = std::min<std::uintmax_t>(size, InspectPicture(bytes).largestFile);
    bytes.reserve(static_cast<std::size_t>(end));
    readTo(end);
    in->Close();
    return bytes;
}

// A Failure or lack of memory becomes text in the result, so a picture that failed is stored,
// shared and cached like any other, with null bytes.
EncodedPicture Encode(const std::string& source, PictureKind kind, const PictureFiles& files)
{
    EncodedPicture picture;
    try {
        const Image image = DecodeImage(ReadPicture(source, files));
        picture.transparency = TransparencyOf(image);
        picture.bytes = std::make_shared<const std::vector<std::uint8_t>>(
            kind == PictureKind::Png ? EncodePng(image) : EncodeTga(image));
    } catch (const Failure& failure) {
        picture.failure = failure.what();
    } catch (const std::bad_alloc&) {
        picture.failure = std::string(kOutOfMemory);
    }
    return picture;
}

// Caching adds this size and uncaching subtracts it again, so a picture must not change while it
// is in the cache. A failed one counts by its message.
std::size_t SizeOf(const EncodedPicture& picture)
{
    return (picture.bytes ? picture.bytes->size() : 0) + picture.failure.size();
}

} // namespace

PictureStore::PictureStore(PictureKind kind, const PictureFiles& files, std::size_t cacheBytes)
    : kind_(kind), files_(files), cacheBytes_(cacheBytes)
{
}

void PictureStore::Want(const std::string& source)
{
    std::unique_lock lock(mutex_);
    const auto [entry, added] = entries_.try_emplace(source);
    ++entry->second.wanted;
    // Must come before the early return: an entry found in the cache has to leave it, or eviction
    // could erase it while a model wants it.
    Uncache(entry->second);
    if (!added)
        return;
    queue_.push_back(source);
    // Copied under the lock, as OnTask() may replace it at any time, and called after unlocking,
    // so that it can call back into the store without deadlock.
    const std::function<void()> heard = heard_;
    lock.unlock();
    if (heard)
        heard();
}

void PictureStore::Release(const std::string& source)
{
    const std::lock_guard lock(mutex_);
    const auto entry = entries_.find(source);
    // A release without a matching Want() is ignored; with two wants, the first release stops here
    // and the second goes on.
    if (entry == entries_.end() || entry->second.wanted == 0 || --entry->second.wanted > 0)
        return;
    switch (entry->second.state) {
    case State::Queued:
        // Wanted no more before any worker took it.
        queue_.erase(std::find(queue_.begin(), queue_.end(), source));
        entries_.erase(entry);
        break;
    case State::Encoding:
        break; // cached by its worker once ready
    case State::Ready:
        Cache(entry);
        break;
    }
}

EncodedPicture PictureStore::Encoded(const std::string& source)
{
    std::unique_lock lock(mutex_);
    // The entry is looked up afresh each round, because the lock is let go in between and the
    // entry may have been evicted; it is then encoded again here.
    for (;;) {
        auto entry = entries_.find(source);
        if (entry == entries_.end()) {
            entry = entries_.try_emplace(source).first;
            entry->second.state = State::Encoding;
            return EncodeHere(entry, lock);
        }
        switch (entry->second.state) {
        case State::Queued:
            queue_.erase(std::find(queue_.begin(), queue_.end(), source));
            entry->second.state = State::Encoding;
            return EncodeHere(entry, lock);
        case State::Encoding:
            // Either way the state is checked again: ready_ is notified for whichever picture is
            // done, not just this one.
            if (!RunQueued(lock))
                ready_.wait(lock);
            break;
        case State::Ready:
            // Splicing moves the node to the front and leaves the entry's stored iterator valid.
            if (entry->second.inCache)
                cached_.splice(cached_.begin(), cached_, entry->second.cached);
            // The copy shares the encoded bytes, which therefore outlive an eviction of the entry.
            return entry->second.picture;
        }
    }
}

bool PictureStore::HasTask()
{
    const std::lock_guard lock(mutex_);
    return !queue_.empty();
}

bool PictureStore::RunTask()
{
    std::unique_lock lock(mutex_);
    return RunQueued(lock);
}

void PictureStore::OnTask(std::function<void()> heard)
{
    const std::lock_guard lock(mutex_);
    heard_ = std::move(heard);
}

bool PictureStore::RunQueued(std::unique_lock<std::mutex>& lock)
{
    if (queue_.empty())
        return false;
    const auto entry = entries_.find(queue_.front());
    queue_.pop_front();
    // Set before the lock is released, so that no other worker starts the same picture and
    // Release() leaves the entry in place.
    entry->second.state = State::Encoding;
    EncodeHere(entry, lock);
    return true;
}

// Encodes the entry's picture without the lock, which is held again on
// return; the entry stays, as no other worker removes one being encoded.
EncodedPicture PictureStore::EncodeHere(Entries::iterator entry, std::unique_lock<std::mutex>& lock)
{
    lock.unlock();
    EncodedPicture picture = Encode(entry->first, kind_, files_);
    lock.lock();
    // Copied, not moved: Cache() below may evict this very entry, and the caller still needs the
    // picture.
    entry->second.picture = picture;
    entry->second.state = State::Ready;
    // Checked only now, since Want() and Release() may have changed the count during encoding.
    if (entry->second.wanted == 0)
        Cache(entry);
    ready_.notify_all();
    return picture;
}

// Puts a ready entry no model wants first in the cache, and evicts the
// least recently used beyond the budget, this one last of all.
void PictureStore::Cache(Entries::iterator entry)
{
    Entry& e = entry->second;
    if (!e.inCache) {
        cached_.push_front(entry->first);
        e.cached = cached_.begin();
        e.inCache = true;
        cachedBytes_ += SizeOf(e.picture);
    }
    // With a budget of 16 MB, 15 MB cached and 3 MB added, the oldest go until at most 16 MB
    // remain. A picture larger than the whole budget evicts everything, itself included, so the
    // caller must not use its iterator afterwards.
    while (cachedBytes_ > cacheBytes_ && !cached_.empty()) {
        const auto oldest = entries_.find(cached_.back());
        cachedBytes_ -= SizeOf(oldest->second.picture);
        cached_.pop_back();
        entries_.erase(oldest);
    }
}

// Takes the entry out of the cache list and its budget only; the picture stays in entries_, ready
// for use.
void PictureStore::Uncache(Entry& entry)
{
    if (!entry.inCache)
        return;
    cachedBytes_ -= SizeOf(entry.picture);
    cached_.erase(entry.cached);
    entry.inCache = false;
}

} // namespace morvane
