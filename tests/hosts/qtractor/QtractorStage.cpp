/*
 * Runs Qtractor headless for the tests, on a shared stage made once by Stage::get(): an Xvfb
 * display, a JACK dummy server at 48000 Hz with 512-frame periods, and a jack_metro click. Program
 * forks each outside program into its own process group with its output appended to a log, so stop
 * can signal the whole group; run wraps it for one-shot commands and hands back the exit status
 * and output. Qtractor writes a session file into its folder, with any plug-in state packed the
 * way Qtractor reads it, and starts qtractor in a home of that folder's own. record captures the
 * click and Qtractor's Master outputs with jack_rec. The display helpers find, read and drive X
 * windows with xdotool, xwininfo and ImageMagick's import.
 */
#include "tests/hosts/qtractor/QtractorStage.h"

#include "tests/support/HostPrograms.h"

#include "tools/vsthost/common/RunningProgram.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <thread>

namespace qtractortest {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// A name no other run of the tests takes.
std::string uniqueName(const std::string& stem) {
    // The process id keeps concurrent test runs apart, and the counter keeps names apart within
    // one run: output-4242-1, then output-4242-2.
    static int count = 0;
    return stem + "-" + std::to_string(::getpid()) + "-" + std::to_string(++count);
}

// The folder for what the stage's programs write before there is a stage.
fs::path scratch() {
    // Made once, on first use. The Stage takes this same folder as its own, so files written by
    // run before the Stage exists land beside the stage's logs.
    static const fs::path folder = [] {
        const fs::path path = fs::temp_directory_path() / uniqueName("quellomat-qtractor");
        fs::create_directories(path);
        return path;
    }();
    return folder;
}

void waitFor(std::chrono::milliseconds time) {
    std::this_thread::sleep_for(time);
}

} // namespace

// ---- Programs ----------------------------------------------------------------------------------

Program::Program(const std::vector<std::string>& arguments, const fs::path& log,
                 const std::vector<std::pair<std::string, std::string>>& environment,
                 int outputDescriptor) {
    // The pointers point into the strings of `arguments`, which outlive execvp. The list ends with
    // the nullptr that execvp needs.
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_ = ::fork();
    // In the child, setpgid makes it a group leader, so kill(-pid_) in stop also reaches any
    // processes it starts.
    if (pid_ == 0) {
        ::setpgid(0, 0);
        for (const auto& [name, value] : environment) {
            ::setenv(name.c_str(), value.c_str(), 1);
        }
        // Standard input comes from /dev/null, so nothing waits on a terminal. Standard output and
        // standard error both append to the log, so several programs can share one log.
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(out, 2);
        // Inherited descriptors are closed except outputDescriptor, which Xvfb's -displayfd writes
        // the display number to. If execvp fails, exit status 127 is what wait and run report.
        for (int fd = 3; fd < 1024; ++fd) {
            if (fd != outputDescriptor) {
                ::close(fd);
            }
        }
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    // The parent sets the group too, so kill(-pid_) works even when it gets there before the child
    // has run its own setpgid.
    if (pid_ > 0) {
        ::setpgid(pid_, pid_);
    }
}

Program::~Program() {
    stop();
}

// Polls with WNOHANG every 20 ms until the timeout; a zero timeout checks once. A normal exit
// gives its code, and a signal n gives 128 + n as a shell reports it (SIGSEGV, 11, gives 139). The
// status is cached in status_ because the child can be reaped only once. Returns nullopt while the
// program runs or when the fork failed.
std::optional<int> Program::wait(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!status_.has_value() && pid_ > 0) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (std::chrono::steady_clock::now() >= end) {
            break;
        }
        waitFor(20ms);
    }
    return status_;
}

