// Ctrl+Q ends the program while a rotation of a large picture is still being
// made in the background, or while a large picture is still being read: the
// program ends, and without a crash. (How soon is measured in
// bench/ResponsivenessBench.cpp, not here.)
#include "app/RunWindow.h"
#include "app/TForm1.h"
#include "platform/BitmapFiles.h"
#include "tests/platform/ArrivalGate.h"
#include "tests/platform/TestFiles.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Once the window has loaded its picture: a rotation, then Ctrl+Q.
void RotateThenQuit()
{
    auto* poll = new QTimer(QCoreApplication::instance());
    QObject::connect(poll, &QTimer::timeout, poll, [poll] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* form = qobject_cast<TForm1*>(window);
            if (!form || form->Image1->Picture()->Bitmap().Empty())
                continue;
            poll->stop();
            form->Button7->click();
            // Ctrl+Q is the application's key: it reaches the active window.
            QApplication::setActiveWindow(form);
            QTest::keySequence(form, QKeySequence(Qt::CTRL | Qt::Key_Q));
        }
    });
    poll->start(10);
}

// Once the window shows the first rows of its picture: Ctrl+Q.
void QuitWhileReading()
{
    auto* poll = new QTimer(QCoreApplication::instance());
    QObject::connect(poll, &QTimer::timeout, poll, [poll] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* form = qobject_cast<TForm1*>(window);
            if (!form || !form->Image1->Picture()->Arriving())
                continue;
            poll->stop();
            QApplication::setActiveWindow(form);
            QTest::keySequence(form, QKeySequence(Qt::CTRL | Qt::Key_Q));
        }
    });
    poll->start(10);
}

}  // namespace

TEST(QuitWhileWorkingTest, CtrlQEndsTheProgramDuringARotation)
{
    QTemporaryDir folder;
    const QString picture = folder.filePath(QStringLiteral("large.bmp"));
    TBitmap large;
    large.SetSize(8000, 6000);
    large.SaveToFile(picture);

    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            RotateThenQuit();
            RunWindow(picture);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

TEST(QuitWhileWorkingTest, CtrlQEndsTheProgramWhileAPictureIsRead)
{
    QTemporaryDir folder;
    const QString picture = folder.filePath(QStringLiteral("large.jpg"));
    TBitmap large;
    large.SetSize(1200, 900);
    for (int y = 0; y < large.Height(); ++y)
        for (int i = 0; i < 3 * large.Width(); ++i)
            large.ScanLine(y)[i] = static_cast<std::uint8_t>((i * 7 + y * 13) ^ (i * y));
    WritePictureFile(large.SourceRows(), JpegKind(), picture, 100);
    ASSERT_GT(QFileInfo(picture).size(), TPicture::ReadAtOnceBytes);

    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // The decoding never goes past its first rows.
            const ArrivalGate gate(32);
            QuitWhileReading();
            RunWindow(picture);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}
