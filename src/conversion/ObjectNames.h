// Where a model's object goes by the names alone: the path with its last
// four characters replaced, OBJ's library beside its object, the name that
// stands for a standard stream, and the name a model goes by in its object.
#pragma once

#include "conversion/Formats.h"

#include <string>
#include <string_view>

namespace morvane {

// The path without its last four characters, whatever they are; empty for
// a path of four characters or fewer.
std::string BaseName(std::string_view path);

// Where the object of `path` goes: BaseName(path) and the format's extension.
std::string OutputPath(std::string_view path, Format format = Format::Lwo);

// Where the material library of an OBJ object goes: BaseName(path) and its
// companion's extension, ".mtl", with each byte of the file's name that is
// not UTF-8 as "_", as the object's UTF-8 text names it.
std::string MaterialLibraryPath(std::string_view path);

// The library of the OBJ object at `object`: beside it, with its stem, the
// object's name up to its last ".", and each byte of its name that is not
// UTF-8 as "_".
std::string LibraryBeside(std::string_view object);

// The name that stands for standard input as a model and for standard
// output as an object, as in GNU tools; "./-" names a file called "-".
inline constexpr std::string_view kStandardStream = "-";

// Whether the model at `path` is read as a stream: standard input, a name
// of the system's devices (/dev/stdin), or a file that is neither a regular
// file nor a folder (a pipe, a device).
bool IsStream(const std::string& path);

// The name the model at `path` goes by inside its object, as a modelling
// package shows it: its file's name up to the last "." that does not begin
// it ("car1_body.gmt" gives "car1_body"), as UTF-8 with U+FFFD for each
// byte that is not. Empty for standard input, which has no name.
std::string ModelName(const std::string& path);

} // namespace morvane
