// Bitmaps: the eight stored images, missing and broken pictures, files, and drawing with a
// constant alpha and a source offset.
#include "gui/CBitmap.h"
#include "gui/GDIPlusGlobals.h"
#include "platform/DrawBackend.h"
#include "platform/Resources.h"
#include "tests/gui/Canvas.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

using namespace VSTGUI;
using quellomat::test::Canvas;

namespace {

// Each caller owns the returned bitmap and ends it with release(), as every test here does.
CBitmap* fromResource(int id) {
    return new CBitmap(CResourceId::fromIdentifier(std::uint16_t(id)));
}

TEST(StoredImages, DecodeToTheirSizesWithAlphaWhereTheyCarryIt) {
    struct Case {
        int id, width, height;
        bool alpha;
    };
    // Ids 0 to 7 are the eight stored images; the missing-resource test below relies on 8 being
    // past the end of this table.
    for (const Case& c : {Case{0, 99, 99, false}, Case{1, 99, 99, true}, Case{2, 99, 99, true},
                          Case{3, 50, 50, true}, Case{4, 100, 20, false}, Case{5, 100, 20, false},
                          Case{6, 100, 20, false}, Case{7, 100, 20, false}}) {
        CBitmap* b = fromResource(c.id);
        EXPECT_EQ(b->getWidth(), c.width) << c.id;
        EXPECT_EQ(b->getHeight(), c.height) << c.id;
        // An ASSERT inside the loop ends the whole test, so a null image also skips every later
        // id.
        ASSERT_NE(b->image(), nullptr) << c.id;
        EXPECT_EQ(b->image()->hasAlpha(), c.alpha) << c.id;
        // The stored PNG itself says so too (colour type 6 is RGBA, 2 is RGB).
        const auto bytes = platform::findResource("DATA", c.id);
        // In a PNG, byte 25 is the IHDR colour type. Before it come 8 signature bytes, the chunk's
        // 4-byte length and 4-byte type, a 4-byte width, a 4-byte height and one bit-depth byte.
        // The size check keeps that index in range.
        ASSERT_GT(bytes.size(), 26u);
        EXPECT_EQ(bytes[25], c.alpha ? 6 : 2) << c.id;
        b->release();
    }
}

// Ids 1 to 3 are the ones the table above marks with alpha. Each needs at least one fully clear
// and one fully opaque pixel, so an alpha channel that is flat 0 or flat 255 fails.
TEST(StoredImages, OverlaysAreTransparentAroundTheirArtwork) {
    for (int id : {1, 2, 3}) {
        CBitmap* b = fromResource(id);
        int clear = 0;
        int opaque = 0;
        for (int y = 0; y < int(b->getHeight()); ++y) {
            for (int x = 0; x < int(b->getWidth()); ++x) {
                // pixel() returns 0xAARRGGBB, so shifting right by 24 leaves only the alpha byte.
                const auto a = b->image()->pixel(x, y) >> 24;
                clear += a == 0;
                opaque += a == 255;
            }
        }
        EXPECT_GT(clear, 0) << id;
        EXPECT_GT(opaque, 0) << id;
        b->release();
    }
}

TEST(StoredImages, AMissingResourceGivesAnEmptyBitmap) {
    // 8 is one past the stored ids, 99 lies far beyond them, and 65535 is the largest value the
    // 16-bit identifier can hold.
    for (int id : {8, 99, 65535}) {
        CBitmap* b = fromResource(id);
        EXPECT_EQ(b->getWidth(), 0);
        EXPECT_EQ(b->getHeight(), 0);
        EXPECT_EQ(b->image(), nullptr);
        // A fresh canvas has no ink, so any pixel with alpha above 0 would mean the empty bitmap
        // drew something.
        Canvas canvas(8, 8);
        b->draw(canvas.get(), CRect(0, 0, 8, 8));
        EXPECT_EQ(canvas.countInked(), 0);
        b->release();
    }
    EXPECT_TRUE(platform::findResource("DATA", 99).empty());
    // The lookup keys on the type name as well as the id, so id 0, present under "DATA", is absent
    // under another type.
    EXPECT_TRUE(platform::findResource("OTHER", 0).empty());
}

// Counting relative to the starting value tolerates other live bitmaps. A sized bitmap takes a
// reference just as a decoded one does, and each release gives exactly one back.
TEST(StoredImages, EveryBitmapHoldsTheDrawingPlatformWhileItLives) {
    const int before = GDIPlusGlobals::referenceCount();
    CBitmap* stored = fromResource(2);
    CBitmap* empty = new CBitmap(4, 4);
    EXPECT_EQ(GDIPlusGlobals::referenceCount(), before + 2);
    stored->release();
    empty->release();
    EXPECT_EQ(GDIPlusGlobals::referenceCount(), before);
}

TEST(StoredImages, ReleasingTheImagesEmptiesTheBitmap) {
    CBitmap* b = fromResource(0);
    // releaseImages drops the pixels and the size and clears the alpha flag, yet the object stays
    // usable. Loading resource 4 into it afterwards gives that image's 100-pixel width.
    b->releaseImages();
    EXPECT_EQ(b->getWidth(), 0);
    EXPECT_EQ(b->image(), nullptr);
    EXPECT_FALSE(b->getAlphaFlag());
    b->loadFromResource(CResourceId::fromIdentifier(4));
    EXPECT_EQ(b->getWidth(), 100);
    b->release();
}

// Copies the resource bytes into a vector so the decoding tests can slice them with iterators.
std::vector<std::uint8_t> storedBytes(int id) {
    const auto bytes = platform::findResource("DATA", id);
    return {bytes.begin(), bytes.end()};
}

TEST(Decoding, TruncatedOrForeignBytesDecodeToNothing) {
    const auto png = storedBytes(1);
    // The whole image must decode first, so each null result below comes from the damage and not
    // from a bad source.
    ASSERT_NE(platform::decodeImage(png), nullptr);
    struct Case {
        std::vector<std::uint8_t> bytes;
        const char* what;
    };
    // 8 bytes keep only the PNG signature. 40 bytes keep the signature, the 25-byte IHDR chunk and
    // a few bytes more. The last 12 bytes of a PNG are its zero-length IEND chunk.
    const std::vector<Case> cases = {
        {{}, "empty"},
        {{png.begin(), png.begin() + 8}, "signature only"},
        {{png.begin(), png.begin() + 40}, "header only"},
        {{png.begin(), png.begin() + long(png.size() / 2)}, "cut in half"},
        {{png.begin(), png.end() - 12}, "no end chunk"},
        {std::vector<std::uint8_t>(300, 0x42), "not a PNG"},
        {{'B', 'M', 0, 0, 0, 0}, "bitmap header"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::decodeImage(c.bytes), nullptr) << c.what;
    }
}

class BitmapFiles : public ::testing::Test {
protected:
    // One fixed folder under the system temp directory is made before each test and removed with
    // all its contents after it, so no file carries over between tests.
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "quellomat-bitmaps";
    void SetUp() override { std::filesystem::create_directories(folder); }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string write(const char* name, const std::vector<std::uint8_t>& bytes) {
        const auto path = folder / name;
        // The temporary ofstream is closed at the end of this statement, so the file is complete
        // on disk before the path is returned.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path.string();
    }
};

TEST_F(BitmapFiles, AFileDecodesIntoA32BitCopy) {
    // Resource 5 is stored without alpha, yet the file-loaded bitmap reports alpha. Its centre
    // pixel must still match the resource-loaded copy exactly.
    CBitmap* b = CBitmap::createFromFile(write("Clipping_ON.png", storedBytes(5)));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getWidth(), 100);
    EXPECT_EQ(b->getHeight(), 20);
    EXPECT_TRUE(b->image()->hasAlpha());
    CBitmap* stored = fromResource(5);
    EXPECT_EQ(b->image()->pixel(50, 10), stored->image()->pixel(50, 10));
    stored->release();
    b->release();
}

