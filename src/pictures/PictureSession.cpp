#include "pictures/PictureSession.h"

#include "model/ImageNames.h"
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

std::vector<BesideClaim> PictureSession::Claim(std::size_t position, std::vector<BesideFile>& files)
{
    // Each key asks the file system once, before the workers' lock.
    std::vector<std::string> keys;
    keys.reserve(files.size());
    for (const BesideFile& file : files)
        keys.push_back(ClaimKey(file.target));
    std::unique_lock lock(mutex_);
    for (std::size_t i = 0; i < files.size(); ++i)
        Propose(position, keys[i], files[i].source);
    declared_.wait(lock, [&] { return horizon_ >= position; });
    // Every earlier model has settled its names, and no later one settles
    // any until this one has declared: a suffix taken here is in batch order.
    std::vector<BesideClaim> claims;
    for (std::size_t i = 0; i < files.size(); ++i)
        claims.push_back(ClaimLocked(position, files[i], keys[i]));
    DeclareLocked(position);
    return claims;
}

void PictureSession::Propose(std::size_t position, const std::string& key, const std::string& source)
{
    const auto [claim, added] = claims_.try_emplace(key, Claimant{position, source});
    if (!added && position < claim->second.position)
        claim->second = {position, source};
}

BesideClaim PictureSession::ClaimLocked(std::size_t position, BesideFile& file, const std::string& key)
{
    // No model of the batch puts a file where this one is the first to
    // claim it, so a file there is the user's (an earlier run's, say).
    const Claimant& first = claims_.at(key);
    if (first.position == position)
        return files_.Exists(file.target) ? BesideClaim::Users : BesideClaim::Own;
    if (first.source == file.source)
        return BesideClaim::Shared;
    if (delivery_ != PictureDelivery::BesideAsPng)
        return BesideClaim::Taken;
    const std::string name = FileNameOf(file.target);
    for (std::size_t n = 2;; ++n) {
        const std::string target = PathBeside(file.target, Suffixed(name, n, true));
        const std::string suffixedKey = ClaimKey(target);
        const auto claimed = claims_.find(suffixedKey);
        // A name an earlier model holds, or this one for another of its
        // pictures (all of them proposed already).
        if (claimed != claims_.end() && claimed->second.position <= position) {
            if (claimed->second.position < position && claimed->second.source == file.source) {
                file.target = target;
                return BesideClaim::Shared;
            }
            continue;
        }
        file.target = target;
        Propose(position, suffixedKey, file.source);
        return files_.Exists(target) ? BesideClaim::Users : BesideClaim::Own;
    }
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
