/*
 * Implements the test host declared alongside: the built CLAP library is opened once and its entry
 * kept, the plug-in's host callbacks find their Host through the record's hostData and record what
 * was asked, and event lists and streams hand out their own record whose ctx points back at the
 * object, so the static callbacks reach its fields. This is why none of these objects may be
 * copied. A Plugin spans one instance from creation and init to destroy and deinit, and `start`
 * must come before `process` or `play`. `play` cuts a signal into blocks with the changes as
 * events, while the VST 2 helpers play the same signal split at the changes' frames, for
 * comparison.
 */
#include "tests/clap/ClapTestHost.h"

#include "effect/EffectDefinition.h"
#include "tests/support/TestFolders.h"
#include "tests/support/TestHost.h"
#include "tools/vsthost/common/Module.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

namespace claptest {

// The path is built from the build folder and turned into UTF-8 text, the form that both
// module::open and the entry's init take here.
std::string clapPath() {
    return vsthost::testing::utf8(vsthost::testing::buildFolder() / "Quellomat.clap");
}

const clap::PluginEntry& entry() {
    // The lambda runs only on the first call, as a function-local static, so the library is opened
    // once and never closed; a failure aborts the whole test program, since nothing can run
    // without the entry.
    static const clap::PluginEntry* loaded = [] {
        std::string error;
        void* module = vsthost::module::open(clapPath(), error);
        const auto* found = module != nullptr ? static_cast<const clap::PluginEntry*>(
                                                    vsthost::module::symbol(module, "clap_entry"))
                                              : nullptr;
        // `found` is null both when the module did not open and when it lacks the symbol; `error`
        // carries only what open reported.
        if (found == nullptr) {
            ADD_FAILURE() << "no clap_entry in " << clapPath() << ": " << error;
            std::abort();
        }
        return found;
    }();
    return *loaded;
}

// ---- The host ----------------------------------------------------------------------------------

namespace {

const void* hostExtension(const clap::Host* host, const char* id) {
    // A linear search of the offered list in which the first entry with that id wins; a withdrawn
    // id answers null.
    for (const auto& [name, extension] : Host::of(host).extensions) {
        if (name == id) {
            return extension;
        }
    }
    return nullptr;
}

// requestRestart and latencyChanged both count into restartRequests, so the count alone does not
// tell them apart.
void requestRestart(const clap::Host* host) {
    ++Host::of(host).restartRequests;
}
// Serves both requestProcess and requestCallback, so neither request is recorded.
void requestNothing(const clap::Host*) {}

void log(const clap::Host* host, std::int32_t, const char* message) {
    // A null message is kept as "(null)", so no string is ever built from a null pointer.
    Host::of(host).logged.emplace_back(message != nullptr ? message : "(null)");
}
// The two thread answers are always opposite, both driven by onAudioThread.
bool isMainThread(const clap::Host* host) {
    return !Host::of(host).onAudioThread;
}
bool isAudioThread(const clap::Host* host) {
    return Host::of(host).onAudioThread;
}
void rescan(const clap::Host*, std::uint32_t) {}
void clear(const clap::Host*, clap::Id, std::uint32_t) {}
void requestFlush(const clap::Host* host) {
    ++Host::of(host).flushRequests;
}
void markDirty(const clap::Host*) {}
void latencyChanged(const clap::Host* host) {
    ++Host::of(host).restartRequests;
}
void resizeHintsChanged(const clap::Host*) {}
bool requestResize(const clap::Host* host, std::uint32_t width, std::uint32_t height) {
    // The size is recorded before answering, so a test can make the host refuse with `resizes` and
    // still see what was asked.
    Host::of(host).resizeRequests.emplace_back(width, height);
    return Host::of(host).resizes;
}
bool requestShowOrHide(const clap::Host*) {
    return true;
}
void closed(const clap::Host*, bool) {}
bool registerTimer(const clap::Host* host, std::uint32_t period, clap::Id* id) {
    std::vector<std::uint32_t>& periods = Host::of(host).timerPeriods;
    periods.push_back(period);
    *id = static_cast<clap::Id>(periods.size() - 1);
    return true;
}
bool unregisterTimer(const clap::Host* host, clap::Id id) {
    std::vector<std::uint32_t>& periods = Host::of(host).timerPeriods;
    // A zero period marks an unregistered slot, so an unknown id or a second unregister fails the
    // test.
    if (id >= periods.size() || periods[id] == 0) {
        ADD_FAILURE() << "a timer unregistered that is not registered: " << id;
        return false;
    }
    periods[id] = 0;
    return true;
}
bool registerFd(const clap::Host* host, int fd, std::uint32_t) {
    // Flags are ignored, and a descriptor registered twice is kept as two entries.
    Host::of(host).fds.push_back(fd);
    return true;
}
bool modifyFd(const clap::Host*, int, std::uint32_t) {
    return true;
}
bool unregisterFd(const clap::Host* host, int fd) {
    std::vector<int>& fds = Host::of(host).fds;
    // Only the first matching entry is removed, so a descriptor registered twice needs two
    // unregisters.
    const auto found = std::find(fds.begin(), fds.end(), fd);
    if (found == fds.end()) {
        ADD_FAILURE() << "a descriptor unregistered that is not registered: " << fd;
        return false;
    }
    fds.erase(found);
    return true;
}

// These tables have static storage, so the pointers in `extensions` stay valid for any Host's
// life.
constexpr clap::HostLog kLog = {log};
constexpr clap::HostThreadCheck kThreadCheck = {isMainThread, isAudioThread};
constexpr clap::HostParams kParams = {rescan, clear, requestFlush};
constexpr clap::HostState kState = {markDirty};
constexpr clap::HostLatency kLatency = {latencyChanged};
// Show and hide share requestShowOrHide, so both always succeed.
constexpr clap::HostGui kGui = {resizeHintsChanged, requestResize, requestShowOrHide,
                                requestShowOrHide, closed};
constexpr clap::HostTimerSupport kTimers = {registerTimer, unregisterTimer};
constexpr clap::HostPosixFdSupport kFds = {registerFd, modifyFd, unregisterFd};

} // namespace

Host::Host()
    : extensions{{clap::kExtLog, &kLog},
                 {clap::kExtThreadCheck, &kThreadCheck},
                 {clap::kExtParams, &kParams},
                 {clap::kExtState, &kState},
                 {clap::kExtLatency, &kLatency},
                 {clap::kExtGui, &kGui},
                 {clap::kExtTimerSupport, &kTimers},
                 {clap::kExtPosixFdSupport, &kFds}} {
    // hostData ties the record to this object, so Host::of finds it from any callback; that is why
    // a Host cannot be copied.
    record.version = clap::kVersion;
    record.hostData = this;
    record.name = "claptest";
    record.vendor = "";
    record.url = "";
    record.hostVersion = "1";
    record.getExtension = hostExtension;
    record.requestRestart = requestRestart;
    record.requestProcess = requestNothing;
    record.requestCallback = requestNothing;
}

Host& Host::of(const clap::Host* host) {
    // Valid only for records filled in by Host's constructor.
    return *static_cast<Host*>(host->hostData);
}

std::optional<clap::Id> Host::timer() const {
    // Answers the lowest id whose period is not zero, the first timer still registered.
    for (std::size_t id = 0; id < timerPeriods.size(); ++id) {
        if (timerPeriods[id] != 0) {
            return static_cast<clap::Id>(id);
        }
    }
    return std::nullopt;
}

void Host::withdraw(const std::string& id) {
    // Erases every entry with that id, so getExtension answers null for it afterwards.
    std::erase_if(extensions, [&](const auto& offered) { return offered.first == id; });
}

// ---- Events ------------------------------------------------------------------------------------

InputList::InputList() {
    // ctx points at this object, so the static size and get reach its events.
    record.ctx = this;
    record.size = size;
    record.get = get;
}

void InputList::value(std::uint32_t time, clap::Id id, double value) {
    clap::ParamValueEvent event{};
    // The header holds size, time, space, type and zero flags; -1 in note id, port, channel and
    // key matches any, as hosts send a plain parameter value.
    event.header = {sizeof event, time, clap::kCoreEventSpace, clap::kEventParamValue, 0};
    event.paramId = id;
    event.noteId = -1;
    event.portIndex = -1;
    event.channel = -1;
    event.key = -1;
    event.value = value;
    // The bytes live in 64-bit words so the header pointer handed out by get is 8-byte aligned;
    // the count rounds up, so a 40-byte event takes 5 words and a 41-byte one takes 6.
    std::vector<std::uint64_t> bytes((sizeof event + 7) / 8);
    std::memcpy(bytes.data(), &event, sizeof event);
    events.push_back(std::move(bytes));
}

void InputList::raw(const clap::EventHeader& header, const std::vector<std::uint8_t>& body) {
    // Room is at least the header, even when header.size claims less, so the header always fits: a
    // size of 100 takes 13 words, 104 bytes. The body goes after the header, cut to the room left,
    // and zeros fill what a short body leaves.
    std::vector<std::uint64_t> bytes((std::max<std::size_t>(header.size, sizeof header) + 7) / 8);
    std::memcpy(bytes.data(), &header, sizeof header);
    std::memcpy(reinterpret_cast<std::uint8_t*>(bytes.data()) + sizeof header, body.data(),
                std::min(body.size(), bytes.size() * 8 - sizeof header));
    events.push_back(std::move(bytes));
}

void InputList::missing() {
    // The empty vector stands for a null entry: size still counts it and get answers null for it.
    events.emplace_back();
}

std::uint32_t InputList::size(const clap::InputEvents* list) {
    return static_cast<std::uint32_t>(static_cast<const InputList*>(list->ctx)->events.size());
}

const clap::EventHeader* InputList::get(const clap::InputEvents* list, std::uint32_t index) {
    const auto& events = static_cast<const InputList*>(list->ctx)->events;
    // An index past the end also answers null.
    if (index >= events.size() || events[index].empty()) {
        return nullptr;
    }
    return reinterpret_cast<const clap::EventHeader*>(events[index].data());
}

OutputList::OutputList() {
    record.ctx = this;
    record.tryPush = tryPush;
}

bool OutputList::tryPush(const clap::OutputEvents* list, const clap::EventHeader* event) {
    auto* self = static_cast<OutputList*>(list->ctx);
    // Room is checked first, so a full list refuses an event without checking or recording it.
    if (self->events.size() >= self->room) {
        return false;
    }
    // Every event must be in the core space; any type other than a parameter value is checked as a
    // gesture event and recorded with value 0.0.
    EXPECT_EQ(event->spaceId, clap::kCoreEventSpace);
    Recorded recorded{event->type, clap::kInvalidId, 0.0};
    if (event->type == clap::kEventParamValue) {
        EXPECT_EQ(event->size, sizeof(clap::ParamValueEvent));
        const auto* value = reinterpret_cast<const clap::ParamValueEvent*>(event);
        recorded.paramId = value->paramId;
        recorded.value = value->value;
    } else {
        EXPECT_EQ(event->size, sizeof(clap::ParamGestureEvent));
        recorded.paramId = reinterpret_cast<const clap::ParamGestureEvent*>(event)->paramId;
    }
    self->events.push_back(recorded);
    return true;
}

// ---- Streams -----------------------------------------------------------------------------------

ReadStream::ReadStream(std::string bytes) : bytes(std::move(bytes)) {
    record.ctx = this;
    record.read = read;
}

std::int64_t ReadStream::read(const clap::InputStream* stream, void* buffer, std::uint64_t size) {
    auto* self = static_cast<ReadStream*>(stream->ctx);
    // The failure is checked against bytes already read before any copy, so a failAt of 0 fails
    // the first read.
    if (self->failAt.has_value() && self->position >= *self->failAt) {
        return -1;
    }
    if (self->overreads) {
        // Answers one byte more than asked without copying or advancing.
        return static_cast<std::int64_t>(size + 1);
    }
    // Limited by the request, by piece and by what is left: 10 bytes read with a piece of 4 answer
    // 4, 4, 2, then 0 at the end.
    std::size_t count = std::min<std::size_t>(
        {static_cast<std::size_t>(size), self->piece, self->bytes.size() - self->position});
    std::memcpy(buffer, self->bytes.data() + self->position, count);
    self->position += count;
    return static_cast<std::int64_t>(count);
}

WriteStream::WriteStream() {
    record.ctx = this;
    record.write = write;
}

std::int64_t WriteStream::write(const clap::OutputStream* stream, const void* buffer,
                                std::uint64_t size) {
    auto* self = static_cast<WriteStream*>(stream->ctx);
    // Compared with the bytes already taken, so the total can pass failAt: with a failAt of 6 and
    // a piece of 4, writes answer 4 and 4 (8 bytes), then -1.
    if (self->failAt.has_value() && self->bytes.size() >= *self->failAt) {
        return -1;
    }
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(size), self->piece);
    self->bytes.append(static_cast<const char*>(buffer), count);
    return static_cast<std::int64_t>(count);
}

