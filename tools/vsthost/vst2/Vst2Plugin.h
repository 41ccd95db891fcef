// One VST 2 plug-in record behind the face of every plug-in (the VST 2 loader's own; commands
// reach it through Plugin).
#pragma once

#include "host/vst2.h"
#include "tools/vsthost/common/ParameterChanges.h"
#include "tools/vsthost/common/Plugin.h"
#include "tools/vsthost/vst2/Host.h"

#include <cstdint>
#include <vector>

namespace vsthost {

// The record from the entry point, with a host of its own that the record's `user` field points
// to. effClose on destruction, which frees the record.
class Vst2Plugin final : public Plugin {
public:
    explicit Vst2Plugin(vst2::AEffect& effect);
    ~Vst2Plugin() override;
    Vst2Plugin(const Vst2Plugin&) = delete;
    Vst2Plugin& operator=(const Vst2Plugin&) = delete;

    vst2::AEffect& effect() { return *effect_; }

    bool open(std::string& error) override;
    Identity identity() override;
    FormatDetails details() override;

    ParameterNames parameterNames(int index) override;
    std::string parameterText(int index) override;
    std::optional<double> parameter(int index) override;
    void setParameter(int index, double value) override;
    bool changeParameterAt(int offset, int index, double value) override;

    void setProcessing(double sampleRate, int maxFrames) override;
    void switchOn() override;
    void switchOff() override;
    void process(float** inputs, float** outputs, int frames) override;
    void process(double** inputs, double** outputs, int frames) override;

    Answer saveState(std::vector<unsigned char>& bytes) override;
    Answer restoreState(unsigned char* bytes, std::size_t size) override;

    EditorSize editorSize() override;
    Answer openEditor(void* parent) override;
    void idleEditor() override;
    void closeEditor() override;

    HostNotifications notifications() const override { return host_.notifications(); }

private:
    // Buffers `frames` frames into the call, for the parts of a split call.
    template <typename Sample> struct Parts {
        std::vector<Sample*> inputs;
        std::vector<Sample*> outputs;
    };
    template <typename Sample>
    using ProcessFunction = void (*)(vst2::AEffect*, Sample**, Sample**, std::int32_t);

    // One call split at the waiting parameter changes.
    template <typename Sample>
    void run(ProcessFunction<Sample> function, Sample** inputs, Sample** outputs, int frames,
             Parts<Sample>& parts);
    // The frames from `first` on of `count` frames, with the transport at their first.
    template <typename Sample>
    void call(ProcessFunction<Sample> function, Sample** inputs, Sample** outputs, int first,
              int count, Parts<Sample>& parts);
    void prepareParts();

    vst2::AEffect* effect_;
    Host host_;
    bool on_ = false;
    std::int64_t position_ = 0; // audio thread: the frame the next processing call starts at
    ParameterChanges changes_;
    Parts<float> floatParts_;
    Parts<double> doubleParts_;
};

} // namespace vsthost
