// What the script host reaches beyond itself. The script host sits below the plug-in object
// and its editor; they implement these interfaces and the entry point links them, so that the
// script host knows neither of their classes.
#pragma once

#include "runtime/ScriptCanvas.h"

#include <cstdint>
#include <memory>
#include <string>

// The editor as the script host sees it (editor thread).
class ScriptEditor {
public:
    // Asks for a repaint of the whole panel; 1, or 0 while the editor is closed.
    virtual int requestRedraw() = 0;
    virtual std::int32_t editorWidth() const noexcept = 0;
    virtual std::int32_t editorHeight() const noexcept = 0;

protected:
    ~ScriptEditor() = default;
};

// The host's transport and tempo, as far as the bridge reads them.
struct HostTime {
    double tempo = 0.0;
    double ppqPos = 0.0;
    double barStartPos = 0.0;
    std::int32_t timeSigNumerator = 0;
    std::int32_t timeSigDenominator = 0;
    bool playing = false;
    bool recording = false;
};

// Which part of the host's time information a question is about; the host is asked for just
// that part.
enum class HostTimeQuery { tempo, playing, recording, ppqPos, barStartPos, timeSignature };

// The plug-in object as the script host's bridge reaches it. Each operation is the plug-in
// object's side of the bridge operation of the same name; threads as there.
class PluginBridge {
public:
    virtual std::int32_t NumInputs() const noexcept = 0;
    virtual std::int32_t NumOutputs() const noexcept = 0;
    virtual void SetNumInputs(std::int32_t count) noexcept = 0;
    virtual void SetNumOutputs(std::int32_t count) noexcept = 0;
    virtual void SetUniqueID(std::int32_t id) noexcept = 0;
    virtual float SampleRate() const noexcept = 0;
    virtual std::int32_t BlockSize() const noexcept = 0;
    virtual void SetIsSynth(bool isSynth) noexcept = 0;
    virtual void SetInitialDelay(std::int32_t samples) noexcept = 0;

    // Asks the host for the part of its time information that `query` names; false (and `time`
    // untouched) when the host gives none.
    virtual bool TimeInfo(HostTimeQuery query, HostTime& time) noexcept = 0;
    virtual std::intptr_t UpdateDisplay() noexcept = 0;
    virtual void SetParameterAutomated(std::int32_t index, float value) noexcept = 0;
    // Tells the host that the user begins or ends changing a parameter, and each new value
    // (normalised) in between; each answers whether the host took it.
    virtual bool BeginEdit(std::int32_t index) noexcept = 0;
    virtual bool EndEdit(std::int32_t index) noexcept = 0;
    virtual bool Automate(std::int32_t index, float value) noexcept = 0;

    // The plug-in's editor, or none.
    virtual ScriptEditor* Editor() const noexcept = 0;
    // Creates the editor unless there is one; 1 when it created one.
    virtual int CreateEditor(std::int32_t width, std::int32_t height) = 0;
    // The draw context of the editor's paint in progress, or none (editor thread).
    virtual script::Canvas* DrawContext() noexcept = 0;
    // A picture from the plug-in library's resources (type "DATA", by identifier), or from a
    // PNG file; none when it cannot be had, and always none for a plug-in object that draws
    // nothing (editor thread).
    virtual std::unique_ptr<script::Picture> LoadPicture(std::int32_t resource) = 0;
    virtual std::unique_ptr<script::Picture> LoadPictureFile(const std::string& path) = 0;

    virtual int SendMidiEvent(std::int32_t frameOffset, std::int32_t byte1, std::int32_t byte2,
                              std::int32_t byte3) noexcept = 0;
    virtual int SendMidiSysex(std::int32_t frameOffset, const void* data,
                              std::int32_t length) noexcept = 0;
    virtual int ReceiveMidiEvent(std::int32_t* frameOffset, std::int32_t* byte1,
                                 std::int32_t* byte2, std::int32_t* byte3) noexcept = 0;

protected:
    ~PluginBridge() = default;
};
