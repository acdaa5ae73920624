// Helpers shared by the test files: temporary folders, comparisons that show
// a hex dump of the first difference, the containers' checks as test
// failures, and shortcuts that run the reader and the writer over memory.
#pragma once

#include "Bytes.h"
#include "Containers.h"
#include "FailureMessage.h"
#include "GmtBuilder.h"
#include "conversion/Conversion.h"
#include "model/MeshTables.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace morvane::test {

// Codes of system errors that tests inject, as the system's calls report
// them: errno values on POSIX, GetLastError() values on Windows.
#ifdef _WIN32
inline constexpr int kDiskFull = 112;       // ERROR_DISK_FULL
inline constexpr int kDeviceError = 1117;   // ERROR_IO_DEVICE
inline constexpr int kQuotaExceeded = 1295; // ERROR_DISK_QUOTA_EXCEEDED
#else
inline constexpr int kDiskFull = ENOSPC;
inline constexpr int kDeviceError = EIO;
inline constexpr int kQuotaExceeded = EDQUOT;
#endif

// Leaves `error` where a failed system call leaves its code, for a call
// that a test makes fail.
void SetSystemError(int error);

// "I/O error N", the message of a system error the program has no text for.
std::string IoError(int error);

// A fresh folder below the system's temporary folder, removed with all its
// contents (permissions restored first) when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; }
    // Path() + "/" + name.
    std::string operator/(std::string_view name) const;
    // The names in the folder, or in its folder `below` ("out", "a/b"), not
    // deeper, sorted.
    std::vector<std::string> Names(std::string_view below = "") const;

private:
    std::string path_;
};

// Equal bytes, or a message naming the first difference with both sides dumped.
::testing::AssertionResult SameBytes(const ByteVector& actual, const ByteVector& expected);

// The chunks after "FORM" length "LWO2"; fails the test when the lengths do
// not add up (see WalkLwo).
std::vector<Chunk> ListChunks(const ByteVector& lwo);

// The two chunks of a binary glTF file; fails the test when the lengths do
// not add up (see WalkGlb).
Glb SplitGlb(const ByteVector& glb);

// Reads the GMT bytes into fresh tables (the failure, if any, propagates).
std::unique_ptr<MeshTables> ReadModel(const ByteVector& gmt);
std::unique_ptr<MeshTables> ReadModel(const GmtModel& model);

// Writes the tables to memory with a generator seeded with `seed`.
ByteVector WriteObject(const MeshTables& tables, std::uint64_t seed);

// Converts a model built in memory: read, then write with `seed`.
ByteVector ConvertInMemory(const GmtModel& model, std::uint64_t seed);

// The files of one format written to memory with `seed` for the model
// `stem`.gmt: the object, and for OBJ its material library, which the
// object names `stem`.mtl; a glTF object names its node and mesh `stem`.
struct Written {
    ByteVector object;
    ByteVector library;
};
Written WriteAs(Format format, const MeshTables& tables, std::uint64_t seed, std::string_view stem = "m");

// The names of the files a format writes for a model named `stem` plus four
// characters, in name order: "car.lwo"; "car.mtl", "car.obj"; "car.glb".
std::vector<std::string> OutputNames(const std::string& stem, Format format);

// The extension of a format's object, for the names of parameterised tests.
std::string FormatName(const ::testing::TestParamInfo<Format>& format);

// An 8 x 4 DDS file of two DXT1 blocks in the three-colour form, where
// index 3 is a transparent pixel: ImageMagick writes no such file. The left
// block is blue, red, their middle and transparent in every row; the right
// one is opaque green.
ByteVector OneBitAlphaDxt1();

// A 2 x 2 uncompressed 24-bit TGA file of one colour: a picture of a few
// bytes that needs no other program to make.
ByteVector SolidTga(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

// The bits of the single nearest to x, by the standard conversion.
std::uint32_t StandardSingleBits(double x);

} // namespace morvane::test
