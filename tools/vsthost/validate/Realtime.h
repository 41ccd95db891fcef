// Watching processing calls for what an audio thread must not do: allocate or free memory, or
// wait for a lock. Counting happens only on a thread inside a watched call. On Linux the
// validator's program replaces the allocation and lock functions of the C library with ones
// that count; on Windows the plug-in library's import table is pointed at such functions (so
// only the library's own calls count, not those of libraries it loads in turn).
#pragma once

#include <string>

namespace vsthost::validate {

struct RealtimeTally {
    long allocations = 0; // malloc and its relatives (operator new calls malloc)
    long releases = 0;    // free
    long locks = 0;       // mutexes, read-write and spin locks, semaphores, condition waits
    long tries = 0;       // attempts at a lock that never wait (pthread_mutex_trylock, ...)
    const char* firstAllocation = nullptr; // the first function's name
    const char* firstLock = nullptr;

    // Nothing that may wait: an attempt at a lock is how audio code shares without waiting.
    bool clean() const { return allocations == 0 && releases == 0 && locks == 0; }
    void add(const RealtimeTally& other);
    // "3 allocations (first: malloc), 3 releases of memory, 2 lock calls (first:
    // pthread_mutex_lock)"; attempts at a lock are not named.
    std::string describe() const;
};

// Whether this build watches (not a Linux build with a sanitizer, which has its own
// allocator).
bool realtimeWatchAvailable();

// Windows: puts the watch on the calls of the library that holds `code`. Nothing on Linux.
void watchLibraryOf(const void* code);

// Watches the calling thread until endRealtimeWatch, which returns what it did meanwhile.
// Allocation-free themselves.
void beginRealtimeWatch() noexcept;
RealtimeTally endRealtimeWatch() noexcept;

} // namespace vsthost::validate
