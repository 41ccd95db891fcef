#include "tests/hosts/ardour/ArdourRender.h"

#include "tests/support/HostPrograms.h"

#include <chrono>
#include <sstream>

namespace ardourtest {
namespace {

namespace fs = std::filesystem;
using hostprograms::runCommand;
using hostprograms::shellWord;

constexpr const char* kArdourLibraries = "/usr/lib/ardour7";

// The environment of an Ardour of the folder's own, where it finds the plug-in.
std::string environment(const Plugin& plugin, const fs::path& folder) {
    const fs::path home = folder / "home";
    std::string variables = "HOME=" + shellWord(home.string()) +
                            " XDG_CACHE_HOME=" + shellWord((home / ".cache").string()) +
                            " XDG_CONFIG_HOME=" + shellWord((home / ".config").string()) +
                            " XDG_DATA_HOME=" + shellWord((home / ".local/share").string());
    switch (plugin.format) {
    case Format::Vst2:
        variables += " LXVST_PATH=" + shellWord((folder / "vst").string());
        break;
    case Format::Lv2:
        // Ardour's LV2 world needs the specification's own bundles beside the plug-in's.
        variables += " LV2_PATH=" + shellWord(plugin.file.string() + ":/usr/lib/lv2");
        break;
    }
    return variables + " ";
}

// Makes the plug-in known to Ardour, which reads its plug-in caches without scanning: a VST 2
// library goes into the folder's plug-in path, older than its cache entry must be, and Ardour's
// scanner indexes it. An LV2 bundle needs nothing.
std::string install(const Plugin& plugin, const fs::path& folder) {
    if (plugin.format != Format::Vst2) {
        return {};
    }
    const fs::path copy = folder / "vst" / plugin.file.filename();
    fs::create_directories(copy.parent_path());
    fs::copy_file(plugin.file, copy);
    fs::last_write_time(copy, fs::file_time_type::clock::now() - std::chrono::seconds(10));
    const auto scanned =
        runCommand(environment(plugin, folder) + "LD_LIBRARY_PATH=" + kArdourLibraries + " " +
                   kArdourLibraries + "/ardour-vst-scanner -f " + shellWord(copy.string()));
    return scanned.status == 0 ? std::string() : "the scanner failed:\n" + scanned.output;
}

// Runs one of Ardour's programs. Ardour 7.3 now and then corrupts its heap as it takes an
// export's channels down, with or without a plug-in and more often on a busy machine, and dies of
// it: a run that dies of a signal is run again, after `clear`, at most three times in all.
hostprograms::CommandResult runArdour(const std::string& command, const fs::path& clear) {
    constexpr int kSignalled = 128; // the shell's exit status for a program a signal ended
    hostprograms::CommandResult ran;
    for (int attempt = 0; attempt < 3; ++attempt) {
        fs::remove_all(clear);
        ran = runCommand(command);
        if (ran.status <= kSignalled) {
            break;
        }
    }
    return ran;
}

// The numbers after `key` at the start of a line of `text`; none when no line starts so.
std::vector<long long> numbersAfter(const std::string& text, const std::string& key) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(key + " ", 0) == 0) {
            std::istringstream words(line.substr(key.size()));
            std::vector<long long> numbers;
            for (long long n = 0; words >> n;) {
                numbers.push_back(n);
            }
            return numbers;
        }
    }
    return {};
}

// The recorded file of one channel of the take ("%L", "%R").
fs::path takeFile(const fs::path& session, const std::string& channel) {
    for (const auto& entry : fs::recursive_directory_iterator(session / "interchange")) {
        const std::string name = entry.path().filename().string();
        if (name.size() > channel.size() + 4 &&
            name.compare(name.size() - channel.size() - 4, std::string::npos, channel + ".wav") ==
                0) {
            return entry.path();
        }
    }
    return {};
}

const char* typeName(Format format) {
    return format == Format::Vst2 ? "LXVST" : "LV2";
}

} // namespace

Render render(const Plugin& plugin, const Session& session, const fs::path& folder) {
    Render result;
    result.error = install(plugin, folder);
    if (!result.error.empty()) {
        return result;
    }

    const fs::path sessionFolder = folder / "session";
    std::ostringstream command;
    command << environment(plugin, folder) << "ardour7-lua " << shellWord(ARDOUR_RENDER_SCRIPT)
            << ' ' << typeName(plugin.format) << ' ' << shellWord(plugin.name) << ' '
            << session.sampleRate << ' ' << shellWord(session.device) << ' ' << session.leadFrames
            << ' ' << session.takeSeconds << ' ' << session.tailFrames << ' '
            << shellWord(sessionFolder.string());
    command.precision(17);
    for (const auto& [index, value] : session.parameters) {
        command << ' ' << index << '=' << value;
    }
    const auto ran = runArdour(command.str(), sessionFolder);
    const std::vector<long long> block = numbersAfter(ran.output, "block");
    const std::vector<long long> take = numbersAfter(ran.output, "take"); // start, length
    const fs::path left = takeFile(sessionFolder, "%L");
    const fs::path right = takeFile(sessionFolder, "%R");
    if (ran.status != 0 || block.size() != 1 || block[0] <= 0 || take.size() != 2 ||
        take[0] != session.leadFrames || take[1] <= 0 || left.empty() || right.empty()) {
        result.error = "Ardour did not make the session:\n" + ran.output;
        return result;
    }
    result.blockSize = static_cast<int>(block[0]);
    const fs::path exported = folder / "out.wav";
    const auto exporting = runArdour(environment(plugin, folder) + "ardour7-export -b float -o " +
                                         shellWord(exported.string()) + " " +
                                         shellWord(sessionFolder.string()) + " render",
                                     exported);
    if (exporting.status != 0 || !fs::exists(exported)) {
        result.error = "Ardour did not export:\n" + exporting.output;
        return result;
    }

    // The take's frames as the region plays them, between the silences.
    const testsignals::Interleaved takeLeft = hostprograms::readWav(left, 1);
    const testsignals::Interleaved takeRight = hostprograms::readWav(right, 1);
    const auto length = static_cast<std::size_t>(take[1]);
    if (takeLeft.size() < length || takeRight.size() < length) {
        result.error = "the take's files are shorter than its region";
        return result;
    }
    const auto lead = static_cast<std::size_t>(session.leadFrames);
    result.input.assign(2 * (lead + length + static_cast<std::size_t>(session.tailFrames)), 0.0f);
    for (std::size_t i = 0; i < length; ++i) {
        result.input[2 * (lead + i)] = takeLeft[i];
        result.input[2 * (lead + i) + 1] = takeRight[i];
    }
    result.output = hostprograms::readWav(exported);
    return result;
}

} // namespace ardourtest
