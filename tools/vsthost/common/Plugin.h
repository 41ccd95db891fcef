// A plug-in as every command sees it, whatever its format: the face each format's loader puts
// on the plug-ins it loads (the VST 2 loader in vst2/; loader/ chooses the loader by the path).
// A command asks the loader for a PluginModule, makes Plugin instances from it and drives them
// as a host does: main (user-interface) thread calls unless a call says otherwise, the audio
// thread for processing.
#pragma once

#include "tools/vsthost/common/Notifications.h"
#include "tools/vsthost/common/ParameterChanges.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vsthost {

enum class Format { vst2, vst3, clap };

std::string_view formatName(Format format); // "VST 2", "VST 3", "CLAP"

enum class Precision { single, twice }; // 32-bit and 64-bit samples

// How a format names the calls and flags the tool speaks of in its messages and reports
// ("effGetChunk answers length 0"), so that each format's report uses its own words.
struct FormatTerms {
    std::string_view create;       // what makes an instance: "entry point"
    std::string_view open;         // the call that opens it: "effOpen"
    std::string_view close;        // the call that closes it: "effClose"
    std::string_view setParameter; // "setParameter"
    std::string_view process32;    // 32-bit processing: "processReplacing"
    std::string_view saveState;    // "effGetChunk"
    std::string_view restoreState; // "effSetChunk"
    std::string_view state;        // the whole state as bytes: "bank chunk"
    std::string_view noState;      // why a plug-in has none: "no effFlagsProgramChunks"
    std::string_view noEditor;     // why a plug-in has no editor: "effFlagsHasEditor is clear"
    std::string_view editorSize;   // "effEditGetRect"
    std::string_view editorOpen;   // "effEditOpen"
    std::string_view editorIdle;   // "effEditIdle"
    std::string_view editorClose;  // "effEditClose"
};

// What a plug-in is. Asked of the plug-in each time (names may change once it is open).
struct Identity {
    Format format = Format::vst2;
    std::string name;    // the plug-in's name (VST 2: effGetEffectName)
    std::string vendor;  // (VST 2: effGetVendorString)
    std::string version; // as the format words it (VST 2: effGetVendorVersion's number)
    std::string id;      // what hosts tell it apart by (VST 2: uniqueID, number and characters)
    int inputs = 0;      // audio channels, each a buffer of its own in processing calls
    int outputs = 0;
    int parameters = 0;
    // It takes parameter values (a VST 2 record may lack setParameter; one without getParameter
    // answers none, see Plugin::parameter).
    bool takesParameters = false;
    bool hasEditor = false;
    bool processes32 = false; // processes 32-bit samples
    bool processes64 = false; // processes 64-bit samples
    bool hasState = false;    // saves and restores its state as bytes
};

// A plug-in's answer to a call it may refuse: whether it took the call, and what it answered
// in the format's words, for messages ("answered 0").
struct Answer {
    bool taken = false;
    std::string said;
};

// The names of a parameter.
struct ParameterNames {
    std::string name; // as the format's hosts show it first (VST 2: effGetParamName)
    std::string unit; // (VST 2: effGetParamLabel)
    // Whether the plug-in gives a full and a short name apart from `name` (VST 2: in the
    // parameter properties, when it answers them).
    bool fullAndShort = false;
    std::string fullName;
    std::string shortName;
};

// The editor's size in pixels at the scale it shows at; 0 x 0 when it gives none.
struct EditorSize {
    int width = 0;
    int height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
};

// "key: value" lines that only one format has, for `vsthost info`: `record` right after the
// file's path, `names` after the name and vendor, `rest` after the parameters.
struct FormatDetails {
    using Lines = std::vector<std::pair<std::string, std::string>>;
    Lines record;
    Lines names;
    Lines rest;
};

// One instance of a plug-in. The destructor switches it off when it is on, closes it (its
// editor must be closed before) and releases it.
class Plugin {
public:
    virtual ~Plugin() = default;

    // Once, right after the module made it: VST 2 effOpen. False with `error` set when the
    // plug-in refuses to open; it can then only be destroyed.
    virtual bool open(std::string& error) = 0;

