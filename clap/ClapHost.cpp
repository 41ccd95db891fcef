/*
 * Looks up each host extension once, keeping it only when every function the plug-in calls is
 * there. Each call is wrapped so that it does nothing, or answers false, without its extension.
 * queryExtensions must run before any call here finds an extension; until then every pointer stays
 * null.
 */
#include "clap/ClapHost.h"

#include <cstdio>

// The host's extension of that id, when it has every function named.
template <typename Extension, typename... Functions>
const Extension* ClapHost::extension(const char* id,
                                     Functions Extension::*... used) const noexcept {
    // A host record without getExtension counts as offering no extension at all.
    if (host_ == nullptr || host_->getExtension == nullptr) {
        return nullptr;
    }
    const auto* found = static_cast<const Extension*>(host_->getExtension(host_, id));
    // The fold checks each named member pointer in turn; a single null entry discards the whole
    // extension.
    return found != nullptr && ((found->*used != nullptr) && ...) ? found : nullptr;
}

void ClapHost::queryExtensions() noexcept {
    using namespace clap;
    log_ = extension(kExtLog, &HostLog::log);
    threadCheck_ = extension(kExtThreadCheck, &HostThreadCheck::isAudioThread);
    params_ = extension(kExtParams, &HostParams::requestFlush);
    timers_ = extension(kExtTimerSupport, &HostTimerSupport::registerTimer,
                        &HostTimerSupport::unregisterTimer);
    fds_ = extension(kExtPosixFdSupport, &HostPosixFdSupport::registerFd,
                     &HostPosixFdSupport::unregisterFd);
    gui_ = extension(kExtGui, &HostGui::requestResize);
}

bool ClapHost::onAudioThread(const char* call, const char* answer) const noexcept {
    // With no thread check from the host the answer is false, so the call goes ahead.
    if (threadCheck_ == nullptr || !threadCheck_->isAudioThread(host_)) {
        return false;
    }
    if (log_ != nullptr) {
        // snprintf cuts a longer line to fit the 160 bytes and still ends it with a null.
        char message[160];
        std::snprintf(message, sizeof message, "%s called on the audio thread: %s", call, answer);
        log_->log(host_, clap::kLogHostMisbehaving, message);
    }
    return true;
}

bool ClapHost::refusedOnAudioThread(const char* call) const noexcept {
    return onAudioThread(call, "refused");
}

void ClapHost::notedOnAudioThread(const char* call) const noexcept {
    onAudioThread(call, "answered all the same");
}

void ClapHost::requestFlush() const noexcept {
    if (params_ != nullptr) {
        params_->requestFlush(host_);
    }
}

bool ClapHost::registerTimer(std::uint32_t periodMs, clap::Id& id) const noexcept {
    return timers_ != nullptr && timers_->registerTimer(host_, periodMs, &id);
}

void ClapHost::unregisterTimer(clap::Id id) const noexcept {
    if (timers_ != nullptr) {
        timers_->unregisterTimer(host_, id);
    }
}

bool ClapHost::registerFd(int fd, std::uint32_t flags) const noexcept {
    return fds_ != nullptr && fds_->registerFd(host_, fd, flags);
}

void ClapHost::unregisterFd(int fd) const noexcept {
    if (fds_ != nullptr) {
        fds_->unregisterFd(host_, fd);
    }
}

bool ClapHost::requestResize(std::uint32_t width, std::uint32_t height) const noexcept {
    return gui_ != nullptr && gui_->requestResize(host_, width, height);
}
