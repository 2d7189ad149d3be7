#include "frontends/sdl/render/image_decode.h"

#include "engine/core/content_path.h"

#include <stb_image.h>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace kb {

namespace {
// stb's reason for the last failure, or `fallback` when it gives none. Some
// reasons quote bytes of the file (an unknown chunk's type), which may be
// anything, cut short by a NUL or not text at all: such a reason is not
// passed on to the log.
std::string Reason(const char* fallback) {
    const char* why = stbi_failure_reason();
    const std::string text = why ? std::string(why) : std::string();
    const bool readable = text.size() >= 4 && std::all_of(text.begin(), text.end(), [](char c) {
                              return c >= 0x20 && c < 0x7f;
                          });
    return readable ? text : std::string(fallback);
}

// The decoder gathers a PNG's image data in one buffer it grows to what each
// chunk claims, before reading the chunk: a chunk claiming 2 GiB in a file of
// a few hundred bytes asks for 2 GiB. So every chunk of a PNG must lie within
// the file before the decoder sees it; then its buffer is never larger than
// the file. (Checksums and everything else stay the decoder's to judge.)
bool PngChunksWithinFile(const std::string& bytes, std::string& err) {
    size_t at = 8;
    while (at + 8 <= bytes.size()) {
        uint64_t len = 0;
        for (size_t k = 0; k < 4; ++k) len = len << 8 | static_cast<unsigned char>(bytes[at + k]);
        std::string type = bytes.substr(at + 4, 4);
        for (char& c : type)
            if (c < 0x20 || c >= 0x7f) c = '?';
        if (len > bytes.size() - at - 8 || bytes.size() - at - 8 - len < 4) {
            err = "PNG: chunk '" + type + "' at byte " + std::to_string(at) + " claims " +
                  std::to_string(len) + " bytes, past the end of the file";
            return false;
        }
        if (type == "IEND") return true;
        at += 12 + static_cast<size_t>(len);
    }
    return true;  // cut short between chunks: the decoder says so
}
}  // namespace

bool DecodeImage(const std::string& bytes, std::vector<unsigned char>& rgba, int& width,
                 int& height, std::string& err) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) {
        err = bytes.empty() ? "empty file" : "file too large";
        return false;
    }
    static const char kPngSignature[] = "\x89PNG\r\n\x1a\n";
    if (bytes.size() < 8 || bytes.compare(0, 8, kPngSignature, 8) != 0) {
        err = "not a PNG image";
        return false;
    }
    if (!PngChunksWithinFile(bytes, err)) return false;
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

bool DecodeImageResource(const std::string& resource, std::vector<unsigned char>& rgba, int& width,
                         int& height, std::string& err) {
    std::string bytes;
    if (!ReadContentFile(resource, bytes, err, kMaxContentBinaryBytes)) return false;
    if (!DecodeImage(bytes, rgba, width, height, err)) {
        err = resource + ": " + err;
        return false;
    }
    return true;
}

}  // namespace kb
