// Parameter changes waiting for the next processing call, each at a frame offset into it: what
// Plugin::changeParameterAt queues. Fixed room, so that queueing and reading them on the audio
// thread neither allocates nor locks. Every loader keeps its changes in one and hands them to its
// plug-in as its format does.
#pragma once

#include <array>
#include <cstddef>
#include <span>

namespace vsthost {

// The most changes one processing call can take.
inline constexpr std::size_t kMostParameterChanges = 1024;

struct ParameterChange {
    int offset = 0; // frames into the call, as given
    int index = 0;
    double value = 0.0;
};

class ParameterChanges {
public:
    // Keeps the changes in the order of their offsets, those at one offset in the order given.
    // False, with the change dropped, when there is no room left.
    bool add(const ParameterChange& change);
    // The changes waiting, in order.
    std::span<const ParameterChange> waiting() const { return {changes_.data(), count_}; }
    void clear() { count_ = 0; }

    // `offset` within a call of `frames` frames: from 0 to its last frame (0 for an empty call).
    static int offsetWithin(int offset, int frames);

private:
    std::array<ParameterChange, kMostParameterChanges> changes_{};
    std::size_t count_ = 0;
};

} // namespace vsthost
