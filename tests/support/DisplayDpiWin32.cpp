/*
 * Sets the current user's LogPixels DWORD under the desktop settings key for an object's lifetime.
 * The constructor keeps any earlier value as decimal text in previous_, and the destructor writes
 * it back, or deletes the value if there was none.
 */
#include "tests/support/DisplayDpi.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace testhost {

namespace {

constexpr const wchar_t* kDesktop = L"Control Panel\\Desktop";
constexpr const wchar_t* kLogPixels = L"LogPixels";

// An empty value deletes LogPixels, so the destructor can remove a setting that did not exist
// before.
void store(const std::optional<std::string>& value) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kDesktop, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS) {
        ADD_FAILURE() << "cannot open the desktop's settings";
        return;
    }
    if (value.has_value()) {
        // The text is the decimal form written by the constructor, so stoul reads it back
        // unchanged.
        const DWORD dpi = static_cast<DWORD>(std::stoul(*value));
        RegSetValueExW(key, kLogPixels, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi),
                       sizeof dpi);
    } else {
        RegDeleteValueW(key, kLogPixels);
    }
    RegCloseKey(key);
}

} // namespace

DisplayDpi::DisplayDpi(int dpi) {
    DWORD before = 0;
    DWORD size = sizeof before;
    // A missing value, or one of another type, leaves previous_ empty.
    if (RegGetValueW(HKEY_CURRENT_USER, kDesktop, kLogPixels, RRF_RT_REG_DWORD, nullptr, &before,
                     &size) == ERROR_SUCCESS) {
        previous_ = std::to_string(before);
    }
    store(std::to_string(dpi));
}

DisplayDpi::~DisplayDpi() {
    store(previous_);
}

} // namespace testhost
