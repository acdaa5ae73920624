#include "system/Temporaries.h"

#include "system/posix/InterruptSignals.h"

#include <atomic>
#include <csignal>
#include <pthread.h>
#include <unistd.h>

namespace morvane {

namespace {

std::atomic_flag taken = ATOMIC_FLAG_INIT;
// The signal mask of the thread that holds the list, from before it took it.
thread_local sigset_t previous;

void Take() noexcept
{
    while (taken.test_and_set(std::memory_order_acquire))
        taken.wait(true, std::memory_order_relaxed);
}

void Give() noexcept
{
    taken.clear(std::memory_order_release);
    taken.notify_one();
}

} // namespace

TemporaryListLock::TemporaryListLock()
{
    const sigset_t interrupts = posix::InterruptSet();
    pthread_sigmask(SIG_BLOCK, &interrupts, &previous);
    Take();
}

TemporaryListLock::~TemporaryListLock()
{
    Give();
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void RemoveTemporariesAndExit(int status) noexcept
{
    // With the interrupts blocked no handler can run on this thread while it
    // holds the list. The spin is plain: the holder is another thread, busy
    // for one system call.
    const sigset_t interrupts = posix::InterruptSet();
    pthread_sigmask(SIG_BLOCK, &interrupts, nullptr);
    while (taken.test_and_set(std::memory_order_acquire)) {
    }
    ForEachTemporary([](const std::string& path) { ::unlink(path.c_str()); });
    ::_exit(status);
}

} // namespace morvane
