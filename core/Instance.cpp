/*
 * Owns the script, an effect it makes unless one is given, and connects it to a format's boundary.
 * Construction builds a table of parameters from the script's slider records and sets itself as
 * the script's plugin. Calls for lifecycle, parameters, state, drawing and the mouse go down into
 * the script. The script's calls back (latency, time, display, MIDI, edits, editor, pictures) go
 * out through the host link, the edit sink or the editor link. Each of those may be null, and then
 * the call does nothing and answers false, 0 or null.
 */
#include "core/Instance.h"

#include "effect/TRor2IzuEffect.h"
#include "platform/Window.h"

#include <cstring>

namespace core {

Instance::Instance(HostLink* host) : Instance(std::make_unique<TRor2IzuEffect>(), host) {}

// The script is the effect given, so its readings are the effect's.
Instance::Instance(std::unique_ptr<TRor2IzuEffect> effect, HostLink* host)
    : Instance(std::unique_ptr<TRor2Izu>(std::move(effect)), host) {
    // The cast holds because script_ was just built from this effect. A script given through the
    // third constructor leaves effect_ null, and readings then stay zero.
    effect_ = static_cast<TRor2IzuEffect*>(script_.get());
}

Instance::Instance(std::unique_ptr<TRor2Izu> script, HostLink* host)
    : script_(std::move(script)), host_(host), inputs_(script_->channelCount),
      outputs_(script_->channelCount), uniqueId_(script_->uniqueId) {
    // One Parameter per slider record, in order, so index k of the table is the k-th record.
    parameters_.reserve(script_->sliderRecords.size());
    for (const SliderRecord& record : script_->sliderRecords) {
        parameters_.push_back(Parameter::of(record));
    }
    // The script calls back through plugin. The destructor clears it before the members, script_
    // among them, are destroyed, so no callback reaches a half-destroyed instance.
    script_->plugin = this;
}

Instance::~Instance() {
    script_->plugin = nullptr;
}

void Instance::open() {
    script_->Open();
}

void Instance::close() {
    script_->DoClose();
}

void Instance::switchOn() {
    script_->Resume();
    on_ = true;
}

void Instance::switchOff() {
    script_->Suspend();
    on_ = false;
}

const Parameter* Instance::parameter(std::int32_t index) const noexcept {
    // A negative or past-the-end index gives null, which every caller below takes as a refusal.
    if (index < 0 || static_cast<std::size_t>(index) >= parameters_.size()) {
        return nullptr;
    }
    return &parameters_[static_cast<std::size_t>(index)];
}

std::optional<std::int32_t> Instance::indexOf(std::uint32_t id) const noexcept {
    for (std::size_t index = 0; index < parameters_.size(); ++index) {
        if (parameters_[index].id == id) {
            return static_cast<std::int32_t>(index);
        }
    }
    return std::nullopt;
}

double Instance::value(std::int32_t index) const noexcept {
    const Parameter* p = parameter(index);
    // The slider read is the one named by the id's low seven bits, so id 5 reads sliders[5]. An
    // unknown index gives 0.0.
    return p != nullptr ? static_cast<double>(script_->sliders[p->id & 127u]) : 0.0;
}

double Instance::normalisedValue(std::int32_t index) const noexcept {
    return script_->parameterValue(index);
}

// Only a value with a step: a finite value so large that it rounds to an infinity is refused
// with the infinities (hosts that send 64-bit values can send one).
bool Instance::setValue(std::int32_t index, double plain) {
    const Parameter* p = parameter(index);
    // The checks short-circuit: an unknown index or a value that onStep rejects never reaches the
    // script.
    return p != nullptr && p->onStep(plain).has_value() && script_->setSliderValue(index, plain);
}

bool Instance::setNormalisedValue(std::int32_t index, double normalised) {
    return script_->setParameterValue(index, normalised);
}

bool Instance::saveState(std::vector<std::byte>& chunk) {
    void* data = nullptr;
    const std::int32_t length = script_->SaveState(&data);
    // A non-positive length or no data empties the chunk and reports failure, so an earlier chunk
    // is never mistaken for this save.
    if (length <= 0 || data == nullptr) {
        chunk.clear();
        return false;
    }
    const auto* bytes = static_cast<const std::byte*>(data);
    chunk.assign(bytes, bytes + length);
    return true;
}

Instance::Restore Instance::restoreState(std::span<const std::byte> chunk) {
    // A null or oversized chunk is refused before the script sees it. Anything else is loaded,
    // even an empty or unmarked one, so the two results that follow describe what was loaded, not
    // a refusal.
    if (chunk.data() == nullptr || chunk.size() > static_cast<std::size_t>(kLargestState)) {
        return Restore::refused;
    }
    script_->LoadState(chunk.data(), static_cast<std::int32_t>(chunk.size()));
    if (chunk.size() < sizeof(float)) {
        return Restore::empty;
    }
    float marker = 0.0f;
    // memcpy reads the leading float without assuming the chunk's alignment.
    std::memcpy(&marker, chunk.data(), sizeof marker);
    return marker == TRor2Izu::kStateMarker ? Restore::restored : Restore::unmarked;
}

ReadingValues Instance::readings() const noexcept {
    ReadingValues values{};
    if (effect_ != nullptr) {
        // Each entry of kReadings names a member of the effect's readings by pointer to member,
        // narrowed to float here.
        for (std::size_t k = 0; k < kReadings.size(); ++k) {
            values[k] = static_cast<float>(effect_->readings.*kReadings[k].value);
        }
    }
    return values;
}

void Instance::showReading(std::size_t reading, double value) noexcept {
    if (effect_ != nullptr && reading < kReadings.size()) {
        // An index outside kReadings is ignored.
        effect_->readings.*kReadings[reading].value = value;
    }
}

void Instance::showParameterReadings() noexcept {
    if (effect_ != nullptr) {
        effect_->showSliderReadings();
    }
}

void Instance::idle() {
    script_->DoIdle();
}

void Instance::draw(double width, double height) {
    script_->DoGfx(width, height);
}

void Instance::mouseDown(double x, double y, std::int32_t buttons) {
    script_->pressMouse(x, y, scriptButtons(buttons));
}

// The button state is not passed on for a release or a move.
void Instance::mouseUp(double x, double y, std::int32_t /*buttons*/) {
    script_->releaseMouse(x, y);
}

void Instance::mouseMoved(double x, double y, std::int32_t /*buttons*/) {
    script_->moveMouse(x, y);
}

void Instance::mouseCancel() {
    script_->cancelMouse();
}

// Sums the script value of each toolkit bit that is set. For example, left button plus shift gives
// script::kLeftButton + script::kShiftKey. Bits not in the table add nothing.
double scriptButtons(std::int32_t buttons) noexcept {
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

void Instance::SetInitialDelay(std::int32_t samples) noexcept {
    // With no host link, the script's latency change goes unheard.
    if (host_ != nullptr) {
        host_->latencyChanged(samples);
    }
}

bool Instance::TimeInfo(HostTimeQuery query, HostTime& time) noexcept {
    return host_ != nullptr && host_->timeInfo(query, time);
}

std::intptr_t Instance::UpdateDisplay() noexcept {
    return host_ != nullptr ? host_->displayChanged() : 0;
}

// The script's own change of a parameter: it takes the path of every change, then the host hears
// of it as of an edit's value.
void Instance::SetParameterAutomated(std::int32_t index, float value) noexcept {
    // The change takes the normalised path like any other. The sink then hears the plain value
    // that resulted.
    setNormalisedValue(index, value);
    // The index is checked so that the sink never hears of a parameter outside the table.
    if (editSink_ != nullptr && parameter(index) != nullptr) {
        editSink_->editValue(index, this->value(index));
    }
}

bool Instance::BeginEdit(std::int32_t index) noexcept {
    // False when there is no sink, the index is unknown, or the sink did not take it; EndEdit
    // answers the same way.
    return editSink_ != nullptr && parameter(index) != nullptr && editSink_->editBegins(index);
}

bool Instance::EndEdit(std::int32_t index) noexcept {
    return editSink_ != nullptr && parameter(index) != nullptr && editSink_->editEnds(index);
}

// The script tells the normalised value; the sink hears the slider's own value, which it is made
// from, so that no format loses precision on the way.
bool Instance::Automate(std::int32_t index, float /*value*/) noexcept {
    // The float argument is ignored; the value sent is read back from the slider.
    return editSink_ != nullptr && parameter(index) != nullptr &&
           editSink_->editValue(index, value(index));
}

ScriptEditor* Instance::Editor() const noexcept {
    // Null while no editor library has linked itself in.
    return editorLink_ != nullptr ? editorLink_->scriptEditor() : nullptr;
}

int Instance::CreateEditor(std::int32_t width, std::int32_t height) {
    return host_ != nullptr ? host_->createEditor(width, height) : 0;
}

script::Canvas* Instance::DrawContext() noexcept {
    return editorLink_ != nullptr ? editorLink_->canvas() : nullptr;
}

std::unique_ptr<script::Picture> Instance::LoadPicture(std::int32_t resource) {
    return editorLink_ != nullptr ? editorLink_->picture(resource) : nullptr;
}

std::unique_ptr<script::Picture> Instance::LoadPictureFile(const std::string& path) {
    return editorLink_ != nullptr ? editorLink_->pictureFile(path) : nullptr;
}

int Instance::SendMidiEvent(std::int32_t frameOffset, std::int32_t byte1, std::int32_t byte2,
                            std::int32_t byte3) noexcept {
    return host_ != nullptr ? host_->sendMidiEvent(frameOffset, byte1, byte2, byte3) : 0;
}

int Instance::SendMidiSysex(std::int32_t frameOffset, const void* data,
                            std::int32_t length) noexcept {
    return host_ != nullptr ? host_->sendMidiSysex(frameOffset, data, length) : 0;
}

int Instance::ReceiveMidiEvent(std::int32_t* frameOffset, std::int32_t* byte1, std::int32_t* byte2,
                               std::int32_t* byte3) noexcept {
    return host_ != nullptr ? host_->receiveMidiEvent(frameOffset, byte1, byte2, byte3) : 0;
}

} // namespace core
