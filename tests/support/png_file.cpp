/*
 * Encodes an RGB picture as PNG bytes in memory, then writes them to the file in one go. The rows
 * are first turned into differences, which makes flat areas long runs of zeros. run_length_zlib
 * packs these through bit_writer as literals and repeats of the byte before. Each part is then
 * framed by chunk with its length and checksum.
 */
#include "png_file.h"

#include <array>
#include <fstream>
#include <string>

namespace rnxmark::testing {
namespace {

std::uint32_t crc32(const std::string& bytes) {
    // Built once, on the first call: the CRC of each single byte value, so that the loop below
    // takes a byte at a time instead of a bit.
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xffffffffu;
    for (const char b : bytes) c = table[(c ^ static_cast<std::uint8_t>(b)) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

// Most significant byte first, the order PNG and the zlib checksum both use.
void put32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xff));
}

void chunk(std::string& out, const char* type, const std::string& data) {
    // The length counts the data alone, while the checksum covers the type as well.
    put32(out, static_cast<std::uint32_t>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    out += typed;
    put32(out, crc32(typed));
}

// Bits into bytes, least significant first, as deflate packs them.
class bit_writer {
public:
    explicit bit_writer(std::string& out) : out_(out) {}
    void bits(std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i) put((value >> i) & 1);
    }
    // Huffman codes go most significant bit first.
    void code(std::uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) put((value >> i) & 1);
    }
    // Also called at the end of the stream, where it pads a part-filled byte with zero bits; with
    // no bits waiting it adds nothing.
    void flush() {
        if (filled_ > 0) out_.push_back(static_cast<char>(byte_));
        byte_ = 0;
        filled_ = 0;
    }

private:
    void put(std::uint32_t bit) {
        byte_ |= bit << filled_;
        if (++filled_ == 8) flush();
    }
    std::string& out_;
    std::uint32_t byte_ = 0;
    int filled_ = 0;
};

// A literal or length symbol in deflate's fixed Huffman code.
void fixed_symbol(bit_writer& w, int symbol) {
    // The code lengths differ by range: symbol 65 is 0x71 in 8 bits, 144 is 0x190 in 9, and 256 is
    // seven zero bits.
    if (symbol < 144)
        w.code(0x30 + symbol, 8);
    else if (symbol < 256)
        w.code(0x190 + symbol - 144, 9);
    else if (symbol < 280)
        w.code(symbol - 256, 7);
    else
        w.code(0xc0 + symbol - 280, 8);
}

// A run of `length` (3-258) copies of the byte before.
void repeat(bit_writer& w, int length) {
    static constexpr int base[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                   31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static constexpr int extra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    // Searched from the top, so 258 gets its own code without extra bits. A length of 20 stops at
    // base 19, index 12: symbol 269, then the remainder 1 in two extra bits.
    int code = 28;
    while (base[code] > length) --code;
    fixed_symbol(w, 257 + code);
    w.bits(static_cast<std::uint32_t>(length - base[code]), extra[code]);
    w.code(0, 5);  // distance 1
}

// A zlib stream of one fixed-Huffman block.
std::string run_length_zlib(const std::string& raw) {
    std::string z = "\x78\x01";
    bit_writer w(z);
    w.bits(1, 1);  // the final block
    w.bits(1, 2);  // fixed Huffman codes
    std::size_t i = 0;
    while (i < raw.size()) {
        std::size_t run = 0;
        // The first byte has none before it to repeat. Later runs are measured against the byte
        // before, so five equal bytes at the start become one literal and a repeat of 4.
        if (i > 0)
            while (run < 258 && i + run < raw.size() && raw[i + run] == raw[i - 1]) ++run;
        // Deflate has no repeat shorter than 3, so one or two equal bytes go out as literals.
        if (run >= 3) {
            repeat(w, static_cast<int>(run));
            i += run;
        } else {
            // The cast keeps bytes above 0x7F from becoming negative symbols.
            fixed_symbol(w, static_cast<std::uint8_t>(raw[i++]));
        }
    }
    fixed_symbol(w, 256);  // end of block
    w.flush();
    // Adler-32, taken over the bytes before compression, as zlib requires.
    std::uint32_t a = 1, b = 0;
    for (const char c : raw) {
        a = (a + static_cast<std::uint8_t>(c)) % 65521;
        b = (b + a) % 65521;
    }
    put32(z, (b << 16) | a);
    return z;
}

}  // namespace

// The caller must supply at least width * height * 3 bytes in pixels; the size isn't checked here.
bool write_png(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& pixels) {
    std::string raw;
    const std::size_t row = static_cast<std::size_t>(width) * 3;
    for (int y = 0; y < height; ++y) {
        raw.push_back('\2');  // each byte less the one above it
        const std::uint8_t* line = pixels.data() + static_cast<std::size_t>(y) * row;
        for (std::size_t x = 0; x < row; ++x)
            raw.push_back(static_cast<char>(line[x] - (y > 0 ? line[x - row] : 0)));
    }
    std::string header;
    put32(header, static_cast<std::uint32_t>(width));
    put32(header, static_cast<std::uint32_t>(height));
    // The explicit length keeps the zero bytes, at which a plain C string would end.
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter, no interlace
    std::string png = "\x89PNG\r\n\x1a\n";
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", run_length_zlib(raw));
    chunk(png, "IEND", "");
    std::ofstream out(file, std::ios::binary);
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(out.flush());
}

}  // namespace rnxmark::testing
