/*
 * Hints that a block suits huge pages, ignoring failure; without MADV_HUGEPAGE it does nothing.
 */
#include "system/LargePages.h"

#include <sys/mman.h>

namespace morvane {

void AdviseLargePages([[maybe_unused]] void* block, [[maybe_unused]] std::size_t bytes)
{
#ifdef MADV_HUGEPAGE
    ::madvise(block, bytes, MADV_HUGEPAGE);
#endif
}

} // namespace morvane
