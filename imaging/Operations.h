#pragma once

#include "imaging/Bands.h"
#include "imaging/Counting.h"
#include "imaging/PixelRows.h"

#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace imaging {

// The one setting an operation may take: a whole number in Min..Max.
struct OperationSetting {
    const char* LongName;  // the command line's option, without "--"
    char ShortName;        // and its one-letter form
    const char* Summary;
    int Min, Max, Default;
    // The window takes this value from a text box rather than a slider: the
    // command line takes text too and reads it by the box's rules.
    bool TypedAsText;
};

struct PictureSize {
    int Width, Height;
};

// How an operation's result can be made in pieces, for work cut in bands or
// tiles of the source (Dask, the benchmarks).
enum class SplitKind {
    PerPixel,      // each pixel from that pixel alone
    Neighbourhood, // each pixel from the 3x3 pixels about it
    WholeMeans,    // each pixel from itself and the whole source's means
    NewSize,       // a picture of a new size, each pixel from anywhere in the source
};

// The split's name where it is shown to users (Python): "pixel",
// "neighbourhood", "means", "new-size".
const char* SplitName(SplitKind split);

// What a part of a result is made with: the operation's value and, for an
// operation that takes them, the means of the whole source's blue, green and
// red (see Operation::MeansOf).
struct PartSetting {
    int Value = 0;
    std::array<int, 3> Means{};
};

// One operation of the window and the command line, declared once: what the
// command line, the fuzz target and the benchmarks iterate. An operation
// either rewrites its picture in place (Rewrite), or makes a picture of a new
// size: SizeOf gives the size for a source of width x height, and Fill writes
// every pixel of a destination of that size from the source, telling steps of
// each band of rows as it begins and as it becomes final.
//
// Every operation also makes its result a part at a time (MakePart), for the
// window, whose source stays as it is while its result is made: a part of the
// result (of SizeOf's size, or the source's) is made from the source alone,
// so parts may be made in any order and tiling, on any threads, and give the
// bytes of the whole result (the padding of the rows aside).
struct Operation {
    const char* Name;
    const char* Summary;
    SplitKind Split;
    std::optional<OperationSetting> Setting = std::nullopt;
    void (*Rewrite)(const PixelRows& rows, int value) = nullptr;
    PictureSize (*SizeOf)(int value, int width, int height) = nullptr;
    void (*Fill)(int value, const ConstPixelRows& source, const PixelRows& destination,
                 const FillSteps& steps) = nullptr;
    void (*MakePart)(const PartSetting& setting, const ConstPixelRows& source, const PixelRows& result,
                     const PicturePart& part) = nullptr;
    // The means MakePart takes, from the level counts of the whole source;
    // null for an operation that takes none.
    std::array<int, 3> (*MeansOf)(const Histograms& levels) = nullptr;
};

// Every operation, in the order of the help text.
std::span<const Operation> Operations();

// Each operation's place in Operations(), for code that runs one in
// particular.
enum class OperationId {
    Gray, Binarize, Brightness, Negative, Lpf, Mpf, Edge, Dilate, Erode, Rotate, Contrast, GrayContrast
};
const Operation& OperationOf(OperationId id);
// The operation of that name, or nullptr.
const Operation* FindOperation(std::string_view name);

}  // namespace imaging
