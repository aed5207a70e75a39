// File names are bytes: every name reaches the file system unchanged, and a
// message shows the bytes of one that is not UTF-8 readably.
#include "platform/FileNames.h"
#include "platform/BitmapFiles.h"
#include "tests/platform/TestFiles.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <string>

namespace {

TEST(FileNames, EveryNameComesBackAsItsBytes)
{
    const struct {
        QByteArray Bytes;
        QString Readable;
    } names[] = {
        {"plain.bmp", "plain.bmp"},
        {"caf\xC3\xA9 \xE5\x9C\x96.bmp", QString::fromUtf8("caf\xC3\xA9 \xE5\x9C\x96.bmp")},
        {"latin\xE9.bmp", "latin\\xE9.bmp"},
        {"\xFF\xFE", "\\xFF\\xFE"},
        {"cut \xE5\x9C", "cut \\xE5\\x9C"},         // a sequence that ends too soon
        {"long \xC0\xAF", "long \\xC0\\xAF"},       // an overlong form of '/'
        {"half \xED\xB3\xA9", "half \\xED\\xB3\\xA9"},  // a surrogate's own code
        {"\xF0\x90\x82\x80 pair", QString::fromUtf8("\xF0\x90\x82\x80 pair")},  // U+10080: a pair whose low half looks like a byte's
        {"percent %E9 \\xE9", "percent %E9 \\xE9"},
    };
    for (const auto& name : names) {
        SCOPED_TRACE(name.Bytes.toStdString());
        const QString text = FileNameOfBytes(name.Bytes);
        EXPECT_EQ(FileNameBytes(text), name.Bytes);
        EXPECT_EQ(ReadableFileName(text), name.Readable);
    }
}

// A picture under a name that is not UTF-8 is read and written, and the
// messages about it show the name readably.
TEST(FileNames, APictureUnderANameThatIsNotUtf8IsReadAndWritten)
{
    QTemporaryDir folder;
    const QByteArray bytes = QFile::encodeName(folder.path()) + "/latin\xE9.bmp";
    const QString name = FileNameOfBytes(bytes);
    const TBitmap picture = BitmapOf({{qRgb(1, 2, 3), qRgb(4, 5, 6)}});
    WritePictureFile(picture.SourceRows(), BitmapKind(), name);
    EXPECT_EQ(access(bytes.constData(), F_OK), 0);
    EXPECT_TRUE(SameBitmap(ReadPictureFile(name, BitmapKind()), picture));

    const QString missing = FileNameOfBytes(QFile::encodeName(folder.path()) + "/missing\xE9.bmp");
    EXPECT_EQ(ErrorOf([&] { ReadPictureFile(missing, BitmapKind()); }),
              ("Cannot open file " + folder.path() + "/missing\\xE9.bmp").toStdString());
    EXPECT_EQ(ErrorOf([&] { WritePictureFile(picture.SourceRows(), BitmapKind(), missing + "/x.bmp"); }),
              ("Cannot create file " + folder.path() + "/missing\\xE9.bmp/x.bmp").toStdString());
    unlink(bytes.constData());  // the folder's removal goes by text, which misses this name
}

}  // namespace
