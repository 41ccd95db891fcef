#include "host/ClientOperations.h"

#include "effect/EffectDefinition.h"
#include "host/RAvIV.h"
#include "host/TextCopy.h"
#include "platform/Window.h"
#include "runtime/ScriptValue.h"
#include "runtime/TRor2Izu.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>

namespace {

// The slider record a parameter index names, or none for an index outside the parameters.
const SliderRecord* sliderRecord(RAvIV* plugin, std::int32_t index) {
    return plugin->scriptHost->sliderRecordAt(index);
}

script::SharedValue& sliderValue(RAvIV* plugin, const SliderRecord& record) {
    return plugin->scriptHost->sliders[static_cast<std::size_t>(record.number) & 127u];
}

// Runs inside the plug-in object's construction, before the script host is linked to it, so
// it sets the record through the plug-in object itself.
void Create(RAvIV* plugin) {
    const TRor2Izu* host = plugin->scriptHost;
    plugin->setNumInputs(host->channelCount);
    plugin->setNumOutputs(host->channelCount);
    plugin->setUniqueID(host->uniqueId);
    plugin->CreateEditor(effect::kPanelWidth, effect::kPanelHeight);
    plugin->programsAreChunks();
}

void Destroy(RAvIV* plugin) {
    delete plugin->scriptHost;
    plugin->scriptHost = nullptr;
}

// Open, suspend and resume run between two processing calls (the script host sees to it).
void Open(RAvIV* plugin) {
    plugin->scriptHost->Open();
}
void Suspend(RAvIV* plugin) {
    plugin->scriptHost->Suspend();
}
void Resume(RAvIV* plugin) {
    plugin->scriptHost->Resume();
}
void Idle(RAvIV* plugin) {
    plugin->scriptHost->DoIdle();
}
void Close(RAvIV* plugin) {
    plugin->scriptHost->DoClose();
}

void Draw(RAvIV* plugin, double width, double height) {
    plugin->scriptHost->DoGfx(width, height);
}

// The script's button values from the toolkit's button and modifier bits.
double scriptButtons(std::int32_t buttons) {
    struct Bit {
        std::int32_t toolkit;
        double scriptValue;
    };
    constexpr Bit kBits[] = {
        {platform::kLeftButton, script::kLeftButton},
        {platform::kRightButton, script::kRightButton},
        {platform::kControlKey, script::kControlKey},
        {platform::kShiftKey, script::kShiftKey},
        {platform::kAltKey, script::kAltKey},
        {platform::kMiddleButton, script::kMiddleButton},
    };
    double value = 0.0;
    for (const Bit& bit : kBits) {
        if ((buttons & bit.toolkit) != 0) {
            value += bit.scriptValue;
        }
    }
    return value;
}

void MouseDown(RAvIV* plugin, double x, double y, std::int32_t buttons) {
    plugin->scriptHost->pressMouse(x, y, scriptButtons(buttons));
}

void MouseUp(RAvIV* plugin, double x, double y, std::int32_t /*buttons*/) {
    plugin->scriptHost->releaseMouse(x, y);
}

void MouseMoved(RAvIV* plugin, double x, double y, std::int32_t /*buttons*/) {
    plugin->scriptHost->moveMouse(x, y);
}

void MouseCancel(RAvIV* plugin) {
    plugin->scriptHost->cancelMouse();
}

std::int32_t GetVendorVersion(RAvIV* plugin) {
    return plugin->scriptHost->vendorVersion;
}

std::int32_t GetVendorString(RAvIV* plugin, char* text) {
    return copyText(text, plugin->scriptHost->vendorString, vst2::kVstMaxVendorStrLen) ? 1 : 0;
}

std::int32_t GetProductString(RAvIV* plugin, char* text) {
    return copyText(text, plugin->scriptHost->productString, vst2::kVstMaxProductStrLen) ? 1 : 0;
}

std::int32_t GetEffectName(RAvIV* plugin, char* text) {
    return copyText(text, plugin->scriptHost->effectName, vst2::kVstMaxEffectNameLen) ? 1 : 0;
}

std::int32_t GetProgramName(RAvIV* plugin, char* text) {
    return copyText(text, plugin->scriptHost->programName, vst2::kVstMaxProgNameLen) ? 1 : 0;
}

void SetProgramName(RAvIV* plugin, const char* text) {
    if (text != nullptr) {
        plugin->scriptHost->programName = text;
    }
}

std::int32_t GetProgramNameIndexed(RAvIV* /*plugin*/, std::int32_t /*category*/,
                                   std::int32_t /*index*/, char* /*text*/) {
    return 0;
}

// The normalised value of a slider: not clamped, so a value outside the declared range reads
// outside 0 to 1.
double GetParameter(RAvIV* plugin, std::int32_t index) {
    return plugin->scriptHost->parameterValue(index);
}

// Any thread (the slider value is shared between threads).
void SetParameter(RAvIV* plugin, std::int32_t index, double value) {
    plugin->scriptHost->setParameterValue(index, value);
}

// The name for a host's small buffer: the short name where the slider has one, as the full
// names may all begin alike.
std::string_view shortNameOf(const SliderRecord& record) {
    return record.shortName.empty() ? record.name : record.shortName;
}

void GetParameterName(RAvIV* plugin, std::int32_t index, char* text) {
    const SliderRecord* record = sliderRecord(plugin, index);
    copyText(text, record != nullptr ? shortNameOf(*record) : "", vst2::kVstMaxParamStrLen);
}

// The full name and the short one; flags 0, so the host keeps the usual 0 to 1 and reads no
// steps or ranges. Every byte written lies inside the record.
std::int32_t GetParameterProperties(RAvIV* plugin, std::int32_t index,
                                    vst2::VstParameterProperties* properties) {
    const SliderRecord* record = sliderRecord(plugin, index);
    if (record == nullptr || properties == nullptr) {
        return 0;
    }
    std::memset(properties, 0, sizeof *properties);
    copyText(properties->label, record->name, vst2::kVstMaxLabelLen);
    copyText(properties->shortLabel, shortNameOf(*record), vst2::kVstMaxShortLabelLen);
    return 1;
}

void GetParameterLabel(RAvIV* plugin, std::int32_t index, char* text) {
    const SliderRecord* record = sliderRecord(plugin, index);
    copyText(text, record != nullptr ? record->label : "", vst2::kVstMaxParamStrLen);
}

// A slider with choices shows the choice its value falls on, the choices spread evenly over
// the range with the last one reached only at the maximum; any other slider its value.
void GetParameterDisplay(RAvIV* plugin, std::int32_t index, char* text) {
    const SliderRecord* record = sliderRecord(plugin, index);
    if (record == nullptr) {
        copyText(text, "", vst2::kVstMaxParamStrLen);
        return;
    }
    const double value = sliderValue(plugin, *record);
    const auto count = static_cast<std::int32_t>(record->choices.size());
    if (count == 0) {
        char formatted[64];
        std::snprintf(formatted, sizeof formatted, "%.2f", value);
        copyText(text, formatted, vst2::kVstMaxParamStrLen);
        return;
    }
    const double position =
        (count - 1) * (value - record->minimum) / (record->maximum - record->minimum);
    std::int32_t choice = std::numeric_limits<std::int32_t>::min();
    if (position > -2147483649.0 && position < 2147483648.0) {
        choice = static_cast<std::int32_t>(position);
    }
    choice = choice < 0 ? 0 : (choice > count - 1 ? count - 1 : choice);
    copyText(text, record->choices[static_cast<std::size_t>(choice)], vst2::kVstMaxParamStrLen);
}

void ProcessReplacing(RAvIV* plugin, float** inputs, float** outputs, std::int32_t frames) {
    plugin->scriptHost->processBlock(inputs, outputs, frames);
}

void ProcessDoubleReplacing(RAvIV* plugin, double** inputs, double** outputs, std::int32_t frames) {
    plugin->scriptHost->processBlock(inputs, outputs, frames);
}

std::int32_t GetChunk(RAvIV* plugin, void** data, bool /*isPreset*/) {
    if (data == nullptr) {
        return 0;
    }
    return plugin->scriptHost->SaveState(data);
}

std::int32_t SetChunk(RAvIV* plugin, void* data, std::int32_t length, bool /*isPreset*/) {
    return plugin->scriptHost->LoadState(data, length);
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
