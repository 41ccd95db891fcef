/*
 * Fills the host's GUI, timer and, outside Windows, file-descriptor tables with free functions
 * that find the plug-in through its record and forward to its ClapEditor, answering no when there
 * is none. An editor is made on the host's create call only once a timer is registered, opens into
 * the host's window on setParent, and does its idle work on timer and descriptor calls. Teardown
 * runs the other way: the descriptor goes back, the editor closes, then the timer goes back.
 */
#include "clap/ClapEditor.h"

#include "clap/ClapPlugin.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Every api name the host passes is compared with this one as a string.
constexpr const char* kApi = clap::kWindowApiOfThisPlatform;

// The host's idle calls, about 33 a second; the script's redraw gate keeps its own pace.
constexpr std::uint32_t kTimerPeriodMs = 30;

ClapPlugin* self(const clap::Plugin* plugin) {
    return ClapPlugin::of(plugin);
}

ClapEditor* editorOf(const clap::Plugin* plugin) {
    ClapPlugin* p = self(plugin);
    // Null both when the record has no plug-in and when no editor has been created yet.
    return p != nullptr ? p->editor().get() : nullptr;
}

bool isApiSupported(const clap::Plugin*, const char* api, bool isFloating) {
    return ClapEditor::apiSupported(api, isFloating);
}

bool preferredApi(const clap::Plugin*, const char** api, bool* isFloating) {
    // Always answers this platform's api, embedded.
    if (api == nullptr || isFloating == nullptr) {
        return false;
    }
    *api = kApi;
    *isFloating = false;
    return true;
}

bool create(const clap::Plugin* plugin, const char* api, bool isFloating) {
    ClapPlugin* p = self(plugin);
    // A second create is refused while an editor exists, leaving the first in place; on the audio
    // thread the refusal also reaches the host's log.
    if (p == nullptr || !ClapEditor::apiSupported(api, isFloating) || p->editor() != nullptr ||
        p->host().refusedOnAudioThread("gui.create")) {
        return false;
    }
    // Null when the host registers no timer, and then the call answers no.
    p->editor() = ClapEditor::create(p->instance(), p->host());
    return p->editor() != nullptr;
}

void destroy(const clap::Plugin* plugin) {
    if (ClapPlugin* p = self(plugin)) {
        p->editor().reset();
    }
}

bool setScale(const clap::Plugin* plugin, double scale) {
    ClapEditor* editor = editorOf(plugin);
    return editor != nullptr && editor->setScale(scale);
}

bool getSize(const clap::Plugin* plugin, std::uint32_t* width, std::uint32_t* height) {
    ClapEditor* editor = editorOf(plugin);
    if (editor == nullptr || width == nullptr || height == nullptr) {
        return false;
    }
    const core::EditorSize size = editor->size();
    *width = static_cast<std::uint32_t>(size.width);
    *height = static_cast<std::uint32_t>(size.height);
    return true;
}

// The panel has one size at each scale.
bool canResize(const clap::Plugin*) {
    return false;
}

bool resizeHints(const clap::Plugin*, clap::GuiResizeHints* hints) {
    if (hints == nullptr) {
        return false;
    }
    *hints = {false, false, false, 0, 0};
    return true;
}

bool adjustSize(const clap::Plugin*, std::uint32_t*, std::uint32_t*) {
    return false;
}

// Only the size it has.
bool setSize(const clap::Plugin* plugin, std::uint32_t width, std::uint32_t height) {
    ClapEditor* editor = editorOf(plugin);
    if (editor == nullptr) {
        return false;
    }
    const core::EditorSize size = editor->size();
    // Any other size is answered no, so the host keeps the one getSize gives.
    return width == static_cast<std::uint32_t>(size.width) &&
           height == static_cast<std::uint32_t>(size.height);
}

bool setParent(const clap::Plugin* plugin, const clap::Window* window) {
    ClapEditor* editor = editorOf(plugin);
    // The window's api must be this platform's before the editor is handed its native handle.
    return editor != nullptr && window != nullptr && window->api != nullptr &&
           std::strcmp(window->api, kApi) == 0 && editor->setParent(*window);
}

// Floating editors are not made.
bool setTransient(const clap::Plugin*, const clap::Window*) {
    return false;
}

void suggestTitle(const clap::Plugin*, const char*) {}

