// Bytes as the tests and the fuzzer see them: a builder of expected bytes in
// the LWO2 byte order, fields read back in either order, and hex dumps. No
// GoogleTest here: the fuzzer links it too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace morvane::test {

using ByteVector = std::vector<std::uint8_t>;

// Builds expected bytes in the LWO2 byte order.
class Bytes {
public:
    Bytes& Text(std::string_view s);  // the characters, nothing more
    Bytes& Hex(std::string_view hex); // "00 0E 3F": whitespace-separated bytes
    Bytes& U16(std::uint32_t v);      // big-endian
    Bytes& U32(std::uint32_t v);      // big-endian
    Bytes& F32(float f);              // big-endian IEEE single, via bit_cast
    Bytes& Zeros(std::size_t n);
    Bytes& Append(const ByteVector& more);
    const ByteVector& Get() const { return bytes_; }
    operator const ByteVector&() const { return bytes_; }

private:
    ByteVector bytes_;
};

// Fields at `offset`; out_of_range past the end.
std::uint32_t U32At(const ByteVector& bytes, std::size_t offset);
std::uint16_t U16At(const ByteVector& bytes, std::size_t offset);
std::uint32_t U32LEAt(const ByteVector& bytes, std::size_t offset);

std::string Text(const ByteVector& bytes);

// The bytes [offset, offset + length) as "offset: xx xx ..." lines, 16 a line.
std::string HexDump(const ByteVector& bytes, std::size_t offset, std::size_t length);

} // namespace morvane::test
