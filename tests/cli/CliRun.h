#pragma once

#include "platform/TBitmap.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// Runs the built bmplab-cli in a temporary folder and keeps what it said.
struct CliRun {
    int ExitCode = -1;
    QString Out, Err;
    QByteArray OutBytes;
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

    // Writes bytes as the file name, in this folder unless the name is absolute.
    QString WriteFile(const QString& name, const QByteArray& bytes) const
    {
        QFile file(Path(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        return Path(name);
    }

    QByteArray Read(const QString& name) const
    {
        QFile file(Path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Runs bmplab-cli with arguments, standard input fed from input.
    CliRun Run(const QStringList& arguments, const QByteArray& input = {}) const
    {
        QProcess process;
        process.setWorkingDirectory(dir_.path());
        process.start(QStringLiteral(BMPLAB_CLI), arguments);
        process.waitForStarted();
        process.write(input);
        process.closeWriteChannel();
        process.waitForFinished(60000);
        const QByteArray out = process.readAllStandardOutput();
        return {process.exitCode(), QString::fromUtf8(out), QString::fromUtf8(process.readAllStandardError()), out};
    }

    // Runs a shell command line in this folder, $CLI standing for bmplab-cli.
    CliRun Shell(const QString& commandLine) const
    {
        QProcess process;
        process.setWorkingDirectory(dir_.path());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("CLI"), QStringLiteral(BMPLAB_CLI));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), commandLine});
        process.closeWriteChannel();
        process.waitForFinished(120000);
        const QByteArray out = process.readAllStandardOutput();
        return {process.exitCode(), QString::fromUtf8(out), QString::fromUtf8(process.readAllStandardError()), out};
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

// The pixels of a picture of any kind, as 24-bit (red, green, blue).
inline QImage PixelsOf(const QByteArray& bytes)
{
    return QImage::fromData(bytes).convertToFormat(QImage::Format_RGB888);
}

// A picture file of tests/fixtures/pictures.
inline QString Fixture(const QString& name)
{
    return QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../fixtures/pictures/") + name);
}

// Copies a fixture into folder under name; returns the copy's path.
inline QString CopyFixture(const CliFolder& folder, const QString& fixture, const QString& name)
{
    QFile::copy(Fixture(fixture), folder.Path(name));
    return folder.Path(name);
}
