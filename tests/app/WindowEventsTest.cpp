// The form's events beyond its own handlers, through the real window: a
// dropped file, keys on the focused control, the pixel tooltip and the icon.
#include "tests/app/WindowFixture.h"

#include "imaging/PointOperations.h"

#include <QHelpEvent>
#include <QMimeData>
#include <QStyleOptionSlider>
#include <QTest>
#include <QToolTip>
#include <QUrl>

namespace {

const TBitmap Picture = BitmapOf({{qRgb(10, 20, 30), qRgb(200, 100, 50)}, {qRgb(0, 0, 0), qRgb(255, 255, 255)}});

}  // namespace

TEST_F(WindowTest, DropTakesOnlyOneLocalFile)
{
    Load(Picture);
    const QString one = Path(QStringLiteral("one.bmp"));
    const QString two = Path(QStringLiteral("two.bmp"));
    Earlier.SaveToFile(one);
    Earlier.SaveToFile(two);
    QMimeData text;
    text.setText(one);
    const struct {
        const char* What;
        QList<QUrl> Urls;
    } refused[] = {
        {"two files", {QUrl::fromLocalFile(one), QUrl::fromLocalFile(two)}},
        {"a web address", {QUrl(QStringLiteral("https://example.com/one.bmp"))}},
        {"nothing", {}},
    };
    for (const auto& r : refused) {
        QMimeData data;
        data.setUrls(r.Urls);
        EXPECT_FALSE(DropOnSource(&data)) << r.What;
    }
    EXPECT_FALSE(DropOnSource(&text)) << "text";
    EXPECT_TRUE(SameBitmap(Source(), Picture));
    EXPECT_TRUE(dialogs.Errors.isEmpty());
}

// The arrow keys move a focused scrollbar the way they point, value and
// thumb alike; the wheel is left as it was.
TEST_F(WindowTest, ArrowKeysOnAScrollBarRaiseRightAndUpLowerLeftAndDown)
{
    ActivateWindow(form);
    const auto thumbLeft = [](QScrollBar* bar) {
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = bar->orientation();
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = bar->sliderPosition();
        option.sliderValue = bar->value();
        option.singleStep = bar->singleStep();
        option.pageStep = bar->pageStep();
        option.upsideDown = bar->invertedAppearance();
        return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar).left();
    };
    const struct {
        Qt::Key Key;
        int Step;
    } keys[] = {{Qt::Key_Right, 1}, {Qt::Key_Up, 1}, {Qt::Key_Left, -1}, {Qt::Key_Down, -1}};
    // Ten presses at a time: one step may move the thumb less than a pixel.
    for (QScrollBar* bar : {form.ScrollBar1, form.ScrollBar2}) {
        QLineEdit* shown = bar == form.ScrollBar1 ? form.Edit1 : form.Edit3;
        bar->setFocus();
        bar->setValue(100);
        for (const auto& [key, step] : keys) {
            const int before = bar->value();
            const int thumbBefore = thumbLeft(bar);
            for (int i = 0; i < 10; ++i)
                QTest::keyClick(bar, key);
            const std::string keyName = QKeySequence(key).toString().toStdString();
            EXPECT_EQ(bar->value(), before + 10 * step) << keyName;
            EXPECT_EQ(shown->text(), QString::number(before + 10 * step)) << keyName;
            EXPECT_EQ(thumbLeft(bar) > thumbBefore, step > 0) << keyName;
            EXPECT_NE(thumbLeft(bar), thumbBefore) << keyName;
        }
    }
}

// Enter and the keypad's Enter press a focused button, as Space does.
TEST_F(WindowTest, EnterPressesTheFocusedButton)
{
    ActivateWindow(form);
    Load(Picture);
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        form.Button13->click();  // a result to replace
        form.Button3->setFocus();
        QTest::keyClick(form.Button3, key);
        EXPECT_TRUE(SameBitmap(Result(), Processed(Source(), imaging::Grayscale)));
    }
    form.Button2->setFocus();
    dialogs.FileNames = {Path(QStringLiteral("entered.bmp"))};
    QTest::keyClick(form.Button2, Qt::Key_Return);
    EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("entered.bmp"))));
}

TEST_F(WindowTest, PaneTooltipShowsThePixelUnderTheMouse)
{
    ActivateWindow(form);
    Load(Picture);
    form.Button13->click();
    const struct {
        TImage* Pane;
        QPoint At;
        const char* Text;
    } cases[] = {
        {form.Image1, {1, 0}, "x 1, y 0: R 200, G 100, B 50, gray 124"},
        {form.Image1, {0, 1}, "x 0, y 1: R 0, G 0, B 0, gray 0"},
        {form.Image2, {1, 1}, "x 1, y 1: R 0, G 0, B 0, gray 0"},
        {form.Image2, {0, 0}, "x 0, y 0: R 245, G 235, B 225, gray 236"},
        {form.Image1, {2, 0}, ""},  // beside the picture, still on the pane
        {form.Image2, {100, 100}, ""},
    };
    const auto shown = [] { return QToolTip::isVisible() ? QToolTip::text() : QString(); };
    for (const auto& c : cases) {
        QHelpEvent help(QEvent::ToolTip, c.At, c.Pane->mapToGlobal(c.At));
        QCoreApplication::sendEvent(c.Pane, &help);
        // A tooltip shows at once; one being hidden fades first.
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == QLatin1String(c.Text); }));
        EXPECT_EQ(shown(), QString::fromLatin1(c.Text)) << c.At.x() << ", " << c.At.y();
    }
}

TEST_F(WindowTest, WindowHasTheApplicationsIcon)
{
    const QList<QSize> sizes = form.windowIcon().availableSizes();
    for (int side : {16, 32, 48, 256})
        EXPECT_TRUE(sizes.contains(QSize(side, side))) << side;
}
