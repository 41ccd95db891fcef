// Windows: an editor's window lives on the messages the host window serves; there are no
// descriptors to watch.
#include "tools/vsthost/common/HostRunLoop.h"

namespace vsthost {

bool HostRunLoop::servesDescriptors() {
    return false;
}

void HostRunLoop::serveDescriptors() {}

} // namespace vsthost
