// The keys of the window beyond its own controls, through the real window,
// also while a viewer has the focus.
#include "app/ViewerWindow.h"
#include "tests/app/WindowFixture.h"

#include <QTest>

namespace {

const TBitmap Picture = BitmapOf({{qRgb(10, 20, 30), qRgb(200, 100, 50)}, {qRgb(0, 0, 0), qRgb(255, 255, 255)}});

}  // namespace

TEST_F(WindowTest, CtrlSSavesAsSaveDoes)
{
    ActivateWindow(form);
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

// Ctrl+O, Ctrl+S and Ctrl+Q work while a viewer has the focus; the viewers
// close with the window.
TEST_F(WindowTest, FileShortcutsWorkInAViewerWindow)
{
    ActivateWindow(form);
    QTest::mouseDClick(form.Image2, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    QWidget* viewer = form.Image2->findChild<ViewerWindow*>();
    ASSERT_NE(viewer, nullptr);
    ActivateWindow(*viewer);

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
