// Images from content (PNG, and the other formats stb_image reads) into RGBA
// pixels. The bytes are outside input: the size an image claims is checked
// before any pixel is decoded, so a small file cannot ask for gigabytes.
#pragma once

#include <string>
#include <vector>

namespace kb {

// The widest and tallest image the renderer takes.
inline constexpr int kMaxImageSide = 8192;

// Decodes to 4 bytes a pixel, rows top to bottom; false with `err` on a file
// that is not an image, is damaged, or is larger than kMaxImageSide a side.
bool DecodeImage(const std::string& bytes, std::vector<unsigned char>& rgba, int& width,
                 int& height, std::string& err);
// Reads the content resource and decodes it; `err` names the resource.
bool DecodeImageResource(const std::string& resource, std::vector<unsigned char>& rgba, int& width,
                         int& height, std::string& err);

}  // namespace kb
