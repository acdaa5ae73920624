#include "conversion/Conversion.h"

#include "conversion/TextureDelivery.h"
#include "core/Utf8.h"
#include "gltf/GltfWriter.h"
#include "gmt/GmtReader.h"
#include "lwo/LwoWriter.h"
#include "obj/ObjWriter.h"
#include "system/Streams.h"
#include "system/Utf8Paths.h"

#include <filesystem>
#include <optional>

namespace morvane {

namespace {

constexpr std::size_t kReplacedSuffixLength = 4;
constexpr std::string_view kMaterialLibraryExtension = ".mtl";

std::string_view Extension(Format format)
{
    switch (format) {
    case Format::Obj:
        return ".obj";
    case Format::Gltf:
        return ".glb";
    case Format::Lwo:
        break;
    }
    return ".lwo";
}

std::string WithUtf8FileName(const std::string& path);

// The object refers to its library by name on a line of its own, so a name
// with a line end in it cannot be written.
void CheckLibraryName(std::string_view name)
{
    if (name.find_first_of("\r\n") != std::string_view::npos)
        throw InOutFailure(InOutFailure::kInvalidFilename);
}

// Writes the object of `tables` to `output`, never through a link to
// `source`, the model it was read from, when that is a file. Returns the
// files put in place, the object first.
std::vector<std::string> WriteObject(const MeshTables& tables, RandomGenerator& random,
                                     const FileCalls& calls, Format format, const std::string& output,
                                     const InputFile* source, const GroupImages* images)
{
    if (output == kStandardStream) {
        // An OBJ object names its library, a second file.
        if (format == Format::Obj)
            throw InOutFailure(InOutFailure::kInvalidFilename);
        StandardOutput out{std::string(kStandardStream)};
        if (format == Format::Gltf)
            WriteGltfFile(tables, out, random, images);
        else
            WriteLwoFile(tables, out, random);
        out.Commit();
        return {};
    }
    if (format == Format::Obj) {
        const std::string libraryPath = WithUtf8FileName(LibraryBeside(output));
        const std::string library = FileNameOf(libraryPath);
        CheckLibraryName(library);
        OutputFile object(output, calls, source);
        OutputFile materials(libraryPath, calls, source);
        // One file cannot hold both: the library would replace the object.
        if (OutputFile::SameTarget(object, materials))
            throw InOutFailure(InOutFailure::kAccessDenied);
        WriteObjFile(tables, object, library);
        WriteMtlFile(tables, materials, random, images);
        // Both go into place at once, for a failure and an interrupt alike:
        // never a new library beside an earlier object, nor the reverse.
        OutputFile::CommitTogether({&materials, &object});
        return {output, libraryPath};
    }
    OutputFile out(output, calls, source);
    if (format == Format::Gltf)
        WriteGltfFile(tables, out, random, images);
    else
        WriteLwoFile(tables, out, random);
    out.Commit();
    return {output};
}

// Makes the folders on the way to `object` that are missing.
void MakeFoldersFor(const std::string& object)
{
    const std::filesystem::path folder = PathFromUtf8(object).parent_path();
    std::error_code error;
    if (!folder.empty() && !std::filesystem::create_directories(folder, error) && error)
        throw SystemFailure(error, Utf8FromPath(folder));
}

// The object names its library in UTF-8 text, so the library's own name is
// `path`'s with each byte that is no part of UTF-8 as "_"; a name that is
// UTF-8 (every name on Windows) is kept.
std::string WithUtf8FileName(const std::string& path)
{
    const std::size_t at = path.size() - FileNameOf(path).size();
    return path.substr(0, at) + Utf8Replacing(std::string_view(path).substr(at), "_");
}

} // namespace

std::string BaseName(std::string_view path)
{
    // Characters, so that a name is never cut inside one; bytes where the
    // end of the name is no valid UTF-8, as a name in another encoding.
    std::size_t kept = path.size();
    for (std::size_t dropped = 0; dropped < kReplacedSuffixLength && kept > 0; ++dropped) {
        const std::size_t length = Utf8SequenceEndingAt(path, kept);
        if (length == 0)
            return path.size() <= kReplacedSuffixLength
                       ? std::string()
                       : std::string(path.substr(0, path.size() - kReplacedSuffixLength));
        kept -= length;
    }
    return std::string(path.substr(0, kept));
}

std::string OutputPath(std::string_view path, Format format)
{
    return BaseName(path) + std::string(Extension(format));
}

std::string MaterialLibraryPath(std::string_view path)
{
    return WithUtf8FileName(BaseName(path) + std::string(kMaterialLibraryExtension));
}

std::string LibraryBeside(std::string_view object)
{
    const std::string name = FileNameOf(object);
    const std::size_t dot = name.rfind('.');
    const std::size_t stem = object.size() - name.size() + (dot == std::string::npos ? name.size() : dot);
    return std::string(object.substr(0, stem)) + std::string(kMaterialLibraryExtension);
}

bool IsStream(const std::string& path)
{
    if (path == kStandardStream || NamesADevice(path))
        return true;
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(PathFromUtf8(path), error);
    return !error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
           !std::filesystem::is_directory(status);
}

ConversionResult ConvertFile(const std::string& path, MeshTables& tables, RandomGenerator& random,
                             const ConversionOptions& options)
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
    if (destination.makeFolders)
        MakeFoldersFor(result.output);
    GroupImages images;
    if (options.textures != nullptr)
        images = DeliverTextures(tables, options.format, path, result.output, *options.textures,
                                 options.calls, result);
    result.files = WriteObject(tables, random, options.calls, options.format, result.output,
                               file ? &*file : nullptr, options.textures != nullptr ? &images : nullptr);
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
