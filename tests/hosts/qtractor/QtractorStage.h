// Qtractor as a test host (Debian's qtractor 0.9.31, Linux): everything it needs, of the test's
// own. An X server (Xvfb) and a JACK server on the dummy backend at 48 kHz in periods of 512
// frames, with jack_metro playing a click into it, for the whole test program; each session a
// Qtractor of its own (its home, configuration and caches in a folder of the test's), started on
// a session file made from the skeleton below, with a stand-in for the ALSA sequencer preloaded
// where the machine has none (Qtractor's engine will not start without one). What a test does
// with it: record the click and Qtractor's output together, read its windows' titles and
// pixels, press keys and the mouse. Every program started here is stopped by its process id
// when its object goes.
#pragma once

#include "tools/vsthost/common/HostWindow.h"

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qtractortest {

// A program of the test's own, in a process group of its own, its output in a log file.
class Program {
public:
    // Starts `arguments` with the stage's environment and `environment` on top.
    Program(const std::vector<std::string>& arguments, const std::filesystem::path& log,
            const std::vector<std::pair<std::string, std::string>>& environment = {},
            int outputDescriptor = -1);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Waits up to `timeout` for it to end; its exit status, or none while it runs.
    std::optional<int> wait(std::chrono::milliseconds timeout);
    // Asks it to end (SIGTERM), and after `grace` ends it (SIGKILL), with its whole group.
    void stop(std::chrono::milliseconds grace = std::chrono::milliseconds(3000));
    pid_t id() const { return pid_; }

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// A command run to its end: its exit status (-1 when it did not end in time) and what it printed.
struct Ran {
    int status;
    std::string output;
};
Ran run(const std::vector<std::string>& arguments,
        std::chrono::milliseconds timeout = std::chrono::seconds(30));

// The X and JACK servers with the click playing, started on first use and stopped when the test
// program ends. Their display and server name are in the program's environment from then on;
// each session's files are in a folder of the stage's.
class Stage {
public:
    static Stage& get();
    // Stops the servers; the folder goes too unless a test failed (its logs and pictures stay).
    ~Stage();
    const std::filesystem::path& folder() const { return folder_; }
    // Ports of the JACK server, one a line.
    std::string ports() const;

private:
    Stage();
    std::filesystem::path folder_;
    std::optional<Program> display_;
    std::optional<Program> jack_;
    std::optional<Program> click_;
};

// The session: one audio track on the Master bus, monitored, with the CLAP plug-in at `plugin`
// in it; the click into the Master bus's inputs when `clickIn`; the plug-in's saved state, and
// Qtractor's own values of its parameters (by index in its list, as Qtractor stores them).
struct SessionFile {
    explicit SessionFile(std::filesystem::path file) : plugin(std::move(file)) {}
    std::filesystem::path plugin;
    bool clickIn = true;
    std::optional<std::string> state;
    std::vector<std::pair<int, double>> parameters;
};

// Qtractor with a session, in `folder` (made if missing); quit (and ended if need be) at the end.
class Qtractor {
public:
    Qtractor(const SessionFile& session, const std::filesystem::path& folder);
    ~Qtractor();
    Qtractor(const Qtractor&) = delete;
    Qtractor& operator=(const Qtractor&) = delete;

    // Its engine runs: its Master bus's ports are in the JACK server (waits up to 30 s, then as
    // long again for the first cycles to have passed).
    bool started();
    // What Qtractor and the plug-in printed so far.
    std::string log() const;

    // `seconds` of the click and of Qtractor's Master output, as three channels (click, left,
    // right), interleaved; empty when jack_rec fails.
    std::vector<float> record(double seconds);

    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
    std::optional<Program> program_;
};

// ---- The display ----

struct Window {
    unsigned long id = 0;
    int x = 0, y = 0, width = 0, height = 0; // on the screen
};

// The windows whose titles contain `title`, viewable, after waiting up to `timeout` for one.
std::vector<Window> windowsTitled(const std::string& title,
                                  std::chrono::milliseconds timeout = std::chrono::seconds(10));
std::string titleOf(unsigned long window);
// The children of a window, with their places in it.
std::vector<Window> childrenOf(unsigned long window);
// What a window shows, each pixel 0xRRGGBB.
std::optional<vsthost::Picture> pictureOf(unsigned long window);
// The pointer and the keyboard, through xdotool: at a place of the screen.
void click(int x, int y, int button, int times = 1);
void press(int x, int y);
void release();
void keys(const std::vector<std::string>& names);

// The line Qtractor's plug-in scanner prints for the CLAP file.
std::string scannerLine(const std::filesystem::path& plugin);

} // namespace qtractortest
