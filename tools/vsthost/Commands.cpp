/*
 * Defines the table of vsthost commands: one constant array of entries, each giving the name, its
 * usage text, inclusive bounds on the argument count and the function that runs it. The render
 * entry is compiled only outside Windows, so the table has four entries there and five elsewhere.
 */
#include "tools/vsthost/Commands.h"

#include "tools/vsthost/EditCommand.h"
#include "tools/vsthost/InfoCommand.h"
#include "tools/vsthost/ScreenshotCommand.h"
#include "tools/vsthost/ValidateCommand.h"
#ifndef _WIN32
#include "tools/vsthost/RenderCommand.h"
#endif

#include <limits>

namespace vsthost {

// Returns a span over a static constexpr array, so the span never outlives its storage; the limits
// header supplies the "no upper bound" maximum.
std::span<const Command> commands() {
    static constexpr Command kCommands[] = {
        {"info", "PLUGIN", "print the plug-in's record, names, parameters, program and chunk size",
         1, 1, infoCommand},
        {"edit", kEditArguments,
         "open a plug-in's editor in a window of its own, with a test signal playing through it", 1,
         3, editCommand, kEditOptionsUsage},
        {"screenshot", kScreenshotArguments,
         "write a PNG of a plug-in's editor after seconds of audio, a mouse button held if asked",
         2, std::numeric_limits<std::size_t>::max(), screenshotCommand, kScreenshotOptionsUsage},
        {"validate", "PLUGIN [OPTIONS]",
         "check a plug-in as plug-in validators do, each check in a process of its own", 1,
         std::numeric_limits<std::size_t>::max(), validateCommand, kValidateOptionsUsage},
#ifndef _WIN32 // libsndfile is there for the Linux build only
        {"render", "PLUGIN IN.wav OUT.wav [OPTIONS]",
         "play an audio file through a stereo plug-in and write the result", 3,
         std::numeric_limits<std::size_t>::max(), renderCommand, kRenderOptionsUsage},
#endif
    };
    return kCommands;
}

} // namespace vsthost
