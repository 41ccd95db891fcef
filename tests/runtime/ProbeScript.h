// A small script for exercising the script host and the plug-in object in-process: it counts
// its sections, remembers what its sample section saw and writes a value of the test's
// choosing. Created together with a plug-in object, as the entry point does.
#pragma once

#include "host/ClientOperations.h"
#include "host/RAvIV.h"
#include "host/editor/AEffGUIEditor.h"
#include "runtime/TRor2Izu.h"
#include "tests/support/TestHost.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ProbeScript : public TRor2Izu {
public:
    ProbeScript() {
        effectName = "Probe";
        vendorString = "Probe vendor";
        productString = "Probe product";
        programName = "Probe program";
        vendorVersion = 7;
        uniqueId = 1234;
        channelCount = 2;
    }

    void DoSlider() override { ++sliderRuns; }
    void DoBlock() override {
        ++blockRuns;
        blockPrologue();
    }
    void DoSample() override {
        seen.push_back({samples[0], samples[1]});
        if (sample) {
            sample(*this);
        }
    }
    void DoInit() override {
        ++initRuns;
        fetchHostValues();
    }
    void DoSerialize() override {
        for (std::size_t k = 1; k <= serializedSliders; ++k) {
            stateStream().transfer(sliders[k]);
        }
    }

    // The redraw gate's clock: the library's own unless the test sets one.
    std::uint32_t redrawClock() const override { return clock.value_or(TRor2Izu::redrawClock()); }

    std::optional<std::uint32_t> clock;
    int sliderRuns = 0;
    int blockRuns = 0;
    int initRuns = 0;
    std::size_t serializedSliders = 3;
    std::vector<std::array<double, 2>> seen;
    std::function<void(ProbeScript&)> sample; // what the sample section does to `samples`
};

// A probe script inside a plug-in object built as the entry point builds one, talking to a
// recording host; closed with effClose at the end.
struct ProbePlugin {
    explicit ProbePlugin(const std::function<void(ProbeScript&)>& declare = {},
                         TVeSTCallbacks table = clientOperations()) {
        auto owned = std::make_unique<ProbeScript>();
        if (declare) {
            declare(*owned);
        }
        script = owned.get();
        const auto parameters = static_cast<std::int32_t>(owned->sliderRecords.size());
        plugin = RAvIV::create(std::move(owned), &table, testhost::RecordingHost::callback, 1,
                               parameters, AEffGUIEditor::createFor)
                     .release();
        effect = plugin->getAeffect();
    }
    ~ProbePlugin() { close(); }
    ProbePlugin(const ProbePlugin&) = delete;
    ProbePlugin& operator=(const ProbePlugin&) = delete;

    std::intptr_t dispatch(std::int32_t opcode, std::int32_t index = 0, std::intptr_t value = 0,
                           void* ptr = nullptr, float opt = 0.0f) {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }
    // The canvas the script draws on: its editor's.
    ToolkitCanvas& canvas() {
        return static_cast<AEffGUIEditor*>(plugin->getEditor())->editor().toolkitCanvas();
    }
    // effClose, after which the plug-in object and the script are gone.
    void close() {
        if (effect != nullptr) {
            dispatch(vst2::effClose);
            effect = nullptr;
            plugin = nullptr;
            script = nullptr;
        }
    }

    testhost::RecordingHost host; // constructed first: it answers the version query
    ProbeScript* script = nullptr;
    RAvIV* plugin = nullptr;
    vst2::AEffect* effect = nullptr;
};
