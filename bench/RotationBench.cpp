// A 4000 x 3000 picture turned by 45 degrees: white destination and fill,
// after checking every pixel of the fill against a plain extended-precision
// evaluation; next to OpenCV's nearest-neighbour warpAffine to the same size,
// on the run's threads (BenchThreads.h), when OpenCV is present.
#include "BenchPicture.h"
#include "BenchThreads.h"

#include "imaging/Rotation.h"

#include <benchmark/benchmark.h>

#ifdef BMPLAB_WITH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int Angle = 45;

BenchPicture& Picture()
{
    static BenchPicture picture;
    return picture;
}

imaging::PixelRows SourceRows()
{
    return {Picture().Source.data(), BenchPicture::Stride, BenchPicture::Width, BenchPicture::Height};
}

// A destination of the planned size, rows 4-byte aligned as in a bitmap.
struct Destination {
    explicit Destination(const imaging::Rotation& r)
        : Stride((r.Width * 3 + 3) / 4 * 4), Bytes(static_cast<std::size_t>(Stride) * r.Height), Width(r.Width),
          Height(r.Height)
    {
    }
    imaging::PixelRows Rows() { return {Bytes.data(), Stride, Width, Height}; }
    std::ptrdiff_t Stride;
    std::vector<std::uint8_t> Bytes;
    int Width, Height;
};

// Every destination pixel evaluated one by one in extended precision; true
// when the fill wrote exactly those pixels.
bool FillMatchesDefinition(const imaging::Rotation& r, Destination& filled)
{
    const imaging::PixelRows source = SourceRows();
    for (int y = 0; y < r.Height; ++y) {
        const std::uint8_t* got = filled.Bytes.data() + filled.Stride * y;
        for (int x = 0; x < r.Width; ++x, got += 3) {
            const long double u = x + static_cast<long double>(r.MinX);
            const long double v = y + static_cast<long double>(r.MinY);
            const long double sx = std::trunc(u * r.CosA + v * r.SinA);
            const long double sy = std::trunc(v * r.CosA - u * r.SinA);
            const std::uint8_t white[3] = {255, 255, 255};
            const bool inside = sx >= 0 && sx < source.Width && sy >= 0 && sy < source.Height;
            const std::uint8_t* want =
                inside ? source.ScanLine(static_cast<int>(sy)) + 3 * static_cast<std::ptrdiff_t>(sx) : white;
            if (std::memcmp(got, want, 3) != 0)
                return false;
        }
    }
    return true;
}

void Rotate(benchmark::State& state)
{
    const imaging::Rotation r = imaging::PlanRotation(Angle, BenchPicture::Width, BenchPicture::Height);
    Destination destination(r);
    imaging::FillRotation(r, SourceRows(), destination.Rows());
    if (!FillMatchesDefinition(r, destination)) {
        state.SkipWithError("the fill differs from the extended-precision evaluation");
        return;
    }
    for (auto _ : state) {
        imaging::FillRotation(r, SourceRows(), destination.Rows());
        benchmark::DoNotOptimize(destination.Bytes.data());
    }
    state.counters["pixels"] = static_cast<double>(r.Width) * r.Height;
}
BENCHMARK(Rotate)->Unit(benchmark::kMillisecond);

#ifdef BMPLAB_WITH_OPENCV
void OpenCvWarpAffineNearest(benchmark::State& state)
{
    const imaging::Rotation r = imaging::PlanRotation(Angle, BenchPicture::Width, BenchPicture::Height);
    const cv::Mat source(BenchPicture::Height, BenchPicture::Width, CV_8UC3, Picture().Source.data(),
                         BenchPicture::Stride);
    // Destination to source, as the fill maps.
    const double c = r.CosA, s = r.SinA;
    const cv::Matx23d toSource(c, s, c * r.MinX + s * r.MinY, -s, c, c * r.MinY - s * r.MinX);
    cv::Mat destination(r.Height, r.Width, CV_8UC3);
    for (auto _ : state) {
        cv::warpAffine(source, destination, toSource, destination.size(), cv::INTER_NEAREST | cv::WARP_INVERSE_MAP,
                       cv::BORDER_CONSTANT, cv::Scalar(255, 255, 255));
        benchmark::DoNotOptimize(destination.data);
    }
}
BENCHMARK(OpenCvWarpAffineNearest)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv);
}
