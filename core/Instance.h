// One instance of the plug-in, as every format drives it: the script (the tone-arm and stylus
// effect, or any other) opened and closed, switched on and off at a sample rate, processing any
// number of frames in either precision, its parameters, its state chunk and the readings of its
// sound. It is the script's bridge: what the script asks of its host goes to the format's host
// link, its edits to the format's edit sink, its drawing to the editor linked in. It knows no
// format.
//
// Threads. Open, close, switching on and off, the sample rate and the block size: the host's main
// thread, never during a processing call (hosts see to it). Processing: the audio thread, which
// never waits and allocates nothing. Parameters: any thread. State: see saveState and restoreState.
// The panel (idle, draw, pointer): the editor thread.
#pragma once

#include "core/HostLink.h"
#include "core/Panel.h"
#include "core/Parameter.h"
#include "core/Readings.h"
#include "runtime/PluginBridge.h"
#include "runtime/TRor2Izu.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class TRor2IzuEffect;

namespace core {

class Instance final : public PluginBridge, public Panel {
public:
    // The tone-arm and stylus effect: a new one, or this one (which may be a test's own).
    explicit Instance(HostLink* host = nullptr);
    explicit Instance(std::unique_ptr<TRor2IzuEffect> effect, HostLink* host = nullptr);
    // Any script (it has no readings). No section runs before the host events below run them.
    explicit Instance(std::unique_ptr<TRor2Izu> script, HostLink* host = nullptr);
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;
    ~Instance();

    // What the plug-in is: names, version, identifier and channel count, as the script declares
    // them.
    const std::string& name() const noexcept { return script_->effectName; }
    const std::string& vendor() const noexcept { return script_->vendorString; }
    const std::string& product() const noexcept { return script_->productString; }
    std::int32_t vendorVersion() const noexcept { return script_->vendorVersion; }
    std::int32_t uniqueId() const noexcept { return uniqueId_; }
    std::int32_t channels() const noexcept { return inputs_; }

    // The host events. Open runs the reset (a host's first call), close the script's closing.
    void open();
    void close();
    // The rate and the largest block the host will process; the script reads them when it is
    // switched on.
    void setSampleRate(float rate) noexcept { sampleRate_ = rate; }
    void setBlockSize(std::int32_t frames) noexcept { blockSize_ = frames; }
    float sampleRate() const noexcept { return sampleRate_; }
    std::int32_t blockSize() const noexcept { return blockSize_; }
    // Switched on: the initialisation and slider sections; switched off: the suspension.
    void switchOn();
    void switchOff();
    bool isOn() const noexcept { return on_; }

    // One processing call (audio thread): `frames` frames from the inputs to the outputs, which
    // may be the same buffers. With no frames, or without buffers, the block section still runs
    // and no frame does. The sound does not depend on how the audio is split into calls.
    template <typename Sample>
    void process(Sample* const* inputs, Sample* const* outputs, std::int32_t frames) noexcept {
        script_->processBlock(inputs, outputs, frames);
    }

    // The parameters, in the order of their index (the sliders in declaration order).
    std::span<const Parameter> parameters() const noexcept { return parameters_; }
    // The parameter of `index`, or none for an index outside them.
    const Parameter* parameter(std::int32_t index) const noexcept;
    // The index of the parameter with that id, or none.
    std::optional<std::int32_t> indexOf(std::uint32_t id) const noexcept;
    // The parameter's value in its own units, and normalised; 0 for an index outside them.
    double value(std::int32_t index) const noexcept;
    double normalisedValue(std::int32_t index) const noexcept;
    // Sets a parameter from a value in its own units, or from a normalised one: rounded to its
    // step; ignored when within 1e-5 of the value it has, and when not finite (or, in its own
    // units, so large that it rounds to an infinity). True when the value changed (the slider
    // section then ran on this thread).
    bool setValue(std::int32_t index, double plain);
    bool setNormalisedValue(std::int32_t index, double normalised);

