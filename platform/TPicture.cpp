#include "platform/TPicture.h"

#include "platform/Exception.h"
#include "platform/PictureFile.h"

#include <QFileInfo>

#include <array>

namespace {

struct RegisteredKind {
    const char* Extension;
    PictureKind Kind;
};

constexpr std::array registeredKinds{
    RegisteredKind{"bmp", {"bmp", "Bitmap"}},
    RegisteredKind{"jpg", {"jpeg", "JPEG"}},
    RegisteredKind{"jpeg", {"jpeg", "JPEG"}},
    RegisteredKind{"png", {"png", "PNG"}},
    RegisteredKind{"ico", {"ico", "Icon"}},
};

}  // namespace

const PictureKind& PictureKindOf(const QString& fileName)
{
    const QString extension = QFileInfo(fileName).suffix();
    for (const RegisteredKind& registered : registeredKinds) {
        if (extension.compare(QLatin1String(registered.Extension), Qt::CaseInsensitive) == 0)
            return registered.Kind;
    }
    throw UnknownPictureExtension(extension);
}

void TPicture::LoadFromFile(const QString& fileName)
{
    const PictureKind& kind = PictureKindOf(fileName);
    Assign(ReadPictureFile(fileName, kind.QtFormat, QString::fromLatin1(kind.Name)));
}

void TPicture::Assign(const TBitmap& bitmap)
{
    bitmap_.Assign(bitmap);
    transparentColorSet_ = false;
    Changed();
}

std::optional<QRgb> TPicture::TransparentColor() const
{
    if (transparentColorSet_)
        return transparentColor_;
    if (bitmap_.Empty())
        return std::nullopt;
    return bitmap_.Image().pixel(0, bitmap_.Height() - 1);
}

void TPicture::SetTransparentColor(std::optional<QRgb> colour)
{
    transparentColorSet_ = true;
    transparentColor_ = colour;
    Changed();
}

void TPicture::SaveToFile(const QString& fileName) const
{
    bitmap_.SaveToFile(fileName);
}

void TPicture::Changed()
{
    if (OnChange)
        OnChange();
}
