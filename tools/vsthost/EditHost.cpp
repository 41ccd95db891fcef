/*
 * Counts the notifications a plug-in sends through its host callback and answers time requests
 * with a transport built per thread from the session's current frame. The callback reaches the
 * EditHost through effect->user, which attach sets. Counters are relaxed atomics, so each count is
 * exact, but the five values read by notifications() need not come from one instant.
 */
#include "tools/vsthost/EditHost.h"

#include "tools/vsthost/RenderHost.h"

namespace vsthost {

// Opcodes outside these five return at the default case without touching any counter.
void EditHost::count(std::int32_t opcode) {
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
    // Relaxed order is enough: the counts only tally, and no other data is published through them.
    counter->fetch_add(1, std::memory_order_relaxed);
}

HostNotifications EditHost::notifications() const {
    HostNotifications counts;
    counts.automate = automate_.load(std::memory_order_relaxed);
    counts.beginEdit = beginEdit_.load(std::memory_order_relaxed);
    counts.endEdit = endEdit_.load(std::memory_order_relaxed);
    counts.idle = idle_.load(std::memory_order_relaxed);
    counts.updateDisplay = updateDisplay_.load(std::memory_order_relaxed);
    return counts;
}

vst2::intptr editHostCallback(vst2::AEffect* effect, std::int32_t opcode, std::int32_t,
                              vst2::intptr, void*, float) {
    // With a null effect, host stays null: version is still answered, time requests return 0 and
    // nothing is counted.
    auto* host = effect != nullptr ? static_cast<EditHost*>(effect->user) : nullptr;
    switch (opcode) {
    case vst2::audioMasterVersion:
        return vst2::kVstVersion;
    case vst2::audioMasterGetTime: {
        if (host == nullptr) {
            return 0;
        }
        // Valid until this thread asks again, as the interface has it.
        thread_local double rate = EditHost::kDefaultSampleRate;
        thread_local RenderTransport transport(rate);
        // The transport is rebuilt only when the session's rate differs from the one this thread's
        // transport was made for, e.g. a 48000 Hz session after a 44100 Hz one.
        if (host->sampleRate() != rate) {
            rate = host->sampleRate();
            transport = RenderTransport(rate);
        }
        // Uses the frame the audio thread last stored with moveTo, read with acquire order.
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
