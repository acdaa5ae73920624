#include "model/ImageNames.h"

#include <map>
#include <set>

namespace morvane {

namespace {

constexpr char kStandIn = '_';

// Folders on every system, and a drive on Windows.
constexpr std::string_view kSeparators = "/\\:";

std::string Suffixed(const std::string& name, std::size_t n, bool beforeExtension)
{
    const std::size_t dot = name.rfind('.');
    const std::size_t at = beforeExtension && dot != std::string::npos && dot > 0 ? dot : name.size();
    return name.substr(0, at) + kStandIn + std::to_string(n) + name.substr(at);
}

} // namespace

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

std::vector<std::string> ClipImageNames(const MeshTables& t)
{
    return DistinctImageNames(t, [](const std::string& name) {
        return name.find_first_of(kSeparators) == std::string::npos ? name : ImageFileName(name);
    });
}

std::vector<std::string> DistinctImageNames(const MeshTables& t,
                                            const std::function<std::string(const std::string&)>& rule)
{
    std::vector<std::string> images(t.GroupCount);
    bool renamed = false;
    for (std::size_t g = 1; g <= t.GroupCount; ++g) {
        if (t.GroupTexture[g].empty())
            continue;
        images[g - 1] = rule(t.GroupTexture[g]);
        renamed = renamed || images[g - 1] != t.GroupTexture[g];
    }
    // Names the rule left as they were already differ wherever the model's
    // do: the usual model needs no search for suffixes, which would cost
    // more than writing its surfaces.
    if (!renamed)
        return images;

    std::vector<std::string> keys;
    std::vector<std::string> names;
    std::vector<std::size_t> textured;
    for (std::size_t g = 1; g <= t.GroupCount; ++g) {
        if (t.GroupTexture[g].empty())
            continue;
        keys.push_back(t.GroupTexture[g]);
        names.push_back(std::move(images[g - 1]));
        textured.push_back(g - 1);
    }
    const std::vector<std::string> distinct = DistinctNames(keys, names, true);
    for (std::size_t i = 0; i < textured.size(); ++i)
        images[textured[i]] = distinct[i];
    return images;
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
