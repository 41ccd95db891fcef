/*
 * Drives one CLAP plug-in for the tool: create makes it through its factory, open runs init, reads
 * its parameter and port information and picks up its extensions, and the destructor closes the
 * editor, deactivates and destroys it. Parameter values set from any thread wait in atomic slots;
 * flushIfIdle hands them over at once through params.flush when no processing call holds calls_,
 * and otherwise run takes them as events at time 0. calls_ is the one lock between a flush and a
 * processing call: each claims it with a compare-and-swap and gives it back to kNobody.
 * setProcessing must come before switchOn, which activates with those settings; run starts
 * processing lazily and fills buffers, transport and events for each call. The editor is made on
 * first need, and idleEditor serves the plug-in's flush and callback requests together with the
 * run loop's timers and descriptors.
 */
#include "tools/vsthost/clap/ClapInstance.h"

#include "tools/vsthost/common/QuotedText.h"
#include "tools/vsthost/common/Transport.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__x86_64__) || defined(_M_X64)
#include <immintrin.h>
#endif

namespace vsthost {
namespace {

// The window kind asked of the gui extension, always as an embedded window (the false passed as
// floating).
constexpr const char* kWindowApi = clap::kWindowApiOfThisPlatform;

// Marks the calling thread as the audio thread for thread-check while it lives.
thread_local bool audioThread = false;
// RAII mark for the thread-check extension: the previous flag is saved and put back, so a mark
// made inside another mark leaves the thread marked; copying is deleted so the flag is restored
// exactly once.
class AudioThread {
public:
    AudioThread() : was_(audioThread) { audioThread = true; }
    ~AudioThread() { audioThread = was_; }
    AudioThread(const AudioThread&) = delete;
    AudioThread& operator=(const AudioThread&) = delete;

private:
    bool was_;
};

// The plug-in's events to the host: its edits, counted as notifications; every one is taken.
bool takeEvent(const clap::OutputEvents* list, const clap::EventHeader* event) {
    // ctx is the instance, set when outEvents_ is built in the constructor.
    auto* self = static_cast<ClapInstance*>(list->ctx);
    if (event != nullptr && event->spaceId == clap::kCoreEventSpace) {
        switch (event->type) {
        case clap::kEventParamValue:
            self->count(Notification::automate);
            break;
        case clap::kEventParamGestureBegin:
            self->count(Notification::beginEdit);
            break;
        case clap::kEventParamGestureEnd:
            self->count(Notification::endEdit);
            break;
        default:
            break;
        }
    }
    // Answering true for every event, including ones outside the core space or of other types,
    // means the plug-in never sees a full queue.
    return true;
}

// Scales by the CLAP fixed-point factor and rounds to the nearest integer, so half a beat becomes
// half the factor.
std::int64_t fixedPoint(double value) {
    return static_cast<std::int64_t>(std::llround(value * clap::kFixedPointFactor));
}

// A spin-wait hint on x86-64; on other targets the wait loop in run simply spins.
void pause() {
#if defined(__x86_64__) || defined(_M_X64)
    _mm_pause();
#endif
}

} // namespace

std::unique_ptr<ClapInstance> ClapInstance::create(const clap::PluginFactory& factory,
                                                   const clap::PluginDescriptor& descriptor,
                                                   std::string& error) {
    // The instance exists before createPlugin so host_ already carries its address in hostData
    // when the plug-in receives the host pointer.
    std::unique_ptr<ClapInstance> instance(new ClapInstance());
    // The descriptor is kept by address, so it must outlive the instance; open must follow before
    // parameter, port, state or editor calls, which rely on what it gathers.
    instance->descriptor_ = &descriptor;
    instance->plugin_ = factory.createPlugin(&factory, &instance->host_, descriptor.id);
    if (instance->plugin_ == nullptr) {
        error = "the factory made no plug-in of id " + quoted(descriptor.id);
        return nullptr;
    }
    return instance;
}

// The thread that constructs the instance is recorded as the main thread.
ClapInstance::ClapInstance() : mainThread_(std::this_thread::get_id()) {
    host_.version = clap::kVersion;
    // hostData lets of() turn any host callback's host pointer back into this instance.
    host_.hostData = this;
    host_.name = "vsthost";
    host_.vendor = "Quellomat";
    host_.url = "";
    host_.hostVersion = "1.0";
    setHostCalls(host_);
    // Both event lists carry this instance as ctx for eventsSize, eventAt and takeEvent.
    inEvents_ = {this, eventsSize, eventAt};
    outEvents_ = {this, takeEvent};
}

ClapInstance::~ClapInstance() {
    // The editor goes first, then deactivation, and only then is the plug-in destroyed.
    closeEditor();
    switchOff();
    plugin_->destroy(plugin_);
}

std::uint32_t ClapInstance::eventsSize(const clap::InputEvents* list) {
    // The count is whatever the last gatherEvents built, for a flush and a processing call alike.
    return static_cast<std::uint32_t>(static_cast<const ClapInstance*>(list->ctx)->eventCount_);
}

const clap::EventHeader* ClapInstance::eventAt(const clap::InputEvents* list, std::uint32_t index) {
    const auto* self = static_cast<const ClapInstance*>(list->ctx);
    // An index past the gathered events answers null instead of reaching stale entries left in
    // events_.
    return index < self->eventCount_ ? &self->events_[index].header : nullptr;
}

ClapInstance& ClapInstance::of(const clap::Host* host) {
    // Valid only for host records made by a ClapInstance, since hostData is set in the
    // constructor.
    return *static_cast<ClapInstance*>(host->hostData);
}

bool ClapInstance::onAudioThread() {
    return audioThread;
}

bool ClapInstance::open(std::string& error) {
    // Extensions are queried only after init succeeds; if init fails, params_, ports_ and the
    // other members stay empty.
    if (!plugin_->init(plugin_)) {
        error = "the plug-in's init failed";
        return false;
    }
    params_ = extension<clap::PluginParams>(clap::kExtParams);
    state_ = extension<clap::PluginState>(clap::kExtState);
    gui_ = extension<clap::PluginGui>(clap::kExtGui);
    ports_ = extension<clap::PluginAudioPorts>(clap::kExtAudioPorts);

    // A parameter whose getInfo fails is skipped, so the indices used by this class are positions
    // in parameters_, not the plug-in's own indices.
    const std::uint32_t count = params_ != nullptr ? params_->count(plugin_) : 0;
    for (std::uint32_t index = 0; index < count; ++index) {
        clap::ParamInfo info{};
        if (params_->getInfo(plugin_, index, &info)) {
            parameters_.push_back(info);
        }
    }
    // One value slot and one waiting flag per kept parameter; setParameter writes them and
    // gatherEvents drains them.
    setValues_ = std::make_unique<std::atomic<double>[]>(parameters_.size());
    setWaiting_ = std::make_unique<std::atomic<bool>[]>(parameters_.size());
    // Room for one event per parameter from the slots plus kMostParameterChanges changes at
    // offsets.
    events_.resize(kMostParameterChanges + parameters_.size());

    // The ports' channels, side by side in the face's buffers; 64 bits when every port has them.
    processes64_ = true;
    // processes64_ stays true only while every port read so far has the 64-bit flag: with a stereo
    // port that has it and a mono port that lacks it, the result is false. With no ports at all it
    // stays true, which identity corrects by requiring inputs.
    for (const bool input : {true, false}) {
        std::vector<std::uint32_t>& channels = input ? inputChannels_ : outputChannels_;
        const std::uint32_t ports = ports_ != nullptr ? ports_->count(plugin_, input) : 0;
        for (std::uint32_t index = 0; index < ports; ++index) {
            clap::AudioPortInfo info{};
            if (ports_->get(plugin_, index, input, &info)) {
                channels.push_back(info.channelCount);
                processes64_ = processes64_ && (info.flags & clap::kAudioPortSupports64Bits) != 0;
            }
        }
    }
    // One AudioBuffer per port; run points each one into the caller's flat channel arrays.
    inputBuffers_.resize(inputChannels_.size());
    outputBuffers_.resize(outputChannels_.size());
    return true;
}

Identity ClapInstance::identity() {
    Identity identity;
    identity.format = Format::clap;
    identity.name = descriptor_->name != nullptr ? descriptor_->name : "";
    identity.vendor = descriptor_->vendor != nullptr ? descriptor_->vendor : "";
    identity.version = descriptor_->pluginVersion != nullptr ? descriptor_->pluginVersion : "";
    identity.id = descriptor_->id;
    // Channels add up across ports: a stereo main input and a stereo side input count as 4 inputs.
    for (const std::uint32_t channels : inputChannels_) {
        identity.inputs += static_cast<int>(channels);
    }
    for (const std::uint32_t channels : outputChannels_) {
        identity.outputs += static_cast<int>(channels);
    }
    identity.parameters = static_cast<int>(parameters_.size());
    identity.takesParameters = params_ != nullptr;
    identity.hasEditor = gui_ != nullptr && gui_->isApiSupported(plugin_, kWindowApi, false);
    identity.processes32 = true;
    identity.processes64 = processes64_ && !inputChannels_.empty();
    identity.hasState = state_ != nullptr;
    return identity;
}

FormatDetails ClapInstance::details() {
    FormatDetails details;
    // The version is shown dotted, as major.minor.revision; features are joined with ", ".
    const clap::Version& v = descriptor_->version;
    std::string features;
    for (const char* const* feature = descriptor_->features;
         feature != nullptr && *feature != nullptr; ++feature) {
        features += (features.empty() ? "" : ", ") + std::string(*feature);
    }
    details.record = {
        {"CLAP version", std::to_string(v.major) + '.' + std::to_string(v.minor) + '.' +
                             std::to_string(v.revision)},
        {"id", quoted(descriptor_->id)},
        {"features", features},
    };
    // Ports are asked again here rather than read from the cached channel counts, so their names,
    // types and main flag can be listed.
    for (const bool input : {true, false}) {
        const std::uint32_t ports = ports_ != nullptr ? ports_->count(plugin_, input) : 0;
        for (std::uint32_t index = 0; index < ports; ++index) {
            clap::AudioPortInfo info{};
            if (!ports_->get(plugin_, index, input, &info)) {
                continue;
            }
            std::string port =
                quoted(info.name) + ", " + std::to_string(info.channelCount) + " channels";
            port += info.portType != nullptr ? ", " + std::string(info.portType) : "";
            port += (info.flags & clap::kAudioPortIsMain) != 0 ? ", main" : "";
            details.record.push_back(
                {std::string(input ? "input " : "output ") + std::to_string(index), port});
        }
    }
    details.names = {{"description",
                      quoted(descriptor_->description != nullptr ? descriptor_->description : "")}};
    // The state size comes from an actual save, so this calls into the plug-in's state extension.
    if (state_ != nullptr) {
        std::vector<unsigned char> bytes;
        const Answer saved = saveState(bytes);
        details.rest.push_back({"state size", saved.taken ? std::to_string(bytes.size()) + " bytes"
                                                          : "none (" + saved.said + ")"});
    }
    return details;
}

ParameterNames ClapInstance::parameterNames(int index) {
    ParameterNames names;
    // Only the name is filled; an index out of range leaves every field empty.
    if (index >= 0 && static_cast<std::size_t>(index) < parameters_.size()) {
        names.name = parameters_[static_cast<std::size_t>(index)].name;
    }
    return names;
}

std::string ClapInstance::parameterText(int index) {
    // parameters_ is empty when the plug-in has no clap.params, so this range check also keeps
    // params_ from being used when it is null.
    if (index < 0 || static_cast<std::size_t>(index) >= parameters_.size()) {
        return {};
    }
    const clap::Id id = parameters_[static_cast<std::size_t>(index)].id;
    double value = 0.0;
    char text[clap::kNameSize] = {};
    if (!params_->getValue(plugin_, id, &value) ||
        !params_->valueToText(plugin_, id, value, text, sizeof text)) {
        return {};
    }
    // The last byte is forced to zero in case the plug-in filled the whole buffer without ending
    // the text.
    text[sizeof text - 1] = '\0';
    return text;
}

std::optional<double> ClapInstance::parameter(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= parameters_.size()) {
        return std::nullopt;
    }
    const clap::ParamInfo& info = parameters_[static_cast<std::size_t>(index)];
    double value = 0.0;
    if (!params_->getValue(plugin_, info.id, &value)) {
        return std::nullopt;
    }
    // The plug-in's plain value is mapped onto 0 to 1: with a range of -24 to 24 and a value of
    // 12, the result is 36 / 48 = 0.75; a zero-width range answers 0.
    const double span = info.maxValue - info.minValue;
    return span != 0.0 ? (value - info.minValue) / span : 0.0;
}

