// The timers and file descriptors a plug-in's editor registers with its host (VST 3's run loop
// and CLAP's timer and descriptor support on Linux), served from the editor session's idle
// calls on the user-interface thread, so that no loader needs a thread of its own. A loader
// keeps one per instance and serves it from Plugin::idleEditor.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>

namespace vsthost {

class HostRunLoop {
public:
    using Clock = std::chrono::steady_clock;
    // What a descriptor is watched for, and what it is ready for.
    enum Readiness : unsigned { readable = 1, writable = 2, failed = 4 };

    // A timer that fires every `period`, or as often as serve is called when that is less
    // often; its id, or nothing for a period of 0.
    std::optional<std::uint32_t> addTimer(std::chrono::milliseconds period,
                                          std::function<void()> fire, Clock::time_point now);
    bool removeTimer(std::uint32_t id); // false for an unknown id

    // Whether this platform serves descriptors (Linux; a Win32 editor lives on the window
    // messages the host window serves).
    static bool servesDescriptors();
    // Calls `ready` with what the descriptor is ready for, on every serve while it is ready for
    // something of `watched` (an error always counts). False for a descriptor below 0, one
    // already watched, or where descriptors are not served.
    bool addDescriptor(int descriptor, unsigned watched, std::function<void(unsigned)> ready);
    bool changeDescriptor(int descriptor, unsigned watched); // false for one not watched
    bool removeDescriptor(int descriptor);                   // false for one not watched

    // Calls the descriptors that are ready now, then the timers due at `now`. What they call
    // may add and remove timers and descriptors; a removed one is not called again.
    void serve(Clock::time_point now);

    bool empty() const { return timers_.empty() && descriptors_.empty(); }

private:
    struct Timer {
        Clock::duration period;
        Clock::time_point due;
        std::function<void()> fire;
    };
    struct Descriptor {
        unsigned watched;
        std::function<void(unsigned)> ready;
    };

    void serveDescriptors();

    std::map<std::uint32_t, Timer> timers_;
    std::uint32_t nextTimer_ = 0;
    std::map<int, Descriptor> descriptors_;
};

} // namespace vsthost
