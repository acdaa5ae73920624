#include "system/Temporaries.h"

#include "system/windows/Utf16.h"

#include <mutex>
#include <windows.h>

namespace morvane {

namespace {

std::mutex taken;

} // namespace

TemporaryListLock::TemporaryListLock()
{
    taken.lock();
}

TemporaryListLock::~TemporaryListLock()
{
    taken.unlock();
}

// The console runs its handlers on a thread of their own, so the list is
// taken as any thread takes it, and kept until the process has ended.
void RemoveTemporariesAndExit(int status) noexcept
{
    taken.lock();
    ForEachTemporary([](const std::string& path) {
        if (const std::optional<std::wstring> wide = WideFromUtf8(path))
            ::DeleteFileW(wide->c_str());
    });
    ::ExitProcess(static_cast<UINT>(status));
}

} // namespace morvane
