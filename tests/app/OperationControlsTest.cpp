#include "tests/app/CliResult.h"
#include "tests/app/WindowFixture.h"
#include "tests/platform/SystemSeams.h"

#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <algorithm>

namespace {

// Seven by five (rows padded), every byte different enough that each
// operation changes it in its own way.
TBitmap Varied()
{
    QImage image(7, 5, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * 5 + y * 71) % 256, (x * y * 29 + 13) % 256));
    return TBitmap::FromImage(image);
}

QString NameOf(const OperationControl& control)
{
    return control.Button ? control.Button->text() : QStringLiteral("slider %1").arg(control.Operation->Name);
}

}  // namespace

// Every control runs its operation through the declaration: the window's
// result, saved, is the command line's file for the same picture and value,
// byte for byte; and every operation has a button.
TEST_F(WindowTest, EveryOperationControlSavesTheCommandLinesBytes)
{
    const TBitmap source = Varied();
    source.SaveToFile(Path(QStringLiteral("test.bmp")));
    Load(source);
    form.ScrollBar1->setValue(90);
    form.ScrollBar2->setValue(-37);
    form.Edit2->setText(QStringLiteral("30"));

    for (const imaging::Operation& operation : imaging::Operations()) {
        const auto pressed = std::ranges::find_if(form.OperationControls, [&](const OperationControl& control) {
            return control.Operation == &operation && control.Button;
        });
        EXPECT_NE(pressed, form.OperationControls.end()) << operation.Name;
    }

    int saved = 0;
    for (const OperationControl& control : form.OperationControls) {
        SCOPED_TRACE(NameOf(control).toStdString());
        form.Image2->Picture()->Assign(Earlier);
        int value = 0;
        if (control.Button) {
            control.Button->click();
            value = control.ValueSlider ? control.ValueSlider->value() : control.ValueText ? 30 : 0;
        } else {
            // A step of the slider and back: the result is its position's.
            value = control.Slider->value();
            control.Slider->setValue(value + 1);
            control.Slider->setValue(value);
        }
        const QString windowFile = Path(QStringLiteral("window%1.bmp").arg(++saved));
        dialogs.FileNames = {windowFile};
        form.Button2->click();
        EXPECT_EQ(ReadFile(windowFile),
                  CliResult(*control.Operation, value, Path(QStringLiteral("test.bmp")),
                            Path(QStringLiteral("cli%1.bmp").arg(saved))));
        EXPECT_TRUE(SameBitmap(Source(), source));
    }
    EXPECT_TRUE(dialogs.Errors.isEmpty());
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

namespace {

// Where a press lands on a slider's arrow that raises its position.
QPoint RaisingArrow(QScrollBar* slider)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.singleStep = slider->singleStep();
    option.pageStep = slider->pageStep();
    option.upsideDown = slider->invertedAppearance();
    return slider->style()
        ->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarAddLine, slider)
        .center();
}

}  // namespace

// A step that fails while a slider's arrow is held is reported once: the
// slider's repeat stops with it, and the slider stays where the failure left
// it.
TEST_F(WindowTest, AFailedSliderStepIsReportedOnceAndNotRepeated)
{
    Load(Varied());
    form.show();
    for (QScrollBar* slider : {form.ScrollBar1, form.ScrollBar2}) {
        SCOPED_TRACE(slider == form.ScrollBar1 ? "ScrollBar1" : "ScrollBar2");
        dialogs.Errors.clear();
        form.Image2->Picture()->Assign(Earlier);
        const int from = slider->value();
        const QPoint arrow = RaisingArrow(slider);
        {
            const ReplacedSystemCalls replaced;
            System().MapMemory = [](std::size_t) -> void* { return nullptr; };
            QTest::mousePress(slider, Qt::LeftButton, {}, arrow);
            // Long enough for the held arrow to repeat many times.
            QTest::qWait(1000);
            QTest::mouseRelease(slider, Qt::LeftButton, {}, arrow);
        }
        EXPECT_EQ(dialogs.Errors.join(QLatin1Char('|')).toStdString(), "Out of system resources.");
        EXPECT_EQ(slider->value(), from + 1);
        EXPECT_TRUE(SameBitmap(Result(), Earlier));
    }
}