// ---- The plug-in -------------------------------------------------------------------------------

// Each instance initialises the library for its life, as hosts do.
Plugin::Plugin(Host& host) {
    // Each instance calls init and its destructor calls deinit, so two live instances call init
    // twice. The plug-in keeps host.record, so the Host must outlive the Plugin.
    entry().init(clapPath().c_str());
    const auto* factory =
        static_cast<const clap::PluginFactory*>(entry().getFactory(clap::kPluginFactoryId));
    plugin = factory != nullptr ? factory->createPlugin(factory, &host.record, kPluginId) : nullptr;
    if (plugin == nullptr || !plugin->init(plugin)) {
        ADD_FAILURE() << "the plug-in was not made";
        std::abort();
    }
}

Plugin::~Plugin() {
    // The instance is destroyed before the library is deinitialised.
    plugin->destroy(plugin);
    entry().deinit();
}

const clap::PluginParams& Plugin::params() const {
    // Requires that the plug-in offers the extension, since the pointer is dereferenced as it is.
    return *extension<clap::PluginParams>(clap::kExtParams);
}

const clap::PluginState& Plugin::state() const {
    return *extension<clap::PluginState>(clap::kExtState);
}

const clap::PluginGui& Plugin::gui() const {
    return *extension<clap::PluginGui>(clap::kExtGui);
}