// Does nothing if the fork failed or the program has already ended. Otherwise it sends SIGTERM to
// the whole group, waits up to grace, then sends SIGKILL and waits up to 10 s to reap the program.
void Program::stop(std::chrono::milliseconds grace) {
    if (pid_ <= 0 || wait(0ms).has_value()) {
        return;
    }
    ::kill(-pid_, SIGTERM);
    if (!wait(grace).has_value()) {
        ::kill(-pid_, SIGKILL);
        wait(10s);
    }
}

// A program still running at the timeout gets status -1 and is stopped. The log is read only after
// stop, so it holds all the output.
Ran run(const std::vector<std::string>& arguments, std::chrono::milliseconds timeout) {
    const fs::path log = scratch() / uniqueName("output");
    Program program(arguments, log);
    const std::optional<int> status = program.wait(timeout);
    program.stop();
    Ran ran{status.value_or(-1), readFile(log)};
    fs::remove(log);
    return ran;
}

// ---- The stage ---------------------------------------------------------------------------------

Stage& Stage::get() {
    // Built on the first call and destroyed at program exit, when the destructor can ask gtest
    // whether any test failed.
    static Stage stage;
    return stage;
}

// The steps run in order: the display first, so DISPLAY is set before any X client starts; then
// JACK; then the click, which needs the JACK server.
Stage::Stage() : folder_(scratch()) {
    // The X server says which display it took on the descriptor it is given.
    int pipe[2];
    // If the pipe cannot be made, Xvfb is not started and DISPLAY stays as inherited.
    if (::pipe(pipe) == 0) {
        ::fcntl(pipe[0], F_SETFD, FD_CLOEXEC);
        display_.emplace(
            std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(pipe[1]), "-screen", "0",
                                     "1280x800x24", "-nolisten", "tcp", "-noreset"},
            folder_ / "xvfb.log", std::vector<std::pair<std::string, std::string>>{}, pipe[1]);
        ::close(pipe[1]);
        // The parent's write end is closed just above, so if Xvfb ends without writing, read
        // returns 0 and the loop stops instead of waiting.
        std::string number;
        pollfd watch{pipe[0], POLLIN, 0};
        char c = 0;
        // Reads one byte at a time up to the newline, with each byte waited for at most 10 s. If
        // Xvfb writes "99\n", DISPLAY becomes ":99"; if nothing arrives, it becomes ":".
        while (::poll(&watch, 1, 10000) > 0 && ::read(pipe[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        ::close(pipe[0]);
        ::setenv("DISPLAY", (":" + number).c_str(), 1);
    }
    // Every JACK client started later (qtractor, jack_lsp, jack_rec, jack_metro) inherits
    // JACK_DEFAULT_SERVER, so it joins this run's own server.
    const std::string server = uniqueName("quellomat-qtractor");
    ::setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
    ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    // The rate matches the sessions' sample-rate and the test's kRate, and 512 is the block size
    // the test renders with.
    jack_.emplace(
        std::vector<std::string>{"jackd", "-n", server, "-d", "dummy", "-r", "48000", "-p", "512"},
        folder_ / "jackd.log");
    // Waits, at most 100 tries, until jack_lsp succeeds, that is until the server takes clients.
    // It reports nothing if that never happens.
    for (int tries = 0; tries < 100 && run({"jack_lsp"}, 5s).status != 0; ++tries) {
        waitFor(100ms);
    }
    // Clicks at 120 bpm, 880 Hz, amplitude 0.5 and 50 ms long, on port click:120_bpm, which the
    // loop below waits for.
    click_.emplace(std::vector<std::string>{"jack_metro", "-n", "click", "-b", "120", "-f", "880",
                                            "-A", "0.5", "-D", "50"},
                   folder_ / "click.log");
    for (int tries = 0; tries < 100 && ports().find("click:120_bpm") == std::string::npos;
         ++tries) {
        waitFor(100ms);
    }
}

// Programs stop in reverse order of starting. The folder and its logs are kept when any test
// failed.
Stage::~Stage() {
    click_.reset();
    jack_.reset();
    display_.reset();
    if (!::testing::UnitTest::GetInstance()->Failed()) {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
}

// jack_lsp lists one port per line, and callers search the text for a port name.
std::string Stage::ports() const {
    return run({"jack_lsp"}, 5s).output;
}

// ---- Sessions ----------------------------------------------------------------------------------

namespace {

// What Qtractor reads of a state: the length as a 32-bit big-endian number, then the bytes in a
// zlib stream (here of stored blocks), all in base64.
std::string stateBlob(const std::string& bytes) {
    // Layout: a 4-byte big-endian length, the zlib header, stored deflate blocks, and the Adler-32
    // of the bytes. For a 260-byte state that is 4 + 2 + 5 + 260 + 4 = 275 bytes, which become 368
    // base64 characters ending in one '='.
    std::string packed;
    const auto bigEndian = [&](std::uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            packed += static_cast<char>((value >> shift) & 0xff);
        }
    };
    bigEndian(static_cast<std::uint32_t>(bytes.size()));
    packed += '\x78';
    packed += '\x01';
    std::size_t done = 0;
    // A do-while, so an empty state still gets one final empty block (LEN 0, NLEN 0xffff), which
    // keeps the stream valid.
    do {
        const std::size_t count = std::min<std::size_t>(bytes.size() - done, 65535);
        const bool last = done + count == bytes.size();
        packed += static_cast<char>(last ? 1 : 0);
        // LEN and its ones' complement NLEN, each stored low byte first as deflate needs. A
        // 260-byte block gives 04 01 fb fe.
        for (const std::uint16_t half :
             {static_cast<std::uint16_t>(count), static_cast<std::uint16_t>(~count)}) {
            packed += static_cast<char>(half & 0xff);
            packed += static_cast<char>(half >> 8);
        }
        packed.append(bytes, done, count);
        done += count;
    } while (done < bytes.size());
    // Adler-32 of the uncompressed bytes: sums modulo 65521, with b in the high half, written
    // big-endian. Empty input gives 00 00 00 01.
    std::uint32_t a = 1, b = 0;
    for (const char c : bytes) {
        a = (a + static_cast<unsigned char>(c)) % 65521;
        b = (b + a) % 65521;
    }
    bigEndian((b << 16) | a);

    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    // Each 3 bytes become 4 digits. In the last group, only k up to the count of bytes left gets a
    // digit: 1 byte left gives two digits and "==", 2 bytes give three digits and "=".
    for (std::size_t i = 0; i < packed.size(); i += 3) {
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            group = (group << 8) |
                    (i + k < packed.size() ? static_cast<unsigned char>(packed[i + k]) : 0u);
        }
        for (std::size_t k = 0; k < 4; ++k) {
            text += k <= packed.size() - i ? kDigits[(group >> (18 - 6 * k)) & 63] : '=';
        }
    }
    return text;
}

// Each character is handled once, so nothing is escaped twice. The text goes into element content.
std::string escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Two connects, index 0 and 1, both to the same port: the one click channel feeds both inputs of
// the stereo Master bus.
std::string connects(const std::string& client, const std::string& port) {
    std::string xml;
    for (int index = 0; index < 2; ++index) {
        xml += "     <connect index=\"" + std::to_string(index) + "\">\n      <client>" + client +
               "</client>\n      <port>" + port + "</port>\n     </connect>\n";
    }
    return xml;
}

// A session as Qtractor 0.9.31 saves one: properties, the Master buses, one audio track.
std::string sessionXml(const SessionFile& session, const fs::path& folder) {
    // std::to_string writes a double with six decimals, so 12.1 becomes "12.100000".
    std::string parameters;
    for (const auto& [index, value] : session.parameters) {
        parameters += "      <param index=\"" + std::to_string(index) + "\">" +
                      std::to_string(value) + "</param>\n";
    }
    // When there is no state, an empty <configs/> is written.
    const std::string configs = session.state
                                    ? "     <configs>\n      <config key=\"state\">" +
                                          stateBlob(*session.state) + "</config>\n     </configs>\n"
                                    : "     <configs/>\n";
    // The session's sample rate matches the JACK server. Auto-connect is 0, so the Master input is
    // linked only to what connects() lists. The track has no clips, and with monitor 1 its input
    // passes live through the plug-in to the Master output.
    return R"(<!DOCTYPE qtractorSession>
<session version="Qtractor 0.9.31" name="test">
 <properties>
  <directory>)" +
           escaped(folder.string()) +
           R"(</directory>
  <description></description>
  <sample-rate>48000</sample-rate>
  <tempo>120</tempo>
  <ticks-per-beat>960</ticks-per-beat>
  <beats-per-bar>4</beats-per-bar>
  <beat-divisor>2</beat-divisor>
 </properties>
 <state>
  <loop-start>0</loop-start>
  <loop-end>0</loop-end>
  <punch-in>0</punch-in>
  <punch-out>0</punch-out>
 </state>
 <files>
  <audio-list/>
  <midi-list/>
 </files>
 <devices>
  <audio-engine>
   <audio-control>
    <transport-mode>duplex</transport-mode>
    <timebase>1</timebase>
   </audio-control>
   <audio-bus name="Master" mode="duplex">
    <monitor>0</monitor>
    <channels>2</channels>
    <auto-connect>0</auto-connect>
    <input-gain>1</input-gain>
    <input-panning>0</input-panning>
    <input-controllers/>
    <input-plugins/>
    <input-connects>
)" + (session.clickIn ? connects("click", "120_bpm") : "") +
           R"(    </input-connects>
    <output-gain>1</output-gain>
    <output-panning>0</output-panning>
    <output-controllers/>
    <output-plugins/>
    <output-connects/>
   </audio-bus>
  </audio-engine>
 </devices>
 <tracks>
  <track name="Track 1" type="audio">
   <properties>
    <input-bus>Master</input-bus>
    <output-bus>Master</output-bus>
   </properties>
   <state>
    <mute>0</mute>
    <solo>0</solo>
    <record>0</record>
    <monitor>1</monitor>
    <gain>1</gain>
    <panning>0</panning>
   </state>
   <controllers/>
   <clips/>
   <plugins>
    <plugin type="CLAP">
     <filename>)" +
           escaped(session.plugin.string()) + R"(</filename>
     <index>0</index>
     <label>Quellomat</label>
     <preset></preset>
     <direct-access-param>-1</direct-access-param>
     <activated>1</activated>
)" + configs +
           "     <params>\n" + parameters + R"(     </params>
    </plugin>
   </plugins>
  </track>
 </tracks>
