/*
 * Encodes a picture as JPEG bytes in memory, and splices an extra Huffman table segment into such
 * a file right after its two-byte start marker, keeping the original bytes in order around it.
 */
#include "support/PictureFixtures.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace fixtures {

std::vector<uint8_t> jpeg(const eng::Image& picture, int quality) {
    std::vector<uint8_t> out;
    stbi_write_jpg_to_func(
        [](void* context, void* data, int size) {
            auto* bytes = static_cast<std::vector<uint8_t>*>(context);
            const auto* p = static_cast<const uint8_t*>(data);
            // stb hands the file over in pieces, so each one is appended.
            bytes->insert(bytes->end(), p, p + size);
        },
        &out, picture.width(), picture.height(), 4, picture.data(), quality);
    return out;
}

std::vector<uint8_t> with_oversized_huffman_table(const std::vector<uint8_t>& jpeg) {
    std::vector<uint8_t> table = {0xFF, 0xC4, 0, 0, 0x13};  // AC table 3, which the picture never uses
    int codes = 0;
    for (int length = 1; length <= 16; ++length) {
        const int n = length >= 9 ? 255 : 0;
        table.push_back(uint8_t(n));
        codes += n;
    }
    table.insert(table.end(), size_t(codes), 0x01);
    // The length field counts itself but not the two marker bytes: 5 + 16 + 2040 bytes make 2061,
    // so 2059 is stored, high byte first, as 0x08 0x0B.
    const size_t segment = table.size() - 2;
    table[2] = uint8_t(segment >> 8);
    table[3] = uint8_t(segment & 0xFF);
    std::vector<uint8_t> out(jpeg.begin(), jpeg.begin() + 2);  // the start marker
    out.insert(out.end(), table.begin(), table.end());
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

}  // namespace fixtures