void Plugin::start(double rate, std::uint32_t maxFrames) {
    // Activates for blocks of 1 to maxFrames frames. ASSERT returns only from this function, so a
    // caller goes on after a failure.
    ASSERT_TRUE(plugin->activate(plugin, rate, 1, maxFrames));
    ASSERT_TRUE(plugin->startProcessing(plugin));
}

namespace {

// The channels of one precision, apart or in place.
template <typename Sample> struct Channels {
    // Splits interleaved input into two channels of Sample, dropping an odd trailing sample. In
    // place, `out` stays empty and outPointers reuse the input buffers.
    Channels(const Stereo& input, bool inPlace)
        : in{std::vector<Sample>(input.size() / 2), std::vector<Sample>(input.size() / 2)},
          out(inPlace ? 0 : 2, std::vector<Sample>(input.size() / 2)), inPlace(inPlace) {
        for (std::size_t i = 0; i < input.size() / 2; ++i) {
            in[0][i] = static_cast<Sample>(input[2 * i]);
            in[1][i] = static_cast<Sample>(input[2 * i + 1]);
        }
        inPointers = {in[0].data(), in[1].data()};
        outPointers = inPlace ? inPointers : std::array<Sample*, 2>{out[0].data(), out[1].data()};
    }
    void into(Stereo& output) const {
        // Reads through outPointers, so in place it interleaves the processed input buffers back
        // into float.
        output.resize(2 * in[0].size());
        for (std::size_t i = 0; i < in[0].size(); ++i) {
            output[2 * i] = static_cast<float>(outPointers[0][i]);
            output[2 * i + 1] = static_cast<float>(outPointers[1][i]);
        }
    }
    std::array<std::vector<Sample>, 2> in;
    std::vector<std::vector<Sample>> out;
    bool inPlace;
    std::array<Sample*, 2> inPointers{};
    std::array<Sample*, 2> outPointers{};
};

} // namespace

