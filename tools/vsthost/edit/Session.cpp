/*
 * Runs one editor session from loading to closing. runSession sets the scale variable, loads the
 * module, picks the signal and opens the plug-in; editOpened connects the window, switches the
 * plug-in on, opens the editor and starts the audio; serve then alternates between serving window
 * events and idling the editor until the session ends. Teardown keeps an order: the editor is
 * closed before the audio stops, the plug-in is switched off when editOpened returns, the plug-in
 * goes before the window, and the scale variable is restored last. Every watcher call happens on
 * this thread, and the watcher can stop the session before the loop starts or after any idle.
 */
#include "tools/vsthost/edit/Session.h"

#include "platform/Platform.h"

#include "tools/vsthost/common/HostWindow.h"
#include "tools/vsthost/common/Interrupt.h"
#include "tools/vsthost/edit/AudioPlayer.h"
#include "tools/vsthost/loader/LoadPlugin.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <ostream>

#ifdef _WIN32
#include <windows.h>

#include <mmsystem.h>
#endif

namespace vsthost {
namespace {

using Clock = std::chrono::steady_clock;

// Longer sessions than this (three years) last until the window is closed.
constexpr double kLongestSeconds = 1e8;

#ifdef _WIN32
// Sleeps and waits of 1 ms resolution instead of the system's default 15.6 ms, so that idle
// calls and audio blocks keep their pace.
class FineTimer {
public:
    FineTimer() { timeBeginPeriod(1); }
    ~FineTimer() { timeEndPeriod(1); }
    FineTimer(const FineTimer&) = delete;
    FineTimer& operator=(const FineTimer&) = delete;
};
#else
// On other systems the timer does nothing, so runSession declares it the same way everywhere.
struct FineTimer {};
#endif

// Gives, for example, "vsthost screenshot: NAME", with the plug-in file's name when the plug-in
// reports an empty one; the UTF-8 file name is copied byte for byte into the std::string.
std::string windowTitle(const Identity& identity, const SessionSettings& settings) {
    std::string name = identity.name;
    if (name.empty()) {
        const std::u8string fileName =
            std::filesystem::path(settings.pluginPath).filename().u8string();
        name.assign(fileName.begin(), fileName.end());
    }
    return "vsthost " + settings.command + ": " + name;
}

// Serves the window and idles the editor every `settings.idleInterval` until the session
// ends.
SessionEnding serve(Plugin& plugin, HostWindow& window, const SessionSettings& settings,
                    const InterruptCatcher& interrupt, EditWatcher* watcher,
                    Clock::time_point start) {
    const std::optional<double>& seconds = settings.seconds;
    // Without a length, or with one of kLongestSeconds or more, the end is time_point::max, so
    // only a closed window, Ctrl-C or the watcher ends the session; the cap keeps the sum within
    // the clock's range.
    const Clock::time_point end = seconds && *seconds < kLongestSeconds
                                      ? start + std::chrono::duration_cast<Clock::duration>(
                                                    std::chrono::duration<double>(*seconds))
                                      : Clock::time_point::max();
    Clock::time_point nextIdle = start;
    for (;;) {
        // Waits for window events until the earlier of the next idle and the end, so neither an
        // idle nor the end is waited past.
        if (window.serveUntil(std::min(nextIdle, end))) {
            return SessionEnding::WindowClosed;
        }
        if (interrupt.caught()) {
            return SessionEnding::Interrupted;
        }
        // Checked after the wait, so an end reached while waiting is noticed before another idle
        // is given.
        if (Clock::now() >= end) {
            return SessionEnding::TimeUp;
        }
        plugin.idleEditor();
        if (watcher != nullptr) {
            watcher->idled(window);
            if (watcher->stopping()) {
                return SessionEnding::Stopped;
            }
        }
        // A late idle moves the next one on rather than idling twice in a row.
        nextIdle = std::max(nextIdle + settings.idleInterval, Clock::now());
    }
}

// The session with the plug-in opened: everything between opening and closing it. The window
// is handed out so that it goes only after the plug-in is closed.
std::optional<SessionResult> editOpened(Plugin& plugin, const FormatTerms& terms,
                                        const SessionSettings& settings, demo::StereoSignal signal,
                                        const InterruptCatcher& interrupt, EditWatcher* watcher,
                                        std::unique_ptr<HostWindow>& window, std::ostream& err,
                                        std::string& error) {
    const std::string& path = settings.pluginPath;
    const Identity identity = plugin.identity();
    if (!identity.hasEditor) {
        error = path + ": the plug-in has no editor (" + std::string(terms.noEditor) + ")";
        return std::nullopt;
    }
    // The window is connected only after the editor check, so a plug-in without an editor fails
    // even where there is no display.
    window = HostWindow::connect(error);
    if (window == nullptr) {
        // The reason the command needs a display is appended to the connection's own message.
        error += "; " + settings.displayNeed;
        return std::nullopt;
    }
    // Processing is set up at the signal's own rate and the played block size before the plug-in
    // is switched on; the SwitchedOn guard lasts until editOpened returns, after the editor is
    // closed and the audio stopped.
    plugin.setProcessing(signal.sampleRate, kPlayedBlockSize);
    const SwitchedOn on(plugin);
    // The editor's size is asked only once the plug-in is switched on.
    const EditorSize size = plugin.editorSize();
    if (size.empty()) {
        error = path + ": the plug-in has no editor (" + std::string(terms.editorSize) +
                " gives no rectangle)";
        return std::nullopt;
    }
    if (!window->create(size.width, size.height, windowTitle(identity, settings), error)) {
        return std::nullopt;
    }
    if (const Answer opened = plugin.openEditor(window->handle()); !opened.taken) {
        error = path + ": the plug-in's editor did not open (" + std::string(terms.editorOpen) +
                " " + opened.said + ")";
        return std::nullopt;
    }
    window->show();
    // The clock starts only once the window is shown, so the session's length and result.seconds
    // both count from there.
    const Clock::time_point start = Clock::now();

    std::optional<AudioPlayer> player;
    // An empty reason means the audio can be played; otherwise the editor still runs, silent.
    const std::string silent = whyNotPlayable(identity, terms);
    if (silent.empty()) {
        player.emplace(plugin, identity, std::move(signal));
    } else {
        err << "vsthost: " << path << ": no audio is played: " << silent << '\n';
    }
    if (watcher != nullptr) {
        watcher->shown(*window);
    }
    SessionResult result;
    // A watcher already stopping after shown skips serve, so the editor gets no idle at all.
    result.ending = watcher != nullptr && watcher->stopping()
                        ? SessionEnding::Stopped
                        : serve(plugin, *window, settings, interrupt, watcher, start);
    if (watcher != nullptr) {
        watcher->ending(*window);
    }
    plugin.closeEditor();
    // The block count is read after stop, so it counts every block played.
    if (player) {
        player->stop();
        result.blocks = player->blocks();
    }
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return result;
}

} // namespace

namespace {

// The scale override set for the session, and the one before it back after it.
class SessionScale {
public:
    explicit SessionScale(const std::optional<std::string>& scale)
        : previous_(platform::environmentVariable(kScaleVariable)), set_(scale.has_value()) {
        if (set_) {
            platform::setEnvironmentVariable(kScaleVariable, scale);
        }
    }
    ~SessionScale() {
        if (set_) {
            platform::setEnvironmentVariable(kScaleVariable, previous_);
        }
    }
    SessionScale(const SessionScale&) = delete;
    SessionScale& operator=(const SessionScale&) = delete;

private:
    static constexpr const char* kScaleVariable = "QUELLOMAT_SCALE";
    std::optional<std::string> previous_;
    bool set_;
};

} // namespace

std::optional<SessionResult> runSession(const SessionSettings& settings, std::ostream& err,
                                        EditWatcher* watcher, std::string& error) {
    // Set before the module loads, so the plug-in sees the scale whenever it reads it while
    // loading, opening or showing its editor.
    const SessionScale scale(settings.scale);
    const std::unique_ptr<PluginModule> module = loadPlugin(settings.pluginPath, error);
    if (module == nullptr) {
        return std::nullopt;
    }
    demo::StereoSignal signal =
        settings.signal ? *settings.signal : demo::demoSignal(static_cast<int>(kDemoSampleRate));
    if (signal.sampleRate <= 0 || signal.left.empty() ||
        signal.left.size() != signal.right.size()) {
        error = "no signal to play (no frames or no sample rate)";
        return std::nullopt;
    }
    std::unique_ptr<Plugin> plugin = openPlugin(*module, error);
    if (plugin == nullptr) {
        // The path is put before the opener's message, as runInfo does.
        error = settings.pluginPath + ": " + error;
        return std::nullopt;
    }
    const InterruptCatcher interrupt;
    // Held through editOpened, so the finer timer resolution covers the whole served session.
    [[maybe_unused]] const FineTimer timer;
    std::unique_ptr<HostWindow> window;
    std::optional<SessionResult> result =
        editOpened(*plugin, module->terms(), settings, std::move(signal), interrupt, watcher,
                   window, err, error);
    if (result) {
        // Notifications are collected while the plug-in still exists, including when the session
        // ended early.
        result->notifications = plugin->notifications();
    }
    // The plug-in goes before the window its editor was in; the module, declared before the
    // plug-in, is released after both.
    plugin.reset();
    window.reset();
    return result;
}

} // namespace vsthost
