// Both contrast stretches on a 4000 x 3000 picture, working copy included,
// next to a plain memcpy of the same picture and, where OpenCV is present,
// next to OpenCV doing the same work on the same copy.
#include "MemcpyRatio.h"

#include "imaging/ContrastStretch.h"

#ifdef BMPLAB_WITH_OPENCV
#include <opencv2/imgproc.hpp>
#endif

namespace {

BENCHMARK(Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run, ColourContrast, imaging::ColourContrast)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run, GrayContrast, imaging::GrayContrast)->Unit(benchmark::kMillisecond);

#ifdef BMPLAB_WITH_OPENCV
// 2t - m for each channel about its mean.
void OpenCvColourContrast(cv::Mat& picture)
{
    const cv::Scalar mean = cv::mean(picture);
    picture = picture * 2 - mean;
}

void OpenCvGrayContrast(cv::Mat& picture)
{
    cv::Mat gray;
    cv::cvtColor(picture, gray, cv::COLOR_BGR2GRAY);
    gray.convertTo(gray, -1, 2, -cv::mean(gray)[0]);
    cv::cvtColor(gray, picture, cv::COLOR_GRAY2BGR);
}

BENCHMARK_CAPTURE(OpenCV, ColourContrast, OpenCvColourContrast)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenCV, GrayContrast, OpenCvGrayContrast)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv);
}
