// Each point operation on a 4000 x 3000 picture, working copy included,
// next to a plain memcpy of the same picture and, where OpenCV is present,
// next to OpenCV doing the same work on the same copy.
#include "MemcpyRatio.h"

#include "imaging/PointOperations.h"

#ifdef BMPLAB_WITH_OPENCV
#include <opencv2/imgproc.hpp>
#endif

namespace {

BENCHMARK(Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run, Grayscale, imaging::Grayscale)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run, Binarize, [](const imaging::PixelRows& r) { imaging::Binarize(r, 125); })->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run, Brightness, [](const imaging::PixelRows& r) { imaging::Brightness(r, 100); })->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run, Negative, imaging::Negative)->Unit(benchmark::kMillisecond);

#ifdef BMPLAB_WITH_OPENCV
// Gray levels out and back into the three channels.
void OpenCvGrayscale(cv::Mat& picture)
{
    cv::Mat gray;
    cv::cvtColor(picture, gray, cv::COLOR_BGR2GRAY);
    cv::cvtColor(gray, picture, cv::COLOR_GRAY2BGR);
}

void OpenCvBinarize(cv::Mat& picture)
{
    cv::Mat gray;
    cv::cvtColor(picture, gray, cv::COLOR_BGR2GRAY);
    cv::threshold(gray, gray, 125, 255, cv::THRESH_BINARY);
    cv::cvtColor(gray, picture, cv::COLOR_GRAY2BGR);
}

void OpenCvBrightness(cv::Mat& picture) { cv::add(picture, cv::Scalar::all(100), picture); }
void OpenCvNegative(cv::Mat& picture) { cv::bitwise_not(picture, picture); }

BENCHMARK_CAPTURE(OpenCV, Grayscale, OpenCvGrayscale)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenCV, Binarize, OpenCvBinarize)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenCV, Brightness, OpenCvBrightness)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenCV, Negative, OpenCvNegative)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv);
}
