// `vsthost render PLUGIN IN.wav OUT.wav [options]`: an audio file through a plug-in, as a host
// would play it (Linux build).
#pragma once

#include "tools/vsthost/render/Options.h"

#include <iosfwd>
#include <span>
#include <string>

namespace vsthost {

// Audio of at least this many seconds gets a progress bar, when one may be shown.
constexpr double kProgressMinimumSeconds = 10.0;

// Renders as `options` say: loads the plug-in, opens it, sets the input's sample rate and the
// block size, loads the state and the parameters, switches it on, processes the whole file
// block by block, switches it off, saves the state and closes it. The output and the state
// file are written beside their targets and renamed at the end, so a failed render leaves no
// file behind and replaces nothing. Returns 0, or 1 with a message on `err`. A progress bar
// goes to `err` when `progress` is set and the audio is long.
int render(const RenderOptions& options, std::ostream& out, std::ostream& err, bool progress);

// The arguments after "render", parsed and rendered; 2 with a message for bad options.
int runRender(std::span<const std::string> arguments, std::ostream& out, std::ostream& err,
              bool progress = false);

// The command table's entry: a progress bar only when `err` is the process's standard error
// and that is a terminal. SIGINT, SIGTERM and SIGHUP stop the render at the next block with
// nothing written; the status is then 128 plus the signal's number.
int renderCommand(std::span<const std::string> arguments, std::ostream& out, std::ostream& err);

} // namespace vsthost
