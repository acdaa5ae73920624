// One block of memory for the fixed geometry tables, reserved once. Where
// the system offers large pages, the block asks for them: a model fills
// megabytes of tables, and on virtual machines a fault per 4 KB page costs
// more than the conversion itself.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>

namespace morvane {

class TableArena {
public:
    explicit TableArena(std::size_t bytes);
    ~TableArena();
    TableArena(const TableArena&) = delete;
    TableArena& operator=(const TableArena&) = delete;

    // Room for `count` values of T, left unset; the arena must have been
    // sized for every table that takes from it.
    template <class T> T* Take(std::size_t count)
    {
        static_assert(std::is_trivially_default_constructible_v<T>);
        const std::size_t start = (used_ + alignof(T) - 1) / alignof(T) * alignof(T);
        if (start + count * sizeof(T) > size_)
            throw std::bad_alloc();
        used_ = start + count * sizeof(T);
        return new (base_ + start) T[count];
    }

private:
    std::size_t size_;
    std::byte* base_;
    std::size_t used_ = 0;
};

} // namespace morvane
