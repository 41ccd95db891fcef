// The editor opened inside a host window, idled and closed while another thread processes.
#include "tools/vsthost/common/HostWindow.h"
#include "tools/vsthost/validate/Checks.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace vsthost::validate {
namespace {

constexpr int kBlock = 256;
// Hosts idle editors this often (some less).
constexpr auto kIdlePeriod = std::chrono::milliseconds(33);

// Processing on a thread of its own while it lives.
class AudioThread {
public:
    AudioThread(Instance& instance, std::uint64_t seed)
        : thread_([this, &instance, seed] {
              Random noise(seed);
              while (!stop_.load()) {
                  const Played block = playSignal(instance, Signal::noise, noise, 1, kBlock);
                  scan_.add(block.scan);
                  ++calls_;
              }
          }) {}
    ~AudioThread() { join(); }

    void join() {
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    const OutputScan& scan() const { return scan_; }
    int calls() const { return calls_.load(); }

private:
    std::atomic<bool> stop_{false};
    std::atomic<int> calls_{0};
    OutputScan scan_;
    std::thread thread_;
};

} // namespace

void checkEditor(CheckContext& context) {
    Session session(context);
    CheckLog& log = context.log;
    const std::unique_ptr<Instance> instance = session.instance();
    if (instance == nullptr) {
        return;
    }
    if ((instance->effect().flags & vst2::effFlagsHasEditor) == 0) {
        log.skip("the plug-in has no editor (no effFlagsHasEditor)");
        return;
    }
    EditorSize size = editorSize(instance->effect());
    std::string whyNot;
    const std::unique_ptr<HostWindow> window = HostWindow::connect(whyNot);
    if (window == nullptr) {
        log.skip("no display to open the editor on: " + whyNot);
        return;
    }
    if (!window->create(size.width > 0 ? size.width : 640, size.height > 0 ? size.height : 480,
                        "vsthost validate", whyNot)) {
        log.fail("no host window for the editor: " + whyNot);
        return;
    }
    window->show();
    window->serve();
    instance->start(44100.0, kBlock);
    AudioThread audio(*instance, context.random.next());
    int idles = 0;
    for (int opening = 1; opening <= context.plan.editorOpenings; ++opening) {
        const std::string time = " (opening " + std::to_string(opening) + ")";
        log.step("effEditOpen" + time);
        const vst2::intptr answer = instance->dispatch(vst2::effEditOpen, 0, 0, window->handle());
        window->serve();
        size = editorSize(instance->effect());
        if (size.empty()) {
            log.fail("after effEditOpen" + time + " effEditGetRect answers " +
                     std::to_string(size.width) + " x " + std::to_string(size.height));
        }
        const int inside = window->children();
        if (inside == 0) {
            log.fail("effEditOpen" + time + " answered " + std::to_string(answer) +
                     " and put no window into the host's window");
        }
        log.step("effEditIdle" + time);
        const auto end = std::chrono::steady_clock::now() +
                         std::chrono::milliseconds(context.plan.editorMilliseconds);
        while (std::chrono::steady_clock::now() < end) {
            instance->dispatch(vst2::effEditIdle);
            window->serve();
            ++idles;
            std::this_thread::sleep_for(kIdlePeriod);
        }
        log.step("effEditClose" + time);
        instance->dispatch(vst2::effEditClose);
        window->serve();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const int left = window->children();
        if (left > 0) {
            log.fail("effEditClose" + time + " left " + std::to_string(left) +
                     " windows in the host's window");
        }
    }
    audio.join();
    if (!audio.scan().bounded()) {
        log.fail("while the editor was open, the output has " + audio.scan().fault());
    }
    log.note("editor of " + std::to_string(size.width) + " x " + std::to_string(size.height) +
             " opened " + std::to_string(context.plan.editorOpenings) + " times and idled " +
             std::to_string(idles) + " times during " + std::to_string(audio.calls()) +
             " processing calls on another thread");
}

} // namespace vsthost::validate
