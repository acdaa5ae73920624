/*
 * Turns conversion outcomes into report lines, as text or JSON, and writes them to standard
 * output. A JSON line is built in memory through a JsonWriter and returned as a string without a
 * line end, which ReportOutput::Line adds when writing. A failed write is remembered, so later
 * lines are dropped and the caller can ask about it at the end.
 */
#include "cli/Report.h"

#include "core/Channels.h"
#include "core/Failures.h"
#include "core/JsonWriter.h"
#include "core/Utf8.h"
#include "system/Interrupts.h"
#include "system/Temporaries.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string_view>
#include <vector>

namespace morvane::cli {

namespace {

// The replacement covers failure messages as well as paths, since JSON text has to be valid UTF-8
// whatever bytes come in.
void Text(JsonWriter& json, std::string_view key, std::string_view text)
{
    json.Key(key);
    json.String(Utf8Replacing(text, kReplacementCharacter));
}

void Texts(JsonWriter& json, std::string_view key, const std::vector<std::string>& texts)
{
    json.Key(key);
    json.BeginArray();
    for (const std::string& text : texts)
        json.String(Utf8Replacing(text, kReplacementCharacter));
    json.EndArray();
}

void Count(JsonWriter& json, std::string_view key, std::size_t count)
{
    json.Key(key);
    json.Number(count);
}

void Converted(JsonWriter& json, const ConversionResult& result)
{
    Text(json, "object", result.output);
    Texts(json, "files", result.files);
    json.Key("pictures");
    json.BeginArray();
    for (const DeliveredPicture& picture : result.pictures) {
        json.BeginObject();
        Text(json, "source", picture.source);
        // A picture without a file of its own gets no "file" key, rather than an empty one.
        if (!picture.file.empty())
            Text(json, "file", picture.file);
        json.EndObject();
    }
    json.EndArray();
    Count(json, "points", result.points);
    Count(json, "triangles", result.triangles);
    Count(json, "surfaces", result.surfaces);
    Texts(json, "warnings", result.warnings);
}

} // namespace

std::string Counted(std::size_t count, std::string_view noun)
{
    // Zero takes the plural, "0 points". The plural is a bare "s", so nouns that form it otherwise
    // do not fit here.
    return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

std::string TextLine(const FileOutcome& outcome)
{
    // The optional is read without a check, so the caller must pass an outcome that has a result.
    const ConversionResult& r = *outcome.result;
    return outcome.input + " -> " + r.output + " (" + Counted(r.points, "point") + ", " +
           Counted(r.triangles, "triangle") + ", " + Counted(r.surfaces, "surface") + ")";
}

std::string FailureLine(const FileOutcome& outcome)
{
    const std::string object = outcome.object.empty() ? "" : " -> " + outcome.object;
    return outcome.input + object + ": " + Sentence(outcome.failure);
}

std::string JsonLine(const FileOutcome& outcome)
{
    MemoryOutput out;
    JsonWriter json(out);
    json.BeginObject();
    Text(json, "input", outcome.input);
    Text(json, "status", outcome.result ? "converted" : "failed");
    if (outcome.result) {
        Converted(json, *outcome.result);
    } else {
        if (!outcome.object.empty())
            Text(json, "object", outcome.object);
        Text(json, "failure", Sentence(outcome.failure));
    }
    json.EndObject();
    const std::vector<std::uint8_t>& bytes = out.Bytes();
    return std::string(bytes.begin(), bytes.end());
}

void ReportOutput::Line(const std::string& line)
{
    if (failed_)
        return;
    // Flushing after each line lets a reader on a pipe have it at once, and brings a write error
    // to light here instead of at exit.
    if (std::fwrite(line.data(), 1, line.size(), stdout) == line.size() && std::fputc('\n', stdout) != EOF &&
        std::fflush(stdout) == 0)
        return;
    // Saved first, as later library calls may change errno.
    const int error = errno;
    // The reader has closed its end of the pipe, so the run ends here with its own exit status and
    // no message.
    if (error == EPIPE)
        RemoveTemporariesAndExit(kExitClosedOutput);
    failed_ = true;
    std::cerr << "morvane-cli: write error: " << std::strerror(error) << '\n';
}

} // namespace morvane::cli
