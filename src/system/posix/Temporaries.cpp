#include "system/Temporaries.h"

#include "system/posix/InterruptSignals.h"

#include <atomic>
#include <csignal>
#include <pthread.h>
#include <unistd.h>

namespace morvane {

namespace {

std::atomic_flag taken = ATOMIC_FLAG_INIT;

// Whether this thread holds the list or waits for it, and the status of an
// interrupt that landed on it meanwhile. Read by the signal handler: the
// initial-exec model keeps that read free of any allocation.
[[gnu::tls_model("initial-exec")]] thread_local volatile std::sig_atomic_t holding = 0;
[[gnu::tls_model("initial-exec")]] thread_local volatile std::sig_atomic_t deferred = 0;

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

// An interrupt on the holder's thread is put off until the list is given
// back, rather than blocked for the while: blocking would cost two system
// calls each time the list is taken.
TemporaryListLock::TemporaryListLock()
{
    holding = 1;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    Take();
}

TemporaryListLock::~TemporaryListLock()
{
    Give();
    std::atomic_signal_fence(std::memory_order_seq_cst);
    holding = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (deferred != 0)
        RemoveTemporariesAndExit(deferred);
}

void posix::EndForInterrupt(int status) noexcept
{
    if (holding != 0) {
        deferred = status;
        return;
    }
    RemoveTemporariesAndExit(status);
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
