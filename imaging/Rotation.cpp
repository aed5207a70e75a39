#include "imaging/Rotation.h"

#include "imaging/Bands.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace imaging {

// The turn is defined in the 80-bit extended format (64-bit significand).
// On x86-64 long double is that format; float and double arithmetic runs in
// SSE registers, so every conversion to float below really rounds.
static_assert(std::numeric_limits<long double>::digits == 64, "long double must be the x87 extended format");

namespace {

using Extended = long double;

// ⌈high − low⌉: the difference formed in extended, rounded to double, taken
// up to a whole number. A size beyond int cannot be allocated anyway; it
// saturates so that the caller's allocation reports it.
int SpanSize(float low, float high)
{
    const double size = std::ceil(static_cast<double>(static_cast<Extended>(high) - low));
    return size < static_cast<double>(INT_MAX) ? static_cast<int>(size) : INT_MAX;
}

// The source pixel (sx, sy) that lands on destination pixel (x, y), every
// step in extended precision exactly as the turn is defined; false when it
// lies outside the source. trunc(t) lies in 0..n-1 exactly when -1 < t < n.
bool ExactSourcePixel(const Rotation& r, int x, int y, int width, int height, int& sx, int& sy)
{
    const Extended u = static_cast<Extended>(x) + r.MinX;
    const Extended v = static_cast<Extended>(y) + r.MinY;
    const Extended tx = u * r.CosA + v * r.SinA;
    const Extended ty = v * r.CosA - u * r.SinA;
    if (!(tx > -1 && tx < width && ty > -1 && ty < height))
        return false;
    sx = static_cast<int>(tx);
    sy = static_cast<int>(ty);
    return true;
}

void CopyPixel(const ConstPixelRows& source, std::int64_t sx, std::int64_t sy, std::uint8_t* to)
{
    std::memcpy(to, source.Row0 + source.Stride * sy + 3 * sx, 3);
}

// Pixels onto which nothing of the source falls are white.
void Whiten(std::uint8_t* from, int pixels)
{
    std::memset(from, 0xFF, 3 * static_cast<std::size_t>(pixels));
}

// One destination pixel evaluated on its own. Kept out of the fast fill's
// loop, which meets it rarely: inline, its extended-precision values left
// the loop too few registers, and its reads of the source no longer
// overlapped.
[[gnu::noinline]] void FillPixelExactly(const Rotation& r, const ConstPixelRows& source, int x, int y,
                                        std::uint8_t* to)
{
    int sx, sy;
    if (ExactSourcePixel(r, x, y, source.Width, source.Height, sx, sy))
        CopyPixel(source, sx, sy, to);
    else
        Whiten(to, 1);
}

// A part of the destination, each pixel evaluated on its own.
void FillExactly(const Rotation& r, const ConstPixelRows& source, const PixelRows& destination,
                 const PicturePart& part)
{
    for (int y = part.Top; y < part.Bottom; ++y) {
        std::uint8_t* row = destination.ScanLine(y);
        for (int x = part.Left; x < part.Right; ++x)
            FillPixelExactly(r, source, x, y, row + 3 * static_cast<std::ptrdiff_t>(x));
    }
}

// The fast fill. The exact value for sx is t = RN(a + b), with a = RN(u·cosA)
// depending on the column only, b = RN(v·sinA) on the row only, RN the
// rounding to extended (and likewise sy = trunc(RN(b' + a')) with
// b' = RN(v·cosA), a' = -RN(u·sinA)). Each term is kept once, per column or
// per row, as A = floor(a·2^32) in 32.32 fixed point, so a pixel costs one
// integer addition per coordinate: S = A + B, n = S >> 32, f = S mod 2^32.
// With a, b below 2^30 in size (so that S fits in 64 bits and the extended
// numbers near a + b are at most 2^-32 apart), a·2^32 + b·2^32 lies in
// [S, S + 2), so:
//   - a + b >= n, hence t >= n (RN is monotone and n is representable);
//   - if f <= 2^32 - 3, a + b < n + 1 - 2^-32, hence t < n + 1 as well.
// In that case floor(t) = n: for n >= 0 that is sx. Pixels with n >= width or
// n <= -3 lie outside for sure (t >= width, or t < -1). The few others (f
// above 2^32 - 3, or n = -2, -1 where trunc and floor part) are evaluated
// exactly.
constexpr Extended FixedOne = 4294967296.0L;  // 2^32
constexpr Extended TermLimit = 1073741824.0L;  // 2^30
constexpr std::uint32_t LastClearFraction = 0xFFFFFFFDu;  // 2^32 - 3

// The fill goes tile by tile, so that the source rows a tile reads stay in
// cache: only the first row of a tile meets them afresh, and its reads do
// not wait on one another. (Asking for each pixel's source ahead of time
// cost more than it saved: the tiles keep the source in cache already.)
constexpr int TileHeight = 64;
constexpr int TileWidth = 256;

struct FixedTerms {
    std::int64_t X, Y;
};

bool FitsFixed(Extended a, Extended b)
{
    return std::fabs(a) < TermLimit && std::fabs(b) < TermLimit;
}

std::int64_t FixedFloor(Extended value)
{
    return static_cast<std::int64_t>(std::floor(value * FixedOne));
}

// A, A' for destination columns first to last - 1 (terms[x - first]);
// false when a term is too large for 32.32 fixed point.
bool ColumnTerms(const Rotation& r, int first, int last, std::vector<FixedTerms>& terms)
{
    terms.resize(static_cast<std::size_t>(last - first));
    for (int x = first; x < last; ++x) {
        const Extended u = static_cast<Extended>(x) + r.MinX;
        const Extended a = u * r.CosA;
        const Extended aPrime = -(u * r.SinA);
        if (!FitsFixed(a, aPrime))
            return false;
        terms[x - first] = {FixedFloor(a), FixedFloor(aPrime)};
    }
    return true;
}

// B, B' for destination rows first to last - 1 (terms[y - first]).
bool RowTerms(const Rotation& r, int first, int last, std::vector<FixedTerms>& terms)
{
    terms.resize(static_cast<std::size_t>(last - first));
    for (int y = first; y < last; ++y) {
        const Extended v = static_cast<Extended>(y) + r.MinY;
        const Extended b = v * r.SinA;
        const Extended bPrime = v * r.CosA;
        if (!FitsFixed(b, bPrime))
            return false;
        terms[y - first] = {FixedFloor(b), FixedFloor(bPrime)};
    }
    return true;
}

struct Span {
    int First, Last;
};

// The columns where n = (term + offset) >> 32 lies in -2..limit-1: all others
// are surely outside. Along a row the column terms run monotonically (each
// step above is monotone in x), so these columns form one run.
Span ColumnsNear(const std::vector<FixedTerms>& columns, std::int64_t FixedTerms::*term, std::int64_t offset,
                 int limit)
{
    const std::int64_t low = -2 * (std::int64_t{1} << 32);
    const std::int64_t high = static_cast<std::int64_t>(limit) << 32;
    const auto below = [&](std::int64_t bound) {
        return [=](const FixedTerms& t) { return t.*term + offset < bound; };
    };
    const auto notBelow = [&](std::int64_t bound) {
        return [=](const FixedTerms& t) { return t.*term + offset >= bound; };
    };
    const auto at = [&](auto predicate) {
        return static_cast<int>(std::partition_point(columns.begin(), columns.end(), predicate) - columns.begin());
    };
    if (columns.front().*term <= columns.back().*term)
        return {at(below(low)), at(below(high))};
    return {at(notBelow(high)), at(notBelow(low))};
}

// An area of fewer pixels is filled exactly: planning its terms and spans
// costs more than evaluating each pixel on its own.
constexpr std::int64_t SmallestFixedArea = 2048;

// What the fast fill of an area of the destination works from: the terms
// of its columns and rows, and per row the run of columns that can take a
// source pixel (in destination columns, clipped to the area). Fixed is false
// for a small area and when a term is too large for 32.32 fixed point: the
// area is then filled exactly.
struct FixedGrid {
    PicturePart Area;
    bool Fixed;
    std::vector<FixedTerms> Columns, Rows;  // Columns[x - Area.Left], Rows[y - Area.Top]
    std::vector<Span> Spans;                // as Rows
};

FixedGrid PlanGrid(const Rotation& r, const ConstPixelRows& source, const PicturePart& area)
{
    FixedGrid grid{area, false, {}, {}, {}};
    grid.Fixed = std::int64_t{area.Right - area.Left} * (area.Bottom - area.Top) >= SmallestFixedArea
                 && source.Width > 0 && source.Height > 0 && area.Left < area.Right && area.Top < area.Bottom
                 && ColumnTerms(r, area.Left, area.Right, grid.Columns)
                 && RowTerms(r, area.Top, area.Bottom, grid.Rows);
    if (!grid.Fixed)
        return grid;
    grid.Spans.resize(grid.Rows.size());
    for (std::size_t y = 0; y < grid.Rows.size(); ++y) {
        const Span sx = ColumnsNear(grid.Columns, &FixedTerms::X, grid.Rows[y].X, source.Width);
        const Span sy = ColumnsNear(grid.Columns, &FixedTerms::Y, grid.Rows[y].Y, source.Height);
        grid.Spans[y] = {area.Left + std::max(sx.First, sy.First), area.Left + std::min(sx.Last, sy.Last)};
    }
    return grid;
}

// A part of the grid's area by the fixed-point terms, tile by tile. The
// source is taken by value, so that the compiler need not reload it after
// each byte written.
void FillTiles(const Rotation& r, const ConstPixelRows source, const PixelRows& destination, const FixedGrid& grid,
               const PicturePart& part)
{
    for (int top = part.Top; top < part.Bottom; top += TileHeight) {
        const int bottom = std::min(top + TileHeight, part.Bottom);
        // Outside its span a row is white; written here, just before the
        // tiles, while these rows are in cache.
        for (int y = top; y < bottom; ++y) {
            const Span span = grid.Spans[y - grid.Area.Top];
            std::uint8_t* const line = destination.ScanLine(y);
            const int from = std::clamp(std::min(span.First, span.Last), part.Left, part.Right);
            const int to = std::clamp(span.Last, part.Left, part.Right);
            Whiten(line + 3 * static_cast<std::ptrdiff_t>(part.Left), from - part.Left);
            Whiten(line + 3 * static_cast<std::ptrdiff_t>(to), part.Right - to);
        }
        for (int left = part.Left; left < part.Right; left += TileWidth) {
            const int right = std::min(left + TileWidth, part.Right);
            for (int y = top; y < bottom; ++y) {
                const FixedTerms row = grid.Rows[y - grid.Area.Top];
                const Span span = grid.Spans[y - grid.Area.Top];
                const int first = std::max(left, span.First);
                const int end = std::min(right, span.Last);
                if (first >= end)
                    continue;
                // Kept in locals: every byte written may alias anything
                // reached through a reference, which would be read again
                // after each pixel.
                std::uint8_t* to = destination.ScanLine(y) + 3 * static_cast<std::ptrdiff_t>(first);
                const FixedTerms* column = grid.Columns.data() + (first - grid.Area.Left);
                for (int x = first; x < end; ++x, ++column, to += 3) {
                    // Here nx and ny lie in -2..width-1 and -2..height-1.
                    const std::int64_t fx = column->X + row.X;
                    const std::int64_t fy = column->Y + row.Y;
                    const std::int64_t nx = fx >> 32;
                    const std::int64_t ny = fy >> 32;
                    if (nx >= 0 && ny >= 0 && static_cast<std::uint32_t>(fx) <= LastClearFraction
                        && static_cast<std::uint32_t>(fy) <= LastClearFraction) {
                        CopyPixel(source, nx, ny, to);
                        continue;
                    }
                    FillPixelExactly(r, source, x, y, to);
                }
            }
        }
    }
}

// A part of the grid's area: white for an empty source, by the terms when
// they fit, else pixel by pixel.
void FillArea(const Rotation& r, const ConstPixelRows& source, const PixelRows& destination, const FixedGrid& grid,
              const PicturePart& part)
{
    if (source.Width <= 0 || source.Height <= 0) {
        for (int y = part.Top; y < part.Bottom; ++y)
            Whiten(destination.ScanLine(y) + 3 * static_cast<std::ptrdiff_t>(part.Left), part.Right - part.Left);
    } else if (grid.Fixed) {
        FillTiles(r, source, destination, grid, part);
    } else {
        FillExactly(r, source, destination, part);
    }
}

}  // namespace

