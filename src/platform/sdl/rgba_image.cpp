/*
 * Converts between an in-memory RGBA picture and PNG bytes, with file wrappers for both
 * directions. Encoding puts a filter byte before each row, wraps the rows in a zlib stream of
 * stored blocks and emits three checksummed chunks. Decoding walks the chunks, checks their CRCs,
 * joins the IDAT data, unwraps the blocks and copies the pixels row by row.
 */
#include "platform/sdl/rgba_image.h"

#include <array>
#include <fstream>
#include <sstream>

namespace quorrel {

namespace {

constexpr uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// The largest payload of one stored deflate block.
constexpr size_t MaxStoredBlock = 65535;

// Holds the CRC-32 remainder of each byte value, so Crc needs one lookup per byte instead of eight
// shift steps.
const std::array<uint32_t, 256>& CrcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

// Starts from all ones and inverts the result, as PNG requires. The range must lie inside `data`,
// which DecodePng checks before calling.
uint32_t Crc(const std::string& data, size_t from, size_t count) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = from; i < from + count; ++i)
        c = CrcTable()[(c ^ uint8_t(data[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void PutBig32(std::string& out, uint32_t v) {
    // Each cast keeps only the low byte, so 720 (0x2D0) is written as 00 00 02 D0.
    out += char(v >> 24);
    out += char(v >> 16);
    out += char(v >> 8);
    out += char(v);
}

uint32_t GetBig32(const std::string& in, size_t at) {
    // Going through uint8_t stops a negative char from spreading its sign into the higher bytes.
    // The four bytes from `at` on must exist.
    return uint32_t(uint8_t(in[at])) << 24 | uint32_t(uint8_t(in[at + 1])) << 16 | uint32_t(uint8_t(in[at + 2])) << 8 |
           uint32_t(uint8_t(in[at + 3]));
}

// The length field counts the data alone, while the checksum covers type and data; hence `start`
// is taken after the length, and 4 is added to the count.
void PutChunk(std::string& out, const char* type, const std::string& data) {
    PutBig32(out, uint32_t(data.size()));
    size_t start = out.size();
    out.append(type, 4);
    out += data;
    PutBig32(out, Crc(out, start, data.size() + 4));
}

// A zlib stream of stored blocks around `raw`.
std::string StoredZlib(const std::string& raw) {
    std::string out;
    out += char(0x78);
    out += char(0x01);
    size_t at = 0;
    // The test comes last so that empty input still produces one final block, without which
    // Unstore would report a truncated stream.
    do {
        size_t n = std::min(MaxStoredBlock, raw.size() - at);
        // 70000 bytes become a block of 65535 with flag 0 and one of 4465 with flag 1.
        bool last = at + n == raw.size();
        out += char(last ? 1 : 0);
        // The length and then its bitwise complement, both low byte first, unlike the big-endian
        // chunk fields.
        out += char(n & 0xFF);
        out += char(n >> 8);
        out += char(~n & 0xFF);
        out += char((~n >> 8) & 0xFF);
        out.append(raw, at, n);
        at += n;
    } while (at < raw.size());
    // Adler-32 of the unwrapped bytes. Reducing both sums at every step keeps each within 16 bits,
    // so they can be packed into one word; a single zero byte gives 0x00010001.
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    PutBig32(out, b << 16 | a);
    return out;
}

// Appends the payload of each stored block to `raw` and stops at the block that carries the final
// flag, ahead of the checksum trailer.
bool Unstore(const std::string& z, std::string& raw, std::string& error) {
    // Two header bytes and a four-byte trailer are the least a zlib stream can have, and a low
    // nibble of 8 names deflate.
    if (z.size() < 6 || (uint8_t(z[0]) & 0x0F) != 8) {
        error = "image data is not a deflate stream";
        return false;
    }
    size_t at = 2;
    for (;;) {
        if (at >= z.size()) {
            error = "image data ends inside a block";
            return false;
        }
        uint8_t header = uint8_t(z[at]);
        // Bits 1 and 2 hold the block type, where 0 means stored; bit 0 is the final flag tested
        // at the end of the loop.
        if (((header >> 1) & 3) != 0) {
            error = "image data uses compressed deflate blocks, which this reader does not read";
            return false;
        }
        if (at + 5 > z.size()) {
            error = "image data ends inside a block header";
            return false;
        }
        size_t n = size_t(uint8_t(z[at + 1])) | size_t(uint8_t(z[at + 2])) << 8;
        size_t check = size_t(uint8_t(z[at + 3])) | size_t(uint8_t(z[at + 4])) << 8;
        // The second field must be the complement of the first: a length of 4465 (0x1171) needs
        // 0xEE8E. The bound on `n` must hold before the append.
        if ((n ^ 0xFFFF) != check || at + 5 + n > z.size()) {
            error = "image data has a broken stored block";
            return false;
        }
        raw.append(z, at + 5, n);
        at += 5 + n;
        if (header & 1)
            return true;
    }
}

} // namespace

Rgba8 RgbaImage::At(int x, int y) const {
    // Reading outside the picture gives the default pixel, opaque black, and Set ignores such
    // positions, so drawing code may run over the edges.
    if (x < 0 || y < 0 || x >= Width || y >= Height)
        return {};
    // Widening before the multiplication avoids int overflow in large pictures. At width 720,
    // pixel (1, 2) starts at byte (2 * 720 + 1) * 4 = 5764.
    const uint8_t* p = &Pixels[(size_t(y) * size_t(Width) + size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void RgbaImage::Set(int x, int y, Rgba8 c) {
    if (x < 0 || y < 0 || x >= Width || y >= Height)
        return;
    uint8_t* p = &Pixels[(size_t(y) * size_t(Width) + size_t(x)) * 4];
    p[0] = c.R;
    p[1] = c.G;
    p[2] = c.B;
    p[3] = c.A;
}

std::string EncodePng(const RgbaImage& image) {
    std::string out(reinterpret_cast<const char*>(Signature), 8);
    std::string header;
    PutBig32(header, uint32_t(image.Width));
    PutBig32(header, uint32_t(image.Height));
    header += char(8); // bits per channel
    header += char(6); // RGBA
    header += char(0);
    header += char(0);
    header += char(0);
    PutChunk(out, "IHDR", header);
    std::string raw;
    size_t row = size_t(image.Width) * 4;
    raw.reserve((row + 1) * size_t(image.Height));
    for (int y = 0; y < image.Height; ++y) {
        raw += char(0); // no filter
        raw.append(reinterpret_cast<const char*>(image.Pixels.data()) + size_t(y) * row, row);
    }
    PutChunk(out, "IDAT", StoredZlib(raw));
    PutChunk(out, "IEND", {});
    return out;
}

bool WritePng(const std::string& path, const RgbaImage& image, std::string& error) {
    if (image.Empty()) {
        error = "no picture to write to " + path;
        return false;
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    std::string bytes = EncodePng(image);
    file.write(bytes.data(), std::streamsize(bytes.size()));
    file.close();
    // Tested after the close, so a failed open, a failed write and a failed final flush all end up
    // here.
    if (!file) {
        error = "could not write " + path;
        return false;
    }
    return true;
}

bool DecodePng(const std::string& bytes, RgbaImage& image, std::string& error) {
    if (bytes.size() < 8 || bytes.compare(0, 8, reinterpret_cast<const char*>(Signature), 8) != 0) {
        error = "not a PNG file";
        return false;
    }
    size_t at = 8;
    int width = 0, height = 0, channels = 0;
    std::string z;
    // Twelve bytes make the smallest chunk: length, type and checksum around no data.
    while (at + 12 <= bytes.size()) {
        uint32_t length = GetBig32(bytes, at);
        std::string type = bytes.substr(at + 4, 4);
        // Must precede the checksum and the copy, which both read up to the end of the chunk.
        if (at + 12 + length > bytes.size()) {
            error = "chunk " + type + " runs past the end of the file";
            return false;
        }
        if (Crc(bytes, at + 4, length + 4) != GetBig32(bytes, at + 8 + length)) {
            error = "chunk " + type + " has a wrong checksum";
            return false;
        }
        std::string data = bytes.substr(at + 8, length);
        if (type == "IHDR") {
            if (length != 13) {
                error = "IHDR has a wrong length";
                return false;
            }
            // A value above the int range turns negative here and is refused by the size test
            // after the loop.
            width = int(GetBig32(data, 0));
            height = int(GetBig32(data, 4));
            uint8_t depth = uint8_t(data[8]), colour = uint8_t(data[9]), interlace = uint8_t(data[12]);
            if (depth != 8 || (colour != 6 && colour != 2) || interlace != 0) {
                error = "only 8-bit RGB or RGBA pictures without interlacing are read";
                return false;
            }
            channels = colour == 6 ? 4 : 3;
        } else if (type == "IDAT") {
            // PNG lets one zlib stream span several IDAT chunks, so unwrapping waits until all are
            // joined.
            z += data;
        } else if (type == "IEND") {
            break;
        }
        // Chunks of other types are passed over once their checksum has matched.
        at += 12 + length;
    }
    if (width <= 0 || height <= 0 || channels == 0) {
        error = "no picture header";
        return false;
    }
    std::string raw;
    if (!Unstore(z, raw, error))
        return false;
    size_t row = size_t(width) * size_t(channels);
    // The exact size keeps the row reads below inside `raw`. A 2x2 RGB picture needs (6 + 1) * 2 =
    // 14 bytes.
    if (raw.size() != (row + 1) * size_t(height)) {
        error = "image data has the wrong size for " + std::to_string(width) + "x" + std::to_string(height);
        return false;
    }
    // Earlier failures leave the caller's picture as it was; from here on it is replaced, even if
    // a later row is refused for its filter.
    image = RgbaImage(width, height);
    for (int y = 0; y < height; ++y) {
        const char* line = raw.data() + size_t(y) * (row + 1);
        if (line[0] != 0) {
            error = "row " + std::to_string(y) + " uses a filter, which this reader does not read";
            return false;
        }
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = reinterpret_cast<const uint8_t*>(line + 1 + size_t(x) * size_t(channels));
            image.Set(x, y, {p[0], p[1], p[2], channels == 4 ? p[3] : uint8_t(255)});
        }
    }
    return true;
}

bool ReadPng(const std::string& path, RgbaImage& image, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "could not open " + path;
        return false;
    }
    std::ostringstream text;
    // An empty file leaves the text empty, which DecodePng reports as not being a PNG.
    text << file.rdbuf();
    if (!DecodePng(text.str(), image, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

} // namespace quorrel
