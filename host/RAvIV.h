// The plug-in object the host drives: the VST 2 boundary over the format-neutral instance. It
// reaches the instance only through its copy of the client operations table, and is the
// instance's host link (transport, display, MIDI, the editor object) and edit sink (the host's
// begin, automate and end of an edit).
#pragma once

#include "core/HostLink.h"
#include "core/Instance.h"
#include "core/Panel.h"
#include "host/AudioEffect.h"
#include "host/TVeSTCallbacks.h"
#include "host/vst2.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class TRor2Izu;

class RAvIV : public AudioEffectX,
              public core::HostLink,
              public core::EditSink,
              public core::Panel {
public:
    static constexpr std::int32_t kMidiRingSize = 1000;

    // Makes the plug-in's editor of that size and registers it with the plug-in object, which
    // then owns it.
    using EditorFactory = void (*)(RAvIV* plugin, std::int32_t width, std::int32_t height);

    // Asks the host for its version first: a host that answers 0 gets no plug-in object (and the
    // script goes). Otherwise the object over an instance of `scriptHost`, reached through
    // `callbacks`. Without an editor factory the plug-in has no editor.
    static std::unique_ptr<RAvIV> create(std::unique_ptr<TRor2Izu> scriptHost,
                                         const TVeSTCallbacks* callbacks, vst2::HostCallback host,
                                         std::int32_t numPrograms, std::int32_t numParams,
                                         EditorFactory editorFactory = nullptr);
    // A plug-in object built as the library's entry point builds it: one program, a parameter for
    // each of the script's sliders, the client operations.
    static std::unique_ptr<RAvIV> adopt(std::unique_ptr<TRor2Izu> scriptHost,
                                        vst2::HostCallback host,
                                        EditorFactory editorFactory = nullptr);
    // Closes an open editor before anything it shows goes.
    ~RAvIV() override;

    void open() override;
    void close() override;
    void suspend() override;
    void resume() override;
    void setSampleRate(float rate) override;
    void setBlockSize(std::int32_t size) override;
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

    // The instance's host link.
    bool timeInfo(HostTimeQuery query, HostTime& time) noexcept override;
    std::intptr_t displayChanged() noexcept override { return updateDisplay(); }
    void latencyChanged(std::int32_t samples) noexcept override { setInitialDelay(samples); }
    int createEditor(std::int32_t width, std::int32_t height) override;
    int sendMidiEvent(std::int32_t frameOffset, std::int32_t byte1, std::int32_t byte2,
                      std::int32_t byte3) noexcept override;
    int sendMidiSysex(std::int32_t frameOffset, const void* data,
                      std::int32_t length) noexcept override;
    int receiveMidiEvent(std::int32_t* frameOffset, std::int32_t* byte1, std::int32_t* byte2,
                         std::int32_t* byte3) noexcept override;

    // The instance's edits, as the host hears of them: begin, automate (normalised) and end.
    bool editBegins(std::int32_t index) override { return beginEdit(index); }
    bool editValue(std::int32_t index, double plain) override;
    bool editEnds(std::int32_t index) override { return endEdit(index); }

    // The editor's panel, through the client operations (editor thread).
    void idle() override;
    void draw(double width, double height) override;
    void mouseDown(double x, double y, std::int32_t buttons) override;
    void mouseUp(double x, double y, std::int32_t buttons) override;
    void mouseMoved(double x, double y, std::int32_t buttons) override;
    void mouseCancel() override;
    void keyDown(std::int32_t character, std::uint8_t modifiers, std::uint8_t virtualKey) override;
    void keyUp(std::int32_t character, std::uint8_t modifiers, std::uint8_t virtualKey) override;

    std::unique_ptr<core::Instance> instance; // gone with the table's Destroy
    // The blocks of the last states handed to the host, used in turn: each stays valid until
    // several more saves, and saves on several threads at once write into blocks of their own.
    std::array<std::vector<std::byte>, 4> chunks;
    std::atomic<std::uint32_t> nextChunk{0};
    std::int32_t midiWriteIndex = 0;
    std::int32_t midiReadIndex = 0;
    std::vector<vst2::VstMidiEvent> midiEvents;
    TVeSTCallbacks callbacks;

private:
    RAvIV(std::unique_ptr<TRor2Izu> scriptHost, const TVeSTCallbacks* callbacks,
          vst2::HostCallback host, std::int32_t numPrograms, std::int32_t numParams,
          EditorFactory editorFactory);

    EditorFactory editorFactory;
};
