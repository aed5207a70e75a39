#pragma once

// The window with a large picture file whose decoding a test holds at a row
// of its choosing (ArrivalGate), never at a time.
#include "tests/app/WindowFixture.h"
#include "tests/platform/ArrivalGate.h"

#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

// Noise, so that its JPEG is larger than a file read at once.
inline TBitmap Noise(int width, int height)
{
    TBitmap noise;
    noise.SetSize(width, height);
    std::uint32_t state = 12345;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = noise.ScanLine(y);
        for (int i = 0; i < 3 * width; ++i) {
            state = state * 1664525 + 1013904223;
            row[i] = static_cast<std::uint8_t>(state >> 24);
        }
    }
    return noise;
}

// A hang guard only: nothing here is timed.
inline constexpr int Patience = 60000;

class ArrivingSourceTest : public WindowTest {
protected:
    ArrivingSourceTest()
    {
        form.show();
        WritePictureFile(Noise(1200, 900).SourceRows(), JpegKind(), Large, 100);
        Decoded = ReadPictureFile(Large, JpegKind());
    }

    void SetUp() override { ASSERT_GT(QFileInfo(Large).size(), TPicture::ReadAtOnceBytes); }

    TPicture& SourcePicture() { return *form.Image1->Picture(); }

    // Until the decoding waits at gate with the rows before it shown.
    void WaitUntilHeld(const ArrivalGate& gate)
    {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return gate.Holding() && SourcePicture().Arriving() && SourcePicture().RowsArrived() > 0; },
            Patience));
    }
    void WaitUntilRead() { ASSERT_TRUE(QTest::qWaitFor([&] { return !SourcePicture().Reading(); }, Patience)); }

    // The source pane as painted, one device pixel from the middle of each
    // of the picture's pixels: the picture's colour where it is painted,
    // the window's face where it is not.
    int RowsPainted(const TBitmap& picture)
    {
        const QImage shown = form.Image1->grab().toImage();
        const double ratio = shown.devicePixelRatio();
        const int width = std::min(picture.Width(), form.Image1->width());
        const int height = std::min(picture.Height(), form.Image1->height());
        const QRgb face = form.palette().color(QPalette::Window).rgb();
        int painted = 0;
        for (int y = 0; y < height; ++y) {
            int same = 0, blank = 0;
            for (int x = 0; x < width; ++x) {
                const QRgb colour = shown.pixel(int((x + 0.5) * ratio), int((y + 0.5) * ratio));
                same += colour == PixelOf(picture, x, y);
                blank += colour == face;
            }
            if (same == width && painted == y)
                ++painted;
            else if (blank != width)
                ADD_FAILURE() << "row " << y << " is neither the picture's nor blank";
        }
        return painted;
    }

    const QString Large = Path(QStringLiteral("large.jpg"));
    TBitmap Decoded;
};

// Opens gate should it still be closed after Patience: a step that waits for
// the rows held then fails its test (Fired) instead of hanging it.
class GateWatchdog {
public:
    explicit GateWatchdog(ArrivalGate& gate)
        : thread_([this, &gate] {
              std::unique_lock lock(mutex_);
              if (!ended_.wait_for(lock, std::chrono::milliseconds(Patience), [this] { return done_; })) {
                  fired_ = true;
                  gate.Release();
              }
          })
    {
    }
    ~GateWatchdog()
    {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        ended_.notify_all();
        thread_.join();
    }
    GateWatchdog(const GateWatchdog&) = delete;
    GateWatchdog& operator=(const GateWatchdog&) = delete;

    bool Fired() const { return fired_; }

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::atomic<bool> fired_ = false;
    std::thread thread_;
};
