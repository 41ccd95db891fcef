/*
 * Tallies the plug-in's notifications by kind and answers its host callback, which finds the Host
 * through the record's user pointer. Only the version and time queries get answers; other opcodes
 * return 0 and are counted when they are one of five kinds. The counters are relaxed atomics read
 * one by one in notifications(), so a snapshot taken while the plug-in calls may mix counts from
 * slightly different moments.
 */
#include "tools/vsthost/common/Host.h"

#include "tools/vsthost/common/Transport.h"

#include <bit>

namespace vsthost {

// Opcodes other than the five are dropped without counting.
void Host::count(std::int32_t opcode) {
    std::atomic<std::int64_t>* counter = nullptr;
    switch (opcode) {
    case vst2::audioMasterAutomate:
        counter = &automate_;
        break;
    case vst2::audioMasterBeginEdit:
        counter = &beginEdit_;
        break;
    case vst2::audioMasterEndEdit:
        counter = &endEdit_;
        break;
    case vst2::audioMasterIdle:
        counter = &idle_;
        break;
    case vst2::audioMasterUpdateDisplay:
        counter = &updateDisplay_;
        break;
    default:
        return;
    }
    counter->fetch_add(1, std::memory_order_relaxed);
}

HostNotifications Host::notifications() const {
    HostNotifications counts;
    counts.automate = automate_.load(std::memory_order_relaxed);
    counts.beginEdit = beginEdit_.load(std::memory_order_relaxed);
    counts.endEdit = endEdit_.load(std::memory_order_relaxed);
    counts.idle = idle_.load(std::memory_order_relaxed);
    counts.updateDisplay = updateDisplay_.load(std::memory_order_relaxed);
    return counts;
}

vst2::intptr hostCallback(vst2::AEffect* effect, std::int32_t opcode, std::int32_t, vst2::intptr,
                          void*, float) {
    // Without a Host in the record, the time query returns 0 and nothing is counted.
    auto* host = effect != nullptr ? static_cast<Host*>(effect->user) : nullptr;
    switch (opcode) {
    case vst2::audioMasterVersion:
        return vst2::kVstVersion;
    case vst2::audioMasterGetTime: {
        if (host == nullptr) {
            return 0;
        }
        // Valid until this thread asks again, as the interface has it.
        thread_local Transport transport(0.0);
        const double rate = host->sampleRate();
        // Comparing bit patterns means a NaN rate still matches itself and does not rebuild the
        // transport on every call.
        if (std::bit_cast<std::uint64_t>(transport.timeInfo().sampleRate) !=
            std::bit_cast<std::uint64_t>(rate)) {
            transport = Transport(rate);
        }
        // Moved to the host's current position on each query, so the record reflects the block
        // being processed.
        transport.moveTo(host->position());
        return reinterpret_cast<vst2::intptr>(&transport.timeInfo());
    }
    default:
        if (host != nullptr) {
            host->count(opcode);
        }
        return 0;
    }
}

} // namespace vsthost
