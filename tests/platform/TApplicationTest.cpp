/*
 * Checks how the application names itself and reports: the title taken from an executable path,
 * the full stop added to exception texts, Handle turning whatever a handler throws into an error
 * report and carrying on, and ShowMessage. Each test that looks at reports holds a
 * RecordingDialogs, which stands in for the real dialogs while it lives and records every text and
 * its title.
 */
#include "platform/TApplication.h"

#include "platform/Exception.h"
#include "platform/ShowMessage.h"
#include "tests/platform/RecordingDialogs.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

TEST(ApplicationTitleTest, IsTheExecutableNameWithItsFirstCharacterInUpperCase)
{
    // The title drops the folders and the last extension, lowers the rest and raises the first
    // character: /a.b/my.tool.bin gives My.tool, and the dot in the folder name is not read.
    const struct {
        const char* Path;
        const char* Title;
    } cases[] = {
        {"/usr/bin/bmplab", "Bmplab"},
        {"/opt/x/BMPLAB", "Bmplab"},
        {"bmpLab.exe", "Bmplab"},
        {"/a.b/my.tool.bin", "My.tool"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ApplicationTitle(QString::fromUtf8(c.Path)), QString::fromUtf8(c.Title)) << c.Path;
}

TEST(ApplicationTitleTest, OfTheRunningProgram)
{
    EXPECT_EQ(Application->Title(), QStringLiteral("Platform_tests"));
}

TEST(ExceptionReportTextTest, FullStopOnlyAfterACharacterSortingAfterIt)
{
    // The stop is added only after a last character that sorts after the full stop. So 7 (0x37)
    // gets one, while ) (0x29), - (0x2D) and . itself do not, and empty text stays empty.
    const struct {
        const char* Message;
        const char* Shown;
    } cases[] = {
        {"Cannot open file a.bmp", "Cannot open file a.bmp."},
        {"Bitmap image is not valid", "Bitmap image is not valid."},
        {"Unknown picture file extension (.txt)", "Unknown picture file extension (.txt)"},
        {"'4 5' is not a valid integer value", "'4 5' is not a valid integer value."},
        {"Ends with a stop.", "Ends with a stop."},
        {"Ends with a dash-", "Ends with a dash-"},
        {"Ends with 7", "Ends with 7."},
        {"超過", "超過."},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExceptionReportText(QString::fromUtf8(c.Message)), QString::fromUtf8(c.Shown)) << c.Message;
}

TEST(HandleTest, ReportsWhateverAHandlerRaisesAndGoesOn)
{
    RecordingDialogs dialogs;
    Application->Handle([] { throw CannotOpenFile(QStringLiteral("x.bmp")); });
    Application->Handle([] { throw std::bad_alloc(); });
    Application->Handle([] { throw std::runtime_error("disk on fire"); });
    bool ran = false;
    Application->Handle([&ran] { ran = true; });

    EXPECT_TRUE(ran);
    // Each throw gives exactly one report under the title. std::bad_alloc gets its own wording and
    // a standard exception shows its what() text; the fourth handler still runs.
    EXPECT_EQ(dialogs.Errors, QStringList({QStringLiteral("Cannot open file x.bmp."),
                                           QStringLiteral("Out of system resources."),
                                           QStringLiteral("disk on fire.")}));
    EXPECT_EQ(dialogs.Titles, QStringList(3, QStringLiteral("Platform_tests")));
}

TEST(HandleTest, AnExceptionRaisedWhileAnEventIsDeliveredNeverLeavesTheEventLoop)
{
    RecordingDialogs dialogs;
    // The throw comes from inside event delivery, yet processEvents returns and the error is
    // reported with its stop.
    QTimer::singleShot(0, [] { throw InvalidPicture(QStringLiteral("Bitmap")); });
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.Errors, QStringList(QStringLiteral("Bitmap image is not valid.")));
}

TEST(ShowMessageTest, ShowsTheTextUnderTheApplicationTitle)
{
    RecordingDialogs dialogs;
    ShowMessage(QString::fromUtf8("請載入圖檔!!"));
    EXPECT_EQ(dialogs.Messages, QStringList(QString::fromUtf8("請載入圖檔!!")));
    EXPECT_EQ(dialogs.Titles, QStringList(QStringLiteral("Platform_tests")));
    EXPECT_TRUE(dialogs.Errors.isEmpty());
}
