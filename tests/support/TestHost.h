// A host for tests: loads the built plug-in library as a real host would and records every
// call the plug-in makes back to it.
#pragma once

#include "host/vst2.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace testhost {

// The built plug-in library, Quellomat.so or Quellomat.dll, as UTF-8 text.
std::string pluginPath();

struct HostCall {
    std::int32_t opcode;
    std::int32_t index;
    std::intptr_t value;
    float opt;
};

// The host callback's side: what it answers and what it was asked. One at a time is current;
// the callback reaches it through that.
class RecordingHost {
public:
    RecordingHost();
    ~RecordingHost();
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;

    static std::intptr_t callback(vst2::AEffect* effect, std::int32_t opcode, std::int32_t index,
                                  std::intptr_t value, void* ptr, float opt);

    std::size_t count(std::int32_t opcode) const;
    void clear() { calls.clear(); }

    std::vector<HostCall> calls;
    std::intptr_t versionAnswer = 2400;
    vst2::VstTimeInfo* timeInfo = nullptr; // the answer to audioMasterGetTime
    std::intptr_t otherAnswer = 1;         // the answer to every other opcode
};

// The built plug-in, created through its entry point with a recording host, closed with
// effClose at the end unless the test closed it.
class LoadedPlugin {
public:
    explicit LoadedPlugin(RecordingHost& host);
    ~LoadedPlugin();
    LoadedPlugin(const LoadedPlugin&) = delete;
    LoadedPlugin& operator=(const LoadedPlugin&) = delete;

    std::intptr_t dispatch(std::int32_t opcode, std::int32_t index = 0, std::intptr_t value = 0,
                           void* ptr = nullptr, float opt = 0.0f);
    // effOpen, then the plug-in switched on at `sampleRate`.
    void start(float sampleRate = 44100.0f, std::int32_t blockSize = 512);
    std::intptr_t close();
    // A text answer of the dispatcher, read from a large buffer.
    std::string text(std::int32_t opcode, std::int32_t index = 0);
    // Plays interleaved stereo through processReplacing in calls of `block` frames (the last one
    // shorter); answers the output, interleaved.
    std::vector<float> process(std::span<const float> input, std::size_t block);

    vst2::AEffect* effect = nullptr;
};

// An entry point of the built library (VSTPluginMain, main or MAIN); the library stays loaded
// for the whole test program.
vst2::EntryProc pluginEntry(const char* name);

} // namespace testhost
