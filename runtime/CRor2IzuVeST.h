// The script host's bridge to the plug-in object: every way a section reaches the host goes
// through these operations. With no plug-in object linked each answers 0 and does nothing.
#pragma once

#include "runtime/CRor2IzuMemory.h"
#include "runtime/PluginBridge.h"

#include <cstdint>

class CRor2IzuVeST : public CRor2IzuMemory {
public:
    // Non-owning link to the plug-in object; stored by the entry point.
    PluginBridge* plugin = nullptr;

    std::int32_t GetNumInputs() const noexcept;
    std::int32_t GetNumOutputs() const noexcept;
    int SetNumInputs(std::int32_t count) noexcept;
    int SetNumOutputs(std::int32_t count) noexcept;
    int SetUniqueID(std::int32_t id) noexcept;
    float GetSampleRate() const noexcept;
    std::int32_t GetBlockSize() const noexcept;

    // Time information from the host (audio thread).
    double GetTempo() const noexcept;
    int IsPlaying() const noexcept;
    int IsRecording() const noexcept;
    double GetPpqPos() const noexcept;
    double GetBarStartPos() const noexcept;
    // Writes tempo and time signature to the outputs that are present; 0 without time
    // information, leaving the outputs untouched.
    int GetTimeSignature(double* tempo, double* numerator, double* denominator) const noexcept;

    std::intptr_t UpdateDisplay() noexcept;
    int SetInitialDelay(std::int32_t samples) noexcept;
    int SetParameterAutomated(std::int32_t index, double value) noexcept;
    // The host is told of an edit of a parameter made in the editor: its start, each new
    // normalised value and its end. 1 when the host took it.
    int BeginEdit(std::int32_t index) noexcept;
    int EndEdit(std::int32_t index) noexcept;
    int Automate(std::int32_t index, double value) noexcept;
    int requestRedraw() noexcept;
    int GetEditorSize(std::int32_t* width, std::int32_t* height) const noexcept;
    int CreateEditor(std::int32_t width, std::int32_t height);
    int SetIsSynth(bool isSynth) noexcept;

    int SendMidiEvent(std::int32_t frameOffset, std::int32_t byte1, std::int32_t byte2,
                      std::int32_t byte3) noexcept;
    int SendMidiSysex(std::int32_t frameOffset, const void* data, std::int32_t length) noexcept;
    int ReceiveMidiEvent(std::int32_t* frameOffset, std::int32_t* byte1, std::int32_t* byte2,
                         std::int32_t* byte3) noexcept;
};
