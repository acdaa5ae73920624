// The conversion of one file, shared by the window and the command line:
// read the model into the tables, then write the object beside the input or
// where the caller says, as LWO2 (the window's and the default format), OBJ or glTF.
#pragma once

#include "conversion/Formats.h"
#include "conversion/ObjectNames.h"
#include "core/Random.h"
#include "model/MeshTables.h"
#include "pictures/PictureDelivery.h"
#include "pictures/PictureSession.h"
#include "system/FileChannels.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

enum class Stage { Reading, Writing, Ready };

// Where one conversion puts its object.
struct Destination {
    // The object's path: empty for OutputPath(model, format), beside the
    // model; kStandardStream for standard output, in LWO2 or glTF.
    std::string object;
    // Whether missing folders on the way to the object are made: an output
    // folder and the tree below it.
    bool makeFolders = false;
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
    // The pictures delivered with the object (those of `pictures`), and
    // those found nowhere, once per picture as their warnings.
    std::size_t picturesDelivered = 0;
    std::size_t picturesNotFound = 0;
};

// How one conversion runs, beyond the model it reads.
struct ConversionOptions {
    // Hears Reading before the input is opened, Writing once the model has
    // been read and Ready once the object is in place.
    std::function<void(Stage)> onStage = {};
    const FileCalls& calls = FileCalls::System();
    Format format = Format::Lwo;
    Destination destination = {};
    // The model's position in its batch: of two models that want one name
    // for their pictures beside their objects, the first takes it.
    std::size_t position = 0;
};

// Converts the GMT file at `path` to the object `options.destination` names.
// With a destination of its own a model that IsStream() is read as a stream,
// waiting for its writer; standard input needs one; and an object (or an
// OBJ object's library) that is the model, by whatever path, is "File
// access denied" before anything is written. Every failure propagates; the
// input is never written to, and the object replaces an earlier file of its
// name only once it is complete. An OBJ object and its
// library are both complete before the library goes into place, then the
// object. Folders are made, when asked, only once the model has been read.
// With `pictures`, the batch's, the model's pictures travel with it
// (pictures/PictureDelivery.h): put in place once the object is written to
// its temporaries, just before it goes into place, and removed again when
// it fails to.
ConversionResult ConvertFile(const std::string& path, MeshTables& tables, RandomGenerator& random,
                             const ConversionOptions& options = {}, PictureSession* pictures = nullptr);

} // namespace morvane
