// Linux: the watch counts through the allocation and lock functions the program defines
// (RealtimeCountersLinux.cpp), so it is there only in a program that links them; no library's
// imports need pointing anywhere.
#include "tools/vsthost/validate/Realtime.h"
#include "tools/vsthost/validate/RealtimeCount.h"

#include <atomic>

namespace vsthost::validate {
namespace {
std::atomic<bool> counting{false};
} // namespace

void noteCountingFunctions() noexcept {
    counting.store(true);
}

bool realtimeWatchAvailable() {
    return counting.load();
}

void watchLibraryOf(const void*) {} // the program's own functions count already

} // namespace vsthost::validate