    // The largest state a host can give or take, in bytes; a length beyond it is a host's mistake.
    static constexpr std::int32_t kLargestState = TRor2Izu::kLargestState;
    // The state chunk (the marker, then the values the script saves, as little-endian 32-bit
    // floats) written into `chunk`, which keeps its room for the next save. False, and `chunk`
    // empty, when the script saves nothing.
    bool saveState(std::vector<std::byte>& chunk);
    // What became of a chunk given to restoreState.
    enum class Restore {
        refused,  // no state can be that (no data, or longer than kLargestState): nothing changed
        empty,    // shorter than one value: taken, nothing changed
        unmarked, // its first value is not the state's marker: taken, nothing changed
        restored,
    };
    Restore restoreState(std::span<const std::byte> chunk);

    // The readings of the sound (any thread), and a reading set from elsewhere, for an instance
    // that shows a sound made in another (editor thread).
    ReadingValues readings() const noexcept;
    void showReading(std::size_t reading, double value) noexcept;
    // The readings that follow from the parameters alone (tracking force, resonance, damping
    // factor), as the sound would set them, for such an instance (editor thread).
    void showParameterReadings() noexcept;

    // Where the script's edits go; none tells nobody.
    void setEditSink(EditSink* sink) noexcept { editSink_ = sink; }
    // The editor linked in while it exists (the editor's library does so).
    void setEditorLink(EditorLink* link) noexcept { editorLink_ = link; }
    EditorLink* editorLink() const noexcept { return editorLink_; }

    // The script, for what only a format of the script host's own reaches (VST 2's program name).
    TRor2Izu& script() noexcept { return *script_; }
    // The effect, when the script is the effect.
    TRor2IzuEffect* effect() noexcept { return effect_; }

    // The panel, handed straight to the script (keys: the script takes none).
    void idle() override;
    void draw(double width, double height) override;
    void mouseDown(double x, double y, std::int32_t buttons) override;
    void mouseUp(double x, double y, std::int32_t buttons) override;
    void mouseMoved(double x, double y, std::int32_t buttons) override;
    void mouseCancel() override;
    void keyDown(std::int32_t, std::uint8_t, std::uint8_t) override {}
    void keyUp(std::int32_t, std::uint8_t, std::uint8_t) override {}

    // The script's bridge.
    std::int32_t NumInputs() const noexcept override { return inputs_; }
    std::int32_t NumOutputs() const noexcept override { return outputs_; }
    void SetNumInputs(std::int32_t count) noexcept override { inputs_ = count; }
    void SetNumOutputs(std::int32_t count) noexcept override { outputs_ = count; }
    void SetUniqueID(std::int32_t id) noexcept override { uniqueId_ = id; }
    float SampleRate() const noexcept override { return sampleRate_; }
    std::int32_t BlockSize() const noexcept override { return blockSize_; }
    void SetIsSynth(bool) noexcept override {}
    void SetInitialDelay(std::int32_t samples) noexcept override;
    bool TimeInfo(HostTimeQuery query, HostTime& time) noexcept override;
    std::intptr_t UpdateDisplay() noexcept override;
    void SetParameterAutomated(std::int32_t index, float value) noexcept override;
    bool BeginEdit(std::int32_t index) noexcept override;
    bool EndEdit(std::int32_t index) noexcept override;
    bool Automate(std::int32_t index, float value) noexcept override;
    ScriptEditor* Editor() const noexcept override;
    int CreateEditor(std::int32_t width, std::int32_t height) override;
    script::Canvas* DrawContext() noexcept override;
    std::unique_ptr<script::Picture> LoadPicture(std::int32_t resource) override;
    std::unique_ptr<script::Picture> LoadPictureFile(const std::string& path) override;
    int SendMidiEvent(std::int32_t frameOffset, std::int32_t byte1, std::int32_t byte2,
                      std::int32_t byte3) noexcept override;
    int SendMidiSysex(std::int32_t frameOffset, const void* data,
                      std::int32_t length) noexcept override;
    int ReceiveMidiEvent(std::int32_t* frameOffset, std::int32_t* byte1, std::int32_t* byte2,
                         std::int32_t* byte3) noexcept override;

private:
    std::unique_ptr<TRor2Izu> script_;
    TRor2IzuEffect* effect_ = nullptr;
    HostLink* host_;
    EditSink* editSink_ = nullptr;
    EditorLink* editorLink_ = nullptr;
    std::vector<Parameter> parameters_;
    std::int32_t inputs_;
    std::int32_t outputs_;
    std::int32_t uniqueId_;
    float sampleRate_ = 44100.0f;
    std::int32_t blockSize_ = 1024;
    bool on_ = false;
};

} // namespace core
