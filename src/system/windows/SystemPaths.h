// Paths at the Windows boundary: the program keeps UTF-8, the system takes
// UTF-16, in its short form for the user's paths and its long form
// ("\\?\C:\...") for the program's own files.
#pragma once

#include <string>

namespace morvane {

// The path as the system takes it. Bytes that are not UTF-8 name no file,
// and neither does a name that Windows would take for another (a device
// such as AUX or COM1, with any extension, or a name ending in a dot or a
// space): "Invalid filename". A path of MAX_PATH characters or more, which a
// program without the long-path opt-in cannot open, is refused here, where
// wine would look it up and call it missing.
std::wstring SystemPath(const std::string& path);

// The long form of a path the program makes itself, such as a temporary
// beside the object, which may pass MAX_PATH where the object does not.
std::wstring LongSystemPath(const std::string& path);

// A path that the system gives in its long form, as the program keeps
// paths: without "\\?\" where the rest is short enough to do without it.
std::string ShortFormWherePossible(std::wstring path);

} // namespace morvane
