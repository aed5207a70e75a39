#include "fuzz/PictureFuzz.h"

#include "imaging/Operations.h"
#include "platform/Exception.h"
#include "pictures/PictureFile.h"
#include "pictures/RunOperation.h"
#include "platform/TPicture.h"

#include <iterator>
#include <vector>

namespace {

// The kinds by the first byte of an input, through the registry; the
// committed seeds (fuzz/make_corpus.py) start with these indexes.
constexpr const char* Extensions[] = {"bmp", "jpg", "png", "ico", "tif", "webp", "heic", "avif"};
constexpr int MaxSide = 512;

// Every operation through RunOperation on a copy of the picture (the command
// line's whole-picture run; the window makes the same pixels part by part
// with RunOperationInBackground), at each end of its setting's range and at
// its default.
void ProcessEveryWay(const TBitmap& picture)
{
    for (const imaging::Operation& operation : imaging::Operations()) {
        std::vector<int> values{0};
        if (const auto& setting = operation.Setting)
            values = {setting->Min, setting->Default, setting->Max};
        for (int value : values)
            RunOperation(operation, value, picture);
    }
}

}  // namespace

const PictureKind& FuzzedKind(std::uint8_t first)
{
    return PictureKindOf(QStringLiteral("input.") + QLatin1String(Extensions[first % std::size(Extensions)]));
}

bool LoadAndProcess(std::span<const std::uint8_t> input)
{
    if (input.empty())
        return false;
    const PictureKind& kind = FuzzedKind(input[0]);
    const QByteArray bytes(reinterpret_cast<const char*>(input.data()) + 1, static_cast<qsizetype>(input.size() - 1));
    TBitmap picture;
    try {
        picture = TBitmap(DecodePicture(bytes, kind));
    } catch (const Exception&) {
        return false;
    }
    if (picture.Width() <= MaxSide && picture.Height() <= MaxSide)
        ProcessEveryWay(picture);
    return true;
}