TEST_F(BitmapFiles, MissingTruncatedOrForeignFilesGiveNoBitmap) {
    const auto png = storedBytes(0);
    EXPECT_EQ(CBitmap::createFromFile((folder / "missing.png").string()), nullptr);
    // The first 100 bytes of a valid PNG hold its header but not all of its image data.
    EXPECT_EQ(CBitmap::createFromFile(write("cut.png", {png.begin(), png.begin() + 100})), nullptr);
    EXPECT_EQ(CBitmap::createFromFile(write("text.png", {'h', 'e', 'l', 'l', 'o'})), nullptr);
    EXPECT_EQ(CBitmap::createFromFile(write("empty.png", {})), nullptr);
    // A path to the folder itself, which exists but is not a file, also yields null.
    EXPECT_EQ(CBitmap::createFromFile(folder.string()), nullptr);
}

// A 40 x 30 picture whose pixel x, y is red x * 6, green y * 8, opaque.
CBitmap* gradient() {
    // One filled 1 x 1 rectangle is painted per pixel. At the far corner x * 6 reaches 234 and y *
    // 8 reaches 232, so no channel overflows a byte. Every pixel therefore has its own red and
    // green pair, which lets the drawing tests tell which source pixel landed where.
    Canvas painter(40, 30);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            painter->setFillColor(CColor{std::uint8_t(x * 6), std::uint8_t(y * 8), 0, 255});
            painter->drawRectangle(CRect(x, y, x + 1, y + 1), kFilled);
        }
    }
    // Flushes pending drawing so the image copied on the next line holds every rectangle.
    painter->graphics()->flush();
    return new CBitmap(*painter->getBitmap()->image());
}

