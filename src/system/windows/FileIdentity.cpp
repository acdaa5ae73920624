#include "system/FileIdentity.h"

#include "core/Failures.h"
#include "system/windows/SystemPaths.h"
#include "system/windows/Utf16.h"

#include <windows.h>

namespace morvane {

namespace {

std::size_t LastSeparator(const std::string& path)
{
    return path.find_last_of("\\/:");
}

} // namespace

std::optional<FileIdentity> IdentifyExisting(const std::string& path)
{
    std::wstring wide;
    try {
        // Never opened by a name that Windows takes for a device.
        wide = SystemPath(path);
    } catch (const Failure&) {
        return std::nullopt;
    }
    // Folders open too, with backup semantics; nothing is read or written.
    const HANDLE file = ::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = ::GetFileInformationByHandle(file, &info);
    ::CloseHandle(file);
    if (!known)
        return std::nullopt;
    return FileIdentity{
        info.dwVolumeSerialNumber, std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow, {}};
}

// "C:\m\car.lwo" is in "C:\m\.", "C:car.lwo" in "C:.", "car.lwo" in ".".
std::string FolderPart(const std::string& path)
{
    const std::size_t end = LastSeparator(path);
    return (end == std::string::npos ? std::string() : path.substr(0, end + 1)) + ".";
}

// Upper case as the file system compares names, by the invariant rules.
std::string NameInFolder(const std::string& path)
{
    const std::size_t end = LastSeparator(path);
    const std::optional<std::wstring> name =
        WideFromUtf8(end == std::string::npos ? path : path.substr(end + 1));
    if (!name || name->empty())
        return {};
    const int units = static_cast<int>(name->size());
    std::wstring upper(name->size(), L'\0');
    if (::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, name->c_str(), units, upper.data(), units,
                        nullptr, nullptr, 0) != units)
        return Utf8FromWide(*name);
    return Utf8FromWide(upper);
}

} // namespace morvane
