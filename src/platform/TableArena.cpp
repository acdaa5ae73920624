#include "platform/TableArena.h"

#include <cstdlib>
#include <sys/mman.h>

namespace morvane {

namespace {

// The size of a large page on x86-64 and AArch64 with 4 KB base pages.
constexpr std::size_t kLargePage = std::size_t{2} << 20;

} // namespace

TableArena::TableArena(std::size_t bytes) : size_(bytes)
{
    // Whole large pages, aligned to one, so that the system can back every
    // part of the block with them.
    const std::size_t reserved = (bytes + kLargePage - 1) / kLargePage * kLargePage;
    base_ = static_cast<std::byte*>(std::aligned_alloc(kLargePage, reserved));
    if (base_ == nullptr)
        throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    // Only advice: without large pages the block works as well, page by page.
    ::madvise(base_, reserved, MADV_HUGEPAGE);
#endif
}

TableArena::~TableArena()
{
    std::free(base_);
}

} // namespace morvane
