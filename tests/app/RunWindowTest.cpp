// RunWindow as main runs it: the file given at start, and the run's end.
#include "app/RunWindow.h"
#include "tests/app/WindowFixture.h"

#include <QTest>
#include <QTimer>

#include <functional>

namespace {

const TBitmap Picture = BitmapOf({{qRgb(10, 20, 30), qRgb(200, 100, 50)}, {qRgb(0, 0, 0), qRgb(255, 255, 255)}});

}  // namespace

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
