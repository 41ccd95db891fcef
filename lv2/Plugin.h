// One instance of the LV2 plug-in: the effect's script host alone, with no editor and no window
// system, driven through its ports. Its bridge answers what an LV2 host gives (the sample rate)
// and nothing else: no transport (the sound does not depend on it), no editor, no pictures.
//
// Threads, as LV2 sorts its functions: the constructor, activate, deactivate and restore are
// never called at the same time as run (host's main thread); run is the audio thread; save may
// come from another thread while run goes on, and takes the script host's way of running
// between blocks.
#pragma once

#include "effect/TRor2IzuEffect.h"
#include "lv2/Ports.h"
#include "runtime/PluginBridge.h"

#include <lv2/state/state.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

class Lv2Plugin final : public PluginBridge {
public:
    // An instance at a sample rate that is finite and positive; the script host is reset (as
    // when a VST 2 host opens the plug-in).
    explicit Lv2Plugin(double sampleRate);
    ~Lv2Plugin();

    // Points a port at its buffer (a float for a control); an index outside the ports does
    // nothing. Any buffer may stay unconnected (null): what it would carry is left out.
    void connect(std::uint32_t port, void* buffer) noexcept;
    void activate();   // switched on: the initialisation and slider sections
    void deactivate(); // switched off
    // Takes each connected control's value (rounded to its slider's step; a value that is not
    // finite is ignored), processes the frames, and writes the readings to the connected control
    // outputs. No frames: nothing at all happens. Allocates nothing, takes no lock.
    void run(std::uint32_t frames) noexcept;

    // The state chunk, as the VST 2 build saves it, with the controls as they stand; its length
    // in bytes, 0 for none.
    std::int32_t saveChunk(void** data);
    // Restores a state's chunk as the VST 2 build restores one: a chunk of another type is
    // refused (bad type), and so is one of a size no state has (unknown error); either changes
    // nothing. No chunk at all puts every slider back to its default.
    LV2_State_Status restoreChunk(const void* data, std::size_t size, bool isChunk);

    TRor2IzuEffect& effect() noexcept { return *effect_; }

    // The bridge.
    std::int32_t NumInputs() const noexcept override { return channels; }
    std::int32_t NumOutputs() const noexcept override { return channels; }
    void SetNumInputs(std::int32_t count) noexcept override { channels = count; }
    void SetNumOutputs(std::int32_t count) noexcept override { channels = count; }
    void SetUniqueID(std::int32_t) noexcept override {}
    float SampleRate() const noexcept override { return sampleRate; }
    // The sound does not depend on the block length; LV2 hosts need not tell it.
    std::int32_t BlockSize() const noexcept override { return 0; }
    void SetIsSynth(bool) noexcept override {}
    void SetInitialDelay(std::int32_t) noexcept override {}
    bool TimeInfo(HostTimeQuery, HostTime&) noexcept override { return false; }
    std::intptr_t UpdateDisplay() noexcept override { return 0; }
    // A plug-in never writes its own input ports: the script's own parameter changes stay its.
    void SetParameterAutomated(std::int32_t, float) noexcept override {}
    bool BeginEdit(std::int32_t) noexcept override { return false; }
    bool EndEdit(std::int32_t) noexcept override { return false; }
    bool Automate(std::int32_t, float) noexcept override { return false; }
    ScriptEditor* Editor() const noexcept override { return nullptr; }
    int CreateEditor(std::int32_t, std::int32_t) override { return 0; }
    script::Canvas* DrawContext() noexcept override { return nullptr; }
    std::unique_ptr<script::Picture> LoadPicture(std::int32_t) override { return nullptr; }
    std::unique_ptr<script::Picture> LoadPictureFile(const std::string&) override {
        return nullptr;
    }
    int SendMidiEvent(std::int32_t, std::int32_t, std::int32_t, std::int32_t) noexcept override {
        return 0;
    }
    int SendMidiSysex(std::int32_t, const void*, std::int32_t) noexcept override { return 0; }
    int ReceiveMidiEvent(std::int32_t*, std::int32_t*, std::int32_t*,
                         std::int32_t*) noexcept override {
        return 0;
    }

private:
    // Each connected control's value into its slider (rounded to its step; a value that is not
    // finite is ignored).
    void takeControls() noexcept;

    std::unique_ptr<TRor2IzuEffect> effect_;
    float sampleRate;
    std::int32_t channels;
    std::array<float*, lv2ports::kAudio.size()> audio{};
    std::array<const float*, lv2ports::kControls.size()> controls{};
    std::array<float*, lv2ports::kReadings.size()> readings{};
};
