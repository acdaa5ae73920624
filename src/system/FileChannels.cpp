// The part of the file channels that every system shares: letting go of the
// input. Its buffering is the core input channel's.
#include "system/FileChannels.h"

namespace morvane {

InputFile::~InputFile()
{
    if (file_ != kNoFile)
        calls_.close(file_);
}

} // namespace morvane
