// The viewer at "fit" (its first size) with a picture of a phone photo's 200
// megapixels (16320 x 12240) and of 4000 x 3000: one frame drawn once the
// reduced copies it draws from are made, and the time from a change of the
// pane to those copies made, next to a memcpy of the picture. The table at
// the end gives each on the large picture over the same on the small one,
// taken in this run.
#include "BenchBitmap.h"
#include "WindowBench.h"

#include "app/TForm1.h"
#include "app/ViewerWindow.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// The window, made in main after the application object and gone before it.
TForm1* form = nullptr;

constexpr int SmallWidth = 4000, SmallHeight = 3000;
constexpr int LargeWidth = 16320, LargeHeight = 12240;

// Two pictures of a size, so that each change of the pane brings other
// pixels; made once.
const TBitmap& PictureOf(int width, int height, int which)
{
    static std::map<std::pair<int, int>, std::vector<TBitmap>> pictures;
    std::vector<TBitmap>& made = pictures[{width, height}];
    if (made.empty())
        made = {BenchPictureOf(width, height, 12345), BenchPictureOf(width, height, 54321)};
    return made[which];
}

// A viewer of Image1 showing picture fitted, its copies made.
ViewerWindow* OpenViewer(const TBitmap& picture)
{
    form->Image1->Picture()->Assign(picture);
    auto* viewer = new ViewerWindow(form, form->Image1);
    viewer->show();
    QCoreApplication::processEvents();
    viewer->Canvas->WaitUntilReduced();
    return viewer;
}

void CloseViewer(ViewerWindow* viewer)
{
    viewer->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Seconds, by what is timed and picture width.
std::map<std::pair<std::string, int>, double> seconds;

void Timed(benchmark::State& state, const std::string& what, void (*once)(int width, int height, int step))
{
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    int step = 0;
    double total = 0;
    for (auto _ : state) {
        const double start = BenchSeconds();
        once(width, height, ++step);
        total += BenchSeconds() - start;
    }
    seconds[{what, width}] = total / step;
}

ViewerWindow* viewer = nullptr;

// One frame of the viewer, painted as the screen would show it (into an
// image: a window of the offscreen platform is never exposed).
void FitFrame(benchmark::State& state)
{
    viewer = OpenViewer(PictureOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 0));
    benchmark::DoNotOptimize(viewer->Canvas->grab());
    Timed(state, "frame, copies made", [](int, int, int) { benchmark::DoNotOptimize(viewer->Canvas->grab()); });
    CloseViewer(viewer);
}

// The pane changes to the other picture; timed until the viewer's copies
// of it are made.
void CopiesAfterAChange(benchmark::State& state)
{
    viewer = OpenViewer(PictureOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 0));
    Timed(state, "copies made after a change", [](int width, int height, int step) {
        form->Image1->Picture()->Assign(PictureOf(width, height, step & 1));
        viewer->Canvas->WaitUntilReduced();
    });
    CloseViewer(viewer);
}

std::vector<std::uint8_t> copied;

void MemcpyOfThePicture(benchmark::State& state)
{
    const TBitmap& picture = PictureOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 0);
    const imaging::ConstPixelRows rows = picture.SourceRows();
    copied.assign(static_cast<std::size_t>(rows.Stride) * rows.Height, 0);
    Timed(state, "memcpy of the picture", [](int width, int height, int) {
        const imaging::ConstPixelRows from = PictureOf(width, height, 0).SourceRows();
        std::memcpy(copied.data(), from.Row0, copied.size());
        benchmark::DoNotOptimize(copied.data());
    });
    copied = {};
}

void Sizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Args({SmallWidth, SmallHeight})
        ->Args({LargeWidth, LargeHeight})
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

BENCHMARK(FitFrame)->Apply(Sizes);
BENCHMARK(CopiesAfterAChange)->Apply(Sizes);
BENCHMARK(MemcpyOfThePicture)->Apply(Sizes);

void PrintLargePictureTable()
{
    std::printf("\n%-28s %12s %12s %8s\n", "viewer at fit", "4000x3000", "16320x12240", "ratio");
    for (const char* what : {"frame, copies made", "copies made after a change", "memcpy of the picture"}) {
        const auto small = seconds.find({what, SmallWidth}), large = seconds.find({what, LargeWidth});
        if (small == seconds.end() || large == seconds.end())
            continue;
        std::printf("%-28s %9.2f ms %9.2f ms %8.2f\n", what, small->second * 1e3, large->second * 1e3,
                    large->second / small->second);
    }
}

}  // namespace

int main(int argc, char* argv[])
{
    return RunWindowBenchmarks(argc, argv, form, [] {}, PrintLargePictureTable);
}
