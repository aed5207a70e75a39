#pragma once

#include "platform/TBitmap.h"

#include <QByteArray>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// Runs the built bmplab-cli in a temporary folder and keeps what it said.
struct CliRun {
    int ExitCode = -1;
    QString Out, Err;
};

class CliFolder {
public:
    QString Path(const QString& name) const { return dir_.filePath(name); }

    // Writes a 24-bit BMP built from (red, green, blue) triples, row by row.
    QString WriteBitmap(const QString& name, int width, int height, const std::vector<QRgb>& pixels) const
    {
        QImage image(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, pixels[static_cast<std::size_t>(y * width + x)]);
        TBitmap::FromImage(image).SaveToFile(Path(name));
        return Path(name);
    }

    CliRun Run(const QStringList& arguments) const
    {
        QProcess process;
        process.setWorkingDirectory(dir_.path());
        process.start(QStringLiteral(BMPLAB_CLI), arguments);
        process.waitForFinished(60000);
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

private:
    QTemporaryDir dir_;
};

// The pixel (x, y) of a bitmap file as (red, green, blue).
inline QRgb PixelOf(const QString& fileName, int x, int y)
{
    TBitmap bitmap;
    bitmap.LoadFromFile(fileName);
    return bitmap.Image().pixel(x, y) & 0xFFFFFF;
}
