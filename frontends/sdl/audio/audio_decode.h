// Recorded sounds into float PCM for the mixer: WAV through SDL (every
// encoding SDL reads, converted to float at the file's own rate and channels)
// and Ogg Vorbis through stb_vorbis. Files are content resources, so a name
// that leads outside the content folder is refused like any other.
#pragma once

#include <string>

#include "frontends/sdl/audio/mixer.h"

namespace kb {

// Decodes a WAV or Ogg Vorbis image in memory, chosen by its first bytes.
// False with `err` on an unknown, truncated or corrupt image.
bool DecodeSound(const std::string& bytes, PcmBuffer& out, std::string& err);
// Reads the content resource and decodes it.
bool DecodeSoundResource(const std::string& resource, PcmBuffer& out, std::string& err);

}  // namespace kb
