#pragma once

#include "platform/Exception.h"
#include "platform/TBitmap.h"

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <functional>
#include <initializer_list>
#include <string>

// Small pictures and files built in tests.

// A 24-bit bitmap of the given rows of colours.
inline TBitmap BitmapOf(std::initializer_list<std::initializer_list<QRgb>> rows)
{
    const int height = static_cast<int>(rows.size());
    const int width = static_cast<int>(rows.begin()->size());
    QImage image(width, height, QImage::Format_RGB32);
    int y = 0;
    for (const auto& row : rows) {
        int x = 0;
        for (QRgb colour : row)
            image.setPixel(x++, y, colour);
        ++y;
    }
    return TBitmap::FromImage(image);
}

// Pixel (x, y) of a bitmap as red, green, blue.
inline QRgb PixelOf(const TBitmap& bitmap, int x, int y)
{
    const std::uint8_t* p = bitmap.ScanLine(y) + 3 * x;
    return qRgb(p[2], p[1], p[0]);
}

inline bool SameBitmap(const TBitmap& a, const TBitmap& b)
{
    return a.Image() == b.Image();
}

inline void WriteFile(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

inline QByteArray ReadFile(const QString& name)
{
    QFile file(name);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Every entry of a folder, hidden ones included.
inline QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}
inline QStringList Entries(const QTemporaryDir& folder)
{
    return Entries(folder.path());
}

// A temporary folder that the process of a death test works in too. That
// process runs the test again from its start, so it takes the folder the
// test made, named in the environment, instead of making one of its own
// where the test would never look.
class SharedFolder {
public:
    SharedFolder()
    {
        if (const char* shared = std::getenv(Variable)) {
            path_ = QString::fromLocal8Bit(shared);
            return;
        }
        owned_.emplace();
        path_ = owned_->path();
        setenv(Variable, QFile::encodeName(path_).constData(), 1);
    }
    SharedFolder(const SharedFolder&) = delete;
    SharedFolder& operator=(const SharedFolder&) = delete;
    ~SharedFolder()
    {
        if (owned_)
            unsetenv(Variable);
    }

    QString path() const { return path_; }
    QString filePath(const QString& name) const { return QDir(path_).filePath(name); }

private:
    static constexpr const char* Variable = "BMPLAB_TEST_SHARED_FOLDER";
    std::optional<QTemporaryDir> owned_;
    QString path_;
};

inline QStringList Entries(const SharedFolder& folder)
{
    return Entries(folder.path());
}

// A bitmap file of 32 bits per pixel (blue, green, red, unused), bottom-up,
// as no Qt writer makes one.
inline QByteArray Bitmap32File(const TBitmap& bitmap)
{
    const int width = bitmap.Width(), height = bitmap.Height();
    QByteArray bytes;
    auto put = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    const std::uint32_t pixelBytes = 4u * width * height;
    bytes.append("BM");
    put(54 + pixelBytes, 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(width, 4);
    put(height, 4);
    put(1, 2);
    put(32, 2);
    put(0, 4);  // no compression
    put(pixelBytes, 4);
    put(2835, 4);
    put(2835, 4);
    put(0, 4);
    put(0, 4);
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x)
            put(PixelOf(bitmap, x, y) & 0xFFFFFF, 4);
    return bytes;
}

// The same picture as a palette bitmap file (8 bits per pixel or fewer); the palette
// holds its colours exactly when it has at most 256.
inline void SavePaletteBitmap(const TBitmap& bitmap, const QString& name)
{
    bitmap.Image().convertToFormat(QImage::Format_Indexed8, Qt::AvoidDither).save(name, "BMP");
}

// The number of bits per pixel that a bitmap file's header gives.
inline int BitsPerPixel(const QByteArray& bitmapFile)
{
    return static_cast<unsigned char>(bitmapFile[28]) | static_cast<unsigned char>(bitmapFile[29]) << 8;
}

// The text of the platform exception that action raises; empty when none.
inline std::string ErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exception& e) {
        return e.Message();
    }
    return {};
}
