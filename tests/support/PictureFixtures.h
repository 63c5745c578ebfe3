#pragma once
// Picture files written by the tests themselves: a JPEG of a picture, and the
// same JPEG with one hostile Huffman table put in front of its own tables.
#include <cstdint>
#include <vector>

#include "engine/io/Image.h"

namespace fixtures {

// A baseline JPEG of the picture (stb's writer, its quality 1..100).
std::vector<uint8_t> jpeg(const eng::Image& picture, int quality = 90);
// The JPEG with a table right after its start that declares 2040 codes
// (255 of each length from 9 to 16 bits: valid code lengths, eight times
// the 256 a table holds). The picture's own tables follow and decode it.
std::vector<uint8_t> with_oversized_huffman_table(const std::vector<uint8_t>& jpeg);

}  // namespace fixtures
