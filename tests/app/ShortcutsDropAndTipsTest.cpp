// The conveniences beside the window's own controls, through the real
// window: a file given at start, the shortcuts, a drop, the pixel tooltip
// and the icon.
#include "app/RunWindow.h"
#include "app/ViewerWindow.h"
#include "tests/app/WindowFixture.h"

#include "imaging/PointOperations.h"
#include "platform/TApplication.h"

#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHelpEvent>
#include <QMimeData>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QUrl>

#include <functional>

namespace {

const TBitmap Picture = BitmapOf({{qRgb(10, 20, 30), qRgb(200, 100, 50)}, {qRgb(0, 0, 0), qRgb(255, 255, 255)}});

// The form as the active window, so that its shortcuts apply.
void Activate(QWidget& form)
{
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
}

// Drags data over Image1 and drops it there, as a file manager would;
// returns whether the window took the drag.
bool Drop(TForm1& form, const QMimeData* data)
{
    const QPoint over = form.Image1->geometry().center();
    QDragEnterEvent enter(over, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&form, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(over, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&form, &drop);
    QCoreApplication::processEvents();  // the picture is loaded once the drop is over
    return drop.isAccepted();
}

}  // namespace

// Laod, Ctrl+O, a drop, a file named at start and a file name or URI pasted
// all load through the same path: the same picture, the same reports, the source kept on a failure.
TEST_F(WindowTest, EveryWayInLoadsAndReportsAsLaod)
{
    Activate(form);
    Picture.SaveToFile(Path(QStringLiteral("picture.bmp")));
    WriteFile(Path(QStringLiteral("words.bmp")), "not a picture at all");
    const QString missing = Path(QStringLiteral("missing.bmp"));

    const struct {
        const char* Way;
        std::function<void(const QString&)> Load;
    } ways[] = {
        {"Laod", [&](const QString& name) { dialogs.FileNames = {name}; form.Button1->click(); }},
        {"Ctrl+O", [&](const QString& name) { dialogs.FileNames = {name}; QTest::keyClick(&form, Qt::Key_O, Qt::ControlModifier); }},
        {"drop", [&](const QString& name) { QMimeData data; data.setUrls({QUrl::fromLocalFile(name)}); EXPECT_TRUE(Drop(form, &data)); }},
        {"at start", [&](const QString& name) { form.LoadGivenFile(name); }},
        {"pasted name", [&](const QString& name) { QGuiApplication::clipboard()->setText(name + "\n"); QTest::keyClick(&form, Qt::Key_V, Qt::ControlModifier); }},
        {"pasted URI", [&](const QString& name) { QGuiApplication::clipboard()->setText(QUrl::fromLocalFile(name).toString()); QTest::keyClick(&form, Qt::Key_V, Qt::ControlModifier); }},
        {"pasted file", [&](const QString& name) { auto* data = new QMimeData; data->setUrls({QUrl::fromLocalFile(name)}); QGuiApplication::clipboard()->setMimeData(data); QTest::keyClick(&form, Qt::Key_V, Qt::ControlModifier); }},
    };
    const struct {
        QString FileName;
        bool Loads;
        QString Report;
    } cases[] = {
        {Path(QStringLiteral("picture.bmp")), true, {}},
        {Path(QStringLiteral("notes.txt")), false, QStringLiteral("Unknown picture file extension (.txt)")},
        {missing, false, QStringLiteral("Cannot open file %1.").arg(missing)},
        {Path(QStringLiteral("words.bmp")), false, QStringLiteral("Bitmap image is not valid.")},
    };
    for (const auto& way : ways) {
        for (const auto& c : cases) {
            SCOPED_TRACE(way.Way);
            SCOPED_TRACE(c.FileName.toStdString());
            form.Image1->Picture()->Assign(Earlier);
            dialogs.Errors.clear();
            way.Load(c.FileName);
            EXPECT_TRUE(SameBitmap(Source(), c.Loads ? Picture : Earlier));
            EXPECT_EQ(dialogs.Errors, c.Report.isEmpty() ? QStringList() : QStringList(c.Report));
        }
    }
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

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
        EXPECT_FALSE(Drop(form, &data)) << r.What;
    }
    EXPECT_FALSE(Drop(form, &text)) << "text";
    EXPECT_TRUE(SameBitmap(Source(), Picture));
    EXPECT_TRUE(dialogs.Errors.isEmpty());
}

