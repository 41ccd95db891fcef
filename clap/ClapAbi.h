// Our declarations of the CLAP binary interface, written from its published layout (version
// 1.1.6, which every 1.x host takes). Everything a host and this plug-in exchange across the
// library boundary is declared here, with the layout checked against the published offsets;
// nothing else in the project declares CLAP types or numbers. Only what the plug-in uses or a
// test host needs is declared.
//
// Every function pointer is a plain C function of the platform's calling convention; its first
// argument is the object it belongs to (the plug-in, the host, the factory, the list or the
// stream), except for the three functions of the entry.
#pragma once

#include <cstddef>
#include <cstdint>

namespace clap {

static_assert(sizeof(void*) == 8, "the interface is declared for 64-bit targets only");

using Id = std::uint32_t;
inline constexpr Id kInvalidId = 0xFFFFFFFFu;

struct Version {
    std::uint32_t major;
    std::uint32_t minor;
    std::uint32_t revision;
};
// What the plug-in declares, in its entry and its descriptor.
inline constexpr Version kVersion = {1, 1, 6};
// A host or plug-in of any 1.x version speaks the same interface; 0.x were pre-releases.
constexpr bool compatible(const Version& version) {
    return version.major >= 1;
}

// ---- Entry, factory, descriptor ----------------------------------------------------------------

// The exported data object `clap_entry`.
struct PluginEntry {
    Version version;
    bool (*init)(const char* pluginPath);
    void (*deinit)();
    const void* (*getFactory)(const char* factoryId);
};

struct Host;
struct Plugin;

struct PluginDescriptor {
    Version version;
    const char* id; // reverse-DNS, unique, never changes
    const char* name;
    const char* vendor;
    const char* url;
    const char* manualUrl;
    const char* supportUrl;
    const char* pluginVersion;
    const char* description;
    const char* const* features; // ends with a null pointer
};

inline constexpr char kPluginFactoryId[] = "clap.plugin-factory";

struct PluginFactory {
    std::uint32_t (*getPluginCount)(const PluginFactory* factory);
    const PluginDescriptor* (*getPluginDescriptor)(const PluginFactory* factory,
                                                   std::uint32_t index);
    const Plugin* (*createPlugin)(const PluginFactory* factory, const Host* host,
                                  const char* pluginId);
};

// ---- Plug-in and host --------------------------------------------------------------------------

struct Process;

struct Plugin {
    const PluginDescriptor* desc;
    void* pluginData;
    bool (*init)(const Plugin* plugin);
    void (*destroy)(const Plugin* plugin);
    bool (*activate)(const Plugin* plugin, double sampleRate, std::uint32_t minFrames,
                     std::uint32_t maxFrames);
    void (*deactivate)(const Plugin* plugin);
    bool (*startProcessing)(const Plugin* plugin);
    void (*stopProcessing)(const Plugin* plugin);
    void (*reset)(const Plugin* plugin);
    std::int32_t (*process)(const Plugin* plugin, const Process* process);
    const void* (*getExtension)(const Plugin* plugin, const char* id);
    void (*onMainThread)(const Plugin* plugin);
};

struct Host {
    Version version;
    void* hostData;
    const char* name;
    const char* vendor;
    const char* url;
    const char* hostVersion;
    const void* (*getExtension)(const Host* host, const char* extensionId);
    void (*requestRestart)(const Host* host);
    void (*requestProcess)(const Host* host);
    void (*requestCallback)(const Host* host);
};

// ---- Processing --------------------------------------------------------------------------------

inline constexpr std::int32_t kProcessError = 0; // the host discards the output
inline constexpr std::int32_t kProcessContinue = 1;

struct AudioBuffer {
    float** data32; // one pointer per channel; exactly one of data32 and data64 is given
    double** data64;
    std::uint32_t channelCount;
    std::uint32_t latency;
    std::uint64_t constantMask;
};

struct EventHeader;
struct TransportEvent;

// The host's events of one block, sorted by time.
struct InputEvents {
    void* ctx;
    std::uint32_t (*size)(const InputEvents* list);
    const EventHeader* (*get)(const InputEvents* list, std::uint32_t index);
};

// The plug-in's events to the host, which copies each one it takes.
struct OutputEvents {
    void* ctx;
    bool (*tryPush)(const OutputEvents* list, const EventHeader* event);
};

struct Process {
    std::int64_t steadyTime; // a sample counter, -1 when unknown
    std::uint32_t framesCount;
    const TransportEvent* transport; // none: free running
    const AudioBuffer* audioInputs;
    AudioBuffer* audioOutputs;
    std::uint32_t audioInputsCount;
    std::uint32_t audioOutputsCount;
    const InputEvents* inEvents;
    const OutputEvents* outEvents;
};

// ---- Events ------------------------------------------------------------------------------------

inline constexpr std::uint16_t kCoreEventSpace = 0;

inline constexpr std::uint16_t kEventNoteOn = 0;
inline constexpr std::uint16_t kEventParamValue = 5;
inline constexpr std::uint16_t kEventParamMod = 6;
inline constexpr std::uint16_t kEventParamGestureBegin = 7;
inline constexpr std::uint16_t kEventParamGestureEnd = 8;
inline constexpr std::uint16_t kEventTransport = 9;

struct EventHeader {
    std::uint32_t size; // of the whole event, this header included
    std::uint32_t time; // the frame of the block it applies at
    std::uint16_t spaceId;
    std::uint16_t type;
    std::uint32_t flags;
};

// A parameter's new value, in its own units (PARAM_VALUE), or a modulation added to it
// (PARAM_MOD, `value` then being the amount).
struct ParamValueEvent {
    EventHeader header;
    Id paramId;
    void* cookie;
    std::int32_t noteId; // -1: any
    std::int16_t portIndex;
    std::int16_t channel;
    std::int16_t key;
    double value;
};

struct ParamGestureEvent {
    EventHeader header;
    Id paramId;
};

inline constexpr std::uint32_t kTransportHasTempo = 1;
inline constexpr std::uint32_t kTransportHasBeatsTimeline = 2;
inline constexpr std::uint32_t kTransportHasSecondsTimeline = 4;
inline constexpr std::uint32_t kTransportHasTimeSignature = 8;
inline constexpr std::uint32_t kTransportIsPlaying = 16;
// Beats and seconds on the timelines are fixed-point numbers of this many units each.
inline constexpr std::int64_t kFixedPointFactor = std::int64_t{1} << 31;

struct TransportEvent {
    EventHeader header;
    std::uint32_t flags;
    std::int64_t songPosBeats; // fixed point: beats times 2^31
    std::int64_t songPosSeconds;
    double tempo;
    double tempoIncrement;
    std::int64_t loopStartBeats;
    std::int64_t loopEndBeats;
    std::int64_t loopStartSeconds;
    std::int64_t loopEndSeconds;
    std::int64_t barStart;
    std::int32_t barNumber;
    std::uint16_t timeSignatureNumerator;
    std::uint16_t timeSignatureDenominator;
};

// ---- Streams -----------------------------------------------------------------------------------

// Either may move fewer bytes than asked.
struct InputStream {
    void* ctx;
    // The bytes read; 0 at the end, -1 on an error.
    std::int64_t (*read)(const InputStream* stream, void* buffer, std::uint64_t size);
};

struct OutputStream {
    void* ctx;
    // The bytes written; -1 on an error.
    std::int64_t (*write)(const OutputStream* stream, const void* buffer, std::uint64_t size);
};

// ---- Extensions --------------------------------------------------------------------------------

inline constexpr std::size_t kNameSize = 256;
inline constexpr std::size_t kPathSize = 1024;

// Audio ports.
inline constexpr char kExtAudioPorts[] = "clap.audio-ports";
inline constexpr std::uint32_t kAudioPortIsMain = 1;
inline constexpr std::uint32_t kAudioPortSupports64Bits = 2;
inline constexpr std::uint32_t kAudioPortRequiresCommonSampleSize = 8;
inline constexpr char kPortStereo[] = "stereo";

struct AudioPortInfo {
    Id id;
    char name[kNameSize];
    std::uint32_t flags;
    std::uint32_t channelCount;
    const char* portType;
    Id inPlacePair;
};

struct PluginAudioPorts {
    std::uint32_t (*count)(const Plugin* plugin, bool isInput);
    bool (*get)(const Plugin* plugin, std::uint32_t index, bool isInput, AudioPortInfo* info);
};

// Parameters.
inline constexpr char kExtParams[] = "clap.params";
inline constexpr std::uint32_t kParamIsAutomatable = 1u << 5;

struct ParamInfo {
    Id id;
    std::uint32_t flags;
    void* cookie;
    char name[kNameSize];
    char module[kPathSize];
    double minValue;
    double maxValue;
    double defaultValue;
};

struct PluginParams {
    std::uint32_t (*count)(const Plugin* plugin);
    bool (*getInfo)(const Plugin* plugin, std::uint32_t index, ParamInfo* info);
    bool (*getValue)(const Plugin* plugin, Id paramId, double* value);
    bool (*valueToText)(const Plugin* plugin, Id paramId, double value, char* text,
                        std::uint32_t capacity);
    bool (*textToValue)(const Plugin* plugin, Id paramId, const char* text, double* value);
    // The audio thread while active, else the main thread; never during a process call.
    void (*flush)(const Plugin* plugin, const InputEvents* in, const OutputEvents* out);
};

struct HostParams {
    void (*rescan)(const Host* host, std::uint32_t flags);
    void (*clear)(const Host* host, Id paramId, std::uint32_t flags);
    // Any thread but the audio thread: the host calls flush, or process, soon.
    void (*requestFlush)(const Host* host);
};

// State.
inline constexpr char kExtState[] = "clap.state";

struct PluginState {
    bool (*save)(const Plugin* plugin, const OutputStream* stream);
    bool (*load)(const Plugin* plugin, const InputStream* stream);
};

struct HostState {
    void (*markDirty)(const Host* host);
};

// Latency.
inline constexpr char kExtLatency[] = "clap.latency";

struct PluginLatency {
    std::uint32_t (*get)(const Plugin* plugin);
};

struct HostLatency {
    void (*changed)(const Host* host);
};

// The editor.
inline constexpr char kExtGui[] = "clap.gui";
inline constexpr char kWindowApiX11[] = "x11";
inline constexpr char kWindowApiWin32[] = "win32";
inline constexpr char kWindowApiCocoa[] = "cocoa";
inline constexpr char kWindowApiWayland[] = "wayland";

struct Window {
    const char* api;
    union {
        unsigned long x11; // an X11 window id
        void* win32;       // an HWND
        void* cocoa;
        void* ptr;
    };
};

// The window system of the platform built for, and a window of it from the platform's native
// handle (an X11 window id carried in a pointer, or an HWND) and back.
#if defined(_WIN32)
inline constexpr const char* kWindowApiOfThisPlatform = kWindowApiWin32;
#else
inline constexpr const char* kWindowApiOfThisPlatform = kWindowApiX11;
#endif

inline Window windowOf(void* native, const char* api = kWindowApiOfThisPlatform) {
    Window window{};
    window.api = api;
#if defined(_WIN32)
    window.win32 = native;
#else
    window.x11 = static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(native));
#endif
    return window;
}