double ClapInstance::plainOf(int index, double normalised) const {
    // The inverse of parameter(): 0.25 over -24 to 24 gives -12. There is no range check here;
    // both callers check the index first.
    const clap::ParamInfo& info = parameters_[static_cast<std::size_t>(index)];
    return info.minValue + normalised * (info.maxValue - info.minValue);
}

void ClapInstance::setParameter(int index, double value) {
    if (index < 0 || static_cast<std::size_t>(index) >= parameters_.size()) {
        return;
    }
    const auto k = static_cast<std::size_t>(index);
    // The value is stored before the release of the flag, so gatherEvents, which acquires the
    // flag, reads this value or a newer one; several sets before a gather deliver only the last.
    setValues_[k].store(value, std::memory_order_relaxed);
    setWaiting_[k].store(true, std::memory_order_release);
    flushIfIdle();
}

bool ClapInstance::changeParameterAt(int offset, int index, double value) {
    // The change waits in changes_ until a processing call with frames of 0 or more; the result is
    // whatever changes_.add answers.
    return changes_.add({offset, index, value});
}

void ClapInstance::gatherEvents(int frames) {
    // The event list is rebuilt from empty on each call: first the set values at time 0, in
    // parameter order, then the changes at their offsets.
    eventCount_ = 0;
    const auto add = [&](std::uint32_t time, std::size_t index, double plain) {
        clap::ParamValueEvent& event = events_[eventCount_++];
        event = {};
        event.header = {sizeof event, time, clap::kCoreEventSpace, clap::kEventParamValue, 0};
        event.paramId = parameters_[index].id;
        event.cookie = parameters_[index].cookie;
        event.noteId = -1;
        event.portIndex = event.channel = event.key = -1;
        event.value = plain;
    };
    for (std::size_t k = 0; k < parameters_.size(); ++k) {
        if (setWaiting_[k].exchange(false, std::memory_order_acquire)) {
            add(0, k, plainOf(static_cast<int>(k), setValues_[k].load(std::memory_order_relaxed)));
        }
    }
    // changes_ is cleared only on the processing path, so changes at offsets survive any number of
    // flushes.
    if (frames < 0) {
        return; // a flush: the changes at offsets wait for their processing call
    }
    for (const ParameterChange& change : changes_.waiting()) {
        if (change.index >= 0 && static_cast<std::size_t>(change.index) < parameters_.size()) {
            // offsetWithin turns the change's offset into a time inside this call's frames.
            add(static_cast<std::uint32_t>(ParameterChanges::offsetWithin(change.offset, frames)),
                static_cast<std::size_t>(change.index), plainOf(change.index, change.value));
        }
    }
    changes_.clear();
}

