/*
 * Takes the choice from the chooser if set, otherwise from the toolkit's dialog; cancelling keeps
 * the earlier files.
 */
#include "window/OpenDialog.h"

namespace morvane {

bool OpenDialog::Execute()
{
    std::optional<std::vector<std::string>> chosen = chooser_ ? chooser_(*this) : Show();
    if (!chosen)
        return false;
    files_ = std::move(*chosen);
    return true;
}

} // namespace morvane
