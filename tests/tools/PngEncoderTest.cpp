// The tool's PNG encoder: its checksums against the published check values, and its files read
// back by the platform's decoder, which checks both sums and the stream's structure.
#include "tools/vsthost/edit/PngEncoder.h"
#include "tests/support/TestFolders.h"
#include "tests/tools/PngReading.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string_view>

namespace vsthost {
namespace {

using testing::TemporaryFolder;

std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

struct ChecksumCase {
    const char* name;
    std::string_view text;
    std::uint32_t crc;
    std::uint32_t adler;
};

class ChecksumTest : public ::testing::TestWithParam<ChecksumCase> {};

TEST_P(ChecksumTest, GivesTheCheckValue) {
    const ChecksumCase& test = GetParam();
    EXPECT_EQ(crc32(bytesOf(test.text)), test.crc);
    EXPECT_EQ(adler32(bytesOf(test.text)), test.adler);
}

// The usual check values: CRC-32 of "123456789" is 0xcbf43926; Adler-32 of "Wikipedia" is
// 0x11e60398; both sums of nothing are their start values.
INSTANTIATE_TEST_SUITE_P(
    Texts, ChecksumTest,
    ::testing::Values(ChecksumCase{"Empty", "", 0x00000000u, 0x00000001u},
                      ChecksumCase{"Digits", "123456789", 0xcbf43926u, 0x091e01deu},
                      ChecksumCase{"Wikipedia", "Wikipedia", 0xadaac02eu, 0x11e60398u}),
    [](const auto& info) { return info.param.name; });

// A CRC carried from one call to the next is the CRC of the whole.
TEST(Checksum, CrcRunsAcrossCalls) {
    const std::string_view text = "IHDR and the data that follows";
    EXPECT_EQ(crc32(bytesOf(text.substr(10)), crc32(bytesOf(text.substr(0, 10)))),
              crc32(bytesOf(text)));
}

// Adler-32 keeps its sums below 65521 on long runs of high bytes, where they would overflow
// 32 bits without the modulo (a megabyte of 0xff).
TEST(Checksum, AdlerStaysExactOnLongInput) {
    const std::vector<std::uint8_t> bytes(1 << 20, 0xff);
    std::uint64_t a = 1;
    std::uint64_t b = 0;
    for (const std::uint8_t byte : bytes) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    EXPECT_EQ(adler32(bytes), static_cast<std::uint32_t>(b << 16 | a));
}

struct PictureCase {
    const char* name;
    int width;
    int height;
};

class PngRoundTripTest : public ::testing::TestWithParam<PictureCase> {};

// Every pixel comes back as it went in; the top byte of a pixel is not written.
TEST_P(PngRoundTripTest, DecodesToThePixels) {
    const PictureCase& test = GetParam();
    std::mt19937 random(static_cast<unsigned>(test.width * 7919 + test.height));
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(test.width) *
                                      static_cast<std::size_t>(test.height));
    for (std::uint32_t& pixel : pixels) {
        pixel = random();
    }
    const std::vector<char> png = encodePng(test.width, test.height, pixels);
    ASSERT_FALSE(png.empty());
    const TemporaryFolder folder;
    const auto path = folder.path() / "picture.png";
    std::ofstream(path, std::ios::binary)
        .write(png.data(), static_cast<std::streamsize>(png.size()));

    std::string error;
    const std::optional<Picture> picture = testing::readPng(path, error);
    ASSERT_TRUE(picture.has_value()) << error;
    ASSERT_EQ(picture->width, test.width);
    ASSERT_EQ(picture->height, test.height);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        ASSERT_EQ(picture->pixels[i], pixels[i] & 0xffffff) << "pixel " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, PngRoundTripTest,
    ::testing::Values(PictureCase{"OnePixel", 1, 1}, PictureCase{"OddSides", 3, 2},
                      PictureCase{"OneTallColumn", 1, 300},
                      // 72 120 bytes of rows: two stored blocks, the first one full.
                      PictureCase{"TwoStoredBlocks", 200, 120},
                      // Rows of exactly one full stored block: 771 rows of 85 bytes.
                      PictureCase{"ExactlyOneBlock", 28, 771},
                      // More than a megabyte: several IDAT chunks.
                      PictureCase{"SeveralChunks", 700, 600}),
    [](const auto& info) { return info.param.name; });

struct BadPicture {
    const char* name;
    int width;
    int height;
    std::size_t pixels;
};

class PngRefusalTest : public ::testing::TestWithParam<BadPicture> {};

TEST_P(PngRefusalTest, GivesNothing) {
    const BadPicture& test = GetParam();
    const std::vector<std::uint32_t> pixels(test.pixels, 0x123456);
    EXPECT_TRUE(encodePng(test.width, test.height, pixels).empty());
}

INSTANTIATE_TEST_SUITE_P(Pictures, PngRefusalTest,
                         ::testing::Values(BadPicture{"NoWidth", 0, 5, 0},
                                           BadPicture{"NegativeHeight", 4, -1, 4},
                                           BadPicture{"TooFewPixels", 4, 3, 11},
                                           BadPicture{"TooManyPixels", 4, 3, 13}),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace vsthost
