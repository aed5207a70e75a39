// The codec's JPEG encoder writes the files the program's earlier writer
// (Qt's) wrote, byte for byte: the same subsampling, tables and density,
// and the colour profile in the same segments.
#include "pictures/Codecs.h"
#include "platform/BitmapFiles.h"
#include "tests/pictures/MemoryStreams.h"
#include "tests/platform/PhotoFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Gradients and a sharp pattern, at a size of partial blocks.
QImage Gradients()
{
    QImage image(301, 203, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 255 / 300, y * 255 / 202, ((x ^ y) * 37) & 0xFF));
    return image;
}

QByteArray EarlierWriter(QImage image, int quality, const QByteArray& profile)
{
    image.setDotsPerMeterX(WrittenPixelsPerMetre);
    image.setDotsPerMeterY(WrittenPixelsPerMetre);
    if (!profile.isEmpty())
        image.setColorSpace(QColorSpace::fromIccProfile(profile));
    return Encoded(image, "JPEG", quality);
}

QByteArray CodecWriter(const QImage& image, int quality, const QByteArray& profile)
{
    const QImage bgr = image.convertToFormat(QImage::Format_BGR888);
    const imaging::ConstPixelRows rows{bgr.constBits(), bgr.bytesPerLine(), bgr.width(), bgr.height()};
    const auto* icc = reinterpret_cast<const std::uint8_t*>(profile.constData());
    memory_streams::MemorySink sink;
    EXPECT_TRUE(pictures::EncodeJpeg({rows, nullptr, quality, {icc, static_cast<std::size_t>(profile.size())}}, sink));
    return QByteArray(reinterpret_cast<const char*>(sink.Written.data()), static_cast<qsizetype>(sink.Written.size()));
}

TEST(JpegWriting, TheCodecWritesTheBytesOfTheEarlierWriter)
{
    for (const QImage& image : {Quarters(), Gradients()})
        for (int quality : {1, 50, 92, 100})
            for (const QByteArray& profile : {QByteArray(), AdobeRgbProfile()}) {
                SCOPED_TRACE(std::to_string(image.width()) + " wide at " + std::to_string(quality)
                             + (profile.isEmpty() ? "" : " with a profile"));
                EXPECT_EQ(CodecWriter(image, quality, profile), EarlierWriter(image, quality, profile));
            }
}

}  // namespace
