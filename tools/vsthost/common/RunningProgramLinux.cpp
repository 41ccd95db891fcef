#include "tools/vsthost/common/RunningProgram.h"

namespace vsthost {

// Reads the /proc/self/exe link, which names the running program's file.
std::filesystem::path runningProgram() {
    return std::filesystem::read_symlink("/proc/self/exe");
}

} // namespace vsthost
