// The one place where table indices and 16-bit counts are checked. Every
// table of MeshTables is a CheckedTable; every count change goes through
// AddWord. A violation raises the failure and leaves the data as it was.
#pragma once

#include "platform/Failures.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

namespace morvane {

using Word = std::uint16_t;

inline constexpr std::uint32_t kWordMax = 0xFFFF;

// a + b as a 16-bit count; an overflow failure when it does not fit.
inline Word AddWord(Word a, std::uint32_t b)
{
    const std::uint32_t sum = std::uint32_t{a} + b;
    if (b > kWordMax || sum > kWordMax)
        throw OverflowFailure();
    return static_cast<Word>(sum);
}

// How a table's slots start. Zeroed suits the counts, which the tables
// promise to hold 0 before the first model. Unset suits the geometry, whose
// slots are always written before they are read: the memory is then only
// touched as far as the models reach, so a batch of small models neither
// pays for clearing 3.8 MB nor keeps it resident.
enum class SlotStart { Zeroed, Unset };

// A fixed table with slots First..Last, allocated once.
template <class T, std::size_t First, std::size_t Last, SlotStart Start = SlotStart::Zeroed>
class CheckedTable {
    static_assert(First <= Last);

public:
    static constexpr std::size_t kFirst = First;
    static constexpr std::size_t kLast = Last;
    static constexpr std::size_t kSlots = Last - First + 1;

    CheckedTable() : slots_(MakeSlots()) {}

    T& operator[](std::size_t i) { return slots_[Offset(i)]; }
    const T& operator[](std::size_t i) const { return slots_[Offset(i)]; }

private:
    static std::unique_ptr<T[]> MakeSlots()
    {
        if constexpr (Start == SlotStart::Unset) {
            static_assert(std::is_trivially_default_constructible_v<T>);
            return std::make_unique_for_overwrite<T[]>(kSlots);
        } else {
            return std::make_unique<T[]>(kSlots);
        }
    }

    static std::size_t Offset(std::size_t i)
    {
        if (i < First || i > Last)
            throw RangeFailure();
        return i - First;
    }

    std::unique_ptr<T[]> slots_;
};

} // namespace morvane
