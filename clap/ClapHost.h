// The host as the plug-in reaches it: the host record and the extensions it offers. An extension
// counts only when every function the plug-in calls of it is there, so a host that gives none, or
// half of one, is a host without it; each call below does nothing (or answers no) without it.
#pragma once

#include "clap/ClapAbi.h"

#include <cstdint>

class ClapHost {
public:
    // The record given at creation, not yet asked for anything (a host must not be called then).
    explicit ClapHost(const clap::Host* host) noexcept : host_(host) {}

    // Asks the host for its extensions (main thread, from the plug-in's init on).
    void queryExtensions() noexcept;

    // Any thread. True only when the host says so (and then tells the host's log that `call`,
    // which belongs to its main thread, is refused there): a host that cannot tell is taken to
    // call each function on the thread it is meant for.
    bool refusedOnAudioThread(const char* call) const noexcept;
    // The same for a call the plug-in answers on any thread all the same (the state: a save must
    // never be lost); only the host's log hears of it.
    void notedOnAudioThread(const char* call) const noexcept;

    // Any thread but the audio thread: the host should call flush, or process, soon.
    void requestFlush() const noexcept;

    // Main thread.
    bool registerTimer(std::uint32_t periodMs, clap::Id& id) const noexcept;
    void unregisterTimer(clap::Id id) const noexcept;
    bool registerFd(int fd, std::uint32_t flags) const noexcept;
    void unregisterFd(int fd) const noexcept;
    bool requestResize(std::uint32_t width, std::uint32_t height) const noexcept;

private:
    // Whether the host says this is its audio thread, and if so the log's line on `call`.
    bool onAudioThread(const char* call, const char* answer) const noexcept;

    template <typename Extension, typename... Functions>
    const Extension* extension(const char* id, Functions Extension::*... used) const noexcept;

    const clap::Host* host_;
    const clap::HostLog* log_ = nullptr;
    const clap::HostThreadCheck* threadCheck_ = nullptr;
    const clap::HostParams* params_ = nullptr;
    const clap::HostTimerSupport* timers_ = nullptr;
    const clap::HostPosixFdSupport* fds_ = nullptr;
    const clap::HostGui* gui_ = nullptr;
};
