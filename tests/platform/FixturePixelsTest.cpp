// Every fixture under tests/fixtures and every input of the fuzzer's corpus
// decodes to the pixels it decoded to when the readers were last changed on
// purpose, or fails with the same text: a new reader of any kind proves here
// that it reads what the old one read.
#include "fuzz/PictureFuzz.h"
#include "platform/Exception.h"
#include "platform/BitmapFiles.h"
#include "platform/TPicture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// What a reading gives: "W x H #hash" of the pixels, or the error text.
struct Pinned {
    const char* File;  // under tests/fixtures, or fuzz/corpus
    const char* Result;
};

const Pinned PinnedResults[] = {
#include "tests/platform/FixturePixels.inc"
};

// FNV-1a of every pixel's bytes, row by row from the top (padding left out).
std::string ResultOf(const TBitmap& bitmap)
{
    std::uint64_t hash = 0xcbf29ce484222325;
    for (int y = 0; y < bitmap.Height(); ++y) {
        const std::uint8_t* row = bitmap.ScanLine(y);
        for (int i = 0; i < 3 * bitmap.Width(); ++i)
            hash = (hash ^ row[i]) * 0x100000001b3;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%d x %d #%016llx", bitmap.Width(), bitmap.Height(),
                  static_cast<unsigned long long>(hash));
    return text;
}

QString Root()
{
    return QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../.."));
}

// A fixture read as Load reads it, by its name.
std::string FixtureResult(const QString& path)
{
    try {
        TPicture picture;
        picture.LoadFromFile(path);
        return ResultOf(picture.Bitmap());
    } catch (const Exception& e) {
        return e.Message();
    }
}

// A corpus input read as the fuzzer reads it: its first byte picks the kind.
std::string CorpusResult(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "unreadable";
    const QByteArray input = file.readAll();
    try {
        return ResultOf(DecodePicture(input.mid(1), FuzzedKind(static_cast<std::uint8_t>(input[0]))));
    } catch (const Exception& e) {
        return e.Message();
    }
}

std::string ResultOfFile(const QString& file)
{
    const QString path = QDir(Root()).filePath(file);
    return file.startsWith(QLatin1String("fuzz/")) ? CorpusResult(path) : FixtureResult(path);
}

// Every file that is to be pinned: a new one fails until its line is added.
QStringList FilesToPin()
{
    QStringList files;
    for (const char* folder : {"tests/fixtures/pictures", "tests/fixtures/hostile", "fuzz/corpus"})
        for (const QString& name : QDir(QDir(Root()).filePath(QLatin1String(folder))).entryList(QDir::Files))
            if (!name.endsWith(QLatin1String(".py")))
                files << QLatin1String(folder) + QLatin1Char('/') + name;
    return files;
}

}  // namespace

TEST(FixturePixels, EveryFixtureReadsAsPinned)
{
    for (const Pinned& pinned : PinnedResults) {
        SCOPED_TRACE(pinned.File);
        EXPECT_EQ(ResultOfFile(QString::fromUtf8(pinned.File)), pinned.Result)
            << "    {\"" << pinned.File << "\", \"" << ResultOfFile(QString::fromUtf8(pinned.File)) << "\"},";
    }
}

TEST(FixturePixels, EveryFixtureIsPinned)
{
    for (const QString& file : FilesToPin()) {
        const bool pinned = std::any_of(std::begin(PinnedResults), std::end(PinnedResults),
                                        [&](const Pinned& p) { return file == QString::fromUtf8(p.File); });
        EXPECT_TRUE(pinned) << "    {\"" << file.toStdString() << "\", \"" << ResultOfFile(file) << "\"},";
    }
}
