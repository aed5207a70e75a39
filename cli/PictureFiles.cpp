#include "cli/PictureFiles.h"

#include "platform/Exception.h"
#include "platform/PictureFile.h"
#include "platform/TPicture.h"

#include <QFileInfo>

// Stand-in until the picture writer lands in platform/: BMP only.
std::optional<WritableKind> WritableKindNamed(const QString& name)
{
    for (const char* known : {"bmp", "png", "jpg"})
        if (name.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
            return WritableKind{QLatin1String(known), QLatin1String(known)};
    return std::nullopt;
}

std::optional<WritableKind> WritableKindOfName(const QString& fileName)
{
    const QString extension = QFileInfo(fileName).suffix();
    if (extension.isEmpty())
        return WritableKindNamed(QStringLiteral("bmp"));
    if (extension.compare(QLatin1String("jpeg"), Qt::CaseInsensitive) == 0)
        return WritableKindNamed(QStringLiteral("jpg"));
    return WritableKindNamed(extension);
}

TBitmap ReadInput(const QString& input)
{
    TPicture picture;
    picture.LoadFromFile(input);
    return picture.Bitmap();
}

void WriteOutput(const TBitmap& picture, const WritableKind&, int, const QString& output)
{
    WriteBitmapFile(picture.Image(), output);
}
