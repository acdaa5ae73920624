// What morvane-cli says of each model on standard output: a line of text
// (`--report text`, the default) or a JSON object on one line (`--report
// json`, JSON Lines), which scripts and the Blender add-on read instead of
// working out where the files went.
#pragma once

#include "conversion/BatchRunner.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace morvane::cli {

enum class ReportForm { Text, Json };

// A count with its noun, which is plural unless the count is one:
// "1 surface", "2 surfaces".
std::string Counted(std::size_t count, std::string_view noun);

// "car.gmt -> car.lwo (7 points, 3 triangles, 2 surfaces)", for a model
// that converted.
std::string TextLine(const FileOutcome& outcome);

// "car.gmt: Read beyond end of file.", for a model that failed, or
// "car.gmt -> out/car.lwo: File access denied." for one whose object could
// not be written.
std::string FailureLine(const FileOutcome& outcome);

// The outcome as one JSON object: "input" and "status" ("converted" or
// "failed"); for a converted model "object", "files" (every file put in
// place), "pictures" (each with its "source" and, beside the object, its
// "file"), "points", "triangles", "surfaces" and "warnings"; for a failed
// one "failure", as its line on standard error gives it, and "object" when
// the object could not be written. A byte of a path that is not UTF-8 is
// written as U+FFFD.
std::string JsonLine(const FileOutcome& outcome);

// The report's lines, each written out at once. A closed standard output
// ends the run as a closed pipe would; any other failed write is told once
// on standard error and makes the run fail.
class ReportOutput {
public:
    void Line(const std::string& line);
    bool Failed() const { return failed_; }

private:
    bool failed_ = false;
};

} // namespace morvane::cli
