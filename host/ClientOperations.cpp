#include "host/ClientOperations.h"

#include "core/Instance.h"
#include "core/TextCopy.h"
#include "effect/EffectDefinition.h"
#include "host/RAvIV.h"

#include <cstddef>
#include <cstring>
#include <span>

namespace {

core::Instance& instanceOf(RAvIV* plugin) {
    return *plugin->instance;
}

// Runs inside the plug-in object's construction, so it sets the record through the plug-in
// object itself.
void Create(RAvIV* plugin) {
    const core::Instance& instance = instanceOf(plugin);
    plugin->setNumInputs(instance.channels());
    plugin->setNumOutputs(instance.channels());
    plugin->setUniqueID(instance.uniqueId());
    plugin->createEditor(effect::kPanelWidth, effect::kPanelHeight);
    plugin->programsAreChunks();
}

void Destroy(RAvIV* plugin) {
    plugin->instance.reset();
}

void Open(RAvIV* plugin) {
    instanceOf(plugin).open();
}
void Suspend(RAvIV* plugin) {
    instanceOf(plugin).switchOff();
}
void Resume(RAvIV* plugin) {
    instanceOf(plugin).switchOn();
}
void Idle(RAvIV* plugin) {
    instanceOf(plugin).idle();
}
void Close(RAvIV* plugin) {
    instanceOf(plugin).close();
}

void Draw(RAvIV* plugin, double width, double height) {
    instanceOf(plugin).draw(width, height);
}

void MouseDown(RAvIV* plugin, double x, double y, std::int32_t buttons) {
    instanceOf(plugin).mouseDown(x, y, buttons);
}

void MouseUp(RAvIV* plugin, double x, double y, std::int32_t buttons) {
    instanceOf(plugin).mouseUp(x, y, buttons);
}

void MouseMoved(RAvIV* plugin, double x, double y, std::int32_t buttons) {
    instanceOf(plugin).mouseMoved(x, y, buttons);
}

void MouseCancel(RAvIV* plugin) {
    instanceOf(plugin).mouseCancel();
}

std::int32_t GetVendorVersion(RAvIV* plugin) {
    return instanceOf(plugin).vendorVersion();
}

std::int32_t GetVendorString(RAvIV* plugin, char* text) {
    return copyText(text, instanceOf(plugin).vendor(), vst2::kVstMaxVendorStrLen) ? 1 : 0;
}

std::int32_t GetProductString(RAvIV* plugin, char* text) {
    return copyText(text, instanceOf(plugin).product(), vst2::kVstMaxProductStrLen) ? 1 : 0;
}

std::int32_t GetEffectName(RAvIV* plugin, char* text) {
    return copyText(text, instanceOf(plugin).name(), vst2::kVstMaxEffectNameLen) ? 1 : 0;
}

// The one program's name lives with the script; it is no part of the state.
std::int32_t GetProgramName(RAvIV* plugin, char* text) {
    return copyText(text, instanceOf(plugin).script().programName, vst2::kVstMaxProgNameLen) ? 1
                                                                                             : 0;
}

void SetProgramName(RAvIV* plugin, const char* text) {
    if (text != nullptr) {
        instanceOf(plugin).script().programName = text;
    }
}

std::int32_t GetProgramNameIndexed(RAvIV* /*plugin*/, std::int32_t /*category*/,
                                   std::int32_t /*index*/, char* /*text*/) {
    return 0;
}

// The normalised value of a slider: not clamped, so a value outside the declared range reads
// outside 0 to 1.
double GetParameter(RAvIV* plugin, std::int32_t index) {
    return instanceOf(plugin).normalisedValue(index);
}

// Any thread (the slider value is shared between threads).
void SetParameter(RAvIV* plugin, std::int32_t index, double value) {
    instanceOf(plugin).setNormalisedValue(index, value);
}

// The name for a host's small buffer: the short one, as the full names may all begin alike.
void GetParameterName(RAvIV* plugin, std::int32_t index, char* text) {
    const core::Parameter* parameter = instanceOf(plugin).parameter(index);
    copyText(text, parameter != nullptr ? parameter->shortName : "", vst2::kVstMaxParamStrLen);
}

// The full name and the short one; flags 0, so the host keeps the usual 0 to 1 and reads no
// steps or ranges. Every byte written lies inside the record.
std::int32_t GetParameterProperties(RAvIV* plugin, std::int32_t index,
                                    vst2::VstParameterProperties* properties) {
    const core::Parameter* parameter = instanceOf(plugin).parameter(index);
    if (parameter == nullptr || properties == nullptr) {
        return 0;
    }
    std::memset(properties, 0, sizeof *properties);
    copyText(properties->label, parameter->name, vst2::kVstMaxLabelLen);
    copyText(properties->shortLabel, parameter->shortName, vst2::kVstMaxShortLabelLen);
    return 1;
}

// The label is the slider's own text for VST 2 hosts.
void GetParameterLabel(RAvIV* plugin, std::int32_t index, char* text) {
    const SliderRecord* record = instanceOf(plugin).script().sliderRecordAt(index);
    copyText(text, record != nullptr ? record->label : "", vst2::kVstMaxParamStrLen);
}

void GetParameterDisplay(RAvIV* plugin, std::int32_t index, char* text) {
    const core::Instance& instance = instanceOf(plugin);
    const core::Parameter* parameter = instance.parameter(index);
    copyText(text, parameter != nullptr ? parameter->text(instance.value(index)) : "",
             vst2::kVstMaxParamStrLen);
}

void ProcessReplacing(RAvIV* plugin, float** inputs, float** outputs, std::int32_t frames) {
    instanceOf(plugin).process(inputs, outputs, frames);
}

void ProcessDoubleReplacing(RAvIV* plugin, double** inputs, double** outputs, std::int32_t frames) {
    instanceOf(plugin).process(inputs, outputs, frames);
}

// The block handed out is one of the plug-in object's, valid until several more saves. Any
// thread, a host's callback during processing included; never waits.
std::int32_t GetChunk(RAvIV* plugin, void** data, bool /*isPreset*/) {
    if (data == nullptr) {
        return 0;
    }
    const std::uint32_t turn = plugin->nextChunk.fetch_add(1, std::memory_order_relaxed);
    std::vector<std::byte>& block = plugin->chunks[turn % plugin->chunks.size()];
    if (!instanceOf(plugin).saveState(block)) {
        return 0;
    }
    *data = block.data();
    return static_cast<std::int32_t>(block.size());
}

// Answers the length given, or 0 for a chunk refused.
std::int32_t SetChunk(RAvIV* plugin, void* data, std::int32_t length, bool /*isPreset*/) {
    if (data == nullptr || length < 0) {
        return 0;
    }
    const std::span chunk(static_cast<const std::byte*>(data), static_cast<std::size_t>(length));
    const auto result = instanceOf(plugin).restoreState(chunk);
    return result == core::Instance::Restore::refused ? 0 : length;
}

} // namespace