</session>
)";
}

} // namespace

// Stage::get() runs first, so the display, JACK and the click exist, and the DISPLAY and
// JACK_DEFAULT_SERVER that the child inherits are set. HOME and the XDG folders point inside
// folder_, so every Qtractor starts with no configuration of its own.
Qtractor::Qtractor(const SessionFile& session, const fs::path& folder) : folder_(folder) {
    Stage::get();
    fs::create_directories(folder_ / "home");
    const fs::path file = folder_ / "test.qtr";
    std::ofstream(file) << sessionXml(session, folder_);
    const fs::path home = folder_ / "home";
    std::vector<std::pair<std::string, std::string>> environment = {
        {"HOME", home.string()},
        {"XDG_CONFIG_HOME", (home / ".config").string()},
        {"XDG_CACHE_HOME", (home / ".cache").string()},
        {"XDG_DATA_HOME", (home / ".local/share").string()},
        {"XDG_RUNTIME_DIR", folder_.string()},
    };
    // When /dev/snd/seq is absent, Qtractor runs with QtractorSequencerStandIn.so, from the test
    // program's folder, preloaded.
    if (!fs::exists("/dev/snd/seq")) {
        const fs::path standIn =
            vsthost::runningProgram().parent_path() / "QtractorSequencerStandIn.so";
        environment.emplace_back("LD_PRELOAD", standIn.string());
    }
    program_.emplace(std::vector<std::string>{"qtractor", file.string()}, folder_ / "qtractor.log",
                     environment);
}