TEST_F(WindowTest, CtrlSSavesAsSaveDoes)
{
    Activate(form);
    QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(dialogs.Messages, QStringList(QString::fromUtf8("沒有可以存檔的畫面喔!!")));
    EXPECT_TRUE(dialogs.SaveFilters.isEmpty());

    Load(Picture);
    form.Button13->click();
    dialogs.FileNames = {Path(QStringLiteral("saved.bmp"))};
    QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
    TBitmap saved;
    saved.LoadFromFile(Path(QStringLiteral("saved.bmp")));
    EXPECT_TRUE(SameBitmap(saved, Result()));
    EXPECT_EQ(dialogs.SaveFilters.size(), 1);
}

// The arrow keys move a focused scrollbar the way they point, value and
// thumb alike; the wheel is left as it was.
TEST_F(WindowTest, ArrowKeysOnAScrollBarRaiseRightAndUpLowerLeftAndDown)
{
    Activate(form);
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
    Activate(form);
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

// Ctrl+O, Ctrl+S and Ctrl+Q work while a viewer has the focus; the viewers
// close with the window.
TEST_F(WindowTest, FileShortcutsWorkInAViewerWindow)
{
    Activate(form);
    QTest::mouseDClick(form.Image2, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    QWidget* viewer = form.Image2->findChild<ViewerWindow*>();
    ASSERT_NE(viewer, nullptr);
    Activate(*viewer);

    const QString name = Path(QStringLiteral("opened.bmp"));
    Picture.SaveToFile(name);
    dialogs.FileNames = {name};
    QTest::keyClick(viewer, Qt::Key_O, Qt::ControlModifier);
    EXPECT_TRUE(SameBitmap(Source(), Picture));

    QTest::keyClick(viewer, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(dialogs.Messages, QStringList(QString::fromUtf8("沒有可以存檔的畫面喔!!")));

    QTest::keyClick(viewer, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(viewer->isVisible());
}

TEST_F(WindowTest, PaneTooltipShowsThePixelUnderTheMouse)
{
    Activate(form);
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

// RunWindow, as main runs it, with a step that acts on the window it shows,
// called from the event loop until the window is closed.
class RunWindowTest : public testing::Test {
protected:
    RunWindowTest() : outside(QDir::currentPath()) { QDir::setCurrent(folder.path()); }
    ~RunWindowTest() override { QDir::setCurrent(outside); }

    // False when the steps did not end the run, and the test had to close
    // the window.
    bool RunUntilClosed(const QString& fileName, const std::function<void(TForm1&)>& step)
    {
        int steps = 0;
        bool closedByTest = false;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (!Form1)
                return;
            if (++steps == 500) {
                closedByTest = true;
                Form1->close();
                return;
            }
            step(*Form1);
        });
        timer.start(10);
        RunWindow(fileName);
        return !closedByTest;
    }

    QTemporaryDir folder;
    const QString outside;
    RecordingDialogs dialogs;
};

TEST_F(RunWindowTest, FileGivenAtStartIsLoadedAndCtrlQEndsTheRun)
{
    const QString name = folder.filePath(QStringLiteral("start.bmp"));
    Picture.SaveToFile(name);
    bool loaded = false;
    EXPECT_TRUE(RunUntilClosed(name, [&](TForm1& form) {
        loaded = SameBitmap(form.Image1->Picture()->Bitmap(), Picture);
        if (loaded) {
            QApplication::setActiveWindow(&form);
            QTest::keyClick(&form, Qt::Key_Q, Qt::ControlModifier);
        }
    }));
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(dialogs.Errors.isEmpty());
}

TEST_F(RunWindowTest, FileThatCannotBeReadAtStartIsReportedAndTheWindowStays)
{
    const QString name = folder.filePath(QStringLiteral("missing.bmp"));
    EXPECT_TRUE(RunUntilClosed(name, [&](TForm1& form) {
        if (dialogs.Errors.isEmpty())
            return;
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(form.Image1->Picture()->Bitmap().Empty());
        form.close();
    }));
    EXPECT_EQ(dialogs.Errors, QStringList(QStringLiteral("Cannot open file %1.").arg(name)));
}
