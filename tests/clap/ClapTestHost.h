// A small CLAP host for the tests, on the plug-in's own declarations: the built Quellomat.clap
// loaded as hosts load it (its entry, its factory), a host record whose extensions a test chooses
// and which records what the plug-in asks of it, instances driven through their record and
// extensions, event lists and streams that behave as a test says, and the VST 2 build played at
// the same splits for comparison.
#pragma once

#include "clap/ClapAbi.h"
#include "tests/support/TestSignals.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace claptest {

// The plug-in's id, which never changes.
inline constexpr char kPluginId[] = "com.braskeval.quellomat";

// Interleaved stereo.
using Stereo = testsignals::Interleaved;

// The built Quellomat.clap, as UTF-8 text, and its entry (the library stays loaded for the whole
// test program).
std::string clapPath();
const clap::PluginEntry& entry();

// The host's side. Every extension is offered unless the test takes it away; what the plug-in
// asked is recorded.
class Host {
public:
    Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    clap::Host record{};
    // The extensions offered, by id; a test erases or replaces them.
    std::vector<std::pair<std::string, const void*>> extensions;
    // What thread-check answers for the audio thread.
    bool onAudioThread = false;
    // What the host does when asked for a window of a new size.
    bool resizes = true;

    // What the plug-in asked.
    int flushRequests = 0;
    int restartRequests = 0;
    std::vector<std::string> logged;
    std::vector<std::uint32_t> timerPeriods; // registered and not unregistered, by id
    std::vector<int> fds;                    // registered and not unregistered
    std::vector<std::pair<std::uint32_t, std::uint32_t>> resizeRequests;

    // The registered timer's id, or none.
    std::optional<clap::Id> timer() const;
    // Takes away the extension of that id.
    void withdraw(const std::string& id);

    static Host& of(const clap::Host* host);
};

// One recorded output event of the plug-in: its type, parameter id and value (for a value).
struct Recorded {
    std::uint16_t type;
    clap::Id paramId;
    double value;
    bool operator==(const Recorded&) const = default;
};

// The host's event list for one block: events as the host would give them, any bytes at all.
class InputList {
public:
    InputList();
    InputList(const InputList&) = delete;
    InputList& operator=(const InputList&) = delete;
    // A parameter's value at a frame, as hosts send it.
    void value(std::uint32_t time, clap::Id id, double value);
    // Any event: its header's fields and, after the header, `body` (to the size given).
    void raw(const clap::EventHeader& header, const std::vector<std::uint8_t>& body = {});
    // A null pointer among the events.
    void missing();
    const clap::InputEvents* list() const { return &record; }
    bool empty() const { return events.empty(); }

private:
    static std::uint32_t size(const clap::InputEvents* list);
    static const clap::EventHeader* get(const clap::InputEvents* list, std::uint32_t index);
    std::vector<std::vector<std::uint64_t>> events; // each event's bytes, aligned; empty: null
    clap::InputEvents record{};
};

// The plug-in's events to the host, recorded; the list takes `room` events, then refuses.
class OutputList {
public:
    OutputList();
    OutputList(const OutputList&) = delete;
    OutputList& operator=(const OutputList&) = delete;
    const clap::OutputEvents* list() const { return &record; }

    std::vector<Recorded> events;
    std::size_t room = SIZE_MAX;

private:
    static bool tryPush(const clap::OutputEvents* list, const clap::EventHeader* event);
    clap::OutputEvents record{};
};

// A stream to read a state from: `bytes`, in pieces of at most `piece` bytes, with an error
// (-1) once `failAt` bytes are read, or answering one byte more than asked (`overreads`).
class ReadStream {
public:
    explicit ReadStream(std::string bytes);
    ReadStream(const ReadStream&) = delete;
    ReadStream& operator=(const ReadStream&) = delete;
    const clap::InputStream* stream() const { return &record; }

    std::string bytes;
    std::size_t piece = SIZE_MAX;
    std::optional<std::size_t> failAt;
    bool overreads = false;

private:
    static std::int64_t read(const clap::InputStream* stream, void* buffer, std::uint64_t size);
    std::size_t position = 0;
    clap::InputStream record{};
};

// A stream to save a state into, taking at most `piece` bytes a call; an error (-1) once
// `failAt` bytes are written.
class WriteStream {
public:
    WriteStream();
    WriteStream(const WriteStream&) = delete;
    WriteStream& operator=(const WriteStream&) = delete;
    const clap::OutputStream* stream() const { return &record; }

    std::string bytes;
    std::size_t piece = SIZE_MAX;
    std::optional<std::size_t> failAt;

private:
    static std::int64_t write(const clap::OutputStream* stream, const void* buffer,
                              std::uint64_t size);
    clap::OutputStream record{};
};

// A parameter's new value at a frame of the whole signal: the host's event at that frame, and
// for the VST 2 build a split there with its normalised value set between the two calls.
struct Change {
    std::uint32_t frame;
    clap::Id id;
    double value;
};

// How a render hands the audio over.
struct Playing {
    std::size_t block = 512;
    bool doublePrecision = false;
    bool inPlace = false;
};

// One instance of the plug-in, made through the factory for `host` and initialised (the test
// fails when either fails), with the library initialised for its life as hosts do; destroyed
// at the end.
class Plugin {
public:
    explicit Plugin(Host& host);
    ~Plugin();
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    const clap::Plugin* operator->() const { return plugin; }
    template <typename Extension> const Extension* extension(const char* id) const {
        return static_cast<const Extension*>(plugin->getExtension(plugin, id));
    }
    const clap::PluginParams& params() const;
    const clap::PluginState& state() const;
    const clap::PluginGui& gui() const;

    // Activated at the rate for blocks of up to `maxFrames`, and processing.
    void start(double rate = 44100.0, std::uint32_t maxFrames = 512);
    // One process call of the frames of `input` (interleaved) with the host's events; answers
    // the status, the output in `output`.
    std::int32_t process(const Stereo& input, Stereo& output, const InputList* events = nullptr,
                         const OutputList* out = nullptr, bool doublePrecision = false);
    // Plays `input` in blocks, with `changes` (sorted by frame) as events in their blocks.
    Stereo play(const Stereo& input, const std::vector<Change>& changes, const Playing& how = {},
                const OutputList* out = nullptr);

    // The state saved whole, or none when the save fails.
    std::optional<std::string> save();
    bool load(const std::string& bytes);
    // The value of the parameter with that id.
    double value(clap::Id id) const;

    const clap::Plugin* plugin = nullptr;
};

// The VST 2 build, switched on at the rate with the blocks' size, optionally after restoring a
// chunk; plays as the CLAP build is played, split at the same frames with the changes' values
// (normalised, as its hosts send them) set between the calls.
struct Vst2Render {
    static Stereo play(double rate, const Stereo& input, const std::vector<Change>& changes,
                       const Playing& how = {},
                       const std::optional<std::string>& chunk = std::nullopt);
    // The chunk it saves with the changes applied.
    static std::string chunk(const std::vector<Change>& changes);
};

using testsignals::differingSamples;
using testsignals::music;
using testsignals::noise;

} // namespace claptest