inline void* nativeWindow(const Window& window) {
#if defined(_WIN32)
    return window.win32;
#else
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(window.x11));
#endif
}

struct GuiResizeHints {
    bool canResizeHorizontally;
    bool canResizeVertically;
    bool preserveAspectRatio;
    std::uint32_t aspectRatioWidth;
    std::uint32_t aspectRatioHeight;
};

// All on the main thread. Sizes are in pixels for x11 and win32.
struct PluginGui {
    bool (*isApiSupported)(const Plugin* plugin, const char* api, bool isFloating);
    bool (*getPreferredApi)(const Plugin* plugin, const char** api, bool* isFloating);
    bool (*create)(const Plugin* plugin, const char* api, bool isFloating);
    void (*destroy)(const Plugin* plugin);
    bool (*setScale)(const Plugin* plugin, double scale);
    bool (*getSize)(const Plugin* plugin, std::uint32_t* width, std::uint32_t* height);
    bool (*canResize)(const Plugin* plugin);
    bool (*getResizeHints)(const Plugin* plugin, GuiResizeHints* hints);
    bool (*adjustSize)(const Plugin* plugin, std::uint32_t* width, std::uint32_t* height);
    bool (*setSize)(const Plugin* plugin, std::uint32_t width, std::uint32_t height);
    bool (*setParent)(const Plugin* plugin, const Window* window);
    bool (*setTransient)(const Plugin* plugin, const Window* window);
    void (*suggestTitle)(const Plugin* plugin, const char* title);
    bool (*show)(const Plugin* plugin);
    bool (*hide)(const Plugin* plugin);
};

