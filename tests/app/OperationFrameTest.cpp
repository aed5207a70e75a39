#include "app/OperationFrame.h"
#include "tests/app/WindowFixture.h"
#include "tests/platform/SystemSeams.h"

#include <QApplication>

#include <optional>
#include <stdexcept>

// With no picture loaded, a guarded button shows the message and changes
// nothing: not the result pane, not the text boxes.
TEST_F(WindowTest, GuardedButtonsAskForAPictureFirst)
{
    for (QPushButton* button : {form.Button3, form.Button4, form.Button5, form.Button6, form.Button8,
                                form.Button12, form.Button13, form.Button14, form.Button15}) {
        dialogs.Messages.clear();
        form.Image2->Picture()->Assign(Earlier);
        form.Edit3->setText(QStringLiteral("typed"));
        button->click();
        EXPECT_EQ(dialogs.Messages, QStringList(LoadPictureFirst)) << button->text().toStdString();
        EXPECT_TRUE(SameBitmap(Result(), Earlier)) << button->text().toStdString();
        EXPECT_EQ(form.Edit1->text(), QString()) << button->text().toStdString();
        EXPECT_EQ(form.Edit3->text(), QStringLiteral("typed")) << button->text().toStdString();
    }
    EXPECT_TRUE(dialogs.Errors.isEmpty());
}

// Memory that cannot be had for an operation's working copy or result is
// the error report "Out of system resources", with both panes as they were.
TEST_F(WindowTest, AnOperationWithoutMemoryIsReportedAndChangesNoPane)
{
    Load(BitmapOf({{qRgb(10, 20, 30), qRgb(40, 50, 60)}}));
    const TBitmap source = Source();
    for (QPushButton* button : {form.Button3, form.Button4, form.Button5, form.Button6, form.Button7, form.Button8,
                                form.Button12, form.Button13, form.Button14, form.Button15}) {
        SCOPED_TRACE(button->text().toStdString());
        form.Image2->Picture()->Assign(Earlier);
        dialogs.Errors.clear();
        {
            const ReplacedSystemCalls replaced;
            System().MapMemory = [](std::size_t) -> void* { return nullptr; };
            button->click();
        }
        EXPECT_EQ(dialogs.Errors, QStringList(QStringLiteral("Out of system resources.")));
        EXPECT_TRUE(SameBitmap(Result(), Earlier));
        EXPECT_TRUE(SameBitmap(Source(), source));
    }
}

// The busy cursor is up while the pixel work runs, and gone after it however
// the work ends.
TEST_F(WindowTest, OperationWorksUnderTheBusyCursor)
{
    Load(BitmapOf({{qRgb(1, 2, 3)}}));
    const auto cursorShape = [] {
        const QCursor* cursor = QApplication::overrideCursor();
        return cursor ? std::optional(cursor->shape()) : std::nullopt;
    };
    std::optional<Qt::CursorShape> during;
    ShowResult(*form.Image2, [&] {
        during = cursorShape();
        return TBitmap();
    });
    EXPECT_EQ(during, Qt::WaitCursor);
    EXPECT_EQ(cursorShape(), std::nullopt);

    EXPECT_THROW(ShowResult(*form.Image2, []() -> TBitmap { throw std::runtime_error("failed"); }),
                 std::runtime_error);
    EXPECT_EQ(cursorShape(), std::nullopt);
}
