// The plug-in object's base pair: the record handed to the host, the dispatcher with the base
// answer for every opcode, and the calls back to the host. The plug-in class overrides the
// operations it has.
#pragma once

#include "host/vst2.h"

#include <cstdint>
#include <memory>

class AEffEditor;

class AudioEffect {
public:
    AudioEffect(vst2::HostCallback host, std::int32_t numPrograms, std::int32_t numParams);
    AudioEffect(const AudioEffect&) = delete;
    AudioEffect& operator=(const AudioEffect&) = delete;
    virtual ~AudioEffect();

    vst2::AEffect* getAeffect() noexcept { return &record; }
    AEffEditor* getEditor() const noexcept { return editor.get(); }
    // Takes ownership of the editor and announces it in the record's flags; an empty editor
    // clears the announcement. Registering the present editor again changes nothing.
    void setEditor(AEffEditor* newEditor);

    // The basic range of opcodes (0 to 24); the dispatcher thread.
    virtual std::intptr_t dispatcher(std::int32_t opcode, std::int32_t index, std::intptr_t value,
                                     void* ptr, float opt);

    // Operations a plug-in overrides. Dispatcher thread unless said otherwise.
    virtual void open() {}
    virtual void close() {}
    virtual void suspend() {}
    virtual void resume() {}
    virtual void setSampleRate(float rate) { sampleRate = rate; }
    virtual void setBlockSize(std::int32_t size) { blockSize = size; }
    // Audio thread.
    virtual void process(float** /*inputs*/, float** /*outputs*/, std::int32_t /*frames*/) {}
    virtual void processReplacing(float** /*inputs*/, float** /*outputs*/,
                                  std::int32_t /*frames*/) {}
    virtual void processDoubleReplacing(double** /*inputs*/, double** /*outputs*/,
                                        std::int32_t /*frames*/) {}
    // Audio or dispatcher thread.
    virtual void setParameter(std::int32_t /*index*/, float /*value*/) {}
    virtual float getParameter(std::int32_t /*index*/) { return 0.0f; }
    virtual void setProgram(std::int32_t program) { currentProgram = program; }
    virtual std::int32_t getProgram() { return currentProgram; }
    virtual void setProgramName(char* /*name*/) {}
    virtual void getProgramName(char* /*name*/) {}
    virtual void getParameterLabel(std::int32_t /*index*/, char* /*text*/) {}
    virtual void getParameterDisplay(std::int32_t /*index*/, char* /*text*/) {}
    virtual void getParameterName(std::int32_t /*index*/, char* /*text*/) {}
    virtual std::int32_t getChunk(void** /*data*/, bool /*isPreset*/) { return 0; }
    virtual std::int32_t setChunk(void* /*data*/, std::int32_t /*length*/, bool /*isPreset*/) {
        return 0;
    }

    // Calls to the host.
    std::intptr_t hostVersion();
    vst2::VstTimeInfo* getTimeInfo(std::int32_t filter);
    std::intptr_t updateDisplay();
    std::intptr_t masterIdle();
    bool beginEdit(std::int32_t index);
    bool endEdit(std::int32_t index);
    // Asks the host to give the editor a window of that size; true when it did.
    bool sizeWindow(std::int32_t width, std::int32_t height);
    std::intptr_t sendVstEventsToHost(vst2::VstEvents* events);
    // Sets the parameter through the plug-in's own path, then tells the host.
    void setParameterAutomated(std::int32_t index, float value);

    // The record's fields the plug-in sets about itself.
    void setNumInputs(std::int32_t count) noexcept { record.numInputs = count; }
    void setNumOutputs(std::int32_t count) noexcept { record.numOutputs = count; }
    void setUniqueID(std::int32_t id) noexcept { record.uniqueID = id; }
    void setInitialDelay(std::int32_t delay) noexcept { record.initialDelay = delay; }
    void isSynth(bool synth) noexcept { setFlag(vst2::effFlagsIsSynth, synth); }
    void programsAreChunks() noexcept { setFlag(vst2::effFlagsProgramChunks, true); }
    void canDoubleReplacing() noexcept { setFlag(vst2::effFlagsCanDoubleReplacing, true); }

    float getSampleRate() const noexcept { return sampleRate; }
    std::int32_t getBlockSize() const noexcept { return blockSize; }

protected:
    void setFlag(std::int32_t flag, bool on) noexcept;
    std::intptr_t callHost(std::int32_t opcode, std::int32_t index = 0, std::intptr_t value = 0,
                           void* ptr = nullptr, float opt = 0.0f);

    vst2::HostCallback host;
    std::unique_ptr<AEffEditor> editor;
    float sampleRate = 44100.0f;
    std::int32_t blockSize = 1024;
    std::int32_t numPrograms;
    std::int32_t numParams;
    std::int32_t currentProgram = 0;
    vst2::AEffect record{};
};

// The extended range of opcodes (25 to 79) and the operations they reach.
class AudioEffectX : public AudioEffect {
public:
    using AudioEffect::AudioEffect;

    std::intptr_t dispatcher(std::int32_t opcode, std::int32_t index, std::intptr_t value,
                             void* ptr, float opt) override;

    void resume() override;

    virtual bool getProgramNameIndexed(std::int32_t /*category*/, std::int32_t /*index*/,
                                       char* /*text*/) {
        return false;
    }
    virtual std::int32_t processEvents(vst2::VstEvents* /*events*/) { return 0; }
    virtual bool getEffectName(char* /*name*/) { return false; }
    virtual bool getVendorString(char* /*text*/) { return false; }
    virtual bool getProductString(char* /*text*/) { return false; }
    virtual std::int32_t getVendorVersion() { return 0; }
    virtual std::intptr_t canDo(const char* /*text*/) { return 0; }
    // Fills the host's record for a parameter; false (answer 0) when there is none to give.
    virtual bool getParameterProperties(std::int32_t /*index*/,
                                        vst2::VstParameterProperties* /*properties*/) {
        return false;
    }
};
