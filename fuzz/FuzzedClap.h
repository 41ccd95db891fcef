// What the CLAP fuzz harnesses share: the plug-in made in-process as its factory makes it, for a
// host that offers no extension, driven through its record and extensions.
#pragma once

#include "clap/ClapAbi.h"
#include "clap/ClapPlugin.h"
#include "fuzz/FuzzInput.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace fuzz {

class Clap {
public:
    Clap() {
        host.version = clap::kVersion;
        host.name = host.vendor = host.url = host.hostVersion = "fuzz";
        plugin = ClapPlugin::create(&host, ClapPlugin::kId);
        require(plugin != nullptr && plugin->init(plugin), "no plug-in made");
        params =
            static_cast<const clap::PluginParams*>(plugin->getExtension(plugin, clap::kExtParams));
        state =
            static_cast<const clap::PluginState*>(plugin->getExtension(plugin, clap::kExtState));
    }
    ~Clap() { plugin->destroy(plugin); }
    Clap(const Clap&) = delete;
    Clap& operator=(const Clap&) = delete;

    // The state as a save writes it.
    std::string save() const {
        std::string bytes;
        const clap::OutputStream stream = {
            &bytes,
            [](const clap::OutputStream* s, const void* data, std::uint64_t size) -> std::int64_t {
                static_cast<std::string*>(s->ctx)->append(static_cast<const char*>(data), size);
                return static_cast<std::int64_t>(size);
            }};
        require(state->save(plugin, &stream), "a save that fails");
        return bytes;
    }
    // Every parameter's value is a number.
    void requireNumbers() const {
        const std::uint32_t count = params->count(plugin);
        for (std::uint32_t index = 0; index < count; ++index) {
            clap::ParamInfo info{};
            require(params->getInfo(plugin, index, &info), "a parameter without its description");
            double value = 0.0;
            require(params->getValue(plugin, info.id, &value) && std::isfinite(value),
                    "a parameter that reads as no number");
        }
    }

    clap::Host host{};
    const clap::Plugin* plugin = nullptr;
    const clap::PluginParams* params = nullptr;
    const clap::PluginState* state = nullptr;
};

} // namespace fuzz