std::int32_t Plugin::process(const Stereo& input, Stereo& output, const InputList* events,
                             const OutputList* out, bool doublePrecision) {
    // Two interleaved samples make one frame; steadyTime -1 tells the plug-in there is no steady
    // time, and the buffers are always kept apart here.
    const auto frames = static_cast<std::uint32_t>(input.size() / 2);
    clap::AudioBuffer in{};
    clap::AudioBuffer outBuffer{};
    in.channelCount = outBuffer.channelCount = 2;
    clap::Process process{};
    process.steadyTime = -1;
    process.framesCount = frames;
    process.audioInputs = &in;
    process.audioOutputs = &outBuffer;
    process.audioInputsCount = process.audioOutputsCount = 1;
    process.inEvents = events != nullptr ? events->list() : nullptr;
    process.outEvents = out != nullptr ? out->list() : nullptr;
    std::int32_t status = clap::kProcessError;
    if (doublePrecision) {
        // The channels live inside the branch, so the buffers outlive the process call, and the
        // output is copied out before they go.
        Channels<double> channels(input, false);
        in.data64 = channels.inPointers.data();
        outBuffer.data64 = channels.outPointers.data();
        status = plugin->process(plugin, &process);
        channels.into(output);
    } else {
        Channels<float> channels(input, false);
        in.data32 = channels.inPointers.data();
        outBuffer.data32 = channels.outPointers.data();
        status = plugin->process(plugin, &process);
        channels.into(output);
    }
    return status;
}

