#include "runtime/CRor2IzuGraphics.h"

#include "platform/Platform.h"
#include "runtime/DiagnosticLog.h"
#include "runtime/ScriptValue.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using script::roundIndex;
using script::stored;

namespace {

// A colour channel of 0 to 1 as a byte: index rounding of 255 times it, clamped (a NaN gives 0).
std::uint8_t channelByte(double channel) noexcept {
    return static_cast<std::uint8_t>(std::clamp(roundIndex(channel * 255), 0LL, 255LL));
}

// Whole pixels below a value, for values small enough to have a fraction.
double floorSmall(double value) noexcept {
    return std::fabs(value) < 4503599627370496.0 ? std::floor(value) : value; // 2^52
}

// The largest face size, in pixels.
constexpr double kLargestFace = 32767;

// The widest text drawNumber makes, and the largest precision worth asking for.
constexpr int kNumberText = 256;
constexpr long long kLargestPrecision = kNumberText - 1;

} // namespace

script::Canvas* CRor2IzuGraphics::drawContext() const noexcept {
    return plugin != nullptr ? plugin->DrawContext() : nullptr;
}

void CRor2IzuGraphics::snapshotViewSize() noexcept {
    std::int32_t width = 0;
    std::int32_t height = 0;
    if (GetEditorSize(&width, &height) != 0) {
        viewWidth = stored(width);
        viewHeight = stored(height);
    }
}

script::Rgba CRor2IzuGraphics::currentColor() const noexcept {
    return script::Rgba{channelByte(colorRed), channelByte(colorGreen), channelByte(colorBlue),
                        channelByte(colorAlpha)};
}

void CRor2IzuGraphics::fillRect(double x, double y, double w, double h) {
    penX = stored(x + w);
    penY = stored(y + h);
    if (script::Canvas* context = drawContext()) {
        context->setFillColor(currentColor());
        context->setAntialias(false);
        context->fillRectangle({floorSmall(x), floorSmall(y), floorSmall(penX), floorSmall(penY)});
    }
}

void CRor2IzuGraphics::drawLine(double x1, double y1, double x2, double y2, double antialias) {
    script::Canvas* context = drawContext();
    if (context != nullptr) {
        context->setLineColor(currentColor());
        context->setAntialias(antialias >= 0.5);
        context->moveTo(x1, y1);
    }
    // The pen takes the end as it is, without the store rule.
    penY = y2;
    penX = x2;
    if (context != nullptr) {
        context->lineTo(x2, y2);
    }
}

void CRor2IzuGraphics::drawStr(double index) {
    drawLines(lookUpString(static_cast<std::int32_t>(roundIndex(index))));
}

void CRor2IzuGraphics::drawNumber(double value, double decimals) {
    const long long precision = std::min(roundIndex(decimals), kLargestPrecision);
    char text[kNumberText];
    std::snprintf(text, sizeof text, "%.*f", precision < 0 ? -1 : static_cast<int>(precision),
                  value);
    drawLines(text);
}

void CRor2IzuGraphics::drawLines(std::string_view text) {
    script::Canvas* context = drawContext();
    if (context != nullptr) {
        context->setTextColor(currentColor());
        context->setAntialias(true);
    }
    std::string& piece = pieceBuffer_;
    double width = 0.0;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        piece.assign(text.substr(start, end == std::string_view::npos ? text.npos : end - start));
        width = 0.0;
        if (context != nullptr) {
            width = context->measureText(piece.c_str());
            context->drawText(piece.c_str(), {penX, penY, penX + width, penY + textHeight + 2},
                              script::TextAlign::left);
        }
        if (end == std::string_view::npos) {
            break;
        }
        penY = stored(penY + textHeight);
        start = end + 1;
    }
    penX = stored(penX + width);
}

void CRor2IzuGraphics::setFont(double slot, double faceIndex, double size, double styleFlags) {
    fontIndex = stored(slot);
    double faceSize = 16.0;
    if (size > 0) {
        faceSize = std::max(size * 0.85, 1.0);
        textHeight = stored(size * 0.85 / 0.85);
    } else if (size < 0) {
        faceSize = std::max(-size, 1.0);
        textHeight = stored(-size / 0.85);
    } else {
        textHeight = 16 / 0.85;
    }
    FontSlot& entry = fontSlots[static_cast<std::int32_t>(roundIndex(slot))];
    entry.faceName = lookUpString(static_cast<std::int32_t>(roundIndex(faceIndex)));
    entry.size = faceSize;
    // The whole pixels of the face, within what a face can be.
    const auto pixels = static_cast<std::int32_t>(std::min(faceSize, kLargestFace) + 0.0001);
    // Each byte of the flags that spells b, i or u adds bold, italic or underline.
    const auto flags = static_cast<std::uint32_t>(roundIndex(styleFlags));
    std::int32_t style = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const auto byte = static_cast<char>((flags >> shift) & 0xff);
        style |= byte == 'b' ? 1 : byte == 'i' ? 2 : byte == 'u' ? 4 : 0;
    }
    entry.style = style;
    // Without a draw context nothing is selected (not even a stand-in face).
    if (script::Canvas* context = drawContext()) {
        context->selectFont(entry.faceName, pixels, style);
    }
}

void CRor2IzuGraphics::blit(double image, double /*scale*/, double /*rotation*/, double sourceX,
                            double sourceY) {
    const ImageSlot& slot = getImage(static_cast<std::int32_t>(roundIndex(image)));
    const double w = stored(slot.width);
    const double h = stored(slot.height);
    script::Canvas* context = drawContext();
    if (context == nullptr) {
        return;
    }
    const script::Box area{penX, penY, penX + w, penY + h};
    if (slot.picture != nullptr) {
        context->drawPicture(*slot.picture, area, sourceX, sourceY);
        return;
    }
    // Nothing to draw: a marker in its place (of no size for an image that never loaded).
    context->setFillColor({255, 0, 0, 255});
    context->fillRectangle(area);
    context->setTextColor({255, 255, 0, 255});
    context->drawText("ERROR", area, script::TextAlign::centre);
}

ImageSlot& CRor2IzuGraphics::getImage(std::int32_t index) {
    ImageSlot& slot = imageSlots[index];
    if (slot.tried) {
        return slot;
    }
    const auto name = imageNames.find(index);
    if (name == imageNames.end()) {
        return slot; // tried again next time
    }
    slot.tried = true;
    if (plugin == nullptr) {
        return slot;
    }
    std::unique_ptr<script::Picture> picture;
    if (index >= 0 && index <= 0xffff) { // resource identifiers are 16 bits
        picture = plugin->LoadPicture(index);
    }
    if (picture == nullptr) {
        std::string file = name->second;
        if (!file.empty() && (file.front() == '\\' || file.front() == '/')) {
            file.erase(0, 1);
        }
        const std::string path = platform::moduleDirectory() + file;
        picture = plugin->LoadPictureFile(path);
        if (picture == nullptr) {
            diagnostics::logLine("Unable to load: " + path);
            return slot;
        }
    }
    slot.width = picture->width();
    slot.height = picture->height();
    slot.picture = std::move(picture);
    return slot;
}
