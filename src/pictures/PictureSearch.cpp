/*
 * Resolves a texture record by trying each candidate name in every folder before the next
 * candidate, so an exact name deep in a texture tree beats a fallback extension in the model's own
 * folder. Trees and folder listings are filled on first use and then kept. The walk is guarded by
 * walked_, the listings and delivered paths by mutex_, which FindIn() takes anew for each folder.
 * Delivered paths are compared as text, so both sides are made lexically normal first.
 */
#include "pictures/PictureSearch.h"

#include "core/AsciiCase.h"
#include "core/CodePage.h"
#include "system/FileIdentity.h"
#include "system/Utf8Paths.h"

#include <algorithm>
#include <array>

namespace morvane {

namespace {

constexpr std::array<std::string_view, 4> kFallbackExtensions = {".dds", ".tga", ".bmp", ".png"};
constexpr std::string_view kFolderSeparators = "/\\:";

std::string Joined(const std::string& folder, const std::string& name)
{
    return Utf8FromPath((PathFromUtf8(folder) / PathFromUtf8(name)).lexically_normal());
}

// The names to try, in order: the name itself, then its stem with each
// fallback extension that is not the name again.
std::vector<std::string> Candidates(const std::string& name)
{
    std::vector<std::string> candidates{name};
    const std::size_t dot = name.rfind('.');
    // Only the last extension is cut: "skin.v2.dds" has the stem "skin.v2". A name whose only dot
    // comes first, such as ".tga", is kept whole as its own stem.
    const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    for (const std::string_view extension : kFallbackExtensions) {
        std::string candidate = stem + std::string(extension);
        // Listings ignore letter case, so for "SKIN.DDS" the candidate "SKIN.dds" would only
        // repeat the first lookup.
        if (AsciiLowerCase(candidate) != AsciiLowerCase(name))
            candidates.push_back(std::move(candidate));
    }
    return candidates;
}

} // namespace

std::string PictureFileName(std::string_view record)
{
    // The colon counts as a separator too, so "C:skin.dds" gives "skin.dds"; a record ending in a
    // separator gives an empty name.
    const std::size_t separator = record.find_last_of(kFolderSeparators);
    const std::string_view name = separator == std::string_view::npos ? record : record.substr(separator + 1);
    if (name.empty() || name == "." || name == ".." || name.find('\0') != std::string_view::npos)
        return {};
    return CodePageToUtf8(name);
}

PictureSearch::PictureSearch(std::vector<std::string> folders, const PictureFiles& files)
    : folders_(std::move(folders)), files_(files)
{
}

std::optional<std::string> PictureSearch::Find(const std::string& modelPath, std::string_view record)
{
    const std::string name = PictureFileName(record);
    if (name.empty())
        return std::nullopt;
    const std::string modelFolder = FolderPart(modelPath);
    for (const std::string& candidate : Candidates(name)) {
        if (auto found = FindIn(modelFolder, candidate))
            return found;
        for (const std::string& folder : Trees()) {
            if (auto found = FindIn(folder, candidate))
                return found;
        }
    }
    return std::nullopt;
}

void PictureSearch::Delivering(const std::string& path)
{
    const std::lock_guard lock(mutex_);
    delivered_.insert(Utf8FromPath(PathFromUtf8(path).lexically_normal()));
}

const std::vector<std::string>& PictureSearch::Trees()
{
    // Workers arriving during the walk wait for its end; afterwards trees_ no longer changes, so
    // the returned reference is read without mutex_.
    std::call_once(walked_, [this] {
        for (const std::string& root : folders_) {
            std::vector<std::string> below = files_.FoldersBelow(root);
            std::sort(below.begin(), below.end());
            trees_.push_back(root);
            for (const std::string& folder : below)
                trees_.push_back(Joined(root, folder));
        }
    });
    return trees_;
}

// The caller holds mutex_. The reference stays good as later folders are added, since a map never
// moves its elements and no listing is erased.
const PictureSearch::Listing& PictureSearch::ListingOf(const std::string& folder)
{
    const auto known = listings_.find(folder);
    if (known != listings_.end())
        return known->second;
    Listing listing;
    // A folder that cannot be read holds nothing to find.
    for (std::string& spelling : files_.RegularFiles(folder))
        listing[AsciiLowerCase(spelling)].push_back(std::move(spelling));
    for (auto& [lower, spellings] : listing)
        std::sort(spellings.begin(), spellings.end());
    return listings_.emplace(folder, std::move(listing)).first->second;
}

std::optional<std::string> PictureSearch::FindIn(const std::string& folder, const std::string& name)
{
    const std::lock_guard lock(mutex_);
    const Listing& listing = ListingOf(folder);
    const auto entry = listing.find(AsciiLowerCase(name));
    if (entry == listing.end())
        return std::nullopt;
    // The exact spelling first, then the others in sorted order.
    std::vector<std::string> spellings = entry->second;
    // With "Skin.dds" wanted, the sorted "SKIN.dds", "Skin.dds", "skin.dds" become "Skin.dds",
    // "SKIN.dds", "skin.dds". This reorders a copy, as the listing serves later lookups.
    std::stable_partition(spellings.begin(), spellings.end(),
                          [&](const std::string& s) { return s == name; });
    for (const std::string& spelling : spellings) {
        std::string path = Joined(folder, spelling);
        if (!delivered_.contains(path))
            return path;
    }
    return std::nullopt;
}

} // namespace morvane
