/*
 * Decodes through a codec function and turns its CodecFailure reasons and allocation failures into
 * the library's Exception texts; the whole-picture path adds a pixel-buffer destination and an
 * upright turn.
 */
#include "pictures/CodecReading.h"

#include "pictures/Exception.h"
#include "pictures/PixelsDestination.h"
#include "pictures/Upright.h"

#include <new>

DecodedPicture DecodeWithCodec(Decoder decode, pictures::ByteSource& bytes, const std::string& kindName)
{
    PixelsDestination destination;
    pictures::DecodedFacts facts = DecodeInto(decode, bytes, kindName, destination);
    return {Upright(destination.Take(), facts.Orientation), std::move(facts.ColourProfile)};
}

pictures::DecodedFacts DecodeInto(Decoder decode, pictures::ByteSource& bytes, const std::string& kindName,
                                  pictures::RowsDestination& destination)
{
    try {
        // What the destination throws itself is no CodecFailure and passes through unchanged.
        return decode(bytes, destination);
    } catch (const pictures::CodecFailure& failure) {
        switch (failure.What) {
        case pictures::CodecFailure::Invalid: throw InvalidPicture(kindName);
        case pictures::CodecFailure::OutOfResources: throw OutOfResources();
        case pictures::CodecFailure::ReadFailed: throw;
        }
        // A reason outside the enum falls through the switch and is reported as an invalid
        // picture.
        throw InvalidPicture(kindName);
    } catch (const std::bad_alloc&) {
        throw OutOfResources();
    }
}
