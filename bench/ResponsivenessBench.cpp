// How soon the real window answers while it works, on a picture of 4000 x
// 3000 and of 16000 x 12000: a timer on the window's thread asks to run
// every 15 ms, and its lateness (when it ran less when it was due) is how
// long input would have waited. Measured through a press of negative, a
// rotation, a burst of ten presses, and slider steps with a viewer (of the
// result, then of its difference from the source) and the histogram window
// open, each from the press until the background is done;
// then the time to read the window's whole accessible tree right after a
// press, as a screen reader does. The panes are painted whenever they
// change, as the screen would ask. The table gives the median and the worst
// lateness of all runs (--benchmark_repetitions) and the median tree read.
#include "BenchBitmap.h"
#include "WindowBench.h"

#include "app/HistogramWindow.h"
#include "app/OperationFrame.h"
#include "app/RunWindow.h"
#include "app/TForm1.h"
#include "app/ViewerWindow.h"

#include <benchmark/benchmark.h>

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <QKeySequence>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

// The window, made in main after the application object and gone before it.
TForm1* form = nullptr;

constexpr int ProbeMilliseconds = 15;

// Records how late a timer of the window's thread runs, from Start to Stop.
class LatenessProbe {
public:
    LatenessProbe()
    {
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            Late.push_back(static_cast<double>(now - due_) / 1e6);
            Restart(now);
        });
    }

    void Start()
    {
        clock_.start();
        Restart(0);
    }
    void Stop() { timer_.stop(); }

    std::vector<double> Late;  // milliseconds

private:
    void Restart(qint64 now)
    {
        due_ = now + ProbeMilliseconds * 1'000'000LL;
        timer_.start(ProbeMilliseconds);
    }

    QTimer timer_;
    QElapsedTimer clock_;
    qint64 due_ = 0;
};

// Runs the window's event loop for milliseconds.
void RunEventsFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until the result pane's pixels are all made (read on
// a thread of its own, so that the window's is not held up by the reading).
void RunEventsUntilResultMade()
{
    const TBitmap result = form->Image2->Picture()->Bitmap();
    std::atomic<bool> made = false;
    std::thread reader([&] {
        result.WaitFor(QRect(0, 0, result.Width(), result.Height()));
        made = true;
    });
    while (!made)
        RunEventsFor(ProbeMilliseconds);
    reader.join();
    // What the screen does once the result is whole.
    RunEventsFor(100);
}

void LoadBenchPicture(int width, int height)
{
    form->Image2->Picture()->Assign(TBitmap());
    if (form->Image1->Picture()->Bitmap().Width() != width || form->Image1->Picture()->Bitmap().Height() != height) {
        form->Image1->Picture()->Assign(TBitmap());
        form->Image1->Picture()->Assign(BenchPictureOf(width, height));
    }
    RunEventsFor(200);
}

const OperationControl& ControlOf(const std::string& name)
{
    for (const OperationControl& control : form->OperationControls)
        if (control.Operation->Name == name && (control.Button || control.Slider))
            return control;
    std::abort();
}

void Press(const std::string& name)
{
    ControlOf(name).Button->click();
}

// Reads name, description, value and place of every node of the window's
// accessible tree, as a screen reader walks it.
int ReadAccessibleTree(QAccessibleInterface* node)
{
    if (!node || !node->isValid())
        return 0;
    benchmark::DoNotOptimize(node->text(QAccessible::Name));
    benchmark::DoNotOptimize(node->text(QAccessible::Description));
    benchmark::DoNotOptimize(node->text(QAccessible::Value));
    benchmark::DoNotOptimize(node->rect());
    int nodes = 1;
    for (int child = 0; child < node->childCount(); ++child)
        nodes += ReadAccessibleTree(node->child(child));
    return nodes;
}

