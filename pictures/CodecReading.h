#pragma once

// Reading a picture through its kind's codec library: the decoder's rows go
// straight into the picture's pixel memory, and its failures become the
// user's texts.

#include "pictures/Codecs.h"
#include "pictures/PixelBuffer.h"

#include <cstdint>
#include <string>
#include <vector>

using Decoder = pictures::DecodedFacts (*)(pictures::ByteSource& bytes, pictures::RowsDestination& destination);

// A picture as read: upright, with the ICC profile its file carried.
struct DecodedPicture {
    PixelBuffer Pixels;
    std::vector<std::uint8_t> ColourProfile;
};

// Decodes bytes with decode, then turns the pixels upright as the file's
// orientation says. Raises "<kindName> image is not valid" for bytes that
// are no complete picture of the kind and "Out of system resources" for a
// picture beyond the bound or memory that cannot be had; lets
// CodecFailure{ReadFailed} pass when the bytes cannot be read, for the
// caller to name what it read ("Cannot open file %s").
DecodedPicture DecodeWithCodec(Decoder decode, pictures::ByteSource& bytes, const std::string& kindName);

// Decodes bytes with decode into destination, raising as DecodeWithCodec
// does; the pixels are left as stored, and the facts say how to turn them.
pictures::DecodedFacts DecodeInto(Decoder decode, pictures::ByteSource& bytes, const std::string& kindName,
                                  pictures::RowsDestination& destination);
