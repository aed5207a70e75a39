// How soon the real window shows a picture's top-left corner after Load, for
// a baseline JPEG of 4000 x 3000 and of 16330 x 12250 of the same kind of
// scene: the time from the load to the first paint of the source pane that
// shows rows of the new picture, and to the picture being whole. The table
// gives the medians of all runs (--benchmark_repetitions).
#include "WindowBench.h"

#include "platform/BitmapFiles.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

namespace {

TForm1* form = nullptr;

// Smooth shading with a little grain, as a photo is, so that its JPEG has
// a photo's size and decoding time.
void WriteScene(const QString& fileName, int width, int height)
{
    PixelBuffer pixels(width, height);
    std::uint32_t state = 12345;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = pixels.Rows().ScanLine(y);
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            const int grain = static_cast<int>(state >> 28);
            const double u = double(x) / width, v = double(y) / height;
            row[3 * x] = static_cast<std::uint8_t>(std::clamp(int(120 + 100 * std::sin(7 * u + 3 * v)) + grain, 0, 255));
            row[3 * x + 1] = static_cast<std::uint8_t>(std::clamp(int(128 + 90 * std::cos(5 * v - 2 * u)) + grain, 0, 255));
            row[3 * x + 2] = static_cast<std::uint8_t>(std::clamp(int(110 + 80 * std::sin(11 * u * v)) + grain, 0, 255));
        }
    }
    WritePictureFile(pixels.Rows(), JpegKind(), fileName, DefaultJpegQuality);
}

// Whether the source pane's paint about to happen shows rows of the picture
// of that width.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(int width) : width_(width) { form->Image1->installEventFilter(this); }
    ~FirstPaint() override { form->Image1->removeEventFilter(this); }
    bool Seen() const { return seen_; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        const TPicture& picture = *form->Image1->Picture();
        if (event->type() == QEvent::Paint && picture.Bitmap().Width() == width_ && picture.RowsArrived() > 0)
            seen_ = true;
        return false;
    }

private:
    const int width_;
    bool seen_ = false;
};

void RunEventsUntil(const std::function<bool()>& done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

struct Measured {
    std::vector<double> FirstPaint, Whole;  // milliseconds
};
std::map<int, Measured> measured;
QTemporaryDir folder;

void Load(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    const QString fileName = folder.filePath(QStringLiteral("scene-%1.jpg").arg(width));
    if (!QFileInfo::exists(fileName))
        WriteScene(fileName, width, height);
    Measured& into = measured[width];
    for (auto _ : state) {
        form->Image1->Picture()->Assign(TBitmap());
        QCoreApplication::processEvents();
        const FirstPaint paint(width);
        QElapsedTimer clock;
        clock.start();
        form->LoadSource(fileName);
        RunEventsUntil([&] { return paint.Seen(); });
        const double first = clock.nsecsElapsed() / 1e6;
        RunEventsUntil([] { return !form->Image1->Picture()->Reading(); });
        const double whole = clock.nsecsElapsed() / 1e6;
        into.FirstPaint.push_back(first);
        into.Whole.push_back(whole);
        state.SetIterationTime(first / 1e3);
    }
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void PrintTable()
{
    std::printf("\nbaseline JPEG (q%d)   first rows painted (worst)   whole   (median ms of %zu runs)\n",
                DefaultJpegQuality, measured.empty() ? std::size_t{0} : measured.begin()->second.FirstPaint.size());
    for (const auto& [width, m] : measured)
        std::printf("%6d wide %12.0f (%5.0f) %10.0f\n", width, Median(m.FirstPaint),
                    *std::max_element(m.FirstPaint.begin(), m.FirstPaint.end()), Median(m.Whole));
}

}  // namespace

int main(int argc, char* argv[])
{
    return RunWindowBenchmarks(argc, argv, form,
                               [] {
                                   benchmark::RegisterBenchmark("FirstRows/Load", Load)
                                       ->Args({4000, 3000})
                                       ->Args({16330, 12250})
                                       ->Iterations(5)
                                       ->UseManualTime()
                                       ->Unit(benchmark::kMillisecond);
                               },
                               PrintTable);
}
