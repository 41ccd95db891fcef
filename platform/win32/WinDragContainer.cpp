/*
 * Reads what a drag offers from its data object. The constructor decides once between text, which
 * counts as one item, and a file drop list, whose files it counts. next then reads the items in
 * order. Each read asks the data object for the medium again through LockedMedium, which locks the
 * global block and releases the medium when it leaves scope. Wide text becomes UTF-8 through a
 * measuring pass and a converting pass of WideCharToMultiByte.
 */
#include "platform/win32/WinDragContainer.h"

#include <shellapi.h>

#include <cwchar>

namespace platform {

namespace {

// Asks for the content aspect of every page (lindex -1), and only in global memory.
FORMATETC formatOf(CLIPFORMAT format) {
    return FORMATETC{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

std::string utf8(const wchar_t* text, std::size_t length) {
    if (length == 0) {
        return {};
    }
    const int wide = static_cast<int>(length);
    // With no output buffer the call only measures. Because the length is given, no terminator is
    // converted, so the string holds no trailing NUL.
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, wide, nullptr, 0, nullptr, nullptr);
    // A failed conversion gives an empty string, just as empty input does.
    if (bytes <= 0) {
        return {};
    }
    std::string result(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, wide, result.data(), bytes, nullptr, nullptr);
    return result;
}

// A global memory block of the data object's, locked while it lives; the medium is released
// with it.
class LockedMedium {
public:
    // On failure the medium is zeroed and owned_ stays false, so the destructor releases nothing.
    LockedMedium(IDataObject* data, CLIPFORMAT format) {
        FORMATETC wanted = formatOf(format);
        if (data == nullptr || FAILED(data->GetData(&wanted, &medium_))) {
            medium_ = {};
            return;
        }
        owned_ = true;
        // Only a global memory medium is locked. Another type is still released, but memory()
        // stays null for it.
        if (medium_.tymed == TYMED_HGLOBAL && medium_.hGlobal != nullptr) {
            memory_ = GlobalLock(medium_.hGlobal);
        }
    }
    // The block is unlocked before the medium is released, since the release can free the block.
    ~LockedMedium() {
        if (memory_ != nullptr) {
            GlobalUnlock(medium_.hGlobal);
        }
        if (owned_) {
            ReleaseStgMedium(&medium_);
        }
    }
    LockedMedium(const LockedMedium&) = delete;
    LockedMedium& operator=(const LockedMedium&) = delete;

    const void* memory() const { return memory_; }
    // Null unless the lock succeeded, so testing handle() or memory() means the same.
    HGLOBAL handle() const { return memory_ != nullptr ? medium_.hGlobal : nullptr; }
    SIZE_T size() const { return memory_ != nullptr ? GlobalSize(medium_.hGlobal) : 0; }

private:
    STGMEDIUM medium_{};
    bool owned_ = false;
    void* memory_ = nullptr;
};

} // namespace

WinDragContainer::WinDragContainer(IDataObject* data) : data_(data) {
    if (data_ == nullptr) {
        return;
    }
    // Text wins: a data object that offers both text and files is read as text only.
    text_ = offersText();
    if (text_) {
        count_ = 1;
        return;
    }
    LockedMedium files(data_, CF_HDROP);
    if (files.handle() != nullptr) {
        // The index 0xFFFFFFFF asks DragQueryFileW for the number of files. Without a drop list
        // the count stays 0.
        count_ = static_cast<std::int32_t>(
            DragQueryFileW(static_cast<HDROP>(files.handle()), 0xFFFFFFFF, nullptr, 0));
    }
}

std::int32_t WinDragContainer::type() const {
    if (data_ == nullptr) {
        // -2 without a data object, 1 for text, 0 for files.
        return -2;
    }
    return text_ ? 1 : 0;
}

bool WinDragContainer::next(std::string& item, std::int32_t& type) {
    item.clear();
    type = -1;
    // Both outputs were reset first, so a false return leaves an empty item and type -1.
    if (data_ == nullptr || next_ >= count_) {
        return false;
    }
    // The index moves on even when the read fails, so a failed item is skipped for good.
    const std::int32_t index = next_++;
    item_.clear();
    const bool read = text_ ? readText(item_) : readFile(static_cast<UINT>(index), item_);
    if (!read) {
        return false;
    }
    item = item_;
    type = text_ ? 2 : 0;
    return true;
}

bool WinDragContainer::offersText() const {
    FORMATETC wanted = formatOf(CF_UNICODETEXT);
    // Only S_OK counts; S_FALSE means the text is not offered.
    return data_->QueryGetData(&wanted) == S_OK;
}

bool WinDragContainer::readText(std::string& text) const {
    LockedMedium medium(data_, CF_UNICODETEXT);
    if (medium.memory() == nullptr) {
        return false;
    }
    // The text ends at its terminator, or at the end of the block when another program left
    // that out.
    const auto* wide = static_cast<const wchar_t*>(medium.memory());
    // The block size limits the scan to whole wide characters: a 10-byte block is searched over 5.
    text = utf8(wide, wcsnlen(wide, medium.size() / sizeof(wchar_t)));
    return true;
}

bool WinDragContainer::readFile(UINT index, std::string& path) const {
    LockedMedium medium(data_, CF_HDROP);
    if (medium.handle() == nullptr) {
        return false;
    }
    wchar_t buffer[kPathCapacity] = {};
    // The result is the number of characters copied, without the terminator. 0 is taken as
    // failure.
    const UINT length =
        DragQueryFileW(static_cast<HDROP>(medium.handle()), index, buffer, kPathCapacity);
    if (length == 0) {
        return false;
    }
    path = utf8(buffer, wcsnlen(buffer, kPathCapacity));
    return true;
}

} // namespace platform