TVeSTCallbacks clientOperations() noexcept {
    TVeSTCallbacks table{};
    table.Create = Create;
    table.Destroy = Destroy;
    table.Open = Open;
    table.Suspend = Suspend;
    table.Resume = Resume;
    table.Idle = Idle;
    table.Close = Close;
    table.Draw = Draw;
    table.MouseDown = MouseDown;
    table.MouseUp = MouseUp;
    table.MouseMoved = MouseMoved;
    table.GetVendorVersion = GetVendorVersion;
    table.GetVendorString = GetVendorString;
    table.GetProductString = GetProductString;
    table.GetEffectName = GetEffectName;
    table.GetProgramName = GetProgramName;
    table.SetProgramName = SetProgramName;
    table.GetProgramNameIndexed = GetProgramNameIndexed;
    table.GetParameter = GetParameter;
    table.SetParameter = SetParameter;
    table.GetParameterName = GetParameterName;
    table.GetParameterLabel = GetParameterLabel;
    table.GetParameterDisplay = GetParameterDisplay;
    table.ProcessReplacing = ProcessReplacing;
    table.ProcessDoubleReplacing = ProcessDoubleReplacing;
    table.GetChunk = GetChunk;
    table.SetChunk = SetChunk;
    table.MouseCancel = MouseCancel;
    table.GetParameterProperties = GetParameterProperties;
    return table;
}
