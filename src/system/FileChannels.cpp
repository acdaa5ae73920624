// The part of the file channels that every system shares: the input's
// buffer.
#include "system/FileChannels.h"

#include <cstring>

namespace morvane {

InputFile::~InputFile()
{
    if (file_ != kNoFile)
        calls_.close(file_);
}

void InputFile::ReadExact(std::uint8_t* dst, std::size_t n)
{
    while (end_ - begin_ < n) {
        if (atEnd_) {
            begin_ = end_;
            throw InOutFailure(InOutFailure::kReadBeyondEnd);
        }
        Fill();
    }
    std::memcpy(dst, buffer_.data() + begin_, n);
    begin_ += n;
}

void InputFile::Fill()
{
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
    const std::size_t got = ReadSome(buffer_.data() + end_, buffer_.size() - end_);
    if (got == 0)
        atEnd_ = true;
    end_ += got;
}

} // namespace morvane
