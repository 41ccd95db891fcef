#include "tools/vsthost/common/HostRunLoop.h"

#include <algorithm>
#include <vector>

namespace vsthost {

std::optional<std::uint32_t> HostRunLoop::addTimer(std::chrono::milliseconds period,
                                                   std::function<void()> fire,
                                                   Clock::time_point now) {
    if (period <= std::chrono::milliseconds(0)) {
        return std::nullopt;
    }
    const std::uint32_t id = nextTimer_++;
    timers_[id] = Timer{period, now + period, std::move(fire)};
    return id;
}

bool HostRunLoop::removeTimer(std::uint32_t id) {
    return timers_.erase(id) != 0;
}

bool HostRunLoop::addDescriptor(int descriptor, unsigned watched,
                                std::function<void(unsigned)> ready) {
    if (descriptor < 0 || !servesDescriptors() || descriptors_.contains(descriptor)) {
        return false;
    }
    descriptors_[descriptor] = Descriptor{watched, std::move(ready)};
    return true;
}

bool HostRunLoop::changeDescriptor(int descriptor, unsigned watched) {
    const auto found = descriptors_.find(descriptor);
    if (found == descriptors_.end()) {
        return false;
    }
    found->second.watched = watched;
    return true;
}

bool HostRunLoop::removeDescriptor(int descriptor) {
    return descriptors_.erase(descriptor) != 0;
}

void HostRunLoop::serve(Clock::time_point now) {
    serveDescriptors();
    // The ids due now, looked up again before each call: an earlier call may have removed one.
    std::vector<std::uint32_t> due;
    for (const auto& [id, timer] : timers_) {
        if (timer.due <= now) {
            due.push_back(id);
        }
    }
    for (const std::uint32_t id : due) {
        const auto found = timers_.find(id);
        if (found == timers_.end()) {
            continue;
        }
        Timer& timer = found->second;
        // A late serve fires once and moves the timer on, rather than firing in a burst.
        timer.due = std::max(timer.due + timer.period, now);
        const std::function<void()> fire = timer.fire; // the timer may go while it fires
        fire();
    }
}

} // namespace vsthost
