// What a drag over the editor carries, as the views see it: texts or files, handed out one
// after the other.
#pragma once

#include "gui/CBaseObject.h"

#include <cstdint>
#include <string>

namespace platform {
class DragData;
}

namespace VSTGUI {

class CDragContainer : public CBaseObject {
public:
    // Kinds of item.
    enum Type : std::int32_t { kFile = 0, kUnicodeText = 1, kText = 2, kEmpty = -1, kError = -2 };

    explicit CDragContainer(platform::DragData& data) : data_(data) {}

    std::int32_t getCount() const;
    // The kind of the whole drag: kError without data, kUnicodeText for a text, else kFile.
    std::int32_t getType() const;
    // The next item as UTF-8 (valid until the next call) with its kind; none, and kEmpty, when
    // nothing is left.
    const char* next(std::int32_t& size, std::int32_t& type);

private:
    platform::DragData& data_;
    std::string item_;
};

} // namespace VSTGUI
