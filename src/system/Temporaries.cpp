// The list itself, alike on every system; how it is taken, and how an
// interrupt removes what it holds, is each system's own.
#include "system/Temporaries.h"

#include <array>

namespace morvane {

namespace {

// Far more than the objects a run can write at once: one per worker.
constexpr std::size_t kSlots = 1024;

std::array<const std::string*, kSlots> listed{};

} // namespace

bool TemporaryListLock::Add(const std::string* path)
{
    for (const std::string*& slot : listed) {
        if (slot == nullptr) {
            slot = path;
            return true;
        }
    }
    return false;
}

void TemporaryListLock::Remove(const std::string* path)
{
    for (const std::string*& slot : listed) {
        if (slot == path)
            slot = nullptr;
    }
}

void ForEachTemporary(void (*remove)(const std::string& path)) noexcept
{
    for (const std::string* path : listed) {
        if (path != nullptr)
            remove(*path);
    }
}

} // namespace morvane