TEST(BitmapDrawing, SourceOffsetPicksTheAreaOfTheRectanglesSize) {
    CBitmap* b = gradient();
    Canvas canvas(30, 30);
    // Destination 0, 0 shows source 10, 5, which has red 60 and green 40. Destination 19, 19 shows
    // source 29, 24, which has red 174 and green 192. Ink stops at 19 even though the gradient is
    // 40 x 30, so only a 20 x 20 area is copied.
    b->draw(canvas.get(), CRect(0, 0, 20, 20), CPoint(10, 5));
    EXPECT_EQ(canvas.at(0, 0), 0xff000000u | (10 * 6) << 16 | (5 * 8) << 8);
    EXPECT_EQ(canvas.at(19, 19), 0xff000000u | (29 * 6) << 16 | (24 * 8) << 8);
    EXPECT_EQ(canvas.ink(1).right, 19);
    EXPECT_EQ(canvas.ink(1).bottom, 19);
    b->release();
}

TEST(BitmapDrawing, DestinationFollowsTheIntegerPartsOfOffsetAndCorner) {
    CBitmap* b = gradient();
    Canvas canvas(30, 30);
    canvas->setOffset(CPoint(3.7, 2.2));
    // The offset 3.7, 2.2 and the corner 1.9, 1.5 truncate to 3 + 1 = 4 and 2 + 1 = 3. The 6.9 -
    // 1.9 = 5 by 3 size puts the last pixel at 8, 5. The black pixel at 4, 3 is source pixel 0, 0.
    b->draw(canvas.get(), CRect(1.9, 1.5, 6.9, 4.5)); // 5 x 3 at 4, 3
    EXPECT_EQ(canvas.at(4, 3), 0xff000000u);
    EXPECT_EQ(canvas.ink(1).left, 4);
    EXPECT_EQ(canvas.ink(1).top, 3);
    EXPECT_EQ(canvas.ink(1).right, 8);
    EXPECT_EQ(canvas.ink(1).bottom, 5);
    b->release();
}

TEST(BitmapDrawing, ConstantAlphaScalesEveryPixelsAlpha) {
    CBitmap* led = fromResource(3);
    struct Case {
        std::uint8_t alpha;
    };
    // At 128 a fully opaque source pixel should land near 128.5, and at 0 nothing should show. The
    // tolerance of 1.5 absorbs rounding.
    for (int alpha : {255, 128, 0}) {
        Canvas canvas(50, 50);
        led->drawAlphaBlend(canvas.get(), CRect(0, 0, 50, 50), CPoint(), std::uint8_t(alpha));
        int checked = 0;
        // Every third pixel on each axis gives 17 x 17 = 289 samples. Requiring more than 100 of
        // them to have alpha above 0 keeps the check from passing on mostly clear samples.
        for (int y = 0; y < 50; y += 3) {
            for (int x = 0; x < 50; x += 3) {
                const int own = int(led->image()->pixel(x, y) >> 24);
                EXPECT_NEAR(canvas.alphaAt(x, y), own * alpha / 255.0, 1.5)
                    << "alpha " << alpha << " at " << x << "," << y;
                checked += own > 0;
            }
        }
        EXPECT_GT(checked, 100);
    }
    led->release();
}

TEST(BitmapDrawing, OpaqueImageOverColourKeepsItsPixelsAndAlphaBlendsThem) {
    CBitmap* lamp = fromResource(5);
    Canvas canvas(100, 40);
    // A solid blue background makes the blend measurable: its red is 0 and its blue is 255.
    canvas->setFillColor(CColor{0, 0, 255, 255});
    canvas->drawRectangle(CRect(0, 0, 100, 40), kFilled);
    lamp->draw(canvas.get(), CRect(0, 0, 100, 20));
    lamp->drawAlphaBlend(canvas.get(), CRect(0, 20, 100, 40), CPoint(), 128);
    const std::uint32_t own = lamp->image()->pixel(50, 10);
    EXPECT_EQ(canvas.at(50, 10), own);
    const std::uint32_t mixed = canvas.at(50, 30);
    // Red holds only the image's share, own * 128 / 255. Blue adds the background's 255 * 127 /
    // 255 = 127 to the image's share, so a source blue of 0 gives about 127. The tolerance of 2
    // absorbs rounding.
    EXPECT_NEAR(int(mixed >> 16 & 0xff), int(own >> 16 & 0xff) * 128 / 255.0, 2);
    EXPECT_NEAR(int(mixed & 0xff), 255 * 127 / 255.0 + int(own & 0xff) * 128 / 255.0, 2);
    lamp->release();
}

TEST(BitmapDrawing, EmptyBitmapOfSizeHasItsSizeAndStartsTransparent) {
    // The bitmap keeps the fractional 12.9 as its width, while its pixel image truncates to 12 x
    // 7. A pixel of 0 is transparent black.
    CBitmap* b = new CBitmap(12.9, 7.2);
    EXPECT_EQ(b->getWidth(), 12.9);
    ASSERT_NE(b->image(), nullptr);
    EXPECT_EQ(b->image()->width(), 12);
    EXPECT_EQ(b->image()->height(), 7);
    EXPECT_EQ(b->image()->pixel(3, 3), 0u);
    b->release();
    // A negative width yields no image at all.
    CBitmap* none = new CBitmap(-3, 5);
    EXPECT_EQ(none->image(), nullptr);
    none->release();
}

} // namespace
