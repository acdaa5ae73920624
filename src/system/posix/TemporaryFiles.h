// The temporary file an object is written to, beside its target: unnamed
// where the system allows, so that nothing is left behind however the run
// ends, else of a name beginning ".morvane-".
#pragma once

#include <string>

namespace morvane::posix {

// Names tried for a temporary before giving up, as mkstemp does.
inline constexpr int kNameAttempts = 100;

// Opens a file without a name in `folder`, for writing; -1 with errno set
// when none can be made, errno then telling whether the system makes such
// files at all (see NoUnnamedFiles). Only when the system can name such a
// file later does it try.
int OpenUnnamed(const std::string& folder);
// Whether a failure of OpenUnnamed means the system or the file system makes
// no unnamed files, so that a named temporary takes its place.
bool NoUnnamedFiles(int error);

// Opens a new file of a fresh name in `folder`, which `name` gets; -1 with
// errno set on failure.
int OpenNamed(const std::string& folder, std::string& name);

// A fresh name in `folder` for a finished unnamed file, unlikely to exist
// already.
std::string CandidateName(const std::string& folder);
// Gives the unnamed open `file` the name `name` in one step, which fails
// (with EEXIST) where the name is taken; 0 or errno.
int NameUnnamed(int file, const std::string& name);

} // namespace morvane::posix
