/*
 * Plays a demo stereo signal through a plug-in in real time, on a thread of its own. The
 * constructor sets up one block buffer per channel and starts the thread. play loops the signal
 * into the inputs, processes one block and waits until that block's time has passed. stop ends the
 * loop and joins the thread. The loop and stop share `stopping_` under `mutex_`, and the condition
 * variable lets stop cut a wait short.
 */
#include "tools/vsthost/edit/AudioPlayer.h"

#include <algorithm>
#include <chrono>

namespace vsthost {
namespace {

using Clock = std::chrono::steady_clock;

// Further behind real time than this (a machine that slept, a debugger), the pace starts
// afresh instead of catching up in a burst.
constexpr auto kMostBehind = std::chrono::milliseconds(250);

// When the block after `frames` frames since `start` is due.
Clock::time_point dueAfter(Clock::time_point start, std::int64_t frames, double sampleRate) {
    // For example, 48000 frames at 48000 Hz makes the block due one second after `start`.
    const double seconds = static_cast<double>(frames) / sampleRate;
    return start +
           std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

} // namespace

// Empty when the plug-in can be played; otherwise the reason, worded with the format's own name
// for 32-bit processing, since the player calls only the float process.
std::string whyNotPlayable(const Identity& identity, const FormatTerms& terms) {
    if (!identity.processes32) {
        return "it has no " + std::string(terms.process32);
    }
    // A negative count would turn into a huge size_t when the constructor sizes its buffers, so it
    // is rejected along with counts that are too large.
    if (identity.inputs < 0 || identity.inputs > kMaxPlayedChannels || identity.outputs < 0 ||
        identity.outputs > kMaxPlayedChannels) {
        return "it declares " + std::to_string(identity.inputs) + " inputs and " +
               std::to_string(identity.outputs) + " outputs (at most " +
               std::to_string(kMaxPlayedChannels) + " of each are played)";
    }
    return {};
}

// The signal must not be empty, `right` must be at least as long as `left`, and the plug-in must
// already be switched on, because the thread starts processing at once.
AudioPlayer::AudioPlayer(Plugin& plugin, const Identity& identity, demo::StereoSignal signal)
    : plugin_(plugin), sampleRate_(signal.sampleRate) {
    left_ = std::move(signal.left);
    right_ = std::move(signal.right);
    const auto block = static_cast<std::size_t>(kPlayedBlockSize);
    // Each channel gets one block of frames; the pointer arrays below point into these vectors, so
    // the vectors must not be resized afterwards.
    inputs_.assign(static_cast<std::size_t>(identity.inputs), std::vector<float>(block));
    outputs_.assign(static_cast<std::size_t>(identity.outputs), std::vector<float>(block));
    for (auto& channel : inputs_) {
        inputPointers_.push_back(channel.data());
    }
    for (auto& channel : outputs_) {
        outputPointers_.push_back(channel.data());
    }
    // Started last, once every buffer and pointer exists, because play uses them straight away.
    thread_ = std::thread([this] { play(); });
}

AudioPlayer::~AudioPlayer() {
    stop();
}

// The flag is set under the mutex so the player thread cannot miss it between its check and its
// wait; join then waits for the block in progress to finish. A second call only sets the flag
// again and finds the thread no longer joinable.
void AudioPlayer::stop() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void AudioPlayer::fillInputs(std::size_t frame) {
    const std::size_t length = left_.size();
    for (std::size_t i = 0; i < static_cast<std::size_t>(kPlayedBlockSize); ++i) {
        // The signal repeats: with a 1000-frame signal and `frame` at 990, the block reads frames
        // 990 to 999 and then 0 onward.
        const std::size_t at = (frame + i) % length;
        for (std::size_t channel = 0; channel < inputs_.size(); ++channel) {
            // Even input channels get the left signal and odd ones the right, so a plug-in with
            // one input gets only the left.
            inputs_[channel][i] = channel % 2 == 0 ? left_[at] : right_[at];
        }
    }
}

void AudioPlayer::play() {
    std::int64_t position = 0; // frames played since the session began
    auto start = Clock::now(); // when the frame at `paced` was due
    std::int64_t paced = 0;
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        // The lock is held only for checking the flag and waiting, so process runs without it and
        // stop never waits on the plug-in for the mutex.
        lock.unlock();
        fillInputs(static_cast<std::size_t>(position % static_cast<std::int64_t>(left_.size())));
        plugin_.process(inputPointers_.data(), outputPointers_.data(), kPlayedBlockSize);
        // A count of processed blocks for other threads to read; relaxed order suffices because
        // nothing else is published with it.
        blocks_.fetch_add(1, std::memory_order_relaxed);
        position += kPlayedBlockSize;
        // The due time is computed from `start` over the frames since `paced`, rather than by
        // adding block times one by one: after 4800 frames at 48 kHz the wait ends 100 ms after
        // `start`.
        auto due = dueAfter(start, position - paced, sampleRate_);
        // When more than 250 ms late, pacing restarts from now instead of running blocks back to
        // back to catch up; `position` keeps counting, so the signal carries on where it was.
        if (Clock::now() - due > kMostBehind) {
            start = Clock::now();
            paced = position;
            due = start;
        }
        lock.lock();
        // Returns early when stop sets the flag and notifies, otherwise at `due`; the loop then
        // checks the flag again.
        wake_.wait_until(lock, due, [this] { return stopping_; });
    }
}

} // namespace vsthost