Qtractor::~Qtractor() {
    program_.reset();
}

// Polls up to 300 times, 100 ms apart plus each jack_lsp run, for Qtractor's Master out_2 port.
// Returns false at once if qtractor has exited.
bool Qtractor::started() {
    for (int tries = 0; tries < 300; ++tries) {
        if (Stage::get().ports().find("Qtractor:Master/out_2") != std::string::npos) {
            // The engine waits for the JACK server to have run a while, then the first cycles
            // activate the plug-in and load its state.
            waitFor(4s);
            return true;
        }
        if (program_->wait(0ms).has_value()) {
            return false;
        }
        waitFor(100ms);
    }
    return false;
}

std::string Qtractor::log() const {
    return readFile(folder_ / "qtractor.log");
}

// The ports are recorded in this order, so channel 0 is the click and channels 1 and 2 are Master
// out_1 and out_2, as the tests read them. -b 32 gives 32-bit integer samples. The timeout is the
// length plus 20 s.
std::vector<float> Qtractor::record(double seconds) {
    const fs::path file = folder_ / uniqueName("recording").append(".wav");
    std::ostringstream duration;
    duration << seconds;
    const Ran ran = run({"jack_rec", "-f", file.string(), "-d", duration.str(), "-b", "32",
                         "click:120_bpm", "Qtractor:Master/out_1", "Qtractor:Master/out_2"},
                        std::chrono::milliseconds(static_cast<int>(seconds * 1000)) + 20s);
    // A failed jack_rec, or a file that cannot be read as three channels, gives an empty
    // recording, which the tests check for.
    if (ran.status != 0) {
        return {};
    }
    try {
        return hostprograms::readWav(file, 3);
    } catch (const std::exception&) {
        return {};
    }
}

