#pragma once

// Photos as cameras and phones write them, built in code: a JPEG with an
// EXIF orientation tag, JPEG and PNG files with an ICC colour profile.

#include <QBuffer>
#include <QByteArray>
#include <QColorSpace>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <initializer_list>

// 64 x 32, a colour to each quarter (16 x 16 blocks stay whole in a JPEG):
// red top left, green top right, blue bottom left, white bottom right.
inline QImage Quarters()
{
    QImage image(64, 32, QImage::Format_RGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            image.setPixel(x, y, y < 16 ? (x < 32 ? qRgb(255, 0, 0) : qRgb(0, 255, 0))
                                        : (x < 32 ? qRgb(0, 0, 255) : qRgb(255, 255, 255)));
    return image;
}

// The file Qt's writer of format makes of image.
inline QByteArray Encoded(const QImage& image, const char* format, int quality = 100)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

// A JPEG of image that says it is to be shown as EXIF orientation says: an
// APP1 segment with one tag, 0x0112, after the JFIF segment.
inline QByteArray JpegWithOrientation(const QImage& image, int orientation)
{
    const QByteArray jpeg = Encoded(image, "JPEG");
    const QByteArray tiff = QByteArray("MM\x00\x2A\x00\x00\x00\x08", 8)  // big-endian, first directory at 8
                            + QByteArray("\x00\x01", 2)                   // one entry
                            + QByteArray("\x01\x12\x00\x03\x00\x00\x00\x01", 8)  // orientation, SHORT, 1 value
                            + QByteArray(1, '\0') + QByteArray(1, static_cast<char>(orientation)) + QByteArray(2, '\0')
                            + QByteArray(4, '\0');  // no next directory
    const QByteArray body = QByteArray("Exif\x00\x00", 6) + tiff;
    QByteArray segment("\xFF\xE1");
    segment.append(static_cast<char>((body.size() + 2) >> 8));
    segment.append(static_cast<char>((body.size() + 2) & 0xFF));
    segment += body;
    // Past the start of image and the JFIF segment.
    const int jfifEnd = 4 + ((static_cast<unsigned char>(jpeg[4]) << 8) | static_cast<unsigned char>(jpeg[5]));
    return jpeg.left(jfifEnd) + segment + jpeg.mid(jfifEnd);
}

inline bool HasExif(const QByteArray& jpeg)
{
    return jpeg.contains(QByteArray("Exif\x00\x00", 6));
}

// An ICC profile that is not the one any writer assumes.
inline QByteArray AdobeRgbProfile()
{
    return QColorSpace(QColorSpace::AdobeRgb).iccProfile();
}

// A file of image written as format carrying profile.
inline QByteArray EncodedWithProfile(QImage image, const char* format, const QByteArray& profile)
{
    image.setColorSpace(QColorSpace::fromIccProfile(profile));
    return Encoded(image, format);
}

// The ICC profile a file carries, as Qt's readers find it; empty when none.
inline QByteArray ProfileOf(const QByteArray& file)
{
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return reader.read().colorSpace().iccProfile();
}

// The pixels per metre a PNG's pHYs chunk states, or -1 without one.
inline int PngPixelsPerMetre(const QByteArray& png)
{
    const qsizetype at = png.indexOf("pHYs");
    if (at < 0)
        return -1;
    int value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<unsigned char>(png[at + 4 + i]);
    return value;
}

// A PNG of about 70 bytes whose header claims width x height RGB pixels
// (its checksums left 0: the claim is refused before any is read).
inline QByteArray PngClaiming(quint32 width, quint32 height)
{
    const auto bigEndian = [](quint32 value) {
        QByteArray bytes;
        for (int shift : {24, 16, 8, 0})
            bytes.append(static_cast<char>((value >> shift) & 0xFF));
        return bytes;
    };
    const auto chunk = [&](const QByteArray& type, const QByteArray& body) {
        return bigEndian(static_cast<quint32>(body.size())) + type + body + bigEndian(0);
    };
    const QByteArray header = bigEndian(width) + bigEndian(height) + QByteArray("\x08\x02\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1a\n") + chunk("IHDR", header)
           + chunk("IDAT", QByteArray("\x78\x9c\x63\x00\x00\x00\x01\x00\x01", 9)) + chunk("IEND", {});
}
