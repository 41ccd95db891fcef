// Loading CLAP states a host hands over through its stream: any bytes, mostly after the state's
// marker, in pieces of any size, with an error somewhere or none. A load succeeds exactly when
// the stream gives a marked state of the saved length without an error; a refused one changes
// nothing; after any load every parameter reads as a number, and the state then saved loads back
// into the same state.
#include "fuzz/FuzzedClap.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

constexpr float kMarker = -1000.0f;

// The host's stream: the bytes in pieces of at most `piece`, an error (-1) once `failAt` bytes
// are read.
struct Stream {
    std::string bytes;
    std::size_t piece = 1;
    std::size_t failAt = 0;
    std::size_t position = 0;

    static std::int64_t read(const clap::InputStream* stream, void* buffer, std::uint64_t size) {
        auto* self = static_cast<Stream*>(stream->ctx);
        if (self->position >= self->failAt) {
            return -1;
        }
        const std::size_t count = std::min<std::size_t>(
            {static_cast<std::size_t>(size), self->piece, self->bytes.size() - self->position});
        std::memcpy(buffer, self->bytes.data() + self->position, count);
        self->position += count;
        return static_cast<std::int64_t>(count);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    const std::uint8_t mode = input.byte();
    Stream stream;
    stream.piece = 1 + input.byte() % 64;
    const std::uint16_t failAt = input.take<std::uint16_t>();
    const std::vector<std::uint8_t> bytes = input.bytes(1024);
    if ((mode & 1) != 0) { // marked: the bytes follow the marker
        stream.bytes.assign(reinterpret_cast<const char*>(&kMarker), sizeof kMarker);
    }
    stream.bytes.append(bytes.begin(), bytes.end());
    // Mostly no error at all.
    stream.failAt = (mode & 2) != 0 ? failAt : SIZE_MAX;

    fuzz::Clap clap;
    if ((mode & 4) != 0) {
        fuzz::require(clap.plugin->activate(clap.plugin, 48000.0, 1, 512), "no activation");
    }
    const std::string before = clap.save();
    const clap::InputStream host = {&stream, Stream::read};
    const bool loaded = clap.state->load(clap.plugin, &host);

    float first = 0.0f;
    if (stream.bytes.size() >= sizeof first) {
        std::memcpy(&first, stream.bytes.data(), sizeof first);
    }
    const bool whole = stream.failAt > stream.bytes.size();
    const bool acceptable = whole && stream.bytes.size() == before.size() && first == kMarker;
    fuzz::require(loaded == acceptable, "a load that does not answer what the stream held");
    const std::string after = clap.save();
    if (!loaded) {
        fuzz::require(after == before, "a refused load that changed the state");
    }
    clap.requireNumbers();

    // What it saves now loads back unchanged.
    Stream again;
    again.bytes = after;
    again.piece = SIZE_MAX;
    again.failAt = SIZE_MAX;
    const clap::InputStream saved = {&again, Stream::read};
    fuzz::require(clap.state->load(clap.plugin, &saved), "our own state refused");
    fuzz::require(clap.save() == after, "our own state did not load as it was");
    return 0;
}
