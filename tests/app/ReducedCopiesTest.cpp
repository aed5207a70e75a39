// The reduced copies a viewer draws from are made in the background as its
// pane changes, before any paint; a newer picture stops an unfinished
// halving; without threads they are made at the paint that needs them.
#include "tests/app/OpenViewer.h"
#include "tests/app/TestPictures.h"
#include "tests/app/WindowFixture.h"
#include "tests/imaging/ThreadsRefused.h"
#include "tests/platform/SystemSeams.h"

#include "imaging/Halving.h"
#include "pictures/PixelsInProgress.h"

#include <QTest>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>

namespace {

using ReducedCopiesTest = WindowTest;

// How often a view at scale halves a picture of this size to draw it.
int LevelsAt(double scale, const TBitmap& picture)
{
    int level = 0;
    while (scale * (1 << level) < 1 && std::min(picture.Width(), picture.Height()) >> (level + 1) >= 1)
        ++level;
    return level;
}

// picture halved whole, level times.
TBitmap HalvedWhole(const TBitmap& picture, int level)
{
    TBitmap halved = picture;
    for (int i = 0; i < level; ++i) {
        TBitmap half;
        half.SetSize(imaging::HalvedSide(halved.Width()), imaging::HalvedSide(halved.Height()));
        imaging::HalvePicture(halved.SourceRows(), half.Rows());
        halved = half;
    }
    return halved;
}

// The middle of the view, where a reduced checkerboard is gray.
void ExpectGrayInTheMiddle(PictureCanvas& canvas)
{
    canvas.WaitUntilReduced();
    const QImage shown = canvas.grab().toImage();
    for (int dy = -20; dy <= 20; dy += 5)
        for (int dx = -20; dx <= 20; dx += 5)
            ASSERT_NEAR(qGray(shown.pixel(shown.width() / 2 + dx, shown.height() / 2 + dy)), 128, 4);
}

}  // namespace

// A picture larger than one part of the halving, of odd sides: the copies
// made part by part are those of the whole picture halved at once.
TEST_F(ReducedCopiesTest, CopiesAreMadeInTheBackgroundAfterAChangeWithoutAPaint)
{
    form.show();
    ViewerWindow* viewer = OpenViewer(form.Image1);
    ASSERT_NE(viewer, nullptr);
    PictureCanvas& canvas = *viewer->Canvas;
    Load(Pattern(2999, 2001));
    canvas.WaitUntilReduced();
    const int levels = LevelsAt(canvas.Scale(), Source());
    ASSERT_GE(levels, 2);
    for (int level = 1; level <= levels; ++level)
        EXPECT_TRUE(SameBitmap(canvas.ReducedCopy(Source(), level), HalvedWhole(Source(), level))) << level;

    // A step that changes the result leaves the source's copies alone.
    form.Button13->click();
    EXPECT_TRUE(canvas.ReducedCopy(Result(), 1).Empty());
    EXPECT_FALSE(canvas.ReducedCopy(Source(), levels).Empty());

    // And the copies of a newer picture replace them.
    Load(Checkerboard(1500, 1100));
    canvas.WaitUntilReduced();
    const TBitmap gray = canvas.ReducedCopy(Source(), LevelsAt(canvas.Scale(), Source()));
    ASSERT_FALSE(gray.Empty());
    EXPECT_TRUE(SameBitmap(gray, HalvedWhole(Source(), LevelsAt(canvas.Scale(), Source()))));
    ExpectGrayInTheMiddle(canvas);
}

// Every step changes the result, slider steps while its pixels are still
// being made: each time the copies of the new result are made, from its
// pixels as they are once made.
TEST_F(ReducedCopiesTest, CopiesFollowEveryStepOfTheResult)
{
    form.show();
    Load(Pattern(2999, 2001));
    ViewerWindow* viewer = OpenViewer(form.Image2);
    ASSERT_NE(viewer, nullptr);
    PictureCanvas& canvas = *viewer->Canvas;
    const struct {
        const char* Step;
        std::function<void()> Take;
    } steps[] = {
        {"negative", [&] { form.Button13->click(); }},
        {"brightness -40", [&] { form.ScrollBar2->setValue(-40); }},
        {"binarize 90", [&] { form.ScrollBar1->setValue(90); }},
        {"brightness 25", [&] { form.ScrollBar2->setValue(25); }},
        {"gray", [&] { form.Button3->click(); }},
    };
    for (const auto& step : steps) {
        step.Take();
        canvas.WaitUntilReduced();
        const int levels = LevelsAt(canvas.Scale(), Result());
        ASSERT_GE(levels, 1) << step.Step;
        for (int level = 1; level <= levels; ++level)
            EXPECT_TRUE(SameBitmap(canvas.ReducedCopy(Result(), level), HalvedWhole(Result(), level)))
                << step.Step << ", level " << level;
    }
}

