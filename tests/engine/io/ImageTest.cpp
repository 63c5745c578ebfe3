#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include <webp/encode.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include "engine/core/Log.h"
#include "engine/io/Image.h"

#include "support/FreshDir.h"
#include "support/PictureFixtures.h"

using namespace eng;

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*)) __attribute__((weak));

namespace {
// A picture where every pixel differs, so a swapped row or channel shows.
Image gradient(int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.set_rgba8(x, y, uint8_t(x * 7), uint8_t(y * 11), uint8_t(x + y), uint8_t(255 - x));
    return img;
}

std::vector<uint8_t> png_of(const Image& picture) {
    std::vector<uint8_t> png;
    stbi_write_png_to_func(
        [](void* out, void* data, int size) {
            auto* v = static_cast<std::vector<uint8_t>*>(out);
            v->insert(v->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        },
        &png, picture.width(), picture.height(), 4, picture.data(), picture.width() * 4);
    return png;
}

// The largest single allocation while `watching` is set, through the
// sanitizer's malloc hook (there only in a sanitised build: 0 otherwise).
std::atomic<bool> watching{false};
std::atomic<size_t> largest{0};
void note_malloc(const volatile void*, size_t size) {
    if (watching && size > largest) largest = size;
}
void note_free(const volatile void*) {}
bool hooked() {
    static const bool ok = __sanitizer_install_malloc_and_free_hooks &&
                           __sanitizer_install_malloc_and_free_hooks(note_malloc, note_free) != 0;
    return ok;
}

void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
}  // namespace

TEST(Image, PngRoundTripIsExact) {
    const std::string path = fresh_dir("image") + "/round.png";
    const Image img = gradient(33, 17);
    ASSERT_TRUE(img.save_png(path));
    const Image back = Image::load(path);
    ASSERT_EQ(back.width(), 33);
    ASSERT_EQ(back.height(), 17);
    EXPECT_TRUE(back == img);
}

TEST(Image, WebpLoadsLosslessExactly) {
    const Image img = gradient(20, 12);
    uint8_t* out = nullptr;
    const size_t n = WebPEncodeLosslessRGBA(img.data(), img.width(), img.height(), img.width() * 4, &out);
    ASSERT_GT(n, 0u);
    const Image back = Image::load_from_memory(out, n, "lossless.webp");
    WebPFree(out);
    ASSERT_EQ(back.width(), 20);
    EXPECT_TRUE(back == img);
}

TEST(Image, JpgLoadsCloseToTheOriginal) {
    const std::string path = fresh_dir("image") + "/photo.jpg";
    Image img(32, 16, Color::rgb8(30, 140, 220));
    img.fill_rect(16, 0, 16, 16, Color::rgb8(240, 200, 40));
    ASSERT_TRUE(stbi_write_jpg(path.c_str(), 32, 16, 4, img.data(), 95));
    const Image back = Image::load(path);
    ASSERT_EQ(back.width(), 32);
    ASSERT_EQ(back.height(), 16);
    EXPECT_NEAR(back.get_pixel(4, 8).b, 220 / 255.0f, 0.05f);
    EXPECT_NEAR(back.get_pixel(28, 8).g, 200 / 255.0f, 0.05f);
    EXPECT_EQ(back.get_pixel(28, 8).a, 1.0f);
}

// The stb_image in use fills Huffman tables of 256 codes from counts it does
// not add up; a table declaring more is refused before stb reads it, wherever
// in the file stb would come to it. A table of exactly 256 still decodes.
TEST(Image, JpegHuffmanTablesPastTheirSizeAreRefused) {
    const std::vector<uint8_t> good = fixtures::jpeg(gradient(24, 16));
    std::string why;
    ASSERT_EQ(Image::decode(good.data(), good.size(), why).width(), 24) << why;

    const std::vector<uint8_t> first = fixtures::with_oversized_huffman_table(good);
    // The same table after the picture's scan, where stb reads on for more tables.
    std::vector<uint8_t> after_scan(good.begin(), good.end() - 2);
    const std::vector<uint8_t> table(first.begin() + 2, first.end() - long(good.size() - 2));
    after_scan.insert(after_scan.end(), table.begin(), table.end());
    after_scan.insert(after_scan.end(), {0xFF, 0xD9});
    // Behind fill bytes, as stb skips them.
    std::vector<uint8_t> filled = first;
    filled.insert(filled.begin() + 2, {0xFF, 0xFF});
    const std::vector<uint8_t>* hostile[] = {&first, &after_scan, &filled};
    for (const std::vector<uint8_t>* bad : hostile) {
        why.clear();
        LogCapture log;
        EXPECT_TRUE(Image::load_from_memory(bad->data(), bad->size(), "hostile.jpg").empty());
        ASSERT_EQ(log.count(), 1);
        EXPECT_NE(log.lines[0].text.find("Huffman"), std::string::npos) << log.lines[0].text;
    }

    // 256 codes (32 of each length from 9 to 16) is a full table, not an overrun.
    std::vector<uint8_t> full = first;
    size_t at = 2 + 5;
    for (int length = 1; length <= 16; ++length) full[at + size_t(length - 1)] = length >= 9 ? 32 : 0;
    const size_t segment = 2 + 17 + 256;
    full[4] = uint8_t(segment >> 8);
    full[5] = uint8_t(segment & 0xFF);
    full.erase(full.begin() + long(2 + 2 + segment), full.begin() + long(table.size() + 2));
    EXPECT_EQ(Image::decode(full.data(), full.size(), why).width(), 24) << why;
}

// An empty IDAT chunk is legal and changes nothing; the stb_image in use
// copied it from a buffer it had not made yet (the fuzz target found it).
// Before the first data and again before the end, the picture is the one
// without them.
TEST(Image, EmptyDataChunksInAPngChangeNothing) {
    const Image picture = gradient(13, 7);
    const std::vector<uint8_t> png = png_of(picture);
    const std::vector<uint8_t> empty_idat = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xAF, 0x06, 0x1E};
    const size_t after_ihdr = 8 + 25;
    std::vector<uint8_t> first = png;
    first.insert(first.begin() + long(after_ihdr), empty_idat.begin(), empty_idat.end());
    std::vector<uint8_t> twice = first;
    const size_t iend = twice.size() - 12;
    twice.insert(twice.begin() + long(iend), empty_idat.begin(), empty_idat.end());
    for (const std::vector<uint8_t>* p : {&first, &twice}) {
        std::string why;
        const Image back = Image::decode(p->data(), p->size(), why);
        ASSERT_EQ(back.width(), 13) << why;
        ASSERT_EQ(back.height(), 7);
        EXPECT_EQ(std::vector<uint8_t>(back.data(), back.data() + back.byte_size()),
                  std::vector<uint8_t>(picture.data(), picture.data() + picture.byte_size()));
    }
}