bool ClapInstance::flushIfIdle() {
    if (params_ == nullptr) {
        return false;
    }
    int nobody = kNobody;
    // Fails when a processing call or another flush holds calls_; the set values then stay
    // waiting, and the answer false tells the caller no flush ran.
    if (!calls_.compare_exchange_strong(nobody, kFlushing, std::memory_order_acquire)) {
        return false; // a processing call takes the values with it
    }
    flush();
    calls_.store(kNobody, std::memory_order_release);
    return true;
}

// While active, as the audio thread would between two processing calls.
void ClapInstance::flush() {
    // CLAP runs params.flush on the audio thread while the plug-in is active and on the main
    // thread otherwise, so this thread is marked as the audio thread only in the active case.
    std::optional<AudioThread> mark;
    if (active_) {
        mark.emplace();
    }
    gatherEvents(-1);
    params_->flush(plugin_, &inEvents_, &outEvents_);
}

void ClapInstance::setProcessing(double sampleRate, int maxFrames) {
    // Stored only; an active plug-in keeps its old rate and block size until switchOff and
    // switchOn activate it again.
    sampleRate_ = sampleRate;
    maxFrames_ = maxFrames;
}

void ClapInstance::switchOn() {
    if (active_) {
        return;
    }
    // steadyTime and the transport restart from frame 0 at each activation.
    position_ = 0;
    // Asks for at least one frame; if activate fails, active_ stays false and run returns at once.
    active_ = plugin_->activate(plugin_, sampleRate_, 1,
                                static_cast<std::uint32_t>(std::max(maxFrames_, 1)));
}

