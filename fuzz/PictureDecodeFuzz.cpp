// Decoding a picture from bytes (PNG, JPEG, WebP, as the avatar download and
// every picture file are): any bytes give a picture or a reason, never both,
// and a picture's pixels are all there. The JPEG seeds include one whose
// Huffman table would overrun the decoder's.
#include <cstdlib>
#include <string>

#include <webp/encode.h>

#include "engine/io/Image.h"
#include "fuzz/FuzzTarget.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string why;
    const eng::Image img = eng::Image::decode(data, size, why, 512);
    if (img.empty() == why.empty()) std::abort();
    if (!img.empty() && img.byte_size() != size_t(img.width()) * size_t(img.height()) * 4) std::abort();
    return 0;
}

namespace {

void append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

eng::Image pattern(int w, int h) {
    eng::Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.set_rgba8(x, y, uint8_t(x * 9), uint8_t(y * 13), uint8_t(x ^ y), uint8_t(200 + x));
    return img;
}

}  // namespace

std::vector<std::vector<uint8_t>> fuzz_seeds() {
    const eng::Image img = pattern(13, 7);
    std::vector<uint8_t> png, jpg, webp;
    stbi_write_png_to_func(append, &png, img.width(), img.height(), 4, img.data(), img.width() * 4);
    stbi_write_jpg_to_func(append, &jpg, img.width(), img.height(), 4, img.data(), 80);
    uint8_t* out = nullptr;
    const size_t n = WebPEncodeLosslessRGBA(img.data(), img.width(), img.height(), img.width() * 4, &out);
    if (n > 0) webp.assign(out, out + n);
    WebPFree(out);
    // The JPEG with a table of 2040 codes in front of its own.
    std::vector<uint8_t> hostile = {0xFF, 0xD8, 0xFF, 0xC4, 0, 0, 0x13};
    for (int length = 1; length <= 16; ++length) hostile.push_back(length >= 9 ? 255 : 0);
    hostile.insert(hostile.end(), 2040, 0x01);
    hostile[4] = uint8_t((hostile.size() - 4) >> 8);
    hostile[5] = uint8_t((hostile.size() - 4) & 0xFF);
    hostile.insert(hostile.end(), jpg.begin() + 2, jpg.end());
    return {png, jpg, hostile, webp};
}
