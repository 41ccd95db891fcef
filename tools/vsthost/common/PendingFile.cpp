/*
 * Writes a whole buffer beside its target and commits it; if any step fails, the uncommitted
 * temporary is left for the destructor to delete.
 */
#include "tools/vsthost/common/PendingFile.h"

namespace vsthost {

bool writeFileBeside(const std::string& target, const std::vector<char>& bytes, bool replace,
                     std::string& error) {
    const std::unique_ptr<PendingFile> file = PendingFile::create(target, error);
    return file != nullptr && file->write(bytes, error) && file->commit(replace, error);
}

} // namespace vsthost
