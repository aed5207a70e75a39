// Chains and history through the real window: the result becomes the source
// (Ctrl+R, the result pane's menu, a drag onto the source pane), and every
// change of either pane is undone and redone within a bounded memory.
#include "app/ResultDrag.h"
#include "app/UndoHistory.h"
#include "tests/app/TestPictures.h"
#include "tests/app/WindowFixture.h"

#include "imaging/Filters3x3.h"
#include "imaging/PointOperations.h"

#include <QDropEvent>
#include <QMenu>
#include <QTest>

#include <functional>

namespace {

// Both panes as they are, to compare with later.
struct Panes {
    TBitmap Source, Result;
};

void ExpectPanes(const TForm1& form, const Panes& panes, const char* when)
{
    EXPECT_TRUE(SameBitmap(form.Image1->Picture()->Bitmap(), panes.Source)) << when;
    EXPECT_TRUE(SameBitmap(form.Image2->Picture()->Bitmap(), panes.Result)) << when;
}

// The bytes a picture's pixels take, rows padded to four bytes.
std::int64_t BytesOf(int width, int height)
{
    return (3 * width + 3) / 4 * 4 * static_cast<std::int64_t>(height);
}

void Settle()
{
    QCoreApplication::processEvents();
}

// The result pane's context menu, opened as the right mouse button does.
QMenu* OpenResultPaneMenu(TForm1& form)
{
    const QPoint at(5, 5);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, form.Image2->mapToGlobal(at));
    QCoreApplication::sendEvent(form.Image2, &event);
    const QList<QMenu*> menus = form.findChildren<QMenu*>(QStringLiteral("ResultPaneMenu"));
    return menus.isEmpty() ? nullptr : menus.last();
}

QAction* ActionOf(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

}  // namespace

