/*
 * Walks an Ogg image page by page, without decoding sound, and stops at the first fault. Each page
 * must fit in the remaining bytes and match its checksum before its contents are used. Along the
 * way the first three packets of the stream that opens the file are joined from their segments;
 * they are judged only after the last page has passed. The comment header gets the closest look,
 * as its lengths come from the file.
 */
#include "frontends/sdl/audio/ogg_check.h"

#include <array>
#include <vector>

namespace kb {

namespace {

constexpr size_t kPageHeader = 27;  // up to and including the segment count

// Each entry is the remainder of one byte placed in the top eight bits. For entry 1 the set bit
// reaches the top after seven shifts, and the eighth leaves 0x04c11db7.
std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t r = i << 24;
        for (int b = 0; b < 8; ++b) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
        table[i] = r;
    }
    return table;
}

// Reads lowest byte first, whatever the host's byte order or the pointer's alignment: 01 02 00 00
// is 513.
uint32_t Le32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

bool IsVorbisHeader(const std::vector<unsigned char>& packet, unsigned char type) {
    static const char kMagic[] = "vorbis";
    if (packet.size() < 7 || packet[0] != type) return false;
    for (size_t i = 0; i < 6; ++i)
        if (packet[1 + i] != static_cast<unsigned char>(kMagic[i])) return false;
    return true;
}

// The comment header: a vendor string, a count of comments, each a length and
// its text, and the framing bit. Every length must fit in what is left.
bool CheckComments(const std::vector<unsigned char>& packet, std::string& err) {
    // Starts past the type byte and the six letters. IsVorbisHeader must have accepted the packet
    // first: it ensures seven bytes, so `packet.size() - at` cannot wrap.
    size_t at = 7;
    // Compares with what is left instead of adding to `at`, so a huge length cannot overflow the
    // sum. `at` moves only on success and so stays within the packet.
    auto take = [&](size_t n) {
        if (packet.size() - at < n) return false;
        at += n;
        return true;
    };
    auto length = [&](uint32_t& v) {
        if (packet.size() - at < 4) return false;
        v = Le32(packet.data() + at);
        at += 4;
        return true;
    };
    uint32_t vendor = 0, count = 0;
    if (!length(vendor) || !take(vendor)) {
        err = "comment header: the vendor string runs past its packet";
        return false;
    }
    // Each comment needs at least its four length bytes, so 40 bytes left allow no more than 10
    // comments. This refuses an absurd count before the loop.
    if (!length(count) || count > (packet.size() - at) / 4) {
        err = "comment header: more comments than the packet holds";
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t len = 0;
        if (!length(len) || !take(len)) {
            err = "comment header: comment " + std::to_string(i) + " runs past its packet";
            return false;
        }
    }
    if (at >= packet.size() || (packet[at] & 1) == 0) {
        err = "comment header: no framing bit";
        return false;
    }
    return true;
}

}  // namespace

// Works from the highest bit down: the top byte of the running value, mixed with the next data
// byte, picks the table entry. The table is built on the first call.
uint32_t OggPageCrc(const unsigned char* data, size_t size) {
    static const std::array<uint32_t, 256> table = MakeCrcTable();
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ data[i]) & 0xffu];
    return crc;
}

bool CheckOggVorbisStream(const std::string& bytes, std::string& err) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    std::vector<unsigned char> page;
    std::vector<unsigned char> packet;
    std::vector<std::vector<unsigned char>> headers;  // the first stream's first three packets
    uint32_t serial = 0;
    size_t at = 0;
    // An empty image skips the loop and fails below for want of headers. Each pass moves on by at
    // least the 27 header bytes, so the walk ends.
    for (int index = 0; at < size; ++index) {
        const std::string where = "Ogg page " + std::to_string(index);
        if (size - at < kPageHeader || bytes.compare(at, 4, "OggS") != 0) {
            err = where + ": not a page (damaged or cut short)";
            return false;
        }
        if (data[at + 4] != 0) {
            err = where + ": unknown page version";
            return false;
        }
        const size_t segments = data[at + 26];
        // The subtraction cannot wrap, as the first check of this pass found a full page header.
        if (size - at - kPageHeader < segments) {
            err = where + ": cut short in its segment table";
            return false;
        }
        const unsigned char* table = data + at + kPageHeader;
        // The body is the sum of the segment table: segments of 255, 255 and 10 make 520 bytes,
        // and with 27 + 3 before them a page of 550.
        size_t body = 0;
        for (size_t s = 0; s < segments; ++s) body += table[s];
        const size_t pageSize = kPageHeader + segments + body;
        if (size - at < pageSize) {
            err = where + ": cut short";
            return false;
        }
        // Works on a copy, because the checksum is computed with its own four bytes set to zero
        // and the input must stay as it is.
        page.assign(data + at, data + at + pageSize);
        const uint32_t stored = Le32(page.data() + 22);
        page[22] = page[23] = page[24] = page[25] = 0;
        if (OggPageCrc(page.data(), page.size()) != stored) {
            err = where + ": checksum mismatch (the file is damaged)";
            return false;
        }
        const uint32_t pageSerial = Le32(data + at + 14);
        if (index == 0) serial = pageSerial;
        // Pages of other streams still have to pass the checks above, but add nothing to the
        // headers.
        if (pageSerial == serial && headers.size() < 3) {
            const unsigned char* segment = table + segments;
            for (size_t s = 0; s < segments && headers.size() < 3; ++s) {
                // `packet` outlives the page, so a header that runs over a page boundary is
                // joined. A packet of exactly 510 bytes is written as 255, 255, 0, and the empty
                // segment closes it.
                packet.insert(packet.end(), segment, segment + table[s]);
                segment += table[s];
                if (table[s] < 255) {  // a packet ends on a segment shorter than 255
                    headers.push_back(std::move(packet));
                    packet.clear();
                }
            }
        }
        at += pageSize;
    }
    if (headers.size() < 3) {
        err = "Ogg Vorbis: the stream ends inside its headers";
        return false;
    }
    // The identification header is 30 bytes long: 7 of type and name, then 23 of fields.
    if (!IsVorbisHeader(headers[0], 1) || headers[0].size() < 30) {
        err = "Ogg Vorbis: no identification header";
        return false;
    }
    if (!IsVorbisHeader(headers[1], 3)) {
        err = "Ogg Vorbis: no comment header";
        return false;
    }
    // Has to follow the type check above, which vouches for the packet's first seven bytes.
    if (!CheckComments(headers[1], err)) {
        err = "Ogg Vorbis: " + err;
        return false;
    }
    if (!IsVorbisHeader(headers[2], 5)) {
        err = "Ogg Vorbis: no setup header";
        return false;
    }
    return true;
}

}  // namespace kb