namespace {

// The changes that fall into [start, end), as events at their frames in that block.
void eventsOf(const std::vector<Change>& changes, std::size_t start, std::size_t end,
              InputList& list) {
    for (const Change& change : changes) {
        // Times are relative to the block: a change at frame 700 with blocks of 512 lands in the
        // second block at time 188; every change is scanned for each block.
        if (change.frame >= start && change.frame < end) {
            list.value(static_cast<std::uint32_t>(change.frame - start), change.id, change.value);
        }
    }
}

template <typename Sample>
Stereo playClap(const clap::Plugin* plugin, const Stereo& input, const std::vector<Change>& changes,
                const Playing& how, const OutputList* out) {
    Channels<Sample> channels(input, how.inPlace);
    const std::size_t frames = input.size() / 2;
    for (std::size_t start = 0; start < frames; start += how.block) {
        // The last block may be shorter: 1000 frames in blocks of 512 give 512 and 488.
        const std::size_t count = std::min(how.block, frames - start);
        InputList events;
        eventsOf(changes, start, start + count, events);
        // The pointers are offsets into the whole-signal buffers, so each block writes its part of
        // the one output that `into` reads at the end.
        Sample* in[] = {channels.inPointers[0] + start, channels.inPointers[1] + start};
        Sample* outChannels[] = {channels.outPointers[0] + start, channels.outPointers[1] + start};
        clap::AudioBuffer inBuffer{};
        clap::AudioBuffer outBuffer{};
        inBuffer.channelCount = outBuffer.channelCount = 2;
        if constexpr (sizeof(Sample) == sizeof(double)) {
            inBuffer.data64 = in;
            outBuffer.data64 = outChannels;
        } else {
            inBuffer.data32 = in;
            outBuffer.data32 = outChannels;
        }
        clap::Process process{};
        // steadyTime counts frames from the signal's start, and each block gets a fresh event
        // list.
        process.steadyTime = static_cast<std::int64_t>(start);
        process.framesCount = static_cast<std::uint32_t>(count);
        process.audioInputs = &inBuffer;
        process.audioOutputs = &outBuffer;
        process.audioInputsCount = process.audioOutputsCount = 1;
        process.inEvents = events.list();
        process.outEvents = out != nullptr ? out->list() : nullptr;
        EXPECT_EQ(plugin->process(plugin, &process), clap::kProcessContinue);
    }
    Stereo output;
    channels.into(output);
    return output;
}

const effect::SliderDeclaration& sliderOf(clap::Id id) {
    for (const effect::SliderDeclaration& slider : effect::kSliders) {
        // Matches the slider's number against the id; on a miss the test fails and the first
        // slider is answered, so callers keep running.
        if (static_cast<clap::Id>(slider.number) == id) {
            return slider;
        }
    }
    ADD_FAILURE() << "no slider " << id;
    return effect::kSliders[0];
}

std::int32_t indexOf(clap::Id id) {
    // The slider's position in kSliders, taken as its VST 2 parameter index.
    return static_cast<std::int32_t>(&sliderOf(id) - effect::kSliders.data());
}

void setVst2(testhost::LoadedPlugin& plugin, const Change& change) {
    const effect::SliderDeclaration& slider = sliderOf(change.id);
    // Maps the plain value onto 0..1: minimum 0, maximum 10 and value 2.5 give 0.25.
    const auto normalised =
        static_cast<float>((change.value - slider.minimum) / (slider.maximum - slider.minimum));
    plugin.effect->setParameter(plugin.effect, indexOf(change.id), normalised);
}

template <typename Sample>
Stereo playVst2(testhost::LoadedPlugin& plugin, const Stereo& input,
                const std::vector<Change>& changes, const Playing& how) {
    Channels<Sample> channels(input, how.inPlace);
    const std::size_t frames = input.size() / 2;
    // Walks the changes once across all blocks, which requires them sorted by frame.
    std::size_t next = 0; // the next change
    for (std::size_t start = 0; start < frames; start += how.block) {
        const std::size_t end = std::min(start + how.block, frames);
        // One call per piece between two changes, as the CLAP build splits its block.
        std::size_t done = start;
        const auto callTo = [&](std::size_t to) {
            // Empty pieces are skipped, so a change at a block's start or two changes at one frame
            // make no zero-length call.
            if (to <= done) {
                return;
            }
            Sample* in[] = {channels.inPointers[0] + done, channels.inPointers[1] + done};
            Sample* out[] = {channels.outPointers[0] + done, channels.outPointers[1] + done};
            const auto count = static_cast<std::int32_t>(to - done);
            if constexpr (sizeof(Sample) == sizeof(double)) {
                plugin.effect->processDoubleReplacing(plugin.effect, in, out, count);
            } else {
                plugin.effect->processReplacing(plugin.effect, in, out, count);
            }
            done = to;
        };
        // A change at frame 100 in a block of 512 gives a call over 0..100, the new value set,
        // then a call over 100..512.
        while (next < changes.size() && changes[next].frame < end) {
            callTo(std::max<std::size_t>(changes[next].frame, start));
            setVst2(plugin, changes[next]);
            ++next;
        }
        callTo(end);
    }
    Stereo output;
    channels.into(output);
    return output;
}

} // namespace

