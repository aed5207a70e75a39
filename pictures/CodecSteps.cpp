// Reading and writing the kinds that go through their codec library: the
// picture library's decoders fill the picture's own pixels, its encoders
// write their bytes straight to the file.
#include "pictures/ArrivingPixels.h"
#include "pictures/ByteSources.h"
#include "pictures/DescriptorWriting.h"
#include "pictures/PictureFile.h"
#include "pictures/PictureSteps.h"
#include "pictures/Upright.h"

namespace {

pictures::Picture PictureOf(DecodedPicture decoded)
{
    pictures::Picture picture(std::move(decoded.Pixels));
    picture.SetColourProfile(std::string(decoded.ColourProfile.begin(), decoded.ColourProfile.end()));
    return picture;
}

}  // namespace

pictures::Picture ReadWithCodec(int fd, std::int64_t fileSize, const PictureKind& kind)
{
    FileByteSource bytes(fd, fileSize);
    return PictureOf(DecodeWithCodec(kind.CodecDecoder, bytes, kind.Name));
}

pictures::Picture ReadWithCodec(int fd, std::int64_t fileSize, const PictureKind& kind, ArrivingPixels& arriving)
{
    pictures::DecodedFacts facts = DecodeWithCodecInto(fd, fileSize, kind, arriving);
    // Rows that are turned after the decoding were never handed out: the
    // turned copy is the picture.
    pictures::Picture picture = facts.Orientation == 1
                                    ? pictures::Picture(arriving.Pixels(), arriving.Made())
                                    : pictures::Picture(Upright(std::move(*arriving.Pixels()), facts.Orientation));
    picture.SetColourProfile(std::string(facts.ColourProfile.begin(), facts.ColourProfile.end()));
    return picture;
}

pictures::DecodedFacts DecodeWithCodecInto(int fd, std::int64_t fileSize, const PictureKind& kind,
                                           pictures::RowsDestination& destination)
{
    FileByteSource bytes(fd, fileSize);
    return DecodeInto(kind.CodecDecoder, bytes, kind.Name, destination);
}

pictures::Picture DecodeWithCodecOf(std::span<const std::uint8_t> bytes, const PictureKind& kind)
{
    MemoryByteSource source(bytes);
    return PictureOf(DecodeWithCodec(kind.CodecDecoder, source, kind.Name));
}

bool WriteWithCodec(int fd, const PictureToWrite& picture)
{
    DescriptorSink bytes(fd);
    const pictures::Encoding encoding{picture.Rows, picture.Filled, picture.Quality, picture.ColourProfile};
    return picture.Kind.CodecEncoder(encoding, bytes);
}
