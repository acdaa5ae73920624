// Where a group's picture is found: the texture record names a file of the
// game ("skin.dds"), looked for in the model's folder (not below it), then
// in each texture folder and every folder below it, by name without regard
// to letter case, as the game's files come from Windows; when no folder has
// it, the same stem with .dds, .tga, .bmp and .png in turn. Below a texture
// folder the folders come in the byte order of their paths from it, so
// that of two files of one name the same is found on every system and
// every run: the first folder's, and in one folder the exact spelling, then
// the others in sorted order. Only the name's last component is looked for,
// so no texture name reaches outside the folders searched.
#pragma once

#include "pictures/PictureFiles.h"

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// The search of one batch: each tree is walked and each folder listed once,
// when first needed, and the files the
// batch itself delivers are never taken for a source, so that what a model
// finds does not depend on which other models were converted before it.
class PictureSearch {
public:
    PictureSearch(std::vector<std::string> folders, const PictureFiles& files);

    // The path of the picture `record` names (in the game's code page) for
    // the model at `modelPath`, or nothing.
    std::optional<std::string> Find(const std::string& modelPath, std::string_view record);

    // Marks `path` as delivered by this batch, before it is written.
    void Delivering(const std::string& path);

private:
    // A folder's regular files by their names in lower case; each name with
    // every spelling found, in sorted order.
    using Listing = std::map<std::string, std::vector<std::string>>;

    const Listing& ListingOf(const std::string& folder);
    std::optional<std::string> FindIn(const std::string& folder, const std::string& name);
    // Each texture folder, followed by the folders below it.
    const std::vector<std::string>& Trees();

    std::vector<std::string> folders_;
    const PictureFiles& files_;
    std::once_flag walked_;
    std::vector<std::string> trees_;
    std::mutex mutex_;
    std::map<std::string, Listing> listings_;
    std::set<std::string> delivered_;
};

// The name without its folder part and in UTF-8: "" for none, ".", "..".
std::string PictureFileName(std::string_view record);

} // namespace morvane
