#pragma once

#include "app/TForm1.h"
#include "tests/platform/RecordingDialogs.h"
#include "tests/platform/TestFiles.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

// The real window with recording dialogs, working in a folder of its own
// (where "test.bmp" and "color.bmp" are looked for).
class WindowTest : public testing::Test {
protected:
    WindowTest() : outside(QDir::currentPath()) { QDir::setCurrent(folder.path()); }
    ~WindowTest() override { QDir::setCurrent(outside); }

    QString Path(const QString& name) const { return folder.filePath(name); }

    // Loads a picture through the Laod button, as a user would.
    void Load(const QString& fileName)
    {
        dialogs.FileNames = {fileName};
        form.Button1->click();
    }
    void Load(const TBitmap& picture)
    {
        picture.SaveToFile(Path(QStringLiteral("source.bmp")));
        Load(Path(QStringLiteral("source.bmp")));
    }

    // The window as the active one, so that its shortcuts apply.
    static void ActivateWindow(QWidget& window)
    {
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Drags data over the source pane and drops it there, as a file manager
    // would, and lets what the drop starts run; returns whether the window
    // took the drag.
    bool DropOnSource(const QMimeData* data)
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

    const TBitmap& Source() const { return form.Image1->Picture()->Bitmap(); }
    const TBitmap& Result() const { return form.Image2->Picture()->Bitmap(); }

    QTemporaryDir folder;
    const QString outside;
    RecordingDialogs dialogs;
    TForm1 form;
};

const QString LoadPictureFirst = QString::fromUtf8("請載入圖檔!!");

// A result shown before the operation under test.
const TBitmap Earlier = BitmapOf({{qRgb(1, 2, 3)}});

// What an operation's pixel work makes of a copy of source.
inline TBitmap Processed(const TBitmap& source, void (*step)(const imaging::PixelRows&))
{
    TBitmap copy;
    copy.Assign(source);
    step(copy.Rows());
    return copy;
}
