// What a render checks before it touches the plug-in's audio: the input, the paths of its
// outputs, the state file to load, and whether the plug-in can do what was asked.
#pragma once

#include "tools/vsthost/common/Plugin.h"
#include "tools/vsthost/common/SoundFile.h"
#include "tools/vsthost/render/Options.h"

#include <optional>
#include <string>
#include <vector>

namespace vsthost {

// The input, opened; nothing with `error` set when it is missing, unreadable, no audio or has
// more than two channels.
std::optional<InputAudio> openInput(const std::string& path, std::string& error);

// Why the outputs cannot be written as asked, or empty: an output that is the input, the
// plug-in or another output (however the paths are spelt), a folder, or an existing file
// without --force.
std::string checkOutputPaths(const RenderOptions& options);

// The bytes of a state file to load: nothing with `error` set when it is missing, unreadable,
// empty or too large for a chunk.
std::optional<std::vector<char>> readStateFile(const std::string& path, std::string& error);

// Why this plug-in cannot render as asked, or empty: not 2 inputs and 2 outputs, no processing
// of the precision asked, a parameter index it does not have, no way to take --param, no
// state for a state option. `terms` name its format's calls.
std::string checkPlugin(const Identity& identity, const FormatTerms& terms,
                        const RenderOptions& options);

} // namespace vsthost
