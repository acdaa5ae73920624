// A library to preload into the window (the Linux one, or wine running the
// Windows one) that holds a batch at each stage, so that a script can look
// at the window while it waits: the main thread stops at the first read of
// each GMT file and at the first write of each other file in the folder
// MORVANE_PAUSE_FOLDER, while the file MORVANE_PAUSE_CONTROL/armed exists.
// At each stop it appends "read" or "write" to MORVANE_PAUSE_CONTROL/stages
// and goes on once a byte arrives through the FIFO MORVANE_PAUSE_CONTROL/go.

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace {

using ReadCall = ssize_t (*)(int, void*, size_t);
using WriteCall = ssize_t (*)(int, const void*, size_t);
using PreadCall = ssize_t (*)(int, void*, size_t, off_t);
using PwriteCall = ssize_t (*)(int, const void*, size_t, off_t);

template <class Call> Call Next(const char* name)
{
    return reinterpret_cast<Call>(dlsym(RTLD_NEXT, name));
}

// Set while the library itself reads and writes.
thread_local bool inside = false;

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

bool EndsWithGmt(const std::string& path)
{
    if (path.size() < 4)
        return false;
    std::string end = path.substr(path.size() - 4);
    for (char& c : end)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return end == ".gmt";
}

// Waits for a byte through the FIFO. The writer that released the stage
// before may not have closed its end yet (a busy machine can put it aside
// between its write and its close): the open then returns at once and the
// read finds that writer's end, not a byte, so the FIFO is opened again
// until a byte comes.
void AwaitRelease(const std::string& fifo)
{
    for (;;) {
        const int go = open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
        if (go < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        char byte = 0;
        ssize_t got = 0;
        do
            got = read(go, &byte, 1);
        while (got < 0 && errno == EINTR);
        close(go);
        if (got != 0)
            return;
    }
}

void Hold(int file, bool writing)
{
    if (inside || syscall(SYS_gettid) != getpid())
        return;
    const std::string folder = Environment("MORVANE_PAUSE_FOLDER");
    const std::string control = Environment("MORVANE_PAUSE_CONTROL");
    if (folder.empty() || control.empty())
        return;
    inside = true;
    char target[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(file);
    const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
    const std::string path(target, length > 0 ? static_cast<std::size_t>(length) : 0);
    struct stat status {};
    static std::mutex lock;
    static std::set<std::pair<dev_t, ino_t>> held;
    if (path.starts_with(folder + "/") && EndsWithGmt(path) != writing &&
        access((control + "/armed").c_str(), F_OK) == 0 && fstat(file, &status) == 0) {
        bool first = false;
        {
            const std::lock_guard<std::mutex> guard(lock);
            first = held.insert({status.st_dev, status.st_ino}).second;
        }
        if (first) {
            const int stages =
                open((control + "/stages").c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
            const std::string line = writing ? "write\n" : "read\n";
            if (stages >= 0) {
                (void)!write(stages, line.data(), line.size());
                close(stages);
            }
            AwaitRelease(control + "/go");
        }
    }
    inside = false;
}

} // namespace

extern "C" {

ssize_t read(int file, void* buffer, size_t size)
{
    static const ReadCall next = Next<ReadCall>("read");
    Hold(file, false);
    return next(file, buffer, size);
}

ssize_t pread(int file, void* buffer, size_t size, off_t offset)
{
    static const PreadCall next = Next<PreadCall>("pread");
    Hold(file, false);
    return next(file, buffer, size, offset);
}

ssize_t pread64(int file, void* buffer, size_t size, off_t offset)
{
    static const PreadCall next = Next<PreadCall>("pread64");
    Hold(file, false);
    return next(file, buffer, size, offset);
}

ssize_t write(int file, const void* buffer, size_t size)
{
    static const WriteCall next = Next<WriteCall>("write");
    Hold(file, true);
    return next(file, buffer, size);
}

ssize_t pwrite(int file, const void* buffer, size_t size, off_t offset)
{
    static const PwriteCall next = Next<PwriteCall>("pwrite");
    Hold(file, true);
    return next(file, buffer, size, offset);
}

ssize_t pwrite64(int file, const void* buffer, size_t size, off_t offset)
{
    static const PwriteCall next = Next<PwriteCall>("pwrite64");
    Hold(file, true);
    return next(file, buffer, size, offset);
}

} // extern "C"
