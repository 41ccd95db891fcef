// A plug-in with a small editor that checks how a host shows it: the order of the calls, which
// thread makes them, the window it is given, the time information and the audio it gets from
// both threads, and what the host answers to its notifications. Its editor is one child window
// filled with kColour. Tests set its mode and read its report through two functions of its own.
#include "host/vst2.h"
#include "tests/fixtures/FixtureExport.h"
#include "tests/tools/EditProbeReport.h"
#include "tools/demo/DemoSignal.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <X11/Xlib.h>
#endif

namespace {

using editprobe::Mode;
using editprobe::Report;

// The sample rate that the time checks and the expected input signal are based on.
constexpr double kRate = 44100.0;

// Set through editProbeSetMode. Silent is read when a plug-in is made; NoRect, EmptyRect and
// OpenFails are read at the editor calls.
std::atomic<Mode> mode{Mode::Normal};
// Cleared when a plug-in is made and filled at effClose, so during a session it reads as all
// zeros.
Report lastReport{}; // the report of the last plug-in closed

// The child window that is the editor.
#ifdef _WIN32
constexpr wchar_t kClassName[] = L"edit probe editor";

struct EditorWindow {
    // The brush belongs to this struct and is freed in closeWindow.
    HWND window = nullptr;
    HBRUSH brush = nullptr;
};

// Finds the fixture's own module from the address of this function, without taking a reference, so
// the window class is registered to the fixture and not to the host's executable.
HINSTANCE ownModule() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ownModule), &module);
    return module;
}

void openWindow(EditorWindow& editor, void* parentHandle, Report& report) {
    const auto parent = static_cast<HWND>(parentHandle);
    RECT client{};
    // A null or invalid parent leaves parentWidth and parentHeight at the -1 set when the plug-in
    // was made.
    if (parent == nullptr || !IsWindow(parent) || !GetClientRect(parent, &client)) {
        return;
    }
    report.parentWidth = client.right - client.left;
    report.parentHeight = client.bottom - client.top;
    const std::uint32_t colour = editprobe::kColour;
    // kColour is 0xRRGGBB: red from bits 16 to 23, green from 8 to 15, blue from 0 to 7.
    editor.brush = CreateSolidBrush(RGB(colour >> 16, (colour >> 8) & 0xff, colour & 0xff));
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = ownModule();
    windowClass.hbrBackground = editor.brush;
    windowClass.lpszClassName = kClassName;
    // Registered at each open and unregistered in closeWindow.
    RegisterClassExW(&windowClass);
    // A child at (0, 0) of exactly the editor's size, painted only by the class's background
    // brush.
    editor.window =
        CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE, 0, 0, editprobe::kWidth,
                        editprobe::kHeight, parent, nullptr, ownModule(), nullptr);
}

void idleWindow(EditorWindow&) {} // the host's message loop serves the window

// The window is destroyed before the class is unregistered, because a class cannot be unregistered
// while windows of it exist.
void closeWindow(EditorWindow& editor) {
    if (editor.window != nullptr) {
        DestroyWindow(editor.window);
    }
    UnregisterClassW(kClassName, ownModule());
    if (editor.brush != nullptr) {
        DeleteObject(editor.brush);
    }
    // Reset, so a second call is harmless: effClose calls this again after effEditClose already
    // has.
    editor = {};
}
#else
struct EditorWindow {
    // A connection of the probe's own, separate from the host's.
    Display* display = nullptr;
    Window window = 0;
};

int ignoreError(Display*, XErrorEvent*) {
    return 0;
}

