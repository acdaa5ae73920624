/*
 * Expands "*" and "?" in the last component of each argument, which Windows shells leave to the
 * program. ExpandWildcards picks out the patterns, Expand lists their folder, and Matches tests
 * each name in upper case. Results keep the order of the arguments and are sorted within each one;
 * a file that two patterns match appears twice.
 */
#include "system/Wildcards.h"

#include "system/Utf8Paths.h"
#include "system/windows/Utf16.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <windows.h>

namespace morvane {

namespace {

std::wstring Upper(std::wstring text)
{
    if (!text.empty())
        ::CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

// "*" matches any run of characters, "?" any one; both in upper case.
bool Matches(std::wstring_view pattern, std::wstring_view name)
{
    std::size_t p = 0;
    std::size_t n = 0;
    // The position of the latest "*" and the place in the name where its run ends, for going back
    // after a mismatch. With "*AB" against "AAB", the first A matches, B fails on the second A,
    // the star then takes one character, and "AB" matches the rest.
    std::size_t star = std::wstring_view::npos;
    std::size_t resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == L'?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == L'*') {
            star = p++;
            resume = n;
        } else if (star != std::wstring_view::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    // Stars left over match nothing, so "A*" accepts "A".
    while (p < pattern.size() && pattern[p] == L'*')
        ++p;
    return p == pattern.size();
}

// The names in the folder of `argument` that its last component matches,
// sorted, each under the folder as the argument spells it.
std::vector<std::string> Expand(const std::string& argument)
{
    // The folder keeps its separator: "cars\*.gmt" splits into "cars\" and "*.gmt", and "C:*.gmt"
    // into "C:" and "*.gmt".
    const std::size_t cut = argument.find_last_of("\\/:");
    const std::string folder = cut == std::string::npos ? std::string() : argument.substr(0, cut + 1);
    const std::optional<std::wstring> pattern = WideFromUtf8(argument.substr(folder.size()));
    std::vector<std::string> names;
    if (!pattern)
        return names;
    const std::wstring upper = Upper(*pattern);
    std::error_code error;
    std::filesystem::directory_iterator it(
        folder.empty() ? std::filesystem::path(L".") : PathFromUtf8(folder), error);
    // A folder that cannot be opened yields no names, and an error midway keeps those already
    // found.
    for (const std::filesystem::directory_iterator end; !error && it != end; it.increment(error)) {
        const std::wstring name = it->path().filename().wstring();
        if (Matches(upper, Upper(name)))
            names.push_back(Utf8FromWide(name));
    }
    std::sort(names.begin(), names.end());
    for (std::string& name : names)
        name.insert(0, folder);
    return names;
}

} // namespace

std::vector<CommandLinePath> ExpandWildcards(const std::vector<std::string>& arguments)
{
    std::vector<CommandLinePath> paths;
    for (const std::string& argument : arguments) {
        const std::size_t last = argument.find_last_of("\\/:");
        const std::size_t wildcard = argument.find_first_of("*?");
        // A wildcard before the last separator, as in "c*\a.gmt", is not expanded; the argument
        // passes through as it stands.
        if (wildcard == std::string::npos || (last != std::string::npos && wildcard < last)) {
            paths.push_back({argument});
            continue;
        }
        const std::vector<std::string> found = Expand(argument);
        // A pattern without a match is kept as typed, with the flag set to tell it from a plain
        // path.
        if (found.empty())
            paths.push_back({argument, true});
        for (const std::string& path : found)
            paths.push_back({path});
    }
    return paths;
}

} // namespace morvane
