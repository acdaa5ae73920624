// The names of the temporary files that exist while objects are written, for
// an interrupted run to remove. Whoever creates, renames or removes such a
// file does so while holding a TemporaryListLock: so the interrupt, whichever
// thread it runs on, finds each temporary either not yet made or listed, and
// either listed or gone. On POSIX an interrupt that lands on the holder's
// own thread is put off until the list is given back; on Windows the
// interrupt runs on a thread of its own and simply waits for the list.
#pragma once

#include <string>

namespace morvane {

// The lock on the list: only its holder may change the list, or create,
// rename or remove a listed file.
class TemporaryListLock {
public:
    // Takes the list, waiting for another thread that holds it.
    TemporaryListLock();
    // Gives the list back (on POSIX, then ending the run for an interrupt
    // that landed meanwhile).
    ~TemporaryListLock();
    TemporaryListLock(const TemporaryListLock&) = delete;
    TemporaryListLock& operator=(const TemporaryListLock&) = delete;

    // Lists the file named by `*path`, which must stay where it is and
    // unchanged until it is removed from the list. False when the list is
    // full.
    bool Add(const std::string* path);
    void Remove(const std::string* path);
};

// Calls `remove` for each listed name; only while the list is held, or with
// every other thread stopped.
void ForEachTemporary(void (*remove)(const std::string& path)) noexcept;

// Removes every listed file and ends the process with `status`. Safe in a
// signal handler: it allocates nothing and waits only for a thread that is
// changing the list, which a signal cannot interrupt.
[[noreturn]] void RemoveTemporariesAndExit(int status) noexcept;

} // namespace morvane
