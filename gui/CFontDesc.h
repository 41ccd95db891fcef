// A font description: face name, size in pixels and style flags, with the platform face
// made from them on first use and dropped whenever one of them changes.
#pragma once

#include "gui/CBaseObject.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace platform {
class Font;
}

namespace VSTGUI {

// Style flags of a font description. A platform face takes exactly one of them: underline
// before italic before bold.
enum CFontStyle : std::int32_t {
    kFontRegular = 0,
    kFontBold = 1,
    kFontItalic = 2,
    kFontUnderline = 4,
};

class CFontDesc : public CBaseObject {
public:
    explicit CFontDesc(const char* name = nullptr, double size = 0, std::int32_t style = 0);
    ~CFontDesc() override;

    const std::string& getName() const { return name_; }
    // An equal name (byte for byte) keeps the platform face.
    void setName(const char* name);
    double getSize() const { return size_; }
    void setSize(double size);
    std::int32_t getStyle() const { return style_; }
    void setStyle(std::int32_t style);

    // The installed face for name, size and style; none when the family is not installed
    // (there is no substitute face).
    const platform::Font* platformFont();

    // Drops the platform face of every description, before the drawing platform shuts down.
    static void dropAllPlatformFonts();

    // The descriptions made when the library is loaded: Arial 12 (the default font of every
    // draw context), Arial 18, 14, 12, 11, 10, 9 and Symbol 13, all regular.
    static std::span<CFontDesc* const> predefinedFonts();
    static CFontDesc* defaultFont() { return predefinedFonts()[0]; }

private:
    void dropPlatformFont();

    std::string name_;
    double size_;
    std::int32_t style_;
    std::unique_ptr<platform::Font> font_;
    bool lookedUp_ = false;
    // Every description is on one list so that their platform faces can all be dropped.
    CFontDesc* previous_ = nullptr;
    CFontDesc* next_ = nullptr;
};

} // namespace VSTGUI
