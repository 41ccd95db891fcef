// What a format's boundary gives the instance of its host, and where the user's edits in the
// editor go. Each is optional: an instance without them makes the same sound, reads no transport
// and tells nobody of edits.
#pragma once

#include "runtime/PluginBridge.h"

#include <cstdint>

namespace core {

// The host beyond what every format gives (the sample rate, the largest block): its transport,
// its display, MIDI, and the making of an editor object of the format's own.
class HostLink {
public:
    // The part of the host's time information that `query` names; false when it gives none
    // (audio thread).
    virtual bool timeInfo(HostTimeQuery /*query*/, HostTime& /*time*/) noexcept { return false; }
    // The host should read the parameters' values and texts again.
    virtual std::intptr_t displayChanged() noexcept { return 0; }
    // The script now delays its output by this many samples.
    virtual void latencyChanged(std::int32_t /*samples*/) noexcept {}
    // The script's request for an editor of that size; 1 when the format made one.
    virtual int createEditor(std::int32_t /*width*/, std::int32_t /*height*/) { return 0; }
    // MIDI, as the script's bridge passes it (see PluginBridge); 0 for none.
    virtual int sendMidiEvent(std::int32_t /*frameOffset*/, std::int32_t /*byte1*/,
                              std::int32_t /*byte2*/, std::int32_t /*byte3*/) noexcept {
        return 0;
    }
    virtual int sendMidiSysex(std::int32_t /*frameOffset*/, const void* /*data*/,
                              std::int32_t /*length*/) noexcept {
        return 0;
    }
    virtual int receiveMidiEvent(std::int32_t* /*frameOffset*/, std::int32_t* /*byte1*/,
                                 std::int32_t* /*byte2*/, std::int32_t* /*byte3*/) noexcept {
        return 0;
    }

protected:
    ~HostLink() = default;
};

// The user's edit of a parameter in the editor, as the host must hear of it: its start, every new
// value (in the parameter's own units, already in effect), and its end. Every begin is followed by
// its end, also when the press ends without its release. Editor thread; each answers whether the
// host took it.
class EditSink {
public:
    virtual bool editBegins(std::int32_t index) = 0;
    virtual bool editValue(std::int32_t index, double plain) = 0;
    virtual bool editEnds(std::int32_t index) = 0;

protected:
    ~EditSink() = default;
};

// What the script's drawing reaches of an editor: its face towards the script, the canvas of the
// paint in progress, and pictures. The editor's library links itself in while it exists, so that
// the sound links no drawing at all. Editor thread.
class EditorLink {
public:
    virtual ScriptEditor* scriptEditor() noexcept = 0;
    virtual script::Canvas* canvas() noexcept = 0; // none outside a paint
    virtual std::unique_ptr<script::Picture> picture(std::int32_t resource) = 0;
    virtual std::unique_ptr<script::Picture> pictureFile(const std::string& path) = 0;

protected:
    ~EditorLink() = default;
};

} // namespace core
