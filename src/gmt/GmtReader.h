// Reader of GTR model files (.gmt). The file is a run of fixed-size records
// read strictly forward:
//
//   header            276 bytes, read as blocks of 4, 16, 236, 4, 16; the
//                     last block holds the model's origin x, y, z at 0, 4, 8
//   count record       56 bytes: groups @8, 36-byte records @16,
//                               16-byte records @24
//   group headers      64 bytes each: vertices @8, strip indices @16
//   skipped records    36 bytes each, then 16 bytes each
//   per group          its vertex records (48 bytes: x y z @0, u v @32),
//                      then its strip indices (2 bytes each)
//   gap                 4 bytes
//   per group          its material record (112 bytes: name @0,
//                      texture count @108), then its texture records
//                      (84 bytes: name @0)
//
// Numbers are little-endian 16-bit words and IEEE singles. Nothing marks the
// file's kind: only the end of the file and the table limits stop bad input.
#pragma once

#include "core/Channels.h"
#include "model/MeshTables.h"

#include <string>

namespace morvane {

// Record sizes of the format, in file order.
inline constexpr std::size_t kHeaderBlocks[] = {4, 16, 236, 4, 16};
inline constexpr std::size_t kCountRecordSize = 56;
inline constexpr std::size_t kGroupHeaderSize = 64;
inline constexpr std::size_t kSkipRecordASize = 36;
inline constexpr std::size_t kSkipRecordBSize = 16;
inline constexpr std::size_t kVertexRecordSize = 48;
inline constexpr std::size_t kStripIndexSize = 2;
inline constexpr std::size_t kGapSize = 4;
inline constexpr std::size_t kMaterialRecordSize = 112;
inline constexpr std::size_t kTextureRecordSize = 84;
inline constexpr std::size_t kNameFieldSize = 32;

// Reads one model from `in` into `tables`, expanding each group's strips as
// it goes, and closes `in` after the last texture record. Bytes after that
// are never read. Raises "Read beyond end of file" when a record is cut
// short, and the table failures for more than 256 groups, more than 65280
// vertices in all, or a strip the tables cannot hold.
void ReadGmtFile(InputChannel& in, MeshTables& tables);

// The name at the start of a record: the bytes up to its first zero byte, 32
// at most. LWO2 strings end at their first zero byte, so a name that kept
// one would make the rest of the object unreadable; a field that begins with
// a zero byte gives the empty name, which is written as a name of that one
// byte was.
std::string ReadRecordName(const std::uint8_t* record);

} // namespace morvane
