#include "model/ImageNames.h"

#include "core/CodePage.h"

#include <algorithm>
#include <map>
#include <set>

namespace morvane {

namespace {

constexpr char kStandIn = '_';

// Folders on every system, and a drive on Windows.
constexpr std::string_view kSeparators = "/\\:";

// A name that stays in the object's folder and is a name there.
bool IsPlainFileName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        return kSeparators.find(c) != std::string_view::npos || static_cast<unsigned char>(c) < 0x20;
    });
}

// Keeps apart the names that the rule made equal: only for a model whose
// names it changed, as the usual model's stay as they are and already
// differ wherever the model's do, and the search for suffixes would cost
// more than writing its surfaces.
void Distinguish(const MeshTables& t, std::vector<std::string>& names)
{
    std::vector<std::string> keys;
    std::vector<std::string> given;
    std::vector<std::size_t> textured;
    for (std::size_t g = 1; g <= t.GroupCount; ++g) {
        if (t.GroupTexture[g].empty())
            continue;
        keys.push_back(t.GroupTexture[g]);
        given.push_back(std::move(names[g - 1]));
        textured.push_back(g - 1);
    }
    const std::vector<std::string> distinct = DistinctNames(keys, given, true);
    for (std::size_t i = 0; i < textured.size(); ++i)
        names[textured[i]] = distinct[i];
}

std::string FileOf(const std::string& name, bool utf8, std::string_view pictureExtension)
{
    const std::size_t dot = name.rfind('.');
    const std::string stem = name.substr(0, dot == std::string::npos ? name.size() : dot);
    std::string file = (utf8 ? stem : CodePageToUtf8(stem)) + std::string(pictureExtension);
    return IsPlainFileName(file) ? file : std::string();
}

} // namespace

ImageNames::ImageNames(const MeshTables& t, const ImageNaming& naming, std::string_view pictureExtension)
    : names_(t.GroupCount)
{
    bool renamed = false;
    for (std::size_t g = 1; g <= t.GroupCount; ++g) {
        if (t.GroupTexture[g].empty())
            continue;
        names_[g - 1] = naming.name(t.GroupTexture[g]);
        renamed = renamed || names_[g - 1] != t.GroupTexture[g];
    }
    if (renamed)
        Distinguish(t, names_);
    if (pictureExtension.empty())
        return;
    files_.resize(t.GroupCount);
    for (std::size_t g = 1; g <= t.GroupCount; ++g) {
        if (!names_[g - 1].empty())
            files_[g - 1] = FileOf(names_[g - 1], naming.utf8, pictureExtension);
    }
}

const std::string& ImageNames::File(std::size_t g) const
{
    static const std::string none;
    return files_.empty() ? none : files_[g - 1];
}

bool HoldsFolderPart(std::string_view name)
{
    return name.find_first_of(kSeparators) != std::string_view::npos;
}

std::string ImageFileName(std::string_view name)
{
    std::string file(name);
    bool leading = true;
    for (char& c : file) {
        leading = leading && c == '.';
        if (leading || kSeparators.find(c) != std::string_view::npos)
            c = kStandIn;
    }
    return file;
}

std::string Suffixed(const std::string& name, std::size_t n, bool beforeExtension)
{
    const std::size_t dot = name.rfind('.');
    const std::size_t at = beforeExtension && dot != std::string::npos && dot > 0 ? dot : name.size();
    return name.substr(0, at) + kStandIn + std::to_string(n) + name.substr(at);
}

std::vector<std::string> DistinctNames(const std::vector<std::string>& keys,
                                       const std::vector<std::string>& names, bool beforeExtension)
{
    std::vector<std::string> distinct(keys.size());
    std::map<std::string, std::string> given;
    std::set<std::string> taken;
    // Names that the rule left as they were go first, and so stay so.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (names[i] == keys[i] && given.try_emplace(keys[i], names[i]).second)
            taken.insert(names[i]);
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        auto [entry, fresh] = given.try_emplace(keys[i]);
        if (fresh) {
            std::string name = names[i];
            for (std::size_t n = 2; taken.contains(name); ++n)
                name = Suffixed(names[i], n, beforeExtension);
            taken.insert(name);
            entry->second = std::move(name);
        }
        distinct[i] = entry->second;
    }
    return distinct;
}

} // namespace morvane
