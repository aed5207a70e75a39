// One step of each slider of the real window on a 4000 x 3000 picture in
// Image1: the handler's working copy, operation and hand-over to Image2, then
// the same step with Image2 painted, as the screen would show it.
#include "BenchPicture.h"
#include "BenchThreads.h"

#include "app/TForm1.h"
#include "platform/ProcessSettings.h"
#include "platform/TApplication.h"

#include <benchmark/benchmark.h>

#include <QImage>

namespace {

// The window, made in main after the application object and gone before it.
TForm1* form = nullptr;

void LoadBenchPicture(TForm1& window)
{
    BenchPicture picture;
    const QImage image(picture.Source.data(), BenchPicture::Width, BenchPicture::Height, BenchPicture::Stride,
                       QImage::Format_BGR888);
    window.Image1->Picture()->Assign(TBitmap::FromImage(image.copy()));
}

// Each step moves the slider by one, back and forth.
void SliderStep(benchmark::State& state, QScrollBar* TForm1::*slider, bool paint)
{
    QScrollBar* const moved = form->*slider;
    const int from = moved->value();
    int step = 0;
    for (auto _ : state) {
        moved->setValue(from + (++step & 1));
        if (paint)
            form->Image2->repaint();
    }
    moved->setValue(from);
}

BENCHMARK_CAPTURE(SliderStep, Binarize, &TForm1::ScrollBar1, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SliderStep, Brightness, &TForm1::ScrollBar2, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SliderStep, BinarizeAndPaint, &TForm1::ScrollBar1, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SliderStep, BrightnessAndPaint, &TForm1::ScrollBar2, true)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ApplyProcessSettings();
    TApplication application(argc, argv);
    PrintBenchThreads();
    benchmark::Initialize(&argc, argv);
    TForm1 window;
    LoadBenchPicture(window);
    window.show();
    form = &window;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
