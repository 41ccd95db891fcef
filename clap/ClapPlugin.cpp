/*
 * Turns the host's plug-in record and its audio-port, parameter, state, latency and editor
 * extensions into calls on one ClapPlugin, which wraps a core instance. Each record function finds
 * the ClapPlugin through the record's pluginData and answers no or zero without one. The host
 * drives it through init, activate, startProcessing and process; process splits each block at its
 * parameter events and plays the pieces through the instance. Edits from the editor pass through a
 * lock-free queue and go out as host events at the start of each process or flush, and a loaded
 * state must match the size of the state that init first saved.
 */
#include "clap/ClapPlugin.h"

#include "clap/ClapEditor.h"
#include "core/TextCopy.h"
#include "effect/EffectDefinition.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <span>

namespace {

ClapPlugin* self(const clap::Plugin* plugin) {
    return ClapPlugin::of(plugin);
}

// The plug-in record's functions.
bool init(const clap::Plugin* plugin) {
    ClapPlugin* p = self(plugin);
    return p != nullptr && p->init();
}

void destroy(const clap::Plugin* plugin) {
    // The destructor does the teardown; deleting null does nothing.
    delete self(plugin);
}

bool activate(const clap::Plugin* plugin, double sampleRate, std::uint32_t minFrames,
              std::uint32_t maxFrames) {
    ClapPlugin* p = self(plugin);
    return p != nullptr && p->activate(sampleRate, minFrames, maxFrames);
}

void deactivate(const clap::Plugin* plugin) {
    if (ClapPlugin* p = self(plugin)) {
        p->deactivate();
    }
}

bool startProcessing(const clap::Plugin* plugin) {
    ClapPlugin* p = self(plugin);
    return p != nullptr && p->startProcessing();
}

void stopProcessing(const clap::Plugin* plugin) {
    if (ClapPlugin* p = self(plugin)) {
        p->stopProcessing();
    }
}

// The model has no clearing of its state that could run on the audio thread: it settles by
// itself, as after any silence.
void reset(const clap::Plugin*) {}

std::int32_t process(const clap::Plugin* plugin, const clap::Process* process) {
    ClapPlugin* p = self(plugin);
    // Without a plug-in or a process record the answer is kProcessError.
    return p != nullptr && process != nullptr ? p->process(*process) : clap::kProcessError;
}

const void* getExtension(const clap::Plugin*, const char* id) {
    return ClapPlugin::extension(id);
}

// Main-thread work is done on the host's timer and file descriptor calls instead (some hosts
// never call this).
void onMainThread(const clap::Plugin*) {}

// Audio ports.
std::uint32_t audioPortCount(const clap::Plugin*, bool isInput) {
    return ClapPlugin::audioPortCount(isInput);
}

bool audioPortInfo(const clap::Plugin*, std::uint32_t index, bool isInput,
                   clap::AudioPortInfo* info) {
    return info != nullptr && ClapPlugin::audioPort(index, isInput, *info);
}

// Parameters.
std::uint32_t parameterCount(const clap::Plugin* plugin) {
    ClapPlugin* p = self(plugin);
    return p != nullptr ? p->parameterCount() : 0;
}

bool parameterInfo(const clap::Plugin* plugin, std::uint32_t index, clap::ParamInfo* info) {
    ClapPlugin* p = self(plugin);
    return p != nullptr && info != nullptr && p->parameterInfo(index, *info);
}

bool parameterValue(const clap::Plugin* plugin, clap::Id id, double* value) {
    ClapPlugin* p = self(plugin);
    return p != nullptr && value != nullptr && p->parameterValue(id, *value);
}

bool valueToText(const clap::Plugin* plugin, clap::Id id, double value, char* text,
                 std::uint32_t capacity) {
    ClapPlugin* p = self(plugin);
    return p != nullptr && p->valueToText(id, value, text, capacity);
}

bool textToValue(const clap::Plugin* plugin, clap::Id id, const char* text, double* value) {
    ClapPlugin* p = self(plugin);
    return p != nullptr && value != nullptr && p->textToValue(id, text, *value);
}

void flush(const clap::Plugin* plugin, const clap::InputEvents* in, const clap::OutputEvents* out) {
    if (ClapPlugin* p = self(plugin)) {
        p->flush(in, out);
    }
}

// State.
bool saveState(const clap::Plugin* plugin, const clap::OutputStream* stream) {
    ClapPlugin* p = self(plugin);
    return p != nullptr && stream != nullptr && p->saveState(*stream);
}

bool loadState(const clap::Plugin* plugin, const clap::InputStream* stream) {
    ClapPlugin* p = self(plugin);
    return p != nullptr && stream != nullptr && p->loadState(*stream);
}

// Latency.
std::uint32_t latency(const clap::Plugin* plugin) {
    ClapPlugin* p = self(plugin);
    return p != nullptr ? p->latency() : 0;
}

constexpr clap::PluginAudioPorts kAudioPorts = {audioPortCount, audioPortInfo};
constexpr clap::PluginParams kParams = {parameterCount, parameterInfo, parameterValue,
                                        valueToText,    textToValue,   flush};
constexpr clap::PluginState kState = {saveState, loadState};
constexpr clap::PluginLatency kLatency = {latency};

// The null ends the list for the host.
constexpr const char* kFeatures[] = {"audio-effect", "distortion", "stereo", nullptr};

// Positional: the fields follow the order of clap::PluginDescriptor.
constexpr clap::PluginDescriptor kDescriptor = {
    clap::kVersion,
    ClapPlugin::kId,
    effect::kEffectName,
    effect::kVendor,
    "",
    "",
    "",
    QUELLOMAT_VERSION,
    "The inertia of a turntable's tone-arm and stylus: a driven tone-arm on a spring with damping "
    "and a stylus of limited slew rate",
    kFeatures,
};

// Frames of one call into the instance, which counts them in 32 signed bits.
constexpr std::uint32_t kLargestCall = 1u << 30;

// Both channels of a stereo buffer of that sample type, or none.
template <typename Sample>
Sample* const* stereo(const clap::AudioBuffer* buffer, Sample** clap::AudioBuffer::*data) {
    // Only the first two channels are used; a buffer with fewer than two counts as none.
    if (buffer == nullptr || buffer->channelCount < 2) {
        return nullptr;
    }
    Sample* const* channels = buffer->*data;
    return channels != nullptr && channels[0] != nullptr && channels[1] != nullptr ? channels
                                                                                   : nullptr;
}

std::uint32_t eventCount(const clap::InputEvents* events) {
    // An event list without size or get counts as empty, so the loops that call get never run on
    // it.
    return events != nullptr && events->size != nullptr && events->get != nullptr
               ? events->size(events)
               : 0;
}

} // namespace

