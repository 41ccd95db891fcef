// Where the running program's file is: the folder that vsthost finds its own program in, and
// the tests their build folder.
#pragma once

#include <filesystem>

namespace vsthost {

std::filesystem::path runningProgram();

} // namespace vsthost
