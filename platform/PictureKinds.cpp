// The registry of picture kinds: by extension for reading, by name for
// writing, by the first bytes for standard input.
#include "platform/Exception.h"
#include "platform/PictureFile.h"
#include "platform/PictureSteps.h"

#include <QFileInfo>

#include <array>

namespace {

constexpr PictureKind Bitmap{"bmp", "Bitmap", "bmp", true, ReadBitmapFile, DecodeBitmap, WriteBitmap};
constexpr PictureKind Jpeg{"jpeg", "JPEG", "jpg", true, ReadWholeFile, DecodeJpeg, WriteJpeg};
constexpr PictureKind Png{"png", "PNG", "png", true, ReadWholeFile, DecodePng, WritePng};
constexpr PictureKind Icon{"ico", "Icon", "ico", false, ReadWholeFile, DecodeIcon, nullptr};

struct Registered {
    const char* Extension;
    const PictureKind* Kind;
};

constexpr std::array registeredKinds{
    Registered{"bmp", &Bitmap}, Registered{"jpg", &Jpeg}, Registered{"jpeg", &Jpeg},
    Registered{"png", &Png},    Registered{"ico", &Icon},
};

}  // namespace

const PictureKind& BitmapKind() { return Bitmap; }
const PictureKind& JpegKind() { return Jpeg; }
const PictureKind& PngKind() { return Png; }
const PictureKind& IconKind() { return Icon; }

const PictureKind* PictureKindNamed(const QString& name)
{
    for (const Registered& registered : registeredKinds)
        if (name.compare(QLatin1String(registered.Extension), Qt::CaseInsensitive) == 0)
            return registered.Kind;
    return nullptr;
}

const PictureKind& PictureKindOf(const QString& fileName)
{
    const QString extension = QFileInfo(fileName).suffix();
    if (const PictureKind* kind = PictureKindNamed(extension))
        return *kind;
    throw UnknownPictureExtension(extension);
}

const PictureKind& WrittenKindOf(const QString& fileName)
{
    const PictureKind* kind = PictureKindNamed(QFileInfo(fileName).suffix());
    return kind && kind->Writable ? *kind : Bitmap;
}

const PictureKind* PictureKindOfContent(const QByteArray& bytes)
{
    if (bytes.startsWith("BM"))
        return &Bitmap;
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return &Png;
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return &Jpeg;
    if (bytes.startsWith(QByteArray("\0\0\1\0", 4)))
        return &Icon;
    return nullptr;
}
