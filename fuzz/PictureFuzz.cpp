#include "fuzz/PictureFuzz.h"

#include "imaging/ContrastStretch.h"
#include "imaging/PointOperations.h"
#include "imaging/Rotation.h"
#include "imaging/Filters3x3.h"
#include "platform/Exception.h"
#include "platform/PictureFile.h"
#include "platform/TPicture.h"

namespace {

constexpr const char* Extensions[] = {"bmp", "jpg", "png", "ico"};
constexpr int MaxSide = 512;

// Runs one operation on a working copy, as the window does.
template <typename Operation>
void OnCopy(const TBitmap& picture, Operation operation)
{
    TBitmap work;
    work.Assign(picture);
    operation(work.Rows());
}

void Rotate(const TBitmap& picture, int angle)
{
    const imaging::Rotation rotation = imaging::PlanRotation(angle, picture.Width(), picture.Height());
    TBitmap turned;
    turned.SetSize(rotation.Width, rotation.Height);
    OnCopy(picture, [&](const imaging::PixelRows& rows) { imaging::FillRotation(rotation, rows, turned.Rows()); });
}

void ProcessEveryWay(const TBitmap& picture)
{
    OnCopy(picture, imaging::Grayscale);
    for (int threshold : {0, 125, 254, 255})
        OnCopy(picture, [threshold](const imaging::PixelRows& rows) { imaging::Binarize(rows, threshold); });
    for (int offset : {-255, 100, 255})
        OnCopy(picture, [offset](const imaging::PixelRows& rows) { imaging::Brightness(rows, offset); });
    OnCopy(picture, imaging::Negative);
    for (auto filter : {imaging::MeanFilter, imaging::MedianFilter, imaging::EdgeFilter,
                        imaging::DilationFilter, imaging::ErosionFilter})
        OnCopy(picture, filter);
    OnCopy(picture, imaging::ColourContrast);
    OnCopy(picture, imaging::GrayContrast);
    for (int angle : {45, 90, -135, 359})
        Rotate(picture, angle);
}

}  // namespace

bool LoadAndProcess(std::span<const std::uint8_t> input)
{
    if (input.empty())
        return false;
    const PictureKind& kind = PictureKindOf(QStringLiteral("input.") + QLatin1String(Extensions[input[0] % 4]));
    const QByteArray bytes(reinterpret_cast<const char*>(input.data()) + 1, static_cast<qsizetype>(input.size() - 1));
    TBitmap picture;
    try {
        picture = DecodePicture(bytes, kind.QtFormat, QString::fromLatin1(kind.Name));
    } catch (const Exception&) {
        return false;
    }
    if (picture.Width() <= MaxSide && picture.Height() <= MaxSide)
        ProcessEveryWay(picture);
    return true;
}
