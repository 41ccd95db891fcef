// Linux: descriptors polled without waiting on every serve.
#include "tools/vsthost/common/HostRunLoop.h"

#include <poll.h>

#include <vector>

namespace vsthost {

bool HostRunLoop::servesDescriptors() {
    return true;
}

// Polls with a zero timeout so that serve never blocks the user-interface thread.
void HostRunLoop::serveDescriptors() {
    if (descriptors_.empty()) {
        return;
    }
    std::vector<pollfd> polled;
    for (const auto& [descriptor, watch] : descriptors_) {
        const short events = static_cast<short>(((watch.watched & readable) ? POLLIN : 0) |
                                                ((watch.watched & writable) ? POLLOUT : 0));
        polled.push_back({descriptor, events, 0});
    }
    // A failed poll, or one with nothing ready, calls nothing.
    if (poll(polled.data(), polled.size(), 0) <= 0) {
        return;
    }
    for (const pollfd& entry : polled) {
        // Hang-up, error and invalid descriptor all map to failed; poll reports these even when
        // they were not asked for.
        const unsigned ready = ((entry.revents & POLLIN) ? readable : 0u) |
                               ((entry.revents & POLLOUT) ? writable : 0u) |
                               ((entry.revents & (POLLERR | POLLHUP | POLLNVAL)) ? failed : 0u);
        // Looked up again because an earlier ready call may have removed this descriptor; the
        // callback is copied because it may remove its own entry while it runs.
        const auto found = descriptors_.find(entry.fd);
        if (ready == 0 || found == descriptors_.end()) {
            continue;
        }
        const std::function<void(unsigned)> call = found->second.ready;
        call(ready);
    }
}

} // namespace vsthost
