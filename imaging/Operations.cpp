#include "imaging/Operations.h"

#include "imaging/ContrastStretch.h"
#include "imaging/Filters3x3.h"
#include "imaging/PointOperations.h"
#include "imaging/Rotation.h"

#include <climits>
#include <iterator>

namespace imaging {

namespace {

// An operation without a setting that rewrites its picture in place.
template <void (*Step)(const PixelRows&)>
void Plain(const PixelRows& rows, int)
{
    Step(rows);
}

constexpr Operation AllOperations[] = {
    {.Name = "gray", .Summary = "grayscale: every pixel becomes its gray level", .Rewrite = Plain<Grayscale>, .PixelByPixel = true},
    {.Name = "binarize",
     .Summary = "white where the gray level is above the threshold, black elsewhere",
     .Setting = OperationSetting{"threshold", 't', "the threshold", 0, 255, 125, false},
     .Rewrite = Binarize,
     .PixelByPixel = true},
    {.Name = "brightness",
     .Summary = "adds the offset to every byte, within 0..255",
     .Setting = OperationSetting{"offset", 'd', "the offset", -255, 255, 100, false},
     .Rewrite = Brightness,
     .PixelByPixel = true},
    {.Name = "negative", .Summary = "every byte becomes 255 minus itself", .Rewrite = Plain<Negative>, .PixelByPixel = true},
    {.Name = "lpf", .Summary = "3x3 mean (low-pass filter) of the blue byte", .Rewrite = Plain<MeanFilter>},
    {.Name = "mpf", .Summary = "3x3 median of the blue byte", .Rewrite = Plain<MedianFilter>},
    {.Name = "edge", .Summary = "edge detection on the blue byte", .Rewrite = Plain<EdgeFilter>},
    {.Name = "dilate", .Summary = "dilation: sum of the eight neighbours' blue bytes, at most 255",
     .Rewrite = Plain<DilationFilter>},
    {.Name = "erode", .Summary = "erosion: bitwise AND of the 3x3 blue bytes", .Rewrite = Plain<ErosionFilter>},
    {.Name = "rotate",
     .Summary = "turns the picture about its corner, white around it",
     .Setting = OperationSetting{"angle", 'a', "whole degrees, clockwise", INT_MIN, INT_MAX, 45, true},
     .SizeOf = [](int angle, int width, int height) {
         const Rotation rotation = PlanRotation(angle, width, height);
         return PictureSize{rotation.Width, rotation.Height};
     },
     .Fill = [](int angle, const ConstPixelRows& source, const PixelRows& destination, const FillSteps& steps) {
         FillRotation(PlanRotation(angle, source.Width, source.Height), source, destination, steps);
     }},
    {.Name = "contrast", .Summary = "contrast stretch of each channel about its mean",
     .Rewrite = Plain<ColourContrast>},
    {.Name = "gray-contrast", .Summary = "grayscale, then contrast stretch about the mean gray level",
     .Rewrite = Plain<GrayContrast>},
};

constexpr bool IdNames(OperationId id, std::string_view name)
{
    return AllOperations[static_cast<int>(id)].Name == name;
}

static_assert(std::size(AllOperations) == static_cast<std::size_t>(OperationId::GrayContrast) + 1);
static_assert(IdNames(OperationId::Gray, "gray") && IdNames(OperationId::Binarize, "binarize")
              && IdNames(OperationId::Brightness, "brightness") && IdNames(OperationId::Negative, "negative")
              && IdNames(OperationId::Lpf, "lpf") && IdNames(OperationId::Mpf, "mpf")
              && IdNames(OperationId::Edge, "edge") && IdNames(OperationId::Dilate, "dilate")
              && IdNames(OperationId::Erode, "erode") && IdNames(OperationId::Rotate, "rotate")
              && IdNames(OperationId::Contrast, "contrast") && IdNames(OperationId::GrayContrast, "gray-contrast"));

}  // namespace

std::span<const Operation> Operations()
{
    return AllOperations;
}

const Operation& OperationOf(OperationId id)
{
    return AllOperations[static_cast<int>(id)];
}

const Operation* FindOperation(std::string_view name)
{
    for (const Operation& operation : AllOperations)
        if (name == operation.Name)
            return &operation;
    return nullptr;
}

}  // namespace imaging
