// Each 3x3 filter on a 4000 x 3000 picture, working copy included. Where
// OpenCV is present, each is timed next to a comparable OpenCV pipeline (blue
// channel out, one filter, merged back into three channels of a result
// picture), on the run's threads (BenchThreads.h), and the ratios are printed
// at the end: below 1 means the filter is the faster.
#include "BenchPicture.h"
#include "BenchThreads.h"

#include "imaging/Operations.h"

#ifdef BMPLAB_WITH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

BenchPicture& Picture()
{
    static BenchPicture picture;
    return picture;
}

void RunFilter(benchmark::State& state, const imaging::Operation* filter)
{
    for (auto _ : state) {
        filter->Rewrite(Picture().CopyToWork(), 0);
        benchmark::DoNotOptimize(Picture().Work.data());
    }
}

#ifdef BMPLAB_WITH_OPENCV

using OpenCvStep = void (*)(const cv::Mat& blue, cv::Mat& filtered);

void RunOpenCv(benchmark::State& state, OpenCvStep step)
{
    BenchPicture& picture = Picture();
    const cv::Mat source(BenchPicture::Height, BenchPicture::Width, CV_8UC3, picture.Source.data(),
                         BenchPicture::Stride);
    cv::Mat result(BenchPicture::Height, BenchPicture::Width, CV_8UC3, picture.Work.data(), BenchPicture::Stride);
    cv::Mat blue, filtered;
    for (auto _ : state) {
        cv::extractChannel(source, blue, 0);
        step(blue, filtered);
        cv::merge(std::vector<cv::Mat>{filtered, filtered, filtered}, result);
        benchmark::DoNotOptimize(picture.Work.data());
    }
}

void Blur(const cv::Mat& blue, cv::Mat& out)
{
    cv::blur(blue, out, cv::Size(3, 3), cv::Point(-1, -1), cv::BORDER_CONSTANT);
}

void MedianBlur(const cv::Mat& blue, cv::Mat& out) { cv::medianBlur(blue, out, 3); }

void SobelPair(const cv::Mat& blue, cv::Mat& out)
{
    static cv::Mat dx, dy, absDx, absDy;
    cv::Sobel(blue, dx, CV_16S, 1, 0, 3, 1, 0, cv::BORDER_CONSTANT);
    cv::Sobel(blue, dy, CV_16S, 0, 1, 3, 1, 0, cv::BORDER_CONSTANT);
    cv::convertScaleAbs(dx, absDx, 0.25);
    cv::convertScaleAbs(dy, absDy, 0.25);
    cv::add(absDx, absDy, out);
}

void Dilate(const cv::Mat& blue, cv::Mat& out)
{
    cv::dilate(blue, out, cv::Mat::ones(3, 3, CV_8U), cv::Point(-1, -1), 1, cv::BORDER_CONSTANT, cv::Scalar(0));
}

void Erode(const cv::Mat& blue, cv::Mat& out)
{
    cv::erode(blue, out, cv::Mat::ones(3, 3, CV_8U), cv::Point(-1, -1), 1, cv::BORDER_CONSTANT, cv::Scalar(0));
}

// The pipeline that each filter is compared with, by the filter's name.
struct Pipeline {
    const char* name;
    OpenCvStep step;
};

const Pipeline kPipelines[] = {
    {"lpf", Blur}, {"mpf", MedianBlur}, {"edge", SobelPair}, {"dilate", Dilate}, {"erode", Erode},
};

#endif

// The 3x3 filters: the operations that make each pixel from its
// neighbourhood.
std::vector<const imaging::Operation*> Filters()
{
    std::vector<const imaging::Operation*> filters;
    for (const imaging::Operation& operation : imaging::Operations())
        if (operation.Split == imaging::SplitKind::Neighbourhood)
            filters.push_back(&operation);
    return filters;
}

// Least of the repetitions' times: on a shared machine the steadiest figure.
double Least(const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); }

template <typename What>
void Register(const std::string& name, void (*run)(benchmark::State&, What), What what)
{
    benchmark::RegisterBenchmark(name.c_str(), run, what)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ComputeStatistics("least", Least)
        ->ReportAggregatesOnly(true);
}

// Prints as usual, without colours, and keeps each benchmark's least time
// per iteration by the clock of the run.
class TimeKeeper : public benchmark::ConsoleReporter {
public:
    TimeKeeper() : ConsoleReporter(OO_Tabular) {}

    std::map<std::string, double> Times;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "least")
                Times[run.run_name.function_name] =
                    OnOneThread() ? run.GetAdjustedCPUTime() : run.GetAdjustedRealTime();
    }
};

}  // namespace

int main(int argc, char** argv)
{
    PrintBenchThreads();
    SetOpenCvThreads();
    for (const imaging::Operation* filter : Filters())
        Register(std::string("Filter/") + filter->Name, RunFilter, filter);
#ifdef BMPLAB_WITH_OPENCV
    for (const Pipeline& p : kPipelines)
        Register(std::string("OpenCV/") + p.name, RunOpenCv, p.step);
#endif
    // The filters and OpenCV take turns, so that both meet the same load.
    std::vector<char*> arguments(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, interleave);
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 1;
    TimeKeeper keeper;
    benchmark::RunSpecifiedBenchmarks(&keeper);
    benchmark::Shutdown();

    for (const imaging::Operation* filter : Filters()) {
        const char* name = filter->Name;
        const auto ours = keeper.Times.find(std::string("Filter/") + name);
        const auto theirs = keeper.Times.find(std::string("OpenCV/") + name);
        if (ours != keeper.Times.end() && theirs != keeper.Times.end())
            std::printf("%-9s filter %6.2f ms, OpenCV pipeline %6.2f ms, ratio %.2f\n", name, ours->second,
                        theirs->second, ours->second / theirs->second);
    }
#ifndef BMPLAB_WITH_OPENCV
    std::printf("Built without OpenCV: no pipelines to compare with.\n");
#endif
    return 0;
}
