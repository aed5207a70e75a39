// The registry of picture kinds: by extension for reading, by name for
// writing, by the first bytes for standard input.
#include "platform/Exception.h"
#include "platform/PictureFile.h"
#include "platform/PictureSteps.h"

#include <QFileInfo>

#include <array>

namespace {

constexpr PictureKind Bitmap{"bmp", "Bitmap", "bmp", true, DefaultJpegQuality, ReadBitmapFile, DecodeBitmap, WriteBitmap, nullptr, nullptr};
constexpr PictureKind Jpeg{"jpeg", "JPEG", "jpg", true, DefaultJpegQuality, ReadWholeFile, DecodeJpeg, WriteJpeg, nullptr, nullptr};
constexpr PictureKind Png{"png", "PNG", "png", true, DefaultJpegQuality, ReadWholeFile, DecodePng, WritePng, nullptr, nullptr};
constexpr PictureKind Icon{"ico", "Icon", "ico", false, DefaultJpegQuality, ReadWholeFile, DecodeIcon, nullptr, nullptr, nullptr};
// The order in which PictureKinds lists the kinds.
constexpr std::array<const PictureKind*, 4> kinds{&Bitmap, &Png, &Jpeg, &Icon};

// Lookup names for PictureKindNamed; both jpg and jpeg give Jpeg.
constexpr std::array kindNames{
    KindName{"bmp", &Bitmap}, KindName{"png", &Png}, KindName{"jpg", &Jpeg}, KindName{"jpeg", &Jpeg}, KindName{"ico", &Icon},
};

}  // namespace

const PictureKind& BitmapKind() { return Bitmap; }
const PictureKind& JpegKind() { return Jpeg; }
const PictureKind& PngKind() { return Png; }
const PictureKind& IconKind() { return Icon; }

std::span<const PictureKind* const> PictureKinds() { return kinds; }
std::span<const KindName> PictureKindNames() { return kindNames; }

const PictureKind* PictureKindNamed(const QString& name)
{
    // Matched ignoring case, so "PNG" and "Jpeg" find their kinds; an empty name matches none.
    for (const KindName& named : kindNames)
        if (name.compare(QLatin1String(named.Name), Qt::CaseInsensitive) == 0)
            return named.Kind;
    return nullptr;
}

const PictureKind& PictureKindOf(const QString& fileName)
{
    // suffix is what follows the last dot: "a.tar.PNG" gives "PNG". A name without a dot gives an
    // empty extension, which is thrown.
    const QString extension = QFileInfo(fileName).suffix();
    if (const PictureKind* kind = PictureKindNamed(extension))
        return *kind;
    throw UnknownPictureExtension(extension);
}

const PictureKind& WrittenKindOf(const QString& fileName)
{
    const PictureKind* kind = PictureKindNamed(QFileInfo(fileName).suffix());
    // Unknown extensions and kinds that cannot be written are saved as Bitmap, so "scan" or
    // "scan.txt" is written as a bmp.
    return kind && kind->Writable ? *kind : Bitmap;
}

const PictureKind* PictureKindOfContent(const QByteArray& bytes)
{
    // Each test compares the format's leading signature bytes; input shorter than every signature,
    // or empty input, gives nullptr.
    if (bytes.startsWith("BM"))
        return &Bitmap;
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return &Png;
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return &Jpeg;
    // The length is given because the signature starts with zero bytes, where a plain string
    // literal would end.
    if (bytes.startsWith(QByteArray("\0\0\1\0", 4)))
        return &Icon;
    return nullptr;
}