Stereo Plugin::play(const Stereo& input, const std::vector<Change>& changes, const Playing& how,
                    const OutputList* out) {
    // Only the precision chooses which playClap instantiation runs.
    return how.doublePrecision ? playClap<double>(plugin, input, changes, how, out)
                               : playClap<float>(plugin, input, changes, how, out);
}

std::optional<std::string> Plugin::save() {
    WriteStream stream;
    // An unlimited stream; the bytes are answered only when the save reports success.
    if (!state().save(plugin, stream.stream())) {
        return std::nullopt;
    }
    return stream.bytes;
}

bool Plugin::load(const std::string& bytes) {
    // The bytes are read whole, with no pieces or failures set.
    ReadStream stream(bytes);
    return state().load(plugin, stream.stream());
}

double Plugin::value(clap::Id id) const {
    double value = 0.0;
    // On failure the id is reported and 0.0 answered.
    EXPECT_TRUE(params().getValue(plugin, id, &value)) << id;
    return value;
}

Stereo Vst2Render::play(double rate, const Stereo& input, const std::vector<Change>& changes,
                        const Playing& how, const std::optional<std::string>& chunk) {
    // Each call makes a fresh host and instance; the block size is also the largest block
    // announced.
    testhost::RecordingHost host;
    testhost::LoadedPlugin plugin(host);
    plugin.start(static_cast<float>(rate), static_cast<std::int32_t>(how.block));
    if (chunk.has_value()) {
        // The chunk is copied because dispatch takes a mutable pointer; it is restored before
        // processing starts.
        std::string bytes = *chunk;
        plugin.dispatch(vst2::effSetChunk, 0, static_cast<std::intptr_t>(bytes.size()),
                        bytes.data());
    }
    plugin.dispatch(vst2::effStartProcess);
    return how.doublePrecision ? playVst2<double>(plugin, input, changes, how)
                               : playVst2<float>(plugin, input, changes, how);
}

std::string Vst2Render::chunk(const std::vector<Change>& changes) {
    testhost::RecordingHost host;
    testhost::LoadedPlugin plugin(host);
    plugin.start();
    for (const Change& change : changes) {
        setVst2(plugin, change);
    }
    void* data = nullptr;
    // The chunk's memory belongs to the instance, so it is copied into the string before the
    // instance is destroyed at the end of this scope.
    const auto length = plugin.dispatch(vst2::effGetChunk, 0, 0, &data);
    return std::string(static_cast<const char*>(data), static_cast<std::size_t>(length));
}

} // namespace claptest