void ClapInstance::switchOff() {
    if (!active_) {
        return;
    }
    if (processing_) {
        // stopProcessing is an audio-thread call, so this thread is marked for it; deactivate
        // follows on the calling thread unmarked.
        const AudioThread mark;
        plugin_->stopProcessing(plugin_);
        processing_ = false;
    }
    plugin_->deactivate(plugin_);
    active_ = false;
}

void ClapInstance::process(float** inputs, float** outputs, int frames) {
    // Single precision always runs; the pointer-to-member picks the buffers' data32 field.
    run(inputs, outputs, frames, &clap::AudioBuffer::data32);
}

void ClapInstance::process(double** inputs, double** outputs, int frames) {
    // Double precision runs only when every port supports it; otherwise the call does nothing and
    // the outputs are left as they were.
    if (processes64_) {
        run(inputs, outputs, frames, &clap::AudioBuffer::data64);
    }
}

template <typename Sample>
void ClapInstance::run(Sample** inputs, Sample** outputs, int frames,
                       Sample** clap::AudioBuffer::*data) {
    if (!active_) {
        return;
    }
    // A flush of values set through the face may be under way on another thread: it is short.
    for (int nobody = kNobody;
         !calls_.compare_exchange_weak(nobody, kProcessing, std::memory_order_acquire);
         nobody = kNobody) {
        pause();
    }
    const AudioThread mark;
    // Processing starts on the first call after activation; if startProcessing fails, nothing is
    // processed and the next call tries again.
    if (!processing_) {
        processing_ = plugin_->startProcessing(plugin_);
    }
    if (processing_) {
        gatherEvents(frames);
        const auto fill = [&](std::vector<clap::AudioBuffer>& buffers,
                              const std::vector<std::uint32_t>& channels, Sample** flat) {
            // The caller's channel arrays are flat across ports: with ports of 2 and 1 channels,
            // port 0 starts at flat + 0 and port 1 at flat + 2.
            std::size_t first = 0;
            for (std::size_t port = 0; port < buffers.size(); ++port) {
                buffers[port] = {};
                buffers[port].*data = flat + first;
                buffers[port].channelCount = channels[port];
                first += channels[port];
            }
        };
        fill(inputBuffers_, inputChannels_, inputs);
        fill(outputBuffers_, outputChannels_, outputs);

        const TransportPosition at = transportAt(sampleRate_, position_);
        transport_ = {};
        transport_.header = {sizeof transport_, 0, clap::kCoreEventSpace, clap::kEventTransport, 0};
        transport_.flags = clap::kTransportHasTempo | clap::kTransportHasBeatsTimeline |
                           clap::kTransportHasSecondsTimeline | clap::kTransportHasTimeSignature |
                           clap::kTransportIsPlaying;
        transport_.songPosBeats = fixedPoint(at.quarterNotes);
        transport_.songPosSeconds = fixedPoint(at.seconds);
        transport_.tempo = TransportPosition::kTempo;
        transport_.barStart = fixedPoint(at.barStart);
        // The bar number is the bar start in quarter notes divided by the beats per bar: a bar
        // start of 8 with 4 beats per bar is bar 2.
        transport_.barNumber = static_cast<std::int32_t>(at.barStart / at.kBeatsPerBar);
        transport_.timeSignatureNumerator = TransportPosition::kBeatsPerBar;
        transport_.timeSignatureDenominator = TransportPosition::kBeatUnit;

        clap::Process call{};
        // steadyTime counts the frames processed since switchOn.
        call.steadyTime = position_;
        call.framesCount = static_cast<std::uint32_t>(std::max(frames, 0));
        call.transport = &transport_;
        call.audioInputs = inputBuffers_.data();
        call.audioOutputs = outputBuffers_.data();
        call.audioInputsCount = static_cast<std::uint32_t>(inputBuffers_.size());
        call.audioOutputsCount = static_cast<std::uint32_t>(outputBuffers_.size());
        call.inEvents = &inEvents_;
        call.outEvents = &outEvents_;
        plugin_->process(plugin_, &call);
        // A negative frame count is passed as 0 frames and does not move the position.
        position_ += std::max(frames, 0);
    }
    // Released whether or not processing ran, so a waiting flushIfIdle can get in.
    calls_.store(kNobody, std::memory_order_release);
}

