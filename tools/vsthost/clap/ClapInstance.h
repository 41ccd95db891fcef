// One CLAP plug-in behind the face of every plug-in (the CLAP loader's own; commands reach it
// through Plugin), with the host record the tool gives it: its log, thread check, parameter,
// state, latency and editor requests, and the timers and file descriptors of its editor, served
// from the editor session's idle calls.
//
// Threads. The thread that made the instance is the main thread; processing and the flushes made
// on its behalf are the audio thread (thread-check tells the plug-in so). A parameter set through
// the face goes to the plug-in with the next processing call, or at once through a flush when no
// processing call is under way (a processing call that finds a flush under way waits for it: the
// flush only hands values over). The plug-in is activated when switched on and starts processing
// with its first processing call, as hosts do.
#pragma once

#include "clap/ClapAbi.h"
#include "tools/vsthost/common/HostRunLoop.h"
#include "tools/vsthost/common/ParameterChanges.h"
#include "tools/vsthost/common/Plugin.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace vsthost {

// The host's functions in every instance's record (ClapHostCalls.cpp).
void setHostCalls(clap::Host& host);

class ClapInstance final : public Plugin {
public:
    // The instance the factory gives for the plug-in of `descriptor`'s id, or none.
    static std::unique_ptr<ClapInstance> create(const clap::PluginFactory& factory,
                                                const clap::PluginDescriptor& descriptor,
                                                std::string& error);
    ~ClapInstance() override;
    ClapInstance(const ClapInstance&) = delete;
    ClapInstance& operator=(const ClapInstance&) = delete;

    bool open(std::string& error) override;
    Identity identity() override;
    FormatDetails details() override;

    ParameterNames parameterNames(int index) override;
    std::string parameterText(int index) override;
    std::optional<double> parameter(int index) override;
    void setParameter(int index, double value) override;
    bool changeParameterAt(int offset, int index, double value) override;

    void setProcessing(double sampleRate, int maxFrames) override;
    void switchOn() override;
    void switchOff() override;
    void process(float** inputs, float** outputs, int frames) override;
    void process(double** inputs, double** outputs, int frames) override;

    Answer saveState(std::vector<unsigned char>& bytes) override;
    Answer restoreState(unsigned char* bytes, std::size_t size) override;

    EditorSize editorSize() override;
    Answer openEditor(void* parent) override;
    void idleEditor() override;
    void closeEditor() override;

    HostNotifications notifications() const override { return counter_.counts(); }

    // What the plug-in calls on its host (ClapHostCalls.cpp).
    static ClapInstance& of(const clap::Host* host);
    bool onMainThread() const { return std::this_thread::get_id() == mainThread_; }
    static bool onAudioThread();
    void requestFlush() { flushRequested_.store(true, std::memory_order_release); }
    void requestCallback() { callbackRequested_.store(true, std::memory_order_release); }
    void count(Notification notification) { counter_.count(notification); }
    HostRunLoop& runLoop() { return runLoop_; }
    const clap::Plugin* plugin() const { return plugin_; }

private:
    ClapInstance();

    // The call's events, as the plug-in reads them.
    static std::uint32_t eventsSize(const clap::InputEvents* list);
    static const clap::EventHeader* eventAt(const clap::InputEvents* list, std::uint32_t index);

    template <typename Extension> const Extension* extension(const char* id) const {
        return static_cast<const Extension*>(plugin_->getExtension(plugin_, id));
    }
    // The parameter's value in its own units from a normalised one, and back.
    double plainOf(int index, double normalised) const;
    // One processing call of either sample type, split by the plug-in at the changes waiting.
    template <typename Sample>
    void run(Sample** inputs, Sample** outputs, int frames, Sample** clap::AudioBuffer::*data);
    // The changes waiting and the values the face set since the last call, as the call's events
    // (audio thread, or the thread that holds the calls for a flush).
    void gatherEvents(int frames);
    // Takes the plug-in's calls for a flush when no processing call runs; then flushes the
    // values set through the face and the plug-in's own edits.
    bool flushIfIdle();
    void flush();
    // The editor made (gui.create) if it is not yet.
    bool editorMade();

    clap::Host host_{};
    const clap::Plugin* plugin_ = nullptr;
    const clap::PluginDescriptor* descriptor_ = nullptr;
    const clap::PluginParams* params_ = nullptr;
    const clap::PluginState* state_ = nullptr;
    const clap::PluginGui* gui_ = nullptr;
    const clap::PluginAudioPorts* ports_ = nullptr;
    std::thread::id mainThread_;
    NotificationCounter counter_;
    HostRunLoop runLoop_;

    std::vector<clap::ParamInfo> parameters_;
    std::vector<std::uint32_t> inputChannels_;  // of each input port
    std::vector<std::uint32_t> outputChannels_; // of each output port
    bool processes64_ = false;

    // Values set through the face, waiting for the plug-in (any thread writes, the calls read).
    std::unique_ptr<std::atomic<double>[]> setValues_;
    std::unique_ptr<std::atomic<bool>[]> setWaiting_;
    // Who has the plug-in's audio-thread calls: nobody, a processing call, or a flush.
    enum Calls : int { kNobody, kProcessing, kFlushing };
    std::atomic<int> calls_{kNobody};
    std::atomic<bool> flushRequested_{false};
    std::atomic<bool> callbackRequested_{false};

    // Audio thread: the changes at offsets, and the call's events and buffers.
    ParameterChanges changes_;
    std::vector<clap::ParamValueEvent> events_;
    std::size_t eventCount_ = 0;
    clap::InputEvents inEvents_{};
    clap::OutputEvents outEvents_{};
    std::vector<clap::AudioBuffer> inputBuffers_;
    std::vector<clap::AudioBuffer> outputBuffers_;
    clap::TransportEvent transport_{};

    double sampleRate_ = 44100.0;
    int maxFrames_ = 512;
    bool active_ = false;
    bool processing_ = false;
    std::int64_t position_ = 0;
    bool editorMade_ = false;
};

} // namespace vsthost