// A data chunk claiming more bytes than the file has (two gigabytes in a
// file of a few hundred) is refused before the decoder makes room for it.
TEST(Image, APngDataChunkPastTheFileIsRefusedBeforeAnyRoomIsMadeForIt) {
    std::vector<uint8_t> png = png_of(gradient(13, 7));
    const size_t idat = 8 + 25;
    ASSERT_EQ(std::memcmp(&png[idat + 4], "IDAT", 4), 0);
    png[idat] = 0x7E, png[idat + 1] = 0, png[idat + 2] = 0;
    std::string why;
    const bool watched = hooked();
    largest = 0;
    watching = true;
    const Image back = Image::decode(png.data(), png.size(), why);
    watching = false;
    EXPECT_TRUE(back.empty());
    EXPECT_NE(why.find("past the end"), std::string::npos) << why;
    if (watched) {
        EXPECT_LT(largest.load(), size_t(1) << 24);
    }
}

// A scan that decodes with a table no segment defined had stb read its
// never-filled table memory (the fuzz target found it); a scan of tables the
// file gives still decodes.
TEST(Image, AJpegScanNamingAnUndefinedHuffmanTableIsRefused) {
    const std::vector<uint8_t> good = fixtures::jpeg(gradient(24, 16));
    size_t sos = 0;
    for (size_t i = 2; i + 1 < good.size() && !sos; ++i)
        if (good[i] == 0xFF && good[i + 1] == 0xDA) sos = i;
    ASSERT_GT(sos, 0u);
    // FF DA, length, the component count, then each component's id and tables.
    const size_t first_tables = sos + 2 + 2 + 1 + 1;
    ASSERT_EQ(good[first_tables], 0x00);
    for (const uint8_t tables : {uint8_t(0x30), uint8_t(0x03), uint8_t(0x22)}) {
        std::vector<uint8_t> bad = good;
        bad[first_tables] = tables;
        std::string why;
        EXPECT_TRUE(Image::decode(bad.data(), bad.size(), why).empty()) << int(tables);
        EXPECT_NE(why.find("never defines"), std::string::npos) << int(tables) << ": " << why;
    }
    std::vector<uint8_t> other = good;
    other[first_tables] = 0x11;  // the chroma tables, defined too
    std::string why;
    EXPECT_EQ(Image::decode(other.data(), other.size(), why).width(), 24) << why;
}

