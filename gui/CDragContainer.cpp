/*
 * Passes count, kind and item queries to the platform drag data, keeping the current item's text
 * in item_ so the returned pointer stays valid.
 */
#include "gui/CDragContainer.h"

#include "platform/Window.h"

namespace VSTGUI {

std::int32_t CDragContainer::getCount() const {
    return data_.count();
}

std::int32_t CDragContainer::getType() const {
    return data_.type();
}

const char* CDragContainer::next(std::int32_t& size, std::int32_t& type) {
    if (!data_.next(item_, type)) {
        size = 0;
        type = kEmpty;
        return nullptr;
    }
    size = static_cast<std::int32_t>(item_.size());
    return item_.c_str();
}

} // namespace VSTGUI