struct HostGui {
    void (*resizeHintsChanged)(const Host* host);
    bool (*requestResize)(const Host* host, std::uint32_t width, std::uint32_t height);
    bool (*requestShow)(const Host* host);
    bool (*requestHide)(const Host* host);
    void (*closed)(const Host* host, bool wasDestroyed);
};

// Timers, on the main thread.
inline constexpr char kExtTimerSupport[] = "clap.timer-support";

struct PluginTimerSupport {
    void (*onTimer)(const Plugin* plugin, Id timerId);
};

struct HostTimerSupport {
    bool (*registerTimer)(const Host* host, std::uint32_t periodMs, Id* timerId);
    bool (*unregisterTimer)(const Host* host, Id timerId);
};

// File descriptors the host watches, on the main thread (POSIX only).
inline constexpr char kExtPosixFdSupport[] = "clap.posix-fd-support";
inline constexpr std::uint32_t kFdRead = 1;
inline constexpr std::uint32_t kFdWrite = 2;
inline constexpr std::uint32_t kFdError = 4;

struct PluginPosixFdSupport {
    void (*onFd)(const Plugin* plugin, int fd, std::uint32_t flags);
};

struct HostPosixFdSupport {
    bool (*registerFd)(const Host* host, int fd, std::uint32_t flags);
    bool (*modifyFd)(const Host* host, int fd, std::uint32_t flags);
    bool (*unregisterFd)(const Host* host, int fd);
};