// Ctrl+R, the menu's item and a drag of the result pane onto the source pane
// each put the result into the source; an operation then works on it.
TEST_F(WindowTest, ResultBecomesTheSourceByKeyMenuAndDrag)
{
    ActivateWindow(form);
    const TBitmap picture = Pattern(30, 20);
    const std::function<void()> ways[] = {
        [&] { QTest::keyClick(&form, Qt::Key_R, Qt::ControlModifier); },
        [&] {
            QMenu* menu = OpenResultPaneMenu(form);
            ASSERT_NE(menu, nullptr);
            QAction* use = ActionOf(menu, QStringLiteral("Use as the source"));
            ASSERT_NE(use, nullptr);
            EXPECT_EQ(use->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
            use->trigger();
            menu->close();
        },
        [&] {
            const std::unique_ptr<QMimeData> data = ResultDragData(form.Image2->Picture()->Bitmap());
            EXPECT_TRUE(DropOnSource(data.get()));
            Settle();
        },
    };
    for (const auto& way : ways) {
        Load(picture);
        form.Button13->click();  // negative
        const TBitmap negative = Result();
        way();
        EXPECT_TRUE(SameBitmap(Source(), negative));
        EXPECT_TRUE(SameBitmap(Result(), negative));
        form.Button5->click();  // LPF of the negative
        EXPECT_TRUE(SameBitmap(Result(), Processed(negative, imaging::MeanFilter)));
    }
    EXPECT_TRUE(dialogs.Messages.isEmpty());
    EXPECT_TRUE(dialogs.Errors.isEmpty());
}

// Dropped anywhere but on the source pane, the result pane changes nothing,
// nor does another process's result pane; with no result, Ctrl+R says so.
TEST_F(WindowTest, ResultDroppedElsewhereOrMissingChangesNothing)
{
    ActivateWindow(form);
    Load(Pattern(30, 20));
    const TBitmap source = Source();
    form.Button13->click();
    const std::unique_ptr<QMimeData> data = ResultDragData(Result());
    const QPoint elsewhere = form.Image2->geometry().center();
    QDropEvent drop(elsewhere, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&form, &drop);
    Settle();
    EXPECT_TRUE(Source().SharesPixelsWith(source));

    QMimeData another;
    for (const QString& format : data->formats())
        another.setData(format, data->data(format));
    another.setData(QStringLiteral("application/x-bmplab-result-pane"), "1");
    QDragEnterEvent enter(form.Image1->geometry().center(), Qt::CopyAction, &another, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&form, &enter);
    EXPECT_FALSE(enter.isAccepted());

    form.Image2->Picture()->Assign(TBitmap());
    QTest::keyClick(&form, Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(Source().SharesPixelsWith(source));
    EXPECT_EQ(dialogs.Messages, QStringList("The result pane holds no picture to use as the source."));
}

// Every kind of change of either pane goes back with Ctrl+Z and forth again
// with Ctrl+Shift+Z or Ctrl+Y; the sliders and text boxes stay where they
// are.
TEST_F(WindowTest, UndoAndRedoBringBothPanesBack)
{
    ActivateWindow(form);
    Processed(Pattern(12, 10), imaging::Negative).SaveToFile(Path(QStringLiteral("test.bmp")));
    std::vector<Panes> states{{TBitmap(), TBitmap()}};
    const auto remember = [&] {
        Settle();
        states.push_back({Source(), Result()});
    };
    Load(Pattern(20, 16));
    remember();
    form.Button3->click();  // gray
    remember();
    form.ScrollBar1->setValue(90);  // a slider step
    remember();
    QTest::keyClick(&form, Qt::Key_R, Qt::ControlModifier);
    remember();
    form.Button9->click();  // dilation: test.bmp and its result, one change
    remember();
    QTest::mouseClick(form.Image1, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));  // the overlay's copy
    remember();
    ASSERT_TRUE(form.Image2->Transparent());

    for (std::size_t back = states.size() - 1; back-- > 0;) {
        QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
        ExpectPanes(form, states[back], "undo");
    }
    EXPECT_FALSE(form.Image2->Transparent());
    QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);  // nothing before the start
    ExpectPanes(form, states.front(), "undo past the start");

    for (std::size_t forth = 1; forth < states.size(); ++forth) {
        QTest::keyClick(&form, forth % 2 ? Qt::Key_Y : Qt::Key_Z,
                        forth % 2 ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
        ExpectPanes(form, states[forth], "redo");
    }
    EXPECT_TRUE(form.Image2->Transparent());
    EXPECT_EQ(form.ScrollBar1->value(), 90);
    EXPECT_EQ(form.Edit1->text(), "90");

    // A change after an undo drops what could have been redone.
    QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
    form.Button13->click();
    Settle();
    const Panes now{Source(), Result()};
    QTest::keyClick(&form, Qt::Key_Y, Qt::ControlModifier);
    ExpectPanes(form, now, "nothing to redo");
    EXPECT_TRUE(dialogs.Errors.isEmpty());
}

// An entry holds the panes' pictures as shared copies, and a result that a
// step made of the entry's source not at all: undone, it is made again, to
// the same bytes. Beyond the bound the oldest entries go first, so that what
// is held never exceeds it.
TEST_F(WindowTest, HistoryHoldsEachPictureOnceAndKeepsWithinItsBound)
{
    ActivateWindow(form);
    UndoHistory* history = UndoHistory::Of(&form);
    EXPECT_EQ(history->Bound(), std::int64_t{1} << 30);
    const std::int64_t picture = BytesOf(50, 40);
    history->SetBound(picture);

    Load(Pattern(50, 40));
    Settle();
    const TBitmap first = Source();
    std::vector<TBitmap> steps;
    for (int offset = -100; offset < 100; offset += 10) {
        form.ScrollBar2->setValue(offset);
        Settle();
        steps.push_back(Result());
    }
    EXPECT_EQ(history->HeldBytes(), 0);  // nothing but the source, which is shown
    EXPECT_EQ(history->Entries(), 2 + static_cast<int>(steps.size()));
    for (std::size_t back = steps.size() - 1; back-- > steps.size() - 6;) {
        EXPECT_TRUE(history->Undo());
        EXPECT_TRUE(SameBitmap(Result(), steps[back])) << back;
        EXPECT_FALSE(Result().SharesPixelsWith(steps[back]));  // made again
    }
    while (history->Redo()) {
    }
    EXPECT_TRUE(SameBitmap(Result(), steps.back()));
    EXPECT_EQ(form.ScrollBar2->value(), 90);

    // The first source is held once it is no longer shown; with the result
    // that became the source beside it, it would be beyond the bound, so
    // the oldest entries go until it does.
    QTest::keyClick(&form, Qt::Key_R, Qt::ControlModifier);
    Settle();
    const TBitmap brighter = Source();
    EXPECT_EQ(history->HeldBytes(), picture);
    form.Button3->click();
    Settle();
    EXPECT_EQ(history->HeldBytes(), picture);
    QTest::keyClick(&form, Qt::Key_R, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(history->HeldBytes(), picture);
    EXPECT_EQ(history->Entries(), 3);
    const Panes last{Source(), Result()};

    EXPECT_TRUE(history->Undo());
    EXPECT_TRUE(history->Undo());
    EXPECT_TRUE(Source().SharesPixelsWith(brighter));
    EXPECT_TRUE(Result().SharesPixelsWith(brighter));
    EXPECT_FALSE(history->Undo());
    EXPECT_TRUE(history->Redo());
    EXPECT_TRUE(history->Redo());
    ExpectPanes(form, last, "redo");

    history->SetBound(0);
    EXPECT_EQ(history->HeldBytes(), 0);
    EXPECT_EQ(history->Entries(), 1);
    EXPECT_FALSE(history->Undo());
    ExpectPanes(form, last, "nothing left to undo");
    EXPECT_FALSE(first.Empty());
}

// The menu names each key with its item, in the item's tooltip too; Undo and
// Redo are offered only when there is something to go back or forth to.
TEST_F(WindowTest, ResultPaneMenuOffersTheKeysWithTheirItems)
{
    ActivateWindow(form);
    QMenu* menu = OpenResultPaneMenu(form);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->actions().size(), 10);
    for (QAction* action : menu->actions()) {
        EXPECT_FALSE(action->shortcut().isEmpty()) << action->text().toStdString();
        EXPECT_TRUE(action->toolTip().contains(action->shortcut().toString(QKeySequence::NativeText)));
    }
    EXPECT_FALSE(ActionOf(menu, QStringLiteral("Undo"))->isEnabled());
    menu->close();

    Load(Pattern(6, 4));
    Settle();
    menu = OpenResultPaneMenu(form);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(ActionOf(menu, QStringLiteral("Undo"))->isEnabled());
    EXPECT_FALSE(ActionOf(menu, QStringLiteral("Redo"))->isEnabled());
    ActionOf(menu, QStringLiteral("Undo"))->trigger();
    EXPECT_TRUE(Source().Empty());
    menu->close();
}
