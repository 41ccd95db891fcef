#include "tools/vsthost/Commands.h"

#include "tools/vsthost/InfoCommand.h"
#ifndef _WIN32
#include "tools/vsthost/RenderCommand.h"
#endif

#include <limits>

namespace vsthost {

std::span<const Command> commands() {
    static constexpr Command kCommands[] = {
        {"info", "PLUGIN", "print the plug-in's record, names, parameters, program and chunk size",
         1, 1, infoCommand},
#ifndef _WIN32 // libsndfile is there for the Linux build only
        {"render", "PLUGIN IN.wav OUT.wav [OPTIONS]",
         "play an audio file through a stereo plug-in and write the result", 3,
         std::numeric_limits<std::size_t>::max(), renderCommand, kRenderOptionsUsage},
#endif
    };
    return kCommands;
}

} // namespace vsthost
