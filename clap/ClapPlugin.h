// One instance of the CLAP plug-in: the format-neutral instance of the effect, driven through the
// plug-in record a host holds and the extensions it asks for (audio ports, parameters, state,
// latency, and the editor). It translates and forwards: the sound, the parameters' rules, the
// state and the editor are the core's.
//
// Threads, as CLAP sorts its functions: init, destroy, activate, deactivate, the parameters'
// descriptions and texts, the state, the ports, the latency and the editor on the host's main
// thread; start and stop processing, reset and process on the audio thread; the parameters'
// flush on the audio thread while active, else on the main thread, never during a process call.
// The editor's edits leave the main thread through a queue without a lock and reach the host as
// events from the next process or flush call.
#pragma once

#include "clap/ClapAbi.h"
#include "clap/ClapEditQueue.h"
#include "clap/ClapHost.h"
#include "core/HostLink.h"
#include "core/Instance.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class ClapEditor;

class ClapPlugin final : private core::HostLink, private core::EditSink {
public:
    // The plug-in's id: the same in every version, so that hosts find it in saved projects.
    static constexpr char kId[] = "com.braskeval.quellomat";
    static const clap::PluginDescriptor& descriptor() noexcept;

    // A new instance for `host`, or none: no host, a host of an interface before 1.0, an id that
    // is not ours, no memory. The host owns it through the record until it calls destroy.
    static const clap::Plugin* create(const clap::Host* host, const char* pluginId);
    // The instance behind a record the host hands back; none for no record.
    static ClapPlugin* of(const clap::Plugin* plugin) noexcept;

    ~ClapPlugin();

    // The plug-in record's functions.
    bool init();
    bool activate(double sampleRate, std::uint32_t minFrames, std::uint32_t maxFrames);
    void deactivate();
    bool startProcessing() noexcept;
    void stopProcessing() noexcept;
    std::int32_t process(const clap::Process& process) noexcept;
    static const void* extension(const char* id) noexcept;

    // Audio ports: one stereo main input, one stereo main output, a pair that may be processed
    // in place.
    static std::uint32_t audioPortCount(bool isInput) noexcept;
    static bool audioPort(std::uint32_t index, bool isInput, clap::AudioPortInfo& info) noexcept;

    // Parameters, by the index of the instance's table or by their id (the slider's number).
    std::uint32_t parameterCount() const noexcept;
    bool parameterInfo(std::uint32_t index, clap::ParamInfo& info) const noexcept;
    bool parameterValue(clap::Id id, double& value) const noexcept;
    bool valueToText(clap::Id id, double value, char* text, std::uint32_t capacity) const;
    bool textToValue(clap::Id id, const char* text, double& value) const;
    // The host's events applied, the editor's edits handed out, with no audio.
    void flush(const clap::InputEvents* in, const clap::OutputEvents* out) noexcept;

    // The state: the chunk every format of the plug-in saves. A load takes exactly the length a
    // save gives, in whatever pieces the stream hands it over; anything else (an error, fewer or
    // more bytes, a chunk without the state's marker) is refused and changes nothing.
    bool saveState(const clap::OutputStream& stream);
    bool loadState(const clap::InputStream& stream);

    std::uint32_t latency() const noexcept;

    // The editor (ClapEditor): its calls need the instance, the host and the editor itself.
    core::Instance& instance() noexcept { return instance_; }
    const ClapHost& host() const noexcept { return host_; }
    std::unique_ptr<ClapEditor>& editor() noexcept { return editor_; }

private:
    explicit ClapPlugin(const clap::Host* host);

    // Sample types of the host's buffers: one plays the block, with its events at their frames.
    template <typename Sample>
    void play(Sample* const* inputs, Sample* const* outputs, std::uint32_t frames,
              const clap::InputEvents* events) noexcept;
    // One host event: a parameter's new value; everything else is left alone.
    void apply(const clap::EventHeader& event) noexcept;
    // The editor's edits, as many as the host takes, in order.
    void handOutEdits(const clap::OutputEvents* out) noexcept;

    // The instance's host link: the script's latency.
    void latencyChanged(std::int32_t samples) noexcept override;
    // The editor's edits (main thread), queued for the host.
    bool editBegins(std::int32_t index) override;
    bool editValue(std::int32_t index, double plain) override;
    bool editEnds(std::int32_t index) override;
    // Asks the host to flush while it does not process: queued edits wait no longer.
    bool queued(bool taken);

    clap::Plugin record_;
    ClapHost host_;
    core::Instance instance_;
    ClapEditQueue edits_;
    std::unique_ptr<ClapEditor> editor_;
    std::vector<std::byte> chunk_; // the last state saved or read, kept for the next
    std::size_t stateSize_ = 0;    // the length of a saved state
    std::atomic<std::uint32_t> latency_{0};
    std::atomic<bool> processing_{false};
    bool initialised_ = false;
    bool active_ = false;
};
