// `vsthost edit PLUGIN [--seconds N]`: a plug-in's editor in a window of the tool's own,
// with the demo signal playing through the plug-in, so that an editor can be looked at
// without a host.
#pragma once

#include "tools/vsthost/edit/EditOptions.h"
#include "tools/vsthost/edit/Session.h"

#include <iosfwd>
#include <span>
#include <string>

namespace vsthost {

// Loads the plug-in, opens its editor in a window of the editor's size and serves both until
// the window is closed, `options.seconds` have passed or Ctrl-C; then closes everything and
// prints one line of what happened to `out`. Returns 0, or 1 with a message on `err` when the
// plug-in cannot be loaded (as for info), has no editor, or there is no display. The watcher is
// a way in for tests, not a user's option.
int runEdit(const EditOptions& options, std::ostream& out, std::ostream& err,
            EditWatcher* watcher = nullptr);

// The command table's entry: the plug-in's path and options; 2 for bad options.
int editCommand(std::span<const std::string> arguments, std::ostream& out, std::ostream& err);

} // namespace vsthost
