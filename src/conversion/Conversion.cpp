#include "conversion/Conversion.h"

#include "gltf/GltfWriter.h"
#include "gmt/GmtReader.h"
#include "lwo/LwoWriter.h"
#include "obj/ObjWriter.h"
#include "system/Utf8Paths.h"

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

std::string LibraryPathOf(const std::string& baseName);

// The last component of `path`, as the object names its library.
std::string FileNameOf(const std::string& path)
{
    return Utf8FromPath(PathFromUtf8(path).filename());
}

// The object refers to its library by name on a line of its own, so a name
// with a line end in it cannot be written.
void CheckLibraryName(std::string_view name)
{
    if (name.find_first_of("\r\n") != std::string_view::npos)
        throw InOutFailure(InOutFailure::kInvalidFilename);
}

// Writes the object of `tables` to `output`, never through a link to
// `source`, the model it was read from.
void WriteObject(const MeshTables& tables, RandomGenerator& random, const FileCalls& calls, Format format,
                 const std::string& output, const InputFile& source)
{
    if (format == Format::Obj) {
        const std::string libraryPath = LibraryPathOf(tables.BaseName);
        const std::string library = FileNameOf(libraryPath);
        CheckLibraryName(library);
        OutputFile object(output, calls, &source);
        OutputFile materials(libraryPath, calls, &source);
        // One file cannot hold both: the library would replace the object.
        if (OutputFile::SameTarget(object, materials))
            throw InOutFailure(InOutFailure::kAccessDenied);
        WriteObjFile(tables, object, library);
        WriteMtlFile(tables, materials, random);
        // Both go into place at once, for a failure and an interrupt alike:
        // never a new library beside an earlier object, nor the reverse.
        OutputFile::CommitTogether({&materials, &object});
        return;
    }
    OutputFile out(output, calls, &source);
    if (format == Format::Gltf)
        WriteGltfFile(tables, out, random);
    else
        WriteLwoFile(tables, out, random);
    out.Commit();
}

constexpr bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence that ends at `end`, or 0.
std::size_t SequenceEndingAt(std::string_view text, std::size_t end)
{
    std::size_t start = end;
    while (start > 0 && end - start < 4 && IsContinuation(static_cast<unsigned char>(text[start - 1])))
        --start;
    if (start == 0)
        return 0;
    --start;
    const auto lead = static_cast<unsigned char>(text[start]);
    const std::size_t length = end - start;
    if (length == 1)
        return lead < 0x80 ? 1 : 0;
    const auto second = static_cast<unsigned char>(text[start + 1]);
    // Lead bytes by length, and the range the second byte must keep to so
    // that the sequence is neither overlong, a surrogate, nor past U+10FFFF.
    switch (length) {
    case 2:
        return lead >= 0xC2 && lead <= 0xDF ? 2 : 0;
    case 3:
        if (lead < 0xE0 || lead > 0xEF || (lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F))
            return 0;
        return 3;
    case 4:
        if (lead < 0xF0 || lead > 0xF4 || (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
            return 0;
        return 4;
    default:
        return 0;
    }
}

// The length of the well-formed UTF-8 sequence that begins at `start`, or 0.
std::size_t SequenceAt(std::string_view text, std::size_t start)
{
    const auto lead = static_cast<unsigned char>(text[start]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (start + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if (!IsContinuation(static_cast<unsigned char>(text[start + i])))
            return 0;
    }
    return SequenceEndingAt(text.substr(0, start + length), start + length) == length ? length : 0;
}

// The object names its library in UTF-8 text, so the library's own name is
// the model's with each byte that is no part of UTF-8 as "_"; a name that is
// UTF-8 (every name on Windows) is kept.
std::string LibraryPathOf(const std::string& baseName)
{
    std::size_t at = baseName.size() - FileNameOf(baseName).size();
    std::string path = baseName.substr(0, at);
    while (at < baseName.size()) {
        const std::size_t length = SequenceAt(baseName, at);
        if (length == 0) {
            path.push_back('_');
            ++at;
        } else {
            path.append(baseName, at, length);
            at += length;
        }
    }
    return path + std::string(kMaterialLibraryExtension);
}

} // namespace

std::string BaseName(std::string_view path)
{
    // Characters, so that a name is never cut inside one; bytes where the
    // end of the name is no valid UTF-8, as a name in another encoding.
    std::size_t kept = path.size();
    for (std::size_t dropped = 0; dropped < kReplacedSuffixLength && kept > 0; ++dropped) {
        const std::size_t length = SequenceEndingAt(path, kept);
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
    return LibraryPathOf(BaseName(path));
}

ConversionResult ConvertFile(const std::string& path, MeshTables& tables, RandomGenerator& random,
                             const std::function<void(Stage)>& onStage, const FileCalls& calls, Format format)
{
    const auto report = [&](Stage stage) {
        if (onStage)
            onStage(stage);
    };

    tables.BaseName = BaseName(path);
    report(Stage::Reading);
    InputFile input(path, calls);
    ReadGmtFile(input, tables);

    report(Stage::Writing);
    ConversionResult result;
    result.output = tables.BaseName + std::string(Extension(format));
    WriteObject(tables, random, calls, format, result.output, input);
    report(Stage::Ready);

    result.points = tables.VertexTotal;
    result.triangles = tables.FaceCount;
    result.surfaces = tables.GroupCount;
    return result;
}

} // namespace morvane
