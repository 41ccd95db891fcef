// The LV2 UI in a real host: jalv.gtk3 on a JACK server of the test's own (the dummy driver),
// on the test display. Its window shows the panel at the panel's size with the pixels the VST 2
// editor draws, its meters move when a metronome plays into the plug-in, and a press on a
// slider's row changes the sound, as the meters jalv prints show.
#include "tests/effect/InProcessEffect.h"
#include "tests/gui/Canvas.h"
#include "tests/lv2/Lv2TestHost.h"

// Before Xlib, whose macros would clash with its names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

void sleepFor(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// A program running beside the test, its output read as it comes, ended with the test.
class Program {
public:
    explicit Program(const std::vector<std::string>& command) {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0) {
            return;
        }
        pid = ::fork();
        if (pid == 0) {
            ::dup2(pipeEnds[1], 1);
            ::dup2(pipeEnds[1], 2);
            ::close(pipeEnds[0]);
            ::close(pipeEnds[1]);
            std::vector<char*> argv;
            for (const std::string& word : command) {
                argv.push_back(const_cast<char*>(word.c_str()));
            }
            argv.push_back(nullptr);
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(pipeEnds[1]);
        output = pipeEnds[0];
        ::fcntl(output, F_SETFL, O_NONBLOCK);
    }
    ~Program() {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
        if (output >= 0) {
            ::close(output);
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Everything printed so far.
    const std::string& printed() {
        char buffer[4096];
        for (ssize_t n; (n = ::read(output, buffer, sizeof buffer)) > 0;) {
            text.append(buffer, static_cast<std::size_t>(n));
        }
        return text;
    }

private:
    pid_t pid = -1;
    int output = -1;
    std::string text;
};

// The largest value printed for a control after `from` (an offset into the printed text).
float largestPrinted(const std::string& printed, const std::string& symbol, std::size_t from) {
    float largest = -1e9f;
    const std::string prefix = "\n" + symbol + " = ";
    for (std::size_t at = printed.find(prefix, from); at != std::string::npos;
         at = printed.find(prefix, at + 1)) {
        largest = std::max(largest, std::strtof(printed.c_str() + at + prefix.size(), nullptr));
    }
    return largest;
}

// The test display's top-level window with that name, or none.
Window windowNamed(Display* display, const std::string& name) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0) {
        for (unsigned i = 0; i < count && found == 0; ++i) {
            char* title = nullptr;
            XWindowAttributes a{};
            if (XFetchName(display, children[i], &title) != 0 && title != nullptr) {
                if (name == title && XGetWindowAttributes(display, children[i], &a) != 0 &&
                    a.map_state == IsViewable) {
                    found = children[i];
                }
                XFree(title);
            }
        }
        XFree(children);
    }
    return found;
}

class Jalv : public ::testing::Test {
protected:
    void SetUp() override {
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr) << "the tests run inside xvfb-run";
        server = "quellomat-test-" + std::to_string(::getpid());
        ::setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
        ::setenv("LV2_PATH", lv2test::bundleFolder().c_str(), 1);
        jack = std::make_unique<Program>(std::vector<std::string>{
            "jackd", "--no-realtime", "-d", "dummy", "-r", "44100", "-p", "512"});
        ASSERT_EQ(lv2test::runCommand("jack_wait -w -t 10").status, 0) << jack->printed();
        jalv = std::make_unique<Program>(
            std::vector<std::string>{"stdbuf", "-oL", "jalv.gtk3", "--no-menu", "--print-controls",
                                     "--jack-name", "quellomat", lv2test::kPluginUri});
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        while ((window = windowNamed(display, "BRASKEVAL - Quellomat - 20241105")) == 0 &&
               Clock::now() < deadline) {
            sleepFor(100);
        }
        ASSERT_NE(window, 0u) << jalv->printed();
        sleepFor(500); // a few of jalv's idle calls: the panel is painted
    }
    void TearDown() override {
        jalv.reset();
        jack.reset();
        if (display != nullptr) {
            XCloseDisplay(display);
        }
    }

    // The window's pixels as the screen shows them, 0xRRGGBB.
    std::vector<std::uint32_t> picture(int& width, int& height) {
        XWindowAttributes a{};
        XGetWindowAttributes(display, window, &a);
        width = a.width;
        height = a.height;
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
        XImage* image =
            XGetImage(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                      static_cast<unsigned>(height), AllPlanes, ZPixmap);
        std::vector<std::uint32_t> pixels;
        if (image != nullptr) {
            for (int row = 0; row < height; ++row) {
                for (int column = 0; column < width; ++column) {
                    pixels.push_back(XGetPixel(image, column, row) & 0xffffffu);
                }
            }
            XDestroyImage(image);
        }
        return pixels;
    }

    void press(int x, int y, int milliseconds) {
        int rootX = 0, rootY = 0;
        Window child = 0;
        XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY,
                              &child);
        XTestFakeMotionEvent(display, -1, rootX, rootY, 0);
        XTestFakeButtonEvent(display, 1, True, 0);
        XFlush(display);
        sleepFor(milliseconds);
        XTestFakeButtonEvent(display, 1, False, 0);
        XFlush(display);
    }

    Display* display = nullptr;
    std::string server;
    std::unique_ptr<Program> jack;
    std::unique_ptr<Program> jalv;
    Window window = 0;
};

