#include "frontends/sdl/render/image_decode.h"

#include <stb_image.h>

#include <climits>

namespace kb {

namespace {
// stb's reason for the last failure, or `fallback` when it gives none.
std::string Reason(const char* fallback) {
    const char* why = stbi_failure_reason();
    return why && *why ? std::string(why) : std::string(fallback);
}
}  // namespace

bool DecodeImage(const std::string& bytes, std::vector<unsigned char>& rgba, int& width,
                 int& height, std::string& err) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) {
        err = bytes.empty() ? "empty file" : "file too large";
        return false;
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int size = static_cast<int>(bytes.size());
    int w = 0, h = 0, n = 0;
    if (!stbi_info_from_memory(data, size, &w, &h, &n)) {
        err = Reason("not an image");
        return false;
    }
    if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide) {
        err = "an image of " + std::to_string(w) + " x " + std::to_string(h) + " pixels (at most " +
              std::to_string(kMaxImageSide) + " a side)";
        return false;
    }
    stbi_uc* pixels = stbi_load_from_memory(data, size, &w, &h, &n, 4);
    if (!pixels || w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide) {
        if (pixels) stbi_image_free(pixels);
        err = Reason("damaged image");
        return false;
    }
    rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(pixels);
    width = w;
    height = h;
    return true;
}

}  // namespace kb
