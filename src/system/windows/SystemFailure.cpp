// The I/O failures of Windows' error codes, and of the C run-time's errno
// values that the standard library passes on.
#include "system/FileChannels.h"

#include <cerrno>
#include <windows.h>

namespace morvane {

InOutFailure SystemFailure(int error, const std::string&)
{
    // Windows tells a missing file from a missing folder by itself.
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
        return InOutFailure(InOutFailure::kFileNotFound);
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
        return InOutFailure(InOutFailure::kInvalidFilename);
    case ERROR_TOO_MANY_OPEN_FILES:
        return InOutFailure(InOutFailure::kTooManyOpenFiles);
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_SHARING_VIOLATION: // open in a program that shares it with nobody
    case ERROR_LOCK_VIOLATION:
        return InOutFailure(InOutFailure::kAccessDenied);
    default:
        return InOutFailure::Unmapped(error);
    }
}

InOutFailure SystemFailure(const std::error_code& error, const std::string& path)
{
    if (error.category() == std::system_category())
        return SystemFailure(error.value(), path);
    // The C run-time's errno, which the standard library passes on from
    // its folder calls.
    switch (error.value()) {
    case ENOENT:
        return SystemFailure(ERROR_FILE_NOT_FOUND, path);
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
        return SystemFailure(ERROR_PATH_NOT_FOUND, path);
    case EMFILE:
        return SystemFailure(ERROR_TOO_MANY_OPEN_FILES, path);
    case EACCES:
        return SystemFailure(ERROR_ACCESS_DENIED, path);
    default:
        return InOutFailure::Unmapped(error.value());
    }
}

} // namespace morvane
