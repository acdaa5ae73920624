/*
 * Gives the failure classes the texts they carry as exception messages. An I/O code gets its text
 * from InOutMessage, which falls back on the bare number, and Sentence readies a message for
 * display.
 */
#include "core/Failures.h"

namespace morvane {

std::string InOutMessage(int code)
{
    switch (code) {
    case InOutFailure::kFileNotFound:
        return "File not found";
    case InOutFailure::kInvalidFilename:
        return "Invalid filename";
    case InOutFailure::kTooManyOpenFiles:
        return "Too many open files";
    case InOutFailure::kAccessDenied:
        return "File access denied";
    case InOutFailure::kReadBeyondEnd:
        return "Read beyond end of file";
    default:
        return "I/O error " + std::to_string(code);
    }
}

InOutFailure::InOutFailure(int code) : InOutFailure(code, InOutMessage(code)) {}

InOutFailure::InOutFailure(int code, const std::string& message) : Failure(message), code_(code) {}

// Passes by the table of codes, so system error 2 reads "I/O error 2" and not "File not found".
InOutFailure InOutFailure::Unmapped(int error)
{
    return InOutFailure(error, "I/O error " + std::to_string(error));
}

std::string Sentence(std::string message)
{
    // Compared unsigned, so that a last byte of 80 or more sorts after '.' too; a message ending
    // in '.' or '!' stays as it is.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        message += '.';
    return message;
}

RangeFailure::RangeFailure() : Failure("Range check error") {}

OverflowFailure::OverflowFailure() : Failure("Integer overflow") {}

} // namespace morvane
