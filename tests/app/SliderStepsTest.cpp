#include "tests/app/CliResult.h"
#include "tests/app/WindowFixture.h"

#include "app/OperationFrame.h"

#include <QCoreApplication>

#include <algorithm>
#include <functional>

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

namespace {

// What the command line makes of source.bmp for operation with value.
TBitmap CliPicture(const QString& folder, const imaging::Operation& operation, int value)
{
    const QString output = folder + QStringLiteral("/cli.bmp");
    CliResult(operation, value, folder + QStringLiteral("/source.bmp"), output);
    TBitmap picture;
    picture.LoadFromFile(output);
    return picture;
}

// Every pixel of painted (a grab of the result pane) that shows the
// picture, 3 by 5 apart, is expected's.
void ExpectPaintedAs(const QImage& painted, const QWidget& pane, const TBitmap& expected)
{
    const qreal scale = painted.devicePixelRatio();
    for (int y = 0; y < std::min(pane.height(), expected.Height()); y += 5)
        for (int x = 0; x < std::min(pane.width(), expected.Width()); x += 3)
            ASSERT_EQ(painted.pixel(int(x * scale), int(y * scale)) | 0xff000000, PixelOf(expected, x, y))
                << x << ", " << y;
}

}  // namespace

// Every button's result is made a part at a time: what the pane shows
// first, then the rest, or a far corner before the rest when it is read
// first. Each is the command line's whole result, and so is the file Save
// writes.
TEST_F(WindowTest, EveryButtonsResultMadeInPartsIsTheWholeResult)
{
    const TBitmap source = Large();
    Load(source);
    source.SaveToFile(Path(QStringLiteral("test.bmp")));
    form.Edit2->setText(QStringLiteral("30"));
    form.show();
    int saved = 0;
    for (const OperationControl& control : form.OperationControls) {
        if (!control.Button)
            continue;
        SCOPED_TRACE(control.Operation->Name);
        control.Button->click();
        const QImage painted = form.Image2->grab().toImage();
        const QRect corner(Result().Width() - 300, Result().Height() - 200, 300, 200);
        const QImage far = Result().Copy(corner);

        const int value = control.ValueSlider ? control.ValueSlider->value() : control.ValueText ? 30 : 0;
        const TBitmap whole = CliPicture(folder.path(), *control.Operation, value);
        ExpectPaintedAs(painted, *form.Image2, whole);
        EXPECT_EQ(far, whole.Copy(corner));
        const QString windowFile = Path(QStringLiteral("window%1.bmp").arg(++saved));
        dialogs.FileNames = {windowFile};
        form.Button2->click();
        EXPECT_EQ(ReadFile(windowFile), ReadFile(Path(QStringLiteral("cli.bmp"))));
    }
    EXPECT_TRUE(dialogs.Errors.isEmpty());
}

// A step or press superseded before its result was made never shows: the
// pane paints the newer result and Save writes it, however long the older
// one would have taken.
TEST_F(WindowTest, ASupersededStepNeverReachesThePaneOrAFile)
{
    Load(Large());
    form.show();
    const auto press = [&](QAbstractButton* button, const QString& angle = {}) {
        return [this, button, angle] {
            form.Edit2->setText(angle);
            button->click();
        };
    };
    const imaging::Operation& Rotate = imaging::OperationOf(imaging::OperationId::Rotate);
    const imaging::Operation& Lpf = imaging::OperationOf(imaging::OperationId::Lpf);
    const imaging::Operation& Edge = imaging::OperationOf(imaging::OperationId::Edge);
    const imaging::Operation& Contrast = imaging::OperationOf(imaging::OperationId::Contrast);
    const struct {
        const char* Name;
        std::function<void()> Older, Newer;
        const imaging::Operation& Operation;
        int Value;
    } cases[] = {
        {"threshold 30, then 220", [&] { form.ScrollBar1->setValue(30); }, [&] { form.ScrollBar1->setValue(220); },
         Binarize, 220},
        {"median, then a turn", press(form.Button8), press(form.Button7, QStringLiteral("30")), Rotate, 30},
        {"a turn, then edges", press(form.Button7, QStringLiteral("-37")), press(form.Button6), Edge, 0},
        {"edges, then the mean", press(form.Button6), press(form.Button5), Lpf, 0},
        {"the gray stretch, then the colour one", press(form.Button15), press(form.Button14), Contrast, 0},
    };
    int saved = 0;
    for (const auto& step : cases) {
        SCOPED_TRACE(step.Name);
        step.Older();
        step.Newer();
        const QImage painted = form.Image2->grab().toImage();
        QCoreApplication::processEvents();

        const TBitmap newer = CliPicture(folder.path(), step.Operation, step.Value);
        EXPECT_TRUE(SameBitmap(Result(), newer));
        ExpectPaintedAs(painted, *form.Image2, newer);
        const QString windowFile = Path(QStringLiteral("saved%1.bmp").arg(++saved));
        dialogs.FileNames = {windowFile};
        form.Button2->click();
        EXPECT_EQ(ReadFile(windowFile), ReadFile(Path(QStringLiteral("cli.bmp"))));
    }
}