// ---- The display -------------------------------------------------------------------------------

namespace {

// Each number is atoi of the text after its key. A missing key, a failed xwininfo or a window that
// is not viewable gives nullopt, so unmapped windows are skipped.
std::optional<Window> geometryOf(unsigned long id) {
    const Ran info = run({"xwininfo", "-id", std::to_string(id)}, 5s);
    const auto number = [&](const std::string& key) -> std::optional<int> {
        const std::size_t at = info.output.find(key);
        return at == std::string::npos
                   ? std::nullopt
                   : std::optional<int>(std::atoi(info.output.c_str() + at + key.size()));
    };
    const auto x = number("Absolute upper-left X:"), y = number("Absolute upper-left Y:"),
               width = number("Width:"), height = number("Height:");
    if (info.status != 0 || !x || !y || !width || !height ||
        info.output.find("Map State: IsViewable") == std::string::npos) {
        return std::nullopt;
    }
    return Window{id, *x, *y, *width, *height};
}

} // namespace

// Searches all windows with any name, keeps those whose title contains `title` and that are
// viewable, and repeats every 200 ms until at least one is found or the timeout passes. Each pass
// runs xdotool and xwininfo once per window.
std::vector<Window> windowsTitled(const std::string& title, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        std::vector<Window> found;
        std::istringstream ids(run({"xdotool", "search", "--name", "."}, 5s).output);
        for (unsigned long id = 0; ids >> id;) {
            if (titleOf(id).find(title) != std::string::npos) {
                if (const auto window = geometryOf(id)) {
                    found.push_back(*window);
                }
            }
        }
        if (!found.empty() || std::chrono::steady_clock::now() >= end) {
            return found;
        }
        waitFor(200ms);
    }
}

