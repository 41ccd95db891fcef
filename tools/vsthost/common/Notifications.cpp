/*
 * Each notification kind has its own atomic counter, incremented with relaxed ordering from any
 * thread. Every counter is exact, but counts() loads them one at a time, so a snapshot taken while
 * calls are still arriving can mix values from slightly different moments.
 */
#include "tools/vsthost/common/Notifications.h"

namespace vsthost {

void NotificationCounter::count(Notification notification) {
    // Starting on automate_ means any value outside the switch is counted as automation.
    std::atomic<std::int64_t>* counter = &automate_;
    switch (notification) {
    case Notification::automate:
        break;
    case Notification::beginEdit:
        counter = &beginEdit_;
        break;
    case Notification::endEdit:
        counter = &endEdit_;
        break;
    case Notification::idle:
        counter = &idle_;
        break;
    case Notification::updateDisplay:
        counter = &updateDisplay_;
        break;
    }
    counter->fetch_add(1, std::memory_order_relaxed);
}

HostNotifications NotificationCounter::counts() const {
    HostNotifications counts;
    counts.automate = automate_.load(std::memory_order_relaxed);
    counts.beginEdit = beginEdit_.load(std::memory_order_relaxed);
    counts.endEdit = endEdit_.load(std::memory_order_relaxed);
    counts.idle = idle_.load(std::memory_order_relaxed);
    counts.updateDisplay = updateDisplay_.load(std::memory_order_relaxed);
    return counts;
}

} // namespace vsthost
