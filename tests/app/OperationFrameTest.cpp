#include "tests/app/WindowFixture.h"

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