// The host's log, from any thread.
inline constexpr char kExtLog[] = "clap.log";
inline constexpr std::int32_t kLogHostMisbehaving = 5;

struct HostLog {
    void (*log)(const Host* host, std::int32_t severity, const char* message);
};

// Which thread a call comes on, as the host knows it (any thread).
inline constexpr char kExtThreadCheck[] = "clap.thread-check";

struct HostThreadCheck {
    bool (*isMainThread)(const Host* host);
    bool (*isAudioThread)(const Host* host);
};

// ---- The published layout ----------------------------------------------------------------------

static_assert(sizeof(Version) == 12 && alignof(Version) == 4);
static_assert(sizeof(PluginEntry) == 40 && offsetof(PluginEntry, init) == 16 &&
              offsetof(PluginEntry, deinit) == 24 && offsetof(PluginEntry, getFactory) == 32);
static_assert(sizeof(PluginFactory) == 24 && offsetof(PluginFactory, createPlugin) == 16);
static_assert(sizeof(PluginDescriptor) == 88 && offsetof(PluginDescriptor, id) == 16 &&
              offsetof(PluginDescriptor, pluginVersion) == 64 &&
              offsetof(PluginDescriptor, features) == 80);
static_assert(sizeof(Plugin) == 96 && offsetof(Plugin, init) == 16 &&
              offsetof(Plugin, process) == 72 && offsetof(Plugin, onMainThread) == 88);
static_assert(sizeof(Host) == 88 && offsetof(Host, hostData) == 16 &&
              offsetof(Host, getExtension) == 56 && offsetof(Host, requestCallback) == 80);
static_assert(sizeof(Process) == 64 && offsetof(Process, framesCount) == 8 &&
              offsetof(Process, transport) == 16 && offsetof(Process, audioInputsCount) == 40 &&
              offsetof(Process, audioOutputsCount) == 44 && offsetof(Process, inEvents) == 48 &&
              offsetof(Process, outEvents) == 56);
