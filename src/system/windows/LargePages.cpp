#include "system/LargePages.h"

namespace morvane {

// Windows backs memory with large pages only when it is reserved with
// MEM_LARGE_PAGES by a process holding the "Lock pages in memory" privilege,
// which a modder's account does not have; there is no advice to give about
// a block already allocated.
void AdviseLargePages(void*, std::size_t) {}

} // namespace morvane
