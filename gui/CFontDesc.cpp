/*
 * Describes fonts and makes their platform faces lazily: each description builds its face on the
 * first platformFont() call and keeps it until the name, size or style changes. Every live
 * description is linked into one doubly linked list from firstDescription. Constructors push onto
 * the head of that list and destructors unlink, so dropAllPlatformFonts() can reach every face.
 * The style flags are reduced to the single face style the platform accepts.
 */
#include "gui/CFontDesc.h"

#include "platform/DrawBackend.h"

#include <array>

namespace VSTGUI {

namespace {

constinit CFontDesc* firstDescription = nullptr;

platform::FontStyle oneStyle(std::int32_t style) {
    // Only one flag is kept: bold and italic together (3) give italic.
    if (style & kFontUnderline) {
        return platform::FontStyle::underline;
    }
    if (style & kFontItalic) {
        return platform::FontStyle::italic;
    }
    if (style & kFontBold) {
        return platform::FontStyle::bold;
    }
    return platform::FontStyle::regular;
}

} // namespace

CFontDesc::CFontDesc(const char* name, double size, std::int32_t style)
    : name_(name ? name : ""), size_(size), style_(style), next_(firstDescription) {
    if (next_) {
        next_->previous_ = this;
    }
    firstDescription = this;
}

CFontDesc::~CFontDesc() {
    if (previous_) {
        previous_->next_ = next_;
    } else {
        // Without a predecessor this was the head, so the head moves on.
        firstDescription = next_;
    }
    if (next_) {
        next_->previous_ = previous_;
    }
}

void CFontDesc::setName(const char* name) {
    const char* text = name ? name : "";
    if (name_ == text) {
        return;
    }
    name_ = text;
    dropPlatformFont();
}

void CFontDesc::setSize(double size) {
    size_ = size;
    dropPlatformFont();
}

void CFontDesc::setStyle(std::int32_t style) {
    style_ = style;
    dropPlatformFont();
}

const platform::Font* CFontDesc::platformFont() {
    // lookedUp_ also records a failed lookup, so a missing family is not searched for again until
    // an attribute changes.
    if (!lookedUp_) {
        lookedUp_ = true;
        font_ = platform::createFont(name_, float(size_), oneStyle(style_));
    }
    return font_.get();
}

void CFontDesc::dropPlatformFont() {
    font_.reset();
    lookedUp_ = false;
}

void CFontDesc::dropAllPlatformFonts() {
    for (CFontDesc* d = firstDescription; d != nullptr; d = d->next_) {
        d->dropPlatformFont();
    }
}

std::span<CFontDesc* const> CFontDesc::predefinedFonts() {
    // Made on the first call and kept for the rest of the program; each one is on the description
    // list too.
    static CFontDesc fonts[] = {
        CFontDesc("Arial", 12), CFontDesc("Arial", 18),  CFontDesc("Arial", 14),
        CFontDesc("Arial", 12), CFontDesc("Arial", 11),  CFontDesc("Arial", 10),
        CFontDesc("Arial", 9),  CFontDesc("Symbol", 13),
    };
    static const std::array<CFontDesc*, 8> pointers = {&fonts[0], &fonts[1], &fonts[2], &fonts[3],
                                                       &fonts[4], &fonts[5], &fonts[6], &fonts[7]};
    return pointers;
}

} // namespace VSTGUI
