/*
 * Runs the editor's life: construction links it into the instance, open builds a frame in the
 * host's parent with a PanelView drawing the panel, and close ends any press before releasing the
 * frame. The scale is settled between size, which a host calls before opening, and open, through
 * sizeReported_; later changes go through rescale, which takes a scale only once the host has
 * resized its window. Drawing binds the canvas for one paint only, and edits the view starts or
 * ends go to the instance's BeginEdit and EndEdit.
 */
#include "core/editor/Editor.h"

#include "core/Instance.h"
#include "core/editor/PanelView.h"
#include "gui/CFrame.h"
#include "gui/EditorScale.h"
#include "platform/Platform.h"

#include <cmath>

namespace core {

// Without a panel of the format's own, drawing and pointer events go to the instance itself.
Editor::Editor(Instance& instance, EditorHost* host, Panel* panel, EditorSize panelSize)
    : instance_(instance), host_(host), panel_(panel != nullptr ? *panel : instance),
      panelSize_(panelSize) {
    oleInitialised_ = platform::initialiseOle();
    instance_.setEditorLink(this);
}

Editor::~Editor() {
    close();
    if (instance_.editorLink() == this) { // a later editor may have taken the instance over
        instance_.setEditorLink(nullptr);
    }
    if (oleInitialised_) {
        platform::uninitialiseOle();
    }
}

std::int32_t Editor::editorWidth() const noexcept {
    return panelSize_.width;
}

std::int32_t Editor::editorHeight() const noexcept {
    return panelSize_.height;
}

EditorSize Editor::size() {
    // Closed, the scale is chosen with no parent window and marked as reported, so open keeps it:
    // the host sizes its window from this answer, e.g. a 600 by 400 panel at 1.5 gives 900 by 600.
    if (frame_ == nullptr) {
        scale_ = VSTGUI::editorScale(hostScale_, nullptr);
        sizeReported_ = true;
    }
    return {static_cast<std::int32_t>(std::lround(editorWidth() * scale_)),
            static_cast<std::int32_t>(std::lround(editorHeight() * scale_))};
}

bool Editor::rescale(double scale) {
    // An unchanged scale needs no new window; with no host, or a refusal, the old scale stays and
    // the answer is false.
    if (scale == scale_) {
        return true;
    }
    if (host_ == nullptr ||
        !host_->resizeWindow(static_cast<std::int32_t>(std::lround(editorWidth() * scale)),
                             static_cast<std::int32_t>(std::lround(editorHeight() * scale)))) {
        return false;
    }
    scale_ = scale;
    if (frame_ != nullptr) {
        frame_->setScale(scale);
    }
    return true;
}

void Editor::settleScaleFor(void* parent) {
    const double wanted = VSTGUI::editorScale(hostScale_, parent);
    // If the host has not asked for the size since the scale was last chosen, no window was sized
    // to it and the wanted scale is taken outright; otherwise the host must resize first. Clearing
    // the mark makes the next open choose afresh.
    if (!sizeReported_) {
        scale_ = wanted;
    } else {
        rescale(wanted);
    }
    sizeReported_ = false;
}

void Editor::setHostScale(double scale) {
    hostScale_ = scale;
    // While closed the host scale is only kept, for the next size or open to use.
    if (frame_ != nullptr) {
        rescale(VSTGUI::editorScale(hostScale_, frame_->getParentWindow()));
    }
}

void Editor::displayScaleChanged(double displayScale) {
    rescale(VSTGUI::editorScale(hostScale_, displayScale));
}

bool Editor::open(void* parent) {
    if (parent == nullptr) {
        return false;
    }
    // A host that opens again without closing gets the editor in the new parent.
    close();
    settleScaleFor(parent);
    const VSTGUI::CRect area(0, 0, editorWidth(), editorHeight());
    frame_ = new VSTGUI::CFrame(area, parent, this, scale_);
    if (frame_->getPlatformWindow() == nullptr) {
        frame_->release();
        frame_ = nullptr;
        return false;
    }
    view_ = new PanelView(area, *this, panel_);
    frame_->addView(view_);
    return true;
}

void Editor::close() {
    if (frame_ == nullptr) {
        return;
    }
    // A press held now gets its release on the host's window, if at all: it ends here, and so
    // does every edit it began, before the window goes.
    panel_.mouseCancel();
    frame_->release();
    frame_ = nullptr;
    // The view belongs to the frame, so it goes with it.
    view_ = nullptr;
}

void* Editor::window() const {
    return frame_ != nullptr ? frame_->getSystemWindow() : nullptr;
}

int Editor::eventDescriptor() const {
    const platform::Window* window = frame_ != nullptr ? frame_->getPlatformWindow() : nullptr;
    return window != nullptr ? window->eventDescriptor() : -1;
}

void Editor::idle(bool frameToo) {
    // The redraw gate runs only while a view exists to mark for repainting.
    if (view_ != nullptr && frame_ != nullptr) {
        panel_.idle();
    }
    if (frameToo && frame_ != nullptr) {
        frame_->idle();
    }
}

void Editor::paintPending() {
    if (frame_ != nullptr) {
        frame_->paintPending();
    }
}

bool Editor::keyDown(VSTGUI::VstKeyCode& key) {
    return frame_ != nullptr && frame_->onKeyDown(key) > 0;
}

bool Editor::keyUp(VSTGUI::VstKeyCode& key) {
    return frame_ != nullptr && frame_->onKeyUp(key) > 0;
}

bool Editor::wheel(float distance) {
    if (frame_ == nullptr) {
        return false;
    }
    VSTGUI::CPoint where;
    frame_->getCurrentMouseLocation(where);
    return frame_->onWheel(where, distance, frame_->getCurrentMouseButtons());
}

void Editor::idlePass() {
    // A host that does the pass its own way answers true, and the editor then does neither its
    // idle call nor the pending paint.
    if (host_ == nullptr || !host_->idlePass()) {
        idle();
        paintPending();
    }
}

std::int32_t Editor::knobModeValue() const {
    return host_ != nullptr ? host_->knobMode() : 0;
}

bool Editor::editStarted(std::int32_t index) {
    return instance_.BeginEdit(index);
}

bool Editor::editEnded(std::int32_t index) {
    return instance_.EndEdit(index);
}

int Editor::requestRedraw() {
    if (view_ == nullptr) {
        return 0;
    }
    view_->invalid();
    return 1;
}

script::Canvas* Editor::canvas() noexcept {
    return canvas_.context() != nullptr ? &canvas_ : nullptr;
}

std::unique_ptr<script::Picture> Editor::picture(std::int32_t resource) {
    return ToolkitCanvas::pictureFromResource(resource);
}

std::unique_ptr<script::Picture> Editor::pictureFile(const std::string& path) {
    return ToolkitCanvas::pictureFromFile(path);
}

void Editor::drawPanel(VSTGUI::CDrawContext* context, double width, double height) {
    // The canvas holds the context only during the script's drawing, so canvas() answers none at
    // any other time.
    canvas_.setContext(context);
    panel_.draw(width, height);
    canvas_.setContext(nullptr);
}

} // namespace core
