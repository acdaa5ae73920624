// The I/O failures of errno values.
#include "system/FileChannels.h"

#include "system/FileIdentity.h"

#include <cerrno>
#include <sys/stat.h>

namespace morvane {

namespace {

bool IsFolder(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

// The error comes by value, so the stat() made for ENOENT may overwrite errno without changing the
// result.
InOutFailure SystemFailure(int error, const std::string& path)
{
    switch (error) {
    case ENOENT:
        // ENOENT does not tell a missing file from a missing folder, so the folder is looked up:
        // for "a/b.lwo", kFileNotFound if "a" is a folder, otherwise kInvalidFilename.
        return InOutFailure(IsFolder(FolderPart(path)) ? InOutFailure::kFileNotFound
                                                       : InOutFailure::kInvalidFilename);
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP:
        return InOutFailure(InOutFailure::kInvalidFilename);
    case EMFILE:
    case ENFILE:
        return InOutFailure(InOutFailure::kTooManyOpenFiles);
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
        return InOutFailure(InOutFailure::kAccessDenied);
    default:
        return InOutFailure::Unmapped(error);
    }
}

InOutFailure SystemFailure(const std::error_code& error, const std::string& path)
{
    // Both of the standard library's categories carry errno values here.
    return SystemFailure(error.value(), path);
}

} // namespace morvane
