// Builds small PNG files in memory for the codec's tests.
#pragma once
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "PngCore.h"

namespace pngtest {

using Bytes = std::vector<uint8_t>;

inline void PutBE32(Bytes& b, uint32_t v) {
    // Writes the value most significant byte first, so 0x0102 appends 00 00 01 02.
    const uint8_t bytes[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    b.insert(b.end(), bytes, bytes + 4);
}

inline Bytes Chunk(const char* type, const Bytes& body, bool breakCrc = false) {
    Bytes out;
    out.reserve(body.size() + 12);  // length, type, body, CRC
    PutBE32(out, uint32_t(body.size()));
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    // The CRC covers the type and body but not the length: it starts from all ones, and the result
    // is inverted once both parts are folded in.
    uint32_t crc = PngUpdateCrc(0xFFFFFFFFu, reinterpret_cast<const uint8_t*>(type), 4);
    crc = PngUpdateCrc(crc, body.data(), body.size()) ^ 0xFFFFFFFFu;
    // With breakCrc, flipping the lowest bit leaves the chunk well formed but makes its stored CRC
    // disagree with its contents.
    PutBE32(out, breakCrc ? crc ^ 1 : crc);
    return out;
}

inline Bytes Ihdr(uint32_t w, uint32_t h, uint8_t depth, uint8_t colorType, uint8_t interlace = 0) {
    Bytes b;
    PutBE32(b, w);
    PutBE32(b, h);
    // Depth and colour type are followed by two zero bytes, then the interlace byte.
    b.insert(b.end(), {depth, colorType, 0, 0, interlace});
    return Chunk("IHDR", b);
}

inline Bytes Deflate(const Bytes& raw, int level = 6) {
    // compressBound gives a buffer large enough for any input; compress2 then lowers size to the
    // bytes actually written, which resize keeps.
    uLongf size = compressBound(uLong(raw.size()));
    Bytes out(size);
    compress2(out.data(), &size, raw.data(), uLong(raw.size()), level);
    out.resize(size);
    return out;
}

inline Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

inline Bytes Signature() { return {137, 80, 78, 71, 13, 10, 26, 10}; }

// Signature, then the given chunks, then IEND.
inline Bytes File(std::initializer_list<Bytes> chunks) {
    Bytes out = Signature();
    for (const Bytes& c : chunks) out.insert(out.end(), c.begin(), c.end());
    // IEND has an empty body, so it adds just 12 bytes.
    Bytes iend = Chunk("IEND", {});
    out.insert(out.end(), iend.begin(), iend.end());
    return out;
}

// Raw image data: each row prefixed with filter byte `filter` (the rows' bytes are taken as they are).
inline Bytes Rows(const std::vector<Bytes>& rows, uint8_t filter = 0) {
    Bytes out;
    for (const Bytes& r : rows) {
        out.push_back(filter);
        out.insert(out.end(), r.begin(), r.end());
    }
    return out;
}

inline void Load(TPngImage& image, const Bytes& file) { image.LoadFromMemory(file.data(), file.size()); }

} // namespace pngtest

namespace pngtest {

// Filters rows of raw pixels (bpp bytes per pixel) with one filter type.
inline Bytes FilterRows(const std::vector<Bytes>& rows, size_t bpp, uint8_t type) {
    Bytes out;
    // The first row is predicted from a row of zeros of its width, so every later row must be no
    // longer than the first.
    Bytes prev(rows.empty() ? 0 : rows[0].size(), 0);
    for (const Bytes& r : rows) {
        out.push_back(type);
        for (size_t i = 0; i < r.size(); ++i) {
            // a is the left byte, b the byte above and c the byte above-left, bpp bytes back; each
            // is 0 where that neighbour lies outside the image.
            int a = i >= bpp ? r[i - bpp] : 0, b = prev[i], c = i >= bpp ? prev[i - bpp] : 0, pred = 0;
            switch (type) {
            case 1: pred = a; break;
            case 2: pred = b; break;
            // The average rounds down: a=5 and b=2 give 3.
            case 3: pred = (a + b) / 2; break;
            case 4: {
                int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                // Ties go to a, then b. For a=10, b=20, c=15: p=15, pa=5, pb=5, pc=0, so c wins.
                pred = (pa <= pb && pa <= pc) ? a : pb <= pc ? b : c;
                break;
            }
            }
            // The difference wraps modulo 256, so r=3 with pred=10 stores 249; type 0 or an
            // unknown type stores the byte unchanged.
            out.push_back(uint8_t(r[i] - pred));
        }
        // Prediction uses the unfiltered previous row.
        prev = r;
    }
    return out;
}

// Raw Adam7 data (filter type `filter` on every row) from rows of whole pixels of bpp bytes.
inline Bytes Adam7Rows(const std::vector<Bytes>& rows, size_t bpp, uint8_t filter) {
    static const int rs[7] = {0, 0, 4, 0, 2, 0, 1}, cs[7] = {0, 4, 0, 2, 0, 1, 0};
    static const int ri[7] = {8, 8, 8, 4, 4, 2, 2}, ci[7] = {8, 8, 4, 4, 2, 2, 1};
    Bytes out;
    // The width in whole pixels is taken from the first row.
    size_t width = rows.empty() ? 0 : rows[0].size() / bpp;
    for (int p = 0; p < 7; ++p) {
        std::vector<Bytes> pass;
        for (size_t y = size_t(rs[p]); y < rows.size(); y += size_t(ri[p])) {
            Bytes r;
            for (size_t x = size_t(cs[p]); x < width; x += size_t(ci[p]))
                r.insert(r.end(), rows[y].begin() + long(x * bpp), rows[y].begin() + long((x + 1) * bpp));
            // A pass with no pixels in a row adds nothing, so a 1-pixel-wide image yields no rows
            // for the passes starting at column 4.
            if (!r.empty()) pass.push_back(r);
        }
        // Each pass is filtered separately, so its first row is predicted from zeros.
        Bytes f = FilterRows(pass, bpp, filter);
        out.insert(out.end(), f.begin(), f.end());
    }
    return out;
}

} // namespace pngtest
