#include "model/TableArena.h"

#include "system/LargePages.h"

namespace morvane {

namespace {

constexpr std::align_val_t kAlignment{kLargePage};

} // namespace

TableArena::TableArena(std::size_t bytes) : size_(bytes)
{
    // Whole large pages, aligned to one, so that the system can back every
    // part of the block with them.
    const std::size_t reserved = (bytes + kLargePage - 1) / kLargePage * kLargePage;
    base_ = static_cast<std::byte*>(::operator new(reserved, kAlignment));
    AdviseLargePages(base_, reserved);
}

TableArena::~TableArena()
{
    ::operator delete(base_, kAlignment);
}

} // namespace morvane
