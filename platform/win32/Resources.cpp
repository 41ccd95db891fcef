/*
 * Finds raw resources in this module and decodes images from them. decodeImageResource first
 * decodes a DATA resource through a ResourceStream over the mapped bytes, then falls back to
 * GDI+'s own loading of a bitmap resource with that identifier.
 */
#include "platform/Resources.h"

#include "platform/DrawBackend.h"
#include "platform/win32/GdiplusImage.h"
#include "platform/win32/ResourceStream.h"
#include "platform/win32/WideText.h"

#include <string>

namespace platform {

using namespace gdiplus;

namespace {

std::wstring wide(const char* text) {
    std::wstring w;
    for (const char* p = text; *p; ++p) {
        // Each byte becomes one UTF-16 unit, so "DATA" becomes L"DATA".
        w += wchar_t(static_cast<unsigned char>(*p));
    }
    return w;
}

} // namespace

std::span<const std::uint8_t> findResource(const char* type, int identifier) {
    // MAKEINTRESOURCEW carries only 16 bits, so identifiers outside 0 to 0xffff are refused.
    if (type == nullptr || identifier < 0 || identifier > 0xffff) {
        return {};
    }
    const HMODULE module = thisModule();
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(identifier), wide(type).c_str());
    if (found == nullptr) {
        return {};
    }
    HGLOBAL loaded = LoadResource(module, found);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (bytes == nullptr) {
        return {};
    }
    // The span stays valid while the module is loaded; there is nothing to free.
    return {static_cast<const std::uint8_t*>(bytes), SizeofResource(module, found)};
}

std::unique_ptr<Image> decodeImageResource(int identifier) {
    if (identifier < 0 || identifier > 0xffff) {
        return nullptr;
    }
    GpBitmap* bitmap = nullptr;
    auto* stream = new ResourceStream();
    const auto bytes = findResource("DATA", identifier);
    if (!bytes.empty()) {
        stream->setData(bytes.data(), ULONG(bytes.size()));
        GdipCreateBitmapFromStreamICM(stream, &bitmap);
    }
    // The decoder keeps its own reference for as long as it needs the bytes.
    stream->Release();
    // Reached when there is no DATA resource or its decode failed, trying the same identifier as a
    // bitmap resource.
    if (bitmap == nullptr) {
        GdipCreateBitmapFromResource(thisModule(), MAKEINTRESOURCEW(identifier), &bitmap);
    }
    return adoptBitmap(bitmap);
}

} // namespace platform
