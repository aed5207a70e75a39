#pragma once

// One zlib stream made of bands of bytes deflated on several threads at
// once: each band is its own deflate stream, flushed to a byte boundary, and
// the streams are joined with one header and the Adler-32 of them all. The
// bands are the caller's, so the bytes do not depend on the thread count.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace pictures {

struct DeflateSettings {
    int Level;     // zlib's 0..9
    int Strategy;  // Z_DEFAULT_STRATEGY, Z_RLE, ...
};

// Fills bytes with band number band's bytes; false when they cannot be had.
using BandBytes = std::function<bool(int band, std::vector<std::uint8_t>& bytes)>;

// Takes the next bytes of the stream, on the calling thread; false when they
// cannot be written.
using StreamBytes = std::function<bool(const std::uint8_t* bytes, std::size_t size)>;

// Writes the zlib stream of bands 0 to bands - 1 (at least 1), in order, as
// it is made; false when a band's bytes cannot be had or a write fails.
// Throws std::bad_alloc when memory runs short.
bool DeflateInBands(int bands, const DeflateSettings& settings, const BandBytes& bandBytes, const StreamBytes& write);

}  // namespace pictures