TEST(Image, MissingAndCorruptFilesGiveEmptyWithALogLine) {
    const std::string dir = fresh_dir("image");
    write_bytes(dir + "/junk.png", {0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    // A PNG header that claims a huge size must not allocate or crash.
    std::vector<uint8_t> huge = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                 0x7f, 0xff, 0xff, 0xff, 0x7f, 0xff, 0xff, 0xff, 8, 6, 0, 0, 0, 0, 0, 0, 0};
    write_bytes(dir + "/huge.png", huge);
    write_bytes(dir + "/bad.webp", {'R', 'I', 'F', 'F', 9, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', ' '});
    for (const char* name : {"/nothing.png", "/junk.png", "/huge.png", "/bad.webp"}) {
        LogCapture log;
        const Image img = Image::load(dir + name);
        EXPECT_TRUE(img.empty()) << name;
        EXPECT_EQ(log.count(), 1) << name;
    }
}

TEST(Image, PixelsOutsideAreIgnoredAndReadTransparent) {
    Image img(4, 3, Color(1, 0, 0, 1));
    img.set_pixel(-1, 0, Color(0, 1, 0, 1));
    img.set_pixel(4, 0, Color(0, 1, 0, 1));
    img.set_pixel(0, 3, Color(0, 1, 0, 1));
    EXPECT_EQ(img.get_pixel(0, 0), Color(1, 0, 0, 1));
    EXPECT_EQ(img.get_pixel(3, 2), Color(1, 0, 0, 1));
    EXPECT_EQ(img.get_pixel(-1, 0), Color(0, 0, 0, 0));
    EXPECT_EQ(img.get_pixel(0, 3).a, 0.0f);
    img.fill_rect(2, 1, 10, 10, Color(0, 0, 1, 1));  // clipped, not out of bounds
    EXPECT_EQ(img.get_pixel(3, 2), Color(0, 0, 1, 1));
    EXPECT_EQ(img.get_pixel(1, 2), Color(1, 0, 0, 1));
    EXPECT_EQ(img.get_rgba8(3, 2), Color(0, 0, 1, 1).to_rgba8());
}

TEST(Image, CropTakesTheRegionAndClipsToThePicture) {
    const Image img = gradient(10, 8);
    const Image c = img.cropped(3, 2, 4, 5);
    ASSERT_EQ(c.width(), 4);
    ASSERT_EQ(c.height(), 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 4; ++x) ASSERT_EQ(c.get_rgba8(x, y), img.get_rgba8(x + 3, y + 2));
    const Image edge = img.cropped(8, 6, 10, 10);
    EXPECT_EQ(edge.width(), 2);
    EXPECT_EQ(edge.height(), 2);
    EXPECT_EQ(edge.get_rgba8(1, 1), img.get_rgba8(9, 7));
    EXPECT_TRUE(img.cropped(20, 20, 5, 5).empty());
    EXPECT_TRUE(img.cropped(-10, 0, 5, 5).empty());
}

TEST(Image, ResizeKeepsFlatColoursAndPixelArt) {
    // Every filter must keep a flat colour flat (no dark edges from
    // transparent neighbours, no drift).
    Image flat(16, 16, Color::rgb8(200, 40, 60));
    for (Image::Filter f : {Image::Filter::Nearest, Image::Filter::Bilinear, Image::Filter::Smooth}) {
        const Image big = flat.resized(37, 23, f);
        ASSERT_EQ(big.width(), 37);
        ASSERT_EQ(big.height(), 23);
        for (int y = 0; y < 23; y += 5)
            for (int x = 0; x < 37; x += 6) {
                const Color c = big.get_pixel(x, y);
                EXPECT_NEAR(c.r, 200 / 255.0f, 2 / 255.0f);
                EXPECT_NEAR(c.g, 40 / 255.0f, 2 / 255.0f);
                EXPECT_NEAR(c.a, 1.0f, 1e-6f);
            }
    }
    // Nearest ×2 of a checkerboard repeats every pixel as a 2×2 block.
    Image checker(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) checker.set_pixel(x, y, (x + y) % 2 ? Color(1, 1, 1, 1) : Color(0, 0, 0, 1));
    const Image twice = checker.resized(8, 8, Image::Filter::Nearest);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(twice.get_rgba8(x, y), checker.get_rgba8(x / 2, y / 2));
    // Shrinking by half averages: a 2×2 black and white block gives mid grey.
    const Image half = checker.resized(2, 2, Image::Filter::Smooth);
    EXPECT_GT(half.get_pixel(0, 0).r, 0.3f);
    EXPECT_LT(half.get_pixel(0, 0).r, 0.9f);
}

TEST(Image, ResizeDoesNotBleedTransparentBlackIntoEdges) {
    // A red square on transparent black: the blended edge must stay red, not go dark.
    Image img(8, 8, Color(0, 0, 0, 0));
    img.fill_rect(2, 2, 4, 4, Color(1, 0, 0, 1));
    for (Image::Filter f : {Image::Filter::Bilinear, Image::Filter::Smooth}) {
        const Image big = img.resized(32, 32, f);
        for (int x = 0; x < 32; ++x) {
            const Color c = big.get_pixel(x, 16);
            if (c.a > 0.05f) {
                EXPECT_GT(c.r, 0.9f) << "x " << x;
            }
        }
    }
}

TEST(Image, BlendAndFlip) {
    Image base(2, 2, Color(0, 0, 1, 1));
    Image over(1, 1, Color(1, 0, 0, 0.5f));
    base.blend(over, 1, 1);
    const Color c = base.get_pixel(1, 1);
    EXPECT_NEAR(c.r, 0.5f, 0.01f);
    EXPECT_NEAR(c.b, 0.5f, 0.01f);
    EXPECT_NEAR(c.a, 1.0f, 0.01f);
    EXPECT_EQ(base.get_pixel(0, 0), Color(0, 0, 1, 1));
    base.flip_vertical();
    EXPECT_NEAR(base.get_pixel(1, 0).r, 0.5f, 0.01f);
    EXPECT_EQ(base.get_pixel(1, 1), Color(0, 0, 1, 1));
}

// A picture decoded ahead is the same picture load() gives, taken once: the
// next load reads the file again. One that cannot be decoded ahead is read
// again by load(), which says why exactly as without it.
TEST(Image, DecodedAheadIsTheSamePictureTakenOnce) {
    const std::string dir = fresh_dir("image");
    const std::string path = dir + "/ahead.png";
    ASSERT_TRUE(gradient(40, 30).save_png(path));
    Image::prefetch(path);
    const Image first = Image::load(path);
    EXPECT_TRUE(first == gradient(40, 30));

    ASSERT_TRUE(gradient(8, 4).save_png(path));
    EXPECT_EQ(Image::load(path).width(), 8);

    // From a loader's worker while the main thread already waits for it.
    std::thread worker([&] { Image::decode_ahead(path); });
    const Image waited = Image::load(path);
    worker.join();
    EXPECT_TRUE(waited == gradient(8, 4));

    write_bytes(dir + "/junk_ahead.png", {0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    for (const char* name : {"/nothing_ahead.png", "/junk_ahead.png"}) {
        Image::prefetch(dir + name);
        LogCapture log;
        EXPECT_TRUE(Image::load(dir + name).empty()) << name;
        EXPECT_EQ(log.count(), 1) << name;
    }
    EXPECT_TRUE(Image::is_picture_path("a/b.PNG") && Image::is_picture_path("c.webp") &&
                Image::is_picture_path("d.jpeg"));
    EXPECT_FALSE(Image::is_picture_path("assets/audio/rain.mp3") || Image::is_picture_path("png"));
}
