#include "core/Channels.h"

#include "core/Failures.h"

#include <algorithm>
#include <cstring>

namespace morvane {

void MemoryInput::ReadExact(std::uint8_t* dst, std::size_t n)
{
    if (n > size_ - pos_) {
        pos_ = size_;
        throw InOutFailure(InOutFailure::kReadBeyondEnd);
    }
    std::memcpy(dst, data_ + pos_, n);
    pos_ += n;
}

OutputChannel::OutputChannel(std::size_t capacity)
    : buffer_(std::max<std::size_t>(capacity, 1)), next_(buffer_.data()),
      end_(buffer_.data() + buffer_.size())
{
}

void OutputChannel::Put(std::string_view bytes)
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
    if (next_ == buffer_.data())
        return;
    // Forget the bytes before draining: a failed drain must not be retried
    // by a later flush.
    const auto n = static_cast<std::size_t>(next_ - buffer_.data());
    next_ = buffer_.data();
    Drain(buffer_.data(), n);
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
