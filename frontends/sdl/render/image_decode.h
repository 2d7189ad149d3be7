// Images from content (PNG only: every texture and sprite the game ships is
// one) into RGBA pixels. The bytes are outside input: the size an image claims
// is checked before any pixel is decoded, so a small file cannot ask for
// gigabytes, and a file in any other format is refused before a decoder sees
// it (the decoders for the formats we never ship are the least tried: a
// 16-bit PGM made the library read past its own buffer).
#pragma once

#include <string>
#include <vector>

namespace kb {

// The widest and tallest image the renderer takes.
inline constexpr int kMaxImageSide = 8192;

// Decodes to 4 bytes a pixel, rows top to bottom; false with `err` on a file
// that is not a PNG, is damaged, or is larger than kMaxImageSide a side.
bool DecodeImage(const std::string& bytes, std::vector<unsigned char>& rgba, int& width,
                 int& height, std::string& err);
// Reads the content resource and decodes it; `err` names the resource.
bool DecodeImageResource(const std::string& resource, std::vector<unsigned char>& rgba, int& width,
                         int& height, std::string& err);

}  // namespace kb
