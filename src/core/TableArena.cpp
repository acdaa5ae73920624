#include "core/TableArena.h"

#include "system/LargePages.h"

namespace morvane {

namespace {

constexpr std::align_val_t kAlignment{kLargePage};

} // namespace

TableArena::TableArena(std::size_t bytes)
    : size_(bytes), reserved_((bytes + kLargePage - 1) / kLargePage * kLargePage)
{
    // Whole large pages, aligned to one, so that the system can back every
    // part of the block with them.
    base_ = static_cast<std::byte*>(::operator new(reserved_, kAlignment));
    AdviseLargePages(base_, reserved_);
}

TableArena::~TableArena()
{
    ::operator delete(base_, reserved_, kAlignment);
}

} // namespace morvane
