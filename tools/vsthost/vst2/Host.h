// What the tool is to a VST 2 plug-in: the host callback every instance is given, the transport
// it reports and the notifications it counts.
#pragma once

#include "host/vst2.h"
#include "tools/vsthost/common/Notifications.h"

#include <atomic>
#include <cstdint>

namespace vsthost {

// The host of one plug-in record, which the callback finds through the record's `user` field
// (see attach). Every member may be used from any thread.
class Host {
public:
    explicit Host(double sampleRate) : sampleRate_(sampleRate) {}

    void attach(vst2::AEffect& effect) { effect.user = this; }

    // The rate the plug-in is switched on at and the transport counts in; set while the plug-in
    // is switched off.
    double sampleRate() const { return sampleRate_.load(std::memory_order_acquire); }
    void setSampleRate(double sampleRate) {
        sampleRate_.store(sampleRate, std::memory_order_release);
    }

    // Audio thread: the frame at which the processing call about to start begins.
    void moveTo(std::int64_t frame) { position_.store(frame, std::memory_order_release); }
    std::int64_t position() const { return position_.load(std::memory_order_acquire); }

    // Counts the host opcodes that are notifications; nothing for the others.
    void count(std::int32_t opcode);
    HostNotifications notifications() const { return counter_.counts(); }

private:
    std::atomic<double> sampleRate_;
    std::atomic<std::int64_t> position_{0};
    NotificationCounter counter_;
};

// Answers audioMasterVersion with 2400 (a VST 2.4 host) and audioMasterGetTime with the
// transport at the rate and position of the host in the record's `user` field (0 while none is
// attached). Automation, edit, idle and display notifications are counted and answered with 0,
// like every other request. Any thread: the time information is built in storage of the calling
// thread, so the audio and the user-interface thread never share it.
vst2::intptr hostCallback(vst2::AEffect* effect, std::int32_t opcode, std::int32_t index,
                          vst2::intptr value, void* ptr, float opt);

} // namespace vsthost
