// The audio side of an editor session: the demo signal played through the plug-in, looped,
// block by block at the pace of real time, so that the editor's meters move as with music.
#pragma once

#include "tools/demo/DemoSignal.h"
#include "tools/vsthost/common/Plugin.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vsthost {

// The frames of every processing call of a session.
inline constexpr std::int32_t kPlayedBlockSize = 512;

// The most inputs or outputs a plug-in may have to be played.
constexpr std::int32_t kMaxPlayedChannels = 64;

// Why the plug-in's audio cannot be played (no 32-bit processing, channel counts out of range),
// or empty when it can. `terms` name its format's calls.
std::string whyNotPlayable(const Identity& identity, const FormatTerms& terms);

// A thread of its own that processes blocks of kPlayedBlockSize frames of 32-bit samples, paced
// at the signal's sample rate. Even inputs get the signal's left channel, odd ones its right;
// the outputs are discarded. Created and stopped on the user-interface thread, with the plug-in
// switched on.
class AudioPlayer {
public:
    // Prepares the buffers and starts the thread; the plug-in must be playable (with the
    // channels of `identity`) and the signal (played looped) must have frames, as many on the
    // right as on the left.
    AudioPlayer(Plugin& plugin, const Identity& identity, demo::StereoSignal signal);
    ~AudioPlayer(); // stops
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // Lets the processing call under way finish and joins the thread; nothing after it.
    void stop();
    std::int64_t blocks() const { return blocks_.load(std::memory_order_relaxed); }

private:
    void play();
    void fillInputs(std::size_t frame);

    Plugin& plugin_;
    double sampleRate_;
    std::vector<float> left_; // the signal, looped
    std::vector<float> right_;
    std::vector<std::vector<float>> inputs_;
    std::vector<std::vector<float>> outputs_;
    std::vector<float*> inputPointers_;
    std::vector<float*> outputPointers_;
    std::atomic<std::int64_t> blocks_{0};
    std::mutex mutex_; // guards stopping_ for the waits between blocks
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace vsthost
