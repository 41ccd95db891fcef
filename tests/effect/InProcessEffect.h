// The effect in the format-neutral instance with its editor, driven in-process so that tests can
// read and set its script variables. Its edits go to the test's sink, if it gives one.
#pragma once

#include "core/Instance.h"
#include "core/editor/Editor.h"
#include "effect/EffectDefinition.h"
#include "effect/TRor2IzuEffect.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace VSTGUI {
class CDrawContext;
}

class InProcessEffect {
public:
    // Opened, set to `sampleRate` and switched on, as a host does before processing.
    explicit InProcessEffect(float sampleRate = 44100.0f, core::EditSink* sink = nullptr) {
        instance.setEditSink(sink);
        instance.open();
        instance.setSampleRate(sampleRate);
        instance.switchOn();
    }
    ~InProcessEffect() { instance.close(); }
    InProcessEffect(const InProcessEffect&) = delete;
    InProcessEffect& operator=(const InProcessEffect&) = delete;

    // One processing call in place on the two channels.
    template <typename Sample> void process(std::vector<Sample>& left, std::vector<Sample>& right) {
        Sample* channels[2] = {left.data(), right.data()};
        instance.process(channels, channels, static_cast<std::int32_t>(left.size()));
    }

    // One frame through the sample section alone; answers the output pair.
    Stereo sample(double left, double right) {
        effect->samples[0] = left;
        effect->samples[1] = right;
        effect->DoSample();
        return {effect->samples[0], effect->samples[1]};
    }

    // A block section followed by `frames` frames of silence.
    void silence(int frames) {
        effect->DoBlock();
        for (int i = 0; i < frames; ++i) {
            sample(0.0, 0.0);
        }
    }

    // One drawing pass of the whole panel on `context` (none: the pass draws nothing, but reads
    // the mouse as every pass does).
    void draw(VSTGUI::CDrawContext* context) {
        editor.drawPanel(context, effect::kPanelWidth, effect::kPanelHeight);
    }

    TRor2IzuEffect::Variables& vars() { return effect->vars; }

    core::Instance instance;
    core::Editor editor{instance};
    TRor2IzuEffect* effect = instance.effect();
};
