// The plug-in object the host drives. It knows nothing of the script host's classes and
// reaches it only through its copy of the client operations table.
#pragma once

#include "host/AudioEffect.h"
#include "host/TVeSTCallbacks.h"
#include "host/vst2.h"

#include <cstdint>
#include <memory>
#include <vector>

class TRor2Izu;

namespace VSTGUI {
class CDrawContext;
}

class RAvIV : public AudioEffectX {
public:
    static constexpr std::int32_t kMidiRingSize = 1000;

    // Asks the host for its version first: a host that answers 0 gets no plug-in object.
    static std::unique_ptr<RAvIV> create(TRor2Izu* scriptHost, const TVeSTCallbacks* callbacks,
                                         vst2::HostCallback host, std::int32_t numPrograms,
                                         std::int32_t numParams);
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

    // Creates the plug-in's editor unless it has one; 1 when it created one.
    int createEditor(std::int32_t width, std::int32_t height);

    // The editor's entries (editor thread).
    void callIdle();
    void callDraw(VSTGUI::CDrawContext* context, double width, double height);
    void callMouseDown(double x, double y, std::int32_t buttons);
    void callMouseUp(double x, double y, std::int32_t buttons);
    void callMouseMoved(double x, double y, std::int32_t buttons);
    void callKeyDown(const vst2::VstKeyCode& key);
    void callKeyUp(const vst2::VstKeyCode& key);

    // MIDI to and from the host, for the script.
    int receiveMidiEvent(std::int32_t* frameOffset, std::int32_t* byte1, std::int32_t* byte2,
                         std::int32_t* byte3) noexcept;
    int sendMidiEvent(std::int32_t frameOffset, std::int32_t byte1, std::int32_t byte2,
                      std::int32_t byte3) noexcept;
    int sendMidiSysex(std::int32_t frameOffset, const void* data, std::int32_t length) noexcept;

    TRor2Izu* scriptHost;
    VSTGUI::CDrawContext* currentDrawContext = nullptr; // set only while the view draws
    std::int32_t midiWriteIndex = 0;
    std::int32_t midiReadIndex = 0;
    std::vector<vst2::VstMidiEvent> midiEvents;
    TVeSTCallbacks callbacks;

private:
    RAvIV(TRor2Izu* scriptHost, const TVeSTCallbacks* callbacks, vst2::HostCallback host,
          std::int32_t numPrograms, std::int32_t numParams);
};
