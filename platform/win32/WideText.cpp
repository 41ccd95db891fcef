/*
 * Converts between UTF-8 strings and Windows UTF-16 and finds the module holding this code.
 */
#include "platform/win32/WideText.h"

namespace platform {

std::wstring utf16(std::string_view text) {
    const int size = static_cast<int>(text.size());
    // The first call only measures; invalid UTF-8 or empty input gives 0 and so an empty result.
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (n <= 0) {
        return {};
    }
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), n);
    return wide;
}

std::wstring widePath(std::string_view path) {
    std::wstring wide = utf16(path);
    if (wide.empty()) {
        for (const char c : path) {
            // Byte per unit, so a stray byte 0xE9 becomes U+00E9.
            wide += wchar_t(static_cast<unsigned char>(c));
        }
    }
    return wide;
}

std::string utf8(const wchar_t* text) {
    // With length -1 the count includes the terminator, so 1 means an empty text.
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1) {
        return {};
    }
    std::string result(static_cast<std::size_t>(length - 1), '\0');
    // The string holds length - 1 characters; the terminator goes into the slot std::string keeps
    // past its end.
    WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), length, nullptr, nullptr);
    return result;
}

HMODULE thisModule() {
    HMODULE module = nullptr;
    // Finds the module containing this function's address; the unchanged-refcount flag means no
    // FreeLibrary is owed.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&thisModule), &module);
    return module;
}

} // namespace platform
