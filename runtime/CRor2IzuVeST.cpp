/*
 * Forwards each host operation the script uses to the linked plug-in object and turns its answers
 * into the script's numbers. Every operation first checks the plug-in link, so an unlinked host
 * answers 0 and changes nothing. Setters whose plug-in side returns nothing answer 1 once
 * forwarded; yes-or-no answers become 1 or 0. Time questions ask the host for just the part named
 * by a HostTimeQuery and answer 0 when it gives none.
 */
#include "runtime/CRor2IzuVeST.h"

namespace {

// The host's time information for `query`, or none.
bool timeInfo(PluginBridge* plugin, HostTimeQuery query, HostTime& time) {
    return plugin != nullptr && plugin->TimeInfo(query, time);
}

} // namespace

std::int32_t CRor2IzuVeST::GetNumInputs() const noexcept {
    return plugin != nullptr ? plugin->NumInputs() : 0;
}

std::int32_t CRor2IzuVeST::GetNumOutputs() const noexcept {
    return plugin != nullptr ? plugin->NumOutputs() : 0;
}

int CRor2IzuVeST::SetNumInputs(std::int32_t count) noexcept {
    if (plugin == nullptr) {
        return 0;
    }
    plugin->SetNumInputs(count);
    return 1;
}

int CRor2IzuVeST::SetNumOutputs(std::int32_t count) noexcept {
    if (plugin == nullptr) {
        return 0;
    }
    plugin->SetNumOutputs(count);
    return 1;
}

int CRor2IzuVeST::SetUniqueID(std::int32_t id) noexcept {
    if (plugin == nullptr) {
        return 0;
    }
    plugin->SetUniqueID(id);
    return 1;
}

float CRor2IzuVeST::GetSampleRate() const noexcept {
    return plugin != nullptr ? plugin->SampleRate() : 0.0f;
}

std::int32_t CRor2IzuVeST::GetBlockSize() const noexcept {
    return plugin != nullptr ? plugin->BlockSize() : 0;
}

double CRor2IzuVeST::GetTempo() const noexcept {
    // HostTime starts zeroed; only the field that the query names is read.
    HostTime time;
    return timeInfo(plugin, HostTimeQuery::tempo, time) ? time.tempo : 0.0;
}

int CRor2IzuVeST::IsPlaying() const noexcept {
    HostTime time;
    // 1 needs both the answer and the flag, so a host that gives no time reads as stopped.
    return timeInfo(plugin, HostTimeQuery::playing, time) && time.playing ? 1 : 0;
}

int CRor2IzuVeST::IsRecording() const noexcept {
    HostTime time;
    return timeInfo(plugin, HostTimeQuery::recording, time) && time.recording ? 1 : 0;
}

double CRor2IzuVeST::GetPpqPos() const noexcept {
    HostTime time;
    return timeInfo(plugin, HostTimeQuery::ppqPos, time) ? time.ppqPos : 0.0;
}

double CRor2IzuVeST::GetBarStartPos() const noexcept {
    HostTime time;
    return timeInfo(plugin, HostTimeQuery::barStartPos, time) ? time.barStartPos : 0.0;
}

int CRor2IzuVeST::GetTimeSignature(double* tempo, double* numerator,
                                   double* denominator) const noexcept {
    HostTime time;
    if (!timeInfo(plugin, HostTimeQuery::timeSignature, time)) {
        return 0;
    }
    // Any output may be null to skip it; tempo comes from the same time-signature query, not a
    // separate tempo query.
    if (tempo != nullptr) {
        *tempo = time.tempo;
    }
    if (numerator != nullptr) {
        *numerator = time.timeSigNumerator;
    }
    if (denominator != nullptr) {
        *denominator = time.timeSigDenominator;
    }
    return 1;
}

std::intptr_t CRor2IzuVeST::UpdateDisplay() noexcept {
    return plugin != nullptr ? plugin->UpdateDisplay() : 0;
}

int CRor2IzuVeST::SetInitialDelay(std::int32_t samples) noexcept {
    if (plugin == nullptr) {
        return 0;
    }
    plugin->SetInitialDelay(samples);
    return 1;
}

int CRor2IzuVeST::SetParameterAutomated(std::int32_t index, double value) noexcept {
    if (plugin == nullptr) {
        return 0;
    }
    // The script's double is narrowed to the plug-in's float, so a value beyond float precision
    // arrives rounded.
    plugin->SetParameterAutomated(index, static_cast<float>(value));
    return 1;
}

int CRor2IzuVeST::BeginEdit(std::int32_t index) noexcept {
    // The plug-in's bool becomes the script's 1 or 0; the answer is also 0 when no plug-in is
    // linked.
    return plugin != nullptr && plugin->BeginEdit(index) ? 1 : 0;
}

int CRor2IzuVeST::EndEdit(std::int32_t index) noexcept {
    return plugin != nullptr && plugin->EndEdit(index) ? 1 : 0;
}

int CRor2IzuVeST::Automate(std::int32_t index, double value) noexcept {
    return plugin != nullptr && plugin->Automate(index, static_cast<float>(value)) ? 1 : 0;
}

int CRor2IzuVeST::requestRedraw() noexcept {
    // A repaint goes through the editor; with no plug-in or no editor the answer is 0.
    ScriptEditor* editor = plugin != nullptr ? plugin->Editor() : nullptr;
    return editor != nullptr ? editor->requestRedraw() : 0;
}

int CRor2IzuVeST::GetEditorSize(std::int32_t* width, std::int32_t* height) const noexcept {
    const ScriptEditor* editor = plugin != nullptr ? plugin->Editor() : nullptr;
    if (editor == nullptr) {
        return 0;
    }
    // Each size output may be null; with no editor neither is written.
    if (width != nullptr) {
        *width = editor->editorWidth();
    }
    if (height != nullptr) {
        *height = editor->editorHeight();
    }
    return 1;
}

int CRor2IzuVeST::CreateEditor(std::int32_t width, std::int32_t height) {
    // Answers the plug-in's own result: 1 only when it made a new editor.
    return plugin != nullptr ? plugin->CreateEditor(width, height) : 0;
}

int CRor2IzuVeST::SetIsSynth(bool isSynth) noexcept {
    if (plugin == nullptr) {
        return 0;
    }
    plugin->SetIsSynth(isSynth);
    return 1;
}

int CRor2IzuVeST::SendMidiEvent(std::int32_t frameOffset, std::int32_t byte1, std::int32_t byte2,
                                std::int32_t byte3) noexcept {
    // The MIDI calls pass the plug-in's int answer through unchanged.
    return plugin != nullptr ? plugin->SendMidiEvent(frameOffset, byte1, byte2, byte3) : 0;
}

int CRor2IzuVeST::SendMidiSysex(std::int32_t frameOffset, const void* data,
                                std::int32_t length) noexcept {
    return plugin != nullptr ? plugin->SendMidiSysex(frameOffset, data, length) : 0;
}

int CRor2IzuVeST::ReceiveMidiEvent(std::int32_t* frameOffset, std::int32_t* byte1,
                                   std::int32_t* byte2, std::int32_t* byte3) noexcept {
    return plugin != nullptr ? plugin->ReceiveMidiEvent(frameOffset, byte1, byte2, byte3) : 0;
}
