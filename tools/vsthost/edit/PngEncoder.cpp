#include "tools/vsthost/edit/PngEncoder.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace vsthost {
namespace {

constexpr std::array<std::uint32_t, 256> kCrcTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit) {
            c = (c & 1) != 0 ? 0xedb88320u ^ (c >> 1) : c >> 1;
        }
        table[n] = c;
    }
    return table;
}();

// A zlib stored block holds at most this many bytes.
constexpr std::size_t kStoredBlockBytes = 65535;
// The zlib stream is cut into IDAT chunks of at most this many bytes.
constexpr std::size_t kChunkBytes = std::size_t{1} << 20;

void putByte(std::vector<std::uint8_t>& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xff));
}

void putBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
    putByte(out, value >> 24);
    putByte(out, value >> 16);
    putByte(out, value >> 8);
    putByte(out, value);
}

// A chunk: length, type, data and the CRC of type and data.
void putChunk(std::vector<std::uint8_t>& out, std::string_view type,
              std::span<const std::uint8_t> data) {
    putBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    putBigEndian(out, crc32(std::span<const std::uint8_t>(out).subspan(typeAt)));
}

// The rows as PNG filters them: each row one filter byte (0, none) and its RGB bytes.
std::vector<std::uint8_t> filteredRows(int width, int height,
                                       std::span<const std::uint32_t> pixels) {
    std::vector<std::uint8_t> rows;
    rows.reserve(static_cast<std::size_t>(height) * (static_cast<std::size_t>(width) * 3 + 1));
    for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
        rows.push_back(0);
        for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x) {
            const std::uint32_t pixel = pixels[y * static_cast<std::size_t>(width) + x];
            putByte(rows, pixel >> 16);
            putByte(rows, pixel >> 8);
            putByte(rows, pixel);
        }
    }
    return rows;
}

// A zlib stream of `data` in stored blocks: header, blocks, Adler-32.
std::vector<std::uint8_t> storedZlib(std::span<const std::uint8_t> data) {
    std::vector<std::uint8_t> stream;
    stream.reserve(data.size() + data.size() / kStoredBlockBytes * 5 + 11);
    // Deflate with a 32 KiB window, no dictionary; 0x7801 is a multiple of 31.
    putByte(stream, 0x78);
    putByte(stream, 0x01);
    std::size_t at = 0;
    do {
        const std::size_t length = std::min(kStoredBlockBytes, data.size() - at);
        const bool last = at + length == data.size();
        putByte(stream, last ? 1 : 0); // BFINAL, and BTYPE 00: stored
        putByte(stream, static_cast<unsigned>(length));
        putByte(stream, static_cast<unsigned>(length >> 8));
        putByte(stream, static_cast<unsigned>(~length));
        putByte(stream, static_cast<unsigned>(~length >> 8));
        stream.insert(stream.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                      data.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
    } while (at < data.size());
    putBigEndian(stream, adler32(data));
    return stream;
}

} // namespace

std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc) {
    crc = ~crc;
    for (const std::uint8_t byte : bytes) {
        crc = kCrcTable[(crc ^ byte) & 0xff] ^ (crc >> 8);
    }
    return ~crc;
}

std::uint32_t adler32(std::span<const std::uint8_t> bytes) {
    constexpr std::uint32_t kModulus = 65521;
    // 5552 bytes is the longest run whose sums cannot overflow 32 bits before the modulo.
    constexpr std::size_t kRun = 5552;
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (std::size_t at = 0; at < bytes.size(); at += kRun) {
        for (const std::uint8_t byte : bytes.subspan(at, std::min(kRun, bytes.size() - at))) {
            a += byte;
            b += a;
        }
        a %= kModulus;
        b %= kModulus;
    }
    return b << 16 | a;
}

std::vector<char> encodePng(int width, int height, std::span<const std::uint32_t> pixels) {
    if (width <= 0 || height <= 0 ||
        pixels.size() / static_cast<std::size_t>(width) != static_cast<std::size_t>(height) ||
        pixels.size() % static_cast<std::size_t>(width) != 0) {
        return {};
    }
    std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> header;
    putBigEndian(header, static_cast<std::uint32_t>(width));
    putBigEndian(header, static_cast<std::uint32_t>(height));
    putByte(header, 8); // bits per channel
    putByte(header, 2); // colour type: RGB
    putByte(header, 0); // compression: deflate
    putByte(header, 0); // filtering: adaptive, each row with its filter byte
    putByte(header, 0); // not interlaced
    putChunk(file, "IHDR", header);
    const std::vector<std::uint8_t> stream = storedZlib(filteredRows(width, height, pixels));
    const std::span<const std::uint8_t> rest(stream);
    for (std::size_t at = 0; at < rest.size(); at += kChunkBytes) {
        putChunk(file, "IDAT", rest.subspan(at, std::min(kChunkBytes, rest.size() - at)));
    }
    putChunk(file, "IEND", {});
    return std::vector<char>(file.begin(), file.end());
}

} // namespace vsthost