Rotation PlanRotation(int angle, int sourceWidth, int sourceHeight)
{
    constexpr Extended OneOver360 = 1.0L / 360;  // the extended value nearest 1/360
    const Extended turns = static_cast<Extended>(angle) * static_cast<Extended>(6.2832);
    const float radians = static_cast<float>(turns * OneOver360);
    const Extended widened = static_cast<double>(radians);
    const float cosA = static_cast<float>(std::cos(widened));
    const float sinA = static_cast<float>(std::sin(widened));

    // The corners (0, H), (W, H) and (W, 0) turned; (0, 0) stays at the origin.
    const Extended w = sourceWidth;
    const Extended h = sourceHeight;
    const float p1x = static_cast<float>(-h * sinA);
    const float p1y = static_cast<float>(h * cosA);
    const float p2x = static_cast<float>(w * cosA - h * sinA);
    const float p2y = static_cast<float>(h * cosA + w * sinA);
    const float p3x = static_cast<float>(w * cosA);
    const float p3y = static_cast<float>(w * sinA);

    // The origin takes part in the maxima as in the minima, so that nothing
    // of the turned picture is cut off.
    const float minX = std::min({0.0f, p1x, p2x, p3x});
    const float minY = std::min({0.0f, p1y, p2y, p3y});
    const float maxX = std::max({0.0f, p1x, p2x, p3x});
    const float maxY = std::max({0.0f, p1y, p2y, p3y});
    return {cosA, sinA, minX, minY, SpanSize(minX, maxX), SpanSize(minY, maxY)};
}