void openWindow(EditorWindow& editor, void* parentHandle, Report& report) {
    // The editor gets its own display connection, closed again in closeWindow.
    editor.display = XOpenDisplay(nullptr);
    if (editor.display == nullptr) {
        return;
    }
    const auto parent = static_cast<Window>(reinterpret_cast<std::uintptr_t>(parentHandle));
    // A parent that is no window must show in the report, not end the test program.
    XSync(editor.display, False);
    const auto previous = XSetErrorHandler(ignoreError);
    XWindowAttributes attributes{};
    const bool isWindow = XGetWindowAttributes(editor.display, parent, &attributes) != 0;
    // The second sync makes any error from the query arrive while ignoreError is still installed.
    XSync(editor.display, False);
    XSetErrorHandler(previous);
    if (!isWindow) {
        // The connection stays open here; closeWindow closes it.
        return;
    }
    report.parentWidth = attributes.width;
    report.parentHeight = attributes.height;
    const std::uint32_t colour = editprobe::kColour;
    XColor pixel{};
    // Scales 8 bits to 16: 0xff × 0x101 = 0xffff, and 0x80 × 0x101 = 0x8080.
    pixel.red = static_cast<unsigned short>((colour >> 16) * 0x101);
    pixel.green = static_cast<unsigned short>(((colour >> 8) & 0xff) * 0x101);
    pixel.blue = static_cast<unsigned short>((colour & 0xff) * 0x101);
    // Fills pixel.pixel with the colormap entry used as the window's background.
    XAllocColor(editor.display, DefaultColormap(editor.display, DefaultScreen(editor.display)),
                &pixel);
    editor.window = XCreateSimpleWindow(editor.display, parent, 0, 0, editprobe::kWidth,
                                        editprobe::kHeight, 0, 0, pixel.pixel);
    XMapWindow(editor.display, editor.window);
    // The window exists on the server before effEditOpen returns.
    XSync(editor.display, False);
}

void idleWindow(EditorWindow& editor) {
    // Drains the probe's own connection so its queue does not grow; the events are read and
    // dropped.
    while (editor.display != nullptr && XPending(editor.display) > 0) {
        XEvent event;
        XNextEvent(editor.display, &event);
    }
}

void closeWindow(EditorWindow& editor) {
    // A display opened for a parent that was not a window is closed here too.
    if (editor.display != nullptr) {
        if (editor.window != 0) {
            XDestroyWindow(editor.display, editor.window);
        }
        XCloseDisplay(editor.display);
    }
    editor = {};
}
#endif

// One per plug-in instance, reached through effect->object and deleted at effClose.
struct Probe {
    vst2::HostCallback host = nullptr;
    Report report{}; // fields written by one thread each; the atomics below are shared
    // The thread that made effOpen; every later editor call must come from it.
    std::thread::id editorThread;
    std::atomic<bool> on{false};
    // Atomic because the editor thread reads it for its time check while the audio thread advances
    // it.
    std::atomic<std::int64_t> framesProcessed{0};
    demo::StereoSignal signal = demo::demoSignal(static_cast<int>(kRate));
    // Must outlive effEditGetRect, since the host is handed a pointer to it.
    vst2::ERect rect{};
    EditorWindow window;
};

Probe& probeOf(vst2::AEffect* effect) {
    return *static_cast<Probe*>(effect->object);
}

// Entries past kLogSize are counted but not stored, so logged can exceed the capacity.
void log(Report& report, std::int32_t entry) {
    if (report.logged < editprobe::kLogSize) {
        report.log[report.logged] = entry;
    }
    ++report.logged;
}

// Sends a notification, counts it and notes an answer other than 0.
void notify(vst2::AEffect* effect, std::int32_t opcode, std::int64_t& sent, std::int64_t& nonZero,
            float opt = 0.0f) {
    ++sent;
    // The answer to every notification is expected to be 0.
    if (probeOf(effect).host(effect, opcode, 0, 0, nullptr, opt) != 0) {
        ++nonZero;
    }
}

// The time information as the host has it now, checked against what the probe knows.
bool timeIsRight(vst2::AEffect* effect, bool processing) {
    Probe& probe = probeOf(effect);
    const auto* info = reinterpret_cast<const vst2::VstTimeInfo*>(
        probe.host(effect, vst2::audioMasterGetTime, 0, 0, nullptr, 0.0f));
    if (info == nullptr) {
        return false;
    }
    const std::int64_t processed = probe.framesProcessed.load();
    const std::int32_t wanted = vst2::kVstTransportPlaying | vst2::kVstPpqPosValid |
                                vst2::kVstTempoValid | vst2::kVstTimeSigValid;
    // While processing, samplePos must equal the frames done before this block. At idle, any block
    // boundary from 0 up to the frames done so far is accepted, since audio may move on meanwhile:
    // after 3 blocks, 0, 512, 1024 or 1536.
    const bool position = processing ? info->samplePos == static_cast<double>(processed)
                                     : info->samplePos >= 0.0 &&
                                           info->samplePos <= static_cast<double>(processed) &&
                                           std::fmod(info->samplePos, 512.0) == 0.0;
    // At 120 beats per minute there are 2 beats per second, so samplePos 44100 must give ppqPos
    // 2.0.
    return position && info->sampleRate == kRate && info->tempo == 120.0 &&
           info->timeSigNumerator == 4 && info->timeSigDenominator == 4 &&
           (info->flags & wanted) == wanted &&
           std::fabs(info->ppqPos - info->samplePos / kRate * 2.0) < 1e-9;
}

