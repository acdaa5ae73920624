// The one place where table indices and 16-bit counts are checked. Every
// table of MeshTables is a CheckedTable; every count change goes through
// AddWord. A violation raises the failure and leaves the data as it was.
#pragma once

#include "core/Failures.h"
#include "model/TableArena.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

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

// A fixed table with slots First..Last, allocated once.
template <class T, std::size_t First, std::size_t Last> class CheckedTable {
    static_assert(First <= Last);

public:
    static constexpr std::size_t kFirst = First;
    static constexpr std::size_t kLast = Last;
    static constexpr std::size_t kSlots = Last - First + 1;

    // Slots of its own, zeroed: the counts start at 0.
    CheckedTable() : owned_(std::make_unique<T[]>(kSlots)), slots_(owned_.get()) {}
    // Slots in `arena`, unset: for geometry, whose slots are always written
    // before they are read, so memory is touched only as far as the models
    // reach.
    explicit CheckedTable(TableArena& arena) : slots_(arena.Take<T>(kSlots)) {}

    T& operator[](std::size_t i) { return slots_[Offset(i)]; }
    const T& operator[](std::size_t i) const { return slots_[Offset(i)]; }

    // Slots first .. first + count - 1 as one run, checked once, for the
    // loops that visit a slot per value of a model.
    std::span<T> Slots(std::size_t first, std::size_t count) { return Run<T>(slots_, first, count); }
    std::span<const T> Slots(std::size_t first, std::size_t count) const
    {
        return Run<const T>(slots_, first, count);
    }

private:
    static std::size_t Offset(std::size_t i)
    {
        if (i < First || i > Last)
            throw RangeFailure();
        return i - First;
    }

    template <class U> static std::span<U> Run(U* slots, std::size_t first, std::size_t count)
    {
        if (count == 0)
            return {};
        const std::size_t offset = Offset(first);
        if (count > kSlots - offset)
            throw RangeFailure();
        return {slots + offset, count};
    }

    std::unique_ptr<T[]> owned_;
    T* slots_;
};

} // namespace morvane
