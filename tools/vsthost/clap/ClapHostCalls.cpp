// What the tool is to a CLAP plug-in: the host record's functions and the extensions it offers
// (log, thread check, parameters, state, latency, editor, timers and, where the run loop serves
// them, file descriptors). Requests that need the main thread (a flush, a callback) are noted
// and served at the editor session's next idle call; a restart is never made (the tool switches
// plug-ins on and off itself).
#include "tools/vsthost/clap/ClapInstance.h"

#include <chrono>
#include <cstring>

namespace vsthost {
namespace {

ClapInstance& instanceOf(const clap::Host* host) {
    return ClapInstance::of(host);
}

void log(const clap::Host*, std::int32_t, const char*) {}

bool isMainThread(const clap::Host* host) {
    return instanceOf(host).onMainThread();
}
bool isAudioThread(const clap::Host*) {
    return ClapInstance::onAudioThread();
}

void rescan(const clap::Host* host, std::uint32_t) {
    instanceOf(host).count(Notification::updateDisplay);
}
void clear(const clap::Host*, clap::Id, std::uint32_t) {}
void requestFlush(const clap::Host* host) {
    instanceOf(host).requestFlush();
}

void markDirty(const clap::Host*) {}
void latencyChanged(const clap::Host*) {}

void resizeHintsChanged(const clap::Host*) {}
// The session's window keeps the size the editor had when it opened.
bool requestResize(const clap::Host*, std::uint32_t, std::uint32_t) {
    return false;
}
bool requestShowOrHide(const clap::Host*) {
    return false;
}
void closed(const clap::Host*, bool) {}

bool registerTimer(const clap::Host* host, std::uint32_t periodMs, clap::Id* id) {
    ClapInstance& instance = instanceOf(host);
    if (id == nullptr || !instance.onMainThread()) {
        return false;
    }
    const clap::Plugin* plugin = instance.plugin();
    const auto* timers = static_cast<const clap::PluginTimerSupport*>(
        plugin->getExtension(plugin, clap::kExtTimerSupport));
    if (timers == nullptr || timers->onTimer == nullptr) {
        return false;
    }
    // The id is only known once the timer is made: the call looks it up in `slot`.
    auto slot = std::make_shared<clap::Id>(clap::kInvalidId);
    const std::optional<std::uint32_t> made = instance.runLoop().addTimer(
        std::chrono::milliseconds(periodMs),
        [plugin, timers, slot] { timers->onTimer(plugin, *slot); }, HostRunLoop::Clock::now());
    if (!made.has_value()) {
        return false;
    }
    *slot = *id = *made;
    return true;
}
bool unregisterTimer(const clap::Host* host, clap::Id id) {
    return instanceOf(host).onMainThread() && instanceOf(host).runLoop().removeTimer(id);
}

bool registerFd(const clap::Host* host, int fd, std::uint32_t flags) {
    ClapInstance& instance = instanceOf(host);
    const clap::Plugin* plugin = instance.plugin();
    const auto* fds = static_cast<const clap::PluginPosixFdSupport*>(
        plugin->getExtension(plugin, clap::kExtPosixFdSupport));
    if (!instance.onMainThread() || fds == nullptr || fds->onFd == nullptr) {
        return false;
    }
    // The run loop's readiness flags are the interface's (read 1, write 2, error 4).
    return instance.runLoop().addDescriptor(
        fd, flags, [plugin, fds, fd](unsigned ready) { fds->onFd(plugin, fd, ready); });
}
bool modifyFd(const clap::Host* host, int fd, std::uint32_t flags) {
    return instanceOf(host).onMainThread() &&
           instanceOf(host).runLoop().changeDescriptor(fd, flags);
}
bool unregisterFd(const clap::Host* host, int fd) {
    return instanceOf(host).onMainThread() && instanceOf(host).runLoop().removeDescriptor(fd);
}

constexpr clap::HostLog kLog = {log};
constexpr clap::HostThreadCheck kThreadCheck = {isMainThread, isAudioThread};
constexpr clap::HostParams kParams = {rescan, clear, requestFlush};
constexpr clap::HostState kState = {markDirty};
constexpr clap::HostLatency kLatency = {latencyChanged};
constexpr clap::HostGui kGui = {resizeHintsChanged, requestResize, requestShowOrHide,
                                requestShowOrHide, closed};
constexpr clap::HostTimerSupport kTimers = {registerTimer, unregisterTimer};
constexpr clap::HostPosixFdSupport kFds = {registerFd, modifyFd, unregisterFd};

static_assert(HostRunLoop::readable == clap::kFdRead && HostRunLoop::writable == clap::kFdWrite &&
              HostRunLoop::failed == clap::kFdError);

const void* getExtension(const clap::Host*, const char* id) {
    if (id == nullptr) {
        return nullptr;
    }
    const struct {
        const char* id;
        const void* extension;
    } offered[] = {
        {clap::kExtLog, &kLog},
        {clap::kExtThreadCheck, &kThreadCheck},
        {clap::kExtParams, &kParams},
        {clap::kExtState, &kState},
        {clap::kExtLatency, &kLatency},
        {clap::kExtGui, &kGui},
        {clap::kExtTimerSupport, &kTimers},
        {clap::kExtPosixFdSupport, HostRunLoop::servesDescriptors() ? &kFds : nullptr},
    };
    for (const auto& extension : offered) {
        if (std::strcmp(id, extension.id) == 0) {
            return extension.extension;
        }
    }
    return nullptr;
}

void requestRestart(const clap::Host*) {}
void requestProcess(const clap::Host*) {}
void requestCallback(const clap::Host* host) {
    instanceOf(host).requestCallback();
}

} // namespace

void setHostCalls(clap::Host& host) {
    host.getExtension = getExtension;
    host.requestRestart = requestRestart;
    host.requestProcess = requestProcess;
    host.requestCallback = requestCallback;
}

} // namespace vsthost
