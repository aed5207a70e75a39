// One step of each slider of the real window, with a picture in Image1 of a
// phone photo's 200 megapixels (16320 x 12240) and of 4000 x 3000: the
// handler's work and hand-over to Image2, alone and with Image2 painted, as
// the screen would show it. The table at the end gives each painted step on
// the large picture over the same step on the small one, taken in this run;
// the next one each button's press, painted, likewise; the last one a step
// with the histogram window open over the same step without it.
#include "BenchBitmap.h"
#include "WindowBench.h"

#include "app/HistogramWindow.h"
#include "app/OperationFrame.h"
#include "app/TForm1.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The window, made in main after the application object and gone before it.
TForm1* form = nullptr;

void LoadBenchPicture(int width, int height)
{
    if (form->Image1->Picture()->Bitmap().Width() == width && form->Image1->Picture()->Bitmap().Height() == height)
        return;
    form->Image1->Picture()->Assign(TBitmap());
    form->Image2->Picture()->Assign(TBitmap());
    form->Image1->Picture()->Assign(BenchPictureOf(width, height));
}

// Paints what the screen shows of Image2 (into an image: a window of the
// offscreen platform is never exposed, so it would paint nothing). A pane
// grown to its picture (rotation's AutoSize) is shown within the form only.
void PaintResult()
{
    benchmark::DoNotOptimize(form->Image2->grab(form->Image2->visibleRegion().boundingRect()));
}

// Keeps the best time of a benchmark's repetitions (--benchmark_repetitions):
// the machine may be shared, and a run slowed by others is no measure.
template <typename Key>
void KeepBest(std::map<Key, double>& seconds, const Key& key, double taken)
{
    const auto [at, added] = seconds.emplace(key, taken);
    if (!added)
        at->second = std::min(at->second, taken);
}

// Seconds per step, by slider, painting and picture width.
std::map<std::tuple<std::string, bool, int>, double> stepSeconds;

// Each step moves the slider by one, back and forth.
void SliderStep(benchmark::State& state, const char* name, QScrollBar* TForm1::*slider, bool paint)
{
    LoadBenchPicture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    QScrollBar* const moved = form->*slider;
    const int from = moved->value();
    // The first steps find no memory kept for reuse yet.
    for (int warm = 1; warm <= 4; ++warm) {
        moved->setValue(from + (warm & 1));
        PaintResult();
    }
    int step = 0;
    const double start = BenchSeconds();
    for (auto _ : state) {
        moved->setValue(from + (++step & 1));
        if (paint)
            PaintResult();
    }
    KeepBest(stepSeconds, {name, paint, static_cast<int>(state.range(0))}, (BenchSeconds() - start) / step);
    moved->setValue(from);
}

constexpr int SmallWidth = 4000, SmallHeight = 3000;
constexpr int LargeWidth = 16320, LargeHeight = 12240;

void Sizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Args({SmallWidth, SmallHeight})->Args({LargeWidth, LargeHeight})->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(SliderStep, Binarize, "binarize", &TForm1::ScrollBar1, false)->Apply(Sizes);
BENCHMARK_CAPTURE(SliderStep, Brightness, "brightness", &TForm1::ScrollBar2, false)->Apply(Sizes);
BENCHMARK_CAPTURE(SliderStep, BinarizeAndPaint, "binarize", &TForm1::ScrollBar1, true)->Apply(Sizes);
BENCHMARK_CAPTURE(SliderStep, BrightnessAndPaint, "brightness", &TForm1::ScrollBar2, true)->Apply(Sizes);

void PrintLargePictureTable()
{
    std::printf("\n%-24s %12s %12s %8s\n", "slider step", "4000x3000", "16320x12240", "ratio");
    for (const auto& [key, small] : stepSeconds) {
        const auto& [name, paint, width] = key;
        const auto large = stepSeconds.find({name, paint, LargeWidth});
        if (!paint || width != SmallWidth || large == stepSeconds.end())
            continue;
        const std::string step = name + " painted";
        std::printf("%-24s %9.2f ms %9.2f ms %8.2f\n", step.c_str(), small * 1e3, large->second * 1e3,
                    large->second / small);
    }
}

// Seconds per press, painted, by operation and picture width: the median
// press, since on a shared machine a few presses that others hold up would
// weigh on a mean as much as the picture's size.
std::map<std::pair<std::string, int>, double> pressSeconds;

