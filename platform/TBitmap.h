#pragma once

#include "imaging/PixelRows.h"

#include <QImage>
#include <QString>

#include <cstdint>

// A picture of 24 bits per pixel (blue, green, red; rows 4-byte aligned),
// or empty. Copies share their pixels until one of them is written.
class TBitmap {
public:
    TBitmap() = default;
    // Takes any decoded image and holds it as 24 bits per pixel.
    static TBitmap FromImage(const QImage& image);

    bool Empty() const { return image_.isNull(); }
    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }

    void Assign(const TBitmap& other) { image_ = other.image_; }

    // Resizes to width x height, every pixel white; a zero side makes it
    // empty. Raises "Out of system resources" when the memory cannot be had.
    void SetSize(int width, int height);

    // Row y, for writing; the pixels become this bitmap's own.
    std::uint8_t* ScanLine(int y) { return image_.scanLine(y); }
    const std::uint8_t* ScanLine(int y) const { return image_.constScanLine(y); }
    imaging::PixelRows Rows();

    // Reads a BMP file, whatever its name.
    void LoadFromFile(const QString& fileName);
    // Writes a 24-bit BMP file, whatever its name, through a temporary file
    // so that a failure leaves an existing file as it was.
    void SaveToFile(const QString& fileName) const;

    const QImage& Image() const { return image_; }

private:
    explicit TBitmap(QImage image) : image_(std::move(image)) {}
    QImage image_;
};
