// The host side of an editor session: the callback a plug-in reaches from its audio and its
// user-interface thread, the transport it reports and the notifications it sent.
#pragma once

#include "host/vst2.h"

#include <atomic>
#include <cstdint>

namespace vsthost {

// How many of each notification a plug-in sent (automation, edits, idle and display requests).
struct HostNotifications {
    std::int64_t automate = 0;
    std::int64_t beginEdit = 0;
    std::int64_t endEdit = 0;
    std::int64_t idle = 0;
    std::int64_t updateDisplay = 0;

    std::int64_t total() const { return automate + beginEdit + endEdit + idle + updateDisplay; }
};

// What the callback knows of the session. The callback finds it through the record's `user`
// field (see attach); every member may be used from any thread.
class EditHost {
public:
    // The rate of the demo signal, which sessions play unless told otherwise.
    static constexpr double kDefaultSampleRate = 44100.0;
    static constexpr std::int32_t kBlockSize = 512;

    explicit EditHost(double sampleRate = kDefaultSampleRate) : sampleRate_(sampleRate) {}

    void attach(vst2::AEffect& effect) { effect.user = this; }

    // The rate the plug-in is switched on at and the transport counts in.
    double sampleRate() const { return sampleRate_; }

    // Audio thread: the frame at which the processing call about to start begins.
    void moveTo(std::int64_t frame) { position_.store(frame, std::memory_order_release); }
    std::int64_t position() const { return position_.load(std::memory_order_acquire); }

    void count(std::int32_t opcode);
    HostNotifications notifications() const;

private:
    const double sampleRate_;
    std::atomic<std::int64_t> position_{0};
    std::atomic<std::int64_t> automate_{0};
    std::atomic<std::int64_t> beginEdit_{0};
    std::atomic<std::int64_t> endEdit_{0};
    std::atomic<std::int64_t> idle_{0};
    std::atomic<std::int64_t> updateDisplay_{0};
};

// Answers audioMasterVersion with 2400 and audioMasterGetTime with a transport playing at 120
// beats a minute in 4/4 at the session's rate from the position of the session in the record's
// `user` field (0 while it is not set). Automation, edit, idle and display notifications are
// counted and answered with 0, like every other request. Any thread: the time information is built
// in storage of the calling thread, so the audio and the user-interface thread never share it.
vst2::intptr editHostCallback(vst2::AEffect* effect, std::int32_t opcode, std::int32_t index,
                              vst2::intptr value, void* ptr, float opt);

} // namespace vsthost
