#include "conversion/Conversion.h"

#include "gltf/GltfWriter.h"
#include "gmt/GmtReader.h"
#include "lwo/LwoWriter.h"
#include "obj/ObjWriter.h"
#include "system/FileIdentity.h"
#include "system/Streams.h"
#include "system/Utf8Paths.h"

#include <filesystem>
#include <optional>

namespace morvane {

namespace {

// The object refers to its library by name on a line of its own, so a name
// with a line end in it cannot be written.
void CheckLibraryName(std::string_view name)
{
    if (name.find_first_of("\r\n") != std::string_view::npos)
        throw InOutFailure(InOutFailure::kInvalidFilename);
}

// Writes the object of `tables` to `output`, never through a link to
// `source`, the model it was read from, when that is a file. A glTF object
// names its node and mesh `name`, the model's. The pictures of `plan` are
// gathered once the object's files are open and put in place once it is
// written, just before it goes into place. Returns the files put in place,
// the object first.
std::vector<std::string> WriteObject(const MeshTables& tables, RandomGenerator& random,
                                     const FileCalls& calls, Format format, const std::string& output,
                                     const InputFile* source, const ImageNames& names, PicturePlan* plan,
                                     std::string_view name)
{
    const auto gather = [&]() -> const GroupPictures* { return plan ? &plan->Gather().groups : nullptr; };
    const auto putInPlace = [&] {
        if (plan)
            plan->PutInPlace();
    };
    if (output == kStandardStream) {
        // An OBJ object names its library, a second file.
        if (!TraitsOf(format).toStandardOutput)
            throw InOutFailure(InOutFailure::kInvalidFilename);
        StandardOutput out{std::string(kStandardStream)};
        const GroupPictures* pictures = gather();
        if (format == Format::Gltf)
            WriteGltfFile(tables, out, random, names, pictures, name);
        else
            WriteLwoFile(tables, out, random, names);
        out.Commit();
        return {};
    }
    if (format == Format::Obj) {
        const std::string libraryPath = LibraryBeside(output);
        const std::string library = FileNameOf(libraryPath);
        CheckLibraryName(library);
        OutputFile object(output, calls, source);
        OutputFile materials(libraryPath, calls, source);
        // One file cannot hold both: the library would replace the object.
        if (OutputFile::SameTarget(object, materials))
            throw InOutFailure(InOutFailure::kAccessDenied);
        const GroupPictures* pictures = gather();
        WriteObjFile(tables, object, library);
        WriteMtlFile(tables, materials, random, names, pictures);
        putInPlace();
        // Both go into place at once, for a failure and an interrupt alike:
        // never a new library beside an earlier object, nor the reverse.
        OutputFile::CommitTogether({&materials, &object});
        return {output, libraryPath};
    }
    OutputFile out(output, calls, source);
    const GroupPictures* pictures = gather();
    if (format == Format::Gltf)
        WriteGltfFile(tables, out, random, names, pictures, name);
    else
        WriteLwoFile(tables, out, random, names);
    putInPlace();
    out.Commit();
    return {output};
}

// Refuses an object at `output`, or an OBJ object's library beside it, that
// is the model at `model` by another path: the files' identities decide,
// however the paths spell them.
void RefuseToReplaceTheModel(const std::string& model, const std::string& output, Format format)
{
    const std::optional<FileIdentity> source = IdentifyExisting(model);
    const auto isModel = [&](const std::string& path) { return source && IdentifyExisting(path) == source; };
    if (isModel(output) || (format == Format::Obj && isModel(LibraryBeside(output))))
        throw InOutFailure(InOutFailure::kAccessDenied);
}

// Makes the folders on the way to `object` that are missing.
void MakeFoldersFor(const std::string& object)
{
    const std::filesystem::path folder = PathFromUtf8(object).parent_path();
    std::error_code error;
    if (!folder.empty() && !std::filesystem::create_directories(folder, error) && error)
        throw SystemFailure(error, Utf8FromPath(folder));
}

} // namespace

ConversionResult ConvertFile(const std::string& path, MeshTables& tables, RandomGenerator& random,
                             const ConversionOptions& options, PictureSession* pictures)
{
    const auto report = [&](Stage stage) {
        if (options.onStage)
            options.onStage(stage);
    };

    const Destination& destination = options.destination;
    const bool ownDestination = !destination.object.empty();
    // Standard input has no place to put an object beside.
    if (path == kStandardStream && !ownDestination)
        throw InOutFailure(InOutFailure::kInvalidFilename);
    report(Stage::Reading);
    std::optional<InputFile> file;
    std::optional<StreamInput> stream;
    if (path == kStandardStream)
        stream.emplace();
    else if (ownDestination && IsStream(path))
        stream.emplace(path);
    else
        file.emplace(path, options.calls);
    ReadGmtFile(file ? static_cast<InputChannel&>(*file) : *stream, tables);

    report(Stage::Writing);
    ConversionResult result;
    result.output = ownDestination ? destination.object : OutputPath(path, options.format);
    // An object sent elsewhere never takes its model's place; beside it, a
    // model with the name of its object is replaced by its own conversion.
    if (ownDestination && file)
        RefuseToReplaceTheModel(path, result.output, options.format);
    if (destination.makeFolders)
        MakeFoldersFor(result.output);
    // One plan of the image names, which the object and its pictures share.
    const ImageNames names(tables, TraitsOf(options.format).imageNaming,
                           pictures != nullptr ? PictureExtension(pictures->Kind()) : "");
    std::optional<PicturePlan> plan;
    if (pictures != nullptr)
        plan.emplace(*pictures, tables, names, path,
                     result.output == kStandardStream ? std::string() : result.output, options.position);
    result.files = WriteObject(tables, random, options.calls, options.format, result.output,
                               file ? &*file : nullptr, names, plan ? &*plan : nullptr, ModelName(path));
    if (plan) {
        plan->Keep();
        ModelPictures delivered = plan->Take();
        result.pictures = std::move(delivered.delivered);
        result.warnings = std::move(delivered.warnings);
        result.picturesDelivered = result.pictures.size();
        result.picturesNotFound = delivered.notFound;
    }
    for (const DeliveredPicture& picture : result.pictures) {
        if (!picture.file.empty())
            result.files.push_back(picture.file);
    }
    report(Stage::Ready);

    result.points = tables.VertexTotal;
    result.triangles = tables.FaceCount;
    result.surfaces = tables.GroupCount;
    return result;
}

} // namespace morvane
