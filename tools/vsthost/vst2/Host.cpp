/*
 * Answers a VST 2 plug-in's calls back into the host. hostCallback finds the Host through the
 * record's `user` field and answers the version and time requests itself. Every other opcode goes
 * to Host::count, which tallies the five notification kinds.
 */
#include "tools/vsthost/vst2/Host.h"

#include "tools/vsthost/vst2/TimeInfo.h"

#include <bit>

namespace vsthost {

void Host::count(std::int32_t opcode) {
    switch (opcode) {
    case vst2::audioMasterAutomate:
        counter_.count(Notification::automate);
        break;
    case vst2::audioMasterBeginEdit:
        counter_.count(Notification::beginEdit);
        break;
    case vst2::audioMasterEndEdit:
        counter_.count(Notification::endEdit);
        break;
    case vst2::audioMasterIdle:
        counter_.count(Notification::idle);
        break;
    case vst2::audioMasterUpdateDisplay:
        counter_.count(Notification::updateDisplay);
        break;
    default:
        break;
    }
}

vst2::intptr hostCallback(vst2::AEffect* effect, std::int32_t opcode, std::int32_t, vst2::intptr,
                          void*, float) {
    // With a null record, `host` stays null, so the time request answers 0 and notifications go
    // uncounted.
    auto* host = effect != nullptr ? static_cast<Host*>(effect->user) : nullptr;
    switch (opcode) {
    case vst2::audioMasterVersion:
        return vst2::kVstVersion;
    case vst2::audioMasterGetTime: {
        if (host == nullptr) {
            return 0;
        }
        // Valid until this thread asks again, as the interface has it.
        thread_local TimeInfo time(0.0);
        const double rate = host->sampleRate();
        // bit_cast compares exact bit patterns, so any change of rate rebuilds the record, and an
        // unchanged NaN rate does not force a rebuild on every call as `!=` on doubles would.
        if (std::bit_cast<std::uint64_t>(time.record().sampleRate) !=
            std::bit_cast<std::uint64_t>(rate)) {
            // The rebuild is needed because moveTo converts frames to time with the record's own
            // rate. It also resets tempo, signature and flags.
            time = TimeInfo(rate);
        }
        time.moveTo(host->position());
        // The interface returns the record's address as an intptr.
        return reinterpret_cast<vst2::intptr>(&time.record());
    }
    default:
        if (host != nullptr) {
            host->count(opcode);
        }
        return 0;
    }
}

} // namespace vsthost
