#include "runtime/CRor2IzuVeST.h"

#include "gui/RAvIVEditor.h"
#include "host/RAvIV.h"

namespace {

// The editor of a plug-in object, when it is the plug-in's own kind.
RAvIVEditor* editorOf(RAvIV* plugin) {
    return plugin != nullptr ? dynamic_cast<RAvIVEditor*>(plugin->getEditor()) : nullptr;
}

// The host's time information for `filter`, or none.
const vst2::VstTimeInfo* timeInfo(RAvIV* plugin, std::int32_t filter) {
    return plugin != nullptr ? plugin->getTimeInfo(filter) : nullptr;
}

} // namespace

std::int32_t CRor2IzuVeST::GetNumInputs() const noexcept {
    return plugin != nullptr ? plugin->getAeffect()->numInputs : 0;
}

std::int32_t CRor2IzuVeST::GetNumOutputs() const noexcept {
    return plugin != nullptr ? plugin->getAeffect()->numOutputs : 0;
}

int CRor2IzuVeST::SetNumInputs(std::int32_t count) noexcept {
    if (plugin == nullptr) {
        return 0;
    }
    plugin->setNumInputs(count);
    return 1;
}

int CRor2IzuVeST::SetNumOutputs(std::int32_t count) noexcept {
    if (plugin == nullptr) {
        return 0;
    }
    plugin->setNumOutputs(count);
    return 1;
}

int CRor2IzuVeST::SetUniqueID(std::int32_t id) noexcept {
    if (plugin == nullptr) {
        return 0;
    }
    plugin->setUniqueID(id);
    return 1;
}

float CRor2IzuVeST::GetSampleRate() const noexcept {
    return plugin != nullptr ? plugin->getSampleRate() : 0.0f;
}

std::int32_t CRor2IzuVeST::GetBlockSize() const noexcept {
    return plugin != nullptr ? plugin->getBlockSize() : 0;
}

double CRor2IzuVeST::GetTempo() const noexcept {
    const vst2::VstTimeInfo* info = timeInfo(plugin, vst2::kVstTempoValid);
    return info != nullptr ? info->tempo : 0.0;
}

int CRor2IzuVeST::IsPlaying() const noexcept {
    const vst2::VstTimeInfo* info = timeInfo(plugin, vst2::kVstTransportPlaying);
    return info != nullptr && (info->flags & vst2::kVstTransportPlaying) != 0 ? 1 : 0;
}

int CRor2IzuVeST::IsRecording() const noexcept {
    const vst2::VstTimeInfo* info = timeInfo(plugin, vst2::kVstTransportRecording);
    return info != nullptr && (info->flags & vst2::kVstTransportRecording) != 0 ? 1 : 0;
}

double CRor2IzuVeST::GetPpqPos() const noexcept {
    const vst2::VstTimeInfo* info = timeInfo(plugin, vst2::kVstPpqPosValid);
    return info != nullptr ? info->ppqPos : 0.0;
}

double CRor2IzuVeST::GetBarStartPos() const noexcept {
    const vst2::VstTimeInfo* info = timeInfo(plugin, vst2::kVstBarsValid);
    return info != nullptr ? info->barStartPos : 0.0;
}

int CRor2IzuVeST::GetTimeSignature(double* tempo, double* numerator,
                                   double* denominator) const noexcept {
    const vst2::VstTimeInfo* info = timeInfo(plugin, vst2::kVstTimeSigValid | vst2::kVstTempoValid);
    if (info == nullptr) {
        return 0;
    }
    if (tempo != nullptr) {
        *tempo = info->tempo;
    }
    if (numerator != nullptr) {
        *numerator = info->timeSigNumerator;
    }
    if (denominator != nullptr) {
        *denominator = info->timeSigDenominator;
    }
    return 1;
}

std::intptr_t CRor2IzuVeST::UpdateDisplay() noexcept {
    return plugin != nullptr ? plugin->updateDisplay() : 0;
}

int CRor2IzuVeST::SetInitialDelay(std::int32_t samples) noexcept {
    if (plugin == nullptr) {
        return 0;
    }
    plugin->setInitialDelay(samples);
    return 1;
}

int CRor2IzuVeST::SetParameterAutomated(std::int32_t index, double value) noexcept {
    if (plugin == nullptr) {
        return 0;
    }
    plugin->setParameterAutomated(index, static_cast<float>(value));
    return 1;
}

int CRor2IzuVeST::requestRedraw() noexcept {
    RAvIVEditor* editor = editorOf(plugin);
    return editor != nullptr ? editor->requestRedraw() : 0;
}

int CRor2IzuVeST::GetEditorSize(std::int32_t* width, std::int32_t* height) const noexcept {
    const RAvIVEditor* editor = editorOf(plugin);
    if (editor == nullptr) {
        return 0;
    }
    if (width != nullptr) {
        *width = editor->getWidth();
    }
    if (height != nullptr) {
        *height = editor->getHeight();
    }
    return 1;
}

int CRor2IzuVeST::CreateEditor(std::int32_t width, std::int32_t height) {
    return plugin != nullptr ? plugin->createEditor(width, height) : 0;
}

int CRor2IzuVeST::SetIsSynth(bool isSynth) noexcept {
    if (plugin == nullptr) {
        return 0;
    }
    plugin->isSynth(isSynth);
    return 1;
}

int CRor2IzuVeST::SendMidiEvent(std::int32_t frameOffset, std::int32_t byte1, std::int32_t byte2,
                                std::int32_t byte3) noexcept {
    return plugin != nullptr ? plugin->sendMidiEvent(frameOffset, byte1, byte2, byte3) : 0;
}

int CRor2IzuVeST::SendMidiSysex(std::int32_t frameOffset, const void* data,
                                std::int32_t length) noexcept {
    return plugin != nullptr ? plugin->sendMidiSysex(frameOffset, data, length) : 0;
}

int CRor2IzuVeST::ReceiveMidiEvent(std::int32_t* frameOffset, std::int32_t* byte1,
                                   std::int32_t* byte2, std::int32_t* byte3) noexcept {
    return plugin != nullptr ? plugin->receiveMidiEvent(frameOffset, byte1, byte2, byte3) : 0;
}
