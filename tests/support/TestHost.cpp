/*
 * Loads the built plug-in library once for the whole test program, creates effects from it, and
 * sends the plug-in's host callbacks to the RecordingHost that was built most recently. The
 * callback is a static function because the plug-in only gets a plain function pointer. It finds
 * its host through a file-level pointer that each RecordingHost sets when built and clears when
 * destroyed, but only if it is still the current one. LoadedPlugin drives its effect through the
 * dispatcher and processReplacing, and it sends effClose at most once.
 */
#include "tests/support/TestHost.h"

#include "tests/support/TestFolders.h"
#include "tools/vsthost/common/PluginLibrary.h"
#include "tools/vsthost/vst2/EntryPoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace testhost {

namespace {

// The host the callback records into; while null, callbacks are not recorded and answer 0.
RecordingHost* currentHost = nullptr;

const vsthost::PluginLibrary& library() {
    // A function-local static loads the library on first use and keeps it until the program exits,
    // so entry points from pluginEntry and the effects stay valid. If loading fails, the test is
    // marked failed and the program aborts, because no test can run without the library.
    static const std::unique_ptr<vsthost::PluginLibrary> loaded = [] {
        std::string error;
        auto lib = vsthost::PluginLibrary::load(pluginPath(), error);
        if (lib == nullptr) {
            ADD_FAILURE() << error;
            std::abort();
        }
        return lib;
    }();
    return *loaded;
}

} // namespace

std::string pluginPath() {
    return vsthost::testing::utf8(vsthost::testing::builtLibrary("Quellomat"));
}

vst2::EntryProc pluginEntry(const char* name) {
    return reinterpret_cast<vst2::EntryProc>(library().symbol(name));
}

RecordingHost::RecordingHost() {
    currentHost = this;
}

RecordingHost::~RecordingHost() {
    // If an older host is destroyed after a newer one was built, the newer one stays current.
    if (currentHost == this) {
        currentHost = nullptr;
    }
}

std::intptr_t RecordingHost::callback(vst2::AEffect* /*effect*/, std::int32_t opcode,
                                      std::int32_t index, std::intptr_t value, void* /*ptr*/,
                                      float opt) {
    RecordingHost* host = currentHost;
    if (host == nullptr) {
        return 0;
    }
    // Every call is recorded before it is answered, version and time queries included.
    host->calls.push_back({opcode, index, value, opt});
    switch (opcode) {
    case vst2::audioMasterVersion:
        return host->versionAnswer;
    case vst2::audioMasterGetTime:
        // The time information goes back as an integer holding the pointer; by default it is null.
        return reinterpret_cast<std::intptr_t>(host->timeInfo);
    default:
        return host->otherAnswer;
    }
}

std::size_t RecordingHost::count(std::int32_t opcode) const {
    return static_cast<std::size_t>(std::count_if(
        calls.begin(), calls.end(), [opcode](const HostCall& c) { return c.opcode == opcode; }));
}

// The effect gets the static callback, so its calls reach whichever RecordingHost is current at
// that moment.
LoadedPlugin::LoadedPlugin(RecordingHost& /*host*/) {
    std::string error;
    effect = vsthost::createEffect(library(), RecordingHost::callback, error);
    // If creation fails, effect stays null and the test is marked failed but goes on; close then
    // returns 0 without dispatching.
    if (effect == nullptr) {
        ADD_FAILURE() << error;
    }
}

LoadedPlugin::~LoadedPlugin() {
    close();
}

std::intptr_t LoadedPlugin::dispatch(std::int32_t opcode, std::int32_t index, std::intptr_t value,
                                     void* ptr, float opt) {
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

// First effOpen, then the sample rate (carried in opt), then the block size, and last
// effMainsChanged with value 1, which switches the plug-in on.
void LoadedPlugin::start(float sampleRate, std::int32_t blockSize) {
    dispatch(vst2::effOpen);
    dispatch(vst2::effSetSampleRate, 0, 0, nullptr, sampleRate);
    dispatch(vst2::effSetBlockSize, 0, blockSize);
    dispatch(vst2::effMainsChanged, 0, 1);
}

std::intptr_t LoadedPlugin::close() {
    if (effect == nullptr) {
        return 0;
    }
    const std::intptr_t answer = dispatch(vst2::effClose);
    // Clearing effect turns a second close, and the one in the destructor, into a no-op that
    // returns 0.
    effect = nullptr;
    return answer;
}

std::string LoadedPlugin::text(std::int32_t opcode, std::int32_t index) {
    char buffer[512];
    // The buffer is filled with a non-zero byte and its last byte is forced to zero. So an answer
    // that writes nothing reads as 511 fill characters, not as empty text, and an answer without a
    // terminator still stops within the buffer.
    std::fill(std::begin(buffer), std::end(buffer), '\x7f');
    dispatch(opcode, index, 0, buffer);
    buffer[sizeof buffer - 1] = '\0';
    return buffer;
}

// Separate input and output buffers, as most hosts give them.
std::vector<float> LoadedPlugin::process(std::span<const float> input, std::size_t block) {
    // An odd trailing sample is not played and stays 0 in the output. Example: 1100 samples with
    // block 512 are 550 frames, played as calls of 512 and 38.
    const std::size_t frames = input.size() / 2;
    std::vector<float> output(input.size());
    // The channel buffers are sized to block once and reused; the shorter last call uses only
    // their front.
    std::vector<float> inL(block), inR(block), outL(block), outR(block);
    for (std::size_t start = 0; start < frames; start += block) {
        const std::size_t count = std::min(block, frames - start);
        for (std::size_t i = 0; i < count; ++i) {
            inL[i] = input[2 * (start + i)];
            inR[i] = input[2 * (start + i) + 1];
        }
        float* in[] = {inL.data(), inR.data()};
        float* out[] = {outL.data(), outR.data()};
        effect->processReplacing(effect, in, out, static_cast<std::int32_t>(count));
        for (std::size_t i = 0; i < count; ++i) {
            output[2 * (start + i)] = outL[i];
            output[2 * (start + i) + 1] = outR[i];
        }
    }
    return output;
}

} // namespace testhost