// The editor's window shows from its opening on, inside the host's, which the host shows and
// hides.
bool show(const clap::Plugin* plugin) {
    // Answers yes whenever an editor exists; nothing is shown or hidden here.
    return editorOf(plugin) != nullptr;
}

bool hide(const clap::Plugin* plugin) {
    return editorOf(plugin) != nullptr;
}

void onTimer(const clap::Plugin* plugin, clap::Id timer) {
    if (ClapEditor* editor = editorOf(plugin)) {
        editor->onTimer(timer);
    }
}

// Positional: the functions must stand in the order of clap::PluginGui's fields.
constexpr clap::PluginGui kGui = {isApiSupported, preferredApi, create,       destroy,    setScale,
                                  getSize,        canResize,    resizeHints,  adjustSize, setSize,
                                  setParent,      setTransient, suggestTitle, show,       hide};
constexpr clap::PluginTimerSupport kTimers = {onTimer};

#if !defined(_WIN32)
void onFd(const clap::Plugin* plugin, int fd, std::uint32_t) {
    if (ClapEditor* editor = editorOf(plugin)) {
        editor->onFd(fd);
    }
}

constexpr clap::PluginPosixFdSupport kFds = {onFd};
#endif

} // namespace

const clap::PluginGui& ClapEditor::guiExtension() noexcept {
    return kGui;
}

const clap::PluginTimerSupport& ClapEditor::timerExtension() noexcept {
    return kTimers;
}

const clap::PluginPosixFdSupport* ClapEditor::fdExtension() noexcept {
#if defined(_WIN32)
    // The extension lookup then finds nothing under the descriptor id.
    return nullptr;
#else
    return &kFds;
#endif
}

bool ClapEditor::apiSupported(const char* api, bool isFloating) noexcept {
    // A null name, any other api and every floating request are refused.
    return api != nullptr && !isFloating && std::strcmp(api, kApi) == 0;
}

std::unique_ptr<ClapEditor> ClapEditor::create(core::Instance& instance, const ClapHost& host) {
    clap::Id timer = clap::kInvalidId;
    // Without a timer the editor would never idle, so no editor is made.
    if (!host.registerTimer(kTimerPeriodMs, timer)) {
        return nullptr;
    }
    return std::unique_ptr<ClapEditor>(new ClapEditor(instance, host, timer));
}

ClapEditor::ClapEditor(core::Instance& instance, const ClapHost& host, clap::Id timer)
    : editor_(instance, this), host_(host), timer_(timer) {}

ClapEditor::~ClapEditor() {
    // The host stops watching the descriptor before the editor it came from closes.
    if (fd_ >= 0) {
        host_.unregisterFd(fd_);
    }
    editor_.close();
    host_.unregisterTimer(timer_);
}

bool ClapEditor::setScale(double scale) {
    // Written as a negation so that NaN, for which every comparison is false, is refused along
    // with infinities, zero and negatives.
    if (!(std::isfinite(scale) && scale > 0)) {
        return false;
    }
    editor_.setHostScale(scale);
    return true;
}

bool ClapEditor::setParent(const clap::Window& window) {
    // A second call opens again, and the descriptor below is checked again each time.
    if (!editor_.open(clap::nativeWindow(window))) {
        return false;
    }
    const int fd = editor_.eventDescriptor();
    // Only a changed descriptor is registered again; a host that refuses it leaves fd_ at -1, and
    // the timer alone drives idle work.
    if (fd != fd_) {
        if (fd_ >= 0) {
            host_.unregisterFd(fd_);
        }
        fd_ = fd >= 0 && host_.registerFd(fd, clap::kFdRead) ? fd : -1;
    }
    return true;
}

void ClapEditor::onTimer(clap::Id timer) {
    // Any other timer id the host passes is ignored.
    if (timer == timer_) {
        editor_.idle();
    }
}

void ClapEditor::onFd(int fd) {
    // The fd >= 0 test keeps a -1 from matching fd_ when none is registered.
    if (fd >= 0 && fd == fd_) {
        editor_.idle();
    }
}

bool ClapEditor::resizeWindow(std::int32_t width, std::int32_t height) {
    // Non-positive sizes are refused before the cast, where a negative one would become a huge
    // unsigned value.
    return width > 0 && height > 0 &&
           host_.requestResize(static_cast<std::uint32_t>(width),
                               static_cast<std::uint32_t>(height));
}