Answer ClapInstance::saveState(std::vector<unsigned char>& bytes) {
    bytes.clear();
    if (state_ == nullptr) {
        return {false, "no clap.state"};
    }
    // Each write appends everything it is given and reports it all as written, so the plug-in
    // never has to retry a short write.
    const clap::OutputStream stream = {
        &bytes, [](const clap::OutputStream* s, const void* buffer, std::uint64_t size) {
            auto* into = static_cast<std::vector<unsigned char>*>(s->ctx);
            const auto* from = static_cast<const unsigned char*>(buffer);
            into->insert(into->end(), from, from + size);
            return static_cast<std::int64_t>(size);
        }};
    if (!state_->save(plugin_, &stream)) {
        // A failed save discards any bytes it had already written.
        bytes.clear();
        return {false, "save answered false"};
    }
    // A save that answers true but writes nothing counts as no state taken.
    return {!bytes.empty(), "save wrote " + std::to_string(bytes.size()) + " bytes"};
}

Answer ClapInstance::restoreState(unsigned char* bytes, std::size_t size) {
    if (state_ == nullptr) {
        return {false, "no clap.state"};
    }
    struct Source {
        const unsigned char* bytes;
        std::size_t size;
        std::size_t position;
    } source{bytes, size, 0};
    const clap::InputStream stream = {
        &source, [](const clap::InputStream* s, void* buffer, std::uint64_t wanted) {
            auto* from = static_cast<Source*>(s->ctx);
            // Each read gives at most what remains; 0 bytes once the end is reached tells the
            // plug-in the stream is over.
            const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(wanted),
                                                            from->size - from->position);
            if (count > 0) {
                std::memcpy(buffer, from->bytes + from->position, count);
            }
            from->position += count;
            return static_cast<std::int64_t>(count);
        }};
    const bool loaded = state_->load(plugin_, &stream);
    return {loaded, loaded ? "load answered true" : "load answered false"};
}