double Median(std::vector<double> values)
{
    std::ranges::nth_element(values, values.begin() + values.size() / 2);
    return values[values.size() / 2];
}

// Each press of the button and the result pane painted, the picture
// already counted for the stretches (the first presses wait for that).
void ButtonPress(benchmark::State& state, const OperationControl& control)
{
    LoadBenchPicture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    // The first presses find no memory kept for reuse yet.
    for (int warm = 1; warm <= 3; ++warm) {
        control.Button->click();
        PaintResult();
    }
    std::vector<double> presses;
    for (auto _ : state) {
        const double start = BenchSeconds();
        control.Button->click();
        PaintResult();
        presses.push_back(BenchSeconds() - start);
    }
    KeepBest(pressSeconds, {control.Operation->Name, static_cast<int>(state.range(0))}, Median(presses));
}

// A benchmark for every button of the form that runs an operation on the
// source pane. Dilation and erosion read "test.bmp" first, whose reading
// would be what they measure: they are left out.
void RegisterButtonPresses()
{
    for (const OperationControl& control : form->OperationControls)
        if (control.Button && !control.OnTestPicture)
            benchmark::RegisterBenchmark((std::string("ButtonPress/") + control.Operation->Name).c_str(), ButtonPress,
                                         control)
                ->Apply(Sizes);
}

void PrintButtonTable()
{
    std::printf("\n%-24s %12s %12s %8s\n", "button press (median)", "4000x3000", "16320x12240", "ratio");
    for (const auto& [key, small] : pressSeconds) {
        const auto large = pressSeconds.find({key.first, LargeWidth});
        if (key.second != SmallWidth || large == pressSeconds.end())
            continue;
        std::printf("%-24s %9.2f ms %9.2f ms %8.2f\n", key.first.c_str(), small * 1e3, large->second * 1e3,
                    large->second / small);
    }
}

// Seconds per step and the events it leaves, by slider and whether the
// histogram window is open.
std::map<std::pair<std::string, bool>, double> histogramStepSeconds;

// Each step and the events it leaves, as the window's event loop runs them,
// on the small picture, with the histogram window open (it counts the result
// again) or not.
void SliderStepAndEvents(benchmark::State& state, const char* name, QScrollBar* TForm1::*slider, bool histogram)
{
    LoadBenchPicture(SmallWidth, SmallHeight);
    QScrollBar* const moved = form->*slider;
    const int from = moved->value();
    HistogramWindow* window = histogram ? HistogramWindow::ShowFor(form) : nullptr;
    QCoreApplication::processEvents();
    int step = 0;
    const double start = BenchSeconds();
    for (auto _ : state) {
        moved->setValue(from + (++step & 1));
        QCoreApplication::processEvents();
    }
    KeepBest(histogramStepSeconds, {name, histogram}, (BenchSeconds() - start) / step);
    moved->setValue(from);
    if (window)
        window->close();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

BENCHMARK_CAPTURE(SliderStepAndEvents, Binarize, "binarize", &TForm1::ScrollBar1, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SliderStepAndEvents, BinarizeWithHistogram, "binarize", &TForm1::ScrollBar1, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SliderStepAndEvents, Brightness, "brightness", &TForm1::ScrollBar2, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SliderStepAndEvents, BrightnessWithHistogram, "brightness", &TForm1::ScrollBar2, true)
    ->Unit(benchmark::kMillisecond);

void PrintHistogramTable()
{
    std::printf("\n%-24s %12s %12s %8s\n", "slider step 4000x3000", "alone", "histogram", "ratio");
    for (const auto& [key, alone] : histogramStepSeconds) {
        const auto with = histogramStepSeconds.find({key.first, true});
        if (key.second || with == histogramStepSeconds.end())
            continue;
        std::printf("%-24s %9.2f ms %9.2f ms %8.2f\n", key.first.c_str(), alone * 1e3, with->second * 1e3,
                    with->second / alone);
    }
}

}  // namespace

int main(int argc, char* argv[])
{
    return RunWindowBenchmarks(argc, argv, form, RegisterButtonPresses, [] {
        PrintLargePictureTable();
        PrintButtonTable();
        PrintHistogramTable();
    });
}
