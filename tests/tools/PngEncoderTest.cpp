// The tool's PNG pictures: written as 8-bit RGB and read back by the platform's decoder, which
// checks the file's sums and structure, pixel for pixel; flat areas compressed.
#include "tools/vsthost/edit/PngEncoder.h"
#include "tests/support/TestFolders.h"
#include "tests/tools/PngReading.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace vsthost {
namespace {

using testing::TemporaryFolder;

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

    // The header: 8 bits per channel, colour type 2 (RGB, no transparency).
    ASSERT_GE(png.size(), 26u);
    EXPECT_EQ(png[24], 8);
    EXPECT_EQ(png[25], 2);

    std::string error;
    const std::optional<Picture> picture = testing::readPng(path, error);
    ASSERT_TRUE(picture.has_value()) << error;
    ASSERT_EQ(picture->width, test.width);
    ASSERT_EQ(picture->height, test.height);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        ASSERT_EQ(picture->pixels[i], pixels[i] & 0xffffff) << "pixel " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, PngRoundTripTest,
                         ::testing::Values(PictureCase{"OnePixel", 1, 1},
                                           PictureCase{"OddSides", 3, 2},
                                           PictureCase{"OneTallColumn", 1, 300},
                                           PictureCase{"OneLongRow", 300, 1},
                                           // the panel at twice its size
                                           PictureCase{"PanelAt2", 1182, 742}),
                         [](const auto& info) { return info.param.name; });

// The panel is mostly flat colour: such a picture takes a small part of its 3 bytes a pixel.
TEST(PngPicture, CompressesFlatAreas) {
    const int width = 591;
    const int height = 371;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, 0x102030);
    for (std::size_t i = 0; i < pixels.size(); i += 97) {
        pixels[i] = 0xffcc00;
    }
    const std::vector<char> png = encodePng(width, height, pixels);
    ASSERT_FALSE(png.empty());
    EXPECT_LT(png.size(), pixels.size() * 3 / 10);
}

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
