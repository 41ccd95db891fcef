// The plug-in object the host drives. It reaches the script host only through its copy of the
// client operations table, and the script host reaches it back through the bridge it
// implements.
#pragma once

#include "host/AudioEffect.h"
#include "host/TVeSTCallbacks.h"
#include "host/editor/ToolkitCanvas.h"
#include "host/vst2.h"
#include "runtime/PluginBridge.h"

#include <cstdint>
#include <memory>
#include <vector>

class TRor2Izu;

class RAvIV : public AudioEffectX, public PluginBridge {
public:
    static constexpr std::int32_t kMidiRingSize = 1000;

    // Makes the plug-in's editor of that size and registers it with the plug-in object, which
    // then owns it.
    using EditorFactory = void (*)(RAvIV* plugin, std::int32_t width, std::int32_t height);

    // Asks the host for its version first: a host that answers 0 gets no plug-in object. Without
    // an editor factory the plug-in has no editor.
    static std::unique_ptr<RAvIV> create(TRor2Izu* scriptHost, const TVeSTCallbacks* callbacks,
                                         vst2::HostCallback host, std::int32_t numPrograms,
                                         std::int32_t numParams,
                                         EditorFactory editorFactory = nullptr);
    // A plug-in object that owns `scriptHost`, built as the library's entry point builds it: one
    // program, a parameter for each of the script's sliders, the client operations, and the
    // script's link back to the object. Nothing, and the script host gone, when the host refuses.
    static std::unique_ptr<RAvIV> adopt(std::unique_ptr<TRor2Izu> scriptHost,
                                        vst2::HostCallback host,
                                        EditorFactory editorFactory = nullptr);
    // Closes an open editor before anything it shows goes.
    ~RAvIV() override;

    void open() override;
    void close() override;
    void suspend() override;
    void resume() override;
    void processReplacing(float** inputs, float** outputs, std::int32_t frames) override;
    void processDoubleReplacing(double** inputs, double** outputs, std::int32_t frames) override;
    void setParameter(std::int32_t index, float value) override;
    float getParameter(std::int32_t index) override;
    void setProgramName(char* name) override;
    void getProgramName(char* name) override;
    void getParameterLabel(std::int32_t index, char* text) override;
    void getParameterDisplay(std::int32_t index, char* text) override;
    void getParameterName(std::int32_t index, char* text) override;
    std::int32_t getChunk(void** data, bool isPreset) override;
    std::int32_t setChunk(void* data, std::int32_t length, bool isPreset) override;
    bool getProgramNameIndexed(std::int32_t category, std::int32_t index, char* text) override;
    std::int32_t processEvents(vst2::VstEvents* events) override;
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    std::int32_t getVendorVersion() override;
    std::intptr_t canDo(const char* text) override;
    bool getParameterProperties(std::int32_t index,
                                vst2::VstParameterProperties* properties) override;

    // The bridge towards the script host.
    std::int32_t NumInputs() const noexcept override { return record.numInputs; }
    std::int32_t NumOutputs() const noexcept override { return record.numOutputs; }
    void SetNumInputs(std::int32_t count) noexcept override { setNumInputs(count); }
    void SetNumOutputs(std::int32_t count) noexcept override { setNumOutputs(count); }
    void SetUniqueID(std::int32_t id) noexcept override { setUniqueID(id); }
    float SampleRate() const noexcept override { return getSampleRate(); }
    std::int32_t BlockSize() const noexcept override { return getBlockSize(); }
    void SetIsSynth(bool synth) noexcept override { isSynth(synth); }
    void SetInitialDelay(std::int32_t samples) noexcept override { setInitialDelay(samples); }
    bool TimeInfo(HostTimeQuery query, HostTime& time) noexcept override;
    std::intptr_t UpdateDisplay() noexcept override { return updateDisplay(); }
    void SetParameterAutomated(std::int32_t index, float value) noexcept override {
        setParameterAutomated(index, value);
    }
    bool BeginEdit(std::int32_t index) noexcept override { return beginEdit(index); }
    bool EndEdit(std::int32_t index) noexcept override { return endEdit(index); }
    bool Automate(std::int32_t index, float value) noexcept override {
        return callHost(vst2::audioMasterAutomate, index, 0, nullptr, value) != 0;
    }
    ScriptEditor* Editor() const noexcept override;
    int CreateEditor(std::int32_t width, std::int32_t height) override;
    script::Canvas* DrawContext() noexcept override;
    std::unique_ptr<script::Picture> LoadPicture(std::int32_t resource) override {
        return ToolkitCanvas::pictureFromResource(resource);
    }
    std::unique_ptr<script::Picture> LoadPictureFile(const std::string& path) override {
        return ToolkitCanvas::pictureFromFile(path);
    }

    // The editor's entries (editor thread).
    void callIdle();
    void callDraw(VSTGUI::CDrawContext* context, double width, double height);
    void callMouseDown(double x, double y, std::int32_t buttons);
    void callMouseUp(double x, double y, std::int32_t buttons);
    void callMouseMoved(double x, double y, std::int32_t buttons);
    void callMouseCancel();
    void callKeyDown(const vst2::VstKeyCode& key);
    void callKeyUp(const vst2::VstKeyCode& key);

    // MIDI to and from the host, for the script.
    int ReceiveMidiEvent(std::int32_t* frameOffset, std::int32_t* byte1, std::int32_t* byte2,
                         std::int32_t* byte3) noexcept override;
    int SendMidiEvent(std::int32_t frameOffset, std::int32_t byte1, std::int32_t byte2,
                      std::int32_t byte3) noexcept override;
    int SendMidiSysex(std::int32_t frameOffset, const void* data,
                      std::int32_t length) noexcept override;

    TRor2Izu* scriptHost;
    ToolkitCanvas canvas; // on the view's draw context only while the view draws
    std::int32_t midiWriteIndex = 0;
    std::int32_t midiReadIndex = 0;
    std::vector<vst2::VstMidiEvent> midiEvents;
    TVeSTCallbacks callbacks;

private:
    RAvIV(TRor2Izu* scriptHost, const TVeSTCallbacks* callbacks, vst2::HostCallback host,
          std::int32_t numPrograms, std::int32_t numParams, EditorFactory editorFactory);

    EditorFactory editorFactory;
};
