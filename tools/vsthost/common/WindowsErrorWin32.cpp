/*
 * Words a Windows error code as "error N: text" using FormatMessageW's system text, trimmed, with
 * its file-name places filled in.
 */
#include "tools/vsthost/common/WindowsError.h"

#include "platform/win32/WideText.h"

#include <windows.h>

namespace vsthost {

std::string windowsErrorText(unsigned long code) {
    wchar_t* buffer = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address in `buffer`, hence
    // the pointer-to-pointer cast and the LocalFree below; IGNORE_INSERTS leaves %1 in the text.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length > 0 && buffer != nullptr ? std::wstring(buffer, length) : L"";
    if (buffer != nullptr) {
        LocalFree(buffer);
    }
    // System texts end in a full stop and a line break; trimming them lets the text sit inside the
    // caller's parentheses.
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' ||
                             text.back() == L'.')) {
        text.pop_back();
    }
    // Some texts have a place for a file name, which the caller's message already names.
    for (auto place = text.find(L"%1"); place != std::wstring::npos; place = text.find(L"%1")) {
        text.replace(place, 2, L"the file");
    }
    const std::string number = "error " + std::to_string(code);
    // A code with no system text gives just "error N".
    return text.empty() ? number : number + ": " + platform::utf8(text.c_str());
}

std::string lastWindowsError(const std::string& what) {
    return what + " (" + windowsErrorText(GetLastError()) + ")";
}

} // namespace vsthost
