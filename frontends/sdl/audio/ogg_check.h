// A structural check of an Ogg Vorbis image before it reaches the decoder.
// The decoder trusts what it reads: it never checks a page's checksum when it
// reads from memory, and it allocates the comment header's lengths as they
// stand (a vendor length near 4 GiB wraps to a negative size). So every page
// is walked and its checksum compared, and the three header packets of the
// first stream are put together and their lengths held to what the packet
// holds. A stream that passes is whole as its encoder wrote it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kb {

// The Ogg page checksum (CRC-32, polynomial 0x04c11db7, not reflected, no
// final xor) over `size` bytes, the checksum field itself counted as zeros
// by the caller.
uint32_t OggPageCrc(const unsigned char* data, size_t size);

// True when `bytes` is a sequence of whole Ogg pages with matching checksums
// whose first stream opens with sound Vorbis identification, comment and
// setup headers. Otherwise false, with `err` saying what is wrong and where.
bool CheckOggVorbisStream(const std::string& bytes, std::string& err);

}  // namespace kb