// The trailing newlines of xdotool's output are dropped, so titles compare as shown.
std::string titleOf(unsigned long window) {
    std::string title = run({"xdotool", "getwindowname", std::to_string(window)}, 5s).output;
    while (!title.empty() && title.back() == '\n') {
        title.pop_back();
    }
    return title;
}

std::vector<Window> childrenOf(unsigned long window) {
    std::vector<Window> children;
    const std::string tree = run({"xwininfo", "-children", "-id", std::to_string(window)}).output;
    // Matches the child lines, which are indented and start with a hex id, and takes the geometry
    // WxH+X+Y, that is the size and the position relative to the parent. A line ending in
    // "591x371+0+0  +100+200" gives width 591, height 371, x 0 and y 0; the absolute "+100+200"
    // lacks the WxH part and never matches.
    static const std::regex child(R"(^\s+(0x[0-9a-f]+) .*\s(\d+)x(\d+)\+(-?\d+)\+(-?\d+)\s)");
    std::istringstream lines(tree);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_search(line, match, child)) {
            children.push_back({std::stoul(match[1], nullptr, 16), std::stoi(match[4]),
                                std::stoi(match[5]), std::stoi(match[2]), std::stoi(match[3])});
        }
    }
    return children;
}

// ImageMagick's import writes a binary PPM with 8 bits per channel. The get() after the header
// skips the single whitespace before the pixels. Pixels are packed as 0xRRGGBB, as the tests' keep
// writes them back. A short file leaves the stream failed and gives nullopt.
std::optional<vsthost::Picture> pictureOf(unsigned long window) {
    const fs::path file = scratch() / uniqueName("window").append(".ppm");
    if (run({"import", "-window", std::to_string(window), "-depth", "8", "ppm:" + file.string()})
            .status != 0) {
        return std::nullopt;
    }
    std::istringstream ppm(readFile(file));
    fs::remove(file);
    std::string magic;
    int width = 0, height = 0, top = 0;
    ppm >> magic >> width >> height >> top;
    ppm.get();
    if (magic != "P6" || width <= 0 || height <= 0 || top != 255) {
        return std::nullopt;
    }
    vsthost::Picture picture;
    picture.width = width;
    picture.height = height;
    for (int i = 0; i < width * height; ++i) {
        const auto r = static_cast<std::uint32_t>(ppm.get());
        const auto g = static_cast<std::uint32_t>(ppm.get());
        const auto b = static_cast<std::uint32_t>(ppm.get());
        picture.pixels.push_back((r << 16) | (g << 8) | b);
    }
    return ppm ? std::optional(picture) : std::nullopt;
}

// X numbers the buttons 1 for left and 3 for right. `times` clicks come 80 ms apart, so times 2
// makes a double click.
void click(int x, int y, int button, int times) {
    run({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "--repeat",
         std::to_string(times), "--delay", "80", std::to_string(button)});
}

// press and release are separate, so a caller can hold the button down between them.
void press(int x, int y) {
    run({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "mousedown", "1"});
}

void release() {
    run({"xdotool", "mouseup", "1"});
}

// Keys come 100 ms apart, so a menu can open before the next key.
void keys(const std::vector<std::string>& names) {
    std::vector<std::string> command = {"xdotool", "key", "--delay", "100"};
    command.insert(command.end(), names.begin(), names.end());
    run(command);
}

std::string scannerLine(const fs::path& plugin) {
    const fs::path input = scratch() / uniqueName("scan");
    std::ofstream(input) << "CLAP:" << plugin.string() << '\n';
    const Ran ran =
        run({"sh", "-c", "exec \"$0\" < \"$1\"",
             "/usr/lib/x86_64-linux-gnu/qtractor/qtractor_plugin_scan", input.string()});
    fs::remove(input);
    std::istringstream lines(ran.output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("CLAP|", 0) == 0) {
            return line;
        }
    }
    return ran.output;
}

} // namespace qtractortest
