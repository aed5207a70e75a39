// A large picture arrives in the source pane top first while the window goes
// on: its first rows are painted before the last are decoded, a step pressed
// meanwhile runs once it is whole, and a file that fails midway brings back
// what was there. The decoding is held at a row by a gate, never timed.
#include "tests/app/ArrivingSourceFixture.h"

#include "app/PaneOrigins.h"
#include "app/UndoHistory.h"
#include "platform/BitmapFiles.h"
#include "platform/TApplication.h"

#include <QClipboard>
#include <QGuiApplication>

#include <cmath>
#include <functional>

TEST_F(ArrivingSourceTest, TheFirstRowsArePaintedBeforeTheLastArrive)
{
    {
        ArrivalGate gate(100);
        Load(Large);
        WaitUntilHeld(gate);
        const int arrived = SourcePicture().RowsArrived();
        EXPECT_LE(arrived, 100);
        EXPECT_TRUE(SourcePicture().Reading());
        EXPECT_EQ(RowsPainted(Decoded), arrived);
        EXPECT_EQ(Source().Width(), Decoded.Width());
        EXPECT_EQ(Source().Height(), Decoded.Height());
    }
    WaitUntilRead();
    EXPECT_TRUE(SameBitmap(Source(), Decoded));
    EXPECT_EQ(RowsPainted(Decoded), form.Image1->height());
    EXPECT_EQ(SourcePicture().FileName(), Large);
    EXPECT_TRUE(dialogs.Errors.isEmpty());
}

TEST_F(ArrivingSourceTest, AStepPressedWhileTheSourceArrivesRunsOnceItIsWholeWithTheSameResult)
{
    const struct {
        const char* Name;
        std::function<void(TForm1&)> Press;
    } cases[] = {
        {"gray", [](TForm1& f) { f.Button3->click(); }},
        {"lpf", [](TForm1& f) { f.Button5->click(); }},
        {"contrast", [](TForm1& f) { f.Button14->click(); }},
        {"rotation", [](TForm1& f) { f.Button7->click(); }},
        {"binarize slider", [](TForm1& f) { f.ScrollBar1->setValue(f.ScrollBar1->value() == 100 ? 90 : 100); }},
        {"overlay press", [](TForm1& f) { QTest::mouseClick(f.Image1, Qt::LeftButton, {}, QPoint(5, 7)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        form.ScrollBar1->setValue(125);
        Load(Large);
        WaitUntilRead();
        c.Press(form);
        const TBitmap after = Result();
        const QString madeBy = PaneOrigins::Of(&form)->ResultName();
        form.ScrollBar1->setValue(125);

        ArrivalGate gate(64);
        Load(Large);
        WaitUntilHeld(gate);
        const TBitmap before = Result();
        c.Press(form);
        QTest::qWait(20);
        EXPECT_TRUE(Result().SharesPixelsWith(before));
        gate.Release();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Result().SharesPixelsWith(before); }, Patience));
        EXPECT_TRUE(SameBitmap(Result(), after));
        EXPECT_EQ(PaneOrigins::Of(&form)->ResultName(), madeBy);
    }
    EXPECT_TRUE(dialogs.Errors.isEmpty());
}

TEST_F(ArrivingSourceTest, AFileCutShortMidwayIsReportedAsTodayAndBringsTheEarlierPanesBack)
{
    const QString cut = Path(QStringLiteral("cut.jpg"));
    const QByteArray whole = ReadFile(Large);
    WriteFile(cut, whole.left(whole.size() / 2));
    // What a read at once of the same file reports.
    Application->Handle([&] {
        TPicture picture;
        picture.LoadFromFile(cut);
    });
    ASSERT_EQ(dialogs.Errors.size(), 1);
    const QString report = dialogs.Errors.takeFirst();

    UndoHistory* history = UndoHistory::Of(&form);
    Load(BitmapOf({{qRgb(10, 20, 30), qRgb(40, 50, 60)}}));
    QTest::qWait(0);
    form.Button3->click();
    QTest::qWait(0);
    const TBitmap source = Source(), result = Result();
    const QString fileName = SourcePicture().FileName();
    const PaneOrigins::Record origins = PaneOrigins::Of(&form)->Current();
    const int entries = history->Entries();

    {
        ArrivalGate gate(64);
        Load(cut);
        WaitUntilHeld(gate);
        EXPECT_FALSE(Source().SharesPixelsWith(source));
    }
    WaitUntilRead();
    QTest::qWait(0);
    EXPECT_EQ(dialogs.Errors, QStringList(report));
    EXPECT_TRUE(Source().SharesPixelsWith(source));
    EXPECT_TRUE(Result().SharesPixelsWith(result));
    EXPECT_EQ(SourcePicture().FileName(), fileName);
    EXPECT_TRUE(PaneOrigins::Of(&form)->Current() == origins);
    EXPECT_EQ(history->Entries(), entries);
    EXPECT_EQ(RowsPainted(source), 1);
    // The history goes back from where it was: the step undone.
    form.Undo();
    EXPECT_TRUE(Source().SharesPixelsWith(source));
    EXPECT_TRUE(Result().Empty());
}

TEST_F(ArrivingSourceTest, APictureArrivingIsOneEntryOfTheHistoryOnceWhole)
{
    Load(BitmapOf({{qRgb(1, 2, 3)}}));
    UndoHistory* history = UndoHistory::Of(&form);
    QTest::qWait(0);
    const TBitmap earlier = Source();
    const int entries = history->Entries();
    {
        ArrivalGate gate(64);
        Load(Large);
        WaitUntilHeld(gate);
        QTest::qWait(20);
        EXPECT_EQ(history->Entries(), entries);
        // Undo waits for the picture too.
        form.Undo();
        EXPECT_FALSE(Source().SharesPixelsWith(earlier));
    }
    WaitUntilRead();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Source().SharesPixelsWith(earlier); }, Patience));
    EXPECT_EQ(history->Entries(), entries + 1);
    form.Redo();
    EXPECT_TRUE(SameBitmap(Source(), Decoded));
}

// The Laod dialog, a name given (as the command line and a drop give it)
// and a name pasted all read a large file in the background.
TEST_F(ArrivingSourceTest, EveryWayOfNamingAFileReadsALargeOneInTheBackground)
{
    const struct {
        const char* Way;
        std::function<void()> Load;
    } ways[] = {
        {"Laod", [&] { Load(Large); }},
        {"given", [&] { form.LoadGivenFile(Large); }},
        {"pasted",
         [&] {
             QGuiApplication::clipboard()->setText(Large);
             form.PastePicture();
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.Way);
        form.Image1->Picture()->Assign(Earlier);
        {
            ArrivalGate gate(64);
            way.Load();
            WaitUntilHeld(gate);
        }
        WaitUntilRead();
        EXPECT_TRUE(SameBitmap(Source(), Decoded));
    }
    EXPECT_TRUE(dialogs.Errors.isEmpty());
}