bool inputsAreTheSignal(const Probe& probe, float** inputs, std::int32_t frames) {
    const auto length = static_cast<std::int64_t>(probe.signal.left.size());
    const std::int64_t first = probe.framesProcessed.load();
    for (std::int32_t channel = 0; channel < editprobe::kInputs; ++channel) {
        // Even channels carry the left signal, odd ones the right.
        const auto& source = channel % 2 == 0 ? probe.signal.left : probe.signal.right;
        for (std::int32_t i = 0; i < frames; ++i) {
            // Compared exactly, so the host must pass the samples unchanged; the index wraps, so
            // the signal repeats from its start.
            if (inputs[channel][i] != source[static_cast<std::size_t>((first + i) % length)]) {
                return false;
            }
        }
    }
    return true;
}

void process(vst2::AEffect* effect, float** inputs, float** outputs, std::int32_t frames) {
    Probe& probe = probeOf(effect);
    Report& report = probe.report;
    // The first block sends one automation from the audio thread.
    if (report.processCalls++ == 0) {
        notify(effect, vst2::audioMasterAutomate, report.sentAutomate, report.nonZeroAnswers,
               0.25f);
    }
    if (std::this_thread::get_id() == probe.editorThread) {
        ++report.processOnEditorThread;
    }
    // A block while switched off, or of a size other than the one set, counts as out of order.
    if (!probe.on.load() || frames != report.blockSize) {
        ++report.processOutOfOrder;
    }
    if (!timeIsRight(effect, true)) {
        ++report.processTimeMismatches;
    }
    if (!inputsAreTheSignal(probe, inputs, frames)) {
        ++report.inputMismatches;
    }
    // Outputs are silenced, so the host always plays zeros.
    for (std::int32_t channel = 0; channel < editprobe::kOutputs; ++channel) {
        for (std::int32_t i = 0; i < frames; ++i) {
            outputs[channel][i] = 0.0f;
        }
    }
    // Advanced after the checks, so they see the block's starting position.
    probe.framesProcessed.fetch_add(frames);
}

// The editor's calls, checked for their thread.
vst2::intptr editor(vst2::AEffect* effect, std::int32_t opcode, void* ptr) {
    Probe& probe = probeOf(effect);
    Report& report = probe.report;
    // Any editor call from a thread other than the one that opened the plug-in is counted.
    if (std::this_thread::get_id() != probe.editorThread) {
        ++report.editorOffThread;
    }
    switch (opcode) {
    case vst2::effEditGetRect:
        if (mode.load() == Mode::NoRect) {
            return 0;
        }
        // The rectangle is given as top, left, bottom, right.
        probe.rect = {editprobe::kTop, editprobe::kLeft,
                      static_cast<std::int16_t>(editprobe::kTop + editprobe::kHeight),
                      static_cast<std::int16_t>(editprobe::kLeft + editprobe::kWidth)};
        if (mode.load() == Mode::EmptyRect) {
            // A zero height makes the rectangle empty.
            probe.rect.bottom = probe.rect.top;
        }
        *static_cast<vst2::ERect**>(ptr) = &probe.rect;
        return 1;
    case vst2::effEditOpen:
        if (mode.load() == Mode::OpenFails) {
            return 0;
        }
        openWindow(probe.window, ptr, report);
        return 1;
    case vst2::effEditIdle:
        // On the first idle only, five notifications are sent from the editor thread.
        if (report.idles++ == 0) {
            notify(effect, vst2::audioMasterBeginEdit, report.sentBeginEdit, report.nonZeroAnswers);
            notify(effect, vst2::audioMasterAutomate, report.sentAutomate, report.nonZeroAnswers,
                   0.5f);
            notify(effect, vst2::audioMasterEndEdit, report.sentEndEdit, report.nonZeroAnswers);
            notify(effect, vst2::audioMasterUpdateDisplay, report.sentUpdateDisplay,
                   report.nonZeroAnswers);
            notify(effect, vst2::audioMasterIdle, report.sentIdle, report.nonZeroAnswers);
        }
        if (!timeIsRight(effect, false)) {
            ++report.idleTimeMismatches;
        }
        idleWindow(probe.window);
        return 0;
    case vst2::effEditClose:
        closeWindow(probe.window);
        return 0;
    default:
        return 0;
    }
}

