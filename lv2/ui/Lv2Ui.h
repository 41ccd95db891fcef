// The LV2 plug-in's UI: the plug-in's editor panel in the host's X11 window. It runs an instance of
// its own that makes no sound: the host's notifications of the plug-in's ports give it the
// parameters' values and the readings of the sound, so the UI works as well in another process as
// in the plug-in's. Its edits go to the host as the touch of a control and a write of its port. No
// thread of its own: the host's idle calls pump the editor. Host's UI thread only.
#pragma once

#include "core/HostLink.h"
#include "core/Instance.h"
#include "core/editor/Editor.h"

#include <lv2/ui/ui.h>

#include <cstdint>
#include <memory>
#include <optional>

class Lv2Ui final : private core::EditSink {
public:
    // What the host gives the UI.
    struct Host {
        LV2UI_Write_Function write = nullptr;
        LV2UI_Controller controller = nullptr;
        void* parent = nullptr;               // the X11 window to open in
        const LV2UI_Resize* resize = nullptr; // optional
        const LV2UI_Touch* touch = nullptr;   // optional
        std::optional<double> scale;          // the host's scale factor, where it gives one
    };

    // The panel open in the host's window; none without a parent or a window (no display).
    static std::unique_ptr<Lv2Ui> open(const Host& host);
    ~Lv2Ui();

    // The panel's own X11 window.
    void* widget() const noexcept { return editor.window(); }
    // A port's value as the host tells it: a control's parameter value, or a reading of the sound.
    // Anything else is ignored.
    void portEvent(std::uint32_t port, std::uint32_t size, std::uint32_t format,
                   const void* buffer);
    // The editor's idle work: the panel's redraw gate, its pending paint and window events.
    void idle();

private:
    explicit Lv2Ui(const Host& host);
    // The edit of parameter `index`: touched, its port written, let go.
    bool editBegins(std::int32_t index) override;
    bool editValue(std::int32_t index, double plain) override;
    bool editEnds(std::int32_t index) override;
    void touch(std::int32_t index, bool grabbed);

    Host host;
    core::Instance instance;
    core::Editor editor;
};
