#include "tests/app/CliResult.h"
#include "tests/app/WindowFixture.h"

#include "imaging/PointOperations.h"

#include <QCoreApplication>

namespace {

// Large enough that a result is made in many parts, some of them after the
// step has returned; not a multiple of a part's size either way.
TBitmap Large()
{
    QImage image(2100, 1300, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7 + y * 3) % 256, (x * y) % 256, (x + y * 13) % 256));
    return TBitmap::FromImage(image);
}

TBitmap Binarized(const TBitmap& source, int threshold)
{
    TBitmap copy;
    copy.Assign(source);
    imaging::Binarize(copy.Rows(), threshold);
    return copy;
}

const imaging::Operation& Binarize = imaging::OperationOf(imaging::OperationId::Binarize);
const imaging::Operation& Brightness = imaging::OperationOf(imaging::OperationId::Brightness);

}  // namespace

// Both sliders dragged through many steps at once, the pane painted now and
// then: Save right after the last step writes the command line's file for
// that step.
TEST_F(WindowTest, SavingAfterFastDragsGivesTheCommandLinesFile)
{
    Load(Large());
    form.show();
    const QString source = Path(QStringLiteral("source.bmp"));
    for (const auto& [slider, operation, last] :
         {std::tuple{form.ScrollBar1, &Binarize, 77}, std::tuple{form.ScrollBar2, &Brightness, -13}}) {
        SCOPED_TRACE(operation->Name);
        const int from = slider->value();
        for (int step = 1; step <= 60; ++step) {
            slider->setValue(from + (step % 2 ? step : -step));
            if (step % 10 == 0)
                form.Image2->repaint();
            if (step % 7 == 0)
                QCoreApplication::processEvents();
        }
        slider->setValue(last);
        const QString saved = Path(QStringLiteral("%1.bmp").arg(operation->Name));
        dialogs.FileNames = {saved};
        form.Button2->click();
        EXPECT_EQ(ReadFile(saved), CliResult(*operation, last, source, Path(QStringLiteral("cli.bmp"))));
    }
    EXPECT_TRUE(dialogs.Errors.isEmpty());
}

// A step superseded before its result was made never shows: the pane paints
// the newer result and Save writes it, however long the older one would
// have taken.
TEST_F(WindowTest, ASupersededStepNeverReachesThePaneOrAFile)
{
    const TBitmap source = Large();
    Load(source);
    form.show();
    form.ScrollBar1->setValue(30);
    form.ScrollBar1->setValue(220);
    const QImage painted = form.Image2->grab().toImage();
    const qreal scale = painted.devicePixelRatio();
    QCoreApplication::processEvents();

    const TBitmap newer = Binarized(source, 220);
    EXPECT_TRUE(SameBitmap(Result(), newer));
    for (int y = 0; y < form.Image2->height(); y += 5)
        for (int x = 0; x < form.Image2->width(); x += 3)
            ASSERT_EQ(painted.pixel(int(x * scale), int(y * scale)) | 0xff000000, PixelOf(newer, x, y)) << x << ", " << y;

    dialogs.FileNames = {Path(QStringLiteral("saved.bmp"))};
    form.Button2->click();
    EXPECT_EQ(ReadFile(Path(QStringLiteral("saved.bmp"))),
              CliResult(Binarize, 220, Path(QStringLiteral("source.bmp")), Path(QStringLiteral("cli.bmp"))));
}