    virtual Identity identity() = 0;
    // What only its format tells about it (see FormatDetails).
    virtual FormatDetails details() = 0;

    // ---- Parameters, indices 0 to identity().parameters - 1 ----
    virtual ParameterNames parameterNames(int index) = 0;
    // The display text of its current value (VST 2: effGetParamDisplay).
    virtual std::string parameterText(int index) = 0;
    // Its normalised value (0 to 1), or nothing when the plug-in cannot answer. Any thread.
    virtual std::optional<double> parameter(int index) = 0;
    // Sets a normalised value now, as a host's user interface does: nothing when the plug-in
    // takes no values. Any thread, also while another processes.
    virtual void setParameter(int index, double value) = 0;
    // Audio thread, between processing calls: a change that takes effect `offset` frames into
    // the next processing call (offsets below 0 count as 0, those at or past the call's end as
    // its last frame; changes at one offset in the order given). The VST 2 loader splits that
    // call at the offsets. False when the call has as many changes waiting as it can take
    // (kMostParameterChanges), and this one is dropped.
    virtual bool changeParameterAt(int offset, int index, double value) = 0;

    // ---- Processing ----
    // While switched off: the sample rate and the most frames a processing call will have.
    virtual void setProcessing(double sampleRate, int maxFrames) = 0;
    // Switches it on (VST 2: effMainsChanged, then effStartProcess); the transport it is told
    // of starts at frame 0 and moves on with every processed frame. Nothing when it is on.
    virtual void switchOn() = 0;
    // Switches it off; nothing when it is off.
    virtual void switchOff() = 0;
    // Audio thread, switched on: `frames` frames of identity().inputs input buffers into
    // identity().outputs output buffers, which may be the input buffers themselves (in place).
    // Nothing happens when the plug-in cannot process samples of that size. Neither allocates
    // nor locks (the validator watches for both).
    virtual void process(float** inputs, float** outputs, int frames) = 0;
    virtual void process(double** inputs, double** outputs, int frames) = 0;

    // ---- State ----
    // The plug-in's state as bytes, into `bytes` (emptied when it gives none).
    virtual Answer saveState(std::vector<unsigned char>& bytes) = 0;
    // Gives it state bytes, which it may change (a VST 2 plug-in gets the block itself); the
    // answer tells whether it took them.
    virtual Answer restoreState(unsigned char* bytes, std::size_t size) = 0;

    // ---- Editor (one thread, the one that made the instance) ----
    virtual EditorSize editorSize() = 0;
    // Opens the editor as a child of `parent`: an X11 Window id carried in the pointer, or an
    // HWND.
    virtual Answer openEditor(void* parent) = 0;
    // The session calls this about every 20 ms while the editor is open: VST 2 effEditIdle. A
    // loader whose plug-ins register timers and file descriptors with their host keeps them in a
    // HostRunLoop and serves it here; loaders start no thread of their own for an editor.
    virtual void idleEditor() = 0;
    virtual void closeEditor() = 0;

    // What the plug-in told its host since it was made. Any thread.
    virtual HostNotifications notifications() const = 0;
};

// A loaded plug-in file (a library, or a bundle holding one), from which instances are made.
// It outlives every instance made from it.
class PluginModule {
public:
    virtual ~PluginModule() = default;
    virtual const FormatTerms& terms() const = 0;
    // A new instance, not yet opened; null with `error` set when the plug-in gives none.
    virtual std::unique_ptr<Plugin> create(std::string& error) = 0;
    // An address inside the plug-in's own library (the validator watches that library's calls).
    virtual const void* code() const = 0;
};

// A new instance, made and opened; null with `error` set.
std::unique_ptr<Plugin> openPlugin(PluginModule& module, std::string& error);

// A plug-in switched on for the life of this object, and off after.
class SwitchedOn {
public:
    explicit SwitchedOn(Plugin& plugin) : plugin_(plugin) { plugin_.switchOn(); }
    ~SwitchedOn() { plugin_.switchOff(); }
    SwitchedOn(const SwitchedOn&) = delete;
    SwitchedOn& operator=(const SwitchedOn&) = delete;

private:
    Plugin& plugin_;
};

} // namespace vsthost
