// Reading and writing the kinds that go through their codec library: the
// picture library's decoders fill the picture's own pixels, its encoders
// write their bytes straight to the file.
#include "pictures/ArrivingPixels.h"
#include "pictures/ByteSources.h"
#include "pictures/Upright.h"
#include "pictures/DescriptorWriting.h"
#include "platform/PictureFile.h"
#include "platform/PictureSteps.h"

namespace {

TBitmap BitmapOf(DecodedPicture decoded)
{
    TBitmap bitmap(std::move(decoded.Pixels));
    bitmap.SetColourProfile(QByteArray(reinterpret_cast<const char*>(decoded.ColourProfile.data()),
                                       static_cast<qsizetype>(decoded.ColourProfile.size())));
    return bitmap;
}

}  // namespace

TBitmap ReadWithCodec(int fd, std::int64_t fileSize, const PictureKind& kind)
{
    FileByteSource bytes(fd, fileSize);
    return BitmapOf(DecodeWithCodec(kind.CodecDecoder, bytes, kind.Name));
}

TBitmap ReadWithCodec(int fd, std::int64_t fileSize, const PictureKind& kind, ArrivingPixels& arriving)
{
    FileByteSource bytes(fd, fileSize);
    pictures::DecodedFacts facts = DecodeInto(kind.CodecDecoder, bytes, kind.Name, arriving);
    // Rows that are turned after the decoding were never handed out: the
    // turned copy is the picture.
    TBitmap bitmap = facts.Orientation == 1 ? TBitmap(arriving.Pixels(), arriving.Made())
                                            : TBitmap(Upright(std::move(*arriving.Pixels()), facts.Orientation));
    bitmap.SetColourProfile(QByteArray(reinterpret_cast<const char*>(facts.ColourProfile.data()),
                                       static_cast<qsizetype>(facts.ColourProfile.size())));
    return bitmap;
}

TBitmap DecodeWithCodecOf(const QByteArray& bytes, const PictureKind& kind)
{
    MemoryByteSource source({reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())});
    return BitmapOf(DecodeWithCodec(kind.CodecDecoder, source, kind.Name));
}

bool WriteWithCodec(int fd, const PictureToWrite& picture)
{
    DescriptorSink bytes(fd);
    const pictures::Encoding encoding{
        picture.Rows, picture.Filled, picture.Quality,
        {reinterpret_cast<const std::uint8_t*>(picture.ColourProfile.constData()),
         static_cast<std::size_t>(picture.ColourProfile.size())}};
    return picture.Kind.CodecEncoder(encoding, bytes);
}
