#pragma once

#include "imaging/PixelRows.h"
#include "pictures/Picture.h"
#include "pictures/PixelBuffer.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>

#include <cstdint>
#include <memory>

class PixelsInProgress;

// A rectangle of the window's as the picture library names a part.
inline imaging::PicturePart PartOfRect(const QRect& rect)
{
    return {rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1};
}

// The window's picture: the picture library's Picture (see there: 24 bits
// per pixel, copies that share their pixels until written, pixels that may
// still be in progress), with the window's types: parts as QRects, names as
// QStrings, the pixels as a QImage for drawing. Image() and SaveToFile wait
// for the whole picture, Copy for a part.
class TBitmap {
public:
    TBitmap() = default;
    explicit TBitmap(PixelBuffer pixels) : picture_(std::move(pixels)) {}
    // A picture whose pixels made makes, in pixels' memory.
    TBitmap(std::shared_ptr<PixelBuffer> pixels, std::shared_ptr<PixelsInProgress> made)
        : picture_(std::move(pixels), std::move(made))
    {
    }
    // The picture library's pictures are the window's bitmaps, and back.
    TBitmap(pictures::Picture picture) : picture_(std::move(picture)) {}
    operator const pictures::Picture&() const { return picture_; }
    // Takes any decoded image and holds it as 24 bits per pixel.
    static TBitmap FromImage(const QImage& image);

    bool Empty() const { return picture_.Empty(); }
    int Width() const { return picture_.Width(); }
    int Height() const { return picture_.Height(); }

    // Takes other's pixels and colour profile.
    void Assign(const TBitmap& other) { *this = other; }
    bool SharesPixelsWith(const TBitmap& other) const { return picture_.SharesPixelsWith(other.picture_); }

    QByteArray ColourProfile() const { return QByteArray::fromStdString(picture_.ColourProfile()); }
    void SetColourProfile(const QByteArray& profile) { picture_.SetColourProfile(profile.toStdString()); }

    void WaitFor(const QRect& part) const;
    void WaitForRows(int first, int last) const { picture_.WaitForRows(first, last); }

    void SetSize(int width, int height) { picture_.SetSize(width, height); }

    std::uint8_t* ScanLine(int y) { return picture_.ScanLine(y); }
    const std::uint8_t* ScanLine(int y) const { return picture_.ScanLine(y); }
    imaging::PixelRows Rows() { return picture_.Rows(); }
    imaging::ConstPixelRows SourceRows() const { return picture_.SourceRows(); }
    imaging::ConstPixelRows SourceRows(int first, int last) const { return picture_.SourceRows(first, last); }

    // Reads a BMP file, whatever its name.
    void LoadFromFile(const QString& fileName);
    // Writes a 24-bit BMP file, whatever its name, through a temporary file
    // so that a failure leaves an existing file as it was.
    void SaveToFile(const QString& fileName) const;

    // The pixels as a Qt image for drawing, over this bitmap's own memory
    // (which it keeps alive); a null image when empty.
    QImage Image() const;
    // A copy of the pixels of part (within the picture), once they are made.
    QImage Copy(const QRect& part) const;
    // A copy of the pixels of part as they are, without waiting: for rows
    // known to be final (those of a file that have arrived).
    QImage CopyArrived(const QRect& part) const;

private:
    // The pixels as Image() holds them, made or not.
    QImage PixelsImage() const;

    pictures::Picture picture_;
};
