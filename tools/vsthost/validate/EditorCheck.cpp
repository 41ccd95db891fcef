// The editor opened inside a host window, idled and closed while another thread processes.
#include "tools/vsthost/common/HostWindow.h"
#include "tools/vsthost/validate/Checks.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace vsthost::validate {
namespace {

// Frames per processing call, used both to start the instance and for every call of the audio
// thread.
constexpr int kBlock = 256;
// Hosts idle editors this often (some less).
constexpr auto kIdlePeriod = std::chrono::milliseconds(33);

// Processing on a thread of its own while it lives.
class AudioThread {
public:
    // The thread starts in the member initialiser, and thread_ is declared last, so stop_, calls_
    // and scan_ exist before the thread body first touches them. Each pass plays one noise block
    // and folds its scan into scan_.
    AudioThread(Instance& instance, std::uint64_t seed)
        : thread_([this, &instance, seed] {
              Random noise(seed);
              while (!stop_.load()) {
                  const Played block = playSignal(instance, Signal::noise, noise, 1, kBlock);
                  scan_.add(block.scan);
                  ++calls_;
              }
          }) {}
    // Joining here stops the thread whenever the object goes out of scope. In checkEditor it is
    // declared after the instance, so it is destroyed, and joined, before the instance.
    ~AudioThread() { join(); }

    // A second call finds the thread no longer joinable and just returns.
    void join() {
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    // scan_ is not atomic and the thread writes it, so it is read only after join.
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
    const FormatTerms& terms = session.terms();
    if (!instance->identity().hasEditor) {
        log.skip("the plug-in has no editor (" + std::string(terms.noEditor) + ")");
        return;
    }
    Plugin& plugin = instance->plugin();
    EditorSize size = plugin.editorSize();
    std::string whyNot;
    const std::unique_ptr<HostWindow> window = HostWindow::connect(whyNot);
    if (window == nullptr) {
        log.skip("no display to open the editor on: " + whyNot);
        return;
    }
    // Each side falls back on its own: an answer of 0 x 300 gives a window of 640 x 300.
    if (!window->create(size.width > 0 ? size.width : 640, size.height > 0 ? size.height : 480,
                        "vsthost validate", whyNot)) {
        log.fail("no host window for the editor: " + whyNot);
        return;
    }
    window->show();
    window->serve();
    // Started before the audio thread exists, since that thread processes from its first moment.
    instance->start(44100.0, kBlock);
    AudioThread audio(*instance, context.random.next());
    int idles = 0;
    for (int opening = 1; opening <= context.plan.editorOpenings; ++opening) {
        const std::string time = " (opening " + std::to_string(opening) + ")";
        log.step(std::string(terms.editorOpen) + time);
        const Answer answer = plugin.openEditor(window->handle());
        window->serve();
        size = plugin.editorSize();
        // Failures are logged and the loop goes on, so every opening is tried. size keeps the last
        // answer for the closing note.
        if (size.empty()) {
            log.fail("after " + std::string(terms.editorOpen) + time + " " +
                     std::string(terms.editorSize) + " answers " + std::to_string(size.width) +
                     " x " + std::to_string(size.height));
        }
        const int inside = window->children();
        if (inside == 0) {
            log.fail(std::string(terms.editorOpen) + time + " " + answer.said +
                     " and put no window into the host's window");
        }
        log.step(std::string(terms.editorIdle) + time);
        // At strictness 5 each opening idles for 750 ms: about 22 idles at 33 ms apiece, fewer
        // when idleEditor or serve take time.
        const auto end = std::chrono::steady_clock::now() +
                         std::chrono::milliseconds(context.plan.editorMilliseconds);
        while (std::chrono::steady_clock::now() < end) {
            plugin.idleEditor();
            window->serve();
            ++idles;
            std::this_thread::sleep_for(kIdlePeriod);
        }
        log.step(std::string(terms.editorClose) + time);
        plugin.closeEditor();
        window->serve();
        // Gives the close 50 ms before the host window's children are counted.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const int left = window->children();
        if (left > 0) {
            log.fail(std::string(terms.editorClose) + time + " left " + std::to_string(left) +
                     " windows in the host's window");
        }
    }
    // Joined before scan() is read, because the thread writes the scan without atomics.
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
