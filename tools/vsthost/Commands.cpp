#include "tools/vsthost/Commands.h"

#include "tools/vsthost/InfoCommand.h"

namespace vsthost {

std::span<const Command> commands() {
    static constexpr Command kCommands[] = {
        {"info", "PLUGIN", "print the plug-in's record, names, parameters, program and chunk size",
         1, 1, infoCommand},
    };
    return kCommands;
}

} // namespace vsthost