TEST_F(Jalv, ShowsThePanelAsTheVst2EditorDrawsIt) {
    int width = 0, height = 0;
    const std::vector<std::uint32_t> shown = picture(width, height);
    ASSERT_EQ(width, 591);
    ASSERT_EQ(height, 371);

    // The panel as the in-process editor draws it with the same sliders.
    InProcessEffect reference;
    std::vector<float> left(1), right(1);
    reference.process(left, right);
    quellomat::test::Canvas canvas(591, 371);
    canvas->setFillColor(VSTGUI::CColor{0, 0, 0, 255}); // the frame's background
    canvas->drawRectangle(VSTGUI::CRect(0, 0, 591, 371), VSTGUI::kFilled);
    reference.draw(canvas.get());
    // What does not move with the sound, the clock or chance: the border and the five slider
    // strips with their readouts.
    int compared = 0;
    for (const int top : {15, 165, 275, 305, 335}) {
        for (int y = top - 1; y <= top + 20; ++y) {
            for (int x = 100; x <= 580; ++x) {
                EXPECT_EQ(shown[static_cast<std::size_t>(y * width + x)],
                          canvas.at(x, y) & 0xffffffu)
                    << x << "," << y;
                ++compared;
            }
        }
    }
    for (int x = 2; x < width - 2; ++x) { // the corners blend two lines' ends
        EXPECT_EQ(shown[static_cast<std::size_t>(x)], 0xff0000u) << x;
        EXPECT_EQ(shown[static_cast<std::size_t>((height - 1) * width + x)], 0xff0000u) << x;
    }
    EXPECT_EQ(compared, 5 * 22 * 481);
}

TEST_F(Jalv, MetersMoveWithTheSoundAndAPressChangesIt) {
    Program metronome(
        {"jack_metro", "-n", "metronome", "-b", "600", "-f", "440", "-A", "0.3", "-D", "60"});
    sleepFor(500);
    for (const char* input : {"quellomat:in_left", "quellomat:in_right"}) {
        ASSERT_EQ(
            lv2test::runCommand(std::string("jack_connect metronome:600_bpm ") + input).status, 0);
    }
    sleepFor(1500);
    const std::size_t beforePress = jalv->printed().size();
    sleepFor(1500);
    const float quiet = largestPrinted(jalv->printed(), "output_vu_fast", beforePress);
    // The input trim's row at x 450: 12.1 dB more of everything that goes in.
    press(450, 25, 400);
    sleepFor(1000);
    const std::size_t afterPress = jalv->printed().size();
    sleepFor(1500);
    const float loud = largestPrinted(jalv->printed(), "output_vu_fast", afterPress);
    EXPECT_GT(quiet, -18.0f) << "the meters do not move with the metronome";
    EXPECT_GT(loud, quiet + 6.0f) << "the press did not reach the sound";
}

} // namespace
