// The part of the file channels that every system shares: letting go of the
// input, and telling whether two outputs are one file. The buffering is the
// core channels'.
#include "system/FileChannels.h"

#include "system/FileIdentity.h"

namespace morvane {

InputFile::~InputFile()
{
    if (file_ != kNoFile)
        calls_.close(file_);
}

bool OutputFile::SameTarget(const OutputFile& a, const OutputFile& b)
{
    if (a.replacing_ || b.replacing_)
        return a.replacing_ && b.replacing_ && a.device_ == b.device_ && a.serial_ == b.serial_;
    if (a.target_ == b.target_)
        return true;
    const std::optional<FileIdentity> first = IdentifyByFolder(a.target_);
    return first && first == IdentifyByFolder(b.target_);
}

} // namespace morvane
