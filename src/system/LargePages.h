// Advice to the system about memory that is better backed by large pages.
#pragma once

#include <cstddef>

namespace morvane {

// The size of a large page on x86-64 and AArch64 with 4 KB base pages.
inline constexpr std::size_t kLargePage = std::size_t{2} << 20;

// Asks that [block, block + bytes), aligned to kLargePage, be backed by large
// pages where the system offers them. Only advice: without them the block
// works as well, page by page.
void AdviseLargePages(void* block, std::size_t bytes);

} // namespace morvane
