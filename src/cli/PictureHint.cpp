/*
 * Builds one sentence about missing pictures, fitting singular and plural to the counts of
 * pictures, models and folders.
 */
#include "cli/PictureHint.h"

#include "cli/Report.h"

namespace morvane::cli {

std::string PictureHint(std::size_t notFound, std::size_t models, const std::vector<std::string>& folders)
{
    const bool one = notFound == 1;
    // The model count decides first: 5 pictures of 1 model give "the model", 1 picture of 3 models
    // "its model".
    const char* const beside = models == 1 ? "the model" : one ? "its model" : "their models";
    std::string hint =
        "hint: " + Counted(notFound, "picture") + (one ? " was" : " were") + " not found beside " + beside;
    if (!folders.empty()) {
        hint += ", nor in ";
        for (std::size_t i = 0; i < folders.size(); ++i)
            hint += folders[i] + (i + 1 < folders.size() ? ", " : "");
        hint += folders.size() == 1 ? " or any folder below it" : " or any folder below them";
    }
    return hint + "; --texture-dir DIR also looks in DIR and every folder below it.";
}

} // namespace morvane::cli