void FillRotation(const Rotation& rotation, const ConstPixelRows& source, const PixelRows& destination,
                  const FillSteps& steps)
{
    if (destination.Width <= 0 || destination.Height <= 0)
        return;

    const FixedGrid grid = PlanGrid(rotation, source, {0, 0, destination.Width, destination.Height});
    // Band i is the i-th from the bottom: the bands are taken in turn, so
    // the rows a file stores first are final first. There are more of them
    // than usual, so that a writer taking the rows as they become final has
    // less left once the last band ends.
    Bands bands = SplitIntoBands(destination.Height, destination.Width);
    if (bands.Threads > 1)
        bands.Count = std::min(bands.Rows, bands.Count * 4);
    RunBands(bands, [&](int top, int bottom) {
        const int first = destination.Height - bottom;
        const int last = destination.Height - top;
        if (steps.Begun)
            steps.Begun(first, last);
        FillArea(rotation, source, destination, grid, {0, first, destination.Width, last});
        if (steps.Filled)
            steps.Filled(first, last);
    });
}

void FillRotationPart(const Rotation& rotation, const ConstPixelRows& source, const PixelRows& destination,
                      const PicturePart& part)
{
    FillArea(rotation, source, destination, PlanGrid(rotation, source, part), part);
}

}  // namespace imaging
