/*
 * Tests the picture dialogs through RecordingDialogs, whose FileNames answer file dialogs in turn
 * and whose ReplaceAnswer answers the replace question, while the filters passed and questions put
 * are recorded; it also tests NameFilters, which turns pipe-separated text|pattern pairs into Qt
 * filters.
 */
#include "platform/PictureDialogs.h"

#include "platform/QtDialogs.h"
#include "tests/platform/RecordingDialogs.h"
#include "tests/platform/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(PictureDialogsTest, OpenGivesTheChosenNameExactlyOrNothing)
{
    RecordingDialogs dialogs;
    TOpenPictureDialog dialog;
    dialog.Filter = QStringLiteral("Bitmaps (*.bmp)|*.bmp");
    dialogs.FileNames = {QStringLiteral("/tmp/picture")};
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName, QStringLiteral("/tmp/picture"));
    // The one queued name went to the first Execute, so this one gets none and reports false.
    EXPECT_FALSE(dialog.Execute());
    // Both calls pass the filter, the one that got no name too, so two are recorded.
    EXPECT_EQ(dialogs.OpenFilters, QStringList(2, dialog.Filter));
}

TEST(PictureDialogsTest, SaveAsksBeforeReplacingAnExistingFile)
{
    QTemporaryDir folder;
    const QString existing = folder.filePath(QStringLiteral("old.bmp"));
    const QString fresh = folder.filePath(QStringLiteral("new.jpg"));
    WriteFile(existing, "old");

    // Each case gives the name chosen, the answer to the replace question, whether Execute
    // succeeds and whether the question was put.
    const struct {
        QString Chosen;
        bool Replace;
        bool Executed;
        bool Asked;
    } cases[] = {
        {fresh, false, true, false},
        {existing, true, true, true},
        {existing, false, false, true},
        {folder.path(), false, true, false},  // a folder is not replaced; saving into it fails later
    };
    for (const auto& c : cases) {
        // New dialogs for each case, so Questions holds only this case's question.
        RecordingDialogs dialogs;
        dialogs.FileNames = {c.Chosen};
        dialogs.ReplaceAnswer = c.Replace;
        TSavePictureDialog dialog;
        EXPECT_EQ(dialog.Execute(), c.Executed) << c.Chosen.toStdString();
        EXPECT_EQ(dialogs.Questions, c.Asked ? QStringList(c.Chosen) : QStringList()) << c.Chosen.toStdString();
        // FileName stays empty when the replace is declined.
        EXPECT_EQ(dialog.FileName, c.Executed ? c.Chosen : QString());
    }
}

TEST(NameFiltersTest, OneQtFilterPerPair)
{
    EXPECT_EQ(NameFilters(QStringLiteral(
                  "Bitmaps (*.bmp)|*.bmp|JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg")),
              QStringList({QStringLiteral("Bitmaps (*.bmp)"), QStringLiteral("JPEG Image File (*.jpg)"),
                           QStringLiteral("JPEG Image File (*.jpeg)")}));
    // A text with no pattern of its own gets one appended: "Pictures" and "*.bmp" give "Pictures
    // (*.bmp)".
    EXPECT_EQ(NameFilters(QStringLiteral("Pictures|*.bmp")), QStringList(QStringLiteral("Pictures (*.bmp)")));
}
