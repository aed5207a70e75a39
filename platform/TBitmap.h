#pragma once

#include "imaging/PixelRows.h"
#include "pictures/PixelBuffer.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>

#include <cstdint>
#include <memory>

class PixelsInProgress;

// A picture of 24 bits per pixel (blue, green, red; rows 4-byte aligned),
// or empty. Its pixel memory is its own, had and checked by PixelBuffer.
// Copies share their pixels until one of them is written; the copy that
// writing then needs is checked like any other allocation.
//
// A picture may be handed out before its pixels are made (an operation's
// result, while a slider moves): every reader then waits for the pixels it
// reads. SourceRows, Rows, Image() and SaveToFile wait for the whole
// picture; ScanLine(y) for row y; WaitForRows for a range of rows, WaitFor
// and Copy for a part. Once the last copy of such a picture is gone, the
// pixels not made yet never are.
class TBitmap {
public:
    TBitmap() = default;
    explicit TBitmap(PixelBuffer pixels);
    // A picture whose pixels made makes, in pixels' memory.
    TBitmap(std::shared_ptr<PixelBuffer> pixels, std::shared_ptr<PixelsInProgress> made);
    // Takes any decoded image and holds it as 24 bits per pixel.
    static TBitmap FromImage(const QImage& image);

    bool Empty() const { return !pixels_; }
    int Width() const { return pixels_ ? pixels_->Width() : 0; }
    int Height() const { return pixels_ ? pixels_->Height() : 0; }

    // Takes other's pixels and colour profile.
    void Assign(const TBitmap& other) { *this = other; }
    // Both hold the same pixels (copies not yet written), or both are empty.
    bool SharesPixelsWith(const TBitmap& other) const { return pixels_ == other.pixels_; }

    // The ICC colour profile of the file the picture came from (a JPEG's or
    // PNG's), which a JPEG or PNG it is written to carries too; empty when
    // there is none.
    const QByteArray& ColourProfile() const { return colourProfile_; }
    void SetColourProfile(const QByteArray& profile) { colourProfile_ = profile; }

    // Returns once the pixels of part are made (at once for a picture made
    // whole); raises what making them raises.
    void WaitFor(const QRect& part) const;
    // Returns once rows first to last - 1 are made, as WaitFor.
    void WaitForRows(int first, int last) const { WaitFor(QRect(0, first, Width(), last - first)); }

    // Resizes to width x height, every pixel white; a zero side makes it
    // empty. Raises "Out of system resources" when the picture is too large
    // or the memory cannot be had.
    void SetSize(int width, int height);

    // Row y, for writing; the pixels become this bitmap's own first, which
    // raises "Out of system resources" when their copy cannot be had.
    std::uint8_t* ScanLine(int y) { return Rows().ScanLine(y); }
    const std::uint8_t* ScanLine(int y) const;
    // Every row, for writing; as ScanLine.
    imaging::PixelRows Rows();
    // Every row, for reading only: never copies, and nothing may be written
    // through it.
    imaging::ConstPixelRows SourceRows() const;
    // Rows first to last - 1, for reading only, once they are made.
    imaging::ConstPixelRows SourceRows(int first, int last) const;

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
    struct PendingPixels;

    // The pixels as Image() holds them, made or not.
    QImage PixelsImage() const;

    std::shared_ptr<PixelBuffer> pixels_;
    QByteArray colourProfile_;
    // While pixels are still to be made.
    std::shared_ptr<PendingPixels> pending_;
};
