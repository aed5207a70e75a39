#pragma once

// The picture files that the field's codec libraries read and write, called
// directly: where a decoder takes its bytes and puts its rows, where an
// encoder puts its bytes, and how either fails. No Qt: the picture library
// links none.

#include "imaging/PixelRows.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class FilledRows;  // pictures/FilledRows.h

namespace pictures {

// The bytes of a file, in order.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to size bytes into to; 0 only at the end of the bytes. Throws
    // CodecFailure{ReadFailed} when they cannot be read.
    virtual std::size_t Read(std::uint8_t* to, std::size_t size) = 0;
    // How many bytes there are in all, known before they are read (a pipe's
    // bytes are held whole before they are decoded): a decoder refuses a
    // picture that claims more pixels than that many bytes can hold, before
    // its pixels are had.
    virtual std::int64_t Size() const = 0;
};

// The picture a decoder fills: it states the size once, before any pixel,
// then fills the rows it is handed, top first, saying which are final.
class RowsDestination {
public:
    virtual ~RowsDestination() = default;
    // Checks the size against the bound and has the memory; throws "Out of
    // system resources" when it cannot. Called once, or StartInOrder instead.
    virtual imaging::PixelRows Start(int width, int height) = 0;
    // The same for a decoder that writes its rows top first and calls
    // Writing before it writes each of them: their memory may then be had
    // while it decodes the rows above.
    virtual imaging::PixelRows StartInOrder(int width, int height) { return Start(width, height); }
    // Rows first to last - 1 are written next (after StartInOrder); throws
    // "Out of system resources" when their memory cannot be had.
    virtual void Writing(int /*first*/, int /*last*/) {}
    // Before Start or StartInOrder, for a file that says how its pixels are
    // to be turned (EXIF, 1 to 8): they are turned after the decoding.
    virtual void Orientation(int /*orientation*/) {}
    // Before Start or StartInOrder, the ICC profile the file carries (empty
    // when none), which a writer may need before the first row.
    virtual void ColourProfile(std::span<const std::uint8_t> /*profile*/) {}
    // Rows 0 to rows - 1 are final; rows only grows, and ends at the height.
    virtual void Arrived(int rows) = 0;
};

// What a file says beside its pixels.
struct DecodedFacts {
    std::vector<std::uint8_t> ColourProfile;  // ICC; empty when there is none
    int Orientation = 1;                      // EXIF, 1 to 8; the pixels are as stored
};

// Why a codec's reading or writing failed; the caller gives the user's text.
struct CodecFailure {
    enum Reason { Invalid, OutOfResources, ReadFailed };
    Reason What;
};

// Where an encoder's bytes go.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    // false when they could not be written; the encoder then stops.
    virtual bool Write(const std::uint8_t* bytes, std::size_t size) = 0;
};

// A picture on its way to a file.
struct Encoding {
    imaging::ConstPixelRows Rows;
    const FilledRows* Filled;                   // nullptr: every row is final already
    int Quality;                                // JPEG 1..100; WebP: lossy at it, lossless when -1
    std::span<const std::uint8_t> ColourProfile;  // ICC to carry; none when empty
};

// Decoders: destination told the orientation and the colour profile, then
// every row of it filled, or a failure thrown (CodecFailure, or what
// destination throws) with nothing left allocated.
DecodedFacts DecodeJpeg(ByteSource& bytes, RowsDestination& destination);
DecodedFacts DecodePng(ByteSource& bytes, RowsDestination& destination);
DecodedFacts DecodeTiff(ByteSource& bytes, RowsDestination& destination);
DecodedFacts DecodeWebp(ByteSource& bytes, RowsDestination& destination);
DecodedFacts DecodeHeif(ByteSource& bytes, RowsDestination& destination);  // HEIC and AVIF

// Encoders: false when a write fails, a filling is abandoned or memory
// cannot be had.
bool EncodeJpeg(const Encoding& picture, ByteSink& bytes);
bool EncodePng(const Encoding& picture, ByteSink& bytes);
bool EncodeTiff(const Encoding& picture, ByteSink& bytes);
bool EncodeWebp(const Encoding& picture, ByteSink& bytes);

}  // namespace pictures
