/*
 * Declares every image operation once, in one constant table whose entries pair a name, summary,
 * split kind and optional setting with function pointers for rewriting in place, sizing and
 * filling a new picture, making one part of a result, and computing means. Small templates adapt
 * functions of differing signatures to those shared pointer types: Plain drops the unused value,
 * RewrittenPart copies a part from the source and then rewrites it in place, and PlainPart and
 * StretchedPart forward to part functions. Compile-time checks tie each OperationId to its index
 * in the table, so OperationOf can index directly, while FindOperation searches by name.
 */
#include "imaging/Operations.h"

#include "imaging/ContrastStretch.h"
#include "imaging/Filters3x3.h"
#include "imaging/PointOperations.h"
#include "imaging/Rotation.h"

#include <climits>
#include <cstring>
#include <iterator>

namespace imaging {

namespace {

// An operation without a setting that rewrites its picture in place.
template <void (*Step)(const PixelRows&)>
void Plain(const PixelRows& rows, int)
{
    Step(rows);
}

// A part of an operation that makes each pixel from that pixel alone: the
// part is copied from the source, then rewritten in place.
template <void (*Rewrite)(const PixelRows&, int)>
void RewrittenPart(const PartSetting& setting, const ConstPixelRows& source, const PixelRows& result,
                   const PicturePart& part)
{
    // Byte offset of the part's first column within a source row, kept in std::ptrdiff_t so that 3
    // * Left cannot overflow an int on very wide pictures.
    const std::ptrdiff_t left = std::ptrdiff_t{3} * part.Left;
    // A view of result covering only the part, so Rewrite treats it as a whole picture and touches
    // nothing outside it: Left 10, Top 5, Right 20, Bottom 8 gives a 10 x 3 view starting at byte
    // 30 of result's row 5.
    const PixelRows rows = PartOf(result, part);
    // The copy must come first because Rewrite works in place on result; only 3 * Width bytes per
    // row are copied, never the padding.
    for (int y = 0; y < rows.Height; ++y)
        std::memcpy(rows.ScanLine(y), source.ScanLine(part.Top + y) + left, 3 * static_cast<std::size_t>(rows.Width));
    // Operations wrapped in Plain ignore setting.Value.
    Rewrite(rows, setting.Value);
}

// A part of an operation that takes no setting.
template <void (*Make)(const ConstPixelRows&, const PixelRows&, const PicturePart&)>
void PlainPart(const PartSetting&, const ConstPixelRows& source, const PixelRows& result, const PicturePart& part)
{
    Make(source, result, part);
}

// A part of a stretch, about the means the setting carries.
template <void (*Make)(const ConstPixelRows&, const PixelRows&, const PicturePart&, const std::array<int, 3>&)>
void StretchedPart(const PartSetting& setting, const ConstPixelRows& source, const PixelRows& result,
                   const PicturePart& part)
{
    Make(source, result, part, setting.Means);
}

// Entries must stay in OperationId's order, which the static_asserts below enforce. Designated
// initializers must follow the member order of Operation, and pointers left out stay nullptr: the
// per-pixel and filter entries have no SizeOf or Fill, and rotate has no Rewrite.
constexpr Operation AllOperations[] = {
    {.Name = "gray",
     .Summary = "grayscale: every pixel becomes its gray level",
     .Split = SplitKind::PerPixel,
     .Rewrite = Plain<Grayscale>,
     .MakePart = RewrittenPart<Plain<Grayscale>>},
    {.Name = "binarize",
     .Summary = "white where the gray level is above the threshold, black elsewhere",
     .Split = SplitKind::PerPixel,
     .Setting = OperationSetting{"threshold", 't', "the threshold", 0, 255, 125, false},
     .Rewrite = Binarize,
     .MakePart = RewrittenPart<Binarize>},
    {.Name = "brightness",
     .Summary = "adds the offset to every byte, within 0..255",
     .Split = SplitKind::PerPixel,
     .Setting = OperationSetting{"offset", 'd', "the offset", -255, 255, 100, false},
     .Rewrite = Brightness,
     .MakePart = RewrittenPart<Brightness>},
    {.Name = "negative",
     .Summary = "every byte becomes 255 minus itself",
     .Split = SplitKind::PerPixel,
     .Rewrite = Plain<Negative>,
     .MakePart = RewrittenPart<Plain<Negative>>},
    {.Name = "lpf",
     .Summary = "3x3 mean (low-pass filter) of the blue byte",
     .Split = SplitKind::Neighbourhood,
     .Rewrite = Plain<MeanFilter>,
     .MakePart = PlainPart<MeanFilterPart>},
    {.Name = "mpf",
     .Summary = "3x3 median of the blue byte",
     .Split = SplitKind::Neighbourhood,
     .Rewrite = Plain<MedianFilter>,
     .MakePart = PlainPart<MedianFilterPart>},
    {.Name = "edge",
     .Summary = "edge detection on the blue byte",
     .Split = SplitKind::Neighbourhood,
     .Rewrite = Plain<EdgeFilter>,
     .MakePart = PlainPart<EdgeFilterPart>},
    {.Name = "dilate",
     .Summary = "dilation: sum of the eight neighbours' blue bytes, at most 255",
     .Split = SplitKind::Neighbourhood,
     .Rewrite = Plain<DilationFilter>,
     .MakePart = PlainPart<DilationFilterPart>},
    {.Name = "erode",
     .Summary = "erosion: bitwise AND of the 3x3 blue bytes",
     .Split = SplitKind::Neighbourhood,
     .Rewrite = Plain<ErosionFilter>,
     .MakePart = PlainPart<ErosionFilterPart>},
    {.Name = "rotate",
     .Summary = "turns the picture about its corner, white around it",
     .Split = SplitKind::NewSize,
     .Setting = OperationSetting{"angle", 'a', "whole degrees, clockwise", INT_MIN, INT_MAX, 45, true},
     .SizeOf = [](int angle, int width, int height) {
         // Each rotate lambda plans the rotation afresh from the angle and the source size and
         // keeps no state between calls; being captureless, each converts to a plain function
         // pointer.
         const Rotation rotation = PlanRotation(angle, width, height);
         return PictureSize{rotation.Width, rotation.Height};
     },
     .Fill = [](int angle, const ConstPixelRows& source, const PixelRows& destination, const FillSteps& steps) {
         FillRotation(PlanRotation(angle, source.Width, source.Height), source, destination, steps);
     },
     .MakePart = [](const PartSetting& setting, const ConstPixelRows& source, const PixelRows& result,
                    const PicturePart& part) {
         // The part's angle comes from setting.Value, not from a separate argument.
         FillRotationPart(PlanRotation(setting.Value, source.Width, source.Height), source, result, part);
     }},
    {.Name = "contrast",
     .Summary = "contrast stretch of each channel about its mean",
     .Split = SplitKind::WholeMeans,
     .Rewrite = Plain<ColourContrast>,
     .MakePart = StretchedPart<StretchPart>,
     .MeansOf = ChannelMeans},
    {.Name = "gray-contrast",
     .Summary = "grayscale, then contrast stretch about the mean gray level",
     .Split = SplitKind::WholeMeans,
     .Rewrite = Plain<GrayContrast>,
     .MakePart = StretchedPart<GrayStretchPart>,
     .MeansOf = GrayMeans},
};

// constexpr so that the static_assert below can evaluate it while compiling.
constexpr bool IdNames(OperationId id, std::string_view name)
{
    return AllOperations[static_cast<int>(id)].Name == name;
}

// The table must hold exactly one entry per id: GrayContrast's index plus one, 12.
static_assert(std::size(AllOperations) == static_cast<std::size_t>(OperationId::GrayContrast) + 1);
// Checks that each id's index holds the entry of the matching name, so OperationOf(id) returns the
// intended operation.
static_assert(IdNames(OperationId::Gray, "gray") && IdNames(OperationId::Binarize, "binarize")
              && IdNames(OperationId::Brightness, "brightness") && IdNames(OperationId::Negative, "negative")
              && IdNames(OperationId::Lpf, "lpf") && IdNames(OperationId::Mpf, "mpf")
              && IdNames(OperationId::Edge, "edge") && IdNames(OperationId::Dilate, "dilate")
              && IdNames(OperationId::Erode, "erode") && IdNames(OperationId::Rotate, "rotate")
              && IdNames(OperationId::Contrast, "contrast") && IdNames(OperationId::GrayContrast, "gray-contrast"));

}  // namespace

const char* SplitName(SplitKind split)
{
    switch (split) {
    case SplitKind::PerPixel: return "pixel";
    case SplitKind::Neighbourhood: return "neighbourhood";
    case SplitKind::WholeMeans: return "means";
    case SplitKind::NewSize: return "new-size";
    }
    // Reached only for a value outside the enumerators, such as one cast from an int.
    return "";
}

std::span<const Operation> Operations()
{
    return AllOperations;
}

const Operation& OperationOf(OperationId id)
{
    // No bounds check: id must be one of OperationId's enumerators.
    return AllOperations[static_cast<int>(id)];
}

const Operation* FindOperation(std::string_view name)
{
    // Linear search requiring an exact, case-sensitive match; the first entry of that name is
    // returned.
    for (const Operation& operation : AllOperations)
        if (name == operation.Name)
            return &operation;
    return nullptr;
}

}  // namespace imaging
