// An editor session: a plug-in loaded, switched on and its editor opened in a top-level window
// of the tool's own, the window served and the editor idled while a signal plays through the
// plug-in in real time, then everything closed in order. `edit` and `screenshot` run one each.
#pragma once

#include "tools/demo/DemoSignal.h"
#include "tools/vsthost/common/Notifications.h"

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

namespace vsthost {

// The rate of the demo signal, which sessions play unless told otherwise.
inline constexpr double kDemoSampleRate = 44100.0;

class HostWindow;

// Watches a session from its user-interface thread, where every call below happens.
class EditWatcher {
public:
    virtual ~EditWatcher() = default;
    // Once, when the window with the editor in it has been shown, before the first idle.
    virtual void shown(HostWindow&) {}
    // After each idle call of the editor, with the editor open in the shown window.
    virtual void idled(HostWindow& window) = 0;
    // Asked after each idle: true ends the session there (SessionEnding::Stopped).
    virtual bool stopping() const { return false; }
    // When the session ends, however it ends, while the editor is still open in the window.
    virtual void ending(HostWindow&) {}
};

struct SessionSettings {
    std::string pluginPath;
    // The session ends after this many seconds; without it, when the window is closed.
    std::optional<double> seconds;
    // The command's name, for the window's title ("vsthost edit: NAME").
    std::string command = "edit";
    // Why the command needs a display, told when there is none.
    std::string displayNeed = "edit shows the editor in a window and needs one";
    // How often the editor gets its idle time (hosts give 15 to 30 ms).
    std::chrono::steady_clock::duration idleInterval = std::chrono::milliseconds(20);
    // What plays through the plug-in, looped, at its own sample rate; without it the demo signal
    // at kDemoSampleRate.
    std::optional<demo::StereoSignal> signal;
    // The editor's scale for the session: QUELLOMAT_SCALE set to it (as the text given) while
    // the session lasts, for plug-ins that follow that override.
    std::optional<std::string> scale;
};

enum class SessionEnding { TimeUp, WindowClosed, Interrupted, Stopped };

struct SessionResult {
    SessionEnding ending = SessionEnding::TimeUp;
    double seconds = 0.0; // from the window being shown to the end
    std::int64_t blocks = 0;
    HostNotifications notifications;
};

// Loads the plug-in, opens its editor in a window of the editor's size and serves both until
// the window is closed, the time is up, Ctrl-C or the watcher stops it; then closes the editor,
// stops the audio, switches the plug-in off and closes it. A plug-in whose audio cannot be
// played still has its editor shown, with a line on `err` saying so. Returns what happened, or
// nothing with `error` set (the message after "vsthost: ") when the plug-in cannot be loaded
// (as for info), has no editor, or there is no display.
std::optional<SessionResult> runSession(const SessionSettings& settings, std::ostream& err,
                                        EditWatcher* watcher, std::string& error);

} // namespace vsthost
