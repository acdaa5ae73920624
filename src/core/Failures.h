// The three kinds of failure a conversion can end with. Each carries the
// exact message the user sees; where it is shown, the shower adds the file.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace morvane {

class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file operation failed: open, read, write, close or the final rename.
class InOutFailure : public Failure {
public:
    // One of the codes below, with its message.
    explicit InOutFailure(int code);
    // An operating-system error without a text of its own: "I/O error n".
    static InOutFailure Unmapped(int error);
    int Code() const noexcept { return code_; }

    static constexpr int kFileNotFound = 2;
    static constexpr int kInvalidFilename = 3;
    static constexpr int kTooManyOpenFiles = 4;
    static constexpr int kAccessDenied = 5;
    static constexpr int kReadBeyondEnd = 100;

private:
    InOutFailure(int code, const std::string& message);

    int code_;
};

// An index lies outside a table's bounds.
class RangeFailure : public Failure {
public:
    RangeFailure();
};

// A 16-bit count would exceed 65535.
class OverflowFailure : public Failure {
public:
    OverflowFailure();
};

// The message of a conversion or a batch for which memory could not be had.
inline constexpr std::string_view kOutOfMemory = "Out of memory";

// The text of an I/O failure code: "File not found", ..., "I/O error 28".
std::string InOutMessage(int code);

// A failure's message as the user reads it: with a full stop appended when
// the message is not empty and its last byte sorts after '.'.
std::string Sentence(std::string message);

} // namespace morvane
