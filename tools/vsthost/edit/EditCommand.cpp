/*
 * Runs the `edit` command: editCommand parses the arguments and hands them to runEdit, which
 * copies them into SessionSettings, runs the session and prints one summary line of its result to
 * `out`. Every failure is one line on `err` that begins with "vsthost: ", with status 1 for a
 * failed session and kUsageStatus plus the usage line for bad arguments.
 */
#include "tools/vsthost/edit/EditCommand.h"

#include "tools/vsthost/common/CommandArguments.h"

#include <cstdio>
#include <optional>
#include <ostream>

namespace vsthost {
namespace {

// Gives the words each ending takes in the summary; a value outside the four enumerators gives an
// empty string.
const char* endingText(SessionEnding ending) {
    switch (ending) {
    case SessionEnding::TimeUp:
        return "time up";
    case SessionEnding::WindowClosed:
        return "window closed";
    case SessionEnding::Interrupted:
        return "interrupted";
    case SessionEnding::Stopped:
        return "stopped";
    }
    return "";
}

std::string summary(const SessionResult& result) {
    const HostNotifications& counts = result.notifications;
    // snprintf writes at most 320 bytes, so a longer line is cut short but never overruns the
    // buffer.
    char text[320];
    std::snprintf(text, sizeof text,
                  "edit ended (%s) after %.2f seconds: %lld blocks processed, %lld host "
                  "notifications (automate %lld, begin edit %lld, end edit %lld, idle %lld, "
                  "update display %lld)",
                  endingText(result.ending), result.seconds, static_cast<long long>(result.blocks),
                  static_cast<long long>(counts.total()), static_cast<long long>(counts.automate),
                  static_cast<long long>(counts.beginEdit), static_cast<long long>(counts.endEdit),
                  static_cast<long long>(counts.idle),
                  static_cast<long long>(counts.updateDisplay));
    return text;
}

} // namespace

int runEdit(const EditOptions& options, std::ostream& out, std::ostream& err,
            EditWatcher* watcher) {
    SessionSettings settings;
    settings.pluginPath = options.pluginPath;
    settings.seconds = options.seconds;
    settings.scale = options.scale;
    std::string error;
    // Settings not copied from the options keep their defaults; when no result comes back, `error`
    // holds the reason.
    const std::optional<SessionResult> result = runSession(settings, err, watcher, error);
    if (!result) {
        err << "vsthost: " << error << '\n';
        return 1;
    }
    out << summary(*result) << '\n';
    return 0;
}

int editCommand(std::span<const std::string> arguments, std::ostream& out, std::ostream& err) {
    std::string error;
    const std::optional<EditOptions> options = parseEditOptions(arguments, error);
    if (!options) {
        err << "vsthost: " << error << "\nusage: vsthost edit " << kEditArguments << '\n';
        return kUsageStatus;
    }
    return runEdit(*options, out, err);
}

} // namespace vsthost
