/*
 * Runs the `screenshot` command: the editor is shown in a session as for `edit`, with a
 * PictureTaker watching it that may hold a mouse button from half the time on and reads the window
 * back as the session ends. runScreenshot checks the output and builds the settings before the
 * session, then explains a missing picture, encodes the pixels as PNG and writes the file.
 * PictureTaker passes every callback on to the watcher it was given, if any, so tests can still
 * watch.
 */
#include "tools/vsthost/edit/ScreenshotCommand.h"

#include "tools/vsthost/common/CommandArguments.h"
#include "tools/vsthost/common/HostWindow.h"
#include "tools/vsthost/common/PendingFile.h"
#include "tools/vsthost/edit/HeldButton.h"
#include "tools/vsthost/edit/PngEncoder.h"
#include "tools/vsthost/edit/ScreenshotFile.h"
#ifndef _WIN32
#include "tools/vsthost/edit/ScreenshotInput.h"
#endif

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>

namespace vsthost {
namespace {

using Clock = std::chrono::steady_clock;

// Hosts idle editors 15 to 30 times a second; the editor redraws at most 30 times.
constexpr auto kIdleInterval = std::chrono::microseconds(33333);
// Idles that must follow a press before the picture can show it: one that hands the editor
// the press, one whose pass acts on it, and one more should the redraw cap skip a pass.
constexpr int kIdlesToShowPress = 3;

// Watches the session for the command: holds the button from half the time on, and reads the
// window back as the session ends, before the editor closes.
class PictureTaker : public EditWatcher {
public:
    // It holds `options` by reference, so the options must outlive the taker, as they do in
    // runScreenshot.
    PictureTaker(const ScreenshotOptions& options, EditWatcher* next)
        : options_(options), next_(next) {}

    void shown(HostWindow& window) override {
        shownAt_ = Clock::now();
        if (options_.press) {
            int width = 0;
            int height = 0;
            window.clientSize(width, height);
            // Only the far edges are checked: a point whose x equals the width already lies
            // outside, e.g. 200,10 in a 200 x 100 editor. The error ends the session through
            // stopping().
            if (options_.press->x >= width || options_.press->y >= height) {
                error_ = "--press " + std::to_string(options_.press->x) + "," +
                         std::to_string(options_.press->y) + " lies outside the editor (" +
                         std::to_string(width) + " x " + std::to_string(height) + " pixels)";
            }
        }
        if (next_ != nullptr) {
            next_->shown(window);
        }
    }

    void idled(HostWindow& window) override {
        if (held_ != nullptr) {
            ++idlesHeld_;
        } else if (options_.press && !pressed_ && error_.empty() &&
                   Clock::now() - shownAt_ >= std::chrono::duration<double>(options_.seconds / 2)) {
            pressed_ = true;
            held_ = HeldButton::press(window.handle(), *options_.press, error_);
        }
        if (next_ != nullptr) {
            next_->idled(window);
        }
    }

    // Any error ends the session early, since no picture will be written.
    bool stopping() const override {
        return !error_.empty() || (next_ != nullptr && next_->stopping());
    }

    void ending(HostWindow& window) override {
        if (next_ != nullptr) {
            next_->ending(window);
        }
        // Fewer than kIdlesToShowPress idles since the press cannot have let the editor draw it.
        if (error_.empty() && options_.press && idlesHeld_ < kIdlesToShowPress) {
            error_ = "the session was too short to show the held button (give more --seconds)";
        }
        if (error_.empty()) {
            // The capture is taken while the button is still held, before held_ is reset, so the
            // picture shows the press.
            picture_ = window.capture();
        }
        held_.reset();
    }

