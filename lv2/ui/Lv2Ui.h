// The LV2 plug-in's UI: the VST 2 build's own editor panel in the host's X11 window. It runs a
// script host of its own that makes no sound: the host's notifications of the plug-in's ports
// give it the slider values and the readings of the sound, so the UI works as well in another
// process as in the plug-in's. The editor reaches it through a plug-in object of its own whose
// host is this UI: begin, automate and end of an edit become the host's touch and a write of
// the control's port. No thread of its own: the host's idle calls pump the editor, as a VST 2
// host's idle calls do. Host's UI thread only.
#pragma once

#include "host/vst2.h"

#include <lv2/ui/ui.h>

#include <cstdint>
#include <memory>
#include <optional>

class RAvIV;
class TRor2IzuEffect;

class Lv2Ui {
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
    void* widget() const noexcept;
    // A port's value as the host tells it: a control's slider value, or a reading of the sound.
    // Anything else is ignored.
    void portEvent(std::uint32_t port, std::uint32_t size, std::uint32_t format,
                   const void* buffer);
    // The editor's idle work: the panel's redraw gate, its pending paint and window events.
    void idle();

private:
    explicit Lv2Ui(const Host& host);
    static vst2::intptr hostCallback(vst2::AEffect* record, std::int32_t opcode, std::int32_t index,
                                     vst2::intptr value, void* ptr, float opt);
    // The edit of parameter `index` (begin, new value, end), as the editor tells its host.
    void touch(std::int32_t index, bool grabbed);
    void write(std::int32_t index);

    Host host;
    std::unique_ptr<RAvIV> plugin;
    TRor2IzuEffect* effect = nullptr; // owned by the plug-in object
};