const clap::PluginDescriptor& ClapPlugin::descriptor() noexcept {
    return kDescriptor;
}

const clap::Plugin* ClapPlugin::create(const clap::Host* host, const char* pluginId) {
    // A host of an incompatible version and any id but this plug-in's get null.
    if (host == nullptr || !clap::compatible(host->version) || pluginId == nullptr ||
        std::strcmp(pluginId, kId) != 0) {
        return nullptr;
    }
    try {
        // The host gets the record inside the new object, whose pluginData points back to the
        // object; that is how of finds it. A bad_alloc becomes null instead of leaving through the
        // host's C call.
        return &(new ClapPlugin(host))->record_;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

ClapPlugin* ClapPlugin::of(const clap::Plugin* plugin) noexcept {
    // Casts pluginData back to the ClapPlugin the constructor stored there.
    return plugin != nullptr ? static_cast<ClapPlugin*>(plugin->pluginData) : nullptr;
}

// The record's functions are positional and follow clap::Plugin's field order. edits_ is sized by
// the parameter count, so every parameter index is one the queue accepts.
ClapPlugin::ClapPlugin(const clap::Host* host)
    : record_{&kDescriptor,
              this,
              ::init,
              ::destroy,
              ::activate,
              ::deactivate,
              ::startProcessing,
              ::stopProcessing,
              ::reset,
              ::process,
              getExtension,
              onMainThread},
      host_(host), instance_(this), edits_(instance_.parameters().size()) {
    // From here on, the instance's edits reach editBegins, editValue and editEnds.
    instance_.setEditSink(this);
}

// A host may destroy the plug-in with its editor open, or while active: both end first.
ClapPlugin::~ClapPlugin() {
    // Cleared first, so no edit enters the queue while the rest is torn down.
    instance_.setEditSink(nullptr);
    editor_.reset();
    deactivate();
    // An instance that init never opened is not closed.
    if (initialised_) {
        instance_.close();
    }
}

bool ClapPlugin::init() {
    // A second init changes nothing and still answers yes.
    if (initialised_) {
        return true;
    }
    host_.queryExtensions();
    instance_.open();
    // This first saved state gives the size that every loaded state must have; see loadState.
    instance_.saveState(chunk_);
    stateSize_ = chunk_.size();
    initialised_ = true;
    return true;
}

bool ClapPlugin::activate(double sampleRate, std::uint32_t, std::uint32_t maxFrames) {
    const auto rate = static_cast<float>(sampleRate);
    // The check comes after the conversion, so a rate too large for a float, which becomes
    // infinity, is refused.
    if (!initialised_ || active_ || !(std::isfinite(rate) && rate > 0) || maxFrames == 0 ||
        host_.refusedOnAudioThread("activate")) {
        return false;
    }
    instance_.setSampleRate(rate);
    // The host may give up to 2^32 - 1 frames; the instance is told at most the int32 maximum. The
    // smallest frame count is not used.
    instance_.setBlockSize(static_cast<std::int32_t>(
        std::min<std::uint32_t>(maxFrames, std::numeric_limits<std::int32_t>::max())));
    instance_.switchOn();
    active_ = true;
    return true;
}

// Also without a stop of processing before it (some hosts never stop it).
void ClapPlugin::deactivate() {
    if (!active_) {
        return;
    }
    // Processing ends along with activation, so edits made afterwards ask the host for a flush.
    processing_.store(false, std::memory_order_release);
    instance_.switchOff();
    active_ = false;
}

bool ClapPlugin::startProcessing() noexcept {
    // Refused before activate, as process would refuse every block then.
    if (!active_) {
        return false;
    }
    processing_.store(true, std::memory_order_release);
    return true;
}

void ClapPlugin::stopProcessing() noexcept {
    processing_.store(false, std::memory_order_release);
}

// Only while active. Buffers of either sample type, in place or apart; without two channels in
// and out of one type the events still count, and the host is told to discard the output.
std::int32_t ClapPlugin::process(const clap::Process& process) noexcept {
    if (!active_) {
        return clap::kProcessError;
    }
    // Edits go out first, even when the audio buffers below turn out unusable.
    handOutEdits(process.outEvents);
    const clap::AudioBuffer* in = process.audioInputsCount > 0 ? process.audioInputs : nullptr;
    const clap::AudioBuffer* out = process.audioOutputsCount > 0 ? process.audioOutputs : nullptr;
    const std::uint32_t frames = process.framesCount;
    float* const* in32 = stereo(in, &clap::AudioBuffer::data32);
    float* const* out32 = stereo(out, &clap::AudioBuffer::data32);
    // 32-bit buffers are tried first, and 64-bit ones only when those are not both there.
    if (in32 != nullptr && out32 != nullptr) {
        play(in32, out32, frames, process.inEvents);
        return clap::kProcessContinue;
    }
    double* const* in64 = stereo(in, &clap::AudioBuffer::data64);
    double* const* out64 = stereo(out, &clap::AudioBuffer::data64);
    if (in64 != nullptr && out64 != nullptr) {
        play(in64, out64, frames, process.inEvents);
        return clap::kProcessContinue;
    }
    // Without usable buffers the events still apply across the block's frames, and the instance
    // runs with null channel pointers.
    play<float>(nullptr, nullptr, frames, process.inEvents);
    // An empty block loses nothing; any frames mean the host must discard the output.
    return frames == 0 ? clap::kProcessContinue : clap::kProcessError;
}

// Split at each event's frame: the piece before it plays with the values before it. An event
// beyond the block applies at its end, one out of order where the block stands.
template <typename Sample>
void ClapPlugin::play(Sample* const* inputs, Sample* const* outputs, std::uint32_t frames,
                      const clap::InputEvents* events) noexcept {
    std::uint32_t done = 0;
    bool played = false;
    // Plays from done up to end in calls of at most kLargestCall frames, and does nothing when end
    // is not past done. For example, 3,000,000,000 frames make three calls: two of 1,073,741,824
    // and one of 852,516,352.
    const auto playTo = [&](std::uint32_t end) {
        while (done < end) {
            const std::uint32_t count = std::min(end - done, kLargestCall);
            // The pointers move on by done, so each piece starts where the last one ended; null
            // buffers stay null.
            Sample* const in[] = {inputs != nullptr ? inputs[0] + done : nullptr,
                                  inputs != nullptr ? inputs[1] + done : nullptr};
            Sample* const out[] = {outputs != nullptr ? outputs[0] + done : nullptr,
                                   outputs != nullptr ? outputs[1] + done : nullptr};
            instance_.process(in, out, static_cast<std::int32_t>(count));
            done += count;
            played = true;
        }
    };
    const std::uint32_t count = eventCount(events);
    for (std::uint32_t e = 0; e < count; ++e) {
        if (const clap::EventHeader* event = events->get(events, e)) {
            // An event past the block is clamped to its end, and an event earlier than done
            // applies where the block already stands. With 512 frames and events at 100 and 600:
            // frames 0 to 100 play, the first event applies, frames 100 to 512 play, then the
            // second applies.
            playTo(std::min(event->time, frames));
            apply(*event);
        }
    }
    // Plays the rest after the last event; it does nothing when an event already reached the end.
    playTo(frames);
    // The played flag shows whether any piece ran at all.
    if (!played) { // no frames: the block section still runs, as for any format
        instance_.process(inputs, outputs, 0);
    }
}

void ClapPlugin::apply(const clap::EventHeader& event) noexcept {
    // Only core-space parameter values are taken, and only from an event at least as large as that
    // record, so the copy reads nothing past it.
    if (event.spaceId != clap::kCoreEventSpace || event.type != clap::kEventParamValue ||
        event.size < sizeof(clap::ParamValueEvent)) {
        return;
    }
    clap::ParamValueEvent change;
    // Copying out of the header avoids reading the event through a pointer of another type.
    std::memcpy(&change, &event, sizeof change);
    // Whatever note, port, channel or key it names: the parameters are the whole plug-in's.
    if (const auto index = instance_.indexOf(change.paramId)) {
        instance_.setValue(*index, change.value);
    }
}

void ClapPlugin::handOutEdits(const clap::OutputEvents* out) noexcept {
    // With no way to push, the edits stay queued for a later call.
    if (out == nullptr || out->tryPush == nullptr) {
        return;
    }
    while (const ClapEdit* edit = edits_.front()) {
        // The queue only takes indices below the parameter count, so this lookup finds a
        // parameter.
        const clap::Id id = instance_.parameter(edit->index)->id;
        bool taken = false;
        if (edit->kind == ClapEdit::Kind::value) {
            // The -1 entries name no particular note, port, channel or key.
            const clap::ParamValueEvent event = {{sizeof(clap::ParamValueEvent), 0,
                                                  clap::kCoreEventSpace, clap::kEventParamValue, 0},
                                                 id,
                                                 nullptr,
                                                 -1,
                                                 -1,
                                                 -1,
                                                 -1,
                                                 edit->value};
            taken = out->tryPush(out, &event.header);
        } else {
            const std::uint16_t type = edit->kind == ClapEdit::Kind::begins
                                           ? clap::kEventParamGestureBegin
                                           : clap::kEventParamGestureEnd;
            const clap::ParamGestureEvent event = {
                {sizeof(clap::ParamGestureEvent), 0, clap::kCoreEventSpace, type, 0}, id};
            taken = out->tryPush(out, &event.header);
        }
        // The refused edit stays at the front, so the order holds on the next call.
        if (!taken) {
            return; // the rest waits for the next call
        }
        edits_.pop();
    }
}

void ClapPlugin::flush(const clap::InputEvents* in, const clap::OutputEvents* out) noexcept {
    // Outside processing there is no block to split, so each input event applies at once, in list
    // order, before the queued edits go out.
    const std::uint32_t count = eventCount(in);
    for (std::uint32_t e = 0; e < count; ++e) {
        if (const clap::EventHeader* event = in->get(in, e)) {
            apply(*event);
        }
    }
    handOutEdits(out);
}

const void* ClapPlugin::extension(const char* id) noexcept {
    if (id == nullptr) {
        return nullptr;
    }
    // Found by string; the descriptor entry is null on Windows, so that id finds nothing there.
    const struct {
        const char* id;
        const void* extension;
    } kExtensions[] = {
        {clap::kExtAudioPorts, &kAudioPorts},
        {clap::kExtParams, &kParams},
        {clap::kExtState, &kState},
        {clap::kExtLatency, &kLatency},
        {clap::kExtGui, &ClapEditor::guiExtension()},
        {clap::kExtTimerSupport, &ClapEditor::timerExtension()},
        {clap::kExtPosixFdSupport, ClapEditor::fdExtension()},
    };
    for (const auto& known : kExtensions) {
        if (std::strcmp(id, known.id) == 0) {
            return known.extension;
        }
    }
    return nullptr;
}

std::uint32_t ClapPlugin::audioPortCount(bool) noexcept {
    // One port in each direction, whichever is asked.
    return 1;
}

bool ClapPlugin::audioPort(std::uint32_t index, bool isInput, clap::AudioPortInfo& info) noexcept {
    if (index != 0) {
        return false;
    }
    info = {};
    info.id = 0; // the input and the output are each other's pair
    // One below kNameSize leaves room for the terminator.
    copyText(info.name, isInput ? "Stereo in" : "Stereo out", clap::kNameSize - 1);
    info.flags = clap::kAudioPortIsMain | clap::kAudioPortSupports64Bits |
                 clap::kAudioPortRequiresCommonSampleSize;
    info.channelCount = 2;
    info.portType = clap::kPortStereo;
    // Names port 0 of the other direction as the in-place partner.
    info.inPlacePair = 0;
    return true;
}

std::uint32_t ClapPlugin::parameterCount() const noexcept {
    return static_cast<std::uint32_t>(instance_.parameters().size());
}

bool ClapPlugin::parameterInfo(std::uint32_t index, clap::ParamInfo& info) const noexcept {
    if (index >= parameterCount()) {
        return false;
    }
    const core::Parameter& parameter = instance_.parameters()[index];
    // Fields not set below stay zero.
    std::memset(&info, 0, sizeof info);
    info.id = parameter.id;
    // Every parameter is automatable, and no other flag is set.
    info.flags = clap::kParamIsAutomatable;
    copyText(info.name, parameter.name, clap::kNameSize - 1);
    info.minValue = parameter.minimum;
    info.maxValue = parameter.maximum;
    info.defaultValue = parameter.defaultValue;
    return true;
}

bool ClapPlugin::parameterValue(clap::Id id, double& value) const noexcept {
    const auto index = instance_.indexOf(id);
    if (!index.has_value()) {
        return false;
    }
    value = instance_.value(*index);
    return true;
}

bool ClapPlugin::valueToText(clap::Id id, double value, char* text, std::uint32_t capacity) const {
    const auto index = instance_.indexOf(id);
    // A zero capacity leaves no room even for the terminator, and non-finite values get no text.
    if (!index.has_value() || text == nullptr || capacity == 0 || !std::isfinite(value)) {
        return false;
    }
    return copyText(text, instance_.parameter(*index)->text(value), capacity - 1);
}

bool ClapPlugin::textToValue(clap::Id id, const char* text, double& value) const {
    const auto index = instance_.indexOf(id);
    if (!index.has_value() || text == nullptr) {
        return false;
    }
    const std::optional<double> named = instance_.parameter(*index)->valueOfText(text);
    // Text the parameter cannot read leaves value untouched.
    if (!named.has_value()) {
        return false;
    }
    value = *named;
    return true;
}

// The core saves and restores from any thread: a host that does so on its audio thread, against
// the rules, still gets its state saved and restored, and its log hears of it. Each thread saves
// into a block of its own.
bool ClapPlugin::saveState(const clap::OutputStream& stream) {
    host_.notedOnAudioThread("state.save");
    // One buffer per thread, kept between calls, so saves on different threads never share it.
    thread_local std::vector<std::byte> chunk;
    if (stream.write == nullptr || !instance_.saveState(chunk)) {
        return false;
    }
    for (std::size_t done = 0; done < chunk.size();) {
        const std::size_t left = chunk.size() - done;
        const std::int64_t written = stream.write(&stream, chunk.data() + done, left);
        // A write of zero, a negative write, or one claiming more than was offered fails the save;
        // partial writes loop on for the rest.
        if (written <= 0 || static_cast<std::uint64_t>(written) > left) {
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

bool ClapPlugin::loadState(const clap::InputStream& stream) {
    host_.notedOnAudioThread("state.load");
    // A recorded state size of zero refuses every load.
    if (stream.read == nullptr || stateSize_ == 0) {
        return false;
    }
    // Room for one byte more than a state: a stream that fills it holds something else.
    chunk_.resize(stateSize_ + 1);
    std::size_t got = 0;
    while (got < chunk_.size()) {
        const std::size_t left = chunk_.size() - got;
        const std::int64_t read = stream.read(&stream, chunk_.data() + got, left);
        // A read of zero is the end of the stream.
        if (read == 0) {
            break;
        }
        if (read < 0 || static_cast<std::uint64_t>(read) > left) {
            return false;
        }
        got += static_cast<std::size_t>(read);
    }
    // Only a stream of exactly the recorded size is restored. With a size of 100 the buffer holds
    // 101, so a longer stream ends with got at 101 and a shorter one below 100, and both are
    // refused.
    if (got != stateSize_) {
        return false;
    }
    // Only a full restore counts as success.
    return instance_.restoreState(std::span(chunk_.data(), got)) ==
           core::Instance::Restore::restored;
}

std::uint32_t ClapPlugin::latency() const noexcept {
    // Relaxed, because no other data is tied to this count.
    return latency_.load(std::memory_order_relaxed);
}

// Never told to the host while active: hosts must not be asked to restart then (the effect
// reports no latency).
void ClapPlugin::latencyChanged(std::int32_t samples) noexcept {
    // Negative counts become zero.
    latency_.store(samples > 0 ? static_cast<std::uint32_t>(samples) : 0,
                   std::memory_order_relaxed);
}

bool ClapPlugin::queued(bool taken) {
    // While processing, the next process hands the edits out, so only outside it is the host asked
    // to flush; an edit the queue refused asks for nothing.
    if (taken && !processing_.load(std::memory_order_acquire)) {
        host_.requestFlush();
    }
    return taken;
}

bool ClapPlugin::editBegins(std::int32_t index) {
    return queued(edits_.begins(index));
}

bool ClapPlugin::editValue(std::int32_t index, double plain) {
    return queued(edits_.value(index, plain));
}

bool ClapPlugin::editEnds(std::int32_t index) {
    return queued(edits_.ends(index));
}