bool ClapInstance::editorMade() {
    // The editor is made once; a failed create leaves editorMade_ false, so the next call tries
    // again.
    if (!editorMade_ && gui_ != nullptr) {
        editorMade_ = gui_->create(plugin_, kWindowApi, false);
    }
    return editorMade_;
}

EditorSize ClapInstance::editorSize() {
    std::uint32_t width = 0, height = 0;
    // Asking the size makes the editor if needed; failure to make it or to get the size answers an
    // empty size.
    if (!editorMade() || !gui_->getSize(plugin_, &width, &height)) {
        return {};
    }
    return {static_cast<int>(width), static_cast<int>(height)};
}

Answer ClapInstance::openEditor(void* parent) {
    if (!editorMade()) {
        return {false, "gui.create answered false"};
    }
    // windowOf wraps the parent the host window gives: its X11 window id or its HWND.
    const clap::Window window = clap::windowOf(parent);
    if (!gui_->setParent(plugin_, &window)) {
        return {false, "gui.set_parent answered false"};
    }
    // show's answer is not checked; success is judged by set_parent alone.
    gui_->show(plugin_);
    return {true, "gui.set_parent answered true"};
}

// The requests the plug-in made since the last idle call, then its timers and descriptors.
void ClapInstance::idleEditor() {
    // The request is cleared before the flush is tried; if a processing call holds calls_, the
    // request is set again so the next idle call retries.
    if (flushRequested_.exchange(false, std::memory_order_acquire) && !flushIfIdle()) {
        requestFlush(); // the next try; a processing call meanwhile takes the edits too
    }
    if (callbackRequested_.exchange(false, std::memory_order_acquire)) {
        plugin_->onMainThread(plugin_);
    }
    // Serves with the current time, so every timer that has come due fires and every ready
    // descriptor is handled.
    runLoop_.serve(HostRunLoop::Clock::now());
}

void ClapInstance::closeEditor() {
    // Without an editor made, there is nothing to hide or destroy.
    if (!editorMade_) {
        return;
    }
    gui_->hide(plugin_);
    gui_->destroy(plugin_);
    // Reset so that a later openEditor makes a new editor.
    editorMade_ = false;
}

} // namespace vsthost
