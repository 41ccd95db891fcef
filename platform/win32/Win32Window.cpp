// Placeholder until the Win32 window lands: no window can be made.
#include "platform/Window.h"

namespace platform {

std::unique_ptr<Window> createChildWindow(void*, int, int, WindowEvents&) {
    return nullptr;
}

} // namespace platform
