/*
 * Makes temporaries in a given folder by two routes. OpenUnnamed's file has no name until
 * NameUnnamed links it under one drawn by CandidateName; OpenNamed's has a name from the start.
 */
#include "system/posix/TemporaryFiles.h"

#include "core/Random.h"
#include "system/posix/ProcessIdentity.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace morvane::posix {

namespace {

constexpr std::string_view kTemporaryPrefix = "/.morvane-";
constexpr std::string_view kNameCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kNameLength = 6;

// An unnamed file can be given a name only through /proc.
bool CanNameUnnamedFiles()
{
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can;
}

std::string HandlePath(int file)
{
    return "/proc/self/fd/" + std::to_string(file);
}

} // namespace

int OpenUnnamed(const std::string& folder)
{
    if (!CanNameUnnamedFiles()) {
        // A value NoUnnamedFiles accepts, so the caller can turn to a named temporary.
        errno = EOPNOTSUPP;
        return -1;
    }
    // Nobody can open a file without a name, so it may have its final mode
    // from the start.
    return ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
}

bool NoUnnamedFiles(int error)
{
    // EISDIR comes from kernels that do not know O_TMPFILE and see a folder opened for writing.
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

int OpenNamed(const std::string& folder, std::string& name)
{
    name = folder + std::string(kTemporaryPrefix) + "XXXXXX";
    // Replaces the six X's inside `name` itself, and creates the file with mode 0600.
    return ::mkostemp(name.data(), O_CLOEXEC);
}

std::string CandidateName(const std::string& folder)
{
    static std::atomic<std::uint64_t> drawn{0};
    const auto clock =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // The counter keeps apart threads that read the same clock value.
    std::uint64_t bits =
        RandomGenerator::DeriveSeed(clock ^ static_cast<std::uint64_t>(ProcessNumber()), drawn++);
    std::string name = folder + std::string(kTemporaryPrefix);
    for (std::size_t i = 0; i < kNameLength; ++i) {
        // Digits in base 62, lowest first: bits of 63 would give "BBAAAA".
        name += kNameCharacters[bits % kNameCharacters.size()];
        bits /= kNameCharacters.size();
    }
    return name;
}

int NameUnnamed(int file, const std::string& name)
{
    // The /proc entry is a symbolic link; without AT_SYMLINK_FOLLOW the call would link that
    // entry, not the open file.
    if (::linkat(AT_FDCWD, HandlePath(file).c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    return errno;
}

} // namespace morvane::posix
