// The conversion of one file, shared by the window and the command line:
// read the model into the tables, then write the object beside the input,
// as LWO2 (the window's and the default format), OBJ or glTF.
#pragma once

#include "core/Random.h"
#include "model/MeshTables.h"
#include "system/FileChannels.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace morvane {

enum class Stage { Reading, Writing, Ready };

// OBJ comes as two files, NAME.obj and its material library NAME.mtl;
// glTF as one binary file, NAME.glb.
enum class Format { Lwo, Obj, Gltf };

// The path without its last four characters, whatever they are; empty for
// a path of four characters or fewer.
std::string BaseName(std::string_view path);

// Where the object of `path` goes: BaseName(path) + ".lwo", ".obj" or ".glb".
std::string OutputPath(std::string_view path, Format format = Format::Lwo);

// Where the material library of an OBJ object goes: BaseName(path) + ".mtl",
// with each byte of the file's name that is not UTF-8 as "_", as the
// object's UTF-8 text names it.
std::string MaterialLibraryPath(std::string_view path);

struct ConversionResult {
    std::string output;
    std::size_t points = 0;
    std::size_t triangles = 0;
    std::size_t surfaces = 0;
};

// Converts the GMT file at `path` to OutputPath(path, format). `onStage`
// hears Reading before the input is opened, Writing once the model has been
// read and Ready once the object is in place. Every failure propagates; the
// input is never written to, and the object replaces an earlier file of its
// name only once it is complete. An OBJ object and its library are both
// complete before the library goes into place, then the object.
ConversionResult ConvertFile(const std::string& path, MeshTables& tables, RandomGenerator& random,
                             const std::function<void(Stage)>& onStage = {},
                             const FileCalls& calls = FileCalls::System(), Format format = Format::Lwo);

} // namespace morvane
