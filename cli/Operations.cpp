/*
 * Holds a table of command-line operations. Each has a name, a summary and possibly an option
 * letter with its value name, default and range, plus a Run function that takes a TBitmap by value
 * and returns the result. Most Run functions change the picture's rows in place and return the
 * same bitmap, while rotate builds a new bitmap sized for the turned picture. FindCliOperation
 * looks up an entry by its exact name.
 */
#include "cli/Operations.h"

#include "imaging/ContrastStretch.h"
#include "imaging/PointOperations.h"
#include "imaging/Rotation.h"
#include "platform/StrToInt.h"
#include "imaging/Filters3x3.h"

namespace {

const CliOperation Operations[] = {
    {.Name = "gray", .Summary = "grayscale",
     .Run = [](TBitmap p, const QString&) { imaging::Grayscale(p.Rows()); return p; }},
    {.Name = "binarize", .Summary = "0..255, default 125", .Option = "t", .ValueName = "THRESHOLD",
     .Default = "125", .Numeric = true, .Min = 0, .Max = 255,
     .Run = [](TBitmap p, const QString& t) { imaging::Binarize(p.Rows(), t.toInt()); return p; }},
    {.Name = "brightness", .Summary = "-255..255, default 100", .Option = "d", .ValueName = "OFFSET",
     .Default = "100", .Numeric = true, .Min = -255, .Max = 255,
     .Run = [](TBitmap p, const QString& d) { imaging::Brightness(p.Rows(), d.toInt()); return p; }},
    {.Name = "negative", .Summary = "negative",
     .Run = [](TBitmap p, const QString&) { imaging::Negative(p.Rows()); return p; }},
    {.Name = "lpf", .Summary = "3x3 mean",
     .Run = [](TBitmap p, const QString&) { imaging::MeanFilter(p.Rows()); return p; }},
    {.Name = "mpf", .Summary = "3x3 median",
     .Run = [](TBitmap p, const QString&) { imaging::MedianFilter(p.Rows()); return p; }},
    {.Name = "edge", .Summary = "edge detection",
     .Run = [](TBitmap p, const QString&) { imaging::EdgeFilter(p.Rows()); return p; }},
    {.Name = "dilate", .Summary = "dilation of INPUT (the window uses test.bmp)", .Guarded = false,
     .Run = [](TBitmap p, const QString&) { imaging::DilationFilter(p.Rows()); return p; }},
    {.Name = "erode", .Summary = "erosion of INPUT (the window uses test.bmp)", .Guarded = false,
     .Run = [](TBitmap p, const QString&) { imaging::ErosionFilter(p.Rows()); return p; }},
    {.Name = "rotate", .Summary = "whole degrees, read as the angle box reads them, default \"45\"", .Option = "a",
     .ValueName = "ANGLE", .Default = "45", .Guarded = false,
     .Run = [](TBitmap p, const QString& a) {
         // The angle is parsed with StrToInt rather than toInt, as the summary says it is read
         // like the angle box. PlanRotation computes the result's size from the angle and the
         // source's dimensions.
         const imaging::Rotation rotation = imaging::PlanRotation(StrToInt(a), p.Width(), p.Height());
         TBitmap turned;
         // The destination is sized before the fill because FillRotation writes into its rows.
         turned.SetSize(rotation.Width, rotation.Height);
         imaging::FillRotation(rotation, p.Rows(), turned.Rows());
         // The new bitmap is returned, and the source picture is dropped.
         return turned;
     }},
    {.Name = "contrast", .Summary = "contrast stretch of each channel",
     .Run = [](TBitmap p, const QString&) { imaging::ColourContrast(p.Rows()); return p; }},
    {.Name = "gray-contrast", .Summary = "grayscale contrast stretch",
     .Run = [](TBitmap p, const QString&) { imaging::GrayContrast(p.Rows()); return p; }},
};

}  // namespace

std::span<const CliOperation> CliOperations()
{
    return Operations;
}

const CliOperation* FindCliOperation(const QString& name)
{
    // The search is linear and the comparison exact and case-sensitive; an unknown name gives
    // nullptr.
    for (const CliOperation& operation : Operations)
        if (name == QLatin1String(operation.Name))
            return &operation;
    return nullptr;
}