vst2::intptr dispatcher(vst2::AEffect* effect, std::int32_t opcode, std::int32_t,
                        vst2::intptr value, void* ptr, float opt) {
    Probe& probe = probeOf(effect);
    Report& report = probe.report;
    switch (opcode) {
    case vst2::effOpen:
        log(report, opcode);
        // The thread that opens the plug-in is taken as the editor thread.
        probe.editorThread = std::this_thread::get_id();
        return 0;
    case vst2::effClose:
        log(report, opcode);
        // Copied from the atomic counter, since the report field holds a plain number.
        report.framesProcessed = probe.framesProcessed.load();
        // Copied to the global before the probe is deleted, so tests can read it after the
        // session.
        lastReport = report;
        // Closes an editor that effEditClose did not close.
        closeWindow(probe.window);
        delete &probe;
        // Nothing may use the effect after effClose returns.
        delete effect;
        return 1;
    case vst2::effSetSampleRate:
        log(report, opcode);
        report.sampleRate = opt;
        return 0;
    case vst2::effSetBlockSize:
        log(report, opcode);
        report.blockSize = value;
        return 0;
    case vst2::effMainsChanged:
        // Logged as switching on or off rather than as the opcode.
        log(report, value != 0 ? editprobe::kSwitchedOn : editprobe::kSwitchedOff);
        probe.on.store(value != 0);
        return 0;
    case vst2::effStartProcess:
    case vst2::effStopProcess:
        log(report, opcode);
        return 0;
    case vst2::effGetEffectName:
        *static_cast<char*>(ptr) = '\0';
        std::snprintf(static_cast<char*>(ptr), vst2::kVstMaxEffectNameLen + 1, "Edit Probe");
        return 1;
    case vst2::effEditGetRect:
    case vst2::effEditOpen:
    case vst2::effEditClose:
        // The editor calls other than idle are logged, so idles do not fill the log.
        log(report, opcode);
        return editor(effect, opcode, ptr);
    case vst2::effEditIdle:
        return editor(effect, opcode, ptr);
    default:
        return 0;
    }
}

} // namespace

// The mode is kept until set again, and applies to plug-ins made after this call.
FIXTURE_EXPORT void editProbeSetMode(editprobe::Mode next) {
    mode.store(next);
}

// Points into the fixture's globals, so it stays valid while the library is loaded.
FIXTURE_EXPORT const editprobe::Report* editProbeReport() {
    return &lastReport;
}

FIXTURE_EXPORT vst2::AEffect* VSTPluginMain(vst2::HostCallback host) {
    auto* effect = new vst2::AEffect{};
    auto* probe = new Probe{};
    probe->host = host;
    // The host is asked for its version before the effect is filled in.
    probe->report.hostVersion = host(effect, vst2::audioMasterVersion, 0, 0, nullptr, 0.0f);
    // -1 means the editor was never given a window.
    probe->report.parentWidth = probe->report.parentHeight = -1;
    // Cleared so a report still shows zeros until this plug-in is closed.
    lastReport = {};
    effect->magic = vst2::kEffectMagic;
    effect->dispatcher = dispatcher;
    // In Silent mode there is no processReplacing, so no audio can be processed.
    effect->processReplacing = mode.load() == Mode::Silent ? nullptr : process;
    effect->numPrograms = 1;
    effect->numInputs = editprobe::kInputs;
    effect->numOutputs = editprobe::kOutputs;
    effect->flags = vst2::effFlagsHasEditor | vst2::effFlagsCanReplacing;
    effect->object = probe;
    effect->uniqueID = 0x45646974; // 'Edit'
    effect->version = 1;
    return effect;
}
