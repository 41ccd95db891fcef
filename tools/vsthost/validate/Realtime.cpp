/*
 * Counts, per thread, the allocation, release and lock calls made while a watch is on.
 * beginRealtimeWatch clears this thread's tally and turns the flag on. The saw* functions, called
 * by the platforms' replaced functions, add to the tally only while the flag is on.
 * endRealtimeWatch turns the flag off and returns the tally. Because the flag and tally are
 * thread_local, calls on other threads never reach a watched thread's numbers. RealtimeTally::add
 * merges tallies and describe turns one into text.
 */
#include "tools/vsthost/validate/Realtime.h"
#include "tools/vsthost/validate/RealtimeCount.h"

namespace vsthost::validate {

void RealtimeTally::add(const RealtimeTally& other) {
    allocations += other.allocations;
    releases += other.releases;
    locks += other.locks;
    tries += other.tries;
    // Each first name keeps its current value and takes the other's only when it has none, so
    // after several adds the earliest tally that had one wins.
    firstAllocation = firstAllocation != nullptr ? firstAllocation : other.firstAllocation;
    firstLock = firstLock != nullptr ? firstLock : other.firstLock;
}

std::string RealtimeTally::describe() const {
    std::string text;
    // Zero counts add nothing, and tries are never listed. With allocations 3 (first "malloc"),
    // releases 3 and locks 0, the text is "3 allocations (first: malloc), 3 releases of memory".
    // All zero gives "nothing".
    auto add = [&text](long count, const char* what, const char* first) {
        if (count == 0) {
            return;
        }
        text += text.empty() ? "" : ", ";
        text += std::to_string(count) + ' ' + what;
        if (first != nullptr) {
            text += std::string(" (first: ") + first + ")";
        }
    };
    add(allocations, allocations == 1 ? "allocation" : "allocations", firstAllocation);
    add(releases, releases == 1 ? "release of memory" : "releases of memory", nullptr);
    add(locks, locks == 1 ? "lock call" : "lock calls", firstLock);
    return text.empty() ? "nothing" : text;
}

} // namespace vsthost::validate

namespace {

struct Watch {
    bool on = false;
    vsthost::validate::RealtimeTally tally;
};

#ifdef _WIN32
// One watch per thread, so only the thread that began a watch counts into it.
thread_local Watch watch;
#else
// Static TLS of the program itself: reaching it allocates nothing, even on a new thread.
thread_local Watch watch __attribute__((tls_model("initial-exec")));
#endif

} // namespace

namespace vsthost::validate {

void sawAllocation(const char* function) noexcept {
    if (watch.on) {
        ++watch.tally.allocations;
        if (watch.tally.firstAllocation == nullptr) {
            watch.tally.firstAllocation = function;
        }
    }
}

// A null pointer frees nothing, so it is not counted as a release.
void sawRelease(void* pointer) noexcept {
    if (watch.on && pointer != nullptr) {
        ++watch.tally.releases;
    }
}

void sawTry() noexcept {
    if (watch.on) {
        ++watch.tally.tries;
    }
}

void sawLock(const char* function) noexcept {
    if (watch.on) {
        ++watch.tally.locks;
        if (watch.tally.firstLock == nullptr) {
            watch.tally.firstLock = function;
        }
    }
}

// The tally holds only numbers and pointers, so clearing it allocates nothing. It is cleared
// before the flag turns on, so the new run starts from zero.
void beginRealtimeWatch() noexcept {
    watch.tally = {};
    watch.on = true;
}

// The flag goes off first, so nothing the return does is counted. The tally stays as it is until
// the next begin clears it.
RealtimeTally endRealtimeWatch() noexcept {
    watch.on = false;
    return watch.tally;
}

} // namespace vsthost::validate
