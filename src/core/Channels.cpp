#include "core/Channels.h"

#include "core/Failures.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace morvane {

namespace {

// Large enough that a model takes few reads, small enough to stay in cache.
constexpr std::size_t kInputBlockSize = std::size_t{1} << 16;

} // namespace

InputChannel::InputChannel()
    : block_(std::make_unique_for_overwrite<std::uint8_t[]>(kInputBlockSize)), blockSize_(kInputBlockSize),
      next_(block_.get()), end_(block_.get())
{
}

InputChannel::InputChannel(const std::uint8_t* data, std::size_t size)
    : next_(data), end_(data + size), atEnd_(true)
{
}

const std::uint8_t* InputChannel::Refill(std::size_t n)
{
    // Keep the unserved rest at the front of the block, then read behind it
    // until the record is whole or the source ends.
    std::size_t have = static_cast<std::size_t>(end_ - next_);
    if (!atEnd_) {
        if (blockSize_ < n) {
            auto larger = std::make_unique_for_overwrite<std::uint8_t[]>(n);
            std::copy(next_, end_, larger.get());
            block_ = std::move(larger);
            blockSize_ = n;
        } else {
            std::memmove(block_.get(), next_, have);
        }
        next_ = block_.get();
        end_ = next_ + have;
        while (have < n) {
            const std::size_t got = ReadSome(block_.get() + have, blockSize_ - have);
            if (got == 0) {
                atEnd_ = true;
                break;
            }
            have += got;
            end_ = next_ + have;
        }
    }
    if (have < n) {
        next_ = end_;
        throw InOutFailure(InOutFailure::kReadBeyondEnd);
    }
    const std::uint8_t* record = next_;
    next_ += n;
    return record;
}

OutputChannel::OutputChannel(std::size_t capacity)
{
    const std::size_t size = std::max<std::size_t>(capacity, 1);
    buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    next_ = buffer_.get();
    end_ = next_ + size;
}

void OutputChannel::PutAcrossFlushes(std::string_view bytes)
{
    while (!bytes.empty()) {
        if (next_ == end_)
            Flush();
        const std::size_t n = std::min(static_cast<std::size_t>(end_ - next_), bytes.size());
        std::memcpy(next_, bytes.data(), n);
        next_ += n;
        bytes.remove_prefix(n);
    }
}

void OutputChannel::Flush()
{
    if (next_ == buffer_.get())
        return;
    // Forget the bytes before draining: a failed drain must not be retried
    // by a later flush.
    const auto n = static_cast<std::size_t>(next_ - buffer_.get());
    next_ = buffer_.get();
    Drain(buffer_.get(), n);
}

const std::vector<std::uint8_t>& MemoryOutput::Bytes()
{
    Flush();
    return bytes_;
}

void MemoryOutput::Drain(const std::uint8_t* data, std::size_t n)
{
    bytes_.insert(bytes_.end(), data, data + n);
}

} // namespace morvane
