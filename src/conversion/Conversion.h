// The conversion of one file, shared by the window and the command line:
// read the model into the tables, then write the object beside the input or
// where the caller says, as LWO2 (the window's and the default format), OBJ or glTF.
#pragma once

#include "conversion/TextureStore.h"
#include "core/Random.h"
#include "model/MeshTables.h"
#include "system/FileChannels.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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

// The library of the OBJ object at `object`: beside it, with its stem, the
// object's name up to its last ".".
std::string LibraryBeside(std::string_view object);

// The name that stands for standard input as a model and for standard
// output as an object, as in GNU tools; "./-" names a file called "-".
inline constexpr std::string_view kStandardStream = "-";

// Whether the model at `path` is read as a stream: standard input, a name
// of the system's devices (/dev/stdin), or a file that is neither a regular
// file nor a folder (a pipe, a device).
bool IsStream(const std::string& path);

// Where one conversion puts its object.
struct Destination {
    // The object's path: empty for OutputPath(model, format), beside the
    // model; kStandardStream for standard output, in LWO2 or glTF.
    std::string object;
    // Whether missing folders on the way to the object are made: an output
    // folder and the tree below it.
    bool makeFolders = false;
};

// A picture delivered with an object.
struct DeliveredPicture {
    // The file it was read from.
    std::string source;
    // The file put in place beside the object; empty when it is embedded.
    std::string file;
};

struct ConversionResult {
    std::string output;
    // Every file put in place: the object (unless on standard output), an
    // OBJ object's library, then each picture delivered beside the object.
    std::vector<std::string> files;
    // Each picture delivered with the object, once, in the order the object
    // first shows it.
    std::vector<DeliveredPicture> pictures;
    std::size_t points = 0;
    std::size_t triangles = 0;
    std::size_t surfaces = 0;
    // What could not be delivered with the object: "skin.dds: not found".
    std::vector<std::string> warnings;
};

// How one conversion runs, beyond the model it reads.
struct ConversionOptions {
    // Hears Reading before the input is opened, Writing once the model has
    // been read and Ready once the object is in place.
    std::function<void(Stage)> onStage = {};
    const FileCalls& calls = FileCalls::System();
    Format format = Format::Lwo;
    Destination destination = {};
    // When given, the model's pictures travel with it (TextureDelivery.h),
    // in place before the object.
    TextureStore* textures = nullptr;
};

// Converts the GMT file at `path` to the object `options.destination` names.
// With a destination of its own a model that IsStream() is read as a stream,
// waiting for its writer; standard input needs one. Every failure
// propagates; the input is never written to, and the object replaces an
// earlier file of its name only once it is complete. An OBJ object and its
// library are both complete before the library goes into place, then the
// object. Folders are made, when asked, only once the model has been read.
ConversionResult ConvertFile(const std::string& path, MeshTables& tables, RandomGenerator& random,
                             const ConversionOptions& options = {});

} // namespace morvane