    // Why no picture can be written, or empty.
    const std::string& error() const { return error_; }
    const Picture& picture() const { return picture_; }

private:
    const ScreenshotOptions& options_;
    EditWatcher* next_;
    Clock::time_point shownAt_;
    bool pressed_ = false;
    std::unique_ptr<HeldButton> held_;
    int idlesHeld_ = 0; // idles since the press
    std::string error_;
    Picture picture_;
};

// Why a session that ran gave no picture, or empty.
std::string whyNoPicture(const SessionResult& result, const PictureTaker& taker) {
    // A closed window or an interruption gives no picture; for Stopped and TimeUp the taker tells
    // what happened.
    switch (result.ending) {
    case SessionEnding::WindowClosed:
        return "the window was closed before the picture was taken";
    case SessionEnding::Interrupted:
        return "interrupted before the picture was taken";
    case SessionEnding::Stopped:
    case SessionEnding::TimeUp:
        break;
    }
    if (!taker.error().empty()) {
        return taker.error();
    }
    // An empty capture means the window could not be read back.
    if (taker.picture().pixels.empty()) {
        return "cannot read the editor's window back (does it fit on the screen?)";
    }
    return {};
}

std::string summary(const ScreenshotOptions& options, const Picture& picture,
                    const SessionResult& result) {
    char text[160];
    std::snprintf(
        text, sizeof text, "%d x %d pixels of the editor after %.2f seconds, %lld blocks processed",
        picture.width, picture.height, result.seconds, static_cast<long long>(result.blocks));
    // E.g. "wrote out.png: 400 x 300 pixels of the editor after 2.00 seconds, 345 blocks
    // processed", with the held button and its point added when --press was given.
    std::string line = "wrote " + options.outputPath + ": " + text;
    if (options.press) {
        line += ", the " + std::string(buttonName(options.press->button)) + " button held at " +
                std::to_string(options.press->x) + "," + std::to_string(options.press->y);
    }
    return line;
}

// The settings of the session: the audio file's signal instead of the demo's if one is given.
std::optional<SessionSettings> sessionSettings(const ScreenshotOptions& options,
                                               std::string& error) {
    SessionSettings settings;
    settings.pluginPath = options.pluginPath;
    settings.seconds = options.seconds;
    settings.scale = options.scale;
    settings.command = "screenshot";
#ifdef _WIN32
    // The Windows build refuses --input outright rather than quietly play the demo signal in its
    // place.
    settings.displayNeed = "screenshot reads the editor from a window and needs one";
    if (options.inputPath) {
        error = "--input is not available in the Windows build, which has no audio file reader; "
                "without it the demo signal plays";
        return std::nullopt;
    }
#else
    settings.displayNeed = "screenshot reads the editor from a window and needs one (where there "
                           "is no screen, run it inside xvfb-run)";
    if (options.inputPath) {
        // The audio file's signal is read with the session's seconds; a failed read leaves its
        // reason in `error`.
        settings.signal = readInputSignal(*options.inputPath, options.seconds, error);
        if (!settings.signal) {
            return std::nullopt;
        }
    }
#endif
    settings.idleInterval = kIdleInterval;
    return settings;
}

} // namespace

int runScreenshot(const ScreenshotOptions& options, std::ostream& out, std::ostream& err,
                  EditWatcher* watcher) {
    // The output is checked before any plug-in is loaded, so a bad output fails without a session.
    std::string error = checkPictureOutput(options);
    if (!error.empty()) {
        err << "vsthost: " << error << '\n';
        return 1;
    }
    const std::optional<SessionSettings> settings = sessionSettings(options, error);
    if (!settings) {
        err << "vsthost: " << error << '\n';
        return 1;
    }
    PictureTaker taker(options, watcher);
    // The taker stands between the session and the caller's watcher.
    const std::optional<SessionResult> result = runSession(*settings, err, &taker, error);
    if (!result) {
        err << "vsthost: " << error << '\n';
        return 1;
    }
    error = whyNoPicture(*result, taker);
    if (!error.empty()) {
        err << "vsthost: " << error << '\n';
        return 1;
    }
    const Picture& picture = taker.picture();
    // The pixels are encoded only after whyNoPicture has found nothing missing.
    const std::vector<char> png = encodePng(picture.width, picture.height, picture.pixels);
    if (!writeFileBeside(options.outputPath, png, options.force, error)) {
        err << "vsthost: " << error << '\n';
        return 1;
    }
    out << summary(options, picture, *result) << '\n';
    return 0;
}

int screenshotCommand(std::span<const std::string> arguments, std::ostream& out,
                      std::ostream& err) {
    std::string error;
    const std::optional<ScreenshotOptions> options = parseScreenshotOptions(arguments, error);
    if (!options) {
        err << "vsthost: " << error << "\nusage: vsthost screenshot " << kScreenshotArguments
            << '\n';
        // Bad arguments give the usage line and kUsageStatus, not 1.
        return kUsageStatus;
    }
    return runScreenshot(*options, out, err);
}

} // namespace vsthost