static_assert(sizeof(AudioBuffer) == 32 && offsetof(AudioBuffer, channelCount) == 16 &&
              offsetof(AudioBuffer, latency) == 20 && offsetof(AudioBuffer, constantMask) == 24);
static_assert(sizeof(InputEvents) == 24 && sizeof(OutputEvents) == 16);
static_assert(sizeof(EventHeader) == 16 && alignof(EventHeader) == 4 &&
              offsetof(EventHeader, time) == 4 && offsetof(EventHeader, spaceId) == 8 &&
              offsetof(EventHeader, type) == 10 && offsetof(EventHeader, flags) == 12);
static_assert(sizeof(ParamValueEvent) == 56 && offsetof(ParamValueEvent, paramId) == 16 &&
              offsetof(ParamValueEvent, cookie) == 24 && offsetof(ParamValueEvent, noteId) == 32 &&
              offsetof(ParamValueEvent, portIndex) == 36 &&
              offsetof(ParamValueEvent, channel) == 38 && offsetof(ParamValueEvent, key) == 40 &&
              offsetof(ParamValueEvent, value) == 48);
static_assert(sizeof(ParamGestureEvent) == 20 && alignof(ParamGestureEvent) == 4 &&
              offsetof(ParamGestureEvent, paramId) == 16);
static_assert(sizeof(TransportEvent) == 104 && offsetof(TransportEvent, flags) == 16 &&
              offsetof(TransportEvent, tempo) == 40 && offsetof(TransportEvent, barStart) == 88 &&
              offsetof(TransportEvent, barNumber) == 96 &&
              offsetof(TransportEvent, timeSignatureNumerator) == 100 &&
              offsetof(TransportEvent, timeSignatureDenominator) == 102);
static_assert(sizeof(InputStream) == 16 && sizeof(OutputStream) == 16);
static_assert(sizeof(AudioPortInfo) == 288 && offsetof(AudioPortInfo, name) == 4 &&
              offsetof(AudioPortInfo, flags) == 260 &&
              offsetof(AudioPortInfo, channelCount) == 264 &&
              offsetof(AudioPortInfo, portType) == 272 &&
              offsetof(AudioPortInfo, inPlacePair) == 280);
static_assert(sizeof(PluginAudioPorts) == 16);
static_assert(sizeof(ParamInfo) == 1320 && offsetof(ParamInfo, cookie) == 8 &&
              offsetof(ParamInfo, name) == 16 && offsetof(ParamInfo, module) == 272 &&
              offsetof(ParamInfo, minValue) == 1296 && offsetof(ParamInfo, maxValue) == 1304 &&
              offsetof(ParamInfo, defaultValue) == 1312);
static_assert(sizeof(PluginParams) == 48 && offsetof(PluginParams, flush) == 40);
static_assert(sizeof(HostParams) == 24);
static_assert(sizeof(PluginState) == 16 && sizeof(HostState) == 8);
static_assert(sizeof(PluginLatency) == 8 && sizeof(HostLatency) == 8);
static_assert(sizeof(Window) == 16 && offsetof(Window, x11) == 8);
static_assert(sizeof(GuiResizeHints) == 12 && alignof(GuiResizeHints) == 4 &&
              offsetof(GuiResizeHints, aspectRatioWidth) == 4 &&
              offsetof(GuiResizeHints, aspectRatioHeight) == 8);
static_assert(sizeof(PluginGui) == 120 && offsetof(PluginGui, setParent) == 80 &&
              offsetof(PluginGui, hide) == 112);
static_assert(sizeof(HostGui) == 40);
static_assert(sizeof(PluginTimerSupport) == 8 && sizeof(HostTimerSupport) == 16);
static_assert(sizeof(PluginPosixFdSupport) == 8 && sizeof(HostPosixFdSupport) == 24);
static_assert(sizeof(HostLog) == 8 && sizeof(HostThreadCheck) == 16);

} // namespace clap
