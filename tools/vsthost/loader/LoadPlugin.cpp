#include "tools/vsthost/loader/LoadPlugin.h"

#include "tools/vsthost/clap/ClapLoader.h"
#include "tools/vsthost/common/FilePaths.h"
#include "tools/vsthost/vst2/Vst2Loader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <string_view>

namespace vsthost {
namespace {

using LoadFunction = std::unique_ptr<PluginModule> (*)(const std::string& path, std::string& error);

struct Loader {
    Format format;
    std::string_view extension; // of the file or folder's name; empty: every other path
    LoadFunction load;          // null until the format has a loader
    std::string_view missing;   // why such a path cannot be loaded yet
};

// One line per format, the one without an extension last. A format's loader is a folder and
// library of its own (as vst2/ with loadVst2), named here and linked in this folder's
// CMakeLists.txt.
constexpr std::array kLoaders = {
    Loader{Format::vst3, ".vst3", nullptr, "VST 3 bundles are not supported yet"},
    Loader{Format::clap, ".clap", loadClap, ""},
    Loader{Format::vst2, "", loadVst2, ""},
};

// The path's last name, lower case, without separators at its end ("Plug.vst3/" names a
// bundle as well as "Plug.vst3").
std::string lastName(const std::string& path) {
    std::filesystem::path name = nativePath(path);
    while (!name.empty() && !name.has_filename() && name.has_relative_path()) {
        name = name.parent_path();
    }
    const std::u8string bytes = name.filename().u8string();
    std::string text(bytes.begin(), bytes.end());
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

const Loader& loaderOf(const std::string& path) {
    const std::string name = lastName(path);
    for (const Loader& loader : kLoaders) {
        if (loader.extension.empty() ||
            (name.size() > loader.extension.size() && name.ends_with(loader.extension))) {
            return loader;
        }
    }
    return kLoaders.back();
}

} // namespace

Format formatOf(const std::string& path) {
    return loaderOf(path).format;
}

std::unique_ptr<PluginModule> loadPlugin(const std::string& path, std::string& error) {
    const Loader& loader = loaderOf(path);
    if (loader.load == nullptr) {
        error = std::string(loader.missing) + ": " + path;
        return nullptr;
    }
    return loader.load(path, error);
}

} // namespace vsthost
