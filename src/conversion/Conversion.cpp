#include "conversion/Conversion.h"

#include "gmt/GmtReader.h"
#include "lwo/LwoWriter.h"

namespace morvane {

namespace {

constexpr std::size_t kReplacedSuffixLength = 4;
constexpr std::string_view kOutputExtension = ".lwo";

} // namespace

std::string BaseName(std::string_view path)
{
    if (path.size() <= kReplacedSuffixLength)
        return {};
    return std::string(path.substr(0, path.size() - kReplacedSuffixLength));
}

std::string OutputPath(std::string_view path)
{
    return BaseName(path) + std::string(kOutputExtension);
}

ConversionResult ConvertFile(const std::string& path, MeshTables& tables, RandomGenerator& random,
                             const std::function<void(Stage)>& onStage, const FileCalls& calls)
{
    const auto report = [&](Stage stage) {
        if (onStage)
            onStage(stage);
    };

    tables.BaseName = BaseName(path);
    report(Stage::Reading);
    {
        InputFile input(path, calls);
        ReadGmtFile(input, tables);
    }

    report(Stage::Writing);
    ConversionResult result;
    result.output = tables.BaseName + std::string(kOutputExtension);
    {
        OutputFile output(result.output, calls);
        WriteLwoFile(tables, output, random);
        output.Commit();
    }
    report(Stage::Ready);

    result.points = tables.VertexTotal;
    result.triangles = tables.FaceCount;
    result.surfaces = tables.GroupCount;
    return result;
}

} // namespace morvane
