// The CLAP plug-in's editor: the core's editor embedded in the host's window (X11 on Linux, Win32
// on Windows), of a fixed size at the scale the host gives or the display's. It has no thread of
// its own: the host's timer calls do its idle work, and on Linux the host also watches the
// window's connection to the display and calls when events arrive. It asks the host for a window
// of a new size when its scale changes. Main thread only.
#pragma once

#include "clap/ClapAbi.h"
#include "clap/ClapHost.h"
#include "core/editor/Editor.h"

#include <memory>

class ClapEditor final : private core::EditorHost {
public:
    // The extensions' tables; none for the file descriptors where there are none (Windows).
    static const clap::PluginGui& guiExtension() noexcept;
    static const clap::PluginTimerSupport& timerExtension() noexcept;
    static const clap::PluginPosixFdSupport* fdExtension() noexcept;

    // The window system of this platform, embedded: the only one the editor opens in.
    static bool apiSupported(const char* api, bool isFloating) noexcept;

    // The editor of the instance with a timer of the host's registered for its idle work; none
    // from a host without timers.
    static std::unique_ptr<ClapEditor> create(core::Instance& instance, const ClapHost& host);
    // Closes the window (ending a press under way), then gives back the file descriptor and the
    // timer.
    ~ClapEditor();
    ClapEditor(const ClapEditor&) = delete;
    ClapEditor& operator=(const ClapEditor&) = delete;

    bool setScale(double scale);
    core::EditorSize size() { return editor_.size(); }
    // Opens in the host's window, of this platform's window system.
    bool setParent(const clap::Window& window);
    void onTimer(clap::Id timer);
    void onFd(int fd);

private:
    ClapEditor(core::Instance& instance, const ClapHost& host, clap::Id timer);
    // The window of a new scale, from the host.
    bool resizeWindow(std::int32_t width, std::int32_t height) override;

    core::Editor editor_;
    const ClapHost& host_;
    clap::Id timer_;
    int fd_ = -1; // the one the host watches, or none
};