double MillisecondsToReadAccessibleTree()
{
    QElapsedTimer clock;
    clock.start();
    benchmark::DoNotOptimize(ReadAccessibleTree(QAccessible::queryAccessibleInterface(form)));
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

struct Measured {
    std::vector<double> Late;
    std::vector<double> TreeReads;
};
// By scenario and picture width.
std::map<std::pair<std::string, int>, Measured> measured;

// The panes are painted as they change, as the screen would show them.
void PaintPanesAsTheyChange()
{
    static bool bound = false;
    if (bound)
        return;
    bound = true;
    for (TImage* pane : {form->Image1, form->Image2})
        QObject::connect(pane, &TImage::PictureShown, pane, [pane] {
            QTimer::singleShot(0, pane, [pane] { benchmark::DoNotOptimize(pane->grab(pane->visibleRegion().boundingRect())); });
        });
}

// Runs act with the probe on, for acting milliseconds and until the result
// is made, then again and reads the tree right after it.
void Measure(benchmark::State& state, const std::string& scenario, const std::function<void()>& act, int acting = 0)
{
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    LoadBenchPicture(width, height);
    PaintPanesAsTheyChange();
    Measured& into = measured[{scenario, width}];
    for (auto _ : state) {
        LatenessProbe probe;
        probe.Start();
        RunEventsFor(3 * ProbeMilliseconds);
        QTimer::singleShot(0, form, act);
        RunEventsFor(ProbeMilliseconds + acting);
        RunEventsUntilResultMade();
        probe.Stop();
        into.Late.insert(into.Late.end(), probe.Late.begin(), probe.Late.end());
        QTimer::singleShot(0, form, act);
        RunEventsFor(0);
        into.TreeReads.push_back(MillisecondsToReadAccessibleTree());
        RunEventsUntilResultMade();
    }
}

void NegativePress(benchmark::State& state)
{
    Measure(state, "negative press", [] { Press("negative"); });
}

void RotationPress(benchmark::State& state)
{
    Measure(state, "rotation press", [] { Press("rotate"); });
}

// Ten quick presses, one every 30 ms or as soon as the window takes the
// next.
void BurstOfPresses(benchmark::State& state)
{
    Measure(state, "ten presses", [] {
        for (int press = 1; press <= 10; ++press)
            QTimer::singleShot(30 * press, form, [press] { Press(press % 2 ? "negative" : "gray"); });
    }, 300);
}

// Ten steps of the threshold slider, one every 30 ms, with a viewer of the
// result and the histogram window open; the viewer shows the result, or its
// difference from the source (D).
void DragSliderWithViewer(benchmark::State& state, const std::string& scenario, bool difference)
{
    auto* viewer = new ViewerWindow(form, form->Image2);
    viewer->show();
    HistogramWindow* histogram = HistogramWindow::ShowFor(form);
    QScrollBar* const slider = form->ScrollBar1;
    const int from = slider->value();
    if (difference) {
        // D needs a result of the source's size to compare.
        LoadBenchPicture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
        slider->setValue(from + 1);
        RunEventsUntilResultMade();
        QTest::keyClick(viewer->Canvas, Qt::Key_D);
        RunEventsFor(100);
    }
    Measure(state, scenario, [slider, from] {
        for (int step = 1; step <= 10; ++step)
            QTimer::singleShot(30 * step, form, [slider, from, step] { slider->setValue(from + step % 2); });
    }, 300);
    slider->setValue(from);
    histogram->close();
    viewer->close();
    RunEventsFor(100);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void SliderDrag(benchmark::State& state)
{
    DragSliderWithViewer(state, "slider drag, viewer, histogram", false);
}

void SliderDragOverDifference(benchmark::State& state)
{
    DragSliderWithViewer(state, "slider drag, viewer's D, hist.", true);
}

void Sizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Args({4000, 3000})->Args({16000, 12000})->Iterations(3)->Unit(benchmark::kMillisecond);
}

BENCHMARK(NegativePress)->Apply(Sizes);
BENCHMARK(RotationPress)->Apply(Sizes);
BENCHMARK(BurstOfPresses)->Apply(Sizes);
BENCHMARK(SliderDrag)->Apply(Sizes);
BENCHMARK(SliderDragOverDifference)->Apply(Sizes);

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::ranges::nth_element(values, values.begin() + values.size() / 2);
    return values[values.size() / 2];
}

void PrintTable()
{
    std::printf("\n%-32s %12s %14s %14s %14s\n", "lateness of a 15 ms timer", "picture", "median ms",
                "worst ms", "tree read ms");
    for (const auto& [key, values] : measured)
        std::printf("%-32s %12s %14.1f %14.1f %14.1f\n", key.first.c_str(),
                    key.second == 4000 ? "4000x3000" : "16000x12000", Median(values.Late),
                    values.Late.empty() ? 0.0 : std::ranges::max(values.Late), Median(values.TreeReads));
}

long long MonotonicNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

constexpr const char* QuitDuringRotation = "--quit-during-rotation";

// What this program runs when started with QuitDuringRotation and a picture
// file: the program's window on it, a rotation pressed once it is loaded,
// then Ctrl+Q, the moment of the key written to standard output. The
// program then ends as bmplab does.
int QuitWhileRotating(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ApplyProcessSettings();
    TApplication application(argc, argv);
    auto* poll = new QTimer(&application);
    QObject::connect(poll, &QTimer::timeout, poll, [poll] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            form = qobject_cast<TForm1*>(window);
            if (!form || form->Image1->Picture()->Bitmap().Empty())
                continue;
            poll->stop();
            Press("rotate");
            QApplication::setActiveWindow(form);
            QTimer::singleShot(ProbeMilliseconds, form, [] {
                std::printf("%lld\n", MonotonicNanoseconds());
                std::fflush(stdout);
                QTest::keySequence(form, QKeySequence(Qt::CTRL | Qt::Key_Q));
            });
            return;
        }
    });
    poll->start(10);
    RunWindow(QString::fromLocal8Bit(argv[1]));
    return 0;
}

// Milliseconds from Ctrl+Q to the end of a program rotating picture; -1
// when it did not end well.
double MillisecondsToQuitWhileRotating(const char* program, const QString& picture)
{
    QProcess child;
    child.start(QString::fromLocal8Bit(program), {QString::fromLatin1(QuitDuringRotation), picture});
    if (!child.waitForFinished(120'000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return -1;
    const long long ended = MonotonicNanoseconds();
    const long long pressed = child.readAllStandardOutput().trimmed().toLongLong();
    return pressed ? static_cast<double>(ended - pressed) / 1e6 : -1;
}

void PrintQuitTimes(const char* program)
{
    QTemporaryDir folder;
    const QString picture = folder.filePath(QStringLiteral("large.bmp"));
    BenchPictureOf(16000, 12000).SaveToFile(picture);
    std::vector<double> quits;
    for (int run = 0; run < 3; ++run)
        quits.push_back(MillisecondsToQuitWhileRotating(program, picture));
    std::printf("\nCtrl+Q during a rotation of 16000x12000 to the end of the program: median %.0f ms, worst %.0f ms\n",
                Median(quits), std::ranges::max(quits));
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc > 1 && std::strcmp(argv[1], QuitDuringRotation) == 0)
        return QuitWhileRotating(argc - 1, argv + 1);
    return RunWindowBenchmarks(argc, argv, form, [] {}, [program = argv[0]] {
        PrintTable();
        PrintQuitTimes(program);
    });
}
