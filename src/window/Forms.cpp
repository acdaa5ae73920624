/*
 * Drops an event that has no handler or meets a busy form; others go through RunEventHandler,
 * which catches their failures.
 */
#include "window/Forms.h"

#include "window/Application.h"

namespace morvane {

void Control::Fire(const std::function<void()>& event) const
{
    if (event && !form_.Busy())
        RunEventHandler(event);
}

void Form::DropFiles(const std::vector<std::string>& paths) const
{
    if (OnDropFiles && !busy_)
        RunEventHandler([this, &paths] { OnDropFiles(paths); });
}

} // namespace morvane