TEST_F(ReducedCopiesTest, WithoutThreadsTheCopiesAreMadeAtThePaintThatNeedsThem)
{
    const ThreadsRefused refused;
    form.show();
    ViewerWindow* viewer = OpenViewer(form.Image1);
    ASSERT_NE(viewer, nullptr);
    PictureCanvas& canvas = *viewer->Canvas;
    Load(Checkerboard(1500, 1100));
    canvas.WaitUntilReduced();
    EXPECT_TRUE(canvas.ReducedCopy(Source(), 1).Empty());
    ExpectGrayInTheMiddle(canvas);
    EXPECT_FALSE(canvas.ReducedCopy(Source(), LevelsAt(canvas.Scale(), Source())).Empty());
}

// Memory for a copy cannot be had: neither the background nor the paint can
// make it, and the view says so in place of the picture; once memory can be
// had again, the next paint makes the copy.
TEST_F(ReducedCopiesTest, ACopyWithoutMemoryIsSaidInTheView)
{
    form.show();
    Load(Checkerboard(1500, 1100));
    PictureCanvas* canvas = nullptr;
    {
        const ReplacedSystemCalls replaced;
        System().MapMemory = [](std::size_t) -> void* { return nullptr; };
        ViewerWindow* viewer = OpenViewer(form.Image1);
        ASSERT_NE(viewer, nullptr);
        canvas = viewer->Canvas;
        canvas->WaitUntilReduced();
        EXPECT_TRUE(canvas->ReducedCopy(Source(), 1).Empty());
        const QImage shown = canvas->grab().toImage();
        const QRgb background = canvas->palette().color(QPalette::Dark).rgb();
        qsizetype plain = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                plain += shown.pixel(x, y) == background;
        EXPECT_GT(plain, shown.width() * shown.height() * 9 / 10);  // no picture drawn
        EXPECT_LT(plain, shown.width() * shown.height());           // but the words
    }
    ExpectGrayInTheMiddle(*canvas);
}

// The result pane gets a picture whose pixels are made only as they are
// read, and held at the first part; while the halving waits for them, a
// newer result comes. The halving stops after the part it is in: the rest
// of the earlier result is never made, nothing holds it any more, and the
// copies are those of the newer result.
TEST_F(ReducedCopiesTest, ANewerPictureStopsAnUnfinishedHalving)
{
    constexpr int Width = 4000, Height = 2400;
    form.show();
    Load(Pattern(Width, Height));
    ViewerWindow* viewer = OpenViewer(form.Image2);
    ASSERT_NE(viewer, nullptr);
    PictureCanvas& canvas = *viewer->Canvas;

    std::promise<void> reached, release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<std::int64_t> pixelsMade = 0;
    std::atomic<bool> first = true;
    const auto earlier =
        std::make_shared<PixelsInProgress>(Width, Height, [&](const PixelsInProgress::Part& part) {
            if (first.exchange(false))
                reached.set_value();
            released.wait();
            pixelsMade += std::int64_t{part.Right - part.Left} * (part.Bottom - part.Top);
        });
    form.Image2->Picture()->Assign(TBitmap(std::make_shared<PixelBuffer>(Width, Height), earlier));
    // Released whatever happens, so that no thread waits for ever.
    EXPECT_EQ(reached.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);

    const TBitmap newer = Pattern(Width, Height);
    form.Image2->Picture()->Assign(newer);
    release.set_value();
    canvas.WaitUntilReduced();

    EXPECT_TRUE(earlier->Stopped());  // no copy of the earlier result is left
    EXPECT_LT(pixelsMade, std::int64_t{Width} * Height / 2);
    const int levels = LevelsAt(canvas.Scale(), newer);
    ASSERT_GE(levels, 1);
    for (int level = 1; level <= levels; ++level)
        EXPECT_TRUE(SameBitmap(canvas.ReducedCopy(newer, level), HalvedWhole(newer, level))) << level;
}
