// What is dragged over the editor's window, read from the data object that the platform's
// drag and drop hands the drop target: one Unicode text, or else the files of a file drop list.
// Items are handed out one at a time as UTF-8.
#pragma once

#include "platform/Window.h"

#include <windows.h>

#include <objidl.h>

#include <string>

namespace platform {

class WinDragContainer final : public DragData {
public:
    // Reads how many items the data object offers. The data object is not retained: it lives
    // as long as the drag, and so does the container.
    explicit WinDragContainer(IDataObject* data);
    WinDragContainer(const WinDragContainer&) = delete;
    WinDragContainer& operator=(const WinDragContainer&) = delete;

    std::int32_t count() const override { return count_; }
    std::int32_t type() const override;
    // A text once (type 2), else each file's path in turn (type 0); a platform failure while
    // reading an item hands out nothing for it.
    bool next(std::string& item, std::int32_t& type) override;

    // The file drop list's paths are read into a buffer of this many wide characters.
    static constexpr UINT kPathCapacity = 2048;

private:
    bool offersText() const;
    bool readText(std::string& text) const;
    bool readFile(UINT index, std::string& path) const;

    IDataObject* data_;
    std::int32_t count_ = 0;
    std::int32_t next_ = 0;
    bool text_ = false;
    std::string item_;
};

} // namespace platform
