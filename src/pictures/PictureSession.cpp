#include "pictures/PictureSession.h"

#include "system/FileIdentity.h"
#include "system/Utf8Paths.h"

#include <utility>

namespace morvane {

namespace {

// A file beside objects as its folder knows it: by the folder's identity
// and the name as the folder compares it, so that two spellings of one
// folder, or on Windows two letter cases of one name, are one file. A
// folder not there stands as it is spelled.
std::string ClaimKey(const std::string& path)
{
    if (const std::optional<FileIdentity> file = IdentifyByFolder(path))
        return std::to_string(file->device) + ":" + std::to_string(file->serial) + "/" + file->name;
    return Utf8FromPath(PathFromUtf8(path).lexically_normal());
}

} // namespace

PictureSession::PictureSession(std::vector<std::string> folders, PictureDelivery delivery,
                               const PictureFiles& files, std::size_t cacheBytes)
    : delivery_(delivery), files_(files), search_(std::move(folders), files),
      store_(delivery == PictureDelivery::BesideAsTga ? PictureKind::Tga : PictureKind::Png, files,
             cacheBytes)
{
}

std::vector<BesideClaim> PictureSession::Claim(std::size_t position, const std::vector<BesideFile>& files)
{
    std::unique_lock lock(mutex_);
    for (const BesideFile& file : files) {
        const auto [claim, added] =
            claims_.try_emplace(ClaimKey(file.target), Claimant{position, file.source});
        if (!added && position < claim->second.position)
            claim->second = {position, file.source};
    }
    DeclareLocked(position);
    declared_.wait(lock, [&] { return horizon_ >= position; });
    std::vector<BesideClaim> claims;
    for (const BesideFile& file : files) {
        const Claimant& first = claims_.at(ClaimKey(file.target));
        if (first.position == position)
            claims.push_back(BesideClaim::Own);
        else
            claims.push_back(first.source == file.source ? BesideClaim::Shared : BesideClaim::Taken);
    }
    return claims;
}

void PictureSession::Declare(std::size_t position)
{
    const std::lock_guard lock(mutex_);
    DeclareLocked(position);
}

bool PictureSession::Claimed(const std::string& path)
{
    const std::lock_guard lock(mutex_);
    return claims_.contains(ClaimKey(path));
}

void PictureSession::DeclareLocked(std::size_t position)
{
    if (positions_.size() <= position)
        positions_.resize(position + 1, false);
    positions_[position] = true;
    while (horizon_ < positions_.size() && positions_[horizon_])
        ++horizon_;
    declared_.notify_all();
}

} // namespace morvane
