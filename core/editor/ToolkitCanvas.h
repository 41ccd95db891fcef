// The script's canvas on the toolkit: the draw context of the editor's paint in progress, the
// font descriptions the drawing section has selected (kept, so that selecting the same font on
// every pass makes no new fonts), and pictures as the toolkit's bitmaps. Editor thread only.
#pragma once

#include "runtime/ScriptCanvas.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace VSTGUI {
class CDrawContext;
class CFontDesc;
} // namespace VSTGUI

class ToolkitCanvas final : public script::Canvas {
public:
    ToolkitCanvas() = default;
    ToolkitCanvas(const ToolkitCanvas&) = delete;
    ToolkitCanvas& operator=(const ToolkitCanvas&) = delete;
    ~ToolkitCanvas();

    // The context painted on from now on; none ends the paint.
    void setContext(VSTGUI::CDrawContext* context) noexcept { context_ = context; }
    VSTGUI::CDrawContext* context() const noexcept { return context_; }

    // A picture of the library's resources or of a PNG file; none when it cannot be decoded.
    static std::unique_ptr<script::Picture> pictureFromResource(std::int32_t resource);
    static std::unique_ptr<script::Picture> pictureFromFile(const std::string& path);

    void setFillColor(script::Rgba color) override;
    void setLineColor(script::Rgba color) override;
    void setTextColor(script::Rgba color) override;
    void setAntialias(bool antialias) override;
    void fillRectangle(const script::Box& box) override;
    void moveTo(double x, double y) override;
    void lineTo(double x, double y) override;
    void selectFont(const std::string& face, std::int32_t size, std::int32_t style) override;
    double measureText(const char* text) override;
    void drawText(const char* text, const script::Box& box, script::TextAlign align) override;
    void drawPicture(const script::Picture& picture, const script::Box& box, double sourceX,
                     double sourceY) override;

private:
    VSTGUI::CDrawContext* context_ = nullptr;
    std::vector<VSTGUI::CFontDesc*> fonts_; // one reference each, the latest last
};
